// An image of the list control's style: drawn into a rectangle with a tint colour and an opacity,
// with a natural size that sizes accessories and glyph buttons.
#pragma once

#include "components/list_types.h"

#include <QColor>
#include <QRectF>
#include <QSizeF>

#include <functional>

class QPainter;

namespace kirn {

class StyleImage {
public:
    // Draws the picture into the rectangle in the given main colour.
    using Painter = std::function<void(QPainter &painter, const QRectF &rect, const QColor &color)>;

    StyleImage(QSizeF size, TAlphaColor tintColor, Painter painter);

    double Width() const { return m_size.width(); }
    double Height() const { return m_size.height(); }
    // The image's own colour; drawing with a tint of 0 uses it.
    TAlphaColor TintColor() const { return m_tintColor; }

    void Draw(QPainter &painter, const QRectF &rect, TAlphaColor tint, double opacity) const;

private:
    QSizeF m_size;
    TAlphaColor m_tintColor;
    Painter m_painter;
};

} // namespace kirn
