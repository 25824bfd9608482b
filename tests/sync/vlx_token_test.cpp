// Login, logout and the user's profile against the test server, the service address, and the
// transport rules: plain http only to a loopback address, TLS verified against the system's and
// the configured certificates, and no token or password in the log.
#include "rest_session.h"

#include "fixtures/log_capture.h"

#include <QDir>
#include <QFile>
#include <QProcess>

namespace kirn {
namespace {

// Most tests run a TVLXToken session against the test server that a RestSession starts, while two
// build sessions for addresses that are never contacted. Every session takes a pointer to a
// device, which supplies the user's external ID and the trusted certificate, so the device has to
// outlive the session. Login and profile calls report through a return value plus status and
// error, which tests preset to values no answer gives, to tell a written result from a leftover.
// Server faults with times 1 spoil a single request, after which the server answers normally
// again.
TEST(VlxTokenTest, LoginKeepsTokenUserAndNameAndWrongCredentialsLeaveTheTokenEmpty)
{
    RestSession rest;
    TVLXToken session(rest.server.url(), &rest.device);
    int status = 0;
    QString error;
    EXPECT_FALSE(session.GetToken(kInstallerName, QStringLiteral("wrong"), status, error));
    EXPECT_EQ(status, 401);
    EXPECT_EQ(error, kInvalidCredentialsText);
    EXPECT_TRUE(session.Token().isEmpty());

    EXPECT_TRUE(session.GetToken(kInstallerName, kInstallerPassword, status, error));
    EXPECT_EQ(status, 200);
    EXPECT_EQ(error, QString());
    EXPECT_FALSE(session.Token().isEmpty());
    EXPECT_EQ(session.UserOID(), QStringLiteral("u-installer-1"));
    EXPECT_EQ(session.FullName(), QStringLiteral("Ina Installer"));

    // A login answered with an array or nothing, or with another refusal than 401, fails with a text
    // that says what the server answered, and leaves no token: a screen that shows the text never
    // shows an empty reason.
    const struct {
        int status;
        const char *body;
        QString error;
    } refusals[] = {
        { 200, "[]", QStringLiteral("The server's answer to the login could not be read.") },
        { 200, "", QStringLiteral("The server's answer to the login could not be read.") },
        { 403, "", QStringLiteral("The server answered the login with HTTP/1.1 403 Forbidden") },
    };
    // The login above succeeded, so the first round starts with a token in the session and shows
    // that a refused login clears it.
    for (const auto &refusal : refusals) {
        rest.server.addFault({ { "method", "POST" }, { "path", "/vlx/v1/Tokens/Token" }, { "status", refusal.status },
            { "body", refusal.body }, { "times", 1 } });
        // Two rows expect the same text; without this reset the second would pass on the text left
        // by the first.
        error = QStringLiteral("stale");
        // The return value decides, not the status: the first two rows fail although the server
        // answered 200.
        EXPECT_FALSE(session.GetToken(kInstallerName, kInstallerPassword, status, error)) << refusal.status;
        EXPECT_EQ(status, refusal.status);
        EXPECT_EQ(error, refusal.error);
        EXPECT_TRUE(session.Token().isEmpty());
    }
}

TEST(VlxTokenTest, TheServiceAddressIsThePlainConcatenation)
{
    TestSyncDevice device;
    // The base address is not trimmed: its own trailing slash and the one that starts /vlx/v1/
    // both stay in the result.
    EXPECT_EQ(TVLXToken(QStringLiteral("https://portal.example.org/"), &device).serviceURL(),
        QStringLiteral("https://portal.example.org//vlx/v1/"));
    // A doubled slash reaches the server as part of the path, not as a new host.
    RestSession rest;
    TVLXToken session(rest.server.url() + QStringLiteral("/"), &rest.device);
    int status = 0;
    QString error;
    // The return value is left aside here; the empty error and the status the server recorded show
    // that the login worked.
    session.GetToken(kInstallerName, kInstallerPassword, status, error);
    EXPECT_EQ(error, QString());
    const auto requests = rest.server.requests();
    // One login makes one request, with no redirect or second try for the doubled slash. The check
    // is fatal because the next lines index the first entry.
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0]["status"], 200);
    EXPECT_TRUE(QString::fromStdString(requests[0]["path"]).endsWith(QStringLiteral("/vlx/v1/Tokens/Token")));
}

