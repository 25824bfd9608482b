// The items and replacement options of one area and the rows they flatten into, on a file of a
// real store. Recommended items hash as their class mappings say (no columns: class identifier and
// name); the expected digests are MD5 of those texts, worked out with Python's hashlib.
#include "proposal/measures_engine.h"

#include "fixtures/class_mapping_definitions.h"
#include "model/area_item_class_mappings.h"
#include "model/model_registration.h"
#include "proposal/proposal_case.h"

#include <gtest/gtest.h>

namespace kirn {
namespace {

using Kind = TFlattenedAreaItemsAndOptionsType;

// Class identifier and name are joined without a separator, and the digest is compared as upper
// case hexadecimal text.
const char *const kLedHash = "2BA54DE96FE03CB1DD1BF63AB7FFCD7B"; // MD5("LampLED")
const char *const kLedTubeHash = "4A934A4D60A126BC01469889B33A5657"; // MD5("LampLED Tube")
const char *const kSensorHash = "9628766E5F200CC84B296B071B09FF4A"; // MD5("SensorSensor")
const char *const kPanelHash = "43A0D3366ABAD6C56BC70B10F129B2C8"; // MD5("LampPanel")

// Gives an item's text in a form that can be pasted into the JSON of kMeasures. The line breaks in
// it become the escapes \r\n, because a JSON string may not hold raw ones; parsing the measures
// turns them back. A cost left out stays null, which differs from a cost of 0.
QString itemText(
    const char *name, const char *classIdentifier, Nullable<double> materialCost = {}, Nullable<double> laborCost = {})
{
    TIBF_AreaItem item;
    item.SetName(QString::fromUtf8(name));
    item.SetClassIdentifier(QString::fromUtf8(classIdentifier));
    item.SetMaterialCost(materialCost);
    item.SetLaborCost(laborCost);
    return AreaItemToJSONBase64(&item).replace(QStringLiteral("\r\n"), QStringLiteral("\\r\\n"));
}

// Area 1: the T8 lamp has two exchanges (X1 with an associated driver, X2) and an associated
// sensor; X3 names area 1 in other letter case and gives nothing there; the fan has nothing; the
// panel is added to area 1 (named in lower case) with count 0. Area 2 (three copies): X1 and an
// exchange whose item text is unreadable. Area 3 is hidden. PM1 and PM2 are a proposal's copies,
// PM2 depending on PM1.
const char *const kMeasures = R"({"items":[
  {"id":"M1","transformations":[
    {"id":"X1","operation":"exchange","filter":{"filterMode":"hash","filterHash":"HL","areaItemType":"lamp"},
     "actionV1":{"jsonObject":"%LED","unitItemCost":0,"unitInstallationCost":3,"unitItemPrice":11,
       "unitInstallationPrice":5,"unitMaterialTax":0.5,"unitInstallationTax":0.25,"selectedFundingSourceName":"Utility",
       "targets":[{"areaCompareID":"%A1","count":4,"usedInProposal":true},{"areaCompareID":"%A2","count":2}]}},
    {"id":"NoAction","operation":"exchange","filter":{"filterMode":"hash","filterHash":"HL"}},
    {"id":"X2","operation":"exchange","filter":{"filterMode":"hash","filterHash":"HL","areaItemType":"Lamp"},
     "actionV1":{"jsonObject":"%TUBE","targets":[{"areaCompareID":"%A1","count":4}]}},
    {"id":"A1","operation":"associated","filter":{"filterMode":"transformation","transformationID":"X1","areaItemType":"Driver"},
     "actionV1":{"jsonObject":"%DRIVER","unitItemCost":6,
       "targets":[{"areaCompareID":"%A1","count":9,"isDeleted":true},{"areaCompareID":"%A1","count":2}]}},
    {"id":"X3","operation":"exchange","filter":{"filterMode":"hash","filterHash":"HL","areaItemType":"Lamp"},
     "actionV1":{"jsonObject":"%LED","targets":[{"areaCompareID":"%a1","count":1}]}},
    {"id":"S1","operation":"associated","filter":{"filterMode":"hash","filterHash":"HL","areaItemType":"Sensor"},
     "actionV1":{"jsonObject":"%SENSOR","unitItemCost":20,"unitInstallationCost":0,
       "targets":[{"areaCompareID":"%A1","count":1}]}},
    {"id":"AD1","operation":"add","filter":{"filterHash":"HL","areaItemType":"Lamp"},
     "actionV1":{"jsonObject":"%PANEL","targets":[{"areaCompareID":"%a1","count":0},
       {"areaCompareID":"%A2","count":1,"isDeleted":true}]}},
    {"id":"X4","operation":"exchange","filter":{"filterMode":"hash","filterHash":"HL"},
     "actionV1":{"jsonObject":"unreadable","unitItemCost":0,"unitInstallationCost":2,"targets":[{"areaCompareID":"%A2","count":2}]}}]},
  {"id":"PM2","usage":"Proposal","scopeMeasureID":["PM1"],"transformations":[
    {"id":"PX2","operation":"exchange","filter":{"filterMode":"hash","filterHash":"HL"},
     "actionV1":{"jsonObject":"%TUBE","targets":[{"areaCompareID":"%A2","count":2}]}}]},
  {"id":"PM1","usage":"Proposal","transformations":[
    {"id":"PX1","operation":"exchange","filter":{"filterMode":"hash","filterHash":"HL"},
     "actionV1":{"jsonObject":"%LED","targets":[{"areaCompareID":"%A2","count":2}]}}]}]})";

