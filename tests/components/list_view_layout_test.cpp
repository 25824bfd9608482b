// Row offsets, rectangles and the scroll maths of the list control, at several canvas scales.
#include "components/list_view.h"

#include "components/kinetic_scroller.h"

#include "fixtures/components/list_view_harness.h"

#include <QLineEdit>

#include <gtest/gtest.h>

#include <cmath>

namespace kirn {
namespace {

using test::ListViewHarness;

// 20 rows of 44 in a control 400 by 300: content 880, maximum scroll position 580.
struct ScrollFixture : testing::TestWithParam<const char *> {
    ScrollFixture()
        : h(QString::fromLatin1(GetParam()) == QLatin1String("touch") ? ListPlatformProfile::Tablet()
                                                                      : ListPlatformProfile::NoTouch())
    {
        h.AddRows(20);
        h.Paint();
    }
    ListViewHarness h;
};

TEST_P(ScrollFixture, PositionIsClampedToTheContent)
{
    EXPECT_EQ(h.view->MaxKnownHeight(), 880);
    struct Case {
        double set;
        double expected;
    };
    for (const Case c : { Case { -5, 0 }, Case { 120.5, 120.5 }, Case { 580, 580 }, Case { 1000, 580 } }) {
        h.view->SetScrollViewPos(c.set);
        EXPECT_EQ(h.view->ScrollViewPos(), c.expected) << c.set;
    }
}

TEST_P(ScrollFixture, ScrollToShowsTheRowWithTheLeastMovement)
{
    struct Case {
        double from;
        int row;
        double expected;
    };
    const Case cases[] = {
        { 0, 3, 0 }, // fully visible: unchanged
        { 0, 10, 184 }, // below: its bottom (484) at the view's bottom (300)
        { 500, 3, 132 }, // above: its top at the view's top
        { 100, 6, 100 }, // partly scrolled but fully visible
    };
    for (const Case &c : cases) {
        h.view->SetScrollViewPos(c.from);
        h.view->ScrollTo(c.row);
        EXPECT_EQ(h.view->ScrollViewPos(), c.expected) << c.row << " from " << c.from;
    }
    h.view->SetScrollViewPos(50);
    h.view->ScrollTo(-1);
    h.view->ScrollTo(20);
    EXPECT_EQ(h.view->ScrollViewPos(), 50);
}

TEST_P(ScrollFixture, FindItemAbsoluteAtAndItemRects)
{
    struct Case {
        int at;
        int row;
    };
    for (const Case c : { Case { -3, 0 }, Case { 0, 0 }, Case { 43, 0 }, Case { 44, 1 }, Case { 45, 1 },
             Case { 836, 19 }, Case { 879, 19 }, Case { 5000, 19 } })
        EXPECT_EQ(h.view->FindItemAbsoluteAt(c.at), c.row) << c.at;
    EXPECT_EQ(h.view->GetItemRect(-1), QRectF(0, 0, 0, 0));
    EXPECT_EQ(h.view->GetItemRect(20), QRectF(0, 0, 0, 0));
    h.view->SetScrollViewPos(100);
    EXPECT_EQ(h.view->GetItemRect(3).top(), 132 - 100);
    EXPECT_EQ(h.view->GetItemRect(3).height(), 44);
}

INSTANTIATE_TEST_SUITE_P(Profiles, ScrollFixture, testing::Values("touch", "notouch"));

TEST(ListViewLayoutTest, ShortListCannotScroll)
{
    ListViewHarness h;
    h.AddRows(3);
    h.Paint();
    for (double value : { -5.0, 1000.0 }) {
        h.view->SetScrollViewPos(value);
        EXPECT_EQ(h.view->ScrollViewPos(), 0);
    }
}

TEST(ListViewLayoutTest, SearchBoxMovesTheFirstRowDown)
{
    ListViewHarness h;
    h.AddRows(3);
    h.view->SetSearchVisible(true);
    ASSERT_NE(h.view->SearchEdit(), nullptr);
    const int searchHeight = h.view->SearchEdit()->height();
    EXPECT_EQ(h.view->GetItemRect(0).top(), searchHeight);
    h.view->SearchEdit()->setText(QStringLiteral("row 2"));
    EXPECT_EQ(h.view->ItemCount(), 1);
}

TEST(ListViewLayoutTest, SeparatorAndPixelAlignmentFollowTheScale)
{
    ListViewHarness h;
    h.AddRows(3);
    struct Case {
        double scale;
        double separator;
        double aligned; // 10.9 on the pixel grid
    };
    for (const Case c :
        { Case { 1, 1, 10 }, Case { 1.5, 2.0 / 3, 16 / 1.5 }, Case { 2, 1, 10.5 }, Case { 3, 2.0 / 3, 32.0 / 3 } }) {
        h.Paint(c.scale);
        EXPECT_NEAR(h.view->GetSeparatorLineHeight(), c.separator, 1e-9) << c.scale;
        EXPECT_NEAR(h.view->AlignValueToPixel(10.9), c.aligned, 1e-9) << c.scale;
    }
}

// A pinned header stays at the top while its section scrolls and is pushed up by the next one.
TEST(ListViewLayoutTest, PinnedHeaderIsPushedUpByTheNextSection)
{
    ListViewHarness h;
    h.AddRow(QStringLiteral("A"), TVOListItemPurpose::Header); // 0..24
    for (int i = 0; i < 5; ++i)
        h.AddRow(QStringLiteral("a"));
    h.AddRow(QStringLiteral("B"), TVOListItemPurpose::Header); // 244..268
    h.AddRows(10);
    h.Paint();
    const QRectF local(0, 0, 400, 300);
    struct Case {
        double position;
        int startItem;
        double top;
    };
    // At 100 row 2 (68..112) is on top: the header sits at 0. At 230 row 5 (200..244) is on top and
    // the header's bottom is held at row 5's bottom (14), so its top is -10.
    for (const Case c : { Case { 100, 2, 0 }, Case { 230, 5, -10 } }) {
        h.view->SetScrollViewPos(c.position);
        EXPECT_EQ(h.view->FindItemAbsoluteAt(static_cast<int>(c.position)), c.startItem);
        EXPECT_EQ(h.view->GetHeaderRelRect(c.startItem, 0, local).top(), c.top) << c.position;
    }
}

class FlingSnapTest : public testing::TestWithParam<double> { };

TEST_P(FlingSnapTest, AFlingEndsOnTheDevicePixelGrid)
{
    const double scale = GetParam();
    ListViewHarness h;
    h.AddRows(60);
    h.Paint(scale);
    h.Press(200, 250);
    double y = 250;
    for (int i = 0; i < 8; ++i) {
        h.Advance(0.01);
        y -= 13.3;
        h.Move(200, y);
    }
    h.Release(200, y);
    ASSERT_TRUE(h.view->ScrollingActive());
    h.Advance(5);
    EXPECT_FALSE(h.view->ScrollingActive());
    const double position = h.view->ScrollViewPos();
    EXPECT_GT(position, 120); // it flew on past the drag
    EXPECT_NEAR(position * scale, std::round(position * scale), 1e-9) << position;
    EXPECT_EQ(h.timers.TimerCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(Scales, FlingSnapTest, testing::Values(1.0, 1.5, 2.0));

} // namespace
} // namespace kirn
