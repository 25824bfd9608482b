// The program itself started with "--sync": the synchronisation screen runs the chosen stages at
// start, "--quit-after-sync" ends the program with the run's outcome as exit status, a request to
// end (SIGTERM) during a run cancels it and ends the program within seconds, and on a display the
// running screen and its completion are seen. A later start with "--sync" runs it too, where the
// welcome screen would otherwise start a run of its own first.
#include "app/program_exit.h"
#include "composition/running_program.h"
#include "fixtures/qt_print.h"
#include "fixtures/small_storage.h"
#include "fixtures/virtual_display.h"
#include "helpers/log.h"
#include "model/credential_store.h"
#include "screens/case/program_process_fixture.h"
#include "screens/case/sync_at_start.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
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
        bool breakFile; // the server sends one file broken
        int status;
        QString lastLine;
    } cases[] = {
        { "all stages", server.url(), QStringLiteral("all"), false, false, 0,
            QStringLiteral("Disconnected from server") },
        { "programs refused", server.url(), QStringLiteral("programs"), true, false, 1,
            QStringLiteral("Failed: Exception: HTTP/1.1 500 Internal Server Error") },
        { "no server", QStringLiteral("http://127.0.0.1:1"), QStringLiteral("files"), false, false, 1, QString() },
        // Every stage ran, but a file was not stored: an unattended run must see that.
        { "a file not stored", server.url(), QStringLiteral("all"), false, true, 1,
            QStringLiteral("Failed: One file from the server was not stored, this device keeps what it had of it: "
                           "Client 2 Ltd (F0000002-0000-4000-8000-000000000002)") },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(databaseFile());
        server.clearFaults();
        if (c.failPrograms)
            server.addFault({ { "method", "GET" }, { "path", "/vlx/v1/Programs/AssignedPrograms" }, { "status", 500 },
                { "times", 11 } });
        if (c.breakFile)
            server.addFault({ { "method", "GET" }, { "path", "/vlx/v1/Files/File" }, { "status", 200 },
                { "body", "{\"$typename\": \"ZAZ_File\", \"Areas\": [" },
                { "id", "F0000002-0000-4000-8000-000000000002" } });
        startProgram(c.url, { QStringLiteral("--sync"), c.run, QStringLiteral("--quit-after-sync") });
        EXPECT_EQ(exitStatus(), c.status);
        // Without a connection no run starts and no log is stored.
        EXPECT_EQ(lastSyncLog().section(QLatin1Char('\n'), -1), c.lastLine);
    }
}

TEST_F(SyncAtStartTest, ASecondStartWithSyncRunsItAfterAFirstRunOnTheSyncScreen)
{
    // The first start synchronises on the synchronisation screen; the next start, with the password
    // known, must run the asked-for synchronisation whichever screen it comes to first.
    startProgram(
        server.url(), { QStringLiteral("--sync"), QStringLiteral("all"), QStringLiteral("--quit-after-sync") });
    ASSERT_EQ(exitStatus(), 0);
    startChild(server.url(), QStringLiteral("SyncAtStartChild.StartsWithSyncAllAndTheRetypedPassword"));
    EXPECT_EQ(exitStatus(), 0);
    EXPECT_EQ(lastSyncLog().section(QLatin1Char('\n'), -1), QStringLiteral("Disconnected from server"));
}

// The later start of ASecondStartWithSyncRunsItAfterAFirstRunOnTheSyncScreen: the program built as
// its entry builds it for "--sync all --quit-after-sync", with the password typed again.
TEST(SyncAtStartChild, StartsWithSyncAllAndTheRetypedPassword)
{
    const QString home = ProgramChildHome();
    if (home.isEmpty())
        GTEST_SKIP() << "runs only as the child of SyncAtStartTest";
    QCoreApplication::setApplicationName(QStringLiteral("KIRN"));
    QString appID;
    {
        mapper::Database store(QDir(home).filePath(QStringLiteral("Documents/KIRN/KIRN.sdb")));
        mapper::Statement query(store, QStringLiteral("SELECT APP_ID FROM VOSETTINGS"));
        ASSERT_TRUE(query.step());
        appID = query.columnText(0);
    }
    InMemoryCredentialStore credentials;
    credentials.write(QStringLiteral("password/") + appID, QStringLiteral("Install&Pass+1"));
    InstallCredentialStore(&credentials);
    InitializeLog();
    int status = -1;
    {
        RunningProgram running(0);
        ArrangeSyncAtStart(
            running.application(), TSyncRunKind::All, [](bool success) { RequestProgramExit(success ? 0 : 1); });
        running.window().show();
        status = QApplication::exec();
    }
    FinalizeLog();
    InstallCredentialStore(nullptr);
    EXPECT_EQ(status, 0);
}

