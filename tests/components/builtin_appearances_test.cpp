/*
 * Checks the built-in appearances through a fake list view, with no real control. A test picks an
 * appearance by name in one of the view's slots, then reads the widths and offsets that
 * UpdateSizes works out, the glyph button it publishes, or the objects that a row receives. The
 * width tests share one fixture, whose view is 37 wider than the space left for a row. The later
 * tests make their own views and look at how rows follow a change of the slot's name.
 */
#include "components/builtin_appearances.h"

#include "components/item_appearance_properties.h"
#include "components/list_item_accessory.h"
#include "components/list_item_glyph_button.h"
#include "components/list_item_text.h"

#include "fixtures/components/fake_list_view.h"

#include <gtest/gtest.h>

namespace kirn {
namespace {

using test::FakeListView;

// A control 320 wide with item spaces (10, 0, 11, 0) and a scroll bar 16 wide: outer is 283.
struct WidthFixture : testing::Test {
    WidthFixture()
    {
        view.hasScrollBar = true;
        view.scrollBarVisible = false; // it counts all the same
    }
    // Selects the appearance and recalculates its sizes from the view's present width. The
    // reference is to the slot's current object; selecting another name puts a different object in
    // the slot, so take a new reference after each call.
    TVOItemAppearanceObjects &Select(const char *name)
    {
        TVOItemAppearanceProperties *slot = view.AppearanceSlot(TAppearanceType::Item);
        slot->SetName(QString::fromLatin1(name));
        slot->Objects()->UpdateSizes();
        return *slot->Objects();
    }
    FakeListView view;
};

// The text gives up the accessory's 30 plus a gap of 7 only while the accessory is visible. Hiding
// it returns both, so the text gets the full 283.
TEST_F(WidthFixture, ListItemTextLeavesRoomForTheAccessory)
{
    TVOItemAppearanceObjects &appearance = Select("ListItem");
    EXPECT_EQ(appearance.Accessory().ActualWidth(), 30);
    EXPECT_EQ(appearance.Text().InternalWidth(), 246); // 283 - 0 - 30 - 7
    appearance.Accessory().SetVisible(false);
    appearance.UpdateSizes();
    EXPECT_EQ(appearance.Text().InternalWidth(), 283);
}

// The text takes 0.6 of the outer width, here 120 of 200, and the detail gets what remains after
// its own offset and a gap of 4.
TEST_F(WidthFixture, RightDetailSplitsTheRow)
{
    view.width = 200 + 10 + 27; // outer 200
    TVOItemAppearanceObjects &appearance = Select("ListItemRightDetail");
    EXPECT_EQ(appearance.Text().InternalWidth(), 120);
    EXPECT_EQ(appearance.Detail().InternalPlaceOffset().x(), -37);
    // 200 + (-37) - (120 + 4)
    EXPECT_EQ(appearance.Detail().InternalWidth(), 39);
}

// In the expected widths the second number is where the text starts and the third is what is kept
// free to its right: 37 is the accessory's 30 plus its gap of 7, so ImageListItem leaves 283 - 30
// - 37 = 216.
TEST_F(WidthFixture, ImageFamiliesPlaceTheTextAfterTheImage)
{
    struct Case {
        const char *name;
        double textX;
        double textY;
        double textWidth;
    };
    const Case cases[] = {
        { "ImageListItem", 30, 0, 283 - 30 - 37 },
        { "ImageListItemRightButton", 30, 0, 283 - 30 - 72 }, // the text button is 64 wide, gap 8
        { "ImageListItemBottomDetail", 36, -9, 283 - 36 - 34 },
        { "ImageListItemBottomDetailRightButton", 36, -9, 283 - 36 - 68 },
    };
    for (const Case &c : cases) {
        TVOItemAppearanceObjects &appearance = Select(c.name);
        EXPECT_EQ(appearance.Image().InternalPlaceOffset().x(), -3) << c.name;
        EXPECT_EQ(appearance.Text().ActualPlaceOffset().x(), c.textX) << c.name;
        EXPECT_EQ(appearance.Text().ActualPlaceOffset().y(), c.textY) << c.name;
        EXPECT_EQ(appearance.Text().InternalWidth(), c.textWidth) << c.name;
    }
    TVOItemAppearanceObjects &bottom = Select("ImageListItemBottomDetail");
    // The detail shares the text's x and mirrors its y: -9 for the text, 9 for the detail.
    EXPECT_EQ(bottom.Detail().ActualPlaceOffset(), QPointF(36, 9));
}

TEST_F(WidthFixture, AnInvisibleImageMovesTheTextOnlyInTheOtherFamilies)
{
    TVOItemAppearanceObjects &image = Select("ImageListItem");
    // An offset of 50 is one that the layout would not produce here, so it shows whether
    // UpdateSizes writes the text's place at all.
    image.Text().SetInternalPlaceOffset(QPointF(50, 0));
    image.Image().SetVisible(false);
    image.UpdateSizes();
    EXPECT_EQ(image.Image().InternalPlaceOffset().x(), 0);
    EXPECT_EQ(image.Text().ActualPlaceOffset().x(), 50); // left as it was

    TVOItemAppearanceObjects &button = Select("ImageListItemRightButton");
    button.Text().SetInternalPlaceOffset(QPointF(50, 0));
    button.Image().SetVisible(false);
    button.UpdateSizes();
    EXPECT_EQ(button.Text().ActualPlaceOffset().x(), 0);
}

TEST_F(WidthFixture, NarrowControlsKeepWidthsOfAtLeastOneExceptWhereNoMinimumApplies)
{
    view.width = 40; // outer 40 - 37 = 3
    // The accessory's share would give 3 - 37 = -34, which is raised to 1.
    EXPECT_EQ(Select("ListItem").Text().InternalWidth(), 1);
    EXPECT_DOUBLE_EQ(Select("ListItemRightDetail").Text().InternalWidth(), 1.8);
    view.width = 20; // outer -17
    // Naming the same appearance again changes nothing, so it is the UpdateSizes in Select that
    // picks up the new width. The detail would be -17 - 37 - (-10.2 + 4) = -47.8 and is raised to
    // 1, while the text keeps its negative 0.6 share.
    EXPECT_EQ(Select("ListItemRightDetail").Detail().InternalWidth(), 1);
    EXPECT_DOUBLE_EQ(Select("ListItemRightDetail").Text().InternalWidth(), -17 * 0.6);
    // The header's text takes the whole outer width, with nothing raised to 1.
    view.AppearanceSlot(TAppearanceType::Header)->Objects()->UpdateSizes();
    EXPECT_EQ(view.AppearanceSlot(TAppearanceType::Header)->Objects()->Text().InternalWidth(), -17);
}

TEST(BuiltInAppearancesTest, EditVariantsPublishAndShowTheirGlyphButton)
{
    FakeListView view;
    struct Case {
        const char *name;
        bool glyphPublished;
        bool glyphVisible;
        TVOGlyphButtonType type;
    };
    const Case cases[] = {
        { "ListItem", false, false, TVOGlyphButtonType::Checkbox },
        { "ListItemDelete", true, true, TVOGlyphButtonType::Delete },
        { "ListItemShowCheck", true, true, TVOGlyphButtonType::Checkbox },
        { "ImageListItemShowCheck", true, true, TVOGlyphButtonType::Checkbox },
        { "ImageListItemRightButtonDelete", true, true, TVOGlyphButtonType::Delete },
    };
    for (const Case &c : cases) {
        TVOItemAppearanceProperties *slot = view.AppearanceSlot(TAppearanceType::ItemEdit);
        slot->SetName(QString::fromLatin1(c.name));
        TVOItemAppearanceObjects &appearance = *slot->Objects();
        const auto published = appearance.GetPublishedObjects();
        // Compares addresses, so the list must hold this appearance's own glyph button and not
        // just one like it.
        const bool glyphPublished
            = std::find(published.begin(), published.end(), &appearance.GlyphButton()) != published.end();
        EXPECT_EQ(glyphPublished, c.glyphPublished) << c.name;
        EXPECT_EQ(appearance.GlyphButton().Visible(), c.glyphVisible) << c.name;
        EXPECT_EQ(appearance.GlyphButton().ButtonType(), c.type) << c.name;
        EXPECT_EQ(appearance.GetHeight(), 44);
    }
}

// Delete variants belong to the family of their plain appearance, so the row keeps its objects and
// pointers to them stay good. After the change of family the test fetches the objects from the row
// again instead of using the earlier pointers.
TEST(BuiltInAppearancesTest, AFamilyRefreshesTheRowsObjectsAnotherFamilyRebuildsThem)
{
    FakeListView view;
    TVOListViewItem *row = view.Items().Add();
    row->SetText(QStringLiteral("Kitchen"));
    TVOListItemText *text = row->Objects().TextObject();
    TVOListItemGlyphButton *glyph = row->Objects().GlyphButton();
    ASSERT_NE(glyph, nullptr);
    EXPECT_FALSE(glyph->Visible()); // built by "ListItem" but hidden

    view.AppearanceSlot(TAppearanceType::Item)->SetName(QStringLiteral("ListItemDelete"));
    EXPECT_EQ(row->Objects().TextObject(), text); // the same objects, refreshed
    EXPECT_EQ(row->Objects().GlyphButton(), glyph);
    EXPECT_TRUE(glyph->Visible());
    EXPECT_EQ(glyph->ButtonType(), TVOGlyphButtonType::Delete);

    // Another family builds the row anew, from the row's own values.
    view.AppearanceSlot(TAppearanceType::Item)->SetName(QStringLiteral("ImageListItem"));
    ASSERT_NE(row->Objects().ImageObject(), nullptr);
    EXPECT_FALSE(row->Objects().GlyphButton()->Visible());
    EXPECT_EQ(row->Objects().TextObject()->Text(), QStringLiteral("Kitchen"));
    EXPECT_EQ(row->Count(), 4);
}

// The lists are compared in order, so two swapped objects fail as surely as a missing one. The
// name is set before the row is added, and a new view for each case keeps earlier rows and names
// out of it.
TEST(BuiltInAppearancesTest, ObjectsAreBuiltInTheTablesOrder)
{
    struct Case {
        const char *name;
        QStringList objects;
    };
    const Case cases[] = {
        { "ListItem", { "T", "A", "G" } },
        { "ListItemRightDetail", { "T", "D", "A", "G" } },
        { "ImageListItem", { "T", "I", "A", "G" } },
        { "ImageListItemRightButton", { "T", "I", "B", "G" } },
        { "ImageListItemBottomDetail", { "T", "D", "I", "A", "G" } },
        { "ImageListItemBottomDetailRightButton", { "T", "D", "I", "B", "G" } },
        { "Custom", { "G", "T", "D", "I", "A", "B" } },
    };
    for (const Case &c : cases) {
        FakeListView view;
        view.AppearanceSlot(TAppearanceType::Item)->SetName(QString::fromLatin1(c.name));
        TVOListViewItem *row = view.Items().Add();
        QStringList names;
        for (int i = 0; i < row->Count(); ++i)
            names.append(row->Objects().GetObject(i)->Name());
        EXPECT_EQ(names, c.objects) << c.name;
    }
    FakeListView view;
    TVOListViewItem *header = view.Items().Add();
    // The purpose is changed after the row was added, and the row must then hold the header's
    // single object instead of the four that "ListItem" gives.
    header->SetPurpose(TVOListItemPurpose::Header);
    EXPECT_EQ(header->Count(), 1);
    EXPECT_EQ(header->Objects().GetObject(0)->Name(), QStringLiteral("T"));
}

} // namespace
} // namespace kirn
