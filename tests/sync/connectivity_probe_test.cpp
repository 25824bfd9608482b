// The connectivity probe before a run: the probe address from "config.xml" (with a port, or the
// server's own address without "testurl" or without any configuration), a closed port, a wrong login.
#include "fixtures/store_folder.h"
#include "rest_session.h"
#include "sync/vlx_sync_thread.h"
#include "test_server_process.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace kirn {
namespace {

class ConnectivityProbeTest : public testing::Test {
protected:
    ConnectivityProbeTest()
        : m_oldHome(qgetenv("HOME"))
    {
        // No "config.xml" in the user's documents folder.
        qputenv("HOME", m_home.path().toUtf8());
    }
    ~ConnectivityProbeTest() override { qputenv("HOME", m_oldHome); }

    QString writeConfig(const QString &text)
    {
        QFile config(QDir(m_kirnDir.path()).filePath(QStringLiteral("config.xml")));
        config.open(QIODevice::WriteOnly);
        config.write(text.toUtf8());
        return m_kirnDir.path();
    }

    StoreFolder folder;
    TestServerProcess server;

private:
    QTemporaryDir m_home;
    QTemporaryDir m_kirnDir;
    QByteArray m_oldHome;
};

TEST_F(ConnectivityProbeTest, TheProbeDecidesWhetherTheLoginIsTried)
{
    const QString port = QString::number(server.port());
    const QString closed = QStringLiteral("http://127.0.0.1:1");
    struct Case {
        const char *name;
        QString config; // empty: no config.xml
        QString password;
        bool connected;
        QString message;
        int logins;
        QString address; // empty: the test server's
    };
    const Case cases[] = {
        // Without a configuration the server's own address is the probe (an address given on the
        // command line has no configuration file to come with).
        { "no configuration", QString(), kInstallerPassword, true, QString(), 1, QString() },
        { "no configuration, server down", QString(), kInstallerPassword, false,
            QStringLiteral("No internet connection."), 0, closed },
        { "probe with port", QStringLiteral("[user]\ntesturl=127.0.0.1:") + port + "\n", kInstallerPassword, true,
            QString(), 1, QString() },
        { "wrong password", QStringLiteral("[user]\ntesturl=127.0.0.1:") + port + "\n", QStringLiteral("wrong"), false,
            QStringLiteral("Username or Password is invalid!"), 1, QString() },
        { "closed port", QStringLiteral("[user]\ntesturl=127.0.0.1:1\n"), kInstallerPassword, false,
            QStringLiteral("No internet connection."), 0, QString() },
        { "server address as probe", QStringLiteral("[user]\n"), kInstallerPassword, true, QString(), 1, QString() },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        server.clearRequests();
        const QString kirnDir = c.config.isEmpty() ? QString() : writeConfig(c.config);
        QString message = QStringLiteral("stale");
        const QString address = c.address.isEmpty() ? server.url() : c.address;
        EXPECT_EQ(
            TVLXSyncThread::IsGenerallyConnected(address, kInstallerName, c.password, message, kirnDir), c.connected);
        EXPECT_EQ(message, c.message);
        int logins = 0;
        for (const nlohmann::json &line : server.requests())
            logins += line.value("path", "") == "/vlx/v1/Tokens/Token" ? 1 : 0;
        EXPECT_EQ(logins, c.logins);
    }
    EXPECT_TRUE(StoreFolder::contains(folder.takeLog(), QStringLiteral("Config file does not exist!")));
}

} // namespace
} // namespace kirn
