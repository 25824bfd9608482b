#include "helpers/nullable.h"

#include <QString>

#include <gtest/gtest.h>

namespace kirn {
namespace {

TEST(NullableTest, EqualityCountsTheMissingValue)
{
    EXPECT_EQ(Nullable<double>(), Nullable<double>());
    EXPECT_NE(Nullable<double>(), Nullable<double>(0.0));
    EXPECT_EQ(Nullable<double>(0.0), Nullable<double>(0.0));
    EXPECT_NE(Nullable<double>(1.0), Nullable<double>(2.0));
    EXPECT_NE(Nullable<QString>(), Nullable<QString>(QString()));
    EXPECT_NE(Nullable<QString>(QStringLiteral("a")), Nullable<QString>(QStringLiteral("A")));
}

TEST(NullableTest, ReadingAnEmptyValueRaisesAndFallbacksApply)
{
    Nullable<int> count;
    EXPECT_TRUE(count.isNull());
    EXPECT_THROW(count.value(), Error);
    EXPECT_EQ(count.valueOr(1), 1);
    EXPECT_EQ(count.valueOrDefault(), 0);
    count = 5;
    EXPECT_TRUE(count.hasValue());
    EXPECT_EQ(count.value(), 5);
    count.clear();
    EXPECT_TRUE(count.isNull());
}

} // namespace
} // namespace kirn
