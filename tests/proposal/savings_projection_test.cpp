// The cost and savings projection of a proposal, read back from the text the report page is
// served: the case totals, margins, incentives, per-fuel savings, paybacks and ratios, the unique
// item lines, the energy types without a price, and the copies of client, building and user data.
#include "proposal/measures_engine.h"

#include "model/ibf_utility.h"
#include "model/json/measure_result_dtos.h"
#include "proposal/projection_energy.h"
#include "proposal/proposal_case.h"
#include "proposal/proposal_results.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <functional>

namespace kirn {
namespace {

using nlohmann::json;

// This is a plain class and no gtest fixture, so a test can create as many cases as it needs, such
// as one for each row of a table.
class SavingsProjectionCase : public ProposalCase {
public:
    // An omitted peak price stays null, which is a different input from a peak price of 0.
    void utility(const char *fuel, Nullable<double> unitCost, Nullable<double> unitCostPeak = {})
    {
        auto *made = new TIBF_Utility;
        made->SetFuelType(QString::fromUtf8(fuel));
        made->SetUnitCost(unitCost);
        made->SetUnitCostPeak(unitCostPeak);
        made->Set_File(file);
        // The order of the calls matters: the first utility appended for a fuel is the one that
        // sets its rate.
        file->Utilities().append(made);
    }

    // Measure "M1" with the transformations, proposal "P1" of it with the proposal's own members;
    // "%A1" stands for area 1's key.
    void measure(const char *transformations, const char *proposalMembers = "",
        const std::vector<NewItem> &items = { {} }, const char *measureMembers = "")
    {
        // The fragments are pasted in as they are, so measureMembers must end with a comma and
        // proposalMembers must begin with one; otherwise the JSON does not parse.
        QString measures = QStringLiteral(R"({"items":[{"id":"M1",%2"transformations":[%1]}]})")
                               .arg(QLatin1String(transformations), QLatin1String(measureMembers));
        // This runs after the transformations are in place, so it also reaches the "%A1" inside
        // them. The "%N1" markers pass through to bind.
        measures.replace(QStringLiteral("%A1"), AreaKey(1));
        bind(measures,
            QStringLiteral(
                R"({"items":[{"id":"P1","title":"Lighting","assumptions":"As found","measureIDs":["M1"]%1}]})")
                .arg(QLatin1String(proposalMembers)),
            items);
    }

