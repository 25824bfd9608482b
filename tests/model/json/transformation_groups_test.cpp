// The transformation groups of a file: empty and unreadable texts, the overrides of a group by tag.
#include "model/json/json_marshaller.h"
#include "model/json/transformation_groups.h"

#include <gtest/gtest.h>

namespace kirn {
namespace {

TEST(TransformationGroupsTest, EmptyTextsGiveNoGroupsAndUnreadableTextRaises)
{
    // Blanks are ignored, also around the word null, and the result is an object with no groups,
    // not a null pointer.
    for (const char *empty : {"", "  ", "null", " null "})
        EXPECT_EQ(TransformationGroups::FromJsonString(QString::fromUtf8(empty))->items.size(), 0) << empty;
    // The last text is valid JSON, but items is an object instead of a list, which raises too.
    for (const char *bad : {"{", "[1,2]", R"({"items":{"id":1}})"})
        EXPECT_THROW(TransformationGroups::FromJsonString(QString::fromUtf8(bad)), JsonReadError) << bad;
}

TEST(TransformationGroupsTest, OverridesAreFoundByTagIgnoringCaseAndStoredPerGroup)
{
    auto groups = TransformationGroups::FromJsonString(QStringLiteral(
        R"({"items":[{"id":"a","controlEnergyReductionOverride":{"overrides":[{"tag":"OccSensor","value":-1}]}},)"
        R"({"id":"b","controlEnergyReductionOverride":null}]})"));
    ASSERT_EQ(groups->items.size(), 2);
    // Borrowed from the group, which keeps ownership.
    OverrideEnergyReductions *first = groups->items.at(0)->controlEnergyReductionOverride.get();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(first->FindTag(QStringLiteral("occsensor")), nullptr);
    EXPECT_EQ(first->FindTag(QStringLiteral("Timer")), nullptr);
    // FindTag returns a pointer to the stored override, so this assignment changes the group
    // itself and replaces -1 by 25 in the text written next.
    first->FindTag(QStringLiteral("OCCSENSOR"))->value = 25;

    const auto reread = TransformationGroups::FromJsonString(groups->ToJsonString());
    EXPECT_DOUBLE_EQ(reread->items.at(0)->controlEnergyReductionOverride->FindTag(QStringLiteral("OccSensor"))->value, 25);
    // A group without overrides is still without them after writing and reading, so callers have
    // to check for null before using FindTag.
    EXPECT_EQ(reread->items.at(1)->controlEnergyReductionOverride, nullptr);
}

} // namespace
} // namespace kirn
