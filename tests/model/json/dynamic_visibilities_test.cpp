/*
 * Pins down how a visibility list answers for a property name and how a UI configuration reads its
 * text. The visibility tests change a model through its setters, then compare what the getters say
 * with the records in items, which shows which record a call touched and in what form it was
 * stored. The configuration test sets text that holds no document apart from an object without
 * members, since the two give different defaults.
 */
#include "model/json/dynamic_ui_configuration.h"
#include "model/json/dynamic_visibilities.h"
#include "model/json/json_marshaller.h"

#include "fixtures/qt_print.h"

#include <gtest/gtest.h>

namespace kirn {
namespace {

TEST(JSONDynamicVisibilitiesTest, NamesAreStoredLowerCaseAndMatchedInAnyCase)
{
    JSONDynamicVisibilities model;
    model.AddOrModify(QStringLiteral("S100_3"), false);
    ASSERT_EQ(model.items.count(), 1);
    EXPECT_EQ(model.items.at(0)->mappedPropertyName, QStringLiteral("s100_3"));
    EXPECT_EQ(model.items.at(0)->backgroundColor, 0);
    EXPECT_FALSE(model.IsVisible(QStringLiteral("S100_3")));
    EXPECT_TRUE(model.HasItem(QStringLiteral("s100_3")));

    model.AddOrModifyColor(QStringLiteral("Group.Lamps"), 0xFFFF0000u);
    EXPECT_TRUE(model.IsVisible(QStringLiteral("group.lamps")));
    EXPECT_EQ(model.GetBackgroundColor(QStringLiteral("GROUP.LAMPS")), 0xFFFF0000u);
    // The colour is written as an unsigned decimal: 0xFFFF0000 is 4294901760, where a signed
    // 32-bit value would give -65536.
    EXPECT_TRUE(model.ToJSONString().contains(QStringLiteral(R"("backgroundColor":4294901760)")));

    // A name without an item reads as visible with colour 0, and asking for it adds no item.
    EXPECT_TRUE(model.IsVisible(QStringLiteral("notes.rect")));
    EXPECT_EQ(model.GetBackgroundColor(QStringLiteral("notes.rect")), 0u);
    EXPECT_FALSE(model.HasItem(QStringLiteral("notes.rect")));
}

TEST(JSONDynamicVisibilitiesTest, SettersChangeTheLastMatchAndGettersReadTheFirst)
{
    const auto model = JSONDynamicVisibilities::FromJSONString(QStringLiteral(
        R"({"items":[{"mappedPropertyName":"F1","isVisible":true},{"mappedPropertyName":"f1","isVisible":true}]})"));
    // Both names match "f1" in any case. The setter clears the flag at index 1 while IsVisible
    // reads index 0, so the name still counts as visible after being set to false.
    model->AddOrModify(QStringLiteral("f1"), false);
    EXPECT_TRUE(model->items.at(0)->isVisible);
    EXPECT_FALSE(model->items.at(1)->isVisible);
    EXPECT_TRUE(model->IsVisible(QStringLiteral("F1")));
    EXPECT_EQ(model->items.count(), 2);
}

TEST(JSONDynamicUIConfigurationTest, NoTextEnablesThePhotoButtonButAnEmptyObjectDoesNot)
{
    for (const QString &none : { QString(), QStringLiteral("null") }) {
        const auto configuration = JSONDynamicUIConfiguration::FromJSONString(none);
        EXPECT_TRUE(configuration->isEnabledPhotoButton);
        EXPECT_FALSE(configuration->isDrawingsDisabled);
        EXPECT_TRUE(configuration->proposalOtherTabText.isEmpty());
    }
    EXPECT_FALSE(JSONDynamicUIConfiguration::FromJSONString(QStringLiteral("{}"))->isEnabledPhotoButton);
    EXPECT_THROW(JSONDynamicUIConfiguration::FromJSONString(QStringLiteral("{oops")), JsonReadError);
}

} // namespace
} // namespace kirn
