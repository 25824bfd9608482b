/*
 * Checks how a single row hands its contents to the objects that display it, and what it keeps
 * itself. SetData finds the object by name: plain values are stored in the row and shown, data
 * objects move on to the display object, and bitmaps are copied into an image that the row holds
 * for that name. Texts and check state stay with the row, so its objects can be thrown away and
 * rebuilt when the appearance or purpose changes. FakeListView stands in for the control and
 * counts the notices a row sends.
 */
#include "components/list_view_item.h"

#include "components/item_appearance_properties.h"
#include "components/list_errors.h"
#include "components/list_item_glyph_button.h"
#include "components/list_item_image.h"
#include "components/list_item_text.h"

#include "fixtures/components/fake_list_view.h"

#include <gtest/gtest.h>

namespace kirn {
namespace {

using test::FakeListView;

// Instance data of a row object: counts how many are alive, so a leak or a double free shows.
struct CountedData : ListDataObject {
    explicit CountedData(int &alive)
        : alive(alive)
    {
        ++alive;
    }
    ~CountedData() override { --alive; }
    // Refers to a counter of the test, which has to outlive every instance because the destructor
    // still writes to it.
    int &alive;
};

// A row object that keeps the data object handed to it.
class DataKeeper : public TVOListItemObject {
public:
    using TVOListItemObject::TVOListItemObject;
    void Render(QPainter &, int, TVOListItemDrawStates, int) override { }
    void SetData(ListValue value) override
    {
        // Takes the object out of the value only when it is a CountedData; otherwise the one
        // already held stays. The move assignment frees the previous object, which is what brings
        // the count back to 1 on a second hand-over.
        if (auto data = value.takeObject<CountedData>())
            kept = std::move(data);
    }
    std::unique_ptr<CountedData> kept;
};

TEST(ListViewItemTest, PlainValuesAreKeptAndShownByTheObjectOfTheirName)
{
    FakeListView view(false); // rows without objects of their own
    TVOListViewItem *row = view.Items().Add();
    EXPECT_FALSE(row->HasData(QStringLiteral("det1")));
    EXPECT_TRUE(row->Data(QStringLiteral("det1")).isEmpty());

    auto *det1 = TVOListItemObject::Create<TVOListItemText>(row);
    // The name is what links the object to the value, so it is set before SetData. For "det2" no
    // object exists, and the row simply keeps the value.
    det1->SetName(QStringLiteral("det1"));
    row->SetData(QStringLiteral("det1"), ListValue(QStringLiteral("Boiler")));
    EXPECT_TRUE(row->HasData(QStringLiteral("det1")));
    EXPECT_EQ(row->Data(QStringLiteral("det1")).toString(), QStringLiteral("Boiler"));
    EXPECT_EQ(det1->Text(), QStringLiteral("Boiler"));
    row->SetData(QStringLiteral("det1"), ListValue(7));
    EXPECT_EQ(det1->Text(), QStringLiteral("7"));
    row->SetData(QStringLiteral("det2"), ListValue());
    EXPECT_TRUE(row->HasData(QStringLiteral("det2"))); // an empty value is a value too
}

TEST(ListViewItemTest, DataObjectsGoToTheirObjectAndAreNeverLeaked)
{
    // Declared outside the block so that the count can be read after the list, its row and the
    // keeper are gone. It must then be 0, which shows that the last held object was freed exactly
    // once.
    int alive = 0;
    {
        FakeListView view(false);
        TVOListViewItem *row = view.Items().Add();
        auto *keeper = TVOListItemObject::Create<DataKeeper>(row);
        keeper->SetName(QStringLiteral("Background"));

        row->SetData(QStringLiteral("Background"), ListValue(std::make_unique<CountedData>(alive)));
        EXPECT_EQ(alive, 1);
        EXPECT_NE(keeper->kept, nullptr);
        EXPECT_FALSE(row->HasData(QStringLiteral("Background"))); // the row keeps no object
        EXPECT_TRUE(row->Data(QStringLiteral("Background")).isEmpty());

        row->SetData(QStringLiteral("Background"), ListValue(std::make_unique<CountedData>(alive)));
        EXPECT_EQ(alive, 1); // the object freed the one it held

        // Nobody of that name: the data object is freed, not leaked.
        row->SetData(QStringLiteral("Nobody"), ListValue(std::make_unique<CountedData>(alive)));
        EXPECT_EQ(alive, 1);
    }
    EXPECT_EQ(alive, 0);
}

TEST(ListViewItemTest, BitmapsAreCopiedIntoTheRowsOwnPerNameBitmap)
{
    FakeListView view(false); // rows without objects of their own
    TVOListViewItem *row = view.Items().Add();
    auto *photo = TVOListItemObject::Create<TVOListItemImage>(row);
    photo->SetName(QStringLiteral("photo"));

    QImage first(4, 4, QImage::Format_ARGB32);
    first.fill(Qt::red);
    row->SetData(QStringLiteral("photo"), ListValue::fromBitmap(first));
    // The row's image for a name keeps its address. The second SetData writes the 8 x 8 picture
    // into the same QImage, so the pointer held by the image object stays valid and shows the new
    // picture.
    const QImage *kept = row->DataBitmap(QStringLiteral("photo"));
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(photo->Bitmap(), kept);
    EXPECT_FALSE(row->HasData(QStringLiteral("photo")));

    QImage second(8, 8, QImage::Format_ARGB32);
    second.fill(Qt::green);
    row->SetData(QStringLiteral("photo"), ListValue::fromBitmap(second));
    EXPECT_EQ(row->DataBitmap(QStringLiteral("photo")), kept); // reused, copied anew
    EXPECT_EQ(kept->size(), QSize(8, 8));

    // An object that owns its bitmap cannot be pointed at an image the row owns, so handing over a
    // bitmap now fails the assertion.
    photo->SetOwnsBitmap(true);
    EXPECT_THROW(row->SetData(QStringLiteral("photo"), ListValue::fromBitmap(first)), ListAssertion);
}

TEST(ListViewItemTest, TheCheckStateIsTheGlyphButtonsWhenThereIsOne)
{
    FakeListView view;
    // The appearance is chosen before the row's objects are asked for, because this one brings the
    // glyph button that the test needs.
    view.AppearanceSlot(TAppearanceType::Item)->SetName(QStringLiteral("ListItemShowCheck"));
    TVOListViewItem *row = view.Items().Add();
    auto *glyph = row->Objects().GlyphButton();
    ASSERT_NE(glyph, nullptr);
    row->SetChecked(true);
    EXPECT_TRUE(glyph->Checked());
    EXPECT_TRUE(row->Checked());
    ASSERT_EQ(view.itemChanges.size(), 1u);
    row->SetChecked(true);
    EXPECT_EQ(view.itemChanges.size(), 1u); // unchanged: no notice

    // Checked follows the button at once, without waiting for the row. SyncCheckedState then
    // brings the row's own CheckedState in line, and the two steps together add one notice, from 1
    // to 2.
    glyph->SetChecked(false); // the user toggled the button
    EXPECT_FALSE(row->Checked());
    row->SyncCheckedState();
    EXPECT_FALSE(row->CheckedState());
    EXPECT_EQ(view.itemChanges.size(), 2u);
}

// Texts and check state are set before the appearance changes, so the new objects can get them
// only from the row. The detail text must last through two changes of family until an object shows
// it.
TEST(ListViewItemTest, RebuiltObjectsKeepTheRowsTextsAndCheckState)
{
    FakeListView view;
    TVOListViewItem *row = view.Items().Add();
    row->SetText(QStringLiteral("Lobby"));
    row->SetDetail(QStringLiteral("Ground floor"));
    row->SetChecked(true);
    // Another family: the objects are built anew from what the row keeps.
    view.AppearanceSlot(TAppearanceType::Item)->SetName(QStringLiteral("ImageListItemShowCheck"));
    ASSERT_NE(row->Objects().TextObject(), nullptr);
    EXPECT_EQ(row->Objects().TextObject()->Text(), QStringLiteral("Lobby"));
    ASSERT_NE(row->Objects().GlyphButton(), nullptr);
    EXPECT_TRUE(row->Objects().GlyphButton()->Checked());
    view.AppearanceSlot(TAppearanceType::Item)->SetName(QStringLiteral("ListItemRightDetail"));
    ASSERT_NE(row->Objects().DetailObject(), nullptr);
    EXPECT_EQ(row->Objects().DetailObject()->Text(), QStringLiteral("Ground floor"));
}

TEST(ListViewItemTest, PurposeChangesRebuildOnlyRowsWithObjects)
{
    FakeListView view;
    // Nothing has asked for this row's objects, so the change of purpose must not build them. The
    // heights are still invalidated, since a row's height can depend on its purpose.
    TVOListViewItem *bare = view.Items().Add();
    const int heightsBefore = view.heightInvalidations;
    bare->SetPurpose(TVOListItemPurpose::Header);
    EXPECT_FALSE(bare->HasObjects());
    EXPECT_GT(view.heightInvalidations, heightsBefore);

    TVOListViewItem *built = view.Items().Add();
    built->SetText(QStringLiteral("Section"));
    EXPECT_NE(built->Objects().AccessoryObject(), nullptr); // a list item has an accessory
    built->SetPurpose(TVOListItemPurpose::Header);
    EXPECT_EQ(built->Objects().AccessoryObject(), nullptr); // the header appearance has none
    EXPECT_EQ(built->Objects().TextObject()->Text(), QStringLiteral("Section"));

    const int heights = view.heightInvalidations;
    // Setting the height it already has must not trigger a new layout of the list.
    built->SetHeight(built->Height());
    EXPECT_EQ(view.heightInvalidations, heights);
}

// A row made on its own has no list to notify and none to look up its position in, so both calls
// throw instead of returning a default such as -1.
TEST(ListViewItemTest, ARowOutsideAListControlFailsAnAssertion)
{
    TVOListViewItem row;
    EXPECT_THROW(row.SetText(QStringLiteral("x")), ListAssertion);
    EXPECT_THROW(row.Index(), ListAssertion);
}

} // namespace
} // namespace kirn
