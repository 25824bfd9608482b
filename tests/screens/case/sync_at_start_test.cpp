// The program itself started with "--sync": the synchronisation screen runs the chosen stages at
// start, "--quit-after-sync" ends the program with the run's outcome as exit status, and a request
// to end (SIGTERM) during a run waits until the run has delivered its end.
#include "fixtures/qt_print.h"
#include "screens/case/program_process_fixture.h"

#include <QElapsedTimer>
#include <QThread>

#include <gtest/gtest.h>

namespace kirn {
namespace {

using SyncAtStartTest = ProgramProcessFixture;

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
