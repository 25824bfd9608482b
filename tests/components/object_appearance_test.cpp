/*
 * Checks how appearances hold display settings, report changes to them and hand them on to a row's
 * objects. A setter compares with the stored value and calls the change callback on a difference;
 * RestoreDefaults and Assign bring in values from a default twin or another appearance.
 * CreateObject, ResetObject and AssignTo carry the settings to row objects, which are found by
 * name. The row tests use a view whose rows start empty, so the objects they look up are those the
 * test itself made.
 */
#include "components/object_appearance.h"

#include "components/appearance_objects.h"
#include "components/item_appearance_properties.h"
#include "components/list_errors.h"
#include "components/list_item_text.h"
#include "components/list_item_text_button.h"

#include "fixtures/components/fake_list_view.h"

#include <gtest/gtest.h>

namespace kirn {
namespace {

using test::FakeListView;

// Counts the reports of one appearance. The callback holds this counter's address, so the counter
// must neither move nor go away while the appearance can still report.
struct ChangeCounter {
    explicit ChangeCounter(TVOObjectAppearance &appearance)
    {
        appearance.SetOnChange([this](TVOObjectAppearance *) { ++count; });
    }
    int count = 0;
};

TEST(ObjectAppearanceTest, SettersReportOnlyRealChanges)
{
    TVOTextObjectAppearance text;
    ChangeCounter changes(text);
    // A negative width is raised to 0, which equals the stored value, so nothing is reported.
    text.SetWidth(-5);
    EXPECT_EQ(text.Width(), 0);
    EXPECT_EQ(changes.count, 0); // already 0
    text.SetWidth(20);
    text.SetWidth(20);
    text.SetTextColor(0xFF112233);
    text.SetTextColor(0xFF112233);
    text.SetPlaceOffset(QPointF(0, 5));
    // One report each for the width, the colour and the offset; the repeated calls add none.
    EXPECT_EQ(changes.count, 3);
    text.SetOpacity(std::nan(""));
    text.SetOpacity(std::nan("")); // NaN never equals: always a change
    // The two NaN calls take the count from 3 to 5.
    EXPECT_EQ(changes.count, 5);
}

TEST(ObjectAppearanceTest, TwinsAndTheFirstCopyReportNothing)
{
    TVOTextObjectAppearance text;
    ASSERT_NE(text.GetDefaultValues(), nullptr);
    EXPECT_TRUE(text.GetDefaultValues()->IsDefaultValues());
    // Ends the chain: without this, creating an appearance would create twins without end.
    EXPECT_EQ(text.GetDefaultValues()->DefaultValues(), nullptr); // a twin has no twin
    int twinChanges = 0;
    text.GetDefaultValues()->SetOnChange([&](TVOObjectAppearance *) { ++twinChanges; });
    // Changes what RestoreDefaults brings back later, yet stays silent even though a callback is
    // set.
    text.GetDefaultValues()->SetWidth(10);
    EXPECT_EQ(twinChanges, 0);

    ChangeCounter changes(text);
    text.RestoreDefaults();
    EXPECT_EQ(text.Width(), 10);
    // The width is the one value that differs from the twin, going from 0 to 10, hence a single
    // report.
    EXPECT_EQ(changes.count, 1);
}

// The start names differ by kind because a row's objects are looked up by name; a later test
// relies on "G" to make a text collide with a glyph button.
TEST(ObjectAppearanceTest, StartValuesOfEachKind)
{
    TVOTextObjectAppearance text;
    EXPECT_EQ(text.Name(), QStringLiteral("T"));
    EXPECT_FALSE(text.Visible());
    EXPECT_EQ(text.TextAlign(), TTextAlign::Center);
    EXPECT_EQ(text.Opacity(), 1);
    TVOTextButtonObjectAppearance button;
    EXPECT_EQ(button.Name(), QStringLiteral("B"));
    EXPECT_TRUE(button.Enabled());
    TVOGlyphButtonObjectAppearance glyph;
    EXPECT_EQ(glyph.Name(), QStringLiteral("G"));
    EXPECT_TRUE(glyph.ClickOnSelect());
    EXPECT_EQ(glyph.ButtonType(), TVOGlyphButtonType::Add);
    TVOImageObjectAppearance image;
    EXPECT_EQ(image.Name(), QStringLiteral("I"));
    TVOAccessoryObjectAppearance accessory;
    EXPECT_EQ(accessory.Name(), QStringLiteral("A"));
}

TEST(ObjectAppearanceTest, ActualValuesPreferTheExplicitOnes)
{
    TVOTextObjectAppearance text;
    text.SetPlaceOffset(QPointF(0, 5));
    text.SetInternalPlaceOffset(QPointF(12, 0));
    // X comes from the internal offset and Y from the explicit one, so the two points combine by
    // coordinate instead of one replacing the other whole.
    EXPECT_EQ(text.ActualPlaceOffset(), QPointF(12, 5));
    text.SetInternalWidth(30);
    EXPECT_EQ(text.ActualWidth(), 0); // invisible
    // Ignores visibility, unlike ActualWidth, which answers 0 for a hidden object. The explicit
    // width is still 0 here, which counts as not set and lets the internal 30 through.
    EXPECT_EQ(text.WidthWhenVisible(), 30);
    text.SetVisible(true);
    EXPECT_EQ(text.ActualWidth(), 30);
    text.SetWidth(12);
    // An explicit width wins over the internal 30 once it is set.
    EXPECT_EQ(text.ActualWidth(), 12);
}

TEST(ObjectAppearanceTest, CopiesWholeKindsAndOnlyTheCommonPartAcrossKinds)
{
    TVOTextObjectAppearance source;
    source.SetWidth(40);
    // A comparison that looked at X alone would take this offset for unchanged and lose the 7.
    source.SetPlaceOffset(QPointF(0, 7)); // differs only in Y
    source.SetTextColor(0xFF445566);
    source.SetIsDetailText(true);

    TVOTextObjectAppearance text;
    text.Assign(source);
    EXPECT_EQ(text.Width(), 40);
    EXPECT_EQ(text.PlaceOffset(), QPointF(0, 7));
    EXPECT_EQ(text.TextColor(), 0xFF445566u);
    EXPECT_TRUE(text.IsDetailText());

    TVOImageObjectAppearance image;
    image.SetScalingMode(TVOImageScalingMode::Stretch);
    image.Assign(source);
    EXPECT_EQ(image.Width(), 40);
    // The width is common to both kinds and is copied, while the scaling mode belongs to images
    // and has to survive a copy from a text.
    EXPECT_EQ(image.ScalingMode(), TVOImageScalingMode::Stretch);
    EXPECT_EQ(image.Name(), QStringLiteral("I")); // names are never copied
}

TEST(ObjectAppearanceTest, CopyIntoARowTextLaysTheAppearanceOverTheStyle)
{
    FakeListView view(false); // rows without objects of their own
    TVOListViewItem *row = view.Items().Add();
    auto *object = TVOListItemObject::Create<TVOListItemText>(row);
    // Kept before any appearance is applied, to compare with after the first AssignTo.
    const ListFont styleFont = object->Font();

    TVOTextObjectAppearance text;
    text.SetVisible(true);
    // The object is passed as its base type, so the text settings arrive only if AssignTo deals
    // with its real kind at run time.
    text.AssignTo(static_cast<TVOListItemObject &>(*object));
    EXPECT_EQ(object->TextColor(), view.Resources().DefaultTextColor); // colour 0 leaves it
    EXPECT_EQ(object->Font(), styleFont); // default family and size leave them

    text.SetTextColor(0xFF00AA00);
    text.SetFont(ListFont { QStringLiteral("DejaVu Serif"), 12, ListFont::Italic });
    text.SetIsDetailText(true);
    text.AssignTo(static_cast<TVOListItemObject &>(*object));
    EXPECT_EQ(object->TextColor(), 0xFF00AA00u); // over the detail style's colour
    EXPECT_EQ(object->Font().family, QStringLiteral("DejaVu Serif"));
    // The font is merged by field: family and italic come from the appearance, while the size has
    // to be that of the detail style.
    EXPECT_EQ(object->Font().size, view.Resources().DetailTextFont.size);
    EXPECT_EQ(object->Font().style, unsigned(ListFont::Italic));
}

TEST(ObjectAppearanceTest, DataNamedTextsShowTheRowsValue)
{
    FakeListView view(false); // rows without objects of their own
    TVOListViewItem *row = view.Items().Add();
    // The key equals the appearance's name, and the value is stored before CreateObject reads it.
    row->SetData(QStringLiteral("det1"), ListValue(QStringLiteral("12 lamps")));
    TVOTextObjectAppearance named;
    named.SetName(QStringLiteral("det1"));
    named.CreateObject(row);
    TVOTextObjectAppearance missing;
    missing.SetName(QStringLiteral("det2"));
    missing.CreateObject(row);
    EXPECT_EQ(static_cast<TVOListItemText *>(row->Objects().FindObject(QStringLiteral("det1")))->Text(),
        QStringLiteral("12 lamps"));
    // A name without data still gets its object, with no text. The static_cast checks no kind and
    // relies on CreateObject having made a text under this name; a null QString equals an empty
    // one, so either passes.
    EXPECT_EQ(static_cast<TVOListItemText *>(row->Objects().FindObject(QStringLiteral("det2")))->Text(), QString());
}

TEST(ObjectAppearanceTest, ARefreshKeepsTheRowsOwnButtonText)
{
    FakeListView view(false); // rows without objects of their own
    TVOListViewItem *row = view.Items().Add();
    TVOTextButtonObjectAppearance button;
    button.SetText(QStringLiteral("Open"));
    button.CreateObject(row);
    auto *object = row->Objects().TextButton();
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->Text(), QStringLiteral("Open"));
    // Stored as the row's own text, which takes precedence over the appearance's "Open" at the
    // next reset.
    row->SetButtonText(QStringLiteral("Details"));
    button.ResetObject(row);
    // The pointer from before the reset is used again: a refresh updates the existing object.
    EXPECT_EQ(object->Text(), QStringLiteral("Details"));

    TVOTextButtonObjectAppearance other;
    other.SetName(QStringLiteral("More"));
    other.SetText(QStringLiteral("More"));
    other.CreateObject(row);
    auto *more = row->Objects().FindObjectT<TVOListItemTextButton>(QStringLiteral("More"));
    // Set on the object directly, not through the row, so the reset puts the appearance's text
    // back.
    more->SetText(QStringLiteral("changed"));
    other.ResetObject(row);
    EXPECT_EQ(more->Text(), QStringLiteral("More"));
}

TEST(ObjectAppearanceTest, AnObjectOfAnotherKindIsLeftAlone)
{
    FakeListView view(false); // rows without objects of their own
    TVOListViewItem *row = view.Items().Add();
    auto *impostor = TVOListItemObject::Create<TVOListItemText>(row);
    // The same name as a glyph button's start name, so the lookup finds this text and the kind
    // check alone can refuse it. Without that check the width would become 30.
    impostor->SetName(QStringLiteral("G"));
    impostor->SetWidth(5);
    TVOGlyphButtonObjectAppearance glyph;
    glyph.SetWidth(30);
    glyph.ResetObject(row);
    EXPECT_EQ(impostor->Width(), 5);
}

} // namespace
} // namespace kirn
