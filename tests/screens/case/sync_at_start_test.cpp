// The program itself started with "--sync": the synchronisation screen runs the chosen stages at
// start, "--quit-after-sync" ends the program with the run's outcome as exit status, and a request
// to end (SIGTERM) during a run waits until the run has delivered its end.
#include "fixtures/qt_print.h"
#include "platform/mapper/database.h"
#include "platform/mapper/statement.h"
#include "sync/test_server_process.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>

#include <gtest/gtest.h>

namespace kirn {
namespace {

class SyncAtStartTest : public testing::Test {
protected:
    SyncAtStartTest() { QDir().mkpath(documents()); }

    QString documents() const { return m_home.filePath(QStringLiteral("Documents")); }
    QString databaseFile() const { return QDir(documents()).filePath(QStringLiteral("KIRN/KIRN.sdb")); }

    // A first start of the program for the installer at the server address.
    void startProgram(const QString &url, const QStringList &arguments)
    {
        QFile config(QDir(documents()).filePath(QStringLiteral("config.xml")));
        ASSERT_TRUE(config.open(QIODevice::WriteOnly | QIODevice::Text));
        QTextStream(&config) << "[user]\nurl=" << url
                             << "\nname=ina.installer\npwd=Install&Pass+1\nkirndir=" << documents() << "\n";
        config.close();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), m_home.path());
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"), QStringLiteral("1"));
        environment.remove(QStringLiteral("XDG_DOCUMENTS_DIR"));
        environment.remove(QStringLiteral("XDG_CONFIG_HOME"));
        program.setProcessEnvironment(environment);
        program.setProcessChannelMode(QProcess::ForwardedChannels);
        program.start(QStringLiteral(KIRN_EXECUTABLE), arguments);
        ASSERT_TRUE(program.waitForStarted(10000));
    }

    // The exit status; -1 when the program did not end within two minutes or crashed.
    int exitStatus()
    {
        if (!program.waitForFinished(120000)) {
            program.kill();
            program.waitForFinished(10000);
            return -1;
        }
        return program.exitStatus() == QProcess::NormalExit ? program.exitCode() : -1;
    }

    QString lastSyncLog()
    {
        mapper::Database check(databaseFile());
        mapper::Statement query(check, QStringLiteral("SELECT LAST_SYNC_LOG FROM VOSETTINGS"));
        return query.step() ? query.columnText(0) : QString();
    }

    TestServerProcess server;
    QProcess program;

private:
    QTemporaryDir m_home;
};

TEST_F(SyncAtStartTest, QuitAfterSyncEndsWithTheRunsOutcome)
{
    const struct {
        const char *name;
        QString url;
        QString run;
        bool failPrograms;
        int status;
        QString lastLine;
    } cases[] = {
        { "all stages", server.url(), QStringLiteral("all"), false, 0, QStringLiteral("Disconnected from server") },
        { "programs refused", server.url(), QStringLiteral("programs"), true, 1,
            QStringLiteral("Failed: Exception: HTTP/1.1 500 Internal Server Error") },
        { "no server", QStringLiteral("http://127.0.0.1:1"), QStringLiteral("files"), false, 1, QString() },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(databaseFile());
        if (c.failPrograms)
            server.addFault({ { "method", "GET" }, { "path", "/vlx/v1/Programs/AssignedPrograms" }, { "status", 500 },
                { "times", 11 } });
        startProgram(c.url, { QStringLiteral("--sync"), c.run, QStringLiteral("--quit-after-sync") });
        EXPECT_EQ(exitStatus(), c.status);
        // Without a connection no run starts and no log is stored.
        EXPECT_EQ(lastSyncLog().section(QLatin1Char('\n'), -1), c.lastLine);
    }
}

TEST_F(SyncAtStartTest, AnUnknownRunIsRefusedAtStart)
{
    startProgram(server.url(), { QStringLiteral("--sync"), QStringLiteral("everything") });
    EXPECT_EQ(exitStatus(), 2);
}

TEST_F(SyncAtStartTest, TerminationDuringARunWaitsForItsEnd)
{
    // The file download is slow; the program is asked to end while it waits for it.
    server.addFault({ { "method", "GET" }, { "path", "/vlx/v1/Files/File" }, { "delayMs", 3000 }, { "times", 1 } });
    startProgram(server.url(), { QStringLiteral("--sync"), QStringLiteral("files") });
    QElapsedTimer timer;
    timer.start();
    const auto assignedFilesAsked = [this] {
        for (const nlohmann::json &line : server.requests())
            if (line.value("path", "") == "/vlx/v1/Files/AssignedFiles")
                return true;
        return false;
    };
    while (!assignedFilesAsked() && timer.elapsed() < 120000)
        QThread::msleep(50);
    ASSERT_TRUE(assignedFilesAsked()) << "the run never asked for the files";
    program.terminate();
    EXPECT_FALSE(program.waitForFinished(1000)) << "the program ended in the middle of the run";
    EXPECT_EQ(exitStatus(), 0);
    EXPECT_EQ(lastSyncLog().section(QLatin1Char('\n'), -1), QStringLiteral("Disconnected from server"));
}

} // namespace
} // namespace kirn
