// A font as the list control's row objects and appearances keep it: family, size in device-
// independent pixels and style. Drawing turns it into a QFont.
#pragma once

#include "components/ui_font.h"

#include <QFont>
#include <QString>

namespace kirn {

struct ListFont {
    enum Style : unsigned { Bold = 1, Italic = 2, Underline = 4, StrikeOut = 8 };

    // The program's text font: what a new font starts with.
    static QString DefaultFamily() { return kUiFontFamily; }
    static constexpr double kDefaultSize = 12;

    QString family = DefaultFamily();
    double size = kDefaultSize;
    unsigned style = 0;

    bool operator==(const ListFont &) const = default;
    bool isFamilyDefault() const { return family == DefaultFamily(); }
    bool isSizeDefault() const { return size == kDefaultSize; }

    // The QFont for drawing at the given size (this font's own size when none is given). Sizes are
    // pixels of a 96 dpi device, which is what the list control paints on.
    QFont toQFont(double drawSize = -1) const;
};

} // namespace kirn
