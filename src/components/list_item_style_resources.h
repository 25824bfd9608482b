// What row objects take from the list control's style: fonts, colours and style images. The
// control fills it from its style; images belong to the style and are only referred to here.
#pragma once

#include "components/list_font.h"
#include "components/list_types.h"

#include <array>

namespace kirn {

class StyleImage;

// Two style images of a button: normal and pressed (for the delete toggle the round background
// and its glyph, for the check box the unchecked and the checked box).
struct TButtonStyleObject {
    const StyleImage *Normal = nullptr;
    const StyleImage *Pressed = nullptr;
};

// The image of an accessory in a normal row and in a selected row.
struct TAccessoryStyleImages {
    const StyleImage *Normal = nullptr;
    const StyleImage *Selected = nullptr;
};

class TVOListItemStyleResources {
public:
    // One pair per TVOAccessoryType, in its order.
    std::array<TAccessoryStyleImages, 3> AccessoryImages {};

    ListFont HeaderTextFont;
    TAlphaColor HeaderTextColor = 0;
    TAlphaColor HeaderTextShadowColor = 0;

    ListFont DefaultTextFont;
    TAlphaColor DefaultTextColor = 0;

    ListFont DetailTextFont;
    TAlphaColor DetailTextColor = 0;

    TAlphaColor DefaultTextSelectedColor = 0;

    TButtonStyleObject ButtonAddItemStyleImage;
    TButtonStyleObject ButtonDeleteItemStyleImage;
    TButtonStyleObject ButtonNormalStyleImage;
    TButtonStyleObject ButtonDeleteStyleImage;
    TButtonStyleObject ButtonCheckboxStyleImage;

    ListFont ButtonTextFont;
    TAlphaColor ButtonTextColor = 0;
    TAlphaColor ButtonTextPressedColor = 0;

    ListFont DeleteButtonTextFont;
    TAlphaColor DeleteButtonTextColor = 0;
    TAlphaColor DeleteButtonTextPressedColor = 0;

    TAlphaColor ScrollingStretchGlowColor = 0;
    TAlphaColor PullRefreshIndicatorColor = 0;
    TAlphaColor PullRefreshStrokeColor = 0;

    const TAccessoryStyleImages &Accessory(TVOAccessoryType type) const
    {
        return AccessoryImages[static_cast<size_t>(type)];
    }
};

} // namespace kirn
