// Measures applied to the view item data: what each operation makes of the entries and their
// records, which targets apply, which input is refused, and how controls take their share.
#include "proposal/measures_engine.h"

#include "proposal/proposal_case.h"

#include <gtest/gtest.h>

namespace kirn {
namespace {

// Takes the case as a base class, so the tests call area, item, bind and entries directly. Each
// test builds its areas, binds the measures, initializes the view item data and only then applies
// measures.
class MeasureApplicationTest : public ProposalCase, public testing::Test { };

// One measure "M1" with one transformation; %A1 … stand for the area keys.
QString oneTransformation(const char *transformation)
{
    // The argument may hold several transformations separated by commas, as it lands inside the
    // array. The area keys are put in afterwards, and %N1 is left for bind, which gets the new
    // items as its last argument.
    QString text
        = QStringLiteral(R"({"items":[{"id":"M1","transformations":[%1]}]})").arg(QLatin1String(transformation));
    for (int n = 1; n <= 3; ++n)
        text.replace(QStringLiteral("%A%1").arg(n), AreaKey(n));
    return text;
}

TEST_F(MeasureApplicationTest, AnExchangeInAnAreaOfTwoCopiesChargesTheTargetCountPerCopy)
{
    // Two copies of the area, each with 3 units; the exchange installs 3 per copy at 10 each.
    item(area(1, 2), "H1", 3, 2000, 500, 0.1);
    bind(oneTransformation(R"({"id":"T1","operation":"exchange","filter":{"filterMode":"hash","filterHash":"H1"},
        "actionV1":{"jsonObject":"%N1","unitItemCost":10,"unitInstallationCost":4,"unitItemPrice":12,
        "targets":[{"areaCompareID":"%A1","count":3,"usedInProposal":true,"availableIndicator":2,"installationDateTime":"2026-06-01"}]}})"),
        QString(), { { "LED", "Lamp", "MID-LED", 0.04 } });
    // Builds the entries in their original state, which the measure then changes in place. The
    // same call serves in other tests to undo what an earlier measure did.
    engine.InitializeViewItemData();
    engine.CalculateViewItemDataForMeasure(QStringLiteral("M1"));

    const TProposalViewItemData &entry = *entries(1)[0];
    EXPECT_EQ(entry.itemType, TProposalViewItemType::exchanged);
    EXPECT_EQ(entry.title, QStringLiteral("LED"));
    EXPECT_EQ(entry.originalTitle, QStringLiteral("H1"));
    EXPECT_EQ(entry.measureID, QStringLiteral("MID-LED"));
    // The existing units of both copies, 3 × 2. The target's count for one copy is held in the
    // multiplier below.
    EXPECT_EQ(entry.itemCount, 6);
    EXPECT_EQ(entry.multiplier, 3);
    EXPECT_EQ(entry.modifiedMaterialCost, 10);
    EXPECT_EQ(entry.availableIndicator, 2);
    EXPECT_EQ(entry.installationDateTime, QStringLiteral("2026-06-01"));
    EXPECT_EQ(entry.responsibleMeasureID, QStringLiteral("M1"));
    EXPECT_EQ(entry.modifiedEnergyConsumption[0].value, 0.04);
    EXPECT_EQ(entry.originalEnergyConsumption[0].value, 0.1);
    // The first record is the state before any measure, and each measure that touches the entry
    // adds one after it. Asserted, as the second is read next.
    ASSERT_EQ(entry.measureCostAndSavings.size(), 2u);
    const TCostAndSavingsValueAfterMeasure &after = *entry.measureCostAndSavings[1];
    EXPECT_EQ(after.responsibleMeasureID, QStringLiteral("M1"));
    EXPECT_EQ(after.itemCount, 3);
    EXPECT_EQ(after.itemCost, 10);
    EXPECT_EQ(after.installationCost, 4);
    EXPECT_EQ(after.itemPrice, 12);
    // 3 new units in one copy: 1500 h outside peak and 500 h in peak at 0.04.
    EXPECT_DOUBLE_EQ(after.energyConsumptionTotalPerSingleAreaNonPeak[0].value, 180);
    EXPECT_DOUBLE_EQ(after.energyConsumptionTotalPerSingleAreaInPeak[0].value, 60);