// Builds the model from the bottom up: classes, mappings, areas with their items, and the measures
// last, since their text needs the area keys and the texts of the items. The tests then question
// the engine in c, and may alter the two items of area 1 kept here.
class ItemsAndOptionsTest : public testing::Test {
protected:
    ItemsAndOptionsTest()
    {
        RegisterModelClasses();
        // The three classes of the recommended items are mapped without columns, so that their
        // hashes depend on class identifier and name alone. The fan needs no mapping, because its
        // hash is given directly.
        StoreMappingModule(c.cases.manager(), QStringLiteral("Lighting"),
            { { "Lamp", QStringLiteral("ZAZ_AreaItem") }, { "Driver", QStringLiteral("ZAZ_AreaItem") },
                { "Sensor", QStringLiteral("ZAZ_AreaItem") } });
        RebuildClassMappings(c.cases.manager());

        TIBF_Area *first = c.area(1, 0);
        lamp = c.item(first, "HL", 4, 3000, 1000);
        lamp->SetName(QStringLiteral("T8 Lamp"));
        // The fan has no count; its row is expected to show 1.
        fan = c.item(first, "HF", {}, 1500, 200, 0, "Fan");
        fan->SetName(QStringLiteral("Fan"));
        TIBF_Area *second = c.area(2, 3);
        c.item(second, "HL", 2, 2000, 0)->SetName(QStringLiteral("T8 Lamp"));
        // The area keeps its item and is only marked as deleted, so its empty result below comes
        // from the state and not from a lack of items.
        TIBF_Area *hidden = c.area(3);
        c.item(hidden, "HL", 1);
        SetObjectState(hidden, JSONModel_AreaItemObjectState::iosDeleted);

        QString measures = QString::fromUtf8(kMeasures);
        // The replacement respects letter case, which keeps %A1 and %a1 apart: the second becomes
        // the same key in lower case, for the targets that must be told from exact ones.
        measures.replace(QStringLiteral("%LED"), itemText("LED", "Lamp", 7.0))
            .replace(QStringLiteral("%TUBE"), itemText("LED Tube", "Lamp", {}, 1.5))
            .replace(QStringLiteral("%DRIVER"), itemText("Driver", "Driver", 9.0))
            .replace(QStringLiteral("%SENSOR"), itemText("Sensor", "Sensor", 30.0, 8.0))
            .replace(QStringLiteral("%PANEL"), itemText("Panel", "Lamp"))
            .replace(QStringLiteral("%A1"), AreaKey(1))
            .replace(QStringLiteral("%a1"), AreaKey(1).toLower())
            .replace(QStringLiteral("%A2"), AreaKey(2));
        // The proposal names PM2 alone; PM1 can come in only through PM2's scopeMeasureID.
        c.bind(measures, QStringLiteral(R"({"items":[{"id":"P","measureIDs":["PM2"]}]})"));
    }

