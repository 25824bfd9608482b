// Pictures of the generated editor of the fixture's lighting item, kept beside the test results:
// groups in the mapping's order, lines in the program's order, the empty required "Watts" framed,
// the schedule editor naming the file's schedule over its hours. One picture is the widget drawn
// offscreen; the other is taken from outside, of the window on a virtual X display.
#include "editor_case.h"

#include "fixtures/virtual_display.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QTemporaryDir>

#include <cstdio>

namespace kirn {
namespace {

constexpr int kWidth = 760;
constexpr int kHeight = 780;
const char *const kOnScreenVariable = "KIRN_EDITOR_ON_SCREEN";

class GeneratedEditorScreenshotTest : public EditorCase {
protected:
    void showFixtureItem()
    {
        item->SetF(1, Nullable<double>());
        item->SetI(1, 4);
        item->SetF(2, 18.5);
        item->SetB(1, true);
        item->SetLastModifiedDate(DateTime::fromParts(2026, 11, 3, 9, 30));
        host.resize(kWidth, kHeight);
        host.move(0, 0);
        showEditor();
        host.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
        settle();
    }
};

// Pixels of the validation frame's red.
int FramePixels(const QImage &image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            count += c.red() > 150 && c.green() < 60 && c.blue() < 60 ? 1 : 0;
        }
    return count;
}

TEST_F(GeneratedEditorScreenshotTest, TheItemsEditorIsSavedAsAPicture)
{
    showFixtureItem();
    const QPixmap picture = host.grab();
    QDir().mkpath(QStringLiteral(KIRN_TEST_ARTEFACTS));
    const QString path = QStringLiteral(KIRN_TEST_ARTEFACTS "/generated_editor_") + QGuiApplication::platformName()
        + QStringLiteral(".png");
    ASSERT_TRUE(picture.save(path)) << path.toStdString();
    EXPECT_FALSE(lineOf("Watts")->findChild<ValidationFrame *>()->isHidden());
    EXPECT_GT(FramePixels(picture.toImage()), 100);
}

// Run by the next test in a program of its own on the virtual display: shows the editor, says
// so, and keeps it on screen for the picture.
TEST_F(GeneratedEditorScreenshotTest, ShownOnTheDisplayForThePicture)
{
    if (!qEnvironmentVariableIsSet(kOnScreenVariable))
        GTEST_SKIP() << "shown only for the picture taken from outside";
    showFixtureItem();
    QTest::qWait(300);
    std::printf("shown\n");
    std::fflush(stdout);
    QTest::qWait(8000);
}

TEST_F(GeneratedEditorScreenshotTest, TheWindowOnAVirtualDisplayIsSavedAsAPicture)
{
    if (!VirtualDisplay::available())
        GTEST_SKIP() << "no Xvfb on this machine";
    VirtualDisplay display;
    ASSERT_FALSE(display.name().isEmpty()) << "Xvfb did not start";
    QProcessEnvironment environment = display.environment();
    environment.insert(QString::fromLatin1(kOnScreenVariable), QStringLiteral("1"));

    QProcess shown;
    shown.setProcessEnvironment(environment);
    shown.start(QCoreApplication::applicationFilePath(),
        { QStringLiteral("--gtest_filter=GeneratedEditorScreenshotTest.ShownOnTheDisplayForThePicture") });
    ASSERT_TRUE(shown.waitForStarted(10000));
    QByteArray output;
    while (!output.contains("shown") && shown.waitForReadyRead(60000))
        output += shown.readAllStandardOutput();
    ASSERT_TRUE(output.contains("shown")) << output.constData();

    QTemporaryDir frames;
    QProcess grabber;
    grabber.setProcessEnvironment(display.environment());
    grabber.start(QStringLiteral(KIRN_SCREEN_GRABBER), { frames.path(), QStringLiteral("1"), QStringLiteral("100") });
    ASSERT_TRUE(grabber.waitForFinished(30000));
    shown.kill();
    shown.waitForFinished(10000);

    // No window manager runs: the window lies at the top left.
    const QImage screen(QDir(frames.path()).filePath(QStringLiteral("frame-0.png")));
    ASSERT_FALSE(screen.isNull());
    const QImage window = screen.copy(0, 0, kWidth, kHeight);
    QDir().mkpath(QStringLiteral(KIRN_TEST_ARTEFACTS));
    ASSERT_TRUE(window.save(QStringLiteral(KIRN_TEST_ARTEFACTS "/generated_editor_xvfb.png")));
    EXPECT_GT(FramePixels(window), 100) << "the empty required line is not framed";
}

} // namespace
} // namespace kirn
