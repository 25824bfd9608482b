/*
 * Checks how an appearance slot chooses, replaces and caches its appearance, and how the registry
 * behind it resolves names and defaults. The slot tests each make a fake list view, change one
 * slot by name, class name, class or example, and read back the slot's class, height, activity or
 * objects. The view counts its appearance resets, which shows when a change reached the rows. The
 * registry is one shared instance, so the test that alters it must put its entries back before it
 * ends.
 */
#include "components/item_appearance_properties.h"

#include "components/appearance_registry.h"
#include "components/builtin_appearances.h"
#include "components/list_errors.h"
#include "components/list_item_text.h"

#include "fixtures/components/fake_list_view.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace kirn {
namespace {

using test::FakeListView;

TEST(AppearanceSlotTest, ControlsStartWithTheRegisteredDefaultsOrTheNullAppearance)
{
    FakeListView published;
    EXPECT_EQ(published.AppearanceSlot(TAppearanceType::Item)->Name(), QStringLiteral("ListItem"));
    EXPECT_EQ(published.AppearanceSlot(TAppearanceType::ItemEdit)->Name(), QStringLiteral("ListItemShowCheck"));
    EXPECT_EQ(
        published.AppearanceSlot(TAppearanceType::Header)->AppearanceClassName(), QStringLiteral("TListHeaderObjects"));
    EXPECT_EQ(
        published.AppearanceSlot(TAppearanceType::Footer)->AppearanceClassName(), QStringLiteral("TListHeaderObjects"));
    // Made with false, the view gets no registered defaults, and each of its four slots holds a
    // null appearance instead.
    FakeListView base(false);
    for (auto type :
        { TAppearanceType::Item, TAppearanceType::ItemEdit, TAppearanceType::Header, TAppearanceType::Footer })
        EXPECT_TRUE(base.AppearanceSlot(type)->Objects()->IsNull());
}

// One lookup by name: what is given to the slot, and the class and registered name it must then
// report. The first field only labels the case.
struct NameCase {
    const char *name;
    QString given;
    QString expectedClass;
    QString expectedName;
};

class SelectByNameTest : public testing::TestWithParam<NameCase> { };

TEST_P(SelectByNameTest, FindsTheRegisteredClass)
{
    const NameCase &c = GetParam();
    FakeListView view;
    TVOItemAppearanceProperties *slot = view.AppearanceSlot(TAppearanceType::Item);
    slot->SetName(c.given);
    EXPECT_EQ(slot->AppearanceClassName(), c.expectedClass);
    EXPECT_EQ(slot->Name(), c.expectedName);
}

// The last argument builds each test's name from the case's label, so labels must be unique and
// made of letters, digits or underscores, as GoogleTest requires.
INSTANTIATE_TEST_SUITE_P(Cases, SelectByNameTest,
    testing::Values(NameCase { "Empty", "", "TVOEmptyItemObjects", "" },
        NameCase { "Null", "Null", "TVONullItemObjects", "" },
        NameCase { "LowerCase", "imagelistitem", "TImageListItemAppearance", "ImageListItem" },
        NameCase { "Exact", "ListItemRightDetailDelete", "TListItemRightDetailDeleteAppearance",
            "ListItemRightDetailDelete" }),
    [](const testing::TestParamInfo<NameCase> &info) { return std::string(info.param.name); });

// Other names are matched without regard to letter case, but "Null" must be spelled exactly:
// "null" is looked up like an ordinary name and fails. A failed lookup throws before the slot is
// altered.
TEST(AppearanceSlotTest, UnregisteredNamesFailAndNullIsExact)
{
    FakeListView view;
    TVOItemAppearanceProperties *slot = view.AppearanceSlot(TAppearanceType::Item);
    EXPECT_THROW(slot->SetName(QStringLiteral("null")), ListAssertion);
    EXPECT_THROW(slot->SetName(QStringLiteral("NoSuchAppearance")), ListAssertion);
    EXPECT_EQ(slot->Name(), QStringLiteral("ListItem")); // unchanged
}

TEST(AppearanceSlotTest, SelectsByClassNameIgnoringLetterCase)
{
    FakeListView view;
    TVOItemAppearanceProperties *slot = view.AppearanceSlot(TAppearanceType::Item);
    slot->SetAppearanceClassName(QStringLiteral("timagelistitembottomdetailappearance"));
    EXPECT_EQ(slot->Name(), QStringLiteral("ImageListItemBottomDetail"));
    slot->SetAppearanceClassName(QStringLiteral("tlistitemappearance"));
    EXPECT_EQ(slot->AppearanceClassName(), QStringLiteral("TListItemAppearance"));
    // Classes that exist but were never registered are not found.
    slot->SetAppearanceClassName(QStringLiteral("TVONullItemObjects"));
    EXPECT_EQ(slot->AppearanceClassName(), QStringLiteral("TVOEmptyItemObjects"));
    EXPECT_EQ(slot->Name(), QString());
    // An unknown class name does not throw, unlike an unknown appearance name; the slot falls back
    // to the empty appearance.
    slot->SetAppearanceClassName(QStringLiteral("TSomethingElse"));
    EXPECT_EQ(slot->AppearanceClassName(), QStringLiteral("TVOEmptyItemObjects"));
}

TEST(AppearanceSlotTest, SwitchingBackGivesAFreshAppearanceAndCachesTheOldOnes)
{
    FakeListView view;
    TVOItemAppearanceProperties *slot = view.AppearanceSlot(TAppearanceType::Item);
    TVOItemAppearanceObjects *listItem = slot->Objects();
    listItem->Text().SetWidth(99);
    // Read after the width change, so that a reset caused by that change is not counted against
    // the SetName below.
    const int resets = view.appearanceResets;
    slot->SetName(QStringLiteral("ListItem")); // already selected: nothing
    EXPECT_EQ(slot->Objects(), listItem);
    EXPECT_EQ(view.appearanceResets, resets);

    slot->SetName(QStringLiteral("ImageListItem"));
    TVOItemAppearanceObjects *image = slot->Objects();
    slot->SetName(QStringLiteral("ListItem"));
    // The old object is still alive in the cache, so its address cannot have been reused and a
    // different pointer really means a new object.
    EXPECT_NE(slot->Objects(), listItem);
    EXPECT_EQ(slot->Objects()->Text().Width(), 0); // defaults again
    // The cache is looked up by class. It returns the replaced object whose text is 99 wide, while
    // the slot itself now holds a fresh one of the same class.
    EXPECT_EQ(slot->CachedAppearance(&TListItemAppearance::StaticClass()), listItem);
    EXPECT_EQ(slot->CachedAppearance(&TImageListItemAppearance::StaticClass()), image);
}

TEST(AppearanceSlotTest, HeightsAndActivity)
{
    FakeListView view;
    TVOItemAppearanceProperties *item = view.AppearanceSlot(TAppearanceType::Item);
    TVOItemAppearanceProperties *edit = view.AppearanceSlot(TAppearanceType::ItemEdit);
    EXPECT_EQ(item->GetHeight(), 44);
    EXPECT_FALSE(item->IsHeightStored());
    // Heights below 1 are raised to 1.
    item->SetHeight(0);
    EXPECT_EQ(item->GetHeight(), 1);
    item->SetHeight(90);
    EXPECT_TRUE(item->IsHeightStored());
    EXPECT_EQ(view.AppearanceSlot(TAppearanceType::Header)->GetHeight(), 24);

    EXPECT_TRUE(item->GetActive());
    EXPECT_FALSE(edit->GetActive());
    view.editMode = true;
    EXPECT_FALSE(item->GetActive());
    EXPECT_TRUE(edit->GetActive());
    // Activity depends on both slots: in edit mode the edit slot is active only while it has an
    // appearance, otherwise the item slot takes over.
    edit->SetAppearanceClass(nullptr);
    EXPECT_TRUE(item->GetActive()); // no edit appearance: the item slot draws edit mode
    EXPECT_FALSE(edit->GetActive());
    // Still 44 although the item slot was set to 90, so an edit slot without an appearance does
    // not borrow the item slot's height.
    EXPECT_EQ(edit->GetHeight(), 44);
}

TEST(AppearanceSlotTest, ExamplesAreCopiedIntoTheNewAppearance)
{
    FakeListView view;
    TVOItemAppearanceProperties *slot = view.AppearanceSlot(TAppearanceType::Item);
    // The test keeps ownership of the example and passes a plain pointer. The slot takes its class
    // and values, here an image width of 48.
    auto example = TImageListItemAppearance::StaticClass().Create();
    example->Image().SetWidth(48);
    slot->SetObjects(example.get());
    EXPECT_EQ(slot->Name(), QStringLiteral("ImageListItem"));
    EXPECT_EQ(slot->Objects()->Image().Width(), 48);
    slot->SetObjects(nullptr);
    EXPECT_EQ(slot->AppearanceClassName(), QStringLiteral("TVOEmptyItemObjects"));
}

// Two changes and three rows still give a single reset, which comes at EndUpdate. The row's text
// width of 100 shows that the rows were rebuilt from the changed appearance.
TEST(AppearanceSlotTest, ChangesInsideABatchRebuildTheRowsOnce)
{
    FakeListView view;
    for (int i = 0; i < 3; ++i)
        view.Items().Add()->SetText(QStringLiteral("row"));
    TVOItemAppearanceObjects *appearance = view.AppearanceSlot(TAppearanceType::Item)->Objects();
    const int resets = view.appearanceResets;
    appearance->BeginUpdate();
    appearance->Text().SetWidth(100);
    appearance->Accessory().SetVisible(false);
    EXPECT_EQ(view.appearanceResets, resets);
    appearance->EndUpdate();
    EXPECT_EQ(view.appearanceResets, resets + 1);
    EXPECT_EQ(view.Items().GetItem(0)->Objects().TextObject()->Width(), 100);
}

TEST(AppearanceRegistryTest, ADefaultOptionBelongsToOneClassAtATime)
{
    AppearanceRegistry &registry = AppearanceRegistry::Instance();
    using O = TRegisterAppearanceOption;
    EXPECT_EQ(registry.FindAppearanceOption(O::DefaultItem), &TListItemAppearance::StaticClass());
    // The built-in appearances; a list view made by an earlier test adds the multi-detail ones.
    const auto registered = registry.GetRegisteredAppearances();
    EXPECT_EQ(std::count_if(registered.begin(), registered.end(),
                  [](const TRegisteredAppearance &entry) { return entry.UnitName != u"MultiDetailAppearanceU"; }),
        19);
    EXPECT_EQ(registry.GetRegisteredAppearances({ O::Header }).size(), 2u); // Custom and ListHeader

    // Registering a class again replaces its options. Claiming DefaultItem also takes it from the
    // class that had it, which stays registered without it.
    registry.RegisterAppearance(
        &TImageListItemAppearance::StaticClass(), QStringLiteral("ImageListItem"), { O::Item, O::DefaultItem });
    EXPECT_EQ(registry.FindAppearanceOption(O::DefaultItem), &TImageListItemAppearance::StaticClass());
    EXPECT_FALSE(registry.Find(&TListItemAppearance::StaticClass())->Options.contains(O::DefaultItem));
    // Put the built-in registration back for the other tests.
    registry.RegisterAppearance(&TImageListItemAppearance::StaticClass(), QStringLiteral("ImageListItem"), { O::Item });
    // This has to name DefaultItem again, since the call above only drops it from the image class
    // and gives it to no other.
    registry.RegisterAppearance(
        &TListItemAppearance::StaticClass(), QStringLiteral("ListItem"), { O::Item, O::DefaultItem });
    // 68 is 64 + 4: two bits, one for each option passed in the call above.
    EXPECT_EQ(registry.Find(&TListItemAppearance::StaticClass())->Options.Bits(), 68u);
    EXPECT_EQ(registry.Find(&TListHeaderObjects::StaticClass())->Options.Bits(), 51u);
}

} // namespace
} // namespace kirn