    // The served projection of a proposal, calculated on the view item data of "P1".
    json served(const QString &proposalID = QStringLiteral("P1"))
    {
        // The view item data is taken from "P1" whatever proposalID says. With an unknown ID the
        // item lines are therefore still there and only the proposal's own data is missing.
        engine.CalculateViewItemDataForProposal(QStringLiteral("P1"));
        engine.CalculateSavingsAndCost(proposalID);
        return json::parse(ServedProposalResultText(*engine.ResultProjection()).toStdString());
    }
};

// An exchange of the lamps "H1" of area 1 for the new item; the action's members follow.
QString exchange(int count, const char *action = "")
{
    // The count is put in first and the action last, so the action's text is not searched for
    // markers. The action must be empty or end with a comma. "%N1" and "%A1" have no digit after
    // the percent sign, so arg leaves them for measure and bind.
    return QStringLiteral(R"({"id":"T1","operation":"exchange","filter":{"filterMode":"hash","filterHash":"H1"},
        "actionV1":{"jsonObject":"%N1","note":"Brighter",%2"targets":[{"areaCompareID":"%A1","count":%1,"usedInProposal":true}]}})")
        .arg(count)
        .arg(QLatin1String(action));
}

// One expectation: a JSON pointer into the served document and the value there. Because the value
// is JSON text, an expected string carries its own quotes, as in R"("LED")".
struct Check {
    const char *pointer;
    // JSON; numbers are compared to 1e-9.
    const char *value;
};

void expectChecks(const json &document, const std::vector<Check> &checks)
{
    for (const Check &check : checks) {
        SCOPED_TRACE(check.pointer);
        const json::json_pointer pointer(check.pointer);
        // A missing key is reported under its pointer instead of throwing from at. The assertion
        // leaves only this function, so the remaining checks of the list are skipped while the
        // calling test goes on.
        ASSERT_TRUE(document.contains(pointer));
        const json &actual = document.at(pointer);
        const json expected = json::parse(check.value);
        // The tolerance applies only where the pointer leads straight to a number. Numbers inside
        // an expected object or array are compared exactly, so a value with rounding error needs a
        // pointer of its own. A null where a number is expected falls to the else branch and
        // fails.
        if (expected.is_number() && actual.is_number())
            EXPECT_NEAR(actual.get<double>(), expected.get<double>(), 1e-9);
        else
            EXPECT_EQ(actual, expected);
    }
}

// One row of the table: setup fills a fresh case, then the checks run on the projection of
// proposalID. That ID matters only to the savings step, as the view item data comes from "P1".
struct EdgeCase {
    const char *name;
    std::function<void(SavingsProjectionCase &)> setup;
    std::vector<Check> checks;
    const char *proposalID = "P1";
};

TEST(SavingsProjectionTest, EdgeCases)
{
    const EdgeCase cases[] = {
        { "AnAdditionalCostGetsItsMargin",
            [](SavingsProjectionCase &c) {
                // The lamp stays untouched, so the totals come from the additional cost alone: 15
                // percent of 1000 is a margin of 150. The cost item line shows the 1000 without
                // that margin.
                c.item(c.area(1), "H1", 1);
                c.measure("", R"(,"additionalCosts":[{"id":"C1","title":"Permit","cost":1000,"marginPercent":15}])");
            },
            { { "/fileProjection/proposalTotalAdditonalCosts", R"({"netCost":1000,"margin":150,"totalCost":1150})" },
                { "/additionalCostItems", R"([{"name":"Permit","value":1000}])" } } },
        { "TheFundingSourceShareLeavesThePaybackAsItIs",
            // 4 lamps of 0.1 kWh for 1000 h become 4 of 0.05: 200 kWh at 0.2 save 40 a year.
            [](SavingsProjectionCase &c) {
                c.item(c.area(1), "H1", 4, 1000, 0, 0.1);
                c.utility("Electricity", 0.2);
                // The share is 25 percent of the price total 4 x 100 = 400, so 100. The payback
                // stays 400 / 40 = 10; deducting the share would give 7.5.
                c.measure(exchange(4, R"("unitItemCost":80,"unitItemPrice":100,)").toUtf8().constData(),
                    R"(,"fundingSourceIncentivePercentage":25)", { { "LED", "Lamp", nullptr, 0.05 } });
            },
            { { "/fileProjection/totalItemCost", R"({"netCost":320,"margin":80,"totalCost":400})" },
                { "/fileProjection/proposalFundingSourceIncentiveAmount",
                    R"({"netCost":0,"margin":0,"totalCost":100})" },
                { "/fileProjection/savingsPerYear", "40" }, { "/fileProjection/simplePaybackYears", "10" } } },
        { "TheFirstUtilityOfAFuelSetsItsRateWhileAnyPricedOneCountsAsPresent",
            [](SavingsProjectionCase &c) {
                // The new unit burns 2 a hour for 1000 hours where nothing was used before, hence
                // a reduction of -2000. The first Gas utility has a price of 0, so the savings are
                // 0 and not the -2400 the second would give. The second still keeps Gas off the
                // list of missing utilities.
                c.item(c.area(1), "H1", 1, 1000);
                c.utility("Gas", 0);
                c.utility("Gas", 1.2);
                c.measure(exchange(1).toUtf8().constData(), "", { { "Boiler", "Heater", nullptr, 0, 2 } });
            },
            { { "/usedButMissingUtilities", "[]" },
                { "/fileProjection/energyReductionPerYearNonPeak/1/value", "-2000" },
                { "/fileProjection/savingsPerYearNonPeak/1", R"({"energyType":"Gas","value":0})" },
                { "/fileProjection/savingsPerYear", "0" } } },
        { "AUtilityOfAnotherLetterCaseDoesNotPriceAFuel",
            [](SavingsProjectionCase &c) {
                c.item(c.area(1), "H1", 1, 1000);
                // Rates are looked up by the exact spelling, so "gas" leaves "Gas" without a price
                // and the fuel is reported as missing.
                c.utility("gas", 1.2);
                c.measure(exchange(1).toUtf8().constData(), "", { { "Boiler", "Heater", nullptr, 0, 2 } });
            },
            { { "/usedButMissingUtilities", R"(["Gas"])" } } },
        { "ThePeakRateFallsBackToTheBaseRate",
            // 2 lamps for 3000 h, 1000 in peak, from 0.1 to 0.04 kWh: 240 kWh outside, 120 in peak.
            [](SavingsProjectionCase &c) {
                c.item(c.area(1), "H1", 2, 3000, 1000, 0.1);
                // A peak price of 0 counts as not given. The base rate then prices both parts: 120
                // x 0.15 = 18 in peak and 240 x 0.15 = 36 outside, 54 together.
                c.utility("Electricity", 0.15, 0);
                c.measure(exchange(2).toUtf8().constData(), "", { { "LED", "Lamp", nullptr, 0.04 } });
            },
            { { "/fileProjection/energyReductionPerYearInPeak/0/value", "120" },
                { "/fileProjection/savingsPerYearInPeak/0/value", "18" },
                { "/fileProjection/savingsPerYearNonPeak/0/value", "36" },
                { "/fileProjection/savingsPerYear", "54" } } },
        { "AMissingProposalLeavesItsDataOut",
            [](SavingsProjectionCase &c) {
                c.item(c.area(1), "H1", 2);
                // The savings are asked for "P9", which does not exist. The title, date, funding
                // share and additional cost belong to the proposal and come out empty or 0, while
                // the item cost of 2 x 10 = 20 comes from the view item data and remains.
                c.measure(exchange(2, R"("unitItemCost":10,)").toUtf8().constData(),
                    R"(,"fundingSourceIncentivePercentage":50,"lastChanged":"2026-05-01","additionalCosts":[{"title":"Permit","cost":9}])");
            },
            { { "/proposalID", R"("")" }, { "/proposalName", R"("")" }, { "/lastChanged", R"("")" },
                { "/additionalCostItems", "[]" },
                { "/fileProjection/proposalFundingSourceIncentiveAmount/totalCost", "0" },
                { "/fileProjection/proposalTotalAdditonalCosts/totalCost", "0" },
                { "/uniqueItemProjections/0/totalCost", "20" }, { "/fileProjection/totalItemCost/netCost", "20" } },
            "P9" },
        { "AnExchangeInTwoCopiesOfAnAreaCountsTheTargetInEachCopy",
            [](SavingsProjectionCase &c) {
                // The second argument of area is its number of copies. The line's counts cover
                // both copies, 2 x 3 = 6, while an occurrence gives the 3 of a single copy. The
                // cost follows the total: 6 x 10 = 60.
                c.item(c.area(1, 2), "H1", 3);
                c.measure(exchange(3, R"("unitItemCost":10,)").toUtf8().constData());
            },
            { { "/uniqueItemProjections/0/count", "6" }, { "/uniqueItemProjections/0/originalCount", "6" },
                { "/uniqueItemProjections/0/occurences/0/existingCount", "3" },
                { "/uniqueItemProjections/0/occurences/0/recommendedCount", "3" },
                { "/fileProjection/totalItemCost/netCost", "60" } } },
        { "TwoBillionNewUnitsInTwoCopiesOfAnAreaCountFourBillion",
            [](SavingsProjectionCase &c) {
                c.item(c.area(1, 2), "H1", 1);
                // The target's count fits a signed 32-bit integer, whose largest value is
                // 2147483647, but the 4000000000 of both copies does not. Totals and costs must be
                // computed in a wider type before the multiplication by the copies.
                c.measure(exchange(2000000000, R"("unitItemCost":10,)").toUtf8().constData());
            },
            { { "/uniqueItemProjections/0/count", "4000000000" }, { "/uniqueItemProjections/0/originalCount", "2" },
                { "/uniqueItemProjections/0/materialCost", "40000000000" },
                { "/uniqueItemProjections/0/occurences/0/recommendedCount", "2000000000" },
                { "/fileProjection/totalItemCost/netCost", "40000000000" } } },
        { "ACountRaisedToTwoBillionInTwoCopiesOfAnAreaBuysAlmostFourBillion",
            [](SavingsProjectionCase &c) {
                // Each copy already holds one lamp, so 1999999999 are added per copy and
                // 3999999998 in all. Items cost ten times that and labour five times, both far
                // beyond 32 bits.
                c.item(c.area(1, 2), "H1", 1);
                c.measure(R"({"id":"T1","operation":"changeCount","filter":{"filterMode":"hash","filterHash":"H1"},
                    "actionV1":{"unitItemCost":10,"unitInstallationCost":5,"targets":[{"areaCompareID":"%A1","count":2000000000,"usedInProposal":true}]}})");
            },
            { { "/uniqueItemProjections/0/count", "3999999998" }, { "/uniqueItemProjections/0/originalCount", "2" },
                { "/fileProjection/totalItemCost/netCost", "39999999980" },
                { "/fileProjection/totalInstallationCost/netCost", "19999999990" } } },
        { "ARaisedCountInTwoCopiesOfAnAreaBuysTheAddedUnits",
            [](SavingsProjectionCase &c) {
                // From 3 to 4 lamps is one more in each copy, so 2 units are bought: 2 x 10 for
                // the items and 2 x 5 for labour. The 6 lamps in place cost nothing.
                c.item(c.area(1, 2), "H1", 3);
                c.measure(R"({"id":"T1","operation":"changeCount","filter":{"filterMode":"hash","filterHash":"H1"},
                    "actionV1":{"unitItemCost":10,"unitInstallationCost":5,"targets":[{"areaCompareID":"%A1","count":4,"usedInProposal":true}]}})");
            },
            { { "/uniqueItemProjections/0/count", "2" }, { "/fileProjection/totalItemCost/netCost", "20" },
                { "/fileProjection/totalInstallationCost/netCost", "10" } } },
        { "ALoweredCountCostsLabourOnly",
            [](SavingsProjectionCase &c) {
                // From 3 to 2 lamps is one less in each copy, so the count is -2. Removed units
                // give no money back, so the item cost is 0 and not -20, while the labour is
                // charged on the number of units moved: 2 x 5 = 10.
                c.item(c.area(1, 2), "H1", 3);
                c.measure(R"({"id":"T1","operation":"changeCount","filter":{"filterMode":"hash","filterHash":"H1"},
                    "actionV1":{"unitItemCost":10,"unitInstallationCost":5,"targets":[{"areaCompareID":"%A1","count":2,"usedInProposal":true}]}})");
            },
            { { "/uniqueItemProjections/0/count", "-2" }, { "/fileProjection/totalItemCost/netCost", "0" },
                { "/fileProjection/totalInstallationCost/netCost", "10" } } },
        { "WithoutSavingsThePaybacksHaveNoValueAndTheRatiosAreZeroOrTheLoss",
            [](SavingsProjectionCase &c) {
                // The cost is 20 and nothing is saved. Both paybacks divide by zero and are served
                // as null, the ratio is 0 / 20 = 0, and the net value is 0 - 20.
                c.item(c.area(1), "H1", 2);
                c.measure(exchange(2, R"("unitItemCost":10,"unitItemPrice":10,)").toUtf8().constData());
            },
            { { "/fileProjection/simplePaybackYears", "null" },
                { "/uniqueItemProjections/0/simplePaybackYears", "null" }, { "/fileProjection/SIR", "0" },
                { "/fileProjection/NPV", "-20" } } },
    };
    for (const EdgeCase &edge : cases) {
        SCOPED_TRACE(edge.name);
        // A new case for each row keeps the areas and utilities of one row out of the next.
        SavingsProjectionCase c;
        edge.setup(c);
        expectChecks(c.served(QString::fromLatin1(edge.proposalID)), edge.checks);
    }
}