    // The grouped view keeps the counts of one copy in the occurrence, 3 and 3, while its totals
    // cover both copies, 2 × 3 = 6, before as well as after the measure.
    const auto unique = engine.GetUniqueViewItemData(false);
    ASSERT_EQ(unique->items.size(), 1u);
    const TUniqueVIDItem &group = *unique->items[0];
    ASSERT_EQ(group.occurences.size(), 1u);
    EXPECT_EQ(group.occurences[0]->count, 3);
    EXPECT_EQ(group.occurences[0]->replaceCount, 3);
    ASSERT_EQ(group.totalMeasureCostAndSavings.size(), 2u);
    EXPECT_EQ(group.totalMeasureCostAndSavings[0]->itemCount, 6);
    EXPECT_EQ(group.totalMeasureCostAndSavings[1]->itemCount, 6);
}

TEST_F(MeasureApplicationTest, ATransformationThatDoesNotNameItsItemByHashIsRefused)
{
    item(area(1), "H1", 1);
    // The three operations that work on an existing item and so have to find it by hash. The
    // filter does carry a fitting hash; it is the mode that makes the engine refuse it. An add is
    // missing here because it needs no filter.
    for (const char *operation : { "remove", "exchange", "changeCount" }) {
        SCOPED_TRACE(operation);
        bind(
            oneTransformation(R"({"id":"T1","operation":"OP","filter":{"filterMode":"transformation","filterHash":"H1"},
            "actionV1":{"jsonObject":"%N1","targets":[{"areaCompareID":"%A1","count":2,"usedInProposal":true}]}})")
                .replace(QStringLiteral("OP"), QLatin1String(operation)),
            QString(), { {} });
        engine.InitializeViewItemData();
        EXPECT_THROW(engine.CalculateViewItemDataForMeasure(QStringLiteral("M1")), Error);
        EXPECT_EQ(entries(1)[0]->itemType, TProposalViewItemType::original);
        // The measure is not listed as analyzed when it raises, and the entry is left as it was.
        EXPECT_TRUE(engine.AnalyzedMeasures().isEmpty());
    }
}

TEST_F(MeasureApplicationTest, UnusableTransformationsChangeNothing)
{
    item(area(1), "H1", 2);
    // In contrast to the refused filters above, these are passed over without an error. Each entry
    // spoils one thing and leaves the rest usable, so that an unchanged result can be put down to
    // that one thing.
    const char *const transformations[] = {
        // an operation the engine does not know
        R"({"id":"T1","operation":"replace","filter":{"filterMode":"hash","filterHash":"H1"},
           "actionV1":{"jsonObject":"%N1","targets":[{"areaCompareID":"%A1","count":1,"usedInProposal":true}]}})",
        // no action
        R"({"id":"T1","operation":"exchange","filter":{"filterMode":"hash","filterHash":"H1"}})",
        // no filter
        R"({"id":"T1","operation":"remove","actionV1":{"targets":[{"areaCompareID":"%A1","count":1,"usedInProposal":true}]}})",
        // an item text that is not an item
        R"({"id":"T1","operation":"add","actionV1":{"jsonObject":"bm90IGpzb24=","targets":[{"areaCompareID":"%A1","count":1,"usedInProposal":true}]}})",
        // an area the file does not have, and the right one in lower case
        R"({"id":"T1","operation":"add","actionV1":{"jsonObject":"%N1","targets":[{"areaCompareID":"%A3","count":1,"usedInProposal":true},
           {"areaCompareID":"{00000001-0000-0000-0000-00000000000a}","count":1,"usedInProposal":true}]}})",
        // targets not in the proposal or deleted
        R"({"id":"T1","operation":"exchange","filter":{"filterMode":"hash","filterHash":"H1"},
           "actionV1":{"jsonObject":"%N1","targets":[{"areaCompareID":"%A1","count":1,"usedInProposal":false},
           {"areaCompareID":"%A1","count":1,"usedInProposal":true,"isDeleted":true}]}})",
    };
    for (const char *transformation : transformations) {
        SCOPED_TRACE(transformation);
        bind(oneTransformation(transformation), QString(), { {} });
        // Starts from original entries each time, so that one transformation cannot hide behind
        // the result of another.
        engine.InitializeViewItemData();
        engine.CalculateViewItemDataForMeasure(QStringLiteral("M1"));
        ASSERT_EQ(entries(1).size(), 1u);
        EXPECT_EQ(entries(1)[0]->itemType, TProposalViewItemType::original);
        // Only the record of the original state is there; a transformation that had been applied
        // would have added a second one or another entry.
        EXPECT_EQ(entries(1)[0]->measureCostAndSavings.size(), 1u);
        // The measure itself still counts as applied, even though its only transformation did
        // nothing.
        EXPECT_EQ(engine.AnalyzedMeasures().size(), 1);
    }
}