    ProposalCase c;
    // Both are plain pointers to items that c created; the fixture does not delete them.
    TIBF_AreaItem *lamp = nullptr;
    TIBF_AreaItem *fan = nullptr;
};

// One expected row of the flattened list. What the two indexes count depends on the kind of the
// row.
struct ExpectedRow {
    Kind kind;
    const char *name;
    qint32 itemCount;
    size_t item; // index of the row's item in the list
    // Position in the item's options. It is 0 in these rows, as the first option is the one shown
    // with the item.
    qint32 optionIndex;
    // For isAssociated this is the position among the option's associated items, so the driver has
    // 0. For isAssociatedToExisting it is the position among the item's own options: the sensor S1
    // follows X1 and X2 and has 2.
    qint32 associationIndex;
    const char *recommendationName;
    // Counts the exchange options of the item, not units. In area 1 the target of X1 asks for 4
    // units, but the row has 2, for X1 and X2; the associated S1 is not counted.
    qint32 recommendationCount;
    const char *classIdentifier;
};

// One question to the engine, the options it must find and the rows these become. An empty class
// identifier admits every class.
struct AreaCase {
    const char *what;
    QString areaID;
    bool useProposalMeasures;
    const char *classIdentifier;
    // Per item of the list: the transformations of its options, each option's associated items in brackets.
    std::vector<const char *> options;
    std::vector<ExpectedRow> rows;
};

// Writes an item's options as one text, such as "X1[A1] X2 S1", where A1 belongs to X1. An item
// without options gives an empty text, so the fan still takes up a place in the expected list.
QString optionsText(const TAreaItemWithOptions &item)
{
    QStringList options;
    for (const auto &option : item.optionalReplacements) {
        QString text = option->transformationID;
        QStringList associated;
        for (const auto &a : option->associatedItems)
            associated << a->transformationID;
        if (!associated.isEmpty())
            text += QLatin1Char('[') + associated.join(QLatin1Char(',')) + QLatin1Char(']');
        options << text;
    }
    return options.join(QLatin1Char(' '));
}

