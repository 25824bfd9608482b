/*
 * Checks how audit step data and global properties are read from JSON and looked up. The step
 * tests turn on two different starting states: a default one with preset texts and flags, and a
 * blank one with flags off and texts empty. Which one a step gets depends on whether it is newly
 * added or was stored without a state.
 */
#include "model/json/audit_scripts.h"
#include "model/json/global_properties.h"
#include "model/json/json_marshaller.h"

#include "fixtures/qt_print.h"

#include <gtest/gtest.h>

namespace kirn {
namespace {

// Shared by the tests that reach the default state by two routes: a newly added step and parsing
// empty text.
void expectDefaultState(const JSONAuditStepStateData &state)
{
    EXPECT_FALSE(state.isCompleted);
    EXPECT_FALSE(state.isEnabled);
    EXPECT_TRUE(state.isVisible);
    EXPECT_FALSE(state.isLeftButtonVisible);
    EXPECT_TRUE(state.isRightButtonVisible);
    EXPECT_TRUE(state.isInfoButtonVisible);
    EXPECT_EQ(state.leftButtonText, QString());
    EXPECT_EQ(state.rightButtonText, QStringLiteral("Open..."));
    EXPECT_EQ(state.infoButtonText, QStringLiteral("Info..."));
    EXPECT_EQ(state.leftButtonGlyph, QStringLiteral("H"));
    EXPECT_EQ(state.rightButtonGlyph, QStringLiteral("H"));
    EXPECT_EQ(state.infoButtonGlyph, QStringLiteral("q"));
}

TEST(JSONAuditScriptDataArrayTest, EnsuredDataOfANewStepHasTheDefaultStateAtTheEnd)
{
    const auto data = JSONAuditScriptDataArray::FromJSONString(
        QStringLiteral(R"({"items":[{"order":5,"scriptID":"S-1","stateData":null}]})"));
    // Step lookup is case-sensitive, so "s-1" does not match the stored "S-1" and a second item is
    // appended. The returned reference is the array's own item, not a copy.
    JSONAuditScriptData &added = data->GetEnsuredData(QStringLiteral("s-1"), 9);
    ASSERT_EQ(data->items.count(), 2);
    EXPECT_EQ(&added, data->items.at(1));
    EXPECT_EQ(added.order, 9);
    ASSERT_TRUE(added.stateData);
    expectDefaultState(*added.stateData);
}

TEST(JSONAuditScriptDataArrayTest, StoredStepWithoutStateGetsABlankStateAndKeepsItsOrder)
{
    const auto data = JSONAuditScriptDataArray::FromJSONString(
        QStringLiteral(R"({"items":[{"order":5,"scriptID":"S-1","stateData":null}]})"));
    JSONAuditScriptData &found = data->GetEnsuredData(QStringLiteral("S-1"), 9);
    EXPECT_EQ(data->items.count(), 1);
    // The order argument serves new steps only; the stored 5 wins over the 9 passed in.
    EXPECT_EQ(found.order, 5);
    ASSERT_TRUE(found.stateData);
    // Filling in a missing state gives the blank one, so unlike a new step this one is not
    // visible.
    EXPECT_FALSE(found.stateData->isVisible);
    EXPECT_TRUE(found.stateData->rightButtonText.isEmpty());
}

TEST(JSONAuditStepStateDataTest, EmptyTextGivesTheDefaultStateAndAnEmptyObjectABlankOne)
{
    expectDefaultState(*JSONAuditStepStateData::FromJSONString(QString()));
    // Members left out of an object do not take the default values; only empty text does that.
    const auto blank = JSONAuditStepStateData::FromJSONString(QStringLiteral("{}"));
    EXPECT_FALSE(blank->isVisible);
    EXPECT_FALSE(blank->isRightButtonVisible);
    EXPECT_TRUE(blank->infoButtonGlyph.isEmpty());
}

TEST(GlobalPropertiesTest, FindsTheFirstPropertyIgnoringLetterCase)
{
    const auto properties = GlobalProperties::CreateFromString(
        QStringLiteral(R"({"items":[{"name":"Total","value":"1"},{"name":"TOTAL","value":"2"}]})"));
    // Unlike step lookup, this ignores case; both entries match "total" and the earlier one, with
    // value "1", is returned.
    const GlobalProperty *found = properties->FindGlobalProperty(QStringLiteral("total"));
    ASSERT_TRUE(found);
    EXPECT_EQ(found->value, QStringLiteral("1"));
    EXPECT_EQ(properties->FindGlobalProperty(QStringLiteral("other")), nullptr);
    EXPECT_TRUE(GlobalProperties::CreateFromString(QString())->items.isEmpty());
    // Empty text means no properties, but the JSON literal null is rejected.
    EXPECT_THROW(GlobalProperties::CreateFromString(QStringLiteral("null")), JsonReadError);
}

} // namespace
} // namespace kirn
