// The proposal results records: the yearly cost savings of a unique item, the keys that differ from
// the member names, and members that hold no record.
#include "model/json/measure_result_dtos.h"

#include "model/json/json_marshaller.h"

#include <gtest/gtest.h>

namespace kirn {
namespace {

// Losses count against the sum: 10.0 - 2.5 + 0.25 gives 7.75. The values are exact in binary,
// which is why plain equality is enough. An item without entries gives 0.
TEST(MeasureResultDtosTest, TotalCostSavingsPerYearSumsTheEnergyEntries)
{
    const struct {
        const char *name;
        std::vector<double> costSavings;
        double expected;
    } cases[] = {
        { "no entries", {}, 0.0 },
        { "two entries", { 10.5, 4.5 }, 15.0 },
        { "a loss", { 10.0, -2.5, 0.25 }, 7.75 },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ProposalResultProjectionToUniqueItem item;
        for (const double value : c.costSavings) {
            auto &savings = item.energySavingsAndCostPerYear.appendNew();
            savings.energyCostSavingsPerYear = value;
            savings.energySavingsPerYear = 1000; // energy, not money: not summed
        }
        EXPECT_EQ(item.GetTotalCostSavingsPerYear(), c.expected);
    }
}

TEST(MeasureResultDtosTest, KeysOfTheStoredDocument)
{
    // Only some members are filled, so that the written document also shows the form of those left
    // alone.
    ProposalResultProjections projection;
    projection.fileProjection = std::make_unique<ProposalResultProjectionToFile>();
    projection.fileProjection->SIR = 0.5;
    projection.fileProjection->energyCostSavingsPerYearInPeak.appendNew().energyType = QStringLiteral("Gas");
    projection.uniqueItemProjections.appendNew().recommendedNote = QStringLiteral("Sensor");
    const OrderedJson json = ObjectToJson(projection);

    // An empty list is written as an empty array, while a record that was never set is written as
    // null. A reader of the document can therefore iterate the list without a null check but has
    // to test the records.
    EXPECT_TRUE(json.at("areaProjections").is_array());
    EXPECT_TRUE(json.at("areaProjections").empty());
    EXPECT_TRUE(json.at("clientInfo").is_null());
    EXPECT_TRUE(json.at("userData").is_null());
    const OrderedJson &item = json.at("uniqueItemProjections").at(0);
    // The stored key is spelled without the second "d" of the member name. Correcting the spelling
    // in the model would make it miss the note in documents that carry this key.
    EXPECT_EQ(item.at("recommenedNote"), "Sensor");
    EXPECT_FALSE(item.contains("recommendedNote"));
    EXPECT_TRUE(item.contains("occurences"));
    const OrderedJson &totals = json.at("fileProjection");
    EXPECT_EQ(totals.at("SIR"), 0.5);
    // Here the key is a shorter name than the member's, so renaming the member must leave the
    // declared key as it is.
    EXPECT_EQ(totals.at("savingsPerYearInPeak").at(0).at("energyType"), "Gas");
    EXPECT_TRUE(totals.contains("proposalTotalAdditonalCosts"));
    EXPECT_FALSE(totals.contains("energyCostSavingsPerYearInPeak"));

    // A reader looking for the spelled-out key finds no note.
    ProposalResultProjectionToUniqueItem read;
    // The text carries both spellings with different values, so the result tells which key was
    // read.
    JsonStringToObject(QStringLiteral(R"({"recommendedNote":"lost","recommenedNote":"kept"})"), read);
    EXPECT_EQ(read.recommendedNote, QStringLiteral("kept"));
}

} // namespace
} // namespace kirn
