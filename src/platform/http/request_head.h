// The head of an HTTP/1.1 request as the local server reads it: the request line and the header
// lines, up to the blank line.
#pragma once

#include <QByteArray>
#include <QMap>

namespace kirn::http {

struct RequestHead {
    QByteArray method;
    // As sent: the path with its query ("/report/file?x=1").
    QByteArray target;
    QByteArray version;
    // Names in lower case; a repeated header's values joined with ", ".
    QMap<QByteArray, QByteArray> headers;
    qint64 contentLength = 0;
    bool chunked = false;

    QByteArray header(const QByteArray &lowerName) const { return headers.value(lowerName); }
};

// Reads the head (without its closing blank line); false when it is no well-formed request head
// (then 400 is the answer).
bool ParseRequestHead(const QByteArray &head, RequestHead &result);

} // namespace kirn::http