// Two meters of one fuel: the savings take the first utility's price, and the log names each other
// utility of that fuel (of any letter case), so that nobody wonders why the second's is not used.
TEST(SavingsProjectionTest, TheFirstUtilityOfAFuelPricesItAndTheLogNamesTheOthers)
{
    SavingsProjectionCase c;
    c.utility("Gas", 1.2, 1.5);
    // This spelling does not price "Gas", yet the log must name it, as the search for further
    // utilities ignores letter case.
    c.utility("gas", 0.9);
    c.utility("Gas", 0.5);
    c.utility("Electricity", 0.2);
    // The log is emptied here, so that only lines written by the lookups below are counted.
    c.cases.folder.takeLog();
    const UtilityRates rates = GetUtilityRates(*c.file, QStringLiteral("Gas"));
    EXPECT_EQ(rates.base, 1.2);
    EXPECT_EQ(rates.peak, 1.5);
    EXPECT_EQ(GetUtilityRates(*c.file, QStringLiteral("Electricity")).base, 0.2);
    const QStringList log = c.cases.folder.takeLog().filter(QStringLiteral("holds another utility"));
    // One line for "gas" and one for the second "Gas". The lookup of Electricity adds none, as
    // that fuel has a single utility.
    ASSERT_EQ(log.size(), 2);
    EXPECT_TRUE(log[0].contains(QStringLiteral("of fuel type Gas, \"\"; the first, \"\", is used")));
    // Looking up a rate must leave the file's list of utilities as it was.
    EXPECT_EQ(c.file->Utilities().count(), 4);
}

