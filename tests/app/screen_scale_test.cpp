#include "app/screen_scale.h"

#include <gtest/gtest.h>

namespace kirn {
namespace {

TEST(ScreenScaleTest, OnlySmallHighDensityScreensShrink)
{
    const struct {
        DisplayMetrics metrics;
        double inches;
        double scale;
    } cases[] = {
        // 1080 x 1920 is 2202.9 pixels across; at 400.5 ppi that is 5.5 inches.
        { { 1080, 1920, 400.5, 2.0 }, 5.5004, 0.5 },
        { { 1080, 1920, 400.5, 3.0 }, 5.5004, 1.0 / 3.0 },
        // 1600 x 2560 is 3018.9 pixels across; at 300 ppi about 10.06 inches.
        { { 1600, 2560, 300, 2.0 }, 10.063, 1.0 },
        { { 3000, 4000, 1000, 2.0 }, 5.0, 0.5 },
        { { 3600, 4800, 1000, 2.0 }, 6.0, 1.0 },
        { { 480, 800, 200, 1.0 }, 4.665, 1.0 },
        { { 480, 800, 0, 2.0 }, 0, 1.0 },
    };
    for (const auto &c : cases) {
        EXPECT_NEAR(ScreenSizeInInches(c.metrics), c.inches, 0.001);
        EXPECT_DOUBLE_EQ(ScreenScaleFor(c.metrics), c.scale);
    }
}

} // namespace
} // namespace kirn
