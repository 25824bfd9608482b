/*
 * Draws a style picture through its stored callback, between saving and restoring the painter, so
 * that opacity and antialiasing do not leak into the caller's later drawing.
 */
#include "components/style_image.h"

#include <QPainter>

namespace kirn {

StyleImage::StyleImage(QSizeF size, TAlphaColor tintColor, Painter painter)
    : m_size(size)
    , m_tintColor(tintColor)
    , m_painter(std::move(painter))
{
}

void StyleImage::Draw(QPainter &painter, const QRectF &rect, TAlphaColor tint, double opacity) const
{
    // Nothing visible would result, so the callback is skipped.
    if (opacity < kMinDrawOpacity || rect.isEmpty())
        return;
    painter.save();
    painter.setOpacity(opacity);
    painter.setRenderHint(QPainter::Antialiasing, true);
    m_painter(painter, rect, QColor::fromRgba(tint != 0 ? tint : m_tintColor));
    painter.restore();
}

} // namespace kirn
