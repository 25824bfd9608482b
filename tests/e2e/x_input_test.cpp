// The real program on an X server of its own, used with the X server's mouse and keyboard alone, as
// a person uses it: a fresh device of the demo logs in on the welcome screen by clicks and typing
// (its first synchronisation against the project's test server), reaches the home screen, opens a
// file and taps every tile of the file's dashboard, coming back each time. The X server and the
// program's own hit-testing choose what each click reaches, so a control that a click cannot reach
// fails here. Where the controls lie is known from the layout on a 768 × 1024 screen; the screen's
// pictures show whether each step arrived and are kept among the test artefacts.
#include "fixtures/virtual_display.h"
#include "sync/test_server_process.h"
#include "x_display_driver.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>

#include <gtest/gtest.h>

#include <iostream>
#include <memory>
#include <string>

namespace kirn {
namespace {

const QString kInstaller = QStringLiteral("ina.installer");
const QString kInstallerPassword = QStringLiteral("Install&Pass+1");

// Generous limits for a loaded machine; every wait ends as soon as its condition holds.
constexpr int kStartLimitMs = 120000;
constexpr int kFirstSyncLimitMs = 240000;
constexpr int kStepLimitMs = 60000;

// The colours that tell the screens apart: the welcome screen's background, the grey side bar of
// the home screen and the dashboard, and the light grey square of a screen's back arrow.
constexpr QRgb kWelcomeGrey = 0xEEEEEE;
constexpr QRgb kSideBarGrey = 0x777777;
constexpr QRgb kBackArrowGrey = 0xD3D3D3;

QRgb colourAt(const QImage &picture, int x, int y)
{
    return picture.valid(x, y) ? picture.pixel(x, y) & 0xFFFFFF : 0;
}

// The middle of the back arrow in the screen's header: the run of its square's grey along the
// left edge, at most 160 pixels down; nothing on a screen without one.
std::optional<QPoint> backArrow(const QImage &picture)
{
    int first = -1;
    for (int y = 0; y < 160; ++y) {
        if (colourAt(picture, 8, y) == kBackArrowGrey) {
            if (first < 0)
                first = y;
        } else if (first >= 0) {
            if (y - first >= 40)
                return QPoint(34, (first + y) / 2);
            first = -1;
        }
    }
    return std::nullopt;
}

bool isWelcome(const QImage &picture)
{
    return colourAt(picture, 8, 100) == kWelcomeGrey && colourAt(picture, 8, 500) == kWelcomeGrey;
}

bool isHome(const QImage &picture)
{
    return colourAt(picture, 8, 500) == kSideBarGrey && !backArrow(picture);
}

bool isDashboard(const QImage &picture)
{
    const std::optional<QPoint> back = backArrow(picture);
    return colourAt(picture, 8, 500) == kSideBarGrey && back && back->y() > 40;
}

// Where the controls lie in the window on a 768 × 1024 screen.
const QPoint kUsernameField(435, 196);
const QPoint kPasswordField(435, 238);
const QPoint kFinalizeAccountSetup(384, 326);
const QPoint kViewFirstProject(727, 187);

// The dashboard's tiles that open a screen of the file. Directions opens a map outside the program
// and Assessment Date a dialog that writes the date; neither is a screen to come back from.
struct Tile {
    const char *name;
    QPoint at;
};
const Tile kTiles[] = {
    { "items", QPoint(170, 255) },
    { "operating-schedules", QPoint(170, 325) },
    { "proposals", QPoint(481, 255) },
    { "notes-summary", QPoint(481, 325) },
    { "documents", QPoint(481, 395) },
    { "client-info", QPoint(588, 155) },
    { "building-info", QPoint(700, 155) },
};

// A picture that shows the same screen as another: only a text cursor, a focus frame or a count
// that the visit changed differs (a visit to the proposals adds the file's first proposal). The
// screens of the tiles differ from each other and from the dashboard in a hundred thousand
// pixels and more.
constexpr int kSameScreenPixels = 5000;

class XInputTest : public testing::Test {
protected:
    void SetUp() override
    {
        if (!VirtualDisplay::available())
            GTEST_SKIP() << "no Xvfb on this machine: the program cannot be shown on an X server";
        if (!XDisplayDriver::xdotoolAvailable())
            GTEST_SKIP() << "no xdotool on this machine: nothing can send the X server's mouse and keys";
        if (!startTheScreen())
            GTEST_SKIP() << "no X server started (Xvfb on a free display)";
        ASSERT_TRUE(m_server.isListening());
        QDir(QStringLiteral(KIRN_TEST_ARTEFACTS)).removeRecursively();
        QDir().mkpath(QStringLiteral(KIRN_TEST_ARTEFACTS));
    }

    // The program first, then its X server, each by its own process.
    void TearDown() override
    {
        if (m_program.state() != QProcess::NotRunning) {
            m_program.terminate();
            if (!m_program.waitForFinished(30000)) {
                m_program.kill();
                m_program.waitForFinished(10000);
            }
        }
        m_screen.reset();
    }

