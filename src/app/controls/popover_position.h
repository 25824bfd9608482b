// Places the screens' shared pop-over next to a point: at the point itself, or beside or above or
// below it on the side with more room, with the arrow pointing at it.
#pragma once

#include "app/controls/callout_panel.h"

#include <QPointF>
#include <QSize>

namespace kirn {

struct TPopOverInfo {
    QSize size; // without the arrow
    TCalloutPosition calloutPosition = TCalloutPosition::Top; // side of the arrow when placed at the point
    bool hideCallout = false; // no arrow when placed at the point
    QPointF specificCalloutTargetPosition; // carried for the caller
    bool findBestPosition = false; // choose the side by free room
    bool findBestPositionDirectionLeftRight = false; // beside the point, else above or below
};

// The point is in the coordinates of the pop-over's parent; the main window (the pop-over's
// window) bounds the placement.
void PositionPopover(TCalloutPanel &popover, const TPopOverInfo &info, const QPointF &point);

} // namespace kirn
