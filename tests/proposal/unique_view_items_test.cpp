// The unique view items of a file: groups of changed entries by transformation and of untouched
// entries by hash, their occurrences and sum records, and the three operations on a projection.
#include "proposal/measures_engine.h"

#include "proposal/proposal_case.h"

#include <gtest/gtest.h>

namespace kirn {
namespace {

// SetUp fills the inventory before each test. A test then hands its transformations to apply(),
// which runs the engine up to measure M1, and asks the engine for groups. The
// unresolved-transformations test does these steps itself, because it needs two measures.
class UniqueViewItemsTest : public ProposalCase, public testing::Test {
protected:
    // Lamps "H1" in areas 1 (3 copies, 4 units) and 2 (2 units), a fan "H2" in area 2; the measure
    // exchanges the lamps of area 1 under "T1" and recounts those of area 2 under "t1" to 2.
    void SetUp() override
    {
        // With 4 units, 1000 hours and a rate of 0.1, one area uses 400. Its 3 copies bring the
        // group to 12 units and a consumption of 1200.
        item(area(1, 3), "H1", 4, 1000, 0, 0.1);
        // The pointer is kept so that lamps and fan land in the same area object. Asking for area
        // 2 again would add another copy of it, and the engine does not read the items of further
        // copies.
        TIBF_Area *second = area(2);
        item(second, "H1", 2, 1000, 0, 0.1);
        item(second, "H2", 1);
        area(3);
        // The last area of the file is the one just made above, so no other area may be added
        // between these two lines.
        item(file->Areas().last(), "H1", 5);
    }

    // Takes the bare transformation objects, separated by commas, and wraps them into the single
    // measure M1. An empty string gives a measure without transformations.
    void apply(const char *transformations)
    {
        // Only a percent sign followed by a digit is a place marker for arg(), so the %A and %N
        // markers within the transformations survive this step and can be replaced afterwards.
        QString measures
            = QStringLiteral(R"({"items":[{"id":"M1","transformations":[%1]}]})").arg(QLatin1String(transformations));
        for (int n = 1; n <= 3; ++n)
            measures.replace(QStringLiteral("%A%1").arg(n), AreaKey(n));
        // The list holds the replacement items that the %N markers refer to, counted from 1: %N1
        // is the LED.
        bind(measures, QString(), { { "LED" } });
        // The order matters: initialising builds the entries from the bound inventory and forgets
        // applied measures, so M1 has to be calculated after it.
        engine.InitializeViewItemData();
        engine.CalculateViewItemDataForMeasure(QStringLiteral("M1"));
    }

