/*
 * Gives row appearances their standard object defaults, works out layout sizes and puts the
 * objects on a list row. Defaults are written to each object's twin and then copied into the
 * object itself. When a row is built, the sizes are brought up to date first; then the appearance
 * already recorded on the row decides whether its objects are refreshed or replaced, and finally
 * this appearance is recorded for the next such decision. Built-in appearances must name their
 * family before a row is built, because the group lookup asserts it.
 */
#include "components/preset_item_objects.h"

#include "components/appearance_registry.h"
#include "components/list_errors.h"
#include "components/list_item_style_resources.h"
#include "components/list_view_host.h"
#include "components/list_view_item.h"
#include "components/style_image.h"

namespace kirn {

KIRN_DEFINE_APPEARANCE_CLASS(TVOCustomItemObjects, TVOItemAppearanceObjects)

TVOCustomItemObjects::TVOCustomItemObjects()
{
    // The twin is set first and RestoreDefaults copies it over, here and in the blocks below; a
    // value written to the object alone would be lost at the next restore.
    TVOCustomGlyphButtonObjectAppearance &glyph = *GlyphButton().GetDefaultValues();
    glyph.SetAlign(TVOListItemAlign::Leading);
    glyph.SetVertAlign(TVOListItemAlign::Center);
    glyph.SetButtonType(TVOGlyphButtonType::Checkbox);
    glyph.SetVisible(false);
    GlyphButton().RestoreDefaults();

    TVOCustomTextObjectAppearance &text = *Text().GetDefaultValues();
    SetTextDefaults(text);
    text.SetVisible(true);
    Text().RestoreDefaults();

    TVOCustomTextObjectAppearance &detail = *Detail().GetDefaultValues();
    SetTextDefaults(detail);
    detail.SetVisible(false);
    detail.SetIsDetailText(true);
    Detail().RestoreDefaults();

    TVOCustomTextButtonObjectAppearance &button = *TextButton().GetDefaultValues();
    button.SetAlign(TVOListItemAlign::Trailing);
    button.SetVertAlign(TVOListItemAlign::Center);
    button.SetButtonType(TVOTextButtonType::Normal);
    button.SetTrimming(TTextTrimming::Character);
    // The explicit 64 wins over any internal width; the height comes from the internal 31 of
    // UpdateBaseSizes while the explicit height is 0.
    button.SetWidth(64);
    button.SetVisible(false);
    TextButton().RestoreDefaults();

    TVOCustomAccessoryObjectAppearance &accessory = *Accessory().GetDefaultValues();
    accessory.SetAlign(TVOListItemAlign::Trailing);
    accessory.SetVertAlign(TVOListItemAlign::Center);
    accessory.SetAccessoryType(TVOAccessoryType::More);
    accessory.SetVisible(false);
    Accessory().RestoreDefaults();

    TVOCustomImageObjectAppearance &image = *Image().GetDefaultValues();
    image.SetWidth(29);
    image.SetHeight(29);
    image.SetVertAlign(TVOListItemAlign::Center);
    image.SetVisible(false);
    Image().RestoreDefaults();

    // During construction the virtual call cannot reach a derived override, so the height starts
    // at 44 even for a class with another DefaultHeight.
    SetHeight(DefaultHeight());
}

void TVOCustomItemObjects::SetTextDefaults(TVOCustomTextObjectAppearance &text)
{
    text.SetAlign(TVOListItemAlign::Leading);
    text.SetTextVertAlign(TTextAlign::Center);
    text.SetTextAlign(TTextAlign::Leading);
    text.SetTrimming(TTextTrimming::Character);
}

TVOListItemStyleResources *TVOCustomItemObjects::GetStyleResources() const
{
    return Owner() ? Owner()->GetStyleResources() : nullptr;
}

void TVOCustomItemObjects::SetInternalSize(
    TVOCustomAccessoryObjectAppearance &accessory, const TVOListItemStyleResources *resources)
{
    // A missing style and a missing normal image both end in the fallback of 30 per side.
    const StyleImage *image = resources ? resources->Accessory(accessory.AccessoryType()).Normal : nullptr;
    accessory.SetInternalWidth(image ? image->Width() : 30);
    accessory.SetInternalHeight(image ? image->Height() : 30);
}

void TVOCustomItemObjects::SetInternalSize(
    TVOCustomGlyphButtonObjectAppearance &glyph, const TVOListItemStyleResources *resources)
{
    const StyleImage *image = nullptr;
    if (resources) {
        switch (glyph.ButtonType()) {
        case TVOGlyphButtonType::Add:
            image = resources->ButtonAddItemStyleImage.Normal;
            break;
        case TVOGlyphButtonType::Delete:
            image = resources->ButtonDeleteItemStyleImage.Normal;
            break;
        case TVOGlyphButtonType::Checkbox:
            image = resources->ButtonCheckboxStyleImage.Normal;
            break;
        }
    }
    glyph.SetInternalWidth(image ? image->Width() : 30);
    glyph.SetInternalHeight(image ? image->Height() : 30);
}

void TVOCustomItemObjects::UpdateBaseSizes()
{
    // GetStyleResources copes with a missing owner, but this layout step requires one.
    ListAssert(Owner() != nullptr);
    const TVOListItemStyleResources *resources = GetStyleResources();
    SetInternalSize(Accessory(), resources);
    SetInternalSize(GlyphButton(), resources);
    // Only x becomes -6 and y is kept; with another alignment the internal offset stays as it was.
    if (GlyphButton().Align() == TVOListItemAlign::Leading)
        GlyphButton().SetInternalPlaceOffset(QPointF(-6, GlyphButton().InternalPlaceOffset().y()));
    TextButton().SetInternalHeight(31);
}

void TVOCustomItemObjects::UpdateSizes()
{
    WithinUpdate(*this, [&] { UpdateBaseSizes(); });
}

KIRN_DEFINE_APPEARANCE_CLASS(TVOPresetItemObjects, TVOCustomItemObjects)

TVOPresetItemObjects::TVOPresetItemObjects() = default;

// A class that is not in the registry counts as not being for edit mode.
bool TVOPresetItemObjects::GetIsItemEdit() const
{
    const TRegisterAppearanceValue *value = AppearanceRegistry::Instance().Find(&ClassType());
    return value && value->Options.contains(TRegisterAppearanceOption::ItemEdit);
}

void TVOPresetItemObjects::BuildObjects(TVOListViewItem *row)
{
    // The batch is opened again inside UpdateSizes, so updates nest here; it is also closed when
    // building an object throws.
    WithinUpdate(*this, [&] {
        UpdateSizes();
        const AppearanceClass *group = GetGroupClass();
        TVOItemAppearanceObjects *builder = row->ObjectList().Appearance();
        // Switching between two members of one family keeps the row's objects and only copies
        // settings into them. With no group, or with no earlier appearance on the row, the objects
        // are built anew.
        if (group && builder && builder->ClassType().InheritsFrom(group)) {
            for (TVOCommonObjectAppearance *object : GetObjects())
                object->ResetObject(row);
        } else {
            row->ObjectList().Clear();
            // The objects are being built now: no second build from a property write.
            row->SetHasObjects();
            for (TVOCommonObjectAppearance *object : GetObjects())
                object->CreateObject(row);
        }
    });
    // This has to come last: the family test above needs the appearance that built the row before.
    // If a step throws, the row's recorded appearance is left unchanged.
    row->ObjectList().SetAppearance(this);
}

void TVOPresetItemObjects::ResetObjects(TVOListViewItem *row)
{
    BuildObjects(row);
}

void TVOPresetItemObjects::InitEditModeObjects(TVOListViewItem *row)
{
    BuildObjects(row);
}

KIRN_DEFINE_APPEARANCE_CLASS(TPresetBase, TVOPresetItemObjects)

TPresetBase::TPresetBase() = default;

void TPresetBase::ShowObjects(const AppearanceClass &family, bool isItemEdit,
    std::initializer_list<std::reference_wrapper<TVOCommonObjectAppearance>> shownObjects)
{
    // Both fields are set before anything else because GetIsItemEdit, called at the end, reads the
    // flag.
    m_isItemEdit = isItemEdit;
    m_groupClass = &family;
    for (TVOCommonObjectAppearance &object : shownObjects) {
        // Visibility goes through the twin, so a later RestoreDefaults does not hide the object
        // again.
        object.DefaultValues()->SetVisible(true);
        object.RestoreDefaults();
    }
    for (TVOCommonObjectAppearance &object : shownObjects)
        AddObject(object, true);
    AddObject(GlyphButton(), GetIsItemEdit());
}

const AppearanceClass *TPresetBase::GetGroupClass() const
{
    ListAssert(m_groupClass != nullptr);
    return m_groupClass;
}

} // namespace kirn
