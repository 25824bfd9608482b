// A worker on a device without a keyring (no D-Bus session) stays signed in across restarts and
// offline runs: three starts of the program on one store, each in a process of its own built as the
// program's entry builds it and driven by taps through its window. The first logs in; the second
// synchronises without the password being typed, then fails while the server is down; the third
// comes to Home, signed in with the files there, and synchronises once the server is back. Once
// with "config.xml" naming the server, once with "--server-url" and no "config.xml" at all.
#include "app/presentation_controller.h"
#include "app/vo_application.h"
#include "composition/running_program.h"
#include "fixtures/process_program_events_until.h"
#include "fixtures/recording_dialogs.h"
#include "fixtures/tap.h"
#include "helpers/log.h"
#include "model/vo_settings.h"
#include "platform/mapper/database.h"
#include "platform/mapper/statement.h"
#include "screens/case/synchronize.h"
#include "screens/case/welcome.h"
#include "sync/test_server_process.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>

#include <gtest/gtest.h>

#include <cstdio>
#include <iostream>
#include <memory>

namespace kirn {
namespace {

const char *kStartVariable = "KIRN_KEEP_SIGNED_IN_START";
const QString kUser = QStringLiteral("ina.installer");
const QString kPassword = QStringLiteral("Install&Pass+1");

template <class Condition> bool waitFor(Condition condition, int milliseconds = 180000)
{
    return ProcessProgramEventsUntil(condition, milliseconds);
}

// Where typed keys go after a tap on the edit: the focus, which the tap gave to the edit (the edit
// itself where the offscreen platform keeps no focus window).
QWidget *typingTarget(QWidget *tapped)
{
    QWidget *focus = QApplication::focusWidget();
    EXPECT_TRUE(focus == nullptr || focus == tapped) << "the tap gave the focus to another control";
    return focus ? focus : tapped;
}

// One start of the program in this process: the home folder and the server address come from the
// parent; the parent is asked through standard output to stop or start its server.
class ProgramStart {
public:
    ProgramStart()
    {
        QCoreApplication::setApplicationName(QStringLiteral("KIRN"));
        InitializeLog();
        m_running = std::make_unique<RunningProgram>(0);
        const QString serverUrl = qEnvironmentVariable("KIRN_KEEP_SIGNED_IN_SERVER_URL");
        if (!serverUrl.isEmpty())
            m_running->application().StartupObject().serverUrlOverride = serverUrl;
        m_running->window().show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&m_running->window()));
    }
    ~ProgramStart()
    {
        // The person closes the window.
        m_running->window().close();
        QCoreApplication::processEvents();
        m_running.reset();
        FinalizeLog();
    }

    TPresentationController &presentation() { return m_running->application().PresentationController(); }
    const QStringList &messages() const { return m_dialogs.texts; }
    TVOApplication &application() { return m_running->application(); }

    template <typename W> W *find(const QString &name)
    {
        for (W *widget : m_running->window().findChildren<W *>(name))
            if (widget->isVisible())
                return widget;
        return nullptr;
    }
    bool showsView(TViewEnum view)
    {
        return waitFor([&] { return presentation().GetCurrentView() == view; });
    }
    void picture(const QString &name)
    {
        QCoreApplication::processEvents();
        QDir().mkpath(QStringLiteral(KIRN_TEST_ARTEFACTS));
        m_running->window().grab().save(
            QStringLiteral(KIRN_TEST_ARTEFACTS "/keep-signed-in-") + name + QStringLiteral(".png"));
    }

    // From Home to the synchronisation screen, and a tap on Sync Files once it may be pressed;
    // the completion's heading.
    QString syncFilesFromHome()
    {
        QWidget *sync = find<QWidget>(QStringLiteral("btnSync"));
        if (sync == nullptr)
            return QStringLiteral("no Sync button");
        Tap(sync);
        if (!showsView(TViewEnum::Synchronize))
            return QStringLiteral("no synchronisation screen");
        return syncFilesAgain();
    }
    QString syncFilesAgain()
    {
        QWidget *button = find<QWidget>(QStringLiteral("btnSyncFiles"));
        if (button == nullptr || !waitFor([button] { return button->isEnabled(); }, 30000))
            return QStringLiteral("Sync Files cannot be pressed");
        Tap(button);
        QLabel *heading = nullptr;
        waitFor([&] {
            heading = find<QLabel>(QStringLiteral("Label1"));
            return heading != nullptr && button->isEnabled();
        });
        return heading ? heading->text() : QStringLiteral("no completion");
    }

    // Asks the parent to stop or start its server and waits until it has.
    static void askParent(const char *request)
    {
        std::cout << request << std::endl;
        std::string answer;
        std::getline(std::cin, answer);
    }

private:
    RecordingDialogs m_dialogs;
    std::unique_ptr<RunningProgram> m_running;
};

