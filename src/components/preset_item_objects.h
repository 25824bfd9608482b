// Row appearance bases with behaviour: the standard defaults and base layout step, building and
// refreshing the objects of a row, and families of appearances (group classes) that share a row's
// objects so that switching between them only refreshes the objects.
#pragma once

#include "components/appearance_objects.h"

#include <functional>
#include <initializer_list>

namespace kirn {

class TVOCustomItemObjects : public TVOItemAppearanceObjects {
    KIRN_APPEARANCE_CLASS(TVOCustomItemObjects)
public:
    TVOCustomItemObjects();

    int DefaultHeight() const override { return 44; }
    void UpdateSizes() override;
    TVOListItemStyleResources *GetStyleResources() const;

protected:
    // The accessory's and the glyph button's internal size from the style (30 by 30 without it).
    void SetInternalSize(TVOCustomAccessoryObjectAppearance &accessory, const TVOListItemStyleResources *resources);
    void SetInternalSize(TVOCustomGlyphButtonObjectAppearance &glyph, const TVOListItemStyleResources *resources);
    static void SetTextDefaults(TVOCustomTextObjectAppearance &text);
    // The base layout step (inside an update batch of the caller).
    void UpdateBaseSizes();
};

class TVOPresetItemObjects : public TVOCustomItemObjects {
    KIRN_APPEARANCE_CLASS(TVOPresetItemObjects)
public:
    TVOPresetItemObjects();

    // The family whose members share a row's objects; none: the objects are always built anew.
    virtual const AppearanceClass *GetGroupClass() const { return nullptr; }
    // Whether the appearance is an edit-mode appearance (its registration carries ItemEdit).
    virtual bool GetIsItemEdit() const;

    void ResetObjects(TVOListViewItem *row) override;
    void InitEditModeObjects(TVOListViewItem *row) override;

private:
    void BuildObjects(TVOListViewItem *row);
};

// The base of the built-in appearances: family and edit flag kept in fields.
class TPresetBase : public TVOPresetItemObjects {
    KIRN_APPEARANCE_CLASS(TPresetBase)
public:
    TPresetBase();

    const AppearanceClass *GetGroupClass() const override;
    bool GetIsItemEdit() const override { return m_isItemEdit; }

protected:
    // Sets up a family member: the family, the edit flag, the objects it shows (made visible and
    // published in this order) and the glyph button, published only by edit-mode variants.
    void ShowObjects(const AppearanceClass &family, bool isItemEdit,
        std::initializer_list<std::reference_wrapper<TVOCommonObjectAppearance>> shownObjects);

    const AppearanceClass *m_groupClass = nullptr;
    bool m_isItemEdit = false;
};

} // namespace kirn
