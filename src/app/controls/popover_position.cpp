/*
 * Works out the size, place and arrow of a pop-over from a target point and applies the geometry
 * in one step at the end. A fixed placement returns early. Otherwise one axis goes to the roomier
 * side of the point, while the other is centred in the window and shifted only if the point would
 * fall outside the span.
 */
#include "app/controls/popover_position.h"

#include <cmath>

namespace kirn {

void PositionPopover(TCalloutPanel &popover, const TPopOverInfo &info, const QPointF &point)
{
    const double w = info.size.width();
    const double h = info.size.height();
    const double px = point.x();
    const double py = point.y();
    const QWidget *form = popover.window();
    const double W = form->width();
    const double H = form->height();
    double width = w;
    double height = h;

    if (!info.findBestPosition) {
        popover.SetCalloutLength(info.hideCallout ? 0 : 11);
        popover.SetCalloutPosition(info.calloutPosition);
        popover.setGeometry(QRectF(point, QSizeF(width, height)).toRect());
        return;
    }

    double x = 0;
    double y = 0;
    if (info.findBestPositionDirectionLeftRight) {
        const double L = popover.CalloutLength();
        const double C = popover.CalloutWidth();
        // Compares the room left over on each side: with W 1000, w 300 and px 600 that is 300
        // against 100, so it goes left. A tie goes right.
        if (px - w > W - (px + w)) {
            width += L;
            x = px - w - L;
            popover.SetCalloutPosition(TCalloutPosition::Right);
        } else {
            x = px;
            width += L;
            popover.SetCalloutPosition(TCalloutPosition::Left);
        }
        const double cy = H / 2;
        y = cy - h / 2;
        // With H 800 and h 200 the centred span is 300 to 500. A point at 100 moves the top to 80,
        // one at 700 moves it to 520, so the point stays 20 inside the span.
        if (y > py)
            y = py - 20 > 0 ? py - 20 : 0;
        if (py > y + h)
            y = py - h + 20;
        // The two rules differ in the sign of the half arrow width; both are as the pop-over needs.
        popover.SetCalloutOffset(cy > py ? py - (y + h) - C / 2 : (py - y) - C / 2);
    } else {
        popover.SetCalloutLength(11);
        const double L = popover.CalloutLength();
        const double C = popover.CalloutWidth();
        if (py - h > H - (py + h)) {
            y = py - h - L;
            if (y < 0)
                y = 20;
            height += L;
            popover.SetCalloutPosition(TCalloutPosition::Bottom);
        } else {
            // With H 800, h 500 and py 350 the bottom would be at 850, so the top moves up to 280.
            y = py + h > H ? std::trunc(H - h - 20) : py;
            popover.SetCalloutPosition(TCalloutPosition::Top);
            height += L;
        }
        const double cx = W / 2;
        x = cx - w / 2;
        if (x > px)
            x = px - 20 > 0 ? px - 20 : 0;
        if (px > x + w)
            x = px - w + 20;
        popover.SetCalloutOffset(px > cx ? px - (x + w) + C / 2 : (px - x) - C / 2);
    }
    popover.setGeometry(QRectF(QPointF(x, y), QSizeF(width, height)).toRect());
}

} // namespace kirn