TEST_F(ItemsAndOptionsTest, EachAreaListsItsItemsWithTheirOptionsAndFlattensIntoRows)
{
    // In area 1 the driver's deleted target of 9 is passed over for the one of 2, and NoAction
    // gives no option. The lower case key keeps X3 out, while the added panel is accepted with it.
    // X2 gets no row of its own, since the lamp's row names its first recommendation. The panel's
    // row shows 1 although its target has the count 0.
    const AreaCase cases[] = {
        { "area 1, every class", AreaKey(1), false, "", { "X1[A1] X2 S1", "", "AD1" },
            {
                { Kind::isExistingWithRecommendation, "T8 Lamp", 4, 0, 0, 0, "LED", 2, "Lamp" },
                { Kind::isAssociated, "Driver", 2, 0, 0, 0, "", 0, "Driver" },
                { Kind::isAssociatedToExisting, "Sensor", 1, 0, 0, 2, "", 0, "Sensor" },
                { Kind::isExisting, "Fan", 1, 1, 0, 0, "", 0, "Fan" },
                { Kind::isAdded, "Panel", 1, 2, 0, 0, "", 0, "Lamp" },
            } },
        // The capitals admit the lamps in any case; the fan and the driver's class fall out, the
        // associated sensor has no class test.
        { "area 1, lamps", AreaKey(1), false, "LAMP", { "X1 X2 S1", "AD1" },
            {
                { Kind::isExistingWithRecommendation, "T8 Lamp", 4, 0, 0, 0, "LED", 2, "Lamp" },
                { Kind::isAssociatedToExisting, "Sensor", 1, 0, 0, 2, "", 0, "Sensor" },
                { Kind::isAdded, "Panel", 1, 1, 0, 0, "", 0, "Lamp" },
            } },
        { "area 2: the driver lies in area 1 only; an unreadable item still gives its option", AreaKey(2), false, "",
            { "X1 X4" }, { { Kind::isExistingWithRecommendation, "T8 Lamp", 2, 0, 0, 0, "LED", 2, "Lamp" } } },
        { "area 2 in the proposal: the dependency's options first", AreaKey(2), true, "", { "PX1 PX2" },
            { { Kind::isExistingWithRecommendation, "T8 Lamp", 2, 0, 0, 0, "LED", 2, "Lamp" } } },
        { "hidden area", AreaKey(3), false, "", {}, {} },
        { "no such area", QStringLiteral("{NOWHERE}"), false, "", {}, {} },
    };
    for (const AreaCase &wanted : cases) {
        SCOPED_TRACE(wanted.what);
        // The proposal's ID goes along only when its measures are wanted; the other cases pass an
        // empty one and get the options of M1, without those of PM1 and PM2.
        const auto aio = c.engine.CollectItemsAndReplacementOptionsForArea(wanted.areaID, wanted.useProposalMeasures,
            wanted.useProposalMeasures ? QStringLiteral("P") : QString(), QString::fromUtf8(wanted.classIdentifier));
        EXPECT_EQ(aio->areaID, wanted.areaID);
        // The sizes are asserted because the loops below index both lists. An area that is hidden
        // or unknown must give an empty list that still carries the ID asked for.
        ASSERT_EQ(aio->itemsAndOptions.size(), wanted.options.size());
        for (size_t i = 0; i < wanted.options.size(); ++i)
            EXPECT_EQ(optionsText(*aio->itemsAndOptions[i]).toStdString(), wanted.options[i]) << i;

        const TFlattenedAreaItemsAndOptionsList rows = c.engine.FlattenItemsAndReplacementOptionsForArea(*aio);
        ASSERT_EQ(rows.size(), wanted.rows.size());
        for (size_t r = 0; r < rows.size(); ++r) {
            SCOPED_TRACE(r);
            const ExpectedRow &expected = wanted.rows[r];
            EXPECT_EQ(rows[r]->kind, expected.kind);
            EXPECT_EQ(rows[r]->name, QString::fromUtf8(expected.name));
            EXPECT_EQ(rows[r]->itemCount, expected.itemCount);
            // A row points into the collected list and does not own the item, so aio has to live
            // as long as the rows are used.
            EXPECT_EQ(rows[r]->itemLink, aio->itemsAndOptions[expected.item].get());
            EXPECT_EQ(rows[r]->optionIndex, expected.optionIndex);
            EXPECT_EQ(rows[r]->associationIndex, expected.associationIndex);
            EXPECT_EQ(rows[r]->recommendationName, QString::fromUtf8(expected.recommendationName));
            EXPECT_EQ(rows[r]->recommendationCount, expected.recommendationCount);
            EXPECT_EQ(rows[r]->classIdentifier, QString::fromUtf8(expected.classIdentifier));
            // The configuration does not mark the file as flattened here, so no row may claim an
            // original name.
            EXPECT_FALSE(rows[r]->hasOriginalName);
        }
    }
}