TEST_F(MeasureApplicationTest, AChangeOfCountComparesTheTargetWithTheCountOfOneCopyOfTheArea)
{
    // Two copies of the area with 3 units each.
    struct Case {
        // The count 3 equals that of one copy and changes nothing. The count 6 equals the units of
        // both copies together and is still a change, since it is compared with 3.
        qint32 target;
        TProposalViewItemType type;
        double multiplier;
        // The original state, and one more when the count really changes.
        size_t records;
    } const cases[] = {
        { 3, TProposalViewItemType::original, 3, 1 },
        { 6, TProposalViewItemType::changeCount, 6, 2 },
        { 4, TProposalViewItemType::changeCount, 4, 2 },
    };
    item(area(1, 2), "H1", 3, 1000, 0, 0.1);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.target);
        // The replacement respects letter case, so COUNT is filled in while "changeCount" and the
        // key "count" stay as they are.
        bind(oneTransformation(R"({"id":"T1","operation":"changeCount","filter":{"filterMode":"hash","filterHash":"H1"},
            "actionV1":{"unitInstallationCost":5,"targets":[{"areaCompareID":"%A1","count":COUNT,"usedInProposal":true}]}})")
                 .replace(QStringLiteral("COUNT"), QString::number(c.target)));
        // Needed in each round: an entry changed by the round before is no longer original, and a
        // further change would not find it.
        engine.InitializeViewItemData();
        engine.CalculateViewItemDataForMeasure(QStringLiteral("M1"));
        const TProposalViewItemData &entry = *entries(1)[0];
        EXPECT_EQ(entry.itemType, c.type);
        EXPECT_EQ(entry.multiplier, c.multiplier);
        EXPECT_EQ(entry.measureCostAndSavings.size(), c.records);
        if (c.type == TProposalViewItemType::changeCount) {
            EXPECT_EQ(entry.osAndCountPairs.back()->count, c.target);
            EXPECT_EQ(entry.measureCostAndSavings.back()->itemCount, c.target);
            // One unit uses 0.1 × 1000 h = 100 outside peak, and this value covers one copy of the
            // area; a target of 6 gives 600, not 1200.
            EXPECT_DOUBLE_EQ(entry.measureCostAndSavings.back()->energyConsumptionTotalPerSingleAreaNonPeak[0].value,
                100.0 * c.target);
        }
    }
}