TEST(VlxTokenTest, PlainHttpToAnotherHostAndAnAddressWithoutSchemeFailBeforeSending)
{
    TestSyncDevice device;
    const struct {
        const char *address;
        const char *errorPart;
    } cases[] = {
        { "http://portal.example.org", "Unencrypted http:// is allowed only to a loopback address" },
        { "portal.example.org", "" },
    };
    for (const auto &c : cases) {
        TVLXToken session(QString::fromLatin1(c.address), &device);
        // No HTTP answer has the status -7, so finding it unchanged below shows that the call
        // failed before there was any answer.
        int status = -7;
        QString error;
        EXPECT_FALSE(session.GetToken(kInstallerName, kInstallerPassword, status, error)) << c.address;
        EXPECT_EQ(status, -7);
        EXPECT_TRUE(error.startsWith(kExceptionPrefix)) << error.toStdString();
        EXPECT_TRUE(error.contains(QString::fromLatin1(c.errorPart))) << error.toStdString();
    }
}

TEST(VlxTokenTest, UserProfileIsReadAndWrittenBackOnce)
{
    RestSession rest;
    rest.login();
    int status = 0;
    QString error;
    // Fatal, because the next line dereferences the profile that this call fetches.
    ASSERT_TRUE(rest.session->GetUser(status, error));
    EXPECT_EQ(rest.session->User()->email, QStringLiteral("ina.installer@example.org"));

    // The device holds the new ID. UpdateUser fetches the profile, puts this ID into it and posts
    // it back; the device's write counter goes up once the post has succeeded.
    rest.device.externalSystemUserID = QStringLiteral("INA-77");
    EXPECT_TRUE(rest.session->UpdateUser(status, error));
    EXPECT_EQ(rest.device.externalSystemUserIDWrites, 1);
    EXPECT_EQ(rest.server.state()["users"][0]["ExternalSystemUserID"], "INA-77");

    // The fetch answered 404: no profile is posted.
    rest.server.clearRequests();
    rest.server.addFault({ { "method", "GET" }, { "path", "/vlx/v1/Users/User" }, { "status", 404 }, { "times", 1 } });
    EXPECT_FALSE(rest.session->UpdateUser(status, error));
    EXPECT_EQ(status, 404);
    EXPECT_EQ(error, QStringLiteral("Username data not found!"));
    // The request list was cleared before this update, so the POSTs of the login and of the first
    // update are not counted here.
    for (const auto &request : rest.server.requests())
        EXPECT_NE(request["method"], "POST");

    // The post failed: the device keeps its change for the next run.
    rest.server.addFault({ { "method", "POST" }, { "path", "/vlx/v1/Users/User" }, { "status", 500 }, { "times", 1 } });
    // The fault hits the POST alone, so the fetch before it succeeds and the update gets as far as
    // sending the profile.
    EXPECT_FALSE(rest.session->UpdateUser(status, error));
    EXPECT_EQ(error, QStringLiteral("Exception: HTTP/1.1 500 Internal Server Error"));
    // Still the 1 from the first update: neither the failed fetch nor the failed post wrote to the
    // device.
    EXPECT_EQ(rest.device.externalSystemUserIDWrites, 1);
}