TEST_F(ItemsAndOptionsTest, AnOptionCarriesItsOccurrenceActionAndItemWithTheItemsCostsForZeroCosts)
{
    const auto first = c.engine.CollectItemsAndReplacementOptionsForArea(AreaKey(1), false, QString(), QString());
    // The references and pointers taken below lead into first and second, so both results have to
    // stay alive until the table has been checked.
    const TAreaItemWithOptions &lampItem = *first->itemsAndOptions[0];
    EXPECT_EQ(lampItem.areaItem, lamp);
    EXPECT_EQ(lampItem.itemHash, QStringLiteral("HL"));
    EXPECT_EQ(lampItem.areaMultiplicity, 1); // AreaCount 0
    // An added item has nothing in the area behind it: no area item and an empty hash. Its
    // description lies entirely in its single option.
    EXPECT_EQ(first->itemsAndOptions[2]->areaItem, nullptr);
    EXPECT_EQ(first->itemsAndOptions[2]->itemHash, QString());

    // The expected content of one option, and the option itself. The table mixes options of items,
    // an option's associated item and an added item, as they all share one type.
    struct Values {
        const TReplacementValues *option;
        const char *title;
        // Taken from the target as it is: the panel keeps 0 here, although its flattened row shows
        // 1.
        qint32 count;
        TProposalViewItemType type;
        const char *hash;
        // A cost of 0, whether written or left out, gives way to the item's own cost; any other
        // stays. The driver keeps the action's 6 against its own 9, while the sensor keeps 20 for
        // material but takes its own 8 for labor. Prices and taxes come from the action alone.
        double costMaterial, costLabor, priceMaterial, priceLabor, taxMaterial, taxInstallation;
        const char *fundingSource;
        const char *transformationID;
        // Comes from the target of this area: X1 is marked for area 1, and the others leave the
        // mark out, which means false.
        bool used;
        const char *classIdentifier;
    };
    const auto &options = lampItem.optionalReplacements;
    const auto &added = *first->itemsAndOptions[2]->optionalReplacements[0];
    const auto second = c.engine.CollectItemsAndReplacementOptionsForArea(AreaKey(2), false, QString(), QString());
    const Values table[] = {
        // 0 cost: the LED's own material cost 7.
        { options[0].get(), "LED", 4, TProposalViewItemType::exchanged, kLedHash, 7, 3, 11, 5, 0.5, 0.25, "Utility",
            "X1", true, "Lamp" },
        // The tube has no material cost: 0 stays; its labor cost stands in.
        { options[1].get(), "LED Tube", 4, TProposalViewItemType::exchanged, kLedTubeHash, 0, 1.5, 0, 0, 0, 0, "", "X2",
            false, "Lamp" },
        { options[0]->associatedItems[0].get(), "Driver", 2, TProposalViewItemType::associated,
            "814D748EAC6199D8C23C35761D2D4919", 6, 0, 0, 0, 0, 0, "", "A1", false, "Driver" },
        { options[2].get(), "Sensor", 1, TProposalViewItemType::associated, kSensorHash, 20, 8, 0, 0, 0, 0, "", "S1",
            false, "Sensor" },
        { &added, "Panel", 0, TProposalViewItemType::added, kPanelHash, 0, 0, 0, 0, 0, 0, "", "AD1", false, "Lamp" },
        // The unreadable item: no name, hash or class, the action's costs as they are.
        { second->itemsAndOptions[0]->optionalReplacements[1].get(), "", 2, TProposalViewItemType::exchanged, "", 0, 2,
            0, 0, 0, 0, "", "X4", false, "" },
    };
    for (const Values &v : table) {
        SCOPED_TRACE(v.transformationID);
        EXPECT_EQ(v.option->title, QString::fromUtf8(v.title));
        EXPECT_EQ(v.option->count, v.count);
        EXPECT_EQ(v.option->itemType, v.type);
        EXPECT_EQ(v.option->itemHash, QString::fromUtf8(v.hash));
        EXPECT_EQ(v.option->costMaterial, v.costMaterial);
        EXPECT_EQ(v.option->costLabor, v.costLabor);
        EXPECT_EQ(v.option->priceMaterial, v.priceMaterial);
        EXPECT_EQ(v.option->priceLabor, v.priceLabor);
        EXPECT_EQ(v.option->taxMaterial, v.taxMaterial);
        EXPECT_EQ(v.option->taxInstallation, v.taxInstallation);
        EXPECT_EQ(v.option->fundingSourceName, QString::fromUtf8(v.fundingSource));
        EXPECT_EQ(v.option->responsibleMeasureID, QStringLiteral("M1"));
        EXPECT_EQ(v.option->transformationID, QString::fromUtf8(v.transformationID));
        EXPECT_EQ(v.option->usedInProposal, v.used);
        EXPECT_EQ(v.option->classIdentifier, QString::fromUtf8(v.classIdentifier));
    }
    // The area's count of 3 is carried over, while the count 0 of area 1 above stands for a single
    // area.
    EXPECT_EQ(second->itemsAndOptions[0]->areaMultiplicity, 3);
}

