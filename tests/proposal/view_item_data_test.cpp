// The view item data built from a file's inventory: one collection per unique visible area, one
// entry per item hash with its counts, schedule pairs, consumption and state before any measure.
#include "proposal/measures_engine.h"

#include "proposal/proposal_case.h"

#include <gtest/gtest.h>

#include <limits>

namespace kirn {
namespace {

// Holds no inventory of its own. Each test fills the file, binds it and then initialises the
// engine, in that order, because the initialisation reads the areas and items present at that
// moment.
class ViewItemDataTest : public ProposalCase, public testing::Test { };

TEST_F(ViewItemDataTest, AnEntryCountsItsUnitsInEveryCopyOfItsAreaAndKeepsItsConsumptionPerSingleArea)
{
    // Area count 3; an item of 4 units, 3000 h a year of which 1000 in peak, at 0.05 kWh an hour.
    item(area(1, 3), "H1", 4, 3000, 1000, 0.05);
    // An empty text binds the file without measures, so the entries show the plain inventory.
    bind(QString());
    engine.InitializeViewItemData();

    ASSERT_EQ(engine.AreaViewItemDataCollections().size(), 1u);
    EXPECT_EQ(engine.AreaViewItemDataCollections()[0]->areaMultiplicity, 3);
    ASSERT_EQ(entries(1).size(), 1u);
    const TProposalViewItemData &entry = *entries(1)[0];
    // The entry counts across the copies, 3 x 4 = 12, whereas its schedule pair below keeps the 4
    // units of one area. Code that combines the two must not multiply by the copies twice.
    EXPECT_EQ(entry.itemCount, 12);
    EXPECT_EQ(entry.areaMultiplicty, 3);
    EXPECT_EQ(entry.itemType, TProposalViewItemType::original);
    EXPECT_EQ(entry.title, QStringLiteral("H1"));
    EXPECT_EQ(entry.originalItemHash, QStringLiteral("H1"));
    EXPECT_EQ(entry.multiplier, 1.0);
    ASSERT_EQ(entry.osAndCountPairs.size(), 1u);
    EXPECT_EQ(entry.osAndCountPairs[0]->count, 4);
    ASSERT_EQ(entry.originalEnergyConsumption.size(), 6u);
    EXPECT_EQ(entry.originalEnergyConsumption[0].energyType, QStringLiteral("Electricity"));
    // This is the item's rate per hour, not a total; the totals stand in the cost and savings
    // record.
    EXPECT_EQ(entry.originalEnergyConsumption[0].value, 0.05);
    EXPECT_EQ(entry.controlSavingsPercentageOriginal, 0);

    ASSERT_EQ(entry.measureCostAndSavings.size(), 1u);
    const TCostAndSavingsValueAfterMeasure &before = *entry.measureCostAndSavings[0];
    // The record of the state before any measure is known by its empty measure identifier.
    EXPECT_TRUE(before.responsibleMeasureID.isEmpty());
    EXPECT_EQ(before.itemCount, 12);
    // One area's 4 units: 2000 h outside peak and 1000 h in peak at 0.05.
    EXPECT_DOUBLE_EQ(before.energyConsumptionTotalPerSingleAreaNonPeak[0].value, 400);
    EXPECT_DOUBLE_EQ(before.energyConsumptionTotalPerSingleAreaInPeak[0].value, 200);
    // With control savings of 0 percent the figures after control savings equal those before.
    EXPECT_DOUBLE_EQ(before.energyConsumptionTotalPerSingleAreaAfterControlSavingsNonPeak[0].value, 400);
    EXPECT_DOUBLE_EQ(before.energyConsumptionTotalPerSingleAreaAfterControlSavingsInPeak[0].value, 200);
    EXPECT_EQ(before.energyConsumptionTotalPerSingleAreaNonPeak[1].value, 0);
}

TEST_F(ViewItemDataTest, ItemsOfOneHashShareAnEntryWithOnePairPerSchedule)
{
    TIBF_Area *hall = area(1);
    item(hall, "H1", 2, 1000, 0);
    item(hall, "H1", {}, 2000, 0); // unset count weighs 1
    item(hall, "H1", 0, 1000, 0); // so does 0
    item(hall, "H2", 5, 1000, 0, 0, "Sensor");
    bind(QString());
    engine.InitializeViewItemData();

    ASSERT_EQ(entries(1).size(), 2u);
    const TProposalViewItemData &lamp = *entries(1)[0];
    // 2 units plus 1 for the unset count plus 1 for the count of 0. By schedule that is 2 + 1 = 3
    // units at 1000 hours and 1 unit at 2000.
    EXPECT_EQ(lamp.itemCount, 4);
    EXPECT_EQ(engine.AreaViewItemDataCollections()[0]->areaMultiplicity, 1);
    ASSERT_EQ(lamp.osAndCountPairs.size(), 2u);
    EXPECT_EQ(lamp.osAndCountPairs[0]->operatingSchedule, 1000);
    EXPECT_EQ(lamp.osAndCountPairs[0]->count, 3);
    EXPECT_EQ(lamp.osAndCountPairs[1]->operatingSchedule, 2000);
    EXPECT_EQ(lamp.osAndCountPairs[1]->count, 1);

    const TProposalViewItemData &sensor = *entries(1)[1];
    EXPECT_TRUE(sensor.isControl);
    // A control has infinity in both percentages, where an ordinary item has 0. Arithmetic on
    // these fields has to look at isControl first.
    EXPECT_EQ(sensor.controlSavingsPercentageOriginal, std::numeric_limits<double>::infinity());
    EXPECT_EQ(sensor.controlSavingsPercentageProposal, std::numeric_limits<double>::infinity());
}

TEST_F(ViewItemDataTest, AreasAreGroupedByCompareIDWithoutDeletedAreasAndWithoutCompareIDAsAllZero)
{
    // Two area objects share one identifier and so form one collection. The first supplies the
    // multiplicity, 2, as well as the items; the 5 of the second is neither taken nor added.
    item(area(1, 2), "H1", 1);
    item(area(1, 5), "H2", 1); // a copy of area 1: its own items are not read
    TIBF_Area *deleted = area(2);
    item(deleted, "H3", 1);
    SetObjectState(deleted, JSONModel_AreaItemObjectState::iosDeleted);
    TIBF_Area *unnamed = cases.newArea(file, QStringLiteral("No identifier"));
    item(unnamed, "H4", 1);
    area(3);
    bind(QString());
    engine.InitializeViewItemData();

    QStringList areaIDs;
    for (const auto &collection : engine.AreaViewItemDataCollections())
        areaIDs.append(collection->areaID);
    const QString zero = QStringLiteral("{00000000-0000-0000-0000-000000000000}");
    // The area without an identifier was made before area 3 but comes last under the all-zero key,
    // so the collections do not simply follow the order of the areas.
    EXPECT_EQ(areaIDs, (QStringList { AreaKey(1), AreaKey(3), zero }));
    ASSERT_EQ(entries(1).size(), 1u);
    EXPECT_EQ(entries(1)[0]->originalItemHash, QStringLiteral("H1"));
    EXPECT_EQ(entries(1)[0]->areaMultiplicty, 2);
    // An area without items still has its collection, with an empty list of entries.
    EXPECT_TRUE(entries(3).empty());
    EXPECT_EQ(engine.GetAreaViewItemData(zero)->size(), 1u);

    // Only the case-blind lookup finds an identifier in lower case.
    EXPECT_FALSE(engine.GetAreaViewItemData(AreaKey(1).toLower()));
    // Comparing addresses shows that the lookup returns the engine's own list and not a copy. For
    // an unknown area it returns null.
    EXPECT_EQ(engine.GetViewItemDataForArea(AreaKey(1).toLower()), &entries(1));
    EXPECT_FALSE(engine.GetViewItemDataForArea(AreaKey(9)));
}

TEST_F(ViewItemDataTest, AFileWithoutAreasHasNoCollectionsAndAnInitialisationForgetsTheAppliedMeasures)
{
    bind(QStringLiteral(R"({"items":[{"id":"M1"}]})"));
    engine.InitializeViewItemData();
    EXPECT_TRUE(engine.AreaViewItemDataCollections().empty());
    // The measure is found although its case differs, and it is recorded as analysed even when
    // there is no area to apply it to.
    engine.CalculateViewItemDataForMeasure(QStringLiteral("m1"));
    EXPECT_EQ(engine.AnalyzedMeasures().size(), 1);
    engine.InitializeViewItemData();
    EXPECT_TRUE(engine.AnalyzedMeasures().isEmpty());
}

} // namespace
} // namespace kirn