// The start-up lines of every log of the program's data folder, in the order of the starts.
QStringList startUpLines(const QString &documents)
{
    QStringList lines;
    const QDir logs(QDir(documents).filePath(QStringLiteral("KIRN/Logs")));
    for (const QString &name : logs.entryList({ QStringLiteral("*.log") }, QDir::Files, QDir::Name)) {
        QFile log(logs.filePath(name));
        if (!log.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray &line : log.readAll().split('\n'))
            if (line.contains("Start-up: "))
                lines << QString::fromUtf8(line.mid(line.indexOf("Start-up: "))).trimmed();
    }
    return lines;
}

TEST_F(SyncAtStartTest, AnUnattendedSyncAllOfANewDeviceLetsTheNextStartShowHome)
{
    startProgram(
        server.url(), { QStringLiteral("--sync"), QStringLiteral("all"), QStringLiteral("--quit-after-sync") });
    ASSERT_EQ(exitStatus(), 0);
    EXPECT_EQ(startUpLines(documents()), QStringList({ QStringLiteral("Start-up: welcome screen") }));

    // A normal start afterwards, ended once it has shown its first screen.
    startProgram(server.url(), {});
    QElapsedTimer timer;
    timer.start();
    while (startUpLines(documents()).size() < 2 && timer.elapsed() < 120000 && !program.waitForFinished(100)) { }
    program.terminate();
    EXPECT_EQ(exitStatus(), 0);
    EXPECT_EQ(startUpLines(documents()),
        QStringList({ QStringLiteral("Start-up: welcome screen"), QStringLiteral("Start-up: home screen") }));
}

// "--help" names the options and the exit statuses of an unattended run, without a display.
TEST(ProgramHelpTest, HelpNamesTheExitStatusesOfAnUnattendedRun)
{
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(KIRN_EXECUTABLE), { QStringLiteral("--help") });
    ASSERT_TRUE(program.waitForFinished(20000)) << "the program did not end";
    // The help wraps its lines: words are compared with single blanks between them.
    const QString help = QString::fromLocal8Bit(program.readAllStandardOutput()).simplified();
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
    for (const char *text : { "--server-url", "--sync", "--quit-after-sync", "exit status 0", "1 when", "2 for" })
        EXPECT_TRUE(help.contains(QString::fromLatin1(text))) << text << "\n" << help.toStdString();
    if (program.state() != QProcess::NotRunning)
        program.kill();
}

TEST_F(SyncAtStartTest, AnUnknownRunIsRefusedAtStart)
{
    startProgram(server.url(), { QStringLiteral("--sync"), QStringLiteral("everything") });
    EXPECT_EQ(exitStatus(), 2);
}

