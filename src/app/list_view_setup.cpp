/*
 * Dresses list views in one of two row looks, chosen by which setup object is constructed. A
 * constructor names the appearance classes, sets the row heights, then fills the normal and the
 * edit appearance through withinUpdate, and finally clears the selection. The small helpers each
 * restore the defaults of one row part before setting it, so anything special to a part has to
 * follow its helper. LVIsAnythingChecked stands apart and reads the rows themselves.
 */
#include "app/list_view_setup.h"

#include "app/controls/palette.h"
#include "components/list_view.h"
#include "components/multi_detail_appearances.h"

namespace kirn {

namespace {

using Button = TGenericListViewSetupButton;
constexpr TAlphaColor kDetailGrey = 0xFF5F5F5F;
constexpr TAlphaColor kBorderGrey = 0xFF4D4D4D;

// Works on a copy of the font, so fields other than family, style and size keep their values.
void setFont(TVOCustomTextObjectAppearance &text, double size, unsigned style)
{
    ListFont font = text.Font();
    font.family = ListFont::DefaultFamily();
    font.style = style;
    text.SetFont(font);
    text.SetFontSize(size);
}

// Visibility is not set here, unlike in detailText, so the title keeps whatever the defaults give.
void titleText(TVOTextObjectAppearance &text)
{
    text.RestoreDefaults();
    text.SetTextColor(kBlack);
    setFont(text, 15, ListFont::Bold);
}

void detailText(TVOTextObjectAppearance &text)
{
    text.RestoreDefaults();
    text.SetVisible(true);
    text.SetTextColor(kDetailGrey);
    setFont(text, 12, 0);
}

// Ends with the image hidden. This runs after useAppearances has shown it, so a screen that wants
// the image must show it once the setup is done.
void rowImage(TVOCommonObjectAppearance &image)
{
    image.RestoreDefaults();
    image.SetWidth(60);
    image.SetHeight(60);
    image.SetVertAlign(TVOListItemAlign::Center);
    image.SetVisible(false);
}

void tagLine(TVOTagObjectAppearance &tag, TAlphaColor lineColor, TAlphaColor lineColorSelected)
{
    tag.RestoreDefaults();
    tag.SetVisible(true);
    // A reference, so the lines below change the appearance's own data; a copy would lose them.
    TVOTagAppearanceData &data = tag.AppearanceData();
    data.Font.size = 10;
    data.Font.style = 0;
    data.TextAlign = TTextAlign::Leading;
    data.Trimming = TTextTrimming::Character;
    data.BackgroundAppearance = TVOTagObjectBackgroundAppearance::Rectangle;
    data.EdgeRadius = 0;
    data.Gap = 8;
    data.BackgroundLineColor = lineColor;
    data.BackgroundLineColorSelected = lineColorSelected;
}

// What every round action button of a row starts with.
void actionButton(TVOActionButtonObjectAppearance &button)
{
    // Restoring comes first because it would wipe the values below. For the same reason callers
    // make their own changes after this call.
    button.RestoreDefaults();
    button.SetWidth(60);
    button.SetHeight(60);
    button.SetVertAlign(TVOListItemAlign::Center);
    button.SetVisible(true);
    TVOActionButtonAppearanceData &data = button.AppearanceData();
    data.BackgroundColor = kFrameGrey;
    data.TextColor = kDetailGrey;
    data.ShowText = true;
    data.BackGroundGlyphSize = 48;
    data.ForeGroundGlyphSize = 28;
    data.GlyphMargins = QMarginsF(0, -8, 0, 0);
    data.ShowBackground = false;
    data.Shape = TVOActionButtonShape::Round;
    data.TextPosition = TVOActionButtonTextPosition::bottom;
    data.Font.family = ListFont::DefaultFamily();
    data.Font.size = 10;
    data.showBorder = true;
    data.borderColor = kBorderGrey;
    data.borderStrokeDash = TStrokeDash::Dot;
}

// Differs from actionButton in the vertical alignment of the text alone.
void leadingActionButton(TVOActionButtonObjectAppearance &button)
{
    actionButton(button);
    button.AppearanceData().TextVertAlign = TTextAlign::Leading;
}

// Each button is either set up in full or hidden, so the set of buttons decides the row's look
// whatever was visible before. The two flags have an effect only when their button is in the set.
void multiDetailSettings(TVOMultiDetailItemAppearance &look, const TGenericListViewSetup &setup,
    TGenericListViewSetupButtons buttons, bool middleLeftIsGlyph, bool checkboxIsText)
{
    titleText(look.Text());
    detailText(look.MultiDetail1());
    detailText(look.MultiDetail2());
    rowImage(look.Image());
    tagLine(look.Tag(), setup.tagLineColor, setup.tagLineColorSelected);

    if (buttons.contains(Button::Checkbox)) {
        leadingActionButton(look.Checkbox());
        TVOActionButtonAppearanceData &data = look.Checkbox().AppearanceData();
        // As text, the checkbox keeps the background glyph size of 48 from actionButton and takes
        // a foreground of 18. As a glyph, it shrinks to 24 with a foreground of 22.
        if (checkboxIsText) {
            data.useStandardFontForForegroundGlyph = false;
            data.ForeGroundGlyphSize = 18;
        } else {
            data.BackGroundGlyphSize = 24;
            data.ForeGroundGlyphSize = 22;
        }
    } else {
        look.Checkbox().SetVisible(false);
    }

    if (buttons.contains(Button::ActionButtonLeft)) {
        // The common look is applied first and then partly overridden: the foreground glyph grows
        // from 28 to 48, the text from 10 to 18, and the border and the glyph's offset are
        // dropped.
        actionButton(look.ActionButtonLeft());
        TVOActionButtonAppearanceData &data = look.ActionButtonLeft().AppearanceData();
        data.TextVertAlign = TTextAlign::Center;
        data.Font.size = 18;
        data.BackgroundColor = kFrameGrey;
        data.TextColor = kBlack;
        data.showBorder = false;
        data.ForeGroundGlyphSize = 48;
        look.ActionButtonLeft().SetVisible(true);
        data.GlyphMargins = QMarginsF(0, 0, 0, 0);
    } else {
        look.ActionButtonLeft().SetVisible(false);
    }

    for (TVOActionButtonObjectAppearance *button : { &look.ActionButtonRight(), &look.ActionButtonMiddleRight() }) {
        // The address tells which of the two buttons the loop is at, and so which flag applies.
        const bool shown = button == &look.ActionButtonRight() ? buttons.contains(Button::ActionButtonRight)
                                                               : buttons.contains(Button::ActionButtonMiddleRight);
        if (shown)
            leadingActionButton(*button);
        else
            button->SetVisible(false);
    }

    if (buttons.contains(Button::ActionButtonMiddleLeft)) {
        leadingActionButton(look.ActionButtonMiddleLeft());
        // A glyph keeps the foreground size of 28 from actionButton; otherwise the standard font
        // at size 18 is used.
        if (!middleLeftIsGlyph) {
            TVOActionButtonAppearanceData &data = look.ActionButtonMiddleLeft().AppearanceData();
            data.useStandardFontForForegroundGlyph = true;
            data.ForeGroundGlyphSize = 18;
        }
    } else {
        look.ActionButtonMiddleLeft().SetVisible(false);
    }
}

// Takes no set of buttons: its three action buttons are made visible in every row, and a screen
// that does not want one has to hide it afterwards.
void homeListSettings(TVOHomeListItemAppearance &look, const TGenericListViewSetup &setup)
{
    titleText(look.Text());
    detailText(look.MultiDetail1());
    detailText(look.MultiDetail2());
    detailText(look.TextBottom());
    rowImage(look.Image());
    tagLine(look.Tag(), setup.tagLineColor, setup.tagLineColorSelected);
    leadingActionButton(look.ActionButtonRight());
    leadingActionButton(look.ActionButtonMiddleRight());
    leadingActionButton(look.ActionButtonMiddleLeft());
}

// Look is named by the caller and must match the class name given to useAppearances. If the list
// holds another appearance, the cast gives null and the settings are skipped without an error.
template <class Look, class Apply> void withinUpdate(TVOItemAppearanceObjects *objects, Apply apply)
{
    auto *look = dynamic_cast<Look *>(objects);
    if (look == nullptr)
        return;
    look->BeginUpdate();
    try {
        apply(*look);
    } catch (...) {
        // Every BeginUpdate needs its EndUpdate, so the update is closed here before the exception
        // travels on.
        look->EndUpdate();
        throw;
    }
    look->EndUpdate();
}

// The row appearance of both row kinds, the header and footer appearance, images shown, no swipe.
void useAppearances(TVOCustomListView *listview, const QString &rows, const QString &headers)
{
    listview->SetItemObjectsClassName(rows);
    listview->SetItemEditObjectsClassName(rows);
    listview->SetHeaderAppearanceClassName(headers);
    listview->SetFooterAppearanceClassName(headers);
    listview->ItemObjects()->Image().SetVisible(true);
    listview->ItemEditObjects()->Image().SetVisible(true);
    listview->SetCanSwipeDelete(false);
}

// Both modes get the same height, so rows do not change size when editing starts. The update pair
// groups the two changes.
void setHeights(TVOCustomListView *listview, int height)
{
    listview->BeginUpdate();
    listview->SetItemHeight(height);
    listview->SetItemEditHeight(height);
    listview->EndUpdate();
}

} // namespace

// Stores the colours and touches no list. THomeListViewSetup builds on this constructor so that
// the multi-detail setup does not run for its list.
TGenericListViewSetup::TGenericListViewSetup(TAlphaColor tagLineColor, TAlphaColor tagLineColorSelected)
    : tagLineColor(tagLineColor)
    , tagLineColorSelected(tagLineColorSelected)
{
}

// The delegated constructor has already stored the colours when the body runs, so the lambdas may
// read them through *this.
TGenericListViewSetup::TGenericListViewSetup(TVOCustomListView *listview, TAlphaColor tagLineColor,
    TAlphaColor tagLineColorSelected, TGenericListViewSetupButtons displayedButtons, bool middleLeftIsGlyph,
    bool checkboxIsText)
    : TGenericListViewSetup(tagLineColor, tagLineColorSelected)
{
    // No appearance is named "TVOListHeaderObjects": header and footer rows fall back to the empty one.
    useAppearances(listview, QStringLiteral("TVOMultiDetailItemAppearance"), QStringLiteral("TVOListHeaderObjects"));
    listview->SetEditMode(false);
    setHeights(listview, 90);
    withinUpdate<TVOMultiDetailItemAppearance>(listview->ItemObjects(), [&](TVOMultiDetailItemAppearance &look) {
        multiDetailSettings(look, *this, displayedButtons, middleLeftIsGlyph, checkboxIsText);
    });
    withinUpdate<TVOMultiDetailItemAppearance>(listview->ItemEditObjects(), [&](TVOMultiDetailItemAppearance &look) {
        // Edit rows start from the same settings as normal rows; the shifts come afterwards so
        // that restoring defaults cannot undo them.
        multiDetailSettings(look, *this, displayedButtons, middleLeftIsGlyph, checkboxIsText);
        // Moves the content right in edit mode, where the glyph button is shown. The image starts
        // at 30 and is 60 wide, so it ends at 90 and the text at 95 leaves a gap of 5. The
        // vertical offsets are kept.
        look.Image().SetPlaceOffset(QPointF(30, look.Image().PlaceOffset().y()));
        look.Text().SetPlaceOffset(QPointF(95, look.Text().PlaceOffset().y()));
        look.Detail().SetPlaceOffset(QPointF(95, look.Detail().PlaceOffset().y()));
        look.GlyphButton().SetVisible(true);
    });
    listview->SetSelected(nullptr);
}

// Unlike the multi-detail setup, this leaves the list's edit mode as it finds it.
THomeListViewSetup::THomeListViewSetup(
    TVOCustomListView *listview, TAlphaColor tagLineColor, TAlphaColor tagLineColorSelected)
    : TGenericListViewSetup(tagLineColor, tagLineColorSelected)
{
    useAppearances(listview, QStringLiteral("TVOHomeListItemAppearance"), QStringLiteral("TVOListHeaderObjects"));
    setHeights(listview, 120);
    // Normal and edit rows get identical settings here, without a shift for edit mode.
    for (TVOItemAppearanceObjects *objects : { listview->ItemObjects(), listview->ItemEditObjects() }) {
        withinUpdate<TVOHomeListItemAppearance>(
            objects, [&](TVOHomeListItemAppearance &look) { homeListSettings(look, *this); });
    }
    listview->SetSelected(nullptr);
}

// Stops at the first row whose "Checkbox" object shows exactly the glyph "U". Rows without that
// object, or without instance data for it, count as unchecked, and an empty list gives false. Code
// that changes the glyph for a checked row must change this comparison too.
bool LVIsAnythingChecked(TVOCustomListView *listview)
{
    for (int i = 0; i < listview->ItemCount(); ++i) {
        TVOListViewItem *row = listview->GetItem(i);
        const auto *checkbox
            = dynamic_cast<TVOListItemActionButton *>(row->Objects().ObjectByName(QStringLiteral("Checkbox")));
        if (checkbox != nullptr && checkbox->InstanceData() != nullptr
            && checkbox->InstanceData()->ForegroundGlyph == QLatin1String("U"))
            return true;
    }
    return false;
}

} // namespace kirn
