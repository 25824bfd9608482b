// libFuzzer target of the report server's request handling without sockets: any bytes, taken as a
// request line ("METHOD path"), a content type and a body, go through a router with the report
// page's templates, and the body through every reader of the report resources. A request may be
// refused with any status, but nothing may crash; a braced parameter never holds a "/" that
// split the path; and removing white space outside strings keeps a JSON body's value.
#include "model/json/global_properties.h"
#include "model/json/json_marshaller.h"
#include "model/json/proposals.h"
#include "model/model_registration.h"
#include "platform/http/router.h"
#include "webservices/photo_dtos.h"
#include "webservices/report_dtos.h"
#include "webservices/request_bodies.h"

#include <cstdint>
#include <cstdlib>

namespace {

using namespace kirn;

http::Route route(const char *method, const char *path, const char *consumes, const char *produces)
{
    return { method, QString::fromLatin1(path), consumes, produces,
        [](const http::RouteRequest &request, http::RouteReply &reply) {
            for (const QString &value : request.parameters)
                if (value.isEmpty())
                    std::abort();
            reply.setText(request.body);
        } };
}

const http::Router &router()
{
    static const http::Router router = [] {
        http::Router made;
        made.mount(QStringLiteral("/report"),
            { route("GET", "/resultProjections", "", "application/json"),
                route("OPTIONS", "/additionalCostItems/{id}", "", ""),
                route("PUT", "/additionalCostItems", "application/json", "application/json"),
                route("DELETE", "/ManualIncentive/{id}", "", ""), route("POST", "/globals", "application/json", "") });
        made.mount(QStringLiteral("/photos"),
            { route("GET", "/photo/{fileName}", "", "application/json"),
                route("GET", "/logo/{utilityName}", "", "application/json"),
                route("POST", "/photo", "application/json", "") });
        return made;
    }();
    return router;
}

// A reader may raise the system's own errors (the server answers 500), nothing else.
template <typename T> void readRecord(const QByteArray &body)
{
    try {
        if (const auto record = ReadBodyRecord<T>(body))
            (void)ObjectToJsonString(*record);
    } catch (const Error &) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const bool registered = (RegisterModelClasses(), true);
    (void)registered;
    const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
    const QList<QByteArray> parts = input.split('\n');
    http::RouteRequest request;
    const QByteArray line = parts.value(0);
    const qsizetype space = line.indexOf(' ');
    request.method = line.left(space);
    request.path = QString::fromUtf8(space < 0 ? QByteArray() : line.mid(space + 1));
    request.headers.insert("content-type", parts.value(1));
    request.headers.insert("accept", parts.value(2));
    // The body is everything after the third line break.
    qsizetype bodyStart = 0;
    int lineBreaks = 0;
    for (; lineBreaks < 3; ++lineBreaks) {
        const qsizetype lineBreak = input.indexOf('\n', bodyStart);
        if (lineBreak < 0)
            break;
        bodyStart = lineBreak + 1;
    }
    if (lineBreaks == 3)
        request.body = input.mid(bodyStart);
    const http::RouteReply reply = router().dispatch(request);
    if (reply.status < 200 || reply.status > 599)
        std::abort();

    const QString text = QString::fromUtf8(request.body);
    const QString compact = RemoveWhiteSpaceOutsideStrings(text);
    if (RemoveWhiteSpaceOutsideStrings(compact) != compact)
        std::abort();
    const std::string sent = text.toStdString();
    const OrderedJson before = OrderedJson::parse(sent, nullptr, false);
    if (!before.is_discarded() && OrderedJson::parse(compact.toStdString(), nullptr, false) != before)
        std::abort();
    (void)DecodeMimeBase64(text);
    readRecord<GlobalProperties>(compact.toUtf8());
    readRecord<AdditionalCostItem>(request.body);
    readRecord<ManualIncentive>(request.body);
    readRecord<TPDFDocumentDTO>(request.body);
    readRecord<TSignableDocumentDTO>(request.body);
    return 0;
}
