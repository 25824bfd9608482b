// One synchronous HTTP request at a time on the calling thread: the caller's thread waits for the
// whole answer (status line and raw bytes) or for the failure of the transfer. Redirects are not
// followed, a loopback address never goes through a proxy, and plain "http://" is refused for any
// host but a loopback address, so that passwords and tokens cross the network only encrypted.
#pragma once

#include <QByteArray>
#include <QList>
#include <QSslCertificate>
#include <QString>

namespace kirn::http {

struct Request {
    QByteArray method = "GET";
    // The full address, query included, already percent-encoded where it needs to be.
    QString url;
    // Empty: no content type header (and no body is sent).
    QByteArray contentType;
    QByteArray body;
    // Empty: no accept header of our own.
    QByteArray accept;
    // Empty: no "If-Match" header; otherwise the entity tag the server's copy must still carry.
    QByteArray ifMatch;
};

struct Response {
    // An answer with a status arrived; otherwise `errorMessage` says why not.
    bool answered = false;
    int statusCode = 0;
    QString reasonPhrase;
    // "HTTP/1.1 500 Internal Server Error".
    QString statusLine;
    QByteArray body;
    QString errorMessage;
    // The answer's "ETag" header, the version of the resource the server holds; empty without one.
    QByteArray etag;
    // The answer's "Date" header, the server's clock when it answered; empty without one.
    QByteArray date;
};

struct ClientSettings {
    int connectTimeoutMs = 300000;
    // The longest pause while an answer is read.
    int readTimeoutMs = 300000;
    // Trusted in addition to the system's certificate authorities.
    QList<QSslCertificate> extraCaCertificates;
};

// Sends the request and waits. On the main thread user input is held back meanwhile, so no
// handler of the user interface runs inside the wait.
Response Send(const Request &request, const ClientSettings &settings);

// The host is "localhost" or a loopback address.
bool IsLoopbackHost(const QString &host);

// Percent-encodes a query value or name: everything but letters, digits and "-._~".
QString EncodeQueryValue(const QString &value);

// The certificates of a PEM file; an error text when the file cannot be read or holds none.
QList<QSslCertificate> ReadPemCertificates(const QString &fileName, QString *error);

} // namespace kirn::http
