/*
 * Pins how Format fills percent placeholders from a list of variants, including width, alignment,
 * precision and the cases where a placeholder cannot be filled.
 */
#include "helpers/format.h"

#include <gtest/gtest.h>

namespace kirn {
namespace {

struct FormatCase {
    const char *format;
    QVariantList arguments;
    const char *expected;
};

TEST(FormatTest, PlaceholdersAreFilledInOrder)
{
    // Some results differ from C's printf: %f without a precision gives two decimals, and 0.125
    // rounds up to 0.13; %x writes capitals; %n groups thousands. A placeholder without an
    // argument or with an unknown letter stays in the text as it is.
    const FormatCase cases[] = {
        {"Duplicate table %s", {QStringLiteral("Rates")}, "Duplicate table Rates"},
        {"%d of %d", {3, 12}, "3 of 12"},
        {"%.2f kWh", {1234.5}, "1234.50 kWh"},
        {"%f", {0.125}, "0.13"},
        {"%g", {0.1}, "0.1"},
        {"%5d|%-5d|", {42, 42}, "   42|42   |"},
        {"100%%", {}, "100%"},
        {"%x", {255}, "FF"},
        {"%.3n", {1234567.8912}, "1,234,567.891"},
        {"missing %s and %s", {QStringLiteral("one")}, "missing one and %s"},
        {"trailing %", {}, "trailing %"},
        {"unknown %q", {1}, "unknown %q"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Format(QString::fromUtf8(c.format), c.arguments), QString::fromUtf8(c.expected)) << c.format;
}

} // namespace
} // namespace kirn
