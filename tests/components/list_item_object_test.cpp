/*
 * Tests what the row objects share, through a subclass that paints nothing: the layout rule, the
 * limits on size and opacity, the grouping of repaints, and the opacity helpers. Layout runs as a
 * table in which size, alignment and offset are set first and the rectangle is then calculated
 * from them. The remaining tests set values on a fake view and read the result through the object
 * or the free functions, which find the view by way of the row.
 */
#include "components/list_item_object.h"

#include "fixtures/components/fake_list_view.h"

#include <gtest/gtest.h>

namespace kirn {
namespace {

// An object of the base kind, drawing nothing.
class PlainObject : public TVOListItemObject {
public:
    using TVOListItemObject::TVOListItemObject;
    void Render(QPainter &, int, TVOListItemDrawStates, int) override { }
};

struct LayoutCase {
    // Also becomes the gtest name of the case, so it must be unique and made of letters and
    // digits.
    const char *name;
    QRectF dest;
    double width;
    double height;
    TVOListItemAlign align;
    TVOListItemAlign vertAlign;
    QPointF offset;
    QRectF expected;
};

class LayoutRuleTest : public testing::TestWithParam<LayoutCase> { };

TEST_P(LayoutRuleTest, PlacesTheObjectInsideTheRow)
{
    const LayoutCase &c = GetParam();
    PlainObject object(nullptr);
    object.SetWidth(c.width);
    object.SetHeight(c.height);
    object.SetAlign(c.align);
    object.SetVertAlign(c.vertAlign);
    object.SetPlaceOffset(c.offset);
    // LocalRect is the result of this call, so the sizes, alignments and offset have to be set
    // before it.
    object.CalculateLocalRect(c.dest, 1, {});
    EXPECT_EQ(object.LocalRect(), c.expected);
}

using A = TVOListItemAlign;
// Worked through: Centred leaves (100 - 40) / 2 = 30 on the left. Trailing starts from the
// destination's right edge, 110 - 7 = 103, and ends at 103 - 30 = 73. VerticalTrailingOffset gives
// 100 + 44 + 9 - 20 = 133, so an offset may push an object outside its row.
INSTANTIATE_TEST_SUITE_P(Cases, LayoutRuleTest,
    testing::Values(
        // Width 0 fills the destination; the offset still shifts it (10 beyond the right edge).
        LayoutCase { "FillWithOffset", { 0, 0, 300, 44 }, 0, 0, A::Leading, A::Leading, { 10, 0 }, { 10, 0, 300, 44 } },
        // A width equal to the destination's takes the last rule whatever the alignment.
        LayoutCase {
            "EqualWidthTrailing", { 5, 0, 50, 44 }, 50, 0, A::Trailing, A::Leading, { 3, 0 }, { 8, 0, 50, 44 } },
        // A width above the destination's is cut to it.
        LayoutCase { "TooWideCentred", { 0, 0, 60, 44 }, 80, 0, A::Center, A::Leading, {}, { 0, 0, 60, 44 } },
        LayoutCase { "Centred", { 0, 0, 100, 44 }, 40, 0, A::Center, A::Leading, {}, { 30, 0, 40, 44 } },
        LayoutCase {
            "CentredWithOffset", { 0, 0, 100, 44 }, 40, 0, A::Center, A::Leading, { 5, 0 }, { 35, 0, 40, 44 } },
        LayoutCase { "Leading", { 10, 0, 100, 44 }, 30, 0, A::Leading, A::Leading, { 2, 0 }, { 12, 0, 30, 44 } },
        // Trailing: right = X + destination right, left = right - width.
        LayoutCase { "Trailing", { 10, 0, 100, 44 }, 30, 0, A::Trailing, A::Leading, { -7, 0 }, { 73, 0, 30, 44 } },
        // The vertical extent follows the same rule on its own.
        LayoutCase {
            "VerticalCentre", { 0, 100, 300, 44 }, 0, 30, A::Leading, A::Center, { 0, 0 }, { 0, 107, 300, 30 } },
        LayoutCase { "VerticalTrailingOffset", { 0, 100, 300, 44 }, 0, 20, A::Leading, A::Trailing, { 0, 9 },
            { 0, 133, 300, 20 } }),
    [](const testing::TestParamInfo<LayoutCase> &info) { return std::string(info.param.name); });

TEST(ListItemObjectTest, SizesAndOpacityAreKeptInRange)
{
    PlainObject object(nullptr);
    // A negative size ends as 0, the value that the layout rule reads as filling the destination.
    object.SetWidth(-5);
    object.SetHeight(-1);
    EXPECT_EQ(object.Width(), 0);
    EXPECT_EQ(object.Height(), 0);
    object.SetOpacity(1.5);
    EXPECT_EQ(object.Opacity(), 1);
    object.SetOpacity(-0.2);
    EXPECT_EQ(object.Opacity(), 0);
}

TEST(ListItemObjectTest, InvalidationsInsideAnUpdateRepaintOnceAtTheEnd)
{
    test::FakeListView view;
    TVOListItem row;
    row.SetParent(&view);
    auto *object = TVOListItemObject::Create<PlainObject>(&row);

    // The unmatched call must not count. A level of -1 would get back to 0 at the first EndUpdate
    // below and repaint too early.
    object->EndUpdate(); // without a matching BeginUpdate: nothing
    EXPECT_EQ(view.repaints, 0);
    object->BeginUpdate();
    object->BeginUpdate();
    object->SetWidth(10);
    object->SetAlign(TVOListItemAlign::Center);
    // Closes only the inner level. Both changes stay pending until the outer EndUpdate, which
    // repaints once for the two of them.
    object->EndUpdate();
    EXPECT_EQ(view.repaints, 0);
    object->EndUpdate();
    EXPECT_EQ(view.repaints, 1);
    object->SetAlign(TVOListItemAlign::Center); // unchanged
    EXPECT_EQ(view.repaints, 1);
}

TEST(ListItemObjectTest, OpacityRoutinesAskTheRowsControl)
{
    test::FakeListView view;
    TVOListItem row;
    EXPECT_EQ(GetItemSelectedAlpha(&row), 0); // no parent
    EXPECT_EQ(GetItemSelectedAlpha(nullptr), 0);
    row.SetParent(&view);
    // The fake view keeps selection alphas by row address, so this value belongs to this row
    // alone.
    view.selectionAlpha[&row] = 0.25;
    EXPECT_EQ(GetItemSelectedAlpha(&row), 0.25);

    EXPECT_EQ(GetDeletingUnwantedOpacity(nullptr), 1);
    // Up to 0.01 the content stays fully opaque. Above that the results fit 1 - 2 x alpha held at
    // 0: 0.3 gives 0.4, and 0.8 would give -0.6 and becomes 0.
    view.deleteModeAlpha = 0.01;
    EXPECT_EQ(GetDeletingUnwantedOpacity(&view), 1);
    view.deleteModeAlpha = 0.3;
    EXPECT_DOUBLE_EQ(GetDeletingUnwantedOpacity(&view), 0.4);
    view.deleteModeAlpha = 0.8;
    EXPECT_EQ(GetDeletingUnwantedOpacity(&view), 0);

    auto *object = TVOListItemObject::Create<PlainObject>(&row);
    object->SetOpacity(0.5);
    view.opacity = 0.5;
    // The object's own opacity is multiplied by the view's: 0.5 x 0.5.
    EXPECT_EQ(object->GetAbsoluteOpacity(), 0.25);
}

} // namespace
} // namespace kirn