TEST_F(ItemsAndOptionsTest, InAFlattenedFileAnItemWithoutRecommendationShowsItsNameBeforeTheFlattening)
{
    // Both items get a note with a name, so that the lamp's missing original name can be traced to
    // its recommendation and not to a missing note.
    fan->SetAdditionalNote(QStringLiteral(R"({"name":"Ceiling fan","originalNote":"left"})"));
    lamp->SetAdditionalNote(QStringLiteral(R"({"name":"Old lamp"})"));
    // Collects and flattens anew at each call, so a change to a note or to the configuration shows
    // in the next result. The rows are the lamp, driver, sensor, fan and panel; index 3 is the
    // fan.
    const auto rowsOf = [this]() {
        const auto aio = c.engine.CollectItemsAndReplacementOptionsForArea(AreaKey(1), false, QString(), QString());
        std::vector<std::pair<bool, QString>> names;
        for (const auto &row : c.engine.FlattenItemsAndReplacementOptionsForArea(*aio))
            names.emplace_back(row->hasOriginalName, row->originalName);
        return names;
    };
    // Not a flattened file: the notes are not read.
    EXPECT_EQ(rowsOf()[3], std::make_pair(false, QString()));

    // This switch alone makes the difference: the notes were already in place for the check above.
    c.engine.ConfigItem()->isFlattenedFile = true;
    // The lamp's row shows its recommendation instead.
    const auto flattened = rowsOf();
    EXPECT_EQ(flattened[0], std::make_pair(false, QString()));
    EXPECT_EQ(flattened[3], std::make_pair(true, QStringLiteral("Ceiling fan")));

    // A note that is not the record gives no name.
    fan->SetAdditionalNote(QStringLiteral("just a remark"));
    // Text that cannot be read as the record is treated like no note at all, without an error.
    EXPECT_EQ(rowsOf()[3], std::make_pair(false, QString()));
}

TEST_F(ItemsAndOptionsTest, AnotherItemInATransformationShowsAtTheNextCollection)
{
    // Title and hash are checked together, since both must follow the exchanged item; a hash kept
    // from the old one would show here.
    const auto titlesOfTheLamp = [this]() {
        const auto aio = c.engine.CollectItemsAndReplacementOptionsForArea(AreaKey(1), false, QString(), QString());
        QStringList titles;
        for (const auto &option : aio->itemsAndOptions[0]->optionalReplacements)
            titles << option->title + QLatin1Char(' ') + option->itemHash;
        return titles.join(QStringLiteral(", ")).toStdString();
    };
    EXPECT_EQ(
        titlesOfTheLamp(), std::string("LED ") + kLedHash + ", LED Tube " + kLedTubeHash + ", Sensor " + kSensorHash);
    // This text goes to the engine directly and not through the JSON of the measures, so nothing
    // would turn the escapes back into line breaks. They are removed instead. Only X2 may change;
    // the LED and the sensor must keep their hashes.
    c.engine.ExchangeTransformationItem(itemText("Retrofit", "Lamp").replace(QStringLiteral("\\r\\n"), QString()),
        QStringLiteral("M1"), QStringLiteral("X2"));
    // MD5("LampRetrofit")
    EXPECT_EQ(titlesOfTheLamp(),
        std::string("LED ") + kLedHash + ", Retrofit D9BDCA79358B0C378B5372B4A3594A44, Sensor " + kSensorHash);
}

// The name and count of an added item's row come from its first option, so an entry without any
// has nothing to show. The engine must raise its own error before it reads from the empty list.
TEST(FlattenedAddedItemTest, AnAddedItemWithoutItsOptionRaisesInsteadOfReadingPastItsOptions)
{
    TestEngineApplication application;
    TMeasuresEngine engine;
    TAreaItemsAndOptions aio;
    // The new entry has neither an area item, which makes it an added one, nor an option.
    aio.itemsAndOptions.push_back(std::make_unique<TAreaItemWithOptions>());
    EXPECT_THROW(engine.FlattenItemsAndReplacementOptionsForArea(aio), Error);
}

} // namespace
} // namespace kirn
