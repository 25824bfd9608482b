// A rectangle is the background of panels that hold controls: a tap through the window reaches the
// controls on it, and a tap on the rectangle itself goes on to the widget that holds it.
#include "app/controls/rectangle.h"

#include "fixtures/tap.h"

#include <QMouseEvent>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace kirn {
namespace {

// A page that counts the presses it receives, itself or passed on by a child.
class PressCountingPage : public QWidget {
public:
    int presses = 0;

protected:
    void mousePressEvent(QMouseEvent *event) override
    {
        ++presses;
        event->accept();
    }
};

TEST(RectangleTest, ATapReachesTheButtonOnTheRectangleAndOnTheRectangleGoesToItsHolder)
{
    PressCountingPage page;
    page.resize(300, 200);
    auto *panel = new Rectangle(&page);
    panel->setGeometry(20, 20, 260, 160);
    panel->SetFill(0xFFEEEEEE);
    auto *button = new QPushButton(QStringLiteral("Log in"), panel);
    button->setGeometry(10, 10, 120, 40);
    int clicks = 0;
    QObject::connect(button, &QPushButton::clicked, [&clicks] { ++clicks; });
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));

    kirn::Tap(button);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(page.presses, 0);

    // Beside the button the rectangle does not keep the tap.
    kirn::Tap(panel, QPoint(200, 120));
    EXPECT_EQ(page.presses, 1);
    EXPECT_EQ(clicks, 1);
}

} // namespace
} // namespace kirn
