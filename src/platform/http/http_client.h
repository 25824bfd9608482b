// One synchronous HTTP request at a time on the calling thread: the caller's thread waits for the
// whole answer (status line and body) or for the failure of the transfer. Redirects are not
// followed, a loopback address never goes through a proxy, and plain "http://" is refused for any
// host but a loopback address, so that passwords and tokens cross the network only encrypted.
// Every request ends within its deadline, any thread can cancel it, and an answer is taken only
// whole and within the program's answer limit: compressed answers (gzip, deflate) are unpacked
// here, counted by their unpacked size.
#pragma once

#include "platform/http/cancellation.h"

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
    // A large transfer (a document, an archive, an upload): the large deadline applies.
    bool large = false;
    // None: the request cannot be cancelled.
    Cancellation *cancellation = nullptr;
};

// The most an answer may hold, unpacked: a case file of tens of MiB fits with room to spare.
inline constexpr qint64 kMaxAnswerBytes = qint64(64) << 20;

struct Response {
    // An answer with a status arrived; otherwise `errorMessage` says why not.
    bool answered = false;
    int statusCode = 0;
    QString reasonPhrase;
    // "HTTP/1.1 500 Internal Server Error".
    QString statusLine;
    QByteArray body;
    QString errorMessage;
    // No answer was taken, and sending the request again cannot change that: the answer is larger
    // than the limit or compressed in a way the program does not read, the request was cancelled,
    // or the address is refused before anything is sent.
    bool final = false;
    bool cancelled = false;
    // The answer's "ETag" header, the version of the resource the server holds; empty without one.
    QByteArray etag;
    // The answer's "Location" header (where a redirect points); empty without one.
    QByteArray location;
    // The answer's "Date" header, the server's clock when it answered; empty without one.
    QByteArray date;
};

struct ClientSettings {
    int connectTimeoutMs = 300000;
    // The longest pause while an answer is read.
    int readTimeoutMs = 300000;
    // The longest a whole request may take (connecting, sending, the answer's headers and body),
    // for ordinary requests and for large transfers: an answer that drips in never ends otherwise.
    int deadlineMs = 5 * 60 * 1000;
    int largeDeadlineMs = 20 * 60 * 1000;
    qint64 maxAnswerBytes = kMaxAnswerBytes;
    // Trusted in addition to the system's certificate authorities.
    QList<QSslCertificate> extraCaCertificates;
};

// Sends the request and waits. On the main thread user input is held back meanwhile, so no
// handler of the user interface runs inside the wait.
Response Send(const Request &request, const ClientSettings &settings);

// The host an address names, without user name, password, port or path; empty for a relative
// address.
QString HostOfAddress(const QByteArray &address);

// The host is "localhost" or a loopback address.
bool IsLoopbackHost(const QString &host);

// Percent-encodes a query value or name: everything but letters, digits and "-._~".
QString EncodeQueryValue(const QString &value);

// The certificates of a PEM file; an error text when the file cannot be read or holds none.
QList<QSslCertificate> ReadPemCertificates(const QString &fileName, QString *error);

} // namespace kirn::http
