// The factor by which the main window's layout is shrunk on small high-density screens; 1.0 on
// every other screen. The control mover divides its screen offsets by it.
#pragma once

namespace kirn {

extern double screenScale;

// What a device tells of its display.
struct DisplayMetrics {
    int physicalWidth = 0; // pixels
    int physicalHeight = 0; // pixels
    double pixelsPerInch = 0;
    double screenScale = 1;
};

// The diagonal of the display in inches; 0 when the pixel density is unknown.
double ScreenSizeInInches(const DisplayMetrics &metrics);
// 1 / the display's scale on a high-density display under 6 inches, else 1.
double ScreenScaleFor(const DisplayMetrics &metrics);

} // namespace kirn
