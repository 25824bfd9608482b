// A shown window that receives its first page view keeps its native window: made anew, it would
// show black until it is drawn again. The GPU composition behind this exists on a display only, so
// without one the check runs again on a virtual X server.
#include "platform/web/web_ready_window.h"

#include <QGuiApplication>
#include <QPointer>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>
#include <QVBoxLayout>
#include <QWebEngineView>
#include <QWindow>

#include <gtest/gtest.h>

namespace kirn::web {
namespace {

TEST(WebReadyWindowTest, APageViewEnteringAShownWindowLeavesItsNativeWindowInPlace)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb")) {
        const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("xvfb-run"));
        if (xvfb.isEmpty())
            GTEST_SKIP() << "no display and no xvfb-run";
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        child.setProcessEnvironment(environment);
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(xvfb,
            { QStringLiteral("-a"), QStringLiteral("-s"), QStringLiteral("-screen 0 1024x768x24"),
                QCoreApplication::applicationFilePath(),
                QStringLiteral(
                    "--gtest_filter=WebReadyWindowTest.APageViewEnteringAShownWindowLeavesItsNativeWindowInPlace") });
        ASSERT_TRUE(child.waitForFinished(300000));
        const QByteArray output = child.readAll();
        EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
        EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString();
        return;
    }

    QWidget window;
    window.resize(400, 300);
    auto *column = new QVBoxLayout(&window);
    PrepareWindowForWebViews(&window);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const QPointer<QWindow> before = window.windowHandle();
    ASSERT_FALSE(before.isNull());

    // As the report tab does on its first page: the view comes into the shown window, then loads.
    auto *view = new QWebEngineView(&window);
    column->addWidget(view);
    QSignalSpy loaded(view, &QWebEngineView::loadFinished);
    view->setHtml(QStringLiteral("<p>report</p>"));
    ASSERT_TRUE(loaded.wait(120000));
    QCoreApplication::processEvents();

    EXPECT_FALSE(before.isNull()) << "the window was destroyed and made anew";
    EXPECT_EQ(window.windowHandle(), before.data());
    EXPECT_TRUE(window.isVisible());
}

} // namespace
} // namespace kirn::web
