/*
 * Tests the press, move and release cycle of a simple control. Each button starts with a fixed
 * rectangle and a click counter. Presses are tried at its edges, within its touch margin, with
 * another mouse button and while disabled. A click is counted only when a press was accepted and
 * the release comes while the pointer is over the object.
 */
#include "components/list_item_simple_control.h"

#include <gtest/gtest.h>

namespace kirn {
namespace {

class Button : public TVOListItemSimpleControl {
public:
    explicit Button(double touchExpand)
        : TVOListItemSimpleControl(nullptr)
    {
        SetTouchExpand(touchExpand);
        SetWidth(40);
        SetHeight(20);
        // With a width of 40 and a height of 20, the rectangle runs from 100 to 140 across and
        // from 0 to 20 down; the points below are chosen around it.
        CalculateLocalRect(QRectF(100, 0, 200, 44), 1, {}); // left 100, top 0
        SetOnClick([this](TVOListItemObject *) { ++clicks; });
    }
    void Render(QPainter &, int, TVOListItemDrawStates, int) override { }
    int clicks = 0;
};

TEST(SimpleControlTest, PressesAcceptedInsideTheRectangleAndItsTouchMargin)
{
    struct Case {
        double touchExpand;
        Qt::MouseButton button;
        QPointF at;
        bool enabled;
        bool accepted;
    };
    // The rectangle is half open: its left and top edges take a press, its right edge does not. A
    // margin of 5 moves the left limit to 95, so 97 is accepted.
    const Case cases[] = {
        { 5, Qt::LeftButton, { 97, 10 }, true, true }, // 3 left of the rectangle, margin 5
        { 0, Qt::LeftButton, { 97, 10 }, true, false },
        { 0, Qt::LeftButton, { 139.99, 10 }, true, true },
        { 0, Qt::LeftButton, { 140, 10 }, true, false }, // the right edge itself is outside
        { 0, Qt::LeftButton, { 100, 0 }, true, true },
        { 0, Qt::RightButton, { 110, 10 }, true, false },
        { 0, Qt::LeftButton, { 110, 10 }, false, false },
    };
    for (const Case &c : cases) {
        // A new button for each case, as an accepted press would otherwise carry over into the
        // next one.
        Button button(c.touchExpand);
        button.SetEnabled(c.enabled);
        EXPECT_EQ(button.MouseDown(c.button, {}, c.at), c.accepted) << c.at.x() << " " << c.touchExpand;
        EXPECT_EQ(button.Pressed(), c.accepted);
    }
}

TEST(SimpleControlTest, AClickNeedsTheReleaseOverTheObject)
{
    Button button(0);
    ASSERT_TRUE(button.MouseDown(Qt::LeftButton, {}, { 110, 10 }));
    button.MouseMove({}, { 300, 10 });
    EXPECT_FALSE(button.MouseOver());
    // A release outside still ends the press, though no click follows. Otherwise the control would
    // stay pressed.
    button.MouseUp(Qt::LeftButton, {}, { 300, 10 });
    EXPECT_EQ(button.clicks, 0);
    EXPECT_FALSE(button.Pressed());

    ASSERT_TRUE(button.MouseDown(Qt::LeftButton, {}, { 110, 10 }));
    button.MouseMove({}, { 300, 10 });
    // Leaving the rectangle does not cancel the press, so coming back before the release makes it
    // a click again.
    button.MouseMove({}, { 120, 5 });
    button.MouseUp(Qt::LeftButton, {}, { 120, 5 });
    EXPECT_EQ(button.clicks, 1);

    button.MouseUp(Qt::LeftButton, {}, { 120, 5 }); // no press: nothing
    EXPECT_EQ(button.clicks, 1);
}

} // namespace
} // namespace kirn
