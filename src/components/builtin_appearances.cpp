/*
 * Builds the ready-made row appearances, lays out their objects and enters them in the registry. A
 * family's base constructor picks the objects to show, and its edit-mode variants call that
 * constructor with true and then switch on a glyph button. When sizes are updated, a family first
 * lets the base compute its sizes, then places objects from left to right and gives the title or
 * detail the width that remains. Each offset is derived from the actual place and width of the
 * object before it, so the order of the statements matters.
 */
#include "components/builtin_appearances.h"

#include "components/appearance_placement.h"
#include "components/appearance_registry.h"
#include "components/list_errors.h"
#include "components/list_view_host.h"

#include <algorithm>

namespace kirn {

namespace {

// The glyph button of an edit-mode variant: its kind, shown.
void ShowEditGlyph(TVOItemAppearanceObjects &appearance, TVOGlyphButtonType type)
{
    // The kind and the visibility are written to the default values, and RestoreDefaults then
    // brings the button itself in line with them. Setting them on the button alone would make them
    // look like deviations from its defaults.
    TVOCustomGlyphButtonObjectAppearance &twin = *appearance.GlyphButton().GetDefaultValues();
    twin.SetButtonType(type);
    twin.SetVisible(true);
    appearance.GlyphButton().RestoreDefaults();
}

// The room for objects across the row: the control's width less the item spaces (the scroll bar
// counts whether it shows or not).
double OuterWidth(const ListViewHost &owner)
{
    // A control 320 wide with item spaces of 10 on either side leaves 300. The result is not
    // clamped here and goes below zero when the spaces exceed the width.
    const QMarginsF spaces = owner.GetFinalItemSpaces(true);
    return owner.Width() - spaces.left() - spaces.right();
}

double ActualX(const TVOCommonObjectAppearance &object)
{
    // Layouts write the internal offset but read the actual one, so an object has to be placed
    // before others are measured from it.
    return object.ActualPlaceOffset().x();
}

void SetInternalY(TVOCommonObjectAppearance &object, double y)
{
    // The counterpart of SetInternalX: the horizontal place set earlier survives.
    object.SetInternalPlaceOffset(QPointF(object.InternalPlaceOffset().x(), y));
}

// What an object at the row's end takes from the text's width, with the gap in front of it.
double EndRoom(const TVOCommonObjectAppearance &object, double gap)
{
    // An accessory 20 wide with a gap of 7 takes 27; one of width 0 takes nothing, not even the
    // gap.
    return object.ActualWidth() > 0 ? object.ActualWidth() + gap : 0;
}

// The layout shared by the two bottom-detail families; endObject is the accessory or the text button.
void LayOutBottomDetail(TVOItemAppearanceObjects &appearance, const TVOCommonObjectAppearance &endObject)
{
    ListAssert(appearance.Owner() != nullptr);
    // With 300 across, an image 40 wide and an accessory 20 wide, and actual offsets equal to the
    // internal ones, the image sits at -3, the title at -3 + 40 + 10 = 47, and its width is 300 -
    // 47 - (20 + 4) = 229.
    const double outer = OuterWidth(*appearance.Owner());
    TVOCommonObjectAppearance &image = appearance.Image();
    TVOCommonObjectAppearance &text = appearance.Text();
    TVOCommonObjectAppearance &detail = appearance.Detail();
    const bool hasImage = image.ActualWidth() != 0;
    // The image goes first because both texts are measured from its actual place. Without an image
    // the offset returns to 0, so that no shift remains from an earlier layout.
    SetInternalX(image, hasImage ? -3 : 0);
    const double gap = hasImage ? 10 : 0;
    SetInternalX(text, ActualX(image) + image.ActualWidth() + gap);
    text.SetInternalWidth(AtLeast1(outer - ActualX(text) - EndRoom(endObject, 4)));
    // The title goes 9 up and the detail 9 down, which puts their offsets 18 apart and makes two
    // lines of them.
    SetInternalY(text, -9);
    SetInternalX(detail, ActualX(image) + image.ActualWidth() + gap);
    SetInternalY(detail, 9);
    // The title's place serves for the detail as well, because both were given the same horizontal
    // offset. A change to one offset needs the same change in the other.
    detail.SetInternalWidth(AtLeast1(outer - ActualX(text) - EndRoom(endObject, 4)));
}

} // namespace

KIRN_DEFINE_APPEARANCE_CLASS(TCustomizeItemObjects, TPresetBase)

TCustomizeItemObjects::TCustomizeItemObjects()
{
    // This appearance is its own group and adds the objects itself instead of going through
    // ShowObjects. It has no UpdateSizes of its own, so none of the width calculations in the
    // families below apply to it.
    m_groupClass = &StaticClass();
    AddObject(GlyphButton(), false);
    AddObject(Text(), true);
    AddObject(Detail(), true);
    AddObject(Image(), true);
    AddObject(Accessory(), false);
    AddObject(TextButton(), false);
}

KIRN_DEFINE_APPEARANCE_CLASS(TListItemAppearance, TPresetBase)

TListItemAppearance::TListItemAppearance(bool isItemEdit)
{
    // StaticClass here names this family class even when a variant is being constructed, so the
    // delete and check box variants pass the same class as the plain row.
    ShowObjects(StaticClass(), isItemEdit, { Text(), Accessory() });
}

void TListItemAppearance::UpdateSizes()
{
    WithinUpdate(*this, [&] {
        // The base sizes come first, because the widths read below have to be current.
        UpdateBaseSizes();
        ListAssert(Owner() != nullptr);
        const double outer = OuterWidth(*Owner());
        // With 300 across, the title at 0 and an accessory 20 wide, the title gets 300 - 0 - 27 =
        // 273. In a very narrow control it stays at 1 instead of going negative.
        Text().SetInternalWidth(AtLeast1(outer - ActualX(Text()) - EndRoom(Accessory(), 7)));
    });
}

KIRN_DEFINE_APPEARANCE_CLASS(TListItemDeleteAppearance, TListItemAppearance)

TListItemDeleteAppearance::TListItemDeleteAppearance()
    : TListItemAppearance(true)
{
    // The base constructor has already shown the title and the accessory in edit mode; the variant
    // adds nothing but the glyph. Its layout is the inherited UpdateSizes.
    ShowEditGlyph(*this, TVOGlyphButtonType::Delete);
}

KIRN_DEFINE_APPEARANCE_CLASS(TListItemShowCheckAppearance, TListItemAppearance)

TListItemShowCheckAppearance::TListItemShowCheckAppearance()
    : TListItemAppearance(true)
{
    ShowEditGlyph(*this, TVOGlyphButtonType::Checkbox);
}

KIRN_DEFINE_APPEARANCE_CLASS(TListItemRightDetailAppearance, TPresetBase)

TListItemRightDetailAppearance::TListItemRightDetailAppearance(bool isItemEdit)
{
    // The alignment is changed in the default values before ShowObjects brings out the detail.
    // UpdateSizes tests the detail's current alignment, so a row that changes it gets the other
    // placement there.
    TVOCustomTextObjectAppearance &detail = *Detail().GetDefaultValues();
    detail.SetAlign(TVOListItemAlign::Trailing);
    detail.SetTextAlign(TTextAlign::Trailing);
    ShowObjects(StaticClass(), isItemEdit, { Text(), Detail(), Accessory() });
}

void TListItemRightDetailAppearance::UpdateSizes()
{
    WithinUpdate(*this, [&] {
        UpdateBaseSizes();
        // Without an owner the base sizes stand. The return leaves the lambda alone, so
        // WithinUpdate still gets control back.
        if (!Owner())
            return;
        const double outer = OuterWidth(*Owner());
        // The title takes a fixed share, 180 of 300, whatever the length of its text. The detail
        // is fitted into the rest, so this width must be set before the detail is measured.
        Text().SetInternalWidth(outer * 0.6);
        double width;
        if (Detail().Align() == TVOListItemAlign::Trailing) {
            // A trailing detail is offset from the right edge, hence the negative value. With an
            // accessory 20 wide it is -27, and the width is 300 - 27 - (180 + 4) = 89. The gap of
            // 7 stays even when the accessory has no width.
            SetInternalX(Detail(), -(Accessory().ActualWidth() + 7));
            width = outer + ActualX(Detail()) - (Text().ActualWidth() + 4);
        } else {
            // Any other alignment puts the detail 4 after the title, counted without the glyph
            // button's width. With the title at 0 and 180 wide and no glyph width, that is 184,
            // and the width is 300 - 184 - 20 = 96.
            SetInternalX(Detail(), ActualX(Text()) + Text().ActualWidth() - GlyphButton().ActualWidth() + 4);
            width = outer - ActualX(Detail()) - Accessory().ActualWidth();
        }
        Detail().SetInternalWidth(AtLeast1(width));
    });
}

KIRN_DEFINE_APPEARANCE_CLASS(TListItemRightDetailDeleteAppearance, TListItemRightDetailAppearance)

TListItemRightDetailDeleteAppearance::TListItemRightDetailDeleteAppearance()
    : TListItemRightDetailAppearance(true)
{
    ShowEditGlyph(*this, TVOGlyphButtonType::Delete);
}

KIRN_DEFINE_APPEARANCE_CLASS(TListItemRightDetailShowCheckAppearance, TListItemRightDetailAppearance)

TListItemRightDetailShowCheckAppearance::TListItemRightDetailShowCheckAppearance()
    : TListItemRightDetailAppearance(true)
{
    ShowEditGlyph(*this, TVOGlyphButtonType::Checkbox);
}

KIRN_DEFINE_APPEARANCE_CLASS(TImageListItemAppearance, TPresetBase)

TImageListItemAppearance::TImageListItemAppearance(bool isItemEdit)
{
    // The image joins the title and the accessory; its width decides in UpdateSizes where the
    // title starts.
    ShowObjects(StaticClass(), isItemEdit, { Text(), Image(), Accessory() });
}

void TImageListItemAppearance::UpdateSizes()
{
    WithinUpdate(*this, [&] {
        UpdateBaseSizes();
        ListAssert(Owner() != nullptr);
        const double outer = OuterWidth(*Owner());
        const bool hasImage = Image().ActualWidth() != 0;
        SetInternalX(Image(), hasImage ? -3 : 0);
        if (Image().ActualWidth() > 0)
            SetInternalX(Text(), ActualX(Image()) + Image().ActualWidth() + 4);
        // With 300 across, an image 40 wide at -3 and an accessory 20 wide, the title starts at 41
        // and gets 300 - 41 - 27 = 232.
        Text().SetInternalWidth(AtLeast1(outer - ActualX(Text()) - EndRoom(Accessory(), 7)));
    });
}

KIRN_DEFINE_APPEARANCE_CLASS(TImageListItemDeleteAppearance, TImageListItemAppearance)

TImageListItemDeleteAppearance::TImageListItemDeleteAppearance()
    : TImageListItemAppearance(true)
{
    ShowEditGlyph(*this, TVOGlyphButtonType::Delete);
}

KIRN_DEFINE_APPEARANCE_CLASS(TImageListItemShowCheck, TImageListItemAppearance)

TImageListItemShowCheck::TImageListItemShowCheck()
    : TImageListItemAppearance(true)
{
    ShowEditGlyph(*this, TVOGlyphButtonType::Checkbox);
}

KIRN_DEFINE_APPEARANCE_CLASS(TImageListItemRightButtonAppearance, TPresetBase)

TImageListItemRightButtonAppearance::TImageListItemRightButtonAppearance(bool isItemEdit)
{
    // The text button takes the place the accessory has in the plain image row, so UpdateSizes
    // reserves room for the button instead.
    ShowObjects(StaticClass(), isItemEdit, { Text(), Image(), TextButton() });
}

void TImageListItemRightButtonAppearance::UpdateSizes()
{
    WithinUpdate(*this, [&] {
        UpdateBaseSizes();
        ListAssert(Owner() != nullptr);
        const double outer = OuterWidth(*Owner());
        const bool hasImage = Image().ActualWidth() != 0;
        SetInternalX(Image(), hasImage ? -3 : 0);
        // The title is placed in either case: after an image 40 wide it starts at -3 + 40 + 4 =
        // 41, and without one at 0, since both the shift and the gap fall away.
        SetInternalX(Text(), ActualX(Image()) + Image().ActualWidth() + (hasImage ? 4 : 0));
        // A text button 60 wide takes 68 with its gap, which leaves 300 - 41 - 68 = 191.
        Text().SetInternalWidth(AtLeast1(outer - ActualX(Text()) - EndRoom(TextButton(), 8)));
    });
}

KIRN_DEFINE_APPEARANCE_CLASS(TImageListItemRightButtonDeleteAppearance, TImageListItemRightButtonAppearance)

TImageListItemRightButtonDeleteAppearance::TImageListItemRightButtonDeleteAppearance()
    : TImageListItemRightButtonAppearance(true)
{
    ShowEditGlyph(*this, TVOGlyphButtonType::Delete);
}

KIRN_DEFINE_APPEARANCE_CLASS(TImageListItemRightButtonShowCheckAppearance, TImageListItemRightButtonAppearance)

TImageListItemRightButtonShowCheckAppearance::TImageListItemRightButtonShowCheckAppearance()
    : TImageListItemRightButtonAppearance(true)
{
    ShowEditGlyph(*this, TVOGlyphButtonType::Checkbox);
}

KIRN_DEFINE_APPEARANCE_CLASS(TImageListItemBottomDetailAppearance, TPresetBase)

TImageListItemBottomDetailAppearance::TImageListItemBottomDetailAppearance(bool isItemEdit)
{
    ShowObjects(StaticClass(), isItemEdit, { Text(), Detail(), Image(), Accessory() });
}

void TImageListItemBottomDetailAppearance::UpdateSizes()
{
    WithinUpdate(*this, [&] {
        UpdateBaseSizes();
        // This family and the text button one share a layout and differ just in the object that
        // ends the row.
        LayOutBottomDetail(*this, Accessory());
    });
}

KIRN_DEFINE_APPEARANCE_CLASS(TImageListItemBottomDetailShowCheckAppearance, TImageListItemBottomDetailAppearance)

TImageListItemBottomDetailShowCheckAppearance::TImageListItemBottomDetailShowCheckAppearance()
    : TImageListItemBottomDetailAppearance(true)
{
    // The two bottom-detail families have a check box variant but no delete variant.
    ShowEditGlyph(*this, TVOGlyphButtonType::Checkbox);
}

KIRN_DEFINE_APPEARANCE_CLASS(TImageListItemBottomDetailRightButtonAppearance, TPresetBase)

TImageListItemBottomDetailRightButtonAppearance::TImageListItemBottomDetailRightButtonAppearance(bool isItemEdit)
{
    ShowObjects(StaticClass(), isItemEdit, { Text(), Detail(), Image(), TextButton() });
}

void TImageListItemBottomDetailRightButtonAppearance::UpdateSizes()
{
    WithinUpdate(*this, [&] {
        UpdateBaseSizes();
        // The text button is handed over as the end object, so its width plus 4 is kept free
        // beside both lines.
        LayOutBottomDetail(*this, TextButton());
    });
}

KIRN_DEFINE_APPEARANCE_CLASS(
    TImageListItemBottomDetailRightButtonShowCheckAppearance, TImageListItemBottomDetailRightButtonAppearance)

TImageListItemBottomDetailRightButtonShowCheckAppearance::TImageListItemBottomDetailRightButtonShowCheckAppearance()
    : TImageListItemBottomDetailRightButtonAppearance(true)
{
    ShowEditGlyph(*this, TVOGlyphButtonType::Checkbox);
}

KIRN_DEFINE_APPEARANCE_CLASS(TListHeaderObjects, TPresetBase)

TListHeaderObjects::TListHeaderObjects()
{
    m_groupClass = &StaticClass();
    // Visibility is set in the default values and then restored into the text, the same two steps
    // ShowEditGlyph takes, before the text is added.
    Text().DefaultValues()->SetVisible(true);
    Text().RestoreDefaults();
    AddObject(Text(), true);
}

void TListHeaderObjects::UpdateSizes()
{
    WithinUpdate(*this, [&] {
        UpdateBaseSizes();
        ListAssert(Owner() != nullptr);
        // The text gets the full room, as this appearance adds no other object to share the row
        // with.
        Text().SetInternalWidth(OuterWidth(*Owner()));
    });
}

void RegisterBuiltInAppearances(AppearanceRegistry &registry)
{
    using O = TRegisterAppearanceOption;
    // The registry stores the address of the class object and compares by it, so the objects
    // passed here have to outlive the registry's use of them.
    const auto add = [&](const AppearanceClass &cls, const char *name, TRegisterAppearanceOptions options) {
        registry.RegisterAppearance(&cls, QString::fromLatin1(name), options);
    };
    // The order of these calls is the order GetRegisteredAppearances returns, and the earlier
    // entry wins a lookup by name.
    add(TVOEmptyItemObjects::StaticClass(), "", { O::Item });
    // Fits all four slots (1 + 2 + 4 + 8 = 15) but is the default of none.
    add(TCustomizeItemObjects::StaticClass(), "Custom", { O::Footer, O::Header, O::Item, O::ItemEdit });
    // The default for normal rows; a later registration with DefaultItem takes that over.
    add(TListItemAppearance::StaticClass(), "ListItem", { O::Item, O::DefaultItem });
    add(TListItemDeleteAppearance::StaticClass(), "ListItemDelete", { O::ItemEdit });
    // Edit mode starts with the check box variant, not the delete one.
    add(TListItemShowCheckAppearance::StaticClass(), "ListItemShowCheck", { O::ItemEdit, O::DefaultItemEdit });
    add(TListItemRightDetailAppearance::StaticClass(), "ListItemRightDetail", { O::Item });
    add(TListItemRightDetailDeleteAppearance::StaticClass(), "ListItemRightDetailDelete", { O::ItemEdit });
    add(TListItemRightDetailShowCheckAppearance::StaticClass(), "ListItemRightDetailShowCheck", { O::ItemEdit });
    add(TImageListItemAppearance::StaticClass(), "ImageListItem", { O::Item });
    add(TImageListItemDeleteAppearance::StaticClass(), "ImageListItemDelete", { O::ItemEdit });
    add(TImageListItemShowCheck::StaticClass(), "ImageListItemShowCheck", { O::ItemEdit });
    add(TImageListItemBottomDetailAppearance::StaticClass(), "ImageListItemBottomDetail", { O::Item });
    add(TImageListItemBottomDetailShowCheckAppearance::StaticClass(), "ImageListItemBottomDetailShowCheck",
        { O::ItemEdit });
    add(TImageListItemBottomDetailRightButtonAppearance::StaticClass(), "ImageListItemBottomDetailRightButton",
        { O::Item });
    add(TImageListItemBottomDetailRightButtonShowCheckAppearance::StaticClass(),
        "ImageListItemBottomDetailRightButtonShowCheck", { O::ItemEdit });
    add(TImageListItemRightButtonAppearance::StaticClass(), "ImageListItemRightButton", { O::Item });
    add(TImageListItemRightButtonDeleteAppearance::StaticClass(), "ImageListItemRightButtonDelete", { O::ItemEdit });
    add(TImageListItemRightButtonShowCheckAppearance::StaticClass(), "ImageListItemRightButtonShowCheck",
        { O::ItemEdit });
    // One class serves both slots and is the default of both: 1 + 2 + 16 + 32 = 51.
    add(TListHeaderObjects::StaticClass(), "ListHeader", { O::Footer, O::Header, O::DefaultFooter, O::DefaultHeader });
}

} // namespace kirn