TEST_F(MeasureApplicationTest, ApplyingAMeasureTwiceAddsAgainButFindsNoUntouchedItemToChange)
{
    item(area(1), "H1", 2);
    item(area(2), "H2", 1);
    // Two transformations in one text: the removal in area 1 and an add with two targets in area
    // 2.
    bind(oneTransformation(R"({"id":"T1","operation":"remove","filter":{"filterMode":"hash","filterHash":"H1"},
            "actionV1":{"targets":[{"areaCompareID":"%A1","count":2,"usedInProposal":true}]},"optionalDeinstallationCost":7},
        {"id":"T2","operation":"add","actionV1":{"jsonObject":"%N1","unitItemCost":3,
            "targets":[{"areaCompareID":"%A2","count":4,"usedInProposal":true},{"areaCompareID":"%A2","count":9,"usedInProposal":true}]}})"),
        QString(), { { "Fan" } });
    engine.InitializeViewItemData();
    engine.CalculateViewItemDataForMeasure(QStringLiteral("M1"));
    // Applied again without initializing in between. The removal finds no original item any more
    // and passes without an error, while the add has no such condition and adds its entries again.
    engine.CalculateViewItemDataForMeasure(QStringLiteral("M1"));

    ASSERT_EQ(entries(1).size(), 1u);
    const TProposalViewItemData &removed = *entries(1)[0];
    EXPECT_EQ(removed.itemType, TProposalViewItemType::removed);
    EXPECT_EQ(removed.optionalDeinstallationCost, 7);
    // A removal marks the entry and notes the deinstallation cost, but adds no record for a state
    // after it.
    EXPECT_EQ(removed.measureCostAndSavings.size(), 1u);
    // The removed entry stays in its area but is no longer found by its hash.
    EXPECT_TRUE(engine.GetViewItemDataListForHash(QStringLiteral("H1")).empty());

    // Both targets of area 2 add an entry each time the measure is applied.
    ASSERT_EQ(entries(2).size(), 5u);
    for (size_t i = 1; i < 5; ++i) {
        const TProposalViewItemData &added = *entries(2)[i];
        EXPECT_EQ(added.itemType, TProposalViewItemType::added);
        EXPECT_EQ(added.title, QStringLiteral("Fan"));
        // Nothing existed before, so the count of existing units is 0 and the new units are in the
        // multiplier.
        EXPECT_EQ(added.itemCount, 0);
        EXPECT_EQ(added.multiplier, i % 2 ? 4 : 9);
        EXPECT_EQ(added.measureCostAndSavings.back()->itemCount, i % 2 ? 4 : 9);
    }
    // Each application is listed, so the same measure appears twice.
    EXPECT_EQ(engine.AnalyzedMeasures().size(), 2);
}

TEST_F(MeasureApplicationTest, AControlOfAnotherMeasureReducesTheExchangedItemsOwnState)
{
    // 4 lamps of 0.1 kWh for 2000 h (500 in peak) become 2 LED of 0.05; a sensor of a second
    // measure saves 30 %, a second target of the same measure 50 % of the rest.
    item(area(1), "H1", 4, 2000, 500, 0.1);
    bind(QStringLiteral(R"({"items":[
        {"id":"M1","transformations":[{"id":"T1","operation":"exchange","filter":{"filterMode":"hash","filterHash":"H1"},
          "actionV1":{"jsonObject":"%N1","unitItemCost":10,"targets":[{"areaCompareID":"%A1","count":2,"usedInProposal":true}]}}]},
        {"id":"M2","transformations":[{"id":"T2","operation":"add",
          "actionV1":{"jsonObject":"%N2","unitItemCost":50,"targets":[{"areaCompareID":"%A1","count":1,"usedInProposal":true,
            "controlTargets":[{"controlSavingsPercentage":30,"filter":{"filterMode":"transformation","transformationID":"T1"}},
                              {"controlSavingsPercentage":50,"filter":{"filterMode":"hash","filterHash":"H1"}}]}]}}]}]})")
             .replace(QStringLiteral("%A1"), AreaKey(1)),
        QString(), { { "LED", "Lamp", nullptr, 0.05 }, { "Sensor", "Sensor" } });
    engine.InitializeViewItemData();
    // The exchange has to come first: the sensor's first control target names T1, whose result
    // exists only after M1 was applied.
    engine.CalculateViewItemDataForMeasure(QStringLiteral("M1"));
    engine.CalculateViewItemDataForMeasure(QStringLiteral("M2"));

    const TProposalViewItemData &lamp = *entries(1)[0];
    // The original state, the exchange and the control. Both control targets of M2 reach this
    // lamp, one through T1 and one through the original hash H1, yet they share a single record.
    ASSERT_EQ(lamp.measureCostAndSavings.size(), 3u);
    const TCostAndSavingsValueAfterMeasure &controlled = *lamp.measureCostAndSavings[2];
    EXPECT_EQ(controlled.responsibleMeasureID, QStringLiteral("M2"));
    // The exchange's own state continues: 2 units at 10, 150 kWh outside and 50 kWh in peak.
    EXPECT_EQ(controlled.itemCount, 2);
    EXPECT_EQ(controlled.itemCost, 10);
    EXPECT_DOUBLE_EQ(controlled.energyConsumptionTotalPerSingleAreaNonPeak[0].value, 150);
    // The shares are applied one after the other, not added: 150 × 0.7 × 0.5 = 52.5 remain, where
    // 30 % and 50 % taken together would leave 30.
    EXPECT_DOUBLE_EQ(
        controlled.energyConsumptionTotalPerSingleAreaAfterControlSavingsNonPeak[0].value, 150 * 0.7 * 0.5);
    EXPECT_DOUBLE_EQ(controlled.energyConsumptionTotalPerSingleAreaAfterControlSavingsInPeak[0].value, 50 * 0.7 * 0.5);

    const TProposalViewItemData &sensor = *entries(1)[1];
    EXPECT_TRUE(sensor.isControl);
    EXPECT_EQ(sensor.controlTargets.size(), 2);
    EXPECT_EQ(sensor.controlTargets[0]->areaCompareID, AreaKey(1));
    const TCostAndSavingsValueAfterMeasure &saving = *sensor.measureCostAndSavings.back();
    // The sensor is credited with what the lamp loses: 45 from the first share and 52.5 from the
    // second, 97.5 in all. With the 52.5 left at the lamp this makes up the full 150.
    EXPECT_DOUBLE_EQ(saving.energySavingsTotalForControlNonPeak[0].value, 150 * 0.3 + 150 * 0.7 * 0.5);
    EXPECT_DOUBLE_EQ(saving.energySavingsTotalForControlInPeak[0].value, 50 * 0.3 + 50 * 0.7 * 0.5);
}