    // Writes each occurrence as area:count/replaceCount. "2:2/1" is area 2 with 2 units of which 1
    // is the new count. Counts are those of a single area, so area 1 shows 4 and not 12.
    static QStringList areasOf(const TUniqueVIDItem &group)
    {
        QStringList areas;
        // Index 0 of the identifier is the brace and 1 to 8 are the first group, so index 8 is
        // that group's last digit, where the test areas carry their number.
        for (const auto &occurrence : group.occurences)
            areas.append(QStringLiteral("%1:%2/%3")
                             .arg(occurrence->areaID.mid(8, 1))
                             .arg(occurrence->count)
                             .arg(occurrence->replaceCount));
        return areas;
    }
};

// T1 exchanges all 4 lamps of area 1, while t1 lowers area 2 from 2 units to 1. For area 3 it asks
// for the 5 units already there, which is no change. The two identifiers differ in case alone, on
// purpose.
const char *const kExchangeAndCount = R"(
    {"id":"T1","operation":"exchange","filter":{"filterMode":"hash","filterHash":"H1"},
     "actionV1":{"jsonObject":"%N1","targets":[{"areaCompareID":"%A1","count":4,"usedInProposal":true}]}},
    {"id":"t1","operation":"changeCount","filter":{"filterMode":"hash","filterHash":"H1"},
     "actionV1":{"targets":[{"areaCompareID":"%A2","count":1,"usedInProposal":true},{"areaCompareID":"%A3","count":5,"usedInProposal":true}]}})";

TEST_F(UniqueViewItemsTest, WithoutMeasuresEachHashIsOneItemWithOneOccurrencePerArea)
{
    // M1 is still calculated, but it has nothing to apply, so every entry stays untouched and is
    // grouped by its hash: H1 from three areas, H2 from one.
    apply("");
    const auto all = engine.GetUniqueViewItemData(false);
    ASSERT_EQ(all->items.size(), 2u);
    EXPECT_EQ(all->items[0]->item->originalItemHash, QStringLiteral("H1"));
    EXPECT_EQ(areasOf(*all->items[0]), (QStringList { "1:4/4", "2:2/2", "3:5/5" }));
    // Sum records belong to changed groups; an untouched group has none.
    EXPECT_TRUE(all->items[0]->totalMeasureCostAndSavings.empty());
    EXPECT_EQ(areasOf(*all->items[1]), (QStringList { "2:1/1" }));
    // The argument true asks for changed entries alone, and here there are none.
    EXPECT_TRUE(engine.GetUniqueViewItemData(true)->items.empty());
}

TEST_F(UniqueViewItemsTest, ChangedEntriesGroupByTransformationWhateverItsLetterCase)
{
    apply(kExchangeAndCount);
    const auto all = engine.GetUniqueViewItemData(false);
    ASSERT_EQ(all->items.size(), 3u);
    // The exchange of area 1 and the change of count of area 2 share one identifier in two cases.
    const TUniqueVIDItem &changed = *all->items[0];
    // The group reports the exchange of area 1, the entry met first, although its second
    // occurrence comes from a change of count.
    EXPECT_EQ(changed.item->itemType, TProposalViewItemType::exchanged);
    EXPECT_EQ(areasOf(changed), (QStringList { "1:4/4", "2:2/1" }));
    // Record 0 is the state before the measure and record 1 the state after it.
    ASSERT_EQ(changed.totalMeasureCostAndSavings.size(), 2u);
    // Before: 3 x 4 + 2; after: 3 x 4 + 1. Consumption: 3 x 400 + 200 before.
    EXPECT_EQ(changed.totalMeasureCostAndSavings[0]->itemCount, 14);
    EXPECT_EQ(changed.totalMeasureCostAndSavings[1]->itemCount, 13);
    // The field is named per single area, yet the sum takes in the copies: 3 x (4 x 1000 x 0.1) +
    // 2 x 1000 x 0.1 = 1400. No hours lie in peak, so all of it stands here.
    EXPECT_DOUBLE_EQ(changed.totalMeasureCostAndSavings[0]->energyConsumptionTotalPerSingleAreaNonPeak[0].value, 1400);
    // Untouched items in the order met: the fan of area 2, then area 3's lamps, whose target
    // matches their count.
    EXPECT_EQ(all->items[1]->item->originalItemHash, QStringLiteral("H2"));
    EXPECT_EQ(all->items[2]->item->originalItemHash, QStringLiteral("H1"));
    EXPECT_EQ(areasOf(*all->items[2]), (QStringList { "3:5/5" }));
    EXPECT_EQ(all->items[2]->item->multiplier, 5);
    EXPECT_EQ(engine.GetUniqueViewItemData(true)->items.size(), 1u);
}

TEST_F(UniqueViewItemsTest, ARemovalCountsTheRemovedUnitsInItsOneSumRecord)
{
    // The target says 1, but area 1 holds 4 lamps in each of 3 copies. The expected 12 shows that
    // a removal takes them all, whatever count the target names.
    apply(R"({"id":"T9","operation":"remove","filter":{"filterMode":"hash","filterHash":"H1"},
        "actionV1":{"targets":[{"areaCompareID":"%A1","count":1,"usedInProposal":true}]}})");
    const auto changed = engine.GetUniqueViewItemData(true);
    ASSERT_EQ(changed->items.size(), 1u);
    // Unlike an exchange or a change of count, a removal has one record instead of a before and
    // after pair.
    ASSERT_EQ(changed->items[0]->totalMeasureCostAndSavings.size(), 1u);
    EXPECT_EQ(changed->items[0]->totalMeasureCostAndSavings[0]->itemCount, 12);
}

