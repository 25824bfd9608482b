/*
 * Serves photos and logos as Base64 text inside JSON, and takes documents that the page posts for
 * the screen. A posted document is parsed, its pages are either written as files or passed on as
 * sent, and its JSON text is then given to the application object on the main thread. Page files
 * written on the way are removed again unless the screen took the document or may still take it.
 */
#include "webservices/rest_photo_services.h"

#include "app/vo_application.h"
#include "helpers/error.h"
#include "helpers/log.h"
#include "model/json/json_marshaller.h"
#include "model/json/signable_documents.h"
#include "orm/base64_lines.h"
#include "sync/logo_helper.h"
#include "webservices/photo_dtos.h"
#include "webservices/request_bodies.h"
#include "webservices/resource_names.h"

#include <QDir>
#include <QFile>
#include <QUuid>

namespace kirn {

namespace {

const QByteArray kJson = "application/json";

// A browser asks with OPTIONS before it posts JSON to another origin; the CORS headers are all it
// needs from the answer.
void preflight(const http::RouteRequest &, http::RouteReply &reply)
{
    http::AddFullCorsHeaders(reply);
}

void sendPhoto(const QByteArray &bytes, http::RouteReply &reply)
{
    TPhotoDTO dto;
    dto.photo = EncodeBase64Lines(bytes);
    reply.setText(ObjectToJsonString(dto).toUtf8(), kJson);
    http::AddReadCorsHeaders(reply);
}

// The content type is reset with the body, because the routes that use this are declared as JSON.
void notFound(http::RouteReply &reply)
{
    reply.status = 404;
    reply.body.clear();
    reply.contentType = "text/plain; charset=UTF-8";
}

// The page files of a received document, removed again unless the document was handed over.
class WrittenPages {
public:
    // Runs on every way out, exceptions included: when the third page of a document is not Base64,
    // the two files already written are deleted here.
    ~WrittenPages()
    {
        if (!m_kept)
            for (const QString &path : m_paths)
                QFile::remove(path);
    }
    // A new ".jpg" file in the folder holding the bytes; its name. Raises when it cannot be written.
    QString write(const QString &folder, const QByteArray &bytes)
    {
        const QString name = QUuid::createUuid().toString(QUuid::Id128) + QStringLiteral(".jpg");
        const QString path = QDir(folder).filePath(name);
        QFile out(path);
        // NewOnly makes the open fail when the name is taken, so no file already in the folder is
        // overwritten.
        if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            throw Error(QStringLiteral("The page %1 could not be written: %2").arg(path, out.errorString()));
        // Noted after the open, so that only files made here are ever removed, and before the
        // write, so that a half-written one is removed too.
        m_paths.append(path);
        // QFile buffers its output, so a full disk may show only at flush().
        if (out.write(bytes) != bytes.size() || !out.flush())
            throw Error(QStringLiteral("The page %1 could not be written: %2").arg(path, out.errorString()));
        return name;
    }
    // To be called only when the document may have reached the screen, since its pages name these
    // files.
    void keep() { m_kept = true; }

private:
    QStringList m_paths;
    bool m_kept = false;
};

// The body's document; raises (500) when it is not one.
std::unique_ptr<TSignableDocumentDTO> readDocument(const http::RouteRequest &request)
{
    auto document = ReadBodyRecord<TSignableDocumentDTO>(request.body);
    if (!document)
        throw Error(QStringLiteral("The document is not readable."));
    return document;
}

// Hands the document to the screen on the main thread: 200 when it took it, 409 while it is busy
// with another, 503 when the server stopped first. Whether the screen may have it.
bool handOver(const ReportServerEnvironment &env, const TSignableDocument &document, http::RouteReply &reply)
{
    TVOApplication *application = env.application;
    if (!application)
        throw Error(QStringLiteral("The report server has no application object."));
    // Made into text before the hand-over, so the job owns a copy and does not refer to the
    // caller's document, which may be gone if the job ends after a stop.
    const QString text = ObjectToJsonString(document);
    bool started = false;
    // Three results are possible: true when the screen took the document, false when it is busy,
    // and none when the server stopped first.
    const auto taken = OnMainThread<bool>(
        env, reply,
        [application, text] {
            // The text is set and announced in one job, so no other request's job can replace it
            // between the two steps.
            application->currentSignableDocument = text;
            return application->SendSignableDocumentReceived();
        },
        &started);
    if (taken && !*taken) {
        Log(ltExcept, QStringLiteral("Report server: the screen is busy with another document"));
        reply.status = 409;
    }
    // OnMainThread has put a fresh 503 in place of the whole reply, so the headers that the route
    // added earlier are gone and must be set again.
    if (!taken)
        http::AddFullCorsHeaders(reply);
    // Without a result, a job that had started may still give the document to the screen, so its
    // files must stay. A job that never started will not, and the caller may drop them.
    return taken ? *taken : started;
}

} // namespace

std::vector<http::Route> TRestPhotoServices::Routes(const ReportServerEnvironment &environment)
{
    const ReportServerEnvironment env = environment;
    std::vector<http::Route> routes;
    routes.push_back({ "GET", QStringLiteral("/photo/{fileName}"), {}, kJson,
        [env](const http::RouteRequest &request, http::RouteReply &reply) {
            const QString requested = request.parameter(QStringLiteral("fileName"));
            // With no photoPath set the folder is empty, which gives an empty path and so a 404.
            const QString path = ExistingFileInFolder(env.photoPath ? env.photoPath() : QString(), requested);
            QFile file(path);
            if (path.isEmpty() || !file.open(QIODevice::ReadOnly)) {
                // The name is judged again only to log a refused one; a bare name without a file
                // is an ordinary 404.
                if (BareResourceName(requested).isEmpty())
                    Log(ltExcept, QStringLiteral("Report server: photo name refused"));
                notFound(reply);
                return;
            }
            sendPhoto(file.readAll(), reply);
        } });
    routes.push_back({ "GET", QStringLiteral("/logo/{utilityName}"), {}, kJson,
        [](const http::RouteRequest &request, http::RouteReply &reply) {
            // Each request reads the index itself: nothing in memory is shared between threads.
            TLogoHelper logos;
            logos.Initialize();
            const QByteArray bytes = logos.GetLogoData(request.parameter(QStringLiteral("utilityName")));
            if (bytes.isEmpty()) {
                notFound(reply);
                return;
            }
            sendPhoto(bytes, reply);
        } });
    routes.push_back({ "OPTIONS", QStringLiteral("/logo"), {}, {}, preflight });
    routes.push_back({ "POST", QStringLiteral("/photo"), kJson, {},
        [env](const http::RouteRequest &request, http::RouteReply &reply) {
            // Set before the checks, so that the 400 and 409 replies carry the headers too.
            http::AddFullCorsHeaders(reply);
            if (!request.hasBody()) {
                reply.status = 400;
                return;
            }
            const auto body = readDocument(request);
            const QString folder = env.photoPath ? env.photoPath() : QString();
            // mkpath also succeeds when the folder is already there.
            if (folder.isEmpty() || !QDir().mkpath(folder))
                throw Error(QStringLiteral("The photo folder could not be made."));
            WrittenPages written;
            TSignableDocument document;
            document.name = body->identifier;
            document.isStoredAsPhotos = true;
            for (const QString &page : body->pages) {
                const std::optional<QByteArray> bytes = DecodeMimeBase64(page);
                if (!bytes)
                    throw Error(QStringLiteral("A page of the document is not Base64."));
                // The document lists bare file names, not paths, in the order of the body's pages.
                document.pages.append(written.write(folder, *bytes));
            }
            // After a 409 this is false, and the new files are deleted when the handler returns.
            if (handOver(env, document, reply))
                written.keep();
        } });
    routes.push_back({ "OPTIONS", QStringLiteral("/photo"), {}, {}, preflight });
    routes.push_back({ "OPTIONS", QStringLiteral("/pdf"), {}, {}, preflight });
    routes.push_back(
        { "POST", QStringLiteral("/pdf"), kJson, {}, [env](const http::RouteRequest &request, http::RouteReply &reply) {
             http::AddFullCorsHeaders(reply);
             if (!request.hasBody()) {
                 reply.status = 400;
                 return;
             }
             const auto body = readDocument(request);
             // The pages go on as sent; nothing is written.
             TSignableDocument document;
             document.name = body->identifier;
             document.pages = body->pages;
             // The result is not needed, as there are no page files to keep or remove.
             handOver(env, document, reply);
         } });
    return routes;
}

} // namespace kirn