// The child's starts; each ends the process with 0 when all went as it should.
TEST(KeepSignedInStart, Run)
{
    const QString start = qEnvironmentVariable(kStartVariable);
    if (start.isEmpty())
        GTEST_SKIP() << "runs only as a start of KeepSignedInTest";
    {
        ProgramStart program;
        if (start == QLatin1String("login")) {
            ASSERT_TRUE(program.showsView(TViewEnum::Welcome));
            auto *user = program.find<QLineEdit>(QStringLiteral("edtUsername"));
            auto *password = program.find<QLineEdit>(QStringLiteral("edtPassword"));
            auto *address = program.find<QLineEdit>(QStringLiteral("edtURL"));
            ASSERT_TRUE(user && password && address);
            EXPECT_EQ(address->text(), qEnvironmentVariable("KIRN_KEEP_SIGNED_IN_ADDRESS"));
            Tap(user);
            user->clear();
            QTest::keyClicks(typingTarget(user), kUser);
            Tap(password);
            password->clear();
            QTest::keyClicks(typingTarget(password), kPassword);
            Tap(program.find<QWidget>(QStringLiteral("btnFinalizeAccountSetup")));
            EXPECT_TRUE(program.showsView(TViewEnum::Home)) << "the first synchronisation did not end on Home";
            program.picture(QStringLiteral("login-home"));
        } else if (start == QLatin1String("second")) {
            ASSERT_TRUE(program.showsView(TViewEnum::Home));
            EXPECT_EQ(program.syncFilesFromHome(), QStringLiteral("Sync Complete"));
            ProgramStart::askParent("STOP-SERVER");
            EXPECT_EQ(program.syncFilesAgain(), QStringLiteral("Sync Failed"));
            program.picture(QStringLiteral("server-down"));
        } else if (start == QLatin1String("third")) {
            ASSERT_TRUE(program.showsView(TViewEnum::Home)) << "the worker was signed out";
            EXPECT_TRUE(program.application().Settings()->IsUserAndPasswordCorrect());
            program.picture(QStringLiteral("third-start-home"));
            ProgramStart::askParent("START-SERVER");
            EXPECT_EQ(program.syncFilesFromHome(), QStringLiteral("Sync Complete"));
        } else if (start == QLatin1String("unwritable-log")) {
            ASSERT_TRUE(program.showsView(TViewEnum::Welcome));
            ASSERT_EQ(program.messages().size(), 1) << program.messages().join('\n').toStdString();
            EXPECT_TRUE(program.messages().front().contains(QStringLiteral("cannot be written")));
            EXPECT_TRUE(program.messages().front().contains(QStringLiteral("KIRN/Logs")));
        } else {
            FAIL() << "unknown start " << start.toStdString();
        }
    }
    std::fflush(stdout);
    std::_Exit(testing::Test::HasFailure() ? 1 : 0);
}

class KeepSignedInTest : public testing::Test {
protected:
    QString documents() const { return m_home.filePath(QStringLiteral("Documents")); }
    // The data folder: below the documents folder, which "config.xml" names too where there is one.
    QString dataFolder() const { return QDir(documents()).filePath(QStringLiteral("KIRN")); }
    QString storeFile() const { return QDir(dataFolder()).filePath(QStringLiteral("KIRN.sdb")); }