TEST(SavingsProjectionTest, ACountBeyondSixtyFourBitsIsRefusedWithAMessage)
{
    // Three areas of 2147483647 copies each get 2147483647 new units per copy: about 1.4e19 units.
    SavingsProjectionCase c;
    QString targets;
    // It takes three areas to pass the limit. One gives 2147483647 x 2147483647, about 4.6e18, and
    // two together stay just below the largest signed 64-bit value of about 9.22e18; the third
    // brings the sum to about 1.4e19.
    for (int n = 1; n <= 3; ++n) {
        c.item(c.area(n, 2147483647), "H1", 1);
        // The separator goes in front of each target but the first, so the list has no stray
        // comma.
        targets += QStringLiteral(R"(%1{"areaCompareID":"%2","count":2147483647,"usedInProposal":true})")
                       .arg(n > 1 ? QStringLiteral(",") : QString(), AreaKey(n));
    }
    c.measure(QStringLiteral(R"({"id":"T1","operation":"exchange","filter":{"filterMode":"hash","filterHash":"H1"},
        "actionV1":{"jsonObject":"%N1","targets":[%1]}})")
                  .arg(targets)
                  .toUtf8()
                  .constData());
    // This step stands outside the try block, because the refusal is expected from the savings
    // calculation and an error here should fail the test.
    c.engine.CalculateViewItemDataForProposal(QStringLiteral("P1"));
    try {
        c.engine.CalculateSavingsAndCost(QStringLiteral("P1"));
        // Reached only if the calculation returns, which would mean that an overflowed count was
        // accepted.
        ADD_FAILURE() << "no refusal";
    } catch (const Error &error) {
        // "New" is the name of the default item that measure binds when it is given no items. The
        // message has to name the item, so that the user can find the count to change.
        EXPECT_EQ(error.message(), QStringLiteral("The count of \"New\" is too large to calculate."));
    }
}