TEST(VlxTokenTest, BeforeLoginTheProfileIsRefusedAndLogoutIsSilentWhenTheServerIsGone)
{
    // Held by pointer so that the server can be destroyed in the middle of the test.
    auto rest = std::make_unique<RestSession>();
    // The session gets a device of its own, because the one inside the RestSession is gone after
    // the reset while the session is still in use.
    TestSyncDevice device;
    TVLXToken session(rest->server.url(), &device);
    int status = 0;
    QString error;
    EXPECT_FALSE(session.GetUser(status, error));
    EXPECT_EQ(status, 401);
    EXPECT_EQ(error, kInvalidCredentialsText);
    ASSERT_TRUE(session.GetToken(kInstallerName, kInstallerPassword, status, error));
    const QString token = session.Token();
    EXPECT_TRUE(session.DeleteToken());
    // Logout leaves the session's own copy of the token in place, so the second logout starts from
    // the same state as the first.
    EXPECT_EQ(session.Token(), token);
    rest.reset();
    // With no error parameter, the false return is all a caller learns; an exception here would
    // fail the test.
    EXPECT_FALSE(session.DeleteToken());
}

// A self-signed certificate for 127.0.0.1 made with openssl; empty when openssl failed.
QString makeSelfSignedCertificate(const QString &folder)
{
    QProcess openssl;
    // The key stays unencrypted (-nodes), so no passphrase is asked for. The address is also given
    // as subjectAltName, the extension in which TLS clients look for the host they connect to.
    openssl.start(QStringLiteral("openssl"),
        { QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("rsa:2048"),
            QStringLiteral("-nodes"), QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"),
            QStringLiteral("/CN=127.0.0.1"), QStringLiteral("-addext"), QStringLiteral("subjectAltName=IP:127.0.0.1"),
            QStringLiteral("-keyout"), QDir(folder).filePath(QStringLiteral("key.pem")), QStringLiteral("-out"),
            QDir(folder).filePath(QStringLiteral("cert.pem")) });
    // waitForFinished also returns false when openssl could not be started or takes longer than 60
    // seconds.
    if (!openssl.waitForFinished(60000) || openssl.exitCode() != 0)
        return QString();
    // Only the certificate's path is returned; the caller finds the key as key.pem in the same
    // folder.
    return QDir(folder).filePath(QStringLiteral("cert.pem"));
}

TEST(VlxTokenTest, ASelfSignedServerIsRefusedUnlessItsCertificateIsTrustedAndTheLogHoldsNoSecrets)
{
    // Capturing starts before the first session exists, so the log of the refused login is
    // searched as well as that of the accepted one.
    LogCapture log;
    TestSyncDevice device;
    const QString certificate = makeSelfSignedCertificate(device.root.path());
    // A machine without a working openssl fails here instead of passing without having tested TLS.
    ASSERT_FALSE(certificate.isEmpty());
    RestSession rest(
        { QStringLiteral("--tls"), certificate, QDir(device.root.path()).filePath(QStringLiteral("key.pem")) });
    ASSERT_TRUE(rest.server.isListening());
    ASSERT_TRUE(rest.server.url().startsWith(QStringLiteral("https://")));

    int status = -7;
    QString error;
    {
        TVLXToken untrusted(rest.server.url(), &device);
        EXPECT_FALSE(untrusted.GetToken(kInstallerName, kInstallerPassword, status, error));
        EXPECT_EQ(status, -7);
        EXPECT_TRUE(error.startsWith(kExceptionPrefix)) << error.toStdString();
        EXPECT_TRUE(error.contains(QStringLiteral("SSL"), Qt::CaseInsensitive)) << error.toStdString();
    }
    // Only this setting differs between the two sessions, so it alone accounts for the second
    // login succeeding. It is set before the trusted session is created.
    device.trustedCertificateFile = certificate;
    TVLXToken trusted(rest.server.url(), &device);
    EXPECT_TRUE(trusted.GetToken(kInstallerName, kInstallerPassword, status, error)) << error.toStdString();
    EXPECT_TRUE(trusted.GetUser(status, error)) << error.toStdString();

    const QString token = trusted.Token();
    // An empty token would count as contained in every line, and the search below would fail for
    // the wrong reason.
    ASSERT_FALSE(token.isEmpty());
    for (const QString &line : log.lines()) {
        EXPECT_FALSE(line.contains(token)) << line.toStdString();
        EXPECT_FALSE(line.contains(kInstallerPassword)) << line.toStdString();
    }
}

} // namespace
} // namespace kirn
