// The ready-made row appearances of the list control: plain rows, rows with a detail on the right,
// with an image, with an image and a text button, with an image and the detail below the title,
// the header and footer row, and a customisable appearance. Each normal appearance has edit-mode
// variants of its own family that show a delete toggle or a check box in front of the row.
#pragma once

#include "components/preset_item_objects.h"

namespace kirn {

class TCustomizeItemObjects : public TPresetBase {
    KIRN_APPEARANCE_CLASS(TCustomizeItemObjects)
public:
    TCustomizeItemObjects();
};

// Title and accessory.
class TListItemAppearance : public TPresetBase {
    KIRN_APPEARANCE_CLASS(TListItemAppearance)
public:
    TListItemAppearance()
        : TListItemAppearance(false)
    {
    }
    void UpdateSizes() override;

protected:
    explicit TListItemAppearance(bool isItemEdit);
};

class TListItemDeleteAppearance : public TListItemAppearance {
    KIRN_APPEARANCE_CLASS(TListItemDeleteAppearance)
public:
    TListItemDeleteAppearance();
};

class TListItemShowCheckAppearance : public TListItemAppearance {
    KIRN_APPEARANCE_CLASS(TListItemShowCheckAppearance)
public:
    TListItemShowCheckAppearance();
};

// Title, detail on the right, accessory.
class TListItemRightDetailAppearance : public TPresetBase {
    KIRN_APPEARANCE_CLASS(TListItemRightDetailAppearance)
public:
    TListItemRightDetailAppearance()
        : TListItemRightDetailAppearance(false)
    {
    }
    void UpdateSizes() override;

protected:
    explicit TListItemRightDetailAppearance(bool isItemEdit);
};

class TListItemRightDetailDeleteAppearance : public TListItemRightDetailAppearance {
    KIRN_APPEARANCE_CLASS(TListItemRightDetailDeleteAppearance)
public:
    TListItemRightDetailDeleteAppearance();
};

class TListItemRightDetailShowCheckAppearance : public TListItemRightDetailAppearance {
    KIRN_APPEARANCE_CLASS(TListItemRightDetailShowCheckAppearance)
public:
    TListItemRightDetailShowCheckAppearance();
};

// Image, title, accessory.
class TImageListItemAppearance : public TPresetBase {
    KIRN_APPEARANCE_CLASS(TImageListItemAppearance)
public:
    TImageListItemAppearance()
        : TImageListItemAppearance(false)
    {
    }
    void UpdateSizes() override;

protected:
    explicit TImageListItemAppearance(bool isItemEdit);
};

class TImageListItemDeleteAppearance : public TImageListItemAppearance {
    KIRN_APPEARANCE_CLASS(TImageListItemDeleteAppearance)
public:
    TImageListItemDeleteAppearance();
};

class TImageListItemShowCheck : public TImageListItemAppearance {
    KIRN_APPEARANCE_CLASS(TImageListItemShowCheck)
public:
    TImageListItemShowCheck();
};

// Image, title, text button on the right.
class TImageListItemRightButtonAppearance : public TPresetBase {
    KIRN_APPEARANCE_CLASS(TImageListItemRightButtonAppearance)
public:
    TImageListItemRightButtonAppearance()
        : TImageListItemRightButtonAppearance(false)
    {
    }
    void UpdateSizes() override;

protected:
    explicit TImageListItemRightButtonAppearance(bool isItemEdit);
};

class TImageListItemRightButtonDeleteAppearance : public TImageListItemRightButtonAppearance {
    KIRN_APPEARANCE_CLASS(TImageListItemRightButtonDeleteAppearance)
public:
    TImageListItemRightButtonDeleteAppearance();
};

class TImageListItemRightButtonShowCheckAppearance : public TImageListItemRightButtonAppearance {
    KIRN_APPEARANCE_CLASS(TImageListItemRightButtonShowCheckAppearance)
public:
    TImageListItemRightButtonShowCheckAppearance();
};

// Image, title with the detail below it, accessory.
class TImageListItemBottomDetailAppearance : public TPresetBase {
    KIRN_APPEARANCE_CLASS(TImageListItemBottomDetailAppearance)
public:
    TImageListItemBottomDetailAppearance()
        : TImageListItemBottomDetailAppearance(false)
    {
    }
    void UpdateSizes() override;

protected:
    explicit TImageListItemBottomDetailAppearance(bool isItemEdit);
};

class TImageListItemBottomDetailShowCheckAppearance : public TImageListItemBottomDetailAppearance {
    KIRN_APPEARANCE_CLASS(TImageListItemBottomDetailShowCheckAppearance)
public:
    TImageListItemBottomDetailShowCheckAppearance();
};

// Image, title with the detail below it, text button on the right.
class TImageListItemBottomDetailRightButtonAppearance : public TPresetBase {
    KIRN_APPEARANCE_CLASS(TImageListItemBottomDetailRightButtonAppearance)
public:
    TImageListItemBottomDetailRightButtonAppearance()
        : TImageListItemBottomDetailRightButtonAppearance(false)
    {
    }
    void UpdateSizes() override;

protected:
    explicit TImageListItemBottomDetailRightButtonAppearance(bool isItemEdit);
};

class TImageListItemBottomDetailRightButtonShowCheckAppearance
    : public TImageListItemBottomDetailRightButtonAppearance {
    KIRN_APPEARANCE_CLASS(TImageListItemBottomDetailRightButtonShowCheckAppearance)
public:
    TImageListItemBottomDetailRightButtonShowCheckAppearance();
};

// The header and footer rows: one text across the row.
class TListHeaderObjects : public TPresetBase {
    KIRN_APPEARANCE_CLASS(TListHeaderObjects)
public:
    TListHeaderObjects();
    int DefaultHeight() const override { return 24; }
    void UpdateSizes() override;
};

} // namespace kirn