TEST(SavingsProjectionTest, SavingsPaybackRatioAndNetValueOfAnExchangeWithIncentives)
{
    // Two copies of an area, 3 lamps each for 3000 h (1000 in peak) at 0.1 kWh, become LED at
    // 0.04; electricity costs 0.2, in peak 0.3. Per copy 600 + 300 kWh before, 240 + 120 after:
    // 720 kWh saved outside and 360 in peak, 144 + 108 = 252 a year.
    SavingsProjectionCase c;
    c.item(c.area(1, 2), "H1", 3, 3000, 1000, 0.1);
    c.utility("Electricity", 0.2, 0.3);
    // The measure's rebate of 20 and the proposal's of 10 are reported apart. Both are deducted
    // for the payback of the whole file, but not for the ratio, the net value or the payback of a
    // single item line, which use the full 120. The material tax of 6 x 1 is shown on the item
    // line and is not part of the 120. On that line the yearly savings include the peak part: 720
    // + 360 = 1080 kWh.
    c.measure(
        exchange(3,
            R"("unitItemCost":10,"unitItemPrice":12,"unitInstallationCost":5,"unitInstallationPrice":8,"unitMaterialTax":1,)")
            .toUtf8()
            .constData(),
        R"(,"additionalProposalIncentives":[{"id":"I2","title":"Utility rebate","amount":10}])",
        { { "LED", "Lamp", "MID-1", 0.04 } }, R"("manualIncentives":[{"id":"I1","title":"Rebate","amount":20}],)");
    // Full cost: 6 units, material 60 + 12 margin, labour 30 + 18 margin = 120.
    expectChecks(c.served(),
        {
            { "/fileProjection/totalItemCost", R"({"netCost":60,"margin":12,"totalCost":72})" },
            { "/fileProjection/totalInstallationCost", R"({"netCost":30,"margin":18,"totalCost":48})" },
            { "/fileProjection/incentiveAmount", R"({"netCost":20,"margin":0,"totalCost":20})" },
            { "/fileProjection/proposalIncentiveAmount", R"({"netCost":10,"margin":0,"totalCost":10})" },
            { "/fileProjection/energyReductionPerYearNonPeak/0", R"({"energyType":"Electricity","value":720})" },
            { "/fileProjection/energyReductionPerYearInPeak/0/value", "360" },
            { "/fileProjection/savingsPerYear", "252" },
            { "/fileProjection/simplePaybackYears", "0.35714285714285715" }, // (120 - 30) / 252
            { "/fileProjection/SIR", "10.5" }, // 252 x 5 / 120
            { "/fileProjection/NPV", "1140" }, // 252 x 5 - 120
            { "/fileProjection/energySavingsOfControlsPerYearNonPeak/0/value", "0" },
            { "/uniqueItemProjections/0/name", R"("LED")" },
            { "/uniqueItemProjections/0/originalName", R"("H1")" },
            { "/uniqueItemProjections/0/measureID", R"("MID-1")" },
            { "/uniqueItemProjections/0/count", "6" },
            { "/uniqueItemProjections/0/totalPrice", "120" },
            { "/uniqueItemProjections/0/taxMaterial", "6" },
            { "/uniqueItemProjections/0/energySavingsAndCostPerYear/0",
                R"({"energyType":"Electricity","energySavingsPerYear":1080,"energySavingsPerYearInPeak":360,
                    "energyCostSavingsPerYear":252,"energyCostSavingsPerYearInPeak":108,
                    "originalEnergyConsumptionPerYear":1800,"originalEnergyConsumptionPerYearInPeak":600,"deemedSavingsPerYear":0})" },
            { "/uniqueItemProjections/0/simplePaybackYears", "0.47619047619047616" }, // 120 / 252
            { "/uniqueItemProjections/0/hasExistingItem", "true" },
            { "/uniqueItemProjections/0/hasRecommendedItem", "true" },
            { "/uniqueItemProjections/0/recommenedNote", R"("Brighter")" },
            { "/uniqueItemProjections/0/recommendedTransformationID", R"("T1")" },
            { "/uniqueItemProjections/0/occurences/0/area", R"("Area 1")" },
            { "/uniqueItemProjections/0/occurences/0/operatingSchedule", "3000" },
            { "/proposalName", R"("Lighting")" },
            { "/proposalDescription", R"("As found")" },
        });
}

