// The replacement texts of value lists that scripts install while an item dialog is open.
#include "fixtures/qt_print.h"
#include "model/temporary_value_list_overrides.h"

#include <gtest/gtest.h>

using namespace kirn;

TEST(TemporaryValueListOverridesTest, OverridesReplaceEarlierOnesAnswerCopiesAndClearWhole)
{
    TTemporaryValueListOverrides overrides;
    EXPECT_TRUE(overrides.GetOverride("ZAZ_Color").isNull());
    // The second call for the same identifier replaces the whole list, so red is gone and not
    // merged with green and blue.
    overrides.AddOverride("ZAZ_Color", { "red" });
    overrides.AddOverride("ZAZ_Color", { "green", "blue" });
    overrides.AddOverride("ZAZ_VL_FuelProvider_Gas", { "Gasco" });

    QStringList copy = overrides.GetOverride("ZAZ_Color").value();
    EXPECT_EQ(copy, QStringList({ "green", "blue" }));
    // The answer is a copy: appending to it must not reach the stored list, which the next line
    // reads again.
    copy.append("changed");
    EXPECT_EQ(overrides.GetOverride("ZAZ_Color").value(), QStringList({ "green", "blue" }));
    EXPECT_TRUE(overrides.GetOverride("zaz_color").isNull()); // identifiers are compared exactly
    QStringList names = overrides.GetValueListNames();
    // Sorted first because the test relies on no particular order of the names.
    names.sort();
    EXPECT_EQ(names, QStringList({ "ZAZ_Color", "ZAZ_VL_FuelProvider_Gas" }));

    overrides.Clear();
    EXPECT_TRUE(overrides.GetValueListNames().isEmpty());
    EXPECT_TRUE(overrides.GetOverride("ZAZ_Color").isNull());
    EXPECT_TRUE(overrides.GetOverride("ZAZ_VL_FuelProvider_Gas").isNull());
}
