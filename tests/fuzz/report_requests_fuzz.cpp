// libFuzzer target of the report server's request handling without sockets: any bytes, taken as a
// request (a request line "METHOD path", header lines "Name: value", an empty line and the body),
// go through the real server's gate of Origin, page token and Host and its real routes, which work
// on a real store with a current file, a served proposal of a real engine and a photo folder.
// A request may be refused with any status, but nothing may crash; a request from a foreign page
// gets 403 and changes nothing; every stored signable document keeps its page files; the stored
// globals always read; removing white space outside strings keeps a JSON body's value; and a logo
// that comes back is the one logo the logo folder's index names.
//
// The server is not started, so its port is 0: the report page's Host is "127.0.0.1:0". The page
// token is random per server: the header value "{token}" stands for it.
#include "app/data_folders.h"
#include "fixtures/case_store.h"
#include "model/json/global_properties.h"
#include "model/json/json_marshaller.h"
#include "model/json/measure_result_dtos.h"
#include "model/json/signable_documents.h"
#include "model/model_registration.h"
#include "proposal/engine_test_application.h"
#include "proposal/measures_engine.h"
#include "webservices/report_rest_server.h"
#include "webservices/request_bodies.h"
#include "webservices/rest_service_model.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>

namespace {

using namespace kirn;

const char kProposals[] = R"({"items":[{"id":"{AB12}","title":"Lighting","assumptions":"two shifts",
    "additionalCosts":[{"id":"C1","title":"Permit","cost":100,"marginPercent":10}],
    "additionalProposalIncentives":[{"id":"I1","title":"Bonus","comment":"","amount":50,"lockKeyAspects":false}],
    "measureIDs":[]}]})";

// The program's side of the server: a store with a current file, its proposal served by an engine,
// a photo folder, and a screen that takes every signable document.
struct Served {
    Served()
    {
        RegisterModelClasses();
        photoFolder = photos.path();
        file = cases.newFile();
        cases.app.SetCurrentFile(file);
        cases.app.SaveAnchor();
        cases.app.SetOnSignableDocumentReceived([](TVOApplication *) { return true; });
        resetProposal();
        auto projection = std::make_shared<ProposalResultProjections>();
        projection->proposalID = QStringLiteral("{ab12}");
        projection->proposalName = QStringLiteral("Lighting");
        auto model = std::make_unique<TRESTServiceModel>();
        model->resultProjections = projection;
        model->measureEngine = &engine;
        PublishRESTData(cases.app.currentRESTData, std::move(model));
        environment.servedModel = &cases.app.currentRESTData;
        environment.application = &cases.app;
        environment.photoPath = [this] { return photoFolder; };
        server = std::make_unique<TReportRESTServer>(environment, 0);
        storeLogo();
    }
    ~Served()
    {
        server.reset();
        ClearRESTData(cases.app.currentRESTData);
    }

    // One utility's logo in the data root's logo folder, with a file beside it that the index does
    // not name; and the answer to the logo's name.
    void storeLogo()
    {
        const QString logos = GetLogoPath();
        const auto write = [](const QString &path, const QByteArray &bytes) {
            QFile out(path);
            if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size())
                std::abort();
        };
        write(QDir(logos).filePath(QStringLiteral("north.png")), QByteArray(300, 'L'));
        write(QDir(logos).filePath(QStringLiteral("secret.txt")), "SECRET");
        write(QDir(logos).filePath(QStringLiteral("associations.json")),
            R"({"items":[{"utilityName":"Northwind Power","logoFilename":"north.png"},)"
            R"({"utilityName":"Up","logoFilename":"../config.xml"}]})");
        http::RouteRequest ask;
        ask.method = "GET";
        ask.path = QStringLiteral("/photos/logo/Northwind%20Power");
        ask.headers.insert("host", "127.0.0.1:0");
        const http::RouteReply answer = server->Answer(ask);
        if (answer.status != 200 || answer.body.isEmpty())
            std::abort();
        logoAnswer = answer.body;
    }

    // Edits of the page go to the engine's proposal: each input starts from the same one.
    void resetProposal()
    {
        file->SetFileProposals(QString::fromUtf8(kProposals));
        engine.SetFile(file);
    }

    // What a request may change: the proposal, the stored globals and documents, the photos.
    QString state() const
    {
        const Proposal *proposal = engine.GetProposal(QStringLiteral("{AB12}"));
        return (proposal ? ObjectToJsonString(*proposal) : QString()) + QLatin1Char('\n')
            + file->GlobalScriptProperties().valueOrDefault() + QLatin1Char('\n')
            + file->SignableDocuments().valueOrDefault() + QLatin1Char('\n') + cases.app.currentSignableDocument
            + QLatin1Char('\n') + QDir(photoFolder).entryList(QDir::Files, QDir::Name).join(QLatin1Char(','));
    }

    TestEngineApplication engineApplication;
    CaseStore cases;
    QTemporaryDir photos;
    QString photoFolder;
    TIBF_File *file = nullptr;
    TMeasuresEngine engine;
    ReportServerEnvironment environment;
    std::unique_ptr<TReportRESTServer> server;
    QByteArray logoAnswer;
};