TEST(SavingsProjectionTest, DeemedSavingsOfTheNewItemAreItsSavings)
{
    // 2 lamps exchanged for an item deemed to save 150 kWh a unit and year; electricity at 0.2.
    SavingsProjectionCase c;
    // Calculated from the ratings, the exchange would save 2 x 3000 x 0.06 = 360 kWh; the deemed
    // value replaces that with 2 x 150 = 300.
    c.item(c.area(1), "H1", 2, 3000, 1000, 0.1);
    // Deemed savings count wholly as outside the peak, so the peak price of 0.5 plays no part: 300
    // x 0.2 = 60.
    c.utility("Electricity", 0.2, 0.5);
    NewItem deemed { "Deemed LED", "Lamp", nullptr, 0.04 };
    // The flag makes the calculation use the deemed amount in place of the rating of 0.04. The
    // consumption of the old lamps is still reported from their own rating: 2 x 3000 x 0.1 = 600.
    deemed.useDeemedSavings = true;
    deemed.deemedElectricity = 150;
    c.measure(exchange(2).toUtf8().constData(), "", { deemed });
    expectChecks(c.served(),
        { { "/fileProjection/energyReductionPerYearNonPeak/0/value", "300" },
            { "/fileProjection/energyReductionPerYearInPeak/0/value", "0" }, { "/fileProjection/savingsPerYear", "60" },
            { "/uniqueItemProjections/0/energySavingsAndCostPerYear/0/deemedSavingsPerYear", "300" },
            { "/uniqueItemProjections/0/energySavingsAndCostPerYear/0/energyCostSavingsPerYear", "60" },
            { "/uniqueItemProjections/0/energySavingsAndCostPerYear/0/originalEnergyConsumptionPerYear", "600" } });
}

