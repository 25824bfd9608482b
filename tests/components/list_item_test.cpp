/*
 * Tests a row as the owner and dispatcher of its objects. The first group covers the object list:
 * lookup by name, index checks, and who frees an object after it is excluded, deleted or cleared.
 * The second covers how the row passes input on: a press stops at the first visible object that
 * takes it, while releases and selections go to the visible objects whatever the position.
 * Recording targets count what reached them.
 */
#include "components/list_item.h"

#include "components/list_errors.h"
#include "components/list_item_glyph_button.h"
#include "components/list_item_object.h"

#include <gtest/gtest.h>

namespace kirn {
namespace {

// An object that accepts presses inside its rectangle and records what reached it.
class PressTarget : public TVOListItemObject {
public:
    using TVOListItemObject::TVOListItemObject;
    void Render(QPainter &, int, TVOListItemDrawStates, int) override { }
    bool MouseDown(Qt::MouseButton, Qt::KeyboardModifiers, QPointF pos) override
    {
        // Counted before the decision, so a press that was offered and refused is recorded too.
        ++downs;
        return accept && LocalRect().contains(pos);
    }
    void MouseUp(Qt::MouseButton, Qt::KeyboardModifiers, QPointF) override { ++ups; }
    void DoSelect() override { ++selects; }
    bool accept = true;
    int downs = 0;
    int ups = 0;
    int selects = 0;
};

// The row owns the new object. The returned pointer is only borrowed and is valid until the object
// is deleted, cleared or destroyed with the row.
PressTarget *AddTarget(TVOListItem &row, const QString &name, QRectF rect)
{
    auto *object = TVOListItemObject::Create<PressTarget>(&row);
    object->SetName(name);
    object->SetWidth(rect.width());
    object->SetHeight(rect.height());
    object->SetPlaceOffset(rect.topLeft());
    // Size and offset are already set, so inside this 300 x 44 row the result is the requested
    // rectangle itself. Without this call the target would have no place to accept presses in.
    object->CalculateLocalRect(QRectF(0, 0, 300, 44), 1, {});
    return object;
}

TEST(ListItemObjectsTest, FindsByExactNameInListOrder)
{
    TVOListItem row;
    // ObjectByName throws when nothing matches, while FindObject returns null.
    EXPECT_THROW(row.Objects().ObjectByName(QStringLiteral("T")), ListError);
    PressTarget *first = AddTarget(row, QStringLiteral("Text"), { 0, 0, 10, 10 });
    AddTarget(row, QStringLiteral("Text"), { 0, 0, 10, 10 });
    EXPECT_EQ(row.Objects().FindObject(QStringLiteral("text")), nullptr);
    EXPECT_EQ(row.Objects().FindObject(QStringLiteral("Text")), first);
    EXPECT_EQ(row.Objects().ObjectByName(QStringLiteral("Text")), first);
    // A try block rather than EXPECT_THROW, because the message is checked as well. FAIL catches
    // the case where nothing is thrown.
    try {
        row.Objects().ObjectByName(QStringLiteral("X"));
        FAIL();
    } catch (const ListError &error) {
        EXPECT_EQ(error.message(), QStringLiteral("Item not found"));
    }
    EXPECT_EQ(row.Count(), 2);
}

TEST(ListItemObjectsTest, IndexesOutsideTheListAreRefused)
{
    TVOListItem row;
    AddTarget(row, QStringLiteral("A"), { 0, 0, 10, 10 });
    // With one object, 1 is the first index past the end. A refused Delete must leave the list as
    // it was, which the count shows.
    EXPECT_THROW(row.Objects().GetObject(1), ListIndexError);
    EXPECT_THROW(row.Objects().GetObject(-1), ListIndexError);
    EXPECT_THROW(row.Objects().Delete(1), ListIndexError);
    EXPECT_EQ(row.Count(), 1);
}

TEST(ListItemObjectsTest, ExcludeHandsTheObjectOverDeleteAndClearFreeIt)
{
    TVOListItem row;
    PressTarget *a = AddTarget(row, QStringLiteral("A"), { 0, 0, 10, 10 });
    AddTarget(row, QStringLiteral("B"), { 0, 0, 10, 10 });
    AddTarget(row, QStringLiteral("C"), { 0, 0, 10, 10 });
    // Exclude takes the object out without freeing it; the returned unique_ptr is its only owner
    // until Include takes it back.
    std::unique_ptr<TVOListItemObject> taken = row.Objects().Exclude(a);
    ASSERT_EQ(taken.get(), a);
    EXPECT_EQ(row.Count(), 2);
    row.Objects().Include(std::move(taken)); // back at the end
    EXPECT_EQ(row.Objects().GetObject(2), a);
    // The order is now B, C, A, so deleting index 0 frees B and moves C to the front. Clear then
    // frees A too, and the pointer a must not be used after that.
    row.Objects().Delete(0);
    EXPECT_EQ(row.Objects().GetObject(0)->Name(), QStringLiteral("C"));
    row.Objects().Clear();
    EXPECT_EQ(row.Count(), 0);
}

TEST(ListItemTest, APressGoesToTheFirstVisibleObjectThatTakesIt)
{
    TVOListItem row;
    // It comes first and covers the same area as Left, so only its visibility keeps the press from
    // it.
    PressTarget *hidden = AddTarget(row, QStringLiteral("Hidden"), { 0, 0, 50, 44 });
    hidden->SetVisible(false);
    PressTarget *left = AddTarget(row, QStringLiteral("Left"), { 0, 0, 50, 44 });
    PressTarget *right = AddTarget(row, QStringLiteral("Right"), { 0, 0, 300, 44 });

    EXPECT_TRUE(row.MouseDown(Qt::LeftButton, {}, QPointF(20, 10)));
    EXPECT_EQ(hidden->downs, 0);
    EXPECT_EQ(left->downs, 1);
    EXPECT_EQ(right->downs, 0); // the loop ends at the first taker

    // Left is asked first and refuses, as 200 is beyond its width of 50, so the press goes on to
    // Right.
    EXPECT_TRUE(row.MouseDown(Qt::LeftButton, {}, QPointF(200, 10)));
    EXPECT_EQ(right->downs, 1);
    right->accept = false;
    left->accept = false;
    EXPECT_FALSE(row.MouseDown(Qt::LeftButton, {}, QPointF(200, 10)));

    // The last press was refused and the point lies outside Left, yet Left gets the release: it is
    // passed on without a hit test.
    row.MouseUp(Qt::LeftButton, {}, QPointF(200, 10));
    row.MouseSelect();
    EXPECT_EQ(hidden->ups + hidden->selects, 0);
    EXPECT_EQ(left->ups, 1);
    EXPECT_EQ(right->selects, 1);
}

TEST(ListItemTest, NegativeHeightsBecomeZero)
{
    TVOListItem row;
    row.SetHeight(-3);
    EXPECT_EQ(row.Height(), 0);
    row.SetHeight(60);
    EXPECT_EQ(row.Height(), 60);
    EXPECT_EQ(row.HeaderRef(), -1);
    EXPECT_EQ(row.Purpose(), TVOListItemPurpose::None);
}

TEST(ListItemTest, OnlyVisibleGlyphButtonsThatClickOnSelectCount)
{
    TVOListItem row;
    auto *glyph = TVOListItemObject::Create<TVOListItemGlyphButton>(&row);
    EXPECT_FALSE(row.HasClickOnSelectItems());
    glyph->SetClickOnSelect(true);
    EXPECT_TRUE(row.HasClickOnSelectItems());
    glyph->SetVisible(false);
    EXPECT_FALSE(row.HasClickOnSelectItems());
}

} // namespace
} // namespace kirn
