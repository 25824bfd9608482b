// A shown window that receives its first page view keeps its native window: made anew, it would
// show black until it is drawn again.
#include "platform/web/web_ready_window.h"

#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <QWebEngineView>
#include <QWindow>

#include <gtest/gtest.h>

namespace kirn::web {
namespace {

TEST(WebReadyWindowTest, APageViewEnteringAShownWindowLeavesItsNativeWindowInPlace)
{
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
    ASSERT_TRUE(loaded.wait(60000));
    QCoreApplication::processEvents();

    EXPECT_FALSE(before.isNull()) << "the window was destroyed and made anew";
    EXPECT_EQ(window.windowHandle(), before.data());
    EXPECT_TRUE(window.isVisible());
}

} // namespace
} // namespace kirn::web
