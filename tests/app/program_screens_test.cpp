// The program on a virtual X display: the splash covers the window first, then the first screen's
// tab shows. Pictures of the screen are taken from outside, as a user would see it.
#include <QDir>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "fixtures/virtual_display.h"

namespace kirn {
namespace {

enum class Frame { Empty, Splash, Screen };

// No window manager runs, so the window lies at the top left. The splash is white with the logo
// in the middle; a screen's tab is drawn on the window's grey.
Frame classify(const QImage &image)
{
    const QRgb corner = image.pixel(5, 5) & 0xFFFFFF;
    if (corner == 0)
        return Frame::Empty;
    return corner == 0xFFFFFF ? Frame::Splash : Frame::Screen;
}

// How many pixels of the window's middle differ from its corner: the logo, or the tab's text.
int markedPixels(const QImage &image)
{
    const QRgb corner = image.pixel(5, 5);
    int marked = 0;
    for (int y = 200; y < 600; y += 2)
        for (int x = 150; x < 600; x += 2)
            marked += image.pixel(x, y) != corner ? 1 : 0;
    return marked;
}

QProcessEnvironment environmentOn(const QString &display, const QString &home)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), display);
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.insert(QStringLiteral("HOME"), home);
    environment.remove(QStringLiteral("XDG_DOCUMENTS_DIR"));
    environment.remove(QStringLiteral("XDG_CONFIG_HOME"));
    return environment;
}

TEST(ProgramScreensTest, TheSplashShowsFirstAndThenTheFirstScreensTab)
{
    if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty())
        GTEST_SKIP() << "no Xvfb on this machine";
    VirtualDisplay display;
    ASSERT_FALSE(display.name().isEmpty()) << "Xvfb did not start";

    QTemporaryDir temp;
    const QString work = temp.filePath(QStringLiteral("work"));
    const QString frames = temp.filePath(QStringLiteral("frames"));
    QDir().mkpath(work);
    QDir().mkpath(frames);
    const QProcessEnvironment environment = environmentOn(display.name(), temp.filePath(QStringLiteral("home")));

    QProcess program;
    program.setProgram(QStringLiteral(KIRN_EXECUTABLE));
    program.setWorkingDirectory(work);
    program.setProcessEnvironment(environment);
    program.start();
    ASSERT_TRUE(program.waitForStarted(10000));

    // Five pictures a second for up to a minute: a loaded machine may take long to show the window.
    QProcess grabber;
    grabber.setProgram(QStringLiteral(KIRN_SCREEN_GRABBER));
    grabber.setArguments({ frames, QStringLiteral("300"), QStringLiteral("200") });
    grabber.setProcessEnvironment(environment);
    grabber.start();
    ASSERT_TRUE(grabber.waitForStarted(10000));

    QImage splash;
    QImage screen;
    bool screenBeforeSplash = false;
    while (screen.isNull() && (grabber.canReadLine() || grabber.waitForReadyRead(30000))) {
        const QByteArray frame = grabber.readLine().trimmed();
        const QImage image(QDir(frames).filePath(QStringLiteral("frame-%1.png").arg(QString::fromLatin1(frame))));
        ASSERT_FALSE(image.isNull()) << frame.constData();
        switch (classify(image)) {
        case Frame::Empty:
            break;
        case Frame::Splash:
            if (splash.isNull())
                splash = image;
            break;
        case Frame::Screen:
            screen = image;
            screenBeforeSplash = splash.isNull();
            break;
        }
    }
    grabber.kill();
    grabber.waitForFinished(10000);
    program.terminate();
    EXPECT_TRUE(program.waitForFinished(10000));

    QDir().mkpath(QStringLiteral(KIRN_TEST_ARTEFACTS));
    if (!splash.isNull())
        splash.save(QStringLiteral(KIRN_TEST_ARTEFACTS "/program-splash.png"));
    if (!screen.isNull())
        screen.save(QStringLiteral(KIRN_TEST_ARTEFACTS "/program-first-screen.png"));
    ASSERT_FALSE(splash.isNull()) << "the splash was never seen";
    ASSERT_FALSE(screen.isNull()) << "no screen followed the splash";
    EXPECT_FALSE(screenBeforeSplash);
    EXPECT_GT(markedPixels(splash), 1000) << "the splash shows no logo";
    EXPECT_GT(markedPixels(screen), 20) << "the tab shows no name";
}

} // namespace
} // namespace kirn
