// The monthly data of a utility and the fuel flags of a program as they are read from and written
// to their columns.
#include "model/json/json_marshaller.h"
#include "model/json/utility_data.h"

#include "fixtures/qt_print.h"

#include <gtest/gtest.h>

namespace kirn {
namespace {

QList<double> zeros(int count)
{
    return QList<double>(count, 0.0);
}

// Whatever the column holds, both lists have twelve entries after reading, so code that uses them
// can index the months 0 to 11 without checking.
TEST(TJSONUtilityDataTest, MonthsAreCutOrFilledToTwelve)
{
    struct Case {
        const char *json;
        QList<double> costs;
        QList<double> usages;
    };
    const QList<double> thirteen = { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13 };
    // Thirteen costs lose the 13, and eleven usages get a 0 as their twelfth month. Five costs are
    // followed by seven zeros, and a list that is null or absent becomes twelve zeros.
    const Case cases[] = {
        { "", zeros(12), zeros(12) },
        { "null", zeros(12), zeros(12) },
        { R"({"monthlyCosts":[1,2,3,4,5,6,7,8,9,10,11,12,13],"monthlyUsages":[1,2,3,4,5,6,7,8,9,10,11]})",
            thirteen.first(12), QList<double>({ 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 0 }) },
        { R"({"monthlyCosts":[1.5,2,3,4,5],"monthlyUsages":null})",
            QList<double>({ 1.5, 2, 3, 4, 5, 0, 0, 0, 0, 0, 0, 0 }), zeros(12) },
        { R"({"date":"2024-03-05T00:00:00.000Z"})", zeros(12), zeros(12) },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.json);
        const auto data = TJSONUtilityData::FromJSONString(QString::fromUtf8(c.json));
        EXPECT_EQ(data->monthlyCosts.values(), c.costs);
        EXPECT_EQ(data->monthlyUsages.values(), c.usages);
    }
    EXPECT_TRUE(TJSONUtilityData::FromJSONString(QString())->date.isZero());
    EXPECT_EQ(TJSONUtilityData::FromJSONString(QStringLiteral(R"({"date":"2024-03-05T00:00:00.000Z"})"))->date,
        DateTime::fromParts(2024, 3, 5));
}

TEST(TJSONUtilityDataTest, WrittenWithTheColumnKeysAndReadBack)
{
    // CreateEmpty already fills both lists with twelve zeros, so the first and last month can be
    // assigned directly.
    auto data = TJSONUtilityData::CreateEmpty();
    data->date = DateTime::fromParts(2025, 11, 2);
    data->monthlyCosts.values()[0] = 120.25;
    data->monthlyUsages.values()[11] = 800;
    const QString text = data->ToJSONString();
    const OrderedJson json = TextToJson(text);
    // The keys are collected in the order they were written, so the comparison checks their order
    // as well as their names.
    std::vector<std::string> keys;
    for (const auto &[key, value] : json.items())
        keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string> { "date", "monthlyCosts", "monthlyUsages" }));
    EXPECT_EQ(json["date"], "2025-11-02T00:00:00.000Z");
    // JSON numbers compare by value, so the whole zeros here match months held as floating-point
    // numbers.
    EXPECT_EQ(json["monthlyCosts"], OrderedJson::parse("[120.25,0,0,0,0,0,0,0,0,0,0,0]"));
    EXPECT_EQ(json["monthlyUsages"], OrderedJson::parse("[0,0,0,0,0,0,0,0,0,0,0,800]"));
    const auto again = TJSONUtilityData::FromJSONString(text);
    EXPECT_EQ(again->date, data->date);
    EXPECT_EQ(again->monthlyCosts.values(), data->monthlyCosts.values());
    EXPECT_EQ(again->monthlyUsages.values(), data->monthlyUsages.values());
}

// A null in place of a list is accepted as no data, but a null or a text inside a list raises.
// Broken JSON and an array at the top raise too.
TEST(TJSONUtilityDataTest, TextThatIsNotTheModelRaises)
{
    for (const char *json : { "{", "[1,2]", R"({"monthlyCosts":["a"]})", R"({"monthlyCosts":[1,null]})" }) {
        SCOPED_TRACE(json);
        EXPECT_THROW(TJSONUtilityData::FromJSONString(QString::fromUtf8(json)), JsonReadError);
    }
}

// Separates a column without data from an object without keys. With no data every fuel is on,
// whereas an object turns on only the fuels it names as true.
TEST(JSONBuildingInfoFlagsTest, EmptyMeansEveryFuelAndAMissingKeyMeansNone)
{
    struct Case {
        const char *json;
        std::array<bool, 6> flags; // electricity, water, oil, gas, propane, other
    };
    // The "{}" case is the one easily confused with the empty text: it gives six times false, not
    // six times true. In the next case gas alone is on, because water is false and the other four
    // are absent.
    const Case cases[] = {
        { "", { true, true, true, true, true, true } },
        { "null", { true, true, true, true, true, true } },
        { "{}", { false, false, false, false, false, false } },
        { R"({"useFuelTypeGas":true,"useFuelTypeWater":false})", { false, false, false, true, false, false } },
        { R"({"useFuelTypeElectricity":true,"useFuelTypeWater":true,"useFuelTypeOil":true,"useFuelTypeGas":true,)"
          R"("useFuelTypePropane":true,"useFuelTypeOther":true})",
            { true, true, true, true, true, true } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.json);
        const auto flags = JSONBuildingInfoFlags::FromJSONString(QString::fromUtf8(c.json));
        // Has to list the flags in the order given at the expected array, since the two arrays are
        // compared position by position.
        const std::array<bool, 6> read = { flags->useFuelTypeElectricity, flags->useFuelTypeWater,
            flags->useFuelTypeOil, flags->useFuelTypeGas, flags->useFuelTypePropane, flags->useFuelTypeOther };
        EXPECT_EQ(read, c.flags);
    }
    EXPECT_THROW(JSONBuildingInfoFlags::FromJSONString(QStringLiteral("not json")), JsonReadError);
}

} // namespace
} // namespace kirn
