#include "platform/http/http_client.h"

#include "platform/http/answer_decoder.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QSslConfiguration>
#include <QThread>
#include <QThreadStorage>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <memory>
#include <optional>

namespace kirn::http {

namespace {

// One access manager per thread, made on that thread when it first sends. It goes with the
// application object on the main thread and when its thread finishes elsewhere, while Qt's
// networking is still there.
QNetworkAccessManager &threadManager()
{
    static thread_local QPointer<QNetworkAccessManager> manager;
    if (!manager) {
        manager = new QNetworkAccessManager;
        QThread *thread = QThread::currentThread();
        QCoreApplication *application = QCoreApplication::instance();
        if (application && thread == application->thread()) {
            manager->setParent(application);
        } else {
            QNetworkAccessManager *owned = manager;
            QObject::connect(
                thread, &QThread::finished, owned, [owned] { delete owned; }, Qt::DirectConnection);
        }
    }
    return *manager;
}

// A header value is one line of printable characters: a line break in a value taken from outside
// (a version the server named) would start a header of its own.
bool isOneHeaderValue(const QByteArray &value)
{
    return std::all_of(value.cbegin(), value.cend(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte == '\t' || (byte >= 0x20 && byte < 0x7F);
    });
}

Response failure(const QString &message, bool final = false)
{
    Response response;
    response.errorMessage = message;
    response.final = final;
    return response;
}

Response cancelled()
{
    Response response = failure(QStringLiteral("The request was cancelled"), true);
    response.cancelled = true;
    return response;
}

// "20 minutes", "1 minute", "90 seconds", "1.5 seconds".
QString durationText(int milliseconds)
{
    if (milliseconds % 60000 == 0)
        return milliseconds == 60000 ? QStringLiteral("1 minute")
                                     : QStringLiteral("%1 minutes").arg(milliseconds / 60000);
    if (milliseconds == 1000)
        return QStringLiteral("1 second");
    return QStringLiteral("%1 seconds").arg(milliseconds / 1000.0);
}

// Errors of the transfer itself (network, proxy, broken protocol), as opposed to an answer whose
// status says no (Qt gives those codes too, 400 for example as an invalid operation).
bool isTransferError(QNetworkReply::NetworkError error)
{
    const int code = int(error);
    return (code >= 1 && code < 200) || error == QNetworkReply::ProtocolUnknownError
        || error == QNetworkReply::ProtocolFailure;
}

// The manager keeps its connections, with the TLS settings they were opened with, between
// requests: when the trusted certificates change, connections opened before must not be reused.
void useTrustedCertificates(QNetworkAccessManager &manager, const QList<QSslCertificate> &certificates)
{
    static QThreadStorage<QList<QSslCertificate>> lastUsed;
    if (lastUsed.hasLocalData() && lastUsed.localData() == certificates)
        return;
    if (lastUsed.hasLocalData())
        manager.clearConnectionCache();
    lastUsed.setLocalData(certificates);
}

// The length of the body the answer announced, as it travels (compressed or not), where its bytes
// must match it. Qt can end a reply whose connection closed early as if it were whole, and when it
// sends a request again it can append the new answer to the bytes of the broken one: neither may
// reach the caller as an answer.
std::optional<qint64> announcedLength(const QNetworkReply &reply, const QByteArray &method, int statusCode)
{
    // These answers carry no body whatever length they name.
    if (method == "HEAD" || statusCode == 204 || statusCode == 304 || !reply.hasRawHeader("Content-Length"))
        return std::nullopt;
    bool ok = false;
    const qint64 length = reply.rawHeader("Content-Length").trimmed().toLongLong(&ok);
    return ok ? std::optional<qint64>(length) : std::nullopt;
}

} // namespace

QString HostOfAddress(const QByteArray &address)
{
    return QUrl(QString::fromUtf8(address)).host();
}

bool IsLoopbackHost(const QString &host)
{
    if (host.compare(QStringLiteral("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

QString EncodeQueryValue(const QString &value)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

QList<QSslCertificate> ReadPemCertificates(const QString &fileName, QString *error)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("Cannot read the certificate file %1: %2").arg(fileName, file.errorString());
        return {};
    }
    const QList<QSslCertificate> certificates = QSslCertificate::fromData(file.readAll(), QSsl::Pem);
    if (certificates.isEmpty() && error)
        *error = QStringLiteral("The file %1 holds no PEM certificate").arg(fileName);
    return certificates;
}

Response Send(const Request &request, const ClientSettings &settings)
{
    const QUrl url(request.url);
    if (!url.isValid())
        return failure(QStringLiteral("Invalid address: %1").arg(url.errorString()), true);
    const QString scheme = url.scheme().toLower();
    const bool loopback = IsLoopbackHost(url.host());
    if (scheme == QLatin1String("http") && !loopback)
        return failure(QStringLiteral("Unencrypted http:// is allowed only to a loopback address; use https://"), true);
    if (request.cancellation && request.cancellation->isCancelled())
        return cancelled();
    for (const QByteArray *value : { &request.contentType, &request.accept, &request.ifMatch }) {
        if (!isOneHeaderValue(*value))
            return failure(QStringLiteral("A header value of the request holds a line break or another character "
                                          "a header cannot carry; the request was not sent"),
                true);
    }

    QNetworkRequest networkRequest(url);
    networkRequest.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    // With this header set, Qt hands over the bytes as they travelled and the program unpacks them
    // itself, within its answer limit; Qt's own unpacking would offer encodings the program cannot
    // read and end a large answer with an error that looks like an answer.
    networkRequest.setRawHeader("Accept-Encoding", AnswerDecoder::OfferedEncodings());
    if (!request.contentType.isEmpty())
        networkRequest.setHeader(QNetworkRequest::ContentTypeHeader, request.contentType);
    if (!request.accept.isEmpty())
        networkRequest.setRawHeader("Accept", request.accept);
    if (!request.ifMatch.isEmpty())
        networkRequest.setRawHeader("If-Match", request.ifMatch);
    if (scheme == QLatin1String("https")) {
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        tls.setPeerVerifyMode(QSslSocket::VerifyPeer);
        if (!settings.extraCaCertificates.isEmpty())
            tls.addCaCertificates(settings.extraCaCertificates);
        networkRequest.setSslConfiguration(tls);
    }

    QNetworkAccessManager &manager = threadManager();
    useTrustedCertificates(manager, settings.extraCaCertificates);
    manager.setProxy(loopback ? QNetworkProxy(QNetworkProxy::NoProxy) : QNetworkProxy(QNetworkProxy::DefaultProxy));
    std::unique_ptr<QNetworkReply> reply(manager.sendCustomRequest(networkRequest, request.method, request.body));

    // Why the wait ended before the answer did.
    enum class Stop { None, Paused, Deadline, Cancelled, Refused };
    Stop stop = Stop::None;
    QString refusal;
    bool refusalFinal = false;
    const auto stopWith = [&](Stop why) {
        if (stop == Stop::None)
            stop = why;
        reply->abort();
    };
    // Made with the first bytes, from the answer's headers.
    std::unique_ptr<AnswerDecoder> decoder;
    const auto takeBytes = [&] {
        const QByteArray bytes = reply->readAll();
        if (bytes.isEmpty() || stop != Stop::None)
            return;
        if (!decoder)
            decoder = std::make_unique<AnswerDecoder>(reply->rawHeader("Content-Encoding"), settings.maxAnswerBytes);
        if (!decoder->feed(bytes)) {
            refusal = decoder->error();
            refusalFinal = decoder->final();
            stopWith(Stop::Refused);
        }
    };

    QEventLoop loop;
    QTimer pause;
    pause.setSingleShot(true);
    QTimer deadline;
    deadline.setSingleShot(true);
    const int deadlineMs = request.large ? settings.largeDeadlineMs : settings.deadlineMs;
    QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QObject::connect(&pause, &QTimer::timeout, &loop, [&] { stopWith(Stop::Paused); });
    QObject::connect(&deadline, &QTimer::timeout, &loop, [&] { stopWith(Stop::Deadline); });
    // Any progress starts the wait for the next piece anew; the deadline stays.
    const auto progressed = [&] { pause.start(settings.readTimeoutMs); };
    QObject::connect(reply.get(), &QNetworkReply::metaDataChanged, &loop, [&] {
        progressed();
        // An answer that announces more than the limit is refused before its body comes.
        bool ok = false;
        const qint64 announced = reply->rawHeader("Content-Length").trimmed().toLongLong(&ok);
        if (ok && announced > settings.maxAnswerBytes && request.method != "HEAD") {
            refusal = QStringLiteral("The server's answer is larger than the program accepts (%1 at most)")
                          .arg(SizeText(settings.maxAnswerBytes));
            refusalFinal = true;
            stopWith(Stop::Refused);
        }
    });
    QObject::connect(reply.get(), &QNetworkReply::downloadProgress, &loop, progressed);
    QObject::connect(reply.get(), &QNetworkReply::uploadProgress, &loop, progressed);
    QObject::connect(reply.get(), &QNetworkReply::readyRead, &loop, takeBytes);
    const CancellationWatch watch(request.cancellation, &loop, [&] { stopWith(Stop::Cancelled); });
    pause.start(settings.connectTimeoutMs);
    deadline.start(deadlineMs);
    if (!reply->isFinished()) {
        const bool onMainThread
            = QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread();
        loop.exec(onMainThread ? QEventLoop::ExcludeUserInputEvents : QEventLoop::AllEvents);
    }
    pause.stop();
    deadline.stop();

    switch (stop) {
    case Stop::Cancelled:
        return cancelled();
    case Stop::Refused:
        return failure(refusal, refusalFinal);
    case Stop::Deadline:
        return failure(QStringLiteral("The server's answer did not arrive within %1").arg(durationText(deadlineMs)));
    case Stop::Paused:
        return failure(QStringLiteral("The server did not answer in time"));
    case Stop::None:
        break;
    }
    // The program's end left the loop of a request of the main thread.
    if (!reply->isFinished()) {
        reply->abort();
        return failure(QStringLiteral("The request was interrupted"));
    }
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // Qt restates a status of 400 or above as an error of its own: that is an answer. Any other
    // error is a failure, also one that arrives with a good status.
    if (isTransferError(reply->error()) || !status.isValid()
        || (reply->error() != QNetworkReply::NoError && status.toInt() < 400))
        return failure(reply->errorString());
    takeBytes();
    if (stop == Stop::Refused)
        return failure(refusal, refusalFinal);

    Response response;
    response.answered = true;
    response.statusCode = status.toInt();
    response.reasonPhrase = reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
    const bool http2 = reply->attribute(QNetworkRequest::Http2WasUsedAttribute).toBool();
    response.statusLine = QStringLiteral("%1 %2 %3")
                              .arg(http2 ? QStringLiteral("HTTP/2.0") : QStringLiteral("HTTP/1.1"))
                              .arg(response.statusCode)
                              .arg(response.reasonPhrase);
    const qint64 received = decoder ? decoder->received() : 0;
    if (const std::optional<qint64> announced = announcedLength(*reply, request.method, response.statusCode);
        announced && *announced != received) {
        return failure(QStringLiteral("The answer broke off: %1 of %2 bytes arrived").arg(received).arg(*announced));
    }
    if (decoder) {
        if (!decoder->finish())
            return failure(decoder->error(), decoder->final());
        response.body = decoder->takeBody();
    }
    response.etag = reply->rawHeader("ETag");
    response.location = reply->rawHeader("Location");
    response.date = reply->rawHeader("Date");
    return response;
}

} // namespace kirn::http