    // One start of the program without a D-Bus session; its exit status (-1: crashed or hung).
    // Requests of the start to stop or start the server are carried out.
    int startProgram(const QString &start, const QString &serverUrlOption, const QString &address)
    {
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
        environment.insert(QStringLiteral("HOME"), m_home.path());
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), m_home.filePath(QStringLiteral(".config")));
        environment.insert(QStringLiteral("XDG_DATA_HOME"), m_home.filePath(QStringLiteral(".local/share")));
        environment.remove(QStringLiteral("XDG_DOCUMENTS_DIR"));
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"), QStringLiteral("1"));
        environment.insert(QString::fromLatin1(kStartVariable), start);
        environment.insert(QStringLiteral("KIRN_KEEP_SIGNED_IN_SERVER_URL"), serverUrlOption);
        environment.insert(QStringLiteral("KIRN_KEEP_SIGNED_IN_ADDRESS"), address);
        child.setProcessEnvironment(environment);
        child.setWorkingDirectory(m_home.path());
        child.setProcessChannelMode(QProcess::SeparateChannels);
        child.setReadChannel(QProcess::StandardOutput);
        QObject::connect(&child, &QProcess::readyReadStandardError,
            [&child] { std::cerr << child.readAllStandardError().toStdString(); });
        child.start(
            QCoreApplication::applicationFilePath(), { QStringLiteral("--gtest_filter=KeepSignedInStart.Run") });
        if (!child.waitForStarted(10000))
            return -1;
        QElapsedTimer timer;
        timer.start();
        while (child.state() != QProcess::NotRunning && timer.elapsed() < 600000) {
            child.waitForReadyRead(100);
            while (child.canReadLine()) {
                const QByteArray line = child.readLine().trimmed();
                std::cout << line.toStdString() << std::endl;
                if (line == "STOP-SERVER") {
                    m_port = m_server->port();
                    m_server.reset();
                    child.write("done\n");
                } else if (line == "START-SERVER") {
                    m_server = std::make_unique<TestServerProcess>(
                        QStringList { QStringLiteral("--port"), QString::number(m_port) });
                    child.write("done\n");
                }
            }
        }
        // A child that has ended already answers waitForFinished with false.
        if (child.state() != QProcess::NotRunning && !child.waitForFinished(1000)) {
            child.kill();
            child.waitForFinished(10000);
            return -1;
        }
        return child.exitStatus() == QProcess::NormalExit ? child.exitCode() : -1;
    }

    QString stored(const QString &sql) const
    {
        mapper::Database check(storeFile());
        mapper::Statement query(check, sql);
        return query.step() ? query.columnText(0) : QStringLiteral("<no row>");
    }

    // The files below the home folder that hold the text as it is typed.
    QStringList filesHolding(const QString &text) const
    {
        QStringList holding;
        QDirIterator files(m_home.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            QFile file(files.next());
            if (file.open(QIODevice::ReadOnly) && file.readAll().contains(text.toUtf8()))
                holding << file.fileName();
        }
        return holding;
    }

    void runThreeStarts(bool withConfigFile)
    {
        m_server = std::make_unique<TestServerProcess>();
        ASSERT_TRUE(m_server->isListening());
        const QString address = m_server->url();
        QDir().mkpath(documents());
        if (withConfigFile)
            writeConfig(QStringLiteral("[user]\nurl=") + address + QStringLiteral("\nkirndir=") + documents() + "\n");
        const QString option = withConfigFile ? QString() : address;

        ASSERT_EQ(startProgram(QStringLiteral("login"), option, address), 0);
        const QString credentials = QDir(dataFolder()).filePath(QStringLiteral("credentials.bin"));
        ASSERT_TRUE(QFile::exists(credentials)) << "the password did not reach the device's file";
        EXPECT_EQ(QFile::permissions(credentials) & 0x7077, QFileDevice::ReadOwner | QFileDevice::WriteOwner);

        EXPECT_EQ(startProgram(QStringLiteral("second"), option, address), 0);
        EXPECT_EQ(stored(QStringLiteral("SELECT IS_USER_AND_PASSWORD_CORRECT FROM VOSETTINGS")), QStringLiteral("1"));
        const QString files = stored(QStringLiteral("SELECT COUNT(*) FROM ZAZ_FILE"));
        EXPECT_NE(files, QStringLiteral("0"));

        EXPECT_EQ(startProgram(QStringLiteral("third"), option, address), 0);
        EXPECT_EQ(stored(QStringLiteral("SELECT COUNT(*) FROM ZAZ_FILE")), files);
        EXPECT_EQ(filesHolding(kPassword), QStringList()) << "the password in the clear";
    }

    void writeConfig(const QString &text)
    {
        QDir().mkpath(documents());
        QFile config(QDir(documents()).filePath(QStringLiteral("config.xml")));
        ASSERT_TRUE(config.open(QIODevice::WriteOnly | QIODevice::Text));
        QTextStream(&config) << text;
    }

private:
    QTemporaryDir m_home;
    std::unique_ptr<TestServerProcess> m_server;
    int m_port = 0;
};

TEST_F(KeepSignedInTest, WithTheServerInTheConfigurationFile)
{
    runThreeStarts(true);
}

TEST_F(KeepSignedInTest, WithTheServerOnTheCommandLineAndNoConfigurationFile)
{
    runThreeStarts(false);
}

TEST_F(KeepSignedInTest, ALogFolderThatCannotBeWrittenIsSaidOnScreen)
{
    // Something that is no folder stands where the log folder belongs (so that it fails for root too).
    writeConfig(QStringLiteral("[user]\nkirndir=") + documents() + "\n");
    QDir().mkpath(QDir(documents()).filePath(QStringLiteral("KIRN")));
    QFile blocker(QDir(documents()).filePath(QStringLiteral("KIRN/Logs")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    EXPECT_EQ(startProgram(QStringLiteral("unwritable-log"), QString(), QString()), 0);
}

} // namespace
} // namespace kirn