// Asked to end (SIGTERM) while its run waits for the server, for an answer that has not begun or
// for one that drips in a byte a second, the program cancels the run and ends within seconds with
// the run's log stored: nothing of the download is stored, and the log says that the run was
// cancelled.
TEST_F(SyncAtStartTest, TerminationDuringARunCancelsItAndEndsWithinSeconds)
{
    const nlohmann::json secondFile
        = { { "method", "GET" }, { "path", "/vlx/v1/Files/File" }, { "skip", 1 }, { "times", 1 } };
    const struct {
        const char *name;
        nlohmann::json stall;
    } stalls[] = { { "no answer yet", { { "delayMs", 600000 } } }, { "an answer that drips", { { "dripMs", 1000 } } } };
    for (const auto &stall : stalls) {
        SCOPED_TRACE(stall.name);
        QFile::remove(databaseFile());
        server.clearFaults();
        server.clearRequests();
        nlohmann::json fault = secondFile;
        fault.update(stall.stall);
        server.addFault(fault);
        startProgram(server.url(), { QStringLiteral("--sync"), QStringLiteral("files") });
        // The second file is asked for: held back, or its answer has begun.
        const auto waiting = [this] {
            int asked = 0;
            for (const nlohmann::json &line : server.requests())
                asked += line.value("path", "") == "/vlx/v1/Files/File" ? 1 : 0;
            return asked == 2 || !server.heldRequests().empty();
        };
        QElapsedTimer timer;
        timer.start();
        while (!waiting() && timer.elapsed() < 120000 && !program.waitForFinished(50)) { }
        ASSERT_TRUE(waiting()) << "the run never asked for the second file";

        timer.restart();
        program.terminate();
        const bool ended = program.waitForFinished(30000);
        server.clearFaults();
        ASSERT_TRUE(ended) << "the program went on waiting for the server";
        EXPECT_LT(timer.elapsed(), 15000);
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program.exitCode(), 0);
        EXPECT_EQ(rowsOf(QStringLiteral("SELECT COUNT(*) FROM ZAZ_FILE")), QStringList { QStringLiteral("0") });
        EXPECT_EQ(
            lastSyncLog().section(QLatin1Char('\n'), -1), QStringLiteral("Failed: The synchronisation was cancelled"));
    }
}

// A photo (or a program's logo) from the server larger than the room left where it goes: the run
// names it, leaves no part of it behind, and an unattended run ends with a failure. The others
// still come.
TEST_F(SyncAtStartTest, APhotoOrLogoThatDoesNotFitIsNamedAndTheRunFails)
{
    const struct {
        const char *name;
        QString run;
        QString folder;
        QString said;
    } cases[] = {
        // The photos come before the logos in "all"; "programs" fetches only the logos.
        { "a photo", QStringLiteral("all"), QStringLiteral("Photos"),
            QStringLiteral("A photo from the server could not be stored on this device: %1 (the storage of this "
                           "device is full)") },
        { "a logo", QStringLiteral("programs"), QStringLiteral("LOGOS"),
            QStringLiteral("A logo from the server could not be stored on this device: %1 (the storage of this "
                           "device is full)") },
    };
    const QByteArray large(512 * 1024, 'p');
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QDir(QDir(documents()).filePath(QStringLiteral("KIRN"))).removeRecursively();
        SmallStorage storage(QDir(documents()).filePath(QStringLiteral("KIRN/") + c.folder), 128 * 1024);
        if (!storage.isMounted())
            GTEST_SKIP() << "no storage of its own can be made here";
        server.clearFaults();
        server.clearRequests();
        // The first picture asked for is larger than the whole storage of its folder.
        server.addFault({ { "method", "GET" }, { "path", "/vlx/v1/Photos/Photo" }, { "status", 200 },
            { "body", nlohmann::json { { "name", "large" }, { "data", large.toBase64().toStdString() } }.dump() },
            { "times", 1 } });
        startProgram(server.url(), { QStringLiteral("--sync"), c.run, QStringLiteral("--quit-after-sync") });
        EXPECT_EQ(exitStatus(), 1);

        QStringList asked;
        for (const nlohmann::json &request : server.requests())
            if (request.value("method", "") == "GET" && request.value("path", "") == "/vlx/v1/Photos/Photo")
                asked << QString::fromStdString(request["params"].value("photoURI", ""))
                             .remove(QStringLiteral("portal://"));
        ASSERT_GE(asked.size(), 2);
        const QString notStored = asked.first();
        EXPECT_EQ(lastSyncLog().section(QLatin1Char('\n'), -1), QStringLiteral("Failed: ") + c.said.arg(notStored));
        const QStringList stored = QDir(storage.path()).entryList(QDir::Files);
        EXPECT_FALSE(stored.contains(notStored)) << stored.join(u',').toStdString();
        // No part of it either, and the others came.
        for (const QString &name : stored)
            EXPECT_FALSE(name.startsWith(notStored)) << name.toStdString();
        const QDir data(QDir(documents()).filePath(QStringLiteral("KIRN")));
        for (const QString &name : asked.mid(1))
            EXPECT_TRUE(data.exists(QStringLiteral("Photos/") + name) || data.exists(QStringLiteral("LOGOS/") + name))
                << name.toStdString();
    }
}