TEST(SavingsProjectionTest, AnExchangeWithANewScheduleCountsItsNewUnitsAtThatSchedule)
{
    // 2 lamps of 0.1 kWh for 3000 h (1000 in peak); the LED of 0.05 in area 1 run 2000 h, 500 in peak.
    SavingsProjectionCase c;
    // No utility is bound, since the energy reductions do not depend on a price.
    c.item(c.area(1), "H1", 2, 3000, 1000, 0.1);
    // The new schedule of 2000 hours includes its 500 in peak, so 1500 remain outside: 2 x 1500 x
    // 0.05 = 150 kWh, and 2 x 500 x 0.05 = 50 in peak. The old lamps are still counted at their
    // own 3000 hours; applying the new schedule to both sides would give the wrong reduction.
    c.measure(R"({"id":"T1","operation":"exchange","filter":{"filterMode":"hash","filterHash":"H1"},
        "actionV1":{"jsonObject":"%N1","targets":[{"areaCompareID":"%A1","count":2,"usedInProposal":true,
        "isOperatingScheduleChanged":true,"newOperatingSchedule":2000,"newOperatingScheduleInPeak":500}]}})",
        "", { { "LED", "Lamp", nullptr, 0.05 } });
    expectChecks(c.served(),
        { { "/uniqueItemProjections/0/occurences/0/operatingSchedule", "2000" },
            { "/uniqueItemProjections/0/occurences/0/operatingScheduleInPeak", "500" },
            // Before: 400 + 200 kWh; after: 150 + 50.
            { "/fileProjection/energyReductionPerYearNonPeak/0/value", "250" },
            { "/fileProjection/energyReductionPerYearInPeak/0/value", "150" } });
    // The view item data keeps the schedule of the existing lamps. The new one appears only in the
    // projection, so code that reads this entry must not expect 2000 here.
    const TProposalViewItemData &entry = *c.entries(1)[0];
    ASSERT_EQ(entry.osAndCountPairs.size(), 1u);
    EXPECT_EQ(entry.osAndCountPairs[0]->operatingSchedule, 3000);
}

TEST(SavingsProjectionTest, AnAssociatedItemNamesWhatItIsBoundTo)
{
    SavingsProjectionCase c;
    c.item(c.area(1), "H1", 2);
    // T2 finds its target through the ID of T1 and not through an item hash, so its line names M1
    // and T1 as what it belongs to. It replaces nothing: originalCount is 0, there is no existing
    // item, and the price is 2 x 3 = 6.
    c.measure((exchange(2) + QStringLiteral(R"(,{"id":"T2","operation":"associated",
        "filter":{"filterMode":"transformation","transformationID":"T1"},
        "actionV1":{"jsonObject":"%N2","unitItemPrice":3,"targets":[{"areaCompareID":"%A1","count":2,"usedInProposal":true}]}})"))
                  .toUtf8()
                  .constData(),
        "", { { "LED" }, { "Driver", "Driver", "MID-D" } });
    expectChecks(c.served(),
        { { "/uniqueItemProjections/1/name", R"("Driver")" }, { "/uniqueItemProjections/1/isAssociatedItem", "true" },
            { "/uniqueItemProjections/1/hasExistingItem", "false" },
            { "/uniqueItemProjections/1/hasRecommendedItem", "true" },
            { "/uniqueItemProjections/1/associatedMeasureID", R"("M1")" },
            { "/uniqueItemProjections/1/associatedTransformationID", R"("T1")" },
            { "/uniqueItemProjections/1/measureID", R"("MID-D")" }, { "/uniqueItemProjections/1/count", "2" },
            { "/uniqueItemProjections/1/originalCount", "0" }, { "/uniqueItemProjections/1/totalPrice", "6" },
            { "/uniqueItemProjections/0/isAssociatedItem", "false" } });
}

