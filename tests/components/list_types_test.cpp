/*
 * Pins the arithmetic of Blend on ARGB colours: each of the four channels moves from the first
 * colour towards the second by the alpha share, and the cases cover the rounding of upward and
 * downward steps.
 */
#include "components/list_types.h"

#include <gtest/gtest.h>

namespace kirn {
namespace {

TEST(BlendTest, MixesEachChannelRoundingHalfToEven)
{
    struct Case {
        TAlphaColor first;
        TAlphaColor second;
        double alpha;
        TAlphaColor expected;
    };
    const Case cases[] = {
        { 0xFF000000, 0xFFFFFFFF, 0.5, 0xFF808080 }, // 127.5 rounds to the even 128
        { 0xFF000000, 0xFFFFFFFF, 0.0, 0xFF000000 }, { 0xFF000000, 0xFFFFFFFF, 1.0, 0xFFFFFFFF },
        { 0x00000000, 0xFF000000, 0.5, 0x80000000 }, // alpha channel too
        { 0xFF0A0A0A, 0xFF0D0D0D, 0.5, 0xFF0C0C0C }, // 1.5 rounds to 2
        { 0xFF0B0B0B, 0xFF0E0E0E, 0.5, 0xFF0D0D0D }, // 11 + round(1.5) = 13
        { 0xFFFF0000, 0xFF0000FF, 0.25, 0xFFBF0040 }, // red 255 - 63.75 -> 255 - 64, blue 63.75 -> 64
    };
    for (const Case &c : cases)
        EXPECT_EQ(Blend(c.first, c.second, c.alpha), c.expected)
            << std::hex << c.first << " " << c.second << " " << c.alpha;
}

// The rounded part is the signed step, not the sum: 255 - 127.5 = 127.5 rounded as a whole would
// give 128, not 127.
TEST(BlendTest, DownwardHalvesRoundToEvenToo)
{
    // 255 + round(-127.5) = 255 - 128 = 127; 5 + round(-2.5) = 5 - 2 = 3.
    EXPECT_EQ(Blend(0xFFFFFFFF, 0xFF000000, 0.5), 0xFF7F7F7Fu);
    EXPECT_EQ(Blend(0xFF050505, 0xFF000000, 0.5), 0xFF030303u);
}

} // namespace
} // namespace kirn