    QString documents() const { return m_home.filePath(QStringLiteral("Documents")); }

    // The demo's start, as scripts/run makes it: its "config.xml" names the server and the company,
    // no user, and its data root is a folder of its own.
    void startTheDemo()
    {
        QDir().mkpath(documents());
        QFile config(QDir(documents()).filePath(QStringLiteral("config.xml")));
        ASSERT_TRUE(config.open(QIODevice::WriteOnly | QIODevice::Text));
        QTextStream(&config) << "[user]\nurl=" << m_server.url() << "\ncompany=KIRN demo\nkirndir=" << documents()
                             << "\n";
        config.close();
        std::optional<QRect> window = startTheProgram();
        if (!window && m_program.state() == QProcess::NotRunning && !m_screen->answers()) {
            // The X server went away under the program: a fault of this machine, not of the
            // program, which gets one more start on a new server.
            std::cerr << "The program could not be shown: " << m_screen->report().toStdString()
                      << "\nStarting a new X server and the program again.\n";
            m_screen.reset();
            ASSERT_TRUE(startTheScreen()) << "no second X server started";
            window = startTheProgram();
        }
        ASSERT_TRUE(window.has_value()) << "the program's window was never shown; the program "
                                        << (m_program.state() == QProcess::NotRunning
                                                   ? "ended with exit code " + std::to_string(m_program.exitCode())
                                                   : std::string("runs"))
                                        << "; " << m_screen->report().toStdString();
        EXPECT_EQ(window->size(), QSize(768, 1024));
    }

    // An X server of the test's own and the driver of its mouse and keys; false when none started.
    bool startTheScreen()
    {
        m_screen = std::make_unique<VirtualDisplay>(QStringLiteral("768x1024x24"));
        if (m_screen->name().isEmpty())
            return false;
        m_driver = std::make_unique<XDisplayDriver>(m_screen->environment());
        return true;
    }

    // The program on the test's X server, its window once shown; nothing when the program ended
    // or no window came within the time limit.
    std::optional<QRect> startTheProgram()
    {
        QProcessEnvironment environment = m_screen->environment();
        environment.insert(QStringLiteral("HOME"), m_home.path());
        environment.insert(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"), QStringLiteral("1"));
        environment.remove(QStringLiteral("XDG_DOCUMENTS_DIR"));
        environment.remove(QStringLiteral("XDG_CONFIG_HOME"));
        m_program.setProcessEnvironment(environment);
        m_program.setWorkingDirectory(m_home.path());
        m_program.setProcessChannelMode(QProcess::ForwardedChannels);
        m_program.start(QStringLiteral(KIRN_EXECUTABLE), { QStringLiteral("--server-url"), m_server.url() });
        if (!m_program.waitForStarted(10000))
            return std::nullopt;
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < kStartLimitMs) {
            if (const std::optional<QRect> window = m_driver->waitForWindow(m_program.processId(), 2000))
                return window;
            if (m_program.waitForFinished(0) || m_program.state() == QProcess::NotRunning)
                return std::nullopt;
        }
        return std::nullopt;
    }

    // The screen once it shows what the condition looks for, kept among the artefacts as
    // "NN-name.png" (numbered in the order taken) whether it arrived or not.
    QImage waitForScreen(
        const QString &name, const std::function<bool(const QImage &)> &condition, int milliseconds = kStepLimitMs)
    {
        const QImage picture = m_driver->waitForPicture(condition, milliseconds);
        picture.save(QStringLiteral(KIRN_TEST_ARTEFACTS "/%1-%2.png").arg(++m_kept, 2, 10, QLatin1Char('0')).arg(name));
        return picture;
    }

    // Whether the condition came to hold within the time limit.
    template <typename Condition> static bool waitUntil(Condition condition, int milliseconds = kStepLimitMs)
    {
        QElapsedTimer timer;
        timer.start();
        while (!condition() && timer.elapsed() < milliseconds)
            QThread::msleep(100);
        return condition();
    }

    // The number of requests to that path the server answered with that status.
    int answered(const std::string &path, int status)
    {
        int count = 0;
        for (const nlohmann::json &line : m_server.requests())
            count += line.value("path", "") == path && line.value("status", 0) == status ? 1 : 0;
        return count;
    }

    // The program's log lines of that kind ("[EXCEPT]"), from every log file it wrote.
    QStringList logLines(const QString &kind)
    {
        QStringList lines;
        QDirIterator logs(documents(), { QStringLiteral("*.log") }, QDir::Files, QDirIterator::Subdirectories);
        while (logs.hasNext()) {
            QFile log(logs.next());
            if (!log.open(QIODevice::ReadOnly | QIODevice::Text))
                continue;
            for (const QString &line : QString::fromUtf8(log.readAll()).split(QLatin1Char('\n')))
                if (line.contains(kind))
                    lines << line;
        }
        return lines;
    }

