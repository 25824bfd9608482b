/*
 * Checks the conversion of money amounts to text and back, with the default settings and with
 * another currency sign and group separator. MoneyToString and the %m placeholder of Format write
 * the text; StringToMoney reads it.
 */
#include "helpers/format.h"
#include "helpers/money_text.h"

#include <gtest/gtest.h>

namespace kirn {
namespace {

TEST(MoneyTextTest, AmountsShowCurrencyGroupsAndTwoDecimals)
{
    // Rounding comes before grouping and the sign: 999.995 carries into a new group as
    // "$1,000.00", and -0.001 becomes zero and loses its minus.
    const struct {
        double value;
        const char *expected;
    } cases[] = {
        {0, "$0.00"},
        {115, "$115.00"},
        {11.5, "$11.50"},
        {999.995, "$1,000.00"},
        {1234567.891, "$1,234,567.89"},
        {-1234.5, "-$1,234.50"},
        {-0.001, "$0.00"},
        {100000, "$100,000.00"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(MoneyToString(c.value), QString::fromUtf8(c.expected)) << c.value;
    EXPECT_EQ(Format(QStringLiteral("Total %m"), {2500.25}), QStringLiteral("Total $2,500.25"));
}

TEST(MoneyTextTest, OtherSettingsAreUsedBothWays)
{
    const MoneyFormatSettings euro{QStringLiteral(" EUR"), QStringLiteral("'")};
    EXPECT_EQ(MoneyToString(1234567.5, 2, euro), QStringLiteral(" EUR1'234'567.50"));
    EXPECT_DOUBLE_EQ(StringToMoney(QStringLiteral(" EUR1'234'567.50"), euro), 1234567.5);
}

TEST(MoneyTextTest, StringToMoneyReadsShownAmountsAndPlainNumbers)
{
    const struct {
        const char *text;
        double expected;
    } cases[] = {
        {"$1,234,567.89", 1234567.89},
        {"-$1,234.50", -1234.5},
        {" $ 12.5 ", 12.5},
        {"115", 115},
        {"0.75", 0.75},
        {"", 0},
        {"abc", 0},
        {"$12,5x", 0},
    };
    // Spaces around the currency sign are ignored. A text that cannot be read in full, such as
    // "$12,5x", gives 0 just as an empty one does, so the result alone does not reveal a failure.
    for (const auto &c : cases)
        EXPECT_DOUBLE_EQ(StringToMoney(QString::fromUtf8(c.text)), c.expected) << c.text;
    // Every amount shown reads back to the value rounded to cents.
    for (const double value : {0.0, 1.0, 15.25, 98765.43, -3.1})
        EXPECT_DOUBLE_EQ(StringToMoney(MoneyToString(value)), value);
}

} // namespace
} // namespace kirn
