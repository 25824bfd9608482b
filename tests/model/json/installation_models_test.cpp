/*
 * Exercises two lists kept by name: check states of materials and lost materials. The state list
 * adds a record even when it is only asked for one, while the lost materials change through
 * set-or-add and delete calls. The tests watch the item counts next to the returned values,
 * because an extra or missing record is how a wrong name match shows.
 */
#include "model/json/installation_models.h"
#include "model/json/json_marshaller.h"

#include "fixtures/qt_print.h"

#include <gtest/gtest.h>

namespace kirn {
namespace {

TEST(TMaterialCheckStatesTest, MissingNameAddsOneUncheckedStateAndNamesAreExact)
{
    TMaterialCheckStates states;
    EXPECT_FALSE(states.GetOrAddState(QStringLiteral("Relay")));
    EXPECT_FALSE(states.GetOrAddState(QStringLiteral("Relay")));
    EXPECT_EQ(states.items.count(), 1);
    states.SetOrAddState(QStringLiteral("Relay"), true);
    EXPECT_TRUE(states.GetOrAddState(QStringLiteral("Relay")));
    // "relay" does not match "Relay", so this read adds a second, unchecked record and the count
    // goes from 1 to 2.
    EXPECT_FALSE(states.GetOrAddState(QStringLiteral("relay")));
    EXPECT_EQ(states.items.count(), 2);
}

TEST(JSONModel_LostMaterialsTest, SetOrAddKeepsTheFirstIdAndDeleteRemovesOnlyTheFirst)
{
    JSONModel_LostMaterials materials;
    materials.SetOrAddMaterial(QStringLiteral("Cable"), 1, QStringLiteral("cut"), 2);
    const QString firstId = materials.items.at(0)->id;
    // 38 is the length of a GUID text in braces: 32 hex digits, 4 hyphens and 2 braces.
    EXPECT_EQ(firstId.size(), 38);
    materials.SetOrAddMaterial(QStringLiteral("Cable"), 3, QStringLiteral("lost"), 4);
    ASSERT_EQ(materials.items.count(), 1);
    const JSONModel_LostMaterial *cable = materials.GetLostMaterial(QStringLiteral("Cable"));
    EXPECT_EQ(cable->id, firstId);
    EXPECT_EQ(cable->quantity, 3);
    EXPECT_EQ(cable->reason, QStringLiteral("lost"));
    EXPECT_EQ(cable->usedQuantity, 4);

    // Appending straight to the list bypasses the name lookup in SetOrAddMaterial, which is how
    // two records can share a name here.
    materials.items.appendNew().name = QStringLiteral("Cable");
    materials.items.at(1)->reason = QStringLiteral("second");
    materials.DeleteMaterial(QStringLiteral("Cable"));
    ASSERT_EQ(materials.items.count(), 1);
    EXPECT_EQ(materials.items.at(0)->reason, QStringLiteral("second"));
    materials.DeleteMaterial(QStringLiteral("None"));
    EXPECT_EQ(materials.items.count(), 1);
}

} // namespace
} // namespace kirn
