/*
 * Checks that Nullable keeps a missing value apart from every value its type can hold, zero and
 * NaN included, when comparing, reading, assigning and clearing.
 */
#include "helpers/nullable.h"

#include <QString>

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

namespace kirn {
namespace {

TEST(NullableTest, EqualityCountsTheMissingValue)
{
    EXPECT_EQ(Nullable<double>(), Nullable<double>());
    EXPECT_NE(Nullable<double>(), Nullable<double>(0.0));
    EXPECT_EQ(Nullable<double>(0.0), Nullable<double>(0.0));
    EXPECT_NE(Nullable<double>(1.0), Nullable<double>(2.0));
    // A null QString put in on purpose is still a value, so it differs from a missing one.
    EXPECT_NE(Nullable<QString>(), Nullable<QString>(QString()));
    EXPECT_NE(Nullable<QString>(QStringLiteral("a")), Nullable<QString>(QStringLiteral("A")));
}

TEST(NullableTest, ReadingAnEmptyValueRaisesAndFallbacksApply)
{
    Nullable<int> count;
    EXPECT_TRUE(count.isNull());
    EXPECT_THROW(count.value(), Error);
    // valueOr takes the caller's fallback, while valueOrDefault uses the type's own default, 0 for
    // int.
    EXPECT_EQ(count.valueOr(1), 1);
    EXPECT_EQ(count.valueOrDefault(), 0);
    count = 5;
    EXPECT_TRUE(count.hasValue());
    EXPECT_EQ(count.value(), 5);
    count.clear();
    EXPECT_TRUE(count.isNull());
}

TEST(NullableTest, ANumberThatIsNotANumberIsStillAValue)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    Nullable<double> number(nan);
    EXPECT_TRUE(number.hasValue());
    EXPECT_NE(number, Nullable<double>());
    EXPECT_NE(number, number); // as NaN is unequal to itself
    EXPECT_TRUE(std::isnan(number.valueOr(1.0)));
    number.clear();
    EXPECT_EQ(number, Nullable<double>());
    EXPECT_EQ(number.valueOr(1.0), 1.0);
    // Values compare as plain doubles do, so -0.0 equals 0.0 although their bits differ.
    number = -0.0;
    EXPECT_EQ(number, Nullable<double>(0.0));
}

} // namespace
} // namespace kirn