TEST_F(UniqueViewItemsTest, ATransformationsItemIsCompletedWithTheUntouchedAreasOfItsHash)
{
    apply(kExchangeAndCount);
    auto all = engine.GetUniqueViewItemData(false);
    TUniqueVIDItem *completed = engine.GetUniqueVIDItemsForTransformationAndHash(*all, QStringLiteral("T1"));
    ASSERT_TRUE(completed);
    // The group had areas 1 and 2. Area 3 holds the same hash untouched, so it joins with its 5
    // units and a replace count of 0.
    EXPECT_EQ(areasOf(*completed), (QStringList { "1:4/4", "2:2/1", "3:5/0" }));
    // An identifier that no group bears gives null, so callers have to test the result.
    EXPECT_FALSE(engine.GetUniqueVIDItemsForTransformationAndHash(*all, QStringLiteral("T7")));
}

TEST_F(UniqueViewItemsTest, NarrowingToOneAreaKeepsChangedItemsWithoutOccurrences)
{
    apply(kExchangeAndCount);
    auto all = engine.GetUniqueViewItemData(false);
    engine.PostProcessUniqueViewItemDataForAreaMeasure(*all, AreaKey(3));
    // Of the three items, the fan is dropped because it occurs in area 2 alone. The changed group
    // loses both of its occurrences but remains as an empty item at index 0, so callers must
    // expect empty lists.
    ASSERT_EQ(all->items.size(), 2u);
    EXPECT_TRUE(all->items[0]->occurences.empty());
    EXPECT_EQ(areasOf(*all->items[1]), (QStringList { "3:5/5" }));
}

TEST_F(UniqueViewItemsTest, TheDisplayAddsTheUntouchedRemainderOfAnExchangeWithoutUnits)
{
    // Area 1 takes part in the exchange with 0 units, which leaves its lamps as they are, while
    // area 2 exchanges both of its lamps.
    apply(R"({"id":"T1","operation":"exchange","filter":{"filterMode":"hash","filterHash":"H1"},
     "actionV1":{"jsonObject":"%N1","targets":[{"areaCompareID":"%A1","count":0,"usedInProposal":true},
                                              {"areaCompareID":"%A2","count":2,"usedInProposal":true}]}})");
    auto changed = engine.GetUniqueViewItemData(true);
    engine.PostProcessUniqueViewItemDataForDisplay(*changed);
    // The projection of changed entries held the one group of T1; the display step appends the
    // remainder behind it.
    ASSERT_EQ(changed->items.size(), 2u);
    const TUniqueVIDItem &remainder = *changed->items[1];
    EXPECT_EQ(remainder.item->itemType, TProposalViewItemType::original);
    EXPECT_EQ(remainder.item->title, QStringLiteral("H1"));
    // The lamps of every area: 3 x 4 + 2 + 5.
    EXPECT_EQ(remainder.item->itemCount, 19);
    // The occurrences name just the area whose exchange has no units, whereas the item count above
    // spans the whole file. The two figures are not meant to add up.
    EXPECT_EQ(areasOf(remainder), (QStringList { "1:4/0" }));
}

