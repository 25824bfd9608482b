/*
 * Turns the stored family, pixel size and style bits into a QFont for drawing; 16 pixels, for
 * instance, become 12 points.
 */
#include "components/list_font.h"

namespace kirn {

QFont ListFont::toQFont(double drawSize) const
{
    QFont font(family);
    // Zero or a negative drawSize selects the font's own size; the floor of 0.5 below keeps the
    // point size positive, as Qt requires.
    const double pixels = drawSize > 0 ? drawSize : size;
    // Points at 96 dpi: 72 points are 96 pixels.
    font.setPointSizeF(qMax(pixels, 0.5) * 72.0 / 96.0);
    font.setBold((style & Bold) != 0);
    font.setItalic((style & Italic) != 0);
    font.setUnderline((style & Underline) != 0);
    font.setStrikeOut((style & StrikeOut) != 0);
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

} // namespace kirn