Served &served()
{
    static int argc = 1;
    static char name[] = "report_requests_fuzz";
    static char *argv[] = { name, nullptr };
    static QCoreApplication application(argc, argv);
    static Served made;
    return made;
}

// The request the bytes stand for; `token` replaces the placeholder "{token}" of a header value.
http::RouteRequest readRequest(const QByteArray &input, const QByteArray &token)
{
    http::RouteRequest request;
    qsizetype at = input.indexOf('\n');
    const QByteArray line = input.left(at < 0 ? input.size() : at);
    const qsizetype space = line.indexOf(' ');
    request.method = line.left(space);
    request.path = QString::fromUtf8(space < 0 ? QByteArray() : line.mid(space + 1));
    while (at >= 0) {
        const qsizetype end = input.indexOf('\n', at + 1);
        const QByteArray header = input.mid(at + 1, end < 0 ? -1 : end - at - 1);
        at = end;
        if (header.isEmpty()) {
            if (end >= 0)
                request.body = input.mid(end + 1);
            break;
        }
        const qsizetype colon = header.indexOf(':');
        const QByteArray lowerName = header.left(colon).trimmed().toLower();
        QByteArray value = colon < 0 ? QByteArray() : header.mid(colon + 1).trimmed();
        if (value == "{token}")
            value = token;
        // The first of repeated headers counts, as in the listener.
        if (!request.headers.contains(lowerName))
            request.headers.insert(lowerName, value);
    }
    return request;
}

// The gate's rule written out: the report page's Origin (or none), the token from a browser page
// except for a preflight, and this server's Host.
bool fromReportPage(const http::RouteRequest &request, const QByteArray &token)
{
    const QByteArray origin = request.header("origin");
    if (!origin.isEmpty() && origin != "null" && origin != "file://")
        return false;
    if (!origin.isEmpty() && request.method != "OPTIONS" && request.header("x-report-page-token") != token)
        return false;
    const QByteArray host = request.header("host");
    return request.headers.contains("host") && (host == "127.0.0.1:0" || host == "localhost:0");
}

// Every page a stored or handed-over document names is in the photo folder.
void checkDocumentsKeepTheirPages(const Served &state)
{
    const auto check = [&state](const TSignableDocument &document) {
        if (!document.isPDF && !document.isStoredAsPhotos)
            return;
        for (const QString &page : document.pages)
            if (!QFileInfo(QDir(state.photoFolder).filePath(page)).isFile())
                std::abort();
    };
    const auto stored = DocumentFromJsonString<TSignableDocuments>(state.file->SignableDocuments().valueOrDefault());
    for (const auto &document : stored->documents)
        check(*document);
    if (!state.cases.app.currentSignableDocument.isEmpty())
        check(*DocumentFromJsonString<TSignableDocument>(state.cases.app.currentSignableDocument));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Served &state = served();
    const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
    const QByteArray token = state.server->PageToken();
    const http::RouteRequest request = readRequest(input, token);
    const QString before = state.state();

    const http::RouteReply reply = state.server->Answer(request);
    if (reply.status < 200 || reply.status > 599)
        std::abort();
    if (fromReportPage(request, token) != (reply.status != 403))
        std::abort();
    if (reply.status == 403 && state.state() != before)
        std::abort();
    checkDocumentsKeepTheirPages(state);
    if (request.path.startsWith(QStringLiteral("/photos/logo/")) && reply.status == 200 && reply.body != state.logoAnswer)
        std::abort();
    const QString globals = state.file->GlobalScriptProperties().valueOrDefault();
    if (!globals.isEmpty() && !ReadBodyRecord<GlobalProperties>(globals.toUtf8()))
        std::abort();

    const QString text = QString::fromUtf8(request.body);
    const QString compact = RemoveWhiteSpaceOutsideStrings(text);
    if (RemoveWhiteSpaceOutsideStrings(compact) != compact)
        std::abort();
    const OrderedJson sent = OrderedJson::parse(text.toStdString(), nullptr, false);
    if (!sent.is_discarded() && OrderedJson::parse(compact.toStdString(), nullptr, false) != sent)
        std::abort();

    // The next input starts from the same proposal, documents and photos.
    if (state.state() != before) {
        state.resetProposal();
        state.file->SetSignableDocuments(Nullable<QString>());
        state.cases.app.currentSignableDocument.clear();
        for (const QString &name : QDir(state.photoFolder).entryList(QDir::Files))
            QFile::remove(QDir(state.photoFolder).filePath(name));
    }
    return 0;
}
