/*
 * Checks where PositionPopover puts a callout panel inside its parent form and where the arrow
 * sits on it. Each row gives the form, the pop-over and the point, and expects the geometry, the
 * arrow's side, length and offset that the call leaves on the panel.
 */
#include "app/controls/popover_position.h"

#include <gtest/gtest.h>

namespace kirn {
namespace {

TEST(PopoverPositionTest, ThePopOverGoesWhereThereIsRoomWithItsArrowOnThePoint)
{
    using P = TCalloutPosition;
    struct Case {
        const char *name;
        QSize form;
        // The size without the arrow. The arrow's length of 11 is added along its own direction:
        // 300 x 200 becomes 300 x 211 with the arrow at the top or bottom, and 311 x 200 with it
        // at the left or right.
        QSize size;
        QPointF point;
        bool best, leftRight, hideCallout;
        // Counts only when best is false; the rows that search for a place all pass Top here, yet
        // some end with Bottom, Left or Right.
        P fixedSide;
        QRect geometry;
        // The edge that carries the arrow, which faces the point: a pop-over above the point has
        // it at the Bottom.
        P side;
        double length;
        double offset; // arrow width 23: half of it is 11.5
    };
    // Sideways the pop-over starts centred, (1000 - 300) / 2 = 350. If the point lies outside it,
    // it shifts until its edge is 20 past the point: 100 - 20 = 80 on the left, or 900 + 20 - 300
    // = 620 on the right.
    const Case cases[] = {
        // Below: room below 550 > above -150; x = 500 - 150 = 350 > 100, so 80; left half: 20 - 11.5.
        { "below, the example", { 1000, 800 }, { 300, 200 }, { 100, 50 }, true, false, false, P::Top,
            { 80, 50, 300, 211 }, P::Top, 11, 8.5 },
        // Above: 500 > -100; y = 700 - 200 - 11 = 489; x = 350, and 900 > 650 gives 620; right half:
        // 900 - 920 + 11.5.
        { "above", { 1000, 800 }, { 300, 200 }, { 900, 700 }, true, false, false, P::Top, { 620, 489, 300, 211 },
            P::Bottom, 11, -8.5 },
        // Below but too tall: -100 >= -300, 300 + 600 > 800 gives 800 - 600 - 20 = 180.
        { "below, pushed up", { 1000, 800 }, { 300, 600 }, { 100, 300 }, true, false, false, P::Top,
            { 80, 180, 300, 611 }, P::Top, 11, 8.5 },
        // Above but off the top: 500 - 600 - 11 < 0 gives 20.
        { "above, kept inside", { 1000, 800 }, { 300, 600 }, { 100, 500 }, true, false, false, P::Top,
            { 80, 20, 300, 611 }, P::Bottom, 11, 8.5 },
        // Left of the point: 600 > -200; x = 900 - 300 - 11 = 589; y = 300 > 100 gives 80; upper half:
        // 100 - 280 - 11.5.
        { "left", { 1000, 800 }, { 300, 200 }, { 900, 100 }, true, true, false, P::Top, { 589, 80, 311, 200 }, P::Right,
            11, -191.5 },
        // Right of the point: -200 <= 500; y = 300; 700 > 500 gives 520; lower half: 700 - 520 - 11.5.
        { "right", { 1000, 800 }, { 300, 200 }, { 100, 700 }, true, true, false, P::Top, { 100, 520, 311, 200 },
            P::Left, 11, 168.5 },
        { "at the point without arrow", { 1000, 800 }, { 300, 200 }, { 40, 60 }, false, false, true, P::Left,
            { 40, 60, 300, 200 }, P::Left, 0, 0 },
        { "at the point with arrow", { 1000, 800 }, { 300, 200 }, { 40, 60 }, false, false, false, P::Bottom,
            { 40, 60, 300, 200 }, P::Bottom, 11, 0 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QWidget form;
        // The form is the panel's parent, and its size sets the room that is shared out around the
        // point.
        form.resize(c.form);
        TCalloutPanel popover(&form);
        popover.SetCalloutWidth(23);
        popover.SetCalloutLength(11);
        TPopOverInfo info;
        info.size = c.size;
        info.findBestPosition = c.best;
        info.findBestPositionDirectionLeftRight = c.leftRight;
        info.hideCallout = c.hideCallout;
        info.calloutPosition = c.fixedSide;
        PositionPopover(popover, info, c.point);
        EXPECT_EQ(popover.geometry(), c.geometry);
        EXPECT_EQ(popover.CalloutPosition(), c.side);
        EXPECT_EQ(popover.CalloutLength(), c.length);
        EXPECT_DOUBLE_EQ(popover.CalloutOffset(), c.offset);
    }
}

} // namespace
} // namespace kirn
