#include "helpers/number_text.h"

#include <gtest/gtest.h>

#include <limits>

namespace kirn {
namespace {

struct FloatCase {
    double value;
    const char *text;
};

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
        { std::numeric_limits<double>::infinity(), "INF" },
        { -std::numeric_limits<double>::infinity(), "-INF" },
        { std::numeric_limits<double>::quiet_NaN(), "NAN" },
    };
    for (const auto &c : cases)
        EXPECT_EQ(FloatToText(c.value), QString::fromLatin1(c.text)) << c.text;
}

TEST(NumberTextTest, TextIsReadWithAPointAndRejectedOtherwise)
{
    bool ok = false;
    EXPECT_EQ(TextToFloat(QStringLiteral(" 12.5 "), &ok), 12.5);
    EXPECT_TRUE(ok);
    EXPECT_EQ(TextToFloat(QStringLiteral("1E20"), &ok), 1e20);
    EXPECT_TRUE(ok);
    EXPECT_EQ(TextToFloat(QStringLiteral("12,5"), &ok), 0.0);
    EXPECT_FALSE(ok);
    EXPECT_EQ(TextToFloat(QStringLiteral("1,234.5"), &ok), 0.0);
    EXPECT_FALSE(ok);
    EXPECT_EQ(TextToInt(QStringLiteral("-42"), &ok), -42);
    EXPECT_TRUE(ok);
    EXPECT_EQ(TextToInt(QStringLiteral("4.2"), &ok), 0);
    EXPECT_FALSE(ok);
    EXPECT_EQ(IntToText(-1234567), QStringLiteral("-1234567"));
}

} // namespace
} // namespace kirn
