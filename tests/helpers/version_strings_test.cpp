/*
 * Checks how the build text is taken from a dotted version string, and how IsEqual compares two
 * numbers within a tolerance.
 */
#include "helpers/version_strings.h"

#include <gtest/gtest.h>

#include <limits>

namespace kirn {
namespace {

TEST(VersionStringsTest, BuildStringTakesTheLastPart)
{
    const std::pair<const char *, const char *> cases[] = {
        {"1442", "Build: 1442"},
        {"1.0.0.1442", "Build: 1442"},
        {"", "Build: Undetermined"},
        {".", "Build: Undetermined"},
    };
    for (const auto &[version, expected] : cases)
        EXPECT_EQ(BuildStringOf(QString::fromUtf8(version)), QString::fromUtf8(expected)) << version;
    // Expects the whole version string after the prefix, not just its last part.
    EXPECT_EQ(GetBuildString(), QStringLiteral("Build: ") + GetVersionString());
}

TEST(VersionStringsTest, IsEqualIncludesBothBoundsAndRejectsNotANumber)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        double value1, value2, epsilon;
        bool expected;
    };
    // The first case depends on how the bound is computed: in doubles 1.05 - 1.0 is slightly more
    // than 0.05, while 1.0 + 0.05 is exactly the double 1.05.
    const Case cases[] = {
        {1.0, 1.05, 0.05, true},
        {1.0, 1.0500001, 0.05, false},
        {1.2, 1.05, 0.05, false},
        {1.0, 1.0, 0.0, true},
        {nan, 1.0, 0.05, false},
        {1.0, nan, 0.05, false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(IsEqual(c.value1, c.value2, c.epsilon), c.expected) << c.value1 << " " << c.value2;
}

} // namespace
} // namespace kirn
