// Placement helpers the layouts of the appearance families share.
#pragma once

#include "components/object_appearance.h"

#include <QPointF>

namespace kirn {

// A size that never drops below one pixel.
inline double AtLeast1(double value)
{
    return value < 1 ? 1 : value;
}

// Moves the object across, keeping its vertical place.
inline void SetInternalX(TVOCommonObjectAppearance &object, double x)
{
    object.SetInternalPlaceOffset(QPointF(x, object.InternalPlaceOffset().y()));
}

} // namespace kirn