TEST_F(UniqueViewItemsTest, UnresolvedTransformationsOfAMeasureGetItemsOfTheirOwn)
{
    // The projection holds the exchange T1; a second measure's transformations are not applied.
    QString measures = QStringLiteral(R"({"items":[{"id":"M1","transformations":[
        {"id":"T1","operation":"exchange","filter":{"filterMode":"hash","filterHash":"H1"},
         "actionV1":{"jsonObject":"%N1","targets":[{"areaCompareID":"%A1","count":4,"usedInProposal":true}]}}]},
        {"id":"M2","transformations":[
        {"id":"T1","operation":"exchange","filter":{"filterMode":"hash","filterHash":"H1"},"actionV1":{"jsonObject":"%N1"}},
        {"id":"T2","operation":"exchange","filter":{"filterMode":"hash","filterHash":"H2"},
         "actionV1":{"jsonObject":"%N1","unitItemCost":7,"isNetworkControl":true}},
        {"id":"T3","operation":"add","actionV1":{"jsonObject":"%N2","unitInstallationCost":3}},
        {"id":"T4","operation":"remove","filter":{"filterMode":"hash","filterHash":"H9"}},
        {"id":"T5","operation":"changeCount","filter":{"filterMode":"hash","filterHash":"H2"}}]}]})");
    measures.replace(QStringLiteral("%A1"), AreaKey(1));
    bind(measures, QString(), { { "LED" }, { "Fan" } });
    engine.InitializeViewItemData();
    engine.CalculateViewItemDataForMeasure(QStringLiteral("M1"));
    auto projection = engine.GetUniqueViewItemData(true);
    // Taking the log empties it, so the lines read at the end stem from the unresolved items
    // alone.
    cases.folder.takeLog();
    engine.CalculateUnresolvedMeasureItems(*projection, QStringLiteral("M2"));

    // The group of T1 is followed by T2, T3 and T5 in the order of the measure. T2 and T5 both
    // filter on H2 and still get an item each, since these items are not merged by hash.
    ASSERT_EQ(projection->items.size(), 4u);
    const TProposalViewItemData &exchanged = *projection->items[1]->item;
    EXPECT_EQ(exchanged.itemType, TProposalViewItemType::exchanged);
    EXPECT_EQ(exchanged.transformationID, QStringLiteral("T2"));
    EXPECT_EQ(exchanged.title, QStringLiteral("LED"));
    EXPECT_EQ(exchanged.originalTitle, QStringLiteral("H2"));
    // The item cost of the action arrives as material cost, and for T3 below the installation cost
    // arrives as labor cost.
    EXPECT_EQ(exchanged.modifiedMaterialCost, 7);
    EXPECT_TRUE(exchanged.isNetworkControl);
    // T2 has no targets, so no units stand behind the item.
    EXPECT_EQ(exchanged.multiplier, 0);
    EXPECT_EQ(exchanged.responsibleMeasureID, QStringLiteral("M2"));
    const TProposalViewItemData &added = *projection->items[2]->item;
    EXPECT_EQ(added.itemType, TProposalViewItemType::added);
    EXPECT_EQ(added.title, QStringLiteral("Fan"));
    EXPECT_EQ(added.modifiedLaborCost, 3);
    const TProposalViewItemData &recounted = *projection->items[3]->item;
    EXPECT_EQ(recounted.itemType, TProposalViewItemType::changeCount);
    EXPECT_EQ(recounted.originalItemHash, QStringLiteral("H2"));
    EXPECT_EQ(recounted.responsibleMeasureID, QStringLiteral("M2"));
    // T1 is present already, T4 names no item.
    const QStringList log = cases.folder.takeLog();
    EXPECT_TRUE(StoreFolder::contains(log, QStringLiteral("Invalid Transformation: T1")));
    EXPECT_TRUE(StoreFolder::contains(log, QStringLiteral("Invalid Transformation: T4")));
    // A transformation that got its item leaves no such line, so the log tells the rejected ones
    // from the accepted.
    EXPECT_FALSE(StoreFolder::contains(log, QStringLiteral("Invalid Transformation: T2")));
}

} // namespace
} // namespace kirn
