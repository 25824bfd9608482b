/*
 * Checks the conversion between numbers and their text form. FloatToText is held against a table
 * of worked cases and then against the C library's "%.15G" for many generated values. TextToFloat
 * and TextToInt are checked for what they accept, and for the zero and the false flag they give on
 * anything else.
 */
#include "fixtures/qt_print.h"
#include "helpers/number_text.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <random>
#include <string>

namespace kirn {
namespace {

struct FloatCase {
    double value;
    const char *text;
};

// Numbers get at most fifteen significant digits without trailing zeros. After rounding, those
// from 0.0001 up to 999999999999999 are written plainly and others with an exponent that has no
// plus sign and no padding: 1e15 gives "1E15" and 1e-5 gives "1E-5".
TEST(NumberTextTest, FloatsUseTheGeneralFifteenDigitFormat)
{
    const FloatCase cases[] = {
        { 0.0, "0" },
        { 100.0, "100" },
        { 0.1, "0.1" },
        { 0.1 + 0.2, "0.3" },
        { -2.5, "-2.5" },
        { 1234.5, "1234.5" },
        { 1.0 / 3.0, "0.333333333333333" },
        { 2.0 / 3.0, "0.666666666666667" },
        { static_cast<double>(12.1f), "12.1000003814697" },
        { 999999999999999.0, "999999999999999" },
        { 1e15, "1E15" },
        { 1234567890123456.0, "1.23456789012346E15" },
        { 1e20, "1E20" },
        { 0.0001, "0.0001" },
        { 0.00012, "0.00012" },
        { 1e-5, "1E-5" },
        { 1.5e-5, "1.5E-5" },
        { -1e-7, "-1E-7" },
        // Rounding that carries into the next power of ten, exact ties (even digit kept), the edges
        // of the range most numbers fall in, and values beyond it; worked out with Python's
        // correctly rounded format(v, ".14e").
        { 123456789.123456789, "123456789.123457" },
        { -123456.5, "-123456.5" },
        { -0.0, "0" },
        { 9.9999999999999995, "10" },
        { 999999999999999.4, "999999999999999" },
        { 999999999999999.6, "1E15" },
        { 0.000099999999999999995, "0.0001" },
        { 0.00009999999999999995, "0.0001" },
        { 1.0 / 3.0 * 1e-3, "0.000333333333333333" },
        { 100000000000000.5, "100000000000000" },
        { 0x1p-22, "2.38418579101562E-7" },
        { 9.9999999999999994e-8, "1E-7" },
        { 4503599627370497.0, "4.5035996273705E15" },
        { 0x1p53, "9.00719925474099E15" },
        { 1.7976931348623157e308, "1.79769313486232E308" },
        { 5e-324, "4.94065645841247E-324" },
        { std::numeric_limits<double>::infinity(), "INF" },
        { -std::numeric_limits<double>::infinity(), "-INF" },
        { std::numeric_limits<double>::quiet_NaN(), "NAN" },
    };
    for (const auto &c : cases)
        EXPECT_EQ(FloatToText(c.value), QString::fromLatin1(c.text)) << c.text;
}

// Against the C library's correctly rounded "%.15G", whose only difference is the exponent's
// form ("1E+20", "1E-05"): values of every magnitude and of the shapes stored numbers take.
TEST(NumberTextTest, FloatsMatchTheGeneralFormatOfTheCLibrary)
{
    // Brings the C library's exponent into the expected form: for "1E-05" the part after E is
    // "-05", its sign is remembered, sign and zeros are stripped to "5", and the result is "1E-5".
    // A nonzero digit is found each time, because "%.15G" uses an exponent only below -4 or from
    // 15 up.
    const auto reference = [](double value) {
        char text[64];
        std::snprintf(text, sizeof text, "%.15G", value);
        std::string result = text;
        const size_t e = result.find('E');
        if (e != std::string::npos) {
            std::string exponent = result.substr(e + 1);
            const bool negative = exponent[0] == '-';
            exponent = exponent.substr(exponent.find_first_not_of("+-0"));
            result = result.substr(0, e + 1) + (negative ? "-" : "") + exponent;
        }
        return QString::fromLatin1(result);
    };
    // The fixed seed repeats the same engine sequence on every run, so a failure can be reproduced
    // with the same standard library.
    std::mt19937_64 random(20261214);
    std::uniform_real_distribution<double> decades(-12, 18);
    std::uniform_int_distribution<std::uint64_t> anyBits;
    for (int n = 0; n < 20000; ++n) {
        // Magnitudes from 1e-12 to 1e18 cross both switches between plain and exponent form; every
        // second value is negative.
        const double scaled = std::pow(10.0, decades(random)) * (n % 2 ? -1 : 1);
        // The cast to a 64-bit integer cannot overflow, as the scaled values stay within 1e18 and
        // the type reaches about 9.2e18.
        const double values[] = {
            scaled,
            std::round(scaled * 100) / 100, // money-like
            double(std::int64_t(scaled)), // whole numbers
            (n % 20) * 1.25 + n / 3.0,
            std::bit_cast<double>(anyBits(random)),
        };
        for (const double value : values) {
            // Random bit patterns can be infinite or NaN, and rounding small values gives zeros;
            // the table above covers those.
            if (std::isfinite(value) && value != 0) { // the C library writes "-0" for negative zero
                // Stops at the first mismatch and prints the value in hexadecimal, which shows it
                // exactly.
                ASSERT_EQ(FloatToText(value), reference(value)) << std::hexfloat << value;
            }
        }
    }
}

TEST(NumberTextTest, TextIsReadWithAPointAndRejectedOtherwise)
{
    bool ok = false;
    EXPECT_EQ(TextToFloat(QStringLiteral(" 12.5 "), &ok), 12.5);
    EXPECT_TRUE(ok);
    EXPECT_EQ(TextToFloat(QStringLiteral("1E20"), &ok), 1e20);
    EXPECT_TRUE(ok);
    // A comma is neither a decimal sign nor a group separator. The result is 0 on failure, so only
    // the flag tells it from a text that really says zero.
    EXPECT_EQ(TextToFloat(QStringLiteral("12,5"), &ok), 0.0);
    EXPECT_FALSE(ok);
    EXPECT_EQ(TextToFloat(QStringLiteral("1,234.5"), &ok), 0.0);
    EXPECT_FALSE(ok);
    EXPECT_EQ(TextToInt(QStringLiteral("-42"), &ok), -42);
    EXPECT_TRUE(ok);
    // A fraction is refused, not cut down to 4.
    EXPECT_EQ(TextToInt(QStringLiteral("4.2"), &ok), 0);
    EXPECT_FALSE(ok);
    EXPECT_EQ(IntToText(-1234567), QStringLiteral("-1234567"));
}

} // namespace
} // namespace kirn
