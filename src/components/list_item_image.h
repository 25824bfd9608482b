// A picture inside a list row, owned by the object or shown from a bitmap held elsewhere, fitted
// into its rectangle by one of three scaling modes.
#pragma once

#include "components/list_item_object.h"

#include <QImage>

namespace kirn {

class TVOListItemImage : public TVOListItemObject {
public:
    explicit TVOListItemImage(TVOListItem *owner);
    ~TVOListItemImage() override;

    // The owned bitmap while OwnsBitmap is set, else the referenced one; none when there is none.
    const QImage *Bitmap() const;
    // Shows a bitmap held elsewhere (the object does not own it); with OwnsBitmap set, a copy of it
    // becomes the owned bitmap and the previous owned one is released.
    void SetBitmap(const QImage *bitmap);
    // Gives the object a bitmap of its own (OwnsBitmap is set); the previous owned one is released.
    void SetOwnedBitmap(std::unique_ptr<QImage> bitmap);
    bool OwnsBitmap() const { return m_ownsBitmap; }
    void SetOwnsBitmap(bool value);
    // The part of the bitmap to draw; a width or height below 1 means the whole bitmap that way.
    QRectF SrcRect() const { return m_srcRect; }
    void SetSrcRect(const QRectF &value);
    TVOImageScalingMode ScalingMode() const { return m_scalingMode; }
    void SetScalingMode(TVOImageScalingMode value);

    void CalculateLocalRect(const QRectF &destRect, double sceneScale, TVOListItemDrawStates drawStates) override;
    void Render(QPainter &canvas, int drawItemIndex, TVOListItemDrawStates drawStates, int subPassNo) override;

    // Where the picture goes: the source rectangle in bitmap pixels and the destination rectangle.
    struct Placement {
        QRectF source;
        QRectF destination;
    };
    static Placement PlaceBitmap(
        QSizeF bitmapSize, const QRectF &srcRect, const QRectF &localRect, TVOImageScalingMode mode);

private:
    std::unique_ptr<QImage> m_staticBitmap;
    const QImage *m_referBitmap = nullptr;
    QRectF m_srcRect;
    bool m_ownsBitmap = false;
    TVOImageScalingMode m_scalingMode = TVOImageScalingMode::StretchWithAspect;
};

} // namespace kirn