    XDisplayDriver &driver() { return *m_driver; }

private:
    QTemporaryDir m_home;
    TestServerProcess m_server;
    QProcess m_program;
    std::unique_ptr<VirtualDisplay> m_screen;
    std::unique_ptr<XDisplayDriver> m_driver;
    int m_kept = 0;
};

TEST_F(XInputTest, APersonLogsInOpensAFileAndTapsEveryDashboardTileWithMouseAndKeys)
{
    ASSERT_NO_FATAL_FAILURE(startTheDemo());
    ASSERT_TRUE(isWelcome(waitForScreen(QStringLiteral("welcome"), isWelcome, kStartLimitMs)))
        << "the welcome screen was never shown";

    // The welcome screen: a click into each field, the typed text, a click on the button.
    ASSERT_TRUE(driver().click(kUsernameField));
    ASSERT_TRUE(driver().type(kInstaller));
    ASSERT_TRUE(driver().click(kPasswordField));
    ASSERT_TRUE(driver().type(kInstallerPassword));
    waitForScreen(QStringLiteral("welcome-typed"), isWelcome);
    ASSERT_TRUE(driver().click(kFinalizeAccountSetup));
    const bool loggedIn = waitUntil([this] { return answered("/vlx/v1/Tokens/Token", 200) > 0; });
    waitForScreen(QStringLiteral("after-finalize"), [](const QImage &) { return true; });
    ASSERT_TRUE(loggedIn) << "no log-in with the typed user and password: the clicks on the password field or on "
                             "\"Finalize Account Setup\" did not reach them (see the pictures in " KIRN_TEST_ARTEFACTS
                             ")";
    const QImage home = waitForScreen(QStringLiteral("home"), isHome, kFirstSyncLimitMs);
    ASSERT_TRUE(isHome(home)) << "the home screen did not follow the first synchronisation";
    EXPECT_EQ(answered("/vlx/v1/Tokens/Token", 401), 0);

    // The first project of the list opens on its dashboard.
    ASSERT_TRUE(driver().click(kViewFirstProject));
    QImage dashboard = waitForScreen(QStringLiteral("dashboard"), isDashboard);
    ASSERT_TRUE(isDashboard(dashboard)) << "the click on View Project opened no dashboard";

    // Each tile opens a screen of its own, and its back arrow leads to the dashboard again.
    std::vector<QImage> opened;
    for (const Tile &tile : kTiles) {
        SCOPED_TRACE(tile.name);
        const QString name = QString::fromLatin1(tile.name);
        ASSERT_TRUE(driver().click(tile.at));
        const QImage screen = waitForScreen(name, [&](const QImage &picture) {
            return XDisplayDriver::differingPixels(picture, dashboard) > kSameScreenPixels && backArrow(picture);
        });
        const std::optional<QPoint> back = backArrow(screen);
        ASSERT_TRUE(XDisplayDriver::differingPixels(screen, dashboard) > kSameScreenPixels && back)
            << "the tap on the tile opened no screen with a way back";
        if (name == QLatin1String("proposals")) {
            // Once drawn, the proposal screen stays as it is: nothing draws it again and again. On a
            // loaded machine its grid may settle once more (a scroll bar comes or goes) after the
            // first still picture; a second change is a screen that keeps redrawing itself.
            QElapsedTimer still;
            still.start();
            QImage last = screen;
            int changes = 0;
            while (still.elapsed() < 3000) {
                const QImage now = driver().picture();
                if (XDisplayDriver::differingPixels(now, last) > kSameScreenPixels)
                    ++changes;
                last = now;
            }
            EXPECT_LE(changes, 1) << "the proposal screen was drawn anew " << changes << " times after it showed";
        }
        for (const QImage &before : opened)
            EXPECT_GT(XDisplayDriver::differingPixels(screen, before), kSameScreenPixels)
                << "the tile opened a screen another tile opened";
        opened.push_back(screen);

        ASSERT_TRUE(driver().click(*back));
        const QImage again = waitForScreen(name + QStringLiteral("-back"), [&](const QImage &picture) {
            return isDashboard(picture) && XDisplayDriver::differingPixels(picture, dashboard) <= kSameScreenPixels;
        });
        ASSERT_TRUE(isDashboard(again) && XDisplayDriver::differingPixels(again, dashboard) <= kSameScreenPixels)
            << "the back arrow did not lead to the dashboard";
        dashboard = again;
    }

    // No tap ended in an error; the one notice expected on these machines is that no credential
    // store keeps the password.
    for (const QString &line : logLines(QStringLiteral("[EXCEPT]")))
        EXPECT_TRUE(line.contains(QStringLiteral("could not be stored in the credential store"))) << line.toStdString();
}

} // namespace
} // namespace kirn
