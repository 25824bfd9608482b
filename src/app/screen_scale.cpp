/*
 * Works out a display's diagonal and, from it, the layout's shrink factor.
 */
#include "app/screen_scale.h"

#include <cmath>

namespace kirn {

double screenScale = 1.0;

double ScreenSizeInInches(const DisplayMetrics &metrics)
{
    if (metrics.pixelsPerInch <= 0)
        return 0;
    return std::hypot(double(metrics.physicalWidth), double(metrics.physicalHeight)) / metrics.pixelsPerInch;
}

double ScreenScaleFor(const DisplayMetrics &metrics)
{
    // 1080 by 1920 pixels at 400 per inch are about 5.5 inches; with a display scale of 2 the
    // factor is 0.5.
    if (metrics.screenScale <= 1.0 || metrics.pixelsPerInch <= 0)
        return 1.0;
    return ScreenSizeInInches(metrics) < 6.0 ? 1.0 / metrics.screenScale : 1.0;
}

} // namespace kirn
