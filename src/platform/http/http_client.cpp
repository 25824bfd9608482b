#include "platform/http/http_client.h"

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

Response failure(const QString &message)
{
    Response response;
    response.errorMessage = message;
    return response;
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

// The length of the body the answer announced, where its bytes must match it. Qt can end a reply
// whose connection closed early as if it were whole, and when it sends a request again it can
// append the new answer to the bytes of the broken one: neither may reach the caller as an answer.
std::optional<qint64> announcedLength(const QNetworkReply &reply, const QByteArray &method, int statusCode)
{
    // These answers carry no body whatever length they name.
    if (method == "HEAD" || statusCode == 204 || statusCode == 304 || !reply.hasRawHeader("Content-Length"))
        return std::nullopt;
    // A compressed answer announces the length of what travelled, not of what Qt hands over.
    const QByteArray encoding = reply.rawHeader("Content-Encoding").trimmed().toLower();
    if (!encoding.isEmpty() && encoding != "identity")
        return std::nullopt;
    bool ok = false;
    const qint64 length = reply.rawHeader("Content-Length").trimmed().toLongLong(&ok);
    return ok ? std::optional<qint64>(length) : std::nullopt;
}

} // namespace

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
        return failure(QStringLiteral("Invalid address: %1").arg(url.errorString()));
    const QString scheme = url.scheme().toLower();
    const bool loopback = IsLoopbackHost(url.host());
    if (scheme == QLatin1String("http") && !loopback)
        return failure(QStringLiteral("Unencrypted http:// is allowed only to a loopback address; use https://"));

    QNetworkRequest networkRequest(url);
    networkRequest.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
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

    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    bool timedOut = false;
    QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QObject::connect(&timer, &QTimer::timeout, &loop, [&] {
        timedOut = true;
        reply->abort();
    });
    // Any progress starts the wait for the next piece anew.
    const auto progressed = [&] { timer.start(settings.readTimeoutMs); };
    QObject::connect(reply.get(), &QNetworkReply::metaDataChanged, &loop, progressed);
    QObject::connect(reply.get(), &QNetworkReply::downloadProgress, &loop, progressed);
    QObject::connect(reply.get(), &QNetworkReply::uploadProgress, &loop, progressed);
    timer.start(settings.connectTimeoutMs);
    if (!reply->isFinished()) {
        const bool onMainThread
            = QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread();
        loop.exec(onMainThread ? QEventLoop::ExcludeUserInputEvents : QEventLoop::AllEvents);
    }
    timer.stop();

    if (timedOut)
        return failure(QStringLiteral("The server did not answer in time"));
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (isTransferError(reply->error()) || !status.isValid())
        return failure(reply->errorString());

    Response response;
    response.answered = true;
    response.statusCode = status.toInt();
    response.reasonPhrase = reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
    const bool http2 = reply->attribute(QNetworkRequest::Http2WasUsedAttribute).toBool();
    response.statusLine = QStringLiteral("%1 %2 %3")
                              .arg(http2 ? QStringLiteral("HTTP/2.0") : QStringLiteral("HTTP/1.1"))
                              .arg(response.statusCode)
                              .arg(response.reasonPhrase);
    response.body = reply->readAll();
    response.etag = reply->rawHeader("ETag");
    response.date = reply->rawHeader("Date");
    if (const std::optional<qint64> announced = announcedLength(*reply, request.method, response.statusCode);
        announced && *announced != response.body.size()) {
        return failure(QStringLiteral("The answer broke off: %1 of %2 bytes arrived")
                           .arg(response.body.size())
                           .arg(*announced));
    }
    return response;
}

} // namespace kirn::http
