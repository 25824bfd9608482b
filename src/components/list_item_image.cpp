/*
 * Keeps a picture, either its own or a borrowed pointer, and draws it fitted into the object's
 * rectangle. Bitmap picks the one to show by the ownership flag; layout stores the rectangle, and
 * Render passes both to PlaceBitmap, which computes the source and destination without touching
 * any state. A borrowed bitmap must stay alive for as long as it is referenced here.
 */
#include "components/list_item_image.h"

#include <QPainter>

namespace kirn {

TVOListItemImage::TVOListItemImage(TVOListItem *owner)
    : TVOListItemObject(owner)
{
}

TVOListItemImage::~TVOListItemImage() = default;

const QImage *TVOListItemImage::Bitmap() const
{
    return m_ownsBitmap ? m_staticBitmap.get() : m_referBitmap;
}

void TVOListItemImage::SetBitmap(const QImage *bitmap)
{
    // The copy is made before the previous owned bitmap is freed, so passing in the object's
    // current bitmap works.
    if (m_ownsBitmap)
        m_staticBitmap = bitmap ? std::make_unique<QImage>(*bitmap) : nullptr;
    else
        m_referBitmap = bitmap;
    Invalidate();
}

void TVOListItemImage::SetOwnedBitmap(std::unique_ptr<QImage> bitmap)
{
    m_ownsBitmap = true;
    // Drops the borrowed pointer, which may point at the owned bitmap that the next line frees.
    m_referBitmap = nullptr;
    m_staticBitmap = std::move(bitmap);
    Invalidate();
}

void TVOListItemImage::SetOwnsBitmap(bool value)
{
    if (value == m_ownsBitmap)
        return;
    if (!value) {
        // The owned bitmap goes on being shown; it is kept alive with the object.
        if (m_staticBitmap) {
            // The pointer now refers to the object's own bitmap, so that one must not be freed
            // while it is shown. Switching ownership back on recognises the same pointer and makes
            // no copy.
            m_referBitmap = m_staticBitmap.get();
            m_ownsBitmap = false;
            return;
        }
        m_referBitmap = nullptr;
    } else {
        // A bitmap held elsewhere is not taken over: the object owns a copy of it.
        if (m_referBitmap && m_referBitmap != m_staticBitmap.get())
            m_staticBitmap = std::make_unique<QImage>(*m_referBitmap);
        m_referBitmap = nullptr;
    }
    m_ownsBitmap = value;
}

void TVOListItemImage::SetSrcRect(const QRectF &value)
{
    if (value == m_srcRect)
        return;
    m_srcRect = value;
    Invalidate();
}

void TVOListItemImage::SetScalingMode(TVOImageScalingMode value)
{
    if (value == m_scalingMode)
        return;
    m_scalingMode = value;
    Invalidate();
}

void TVOListItemImage::CalculateLocalRect(const QRectF &destRect, double sceneScale, TVOListItemDrawStates drawStates)
{
    QRectF rect = destRect;
    // The image's room narrows on the left while the glyph button slides in.
    rect.setLeft(rect.left() + EditOffset(drawStates));
    // Alignment works in the narrowed room: with 0 to 100 and an offset of 40, a leading image 30
    // wide moves to 40, while a trailing one stays at 70 to 100.
    TVOListItemObject::CalculateLocalRect(rect, sceneScale, drawStates);
}

TVOListItemImage::Placement TVOListItemImage::PlaceBitmap(
    QSizeF bitmapSize, const QRectF &srcRect, const QRectF &localRect, TVOImageScalingMode mode)
{
    QRectF source;
    // Width and height are judged separately, so a source rectangle can limit one direction and
    // leave the other whole.
    if (srcRect.width() >= 1) {
        source.setLeft(srcRect.left());
        source.setRight(srcRect.right());
    } else {
        source.setLeft(0);
        source.setRight(bitmapSize.width());
    }
    if (srcRect.height() >= 1) {
        source.setTop(srcRect.top());
        source.setBottom(srcRect.bottom());
    } else {
        source.setTop(0);
        source.setBottom(bitmapSize.height());
    }

    // Expects a destination that starts at the rectangle's left top corner: half of the gap at the
    // right and bottom then centres it.
    const auto centre = [&](QRectF &destination) {
        destination.translate(
            (localRect.right() - destination.right()) / 2, (localRect.bottom() - destination.bottom()) / 2);
    };
    QRectF destination;
    switch (mode) {
    case TVOImageScalingMode::StretchWithAspect: {
        // The smaller scale fits both ways, and small pictures are enlarged too: 200 x 100 in 50 x
        // 50 gives scales 0.25 and 0.5, hence 50 x 25, moved down by 12.5. An empty source side
        // counts as scale 1.
        const double scaleX = source.width() > 0 ? localRect.width() / source.width() : 1;
        const double scaleY = source.height() > 0 ? localRect.height() / source.height() : 1;
        const double scale = std::min(scaleX, scaleY);
        destination = QRectF(localRect.left(), localRect.top(), source.width() * scale, source.height() * scale);
        centre(destination);
        break;
    }
    case TVOImageScalingMode::Original: {
        destination = QRectF(localRect.topLeft(), source.size());
        // The right and bottom edges are cropped to the object's rectangle; left and top never are.
        if (destination.right() > localRect.right() && destination.width() > 0) {
            // Uses the uncropped destination, so it must precede the change of its edge. A source
            // 200 wide in a room of 50 exceeds it by 150 and keeps 200 * (1 - 150 / 200) = 50,
            // which leaves the pixels unscaled.
            source.setRight(
                source.left() + source.width() * (1 - (destination.right() - localRect.right()) / destination.width()));
            destination.setRight(localRect.right());
        }
        if (destination.bottom() > localRect.bottom() && destination.height() > 0) {
            source.setBottom(source.top()
                + source.height() * (1 - (destination.bottom() - localRect.bottom()) / destination.height()));
            destination.setBottom(localRect.bottom());
        }
        centre(destination);
        break;
    }
    case TVOImageScalingMode::Stretch:
        destination = localRect;
        break;
    }
    return Placement { source, destination };
}

void TVOListItemImage::Render(QPainter &canvas, int, TVOListItemDrawStates, int subPassNo)
{
    const QImage *bitmap = Bitmap();
    if (subPassNo != 0 || !bitmap || bitmap->isNull())
        return;
    const Placement placement = PlaceBitmap(QSizeF(bitmap->size()), m_srcRect, LocalRect(), m_scalingMode);
    // The opacity and the smoothing hint would otherwise carry over to whatever is painted next.
    canvas.save();
    canvas.setOpacity(GetAbsoluteOpacity());
    canvas.setRenderHint(QPainter::SmoothPixmapTransform, true);
    canvas.drawImage(placement.destination, *bitmap, placement.source);
    canvas.restore();
}

} // namespace kirn
