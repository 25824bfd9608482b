// Colours are written as 32-bit ARGB values ($AARRGGBB); these turn them into Qt colours and into
// the rgba() text of a style sheet.
#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

#include <cstdint>

namespace kirn {

using TAlphaColor = std::uint32_t;

inline QColor ToQColor(TAlphaColor color)
{
    return QColor::fromRgba(color);
}

// "rgba(r, g, b, a)" for a style sheet.
QString StyleSheetColor(TAlphaColor color);

// The text colour of a label.
void SetFontColor(QWidget *label, TAlphaColor color);

} // namespace kirn
