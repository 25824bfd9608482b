#include "webservices/rest_photo_services.h"

#include "helpers/log.h"
#include "model/json/json_marshaller.h"
#include "orm/base64_lines.h"
#include "sync/logo_helper.h"
#include "webservices/photo_dtos.h"
#include "webservices/resource_names.h"

#include <QFile>

namespace kirn {

namespace {

const QByteArray kJson = "application/json";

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

void notFound(http::RouteReply &reply)
{
    reply.status = 404;
    reply.body.clear();
    reply.contentType = "text/plain; charset=UTF-8";
}

} // namespace

std::vector<http::Route> TRestPhotoServices::Routes(const ReportServerEnvironment &environment)
{
    const ReportServerEnvironment env = environment;
    std::vector<http::Route> routes;
    routes.push_back({ "GET", QStringLiteral("/photo/{fileName}"), {}, kJson,
        [env](const http::RouteRequest &request, http::RouteReply &reply) {
            const QString requested = request.parameter(QStringLiteral("fileName"));
            const QString path = ExistingFileInFolder(env.photoPath ? env.photoPath() : QString(), requested);
            QFile file(path);
            if (path.isEmpty() || !file.open(QIODevice::ReadOnly)) {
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
    routes.push_back({ "OPTIONS", QStringLiteral("/photo"), {}, {}, preflight });
    routes.push_back({ "OPTIONS", QStringLiteral("/pdf"), {}, {}, preflight });
    return routes;
}

} // namespace kirn
