/*
 * Checks how the setup classes dress a list view: a TVOListView is built and handed to a setup
 * constructor, and its appearance objects are then read back. The constructor does the whole job,
 * so no further call stands between building the setup and checking the list. Normal rows and
 * edit-mode rows have appearance objects of their own, which is why several checks run over both.
 * The last test works on row data instead: it fills in check-box glyphs by hand and asks whether
 * some row counts as checked.
 */
#include "app/list_view_setup.h"

#include "components/appearance_objects.h"
#include "components/list_view.h"
#include "components/multi_detail_appearances.h"

#include <gtest/gtest.h>

namespace kirn {
namespace {

using B = TGenericListViewSetupButton;

// Casts the base pointer to the multi-detail class and throws when the object is of another class
// or the pointer is null. The exception fails the running test with a readable message, where
// dereferencing a failed cast would bring down the test program.
TVOMultiDetailItemAppearance &multiDetail(TVOItemAppearanceObjects *objects)
{
    auto *look = dynamic_cast<TVOMultiDetailItemAppearance *>(objects);
    if (look == nullptr)
        throw std::runtime_error("not a multi-detail appearance");
    return *look;
}

TEST(ListViewSetupTest, OnlyTheChosenActionButtonsShow)
{
    // A set of requested buttons and the visibility expected of the five button objects. The flags
    // stand in the order of the five checks in the loop, so the right pair reads false, false,
    // false, true, true.
    struct Case {
        const char *name;
        TGenericListViewSetupButtons buttons;
        bool checkbox, left, middleLeft, middleRight, right;
    };
    const Case cases[] = {
        { "check box only", { B::Checkbox }, true, false, false, false, false },
        { "the right pair", { B::ActionButtonMiddleRight, B::ActionButtonRight }, false, false, false, true, true },
        { "all five",
            { B::Checkbox, B::ActionButtonLeft, B::ActionButtonMiddleLeft, B::ActionButtonMiddleRight,
                B::ActionButtonRight },
            true, true, true, true, true },
        { "none", {}, false, false, false, false, false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new list for each case keeps buttons shown by an earlier case from leaking into the
        // next; the empty set at the end would otherwise follow directly on a list with five
        // visible buttons.
        TVOListView list;
        TGenericListViewSetup setup(&list, 0xFF112233, 0xFF445566, c.buttons, true, false);
        // The normal and the edit-mode objects are separate, so a button switched on in one of
        // them would go unnoticed if the other alone were checked.
        for (TVOItemAppearanceObjects *objects : { list.ItemObjects(), list.ItemEditObjects() }) {
            TVOMultiDetailItemAppearance &look = multiDetail(objects);
            EXPECT_EQ(look.Checkbox().Visible(), c.checkbox);
            EXPECT_EQ(look.ActionButtonLeft().Visible(), c.left);
            EXPECT_EQ(look.ActionButtonMiddleLeft().Visible(), c.middleLeft);
            EXPECT_EQ(look.ActionButtonMiddleRight().Visible(), c.middleRight);
            EXPECT_EQ(look.ActionButtonRight().Visible(), c.right);
            // These three do not depend on the chosen buttons: even with the empty set the detail
            // text and the tag stay visible and the image stays hidden.
            EXPECT_FALSE(look.Image().Visible());
            EXPECT_TRUE(look.MultiDetail1().Visible());
            EXPECT_TRUE(look.Tag().Visible());
        }
        EXPECT_EQ(list.ItemHeight(), 90);
        EXPECT_EQ(list.ItemEditHeight(), 90);
    }
}

TEST(ListViewSetupTest, TheMultiDetailLook)
{
    TVOListView list;
    TGenericListViewSetup setup(&list, 0xFF112233, 0xFF445566,
        { B::Checkbox, B::ActionButtonLeft, B::ActionButtonMiddleLeft, B::ActionButtonRight }, false, true);
    // The two colours are followed from the constructor arguments to the setup's own fields here,
    // and further down to the line colours of the tag.
    EXPECT_EQ(setup.tagLineColor, 0xFF112233u);
    EXPECT_EQ(setup.tagLineColorSelected, 0xFF445566u);
    TVOMultiDetailItemAppearance &look = multiDetail(list.ItemObjects());

    EXPECT_EQ(look.Text().TextColor(), 0xFF000000u);
    EXPECT_EQ(look.Text().FontSize(), 15);
    // Compares the whole style value, so the check fails if a further style is set beside Bold.
    EXPECT_EQ(look.Text().Font().style, unsigned(ListFont::Bold));
    EXPECT_EQ(look.MultiDetail2().TextColor(), 0xFF5F5F5Fu);
    EXPECT_EQ(look.MultiDetail2().FontSize(), 12);
    EXPECT_EQ(look.Image().Width(), 60);
    EXPECT_EQ(look.Image().Height(), 60);

    const TVOTagAppearanceData &tag = look.Tag().AppearanceData();
    EXPECT_EQ(tag.Gap, 8);
    EXPECT_EQ(tag.Font.size, 10);
    EXPECT_EQ(tag.TextAlign, TTextAlign::Leading);
    EXPECT_EQ(tag.Trimming, TTextTrimming::Character);
    EXPECT_EQ(tag.BackgroundLineColor, 0xFF112233u);
    EXPECT_EQ(tag.BackgroundLineColorSelected, 0xFF445566u);

    // A text check box: its front glyph is 18, the background glyph keeps the common 48.
    const TVOActionButtonAppearanceData &checkbox = look.Checkbox().AppearanceData();
    EXPECT_EQ(checkbox.ForeGroundGlyphSize, 18);
    EXPECT_EQ(checkbox.BackGroundGlyphSize, 48);
    EXPECT_FALSE(checkbox.useStandardFontForForegroundGlyph);
    EXPECT_EQ(checkbox.TextVertAlign, TTextAlign::Leading);

    const TVOActionButtonAppearanceData &right = look.ActionButtonRight().AppearanceData();
    EXPECT_EQ(right.ForeGroundGlyphSize, 28);
    // QMarginsF takes left, top, right, bottom, so the -8 is the top margin. The left button below
    // has zero margins, which shows that this shift is not shared by the buttons.
    EXPECT_EQ(right.GlyphMargins, QMarginsF(0, -8, 0, 0));
    EXPECT_EQ(right.TextPosition, TVOActionButtonTextPosition::bottom);
    EXPECT_EQ(right.borderStrokeDash, TStrokeDash::Dot);
    EXPECT_EQ(right.borderColor, 0xFF4D4D4Du);
    EXPECT_TRUE(right.showBorder);
    EXPECT_FALSE(right.ShowBackground);
    EXPECT_EQ(look.ActionButtonRight().Width(), 60);

    const TVOActionButtonAppearanceData &left = look.ActionButtonLeft().AppearanceData();
    EXPECT_EQ(left.ForeGroundGlyphSize, 48);
    EXPECT_EQ(left.TextColor, 0xFF000000u);
    EXPECT_FALSE(left.showBorder);
    EXPECT_EQ(left.GlyphMargins, QMarginsF(0, 0, 0, 0));
    EXPECT_EQ(left.Font.size, 18);

    // Not a glyph: the middle-left button writes its text in the standard font.
    const TVOActionButtonAppearanceData &middleLeft = look.ActionButtonMiddleLeft().AppearanceData();
    EXPECT_TRUE(middleLeft.useStandardFontForForegroundGlyph);
    EXPECT_EQ(middleLeft.ForeGroundGlyphSize, 18);

    // Edit-mode rows move the image and the texts right and show the glyph button.
    TVOMultiDetailItemAppearance &edit = multiDetail(list.ItemEditObjects());
    EXPECT_EQ(edit.Image().PlaceOffset().x(), 30);
    EXPECT_EQ(edit.Text().PlaceOffset().x(), 95);
    EXPECT_EQ(edit.Detail().PlaceOffset().x(), 95);
    EXPECT_TRUE(edit.GlyphButton().Visible());
    // The normal rows keep offset 0 although the edit rows were moved to 95. This would fail if
    // both modes shared one appearance object.
    EXPECT_EQ(look.Text().PlaceOffset().x(), 0);

    // Header and footer rows get the empty appearance.
    EXPECT_NE(dynamic_cast<TVOEmptyItemObjects *>(list.AppearanceSlot(TAppearanceType::Header)->Objects()), nullptr);
    EXPECT_NE(dynamic_cast<TVOEmptyItemObjects *>(list.AppearanceSlot(TAppearanceType::Footer)->Objects()), nullptr);
}

TEST(ListViewSetupTest, TheHomeListLook)
{
    TVOListView list;
    THomeListViewSetup setup(&list, 0xFF010203, 0xFF040506);
    EXPECT_EQ(list.ItemHeight(), 120);
    EXPECT_EQ(list.ItemEditHeight(), 120);
    for (TVOItemAppearanceObjects *objects : { list.ItemObjects(), list.ItemEditObjects() }) {
        // The home list has an appearance class of its own, so the multi-detail helper is not used
        // here. The assertion after the cast has to end the test on null, because the lines below
        // dereference the pointer.
        auto *look = dynamic_cast<TVOHomeListItemAppearance *>(objects);
        ASSERT_NE(look, nullptr);
        EXPECT_TRUE(look->TextBottom().Visible());
        EXPECT_EQ(look->TextBottom().TextColor(), 0xFF5F5F5Fu);
        EXPECT_TRUE(look->ActionButtonMiddleLeft().Visible());
        EXPECT_EQ(look->ActionButtonMiddleLeft().AppearanceData().TextVertAlign, TTextAlign::Leading);
        EXPECT_EQ(look->Tag().AppearanceData().BackgroundLineColor, 0xFF010203u);
        EXPECT_FALSE(look->Image().Visible());
    }
}

// One row with the glyph "U" is enough, wherever it stands: "V", "U", "V" gives true. The
// comparison is case-sensitive, since "V" with "u" gives false, and a list without rows gives
// false as well.
TEST(ListViewSetupTest, AnythingCheckedLooksForTheCheckedGlyph)
{
    const struct {
        QStringList glyphs; // one row each; empty: the row has no check-box data
        bool checked;
    } cases[] = {
        { {}, false },
        { { "", "V", "u" }, false },
        { { "V", "U", "V" }, true },
        { { "U" }, true },
    };
    for (const auto &c : cases) {
        TVOListView list;
        TGenericListViewSetup setup(&list, 0, 0, { B::Checkbox }, true, false);
        for (const QString &glyph : c.glyphs) {
            TVOListViewItem *row = list.Items().Add();
            row->SetText(QStringLiteral("row"));
            // An empty glyph leaves the row without objects and data, so the search also meets
            // rows that have nothing stored under "Checkbox" and must pass over them.
            if (!glyph.isEmpty()) {
                row->CreateObjects();
                auto data = std::make_unique<TVOActionButtonInstanceData>();
                data->Visible = true;
                data->ForegroundGlyph = glyph;
                // The fields are filled in before this line because the move gives the data away;
                // the local pointer must not be used afterwards.
                row->SetData(QStringLiteral("Checkbox"), ListValue(std::move(data)));
            }
        }
        EXPECT_EQ(LVIsAnythingChecked(&list), c.checked) << c.glyphs.join(',').toStdString();
    }
}

} // namespace
} // namespace kirn