// Pixels of the window's top part in the green of the glowing step circles.
int greenPixels(const QImage &image)
{
    int green = 0;
    for (int y = 0; y < std::min(image.height(), 600); ++y)
        for (int x = 0; x < std::min(image.width(), 200); ++x)
            green += (image.pixel(x, y) & 0xFFFFFF) == 0x009900 ? 1 : 0;
    return green;
}

// Pixels of the upper tab's area (explanation there during a run, completion after it) that
// differ between two pictures.
int changedPixels(const QImage &before, const QImage &after)
{
    int changed = 0;
    for (int y = 120; y < 340; y += 2)
        for (int x = 40; x < 720; x += 2)
            changed += before.pixel(x, y) != after.pixel(x, y) ? 1 : 0;
    return changed;
}

TEST_F(SyncAtStartTest, OnADisplayTheRunningScreenAndThenItsCompletionAreSeen)
{
    if (!VirtualDisplay::available())
        GTEST_SKIP() << "no Xvfb on this machine";
    VirtualDisplay screen(QStringLiteral("768x1024x24"));
    ASSERT_FALSE(screen.name().isEmpty()) << "Xvfb did not start";
    display = screen.name();
    // The first file is held back: the run waits in step 8 of 14, getting the files.
    server.addFault({ { "method", "GET" }, { "path", "/vlx/v1/Files/File" }, { "delayMs", 600000 }, { "times", 1 } });
    startProgram(server.url(), { QStringLiteral("--sync"), QStringLiteral("all") });
    ASSERT_TRUE(waitUntilHeld(program, "GET", "/vlx/v1/Files/File")) << "the run never asked for a file";

    QTemporaryDir frames;
    QProcess grabber;
    grabber.setProgram(QStringLiteral(KIRN_SCREEN_GRABBER));
    // Five pictures a second for up to two minutes.
    grabber.setArguments({ frames.path(), QStringLiteral("600"), QStringLiteral("200") });
    grabber.setProcessEnvironment(screen.environment());
    grabber.start();
    ASSERT_TRUE(grabber.waitForStarted(10000));
    const auto nextFrame = [&]() -> QImage {
        if (!grabber.canReadLine() && !grabber.waitForReadyRead(30000))
            return QImage();
        const QString number = QString::fromLatin1(grabber.readLine().trimmed());
        return QImage(QDir(frames.path()).filePath(QStringLiteral("frame-%1.png").arg(number)));
    };

    // The running screen: its circles glow green.
    QImage running;
    for (QImage frame = nextFrame(); !frame.isNull(); frame = nextFrame()) {
        if (greenPixels(frame) > 100) {
            running = frame;
            break;
        }
    }
    server.clearFaults();
    ASSERT_FALSE(running.isNull()) << "the running screen was never seen";

    // The run ends (its log is stored); then the completion replaces the explanation.
    // The program writes meanwhile: a busy store reads as no log yet.
    const auto storedLog = [this] {
        try {
            return lastSyncLog();
        } catch (const std::exception &) {
            return QString();
        }
    };
    QElapsedTimer timer;
    timer.start();
    while (storedLog().isEmpty() && timer.elapsed() < 120000)
        QThread::msleep(100);
    ASSERT_FALSE(storedLog().isEmpty()) << "the run never ended";
    QImage complete;
    for (QImage frame = nextFrame(); !frame.isNull(); frame = nextFrame()) {
        if (changedPixels(running, frame) > 2000) {
            complete = frame;
            break;
        }
    }
    grabber.kill();
    grabber.waitForFinished(10000);
    program.terminate();
    EXPECT_EQ(exitStatus(), 0);

    QDir().mkpath(QStringLiteral(KIRN_TEST_ARTEFACTS));
    running.save(QStringLiteral(KIRN_TEST_ARTEFACTS "/program_synchronize_running.png"));
    ASSERT_FALSE(complete.isNull()) << "the completion was never seen";
    complete.save(QStringLiteral(KIRN_TEST_ARTEFACTS "/program_synchronize_complete.png"));
    EXPECT_EQ(lastSyncLog().section(QLatin1Char('\n'), -1), QStringLiteral("Disconnected from server"));
}

} // namespace
} // namespace kirn