TEST(SavingsProjectionTest, UsedEnergyTypesIgnoreLetterCaseAndKeepTheFirstSpelling)
{
    // The collection is filled by hand, which allows fuel spellings and values that an ordinary
    // case would hardly produce.
    std::vector<std::unique_ptr<TAreaViewItemDataCollection>> collections;
    collections.push_back(std::make_unique<TAreaViewItemDataCollection>(AreaKey(1), 1));
    // Each entry consumes a single fuel, so the result shows directly which entries were counted.
    const auto entry = [](TProposalViewItemType type, const char *fuel, double value) {
        auto made = std::make_unique<TProposalViewItemData>(1, type, QString(), QString(), QString(), QString(),
            QString(), QString(), TFuelConsumptionArray { { QString::fromUtf8(fuel), value } },
            TOperatingScheduleAndCountPairs(), false, 1.0, false, 0.0);
        return made;
    };
    collections[0]->AddItem(entry(TProposalViewItemType::original, "Oil", 1)); // untouched: not read
    collections[0]->AddItem(entry(TProposalViewItemType::added, "Gas", 1));
    // The same fuel as the entry before it in another spelling; it adds nothing to the list, and
    // "Gas" stays as first written.
    collections[0]->AddItem(entry(TProposalViewItemType::exchanged, "gas", 2));
    // A consumption of 0 does not make a fuel a used one.
    collections[0]->AddItem(entry(TProposalViewItemType::removed, "Water", 0));
    // A value that is not a number differs from 0 and therefore counts as used, so the fuel is
    // listed rather than silently dropped.
    collections[0]->AddItem(entry(TProposalViewItemType::removed, "Other", std::nan("")));
    EXPECT_EQ(UsedEnergyTypes(collections), (QStringList { QStringLiteral("Gas"), QStringLiteral("Other") }));
}

TEST(SavingsProjectionTest, ALaterCalculationLeavesAHeldProjectionIntactAndAFailedOneLeavesAnEmptyOne)
{
    SavingsProjectionCase c;
    c.item(c.area(1), "H1", 2);
    c.measure(exchange(2, R"("unitItemCost":10,)").toUtf8().constData());
    c.served();
    // The shared pointer keeps this result alive after the engine has moved on to another one.
    const std::shared_ptr<const ProposalResultProjections> held = c.engine.ResultProjection();
    ASSERT_EQ(held->proposalID, QStringLiteral("P1"));

    // The notes are read during the savings calculation, so a text that does not parse makes it
    // throw although the view item data is already in place.
    c.file->SetAreaItemNotes(QStringLiteral("{not a notes document"));
    EXPECT_THROW(c.engine.CalculateSavingsAndCost(QStringLiteral("P1")), Error);
    // After a failure the engine still hands out a projection object, but an empty one, so a
    // caller cannot mistake the earlier figures for the result of the failed call.
    EXPECT_TRUE(c.engine.ResultProjection()->proposalID.isEmpty());
    EXPECT_FALSE(c.engine.ResultProjection()->fileProjection);
    // Each calculation has to build a new projection. If the engine cleared or refilled the old
    // object, the holder would lose the ID and the 2 x 10 = 20 it was given.
    EXPECT_EQ(held->proposalID, QStringLiteral("P1"));
    EXPECT_EQ(held->fileProjection->totalItemCost->netCost, 20);
}

TEST(SavingsProjectionTest, ExistingNotesAndPhotosGoWithTheExistingItem)
{
    SavingsProjectionCase c;
    c.application.photoPath = QStringLiteral("/data/KIRN/Photos");
    c.item(c.area(1), "H1", 2);
    // Of the two texts for "H1" the first is taken, and the one for "H2" belongs to another item.
    // Of the four photos two remain: the recommendation does not show the existing item, and the
    // path with ".." would lead out of the photo folder. The mobile and portal prefixes both
    // resolve to that folder.
    c.file->SetAreaItemNotes(
        QStringLiteral(R"({"textNotes":[{"hash":"H2","text":"other"},{"hash":"H1","text":"Flickers"},
        {"hash":"H1","text":"second"}],"photoNotes":[
        {"hash":"H1","text":"Ceiling","photoPath":"mobile://p1.jpg"},
        {"hash":"H1","text":"Outside","photoPath":"portal://../../etc/passwd"},
        {"hash":"H1","text":"Proposed","photoPath":"mobile://p2.jpg","isRecommendation":true},
        {"hash":"H1","text":"Server","photoPath":"portal://p3.jpg"}]})"));
    c.measure(exchange(2).toUtf8().constData());
    expectChecks(c.served(),
        { { "/uniqueItemProjections/0/existingNote", R"("Flickers")" },
            { "/uniqueItemProjections/0/existingPhotos",
                R"([{"text":"Ceiling","uri":"file://localhost/data/KIRN/Photos/p1.jpg"},
                    {"text":"Server","uri":"file://localhost/data/KIRN/Photos/p3.jpg"}])" } });
    // The refused photo is left out without an error, so the log is the only place that tells why
    // it is missing.
    EXPECT_TRUE(StoreFolder::contains(c.cases.folder.takeLog(), QStringLiteral("../../etc/passwd")));
}

} // namespace
} // namespace kirn
