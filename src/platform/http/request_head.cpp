/*
 * Takes a request head apart in one strict pass: the request line, then each header line, then the
 * body's framing worked out from the collected headers. The result is reset first and filled along
 * the way, so after false it may hold parts of a refused head and must not be used.
 */
#include "platform/http/request_head.h"

#include <QList>

namespace kirn::http {

namespace {

bool isTokenText(const QByteArray &text)
{
    if (text.isEmpty())
        return false;
    for (char c : text) {
        const bool letterOrDigit = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (!letterOrDigit && !QByteArray("!#$%&'*+-.^_`|~").contains(c))
            return false;
    }
    return true;
}

} // namespace

bool ParseRequestHead(const QByteArray &head, RequestHead &result)
{
    result = RequestHead();
    const QList<QByteArray> lines = head.split('\n');
    if (lines.isEmpty())
        return false;
    // A line may end in "\r\n" or in "\n" alone, so at most one "\r" is taken off.
    const auto withoutReturn = [](QByteArray line) {
        if (line.endsWith('\r'))
            line.chop(1);
        return line;
    };
    // Splits at every single space: two spaces in a row give a fourth, empty part, and the head is
    // refused.
    const QList<QByteArray> requestLine = withoutReturn(lines.first()).split(' ');
    if (requestLine.size() != 3 || !isTokenText(requestLine[0]) || requestLine[1].isEmpty()
        || !requestLine[2].startsWith("HTTP/1."))
        return false;
    result.method = requestLine[0];
    result.target = requestLine[1];
    result.version = requestLine[2];
    for (qsizetype at = 1; at < lines.size(); ++at) {
        const QByteArray line = withoutReturn(lines.at(at));
        const qsizetype colon = line.indexOf(':');
        // An empty line has no colon, so a head passed with its closing blank line is refused. So
        // are "Host : x" and a continuation line starting with a space, as a space is no token
        // character.
        if (colon <= 0 || !isTokenText(line.left(colon)))
            return false;
        const QByteArray name = line.left(colon).toLower();
        const QByteArray value = line.mid(colon + 1).trimmed();
        if (result.headers.contains(name))
            result.headers[name] += ", " + value;
        else
            result.headers.insert(name, value);
    }
    if (result.headers.contains("transfer-encoding"))
        result.chunked = result.header("transfer-encoding").toLower().contains("chunked");
    if (result.headers.contains("content-length")) {
        bool ok = false;
        const QByteArray length = result.header("content-length");
        result.contentLength = length.toLongLong(&ok);
        // Repeated lengths arrive joined ("5, 5") and are refused with every other oddity.
        if (!ok || result.contentLength < 0 || length.contains(','))
            return false;
    }
    return true;
}

} // namespace kirn::http
