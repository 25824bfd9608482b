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
#include "report_served.h"

#include <QCoreApplication>

#include <cstdint>
#include <cstdlib>

namespace {

using namespace kirn;

fuzz::Served &served()
{
    static int argc = 1;
    static char name[] = "report_requests_fuzz";
    static char *argv[] = { name, nullptr };
    static QCoreApplication application(argc, argv);
    static fuzz::Served made(false);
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

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::Served &state = served();
    const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
    const QByteArray token = state.server->PageToken();
    const http::RouteRequest request = readRequest(input, token);
    const QString before = state.state();

    const http::RouteReply reply = state.server->Answer(request);
    if (reply.status < 200 || reply.status > 599)
        fuzz::fail("a status outside 200-599");
    if (fuzz::FromReportPage(request, token, state.host()) != (reply.status != 403))
        fuzz::fail("the gate let a foreign page through or refused the report page");
    fuzz::CheckAfterRequest(state, request.method, request.path, reply.status, reply.body, before);

    const QString text = QString::fromUtf8(request.body);
    const QString compact = RemoveWhiteSpaceOutsideStrings(text);
    if (RemoveWhiteSpaceOutsideStrings(compact) != compact)
        std::abort();
    const OrderedJson sent = OrderedJson::parse(text.toStdString(), nullptr, false);
    if (!sent.is_discarded() && OrderedJson::parse(compact.toStdString(), nullptr, false) != sent)
        std::abort();

    state.resetWhenChanged(before);
    return 0;
}