TEST_F(MeasureApplicationTest, AProposalAppliesItsMeasuresAfterTheirDependenciesOnFreshData)
{
    item(area(1), "H1", 2, 1000, 0);
    // The replacements give M1 a dependency and put an M0 without transformations in front of it.
    // The proposal names only M1, so M0 has to be brought in by the dependency.
    bind(oneTransformation(R"({"id":"T1","operation":"changeCount","filter":{"filterMode":"hash","filterHash":"H1"},
            "actionV1":{"targets":[{"areaCompareID":"%A1","count":5,"usedInProposal":true}]}})")
             .replace(QStringLiteral(R"("id":"M1",)"), QStringLiteral(R"("id":"M1","scopeMeasureID":["M0"],)"))
             .replace(QStringLiteral(R"({"items":[)"), QStringLiteral(R"({"items":[{"id":"M0"},)")),
        QStringLiteral(R"({"items":[{"id":"P1","measureIDs":["M1"]}]})"));
    engine.InitializeViewItemData();
    // Leaves a changed entry and an analyzed measure behind, which the proposal must clear before
    // it applies its own.
    engine.CalculateViewItemDataForMeasure(QStringLiteral("M1"));
    // The proposal P1 is found although its ID is given in lower case.
    engine.CalculateViewItemDataForProposal(QStringLiteral("p1"));
    QStringList applied;
    for (const Measure *measure : engine.AnalyzedMeasures())
        applied.append(measure->id);
    // Without a fresh start the list would begin with the M1 applied above. M0 is listed although
    // it has nothing to change.
    EXPECT_EQ(applied, (QStringList { QStringLiteral("M0"), QStringLiteral("M1") }));
    EXPECT_EQ(entries(1)[0]->measureCostAndSavings.size(), 2u);

    // An unknown proposal applies nothing but still resets the data, so the changes of the
    // proposal before it are gone.
    engine.CalculateViewItemDataForProposal(QStringLiteral("unknown"));
    EXPECT_TRUE(engine.AnalyzedMeasures().isEmpty());
    EXPECT_EQ(entries(1)[0]->itemType, TProposalViewItemType::original);
}

} // namespace
} // namespace kirn
