// The recommended items of an opened file read ahead on their own thread into the shared cache:
// what the lists find there is what reading the item would give, the facts of another file are
// forgotten, and a rebuild of the class mappings makes the hashes read before out of date. Lamps
// map no columns at first, so an item hashes as its class identifier and name: MD5("LampLED"),
// worked out with Python's hashlib.
#include "proposal/option_item_read_ahead.h"

#include "app/file_state_marks.h"
#include "fixtures/case_store.h"
#include "fixtures/class_mapping_definitions.h"
#include "model/area_item_class_mappings.h"
#include "orm/area_item_text.h"
#include "proposal/option_item_cache.h"

#include <gtest/gtest.h>

namespace kirn {
namespace {

const char *const kLedHash = "2BA54DE96FE03CB1DD1BF63AB7FFCD7B"; // MD5("LampLED")

QString itemText(const char *name, double materialCost)
{
    TIBF_AreaItem item;
    item.SetName(QString::fromUtf8(name));
    item.SetClassIdentifier(QStringLiteral("Lamp"));
    item.SetMaterialCost(materialCost);
    item.SetS100(1, QStringLiteral("277 V"));
    return AreaItemToJSONBase64(&item);
}

// The text as a JSON string holds it: Base64 lines end in CR LF.
QString inJson(QString text)
{
    return text.replace(QStringLiteral("\r\n"), QStringLiteral("\\r\\n"));
}

// A collector with two exchanges and one without an action, a proposal copy repeating the first
// item, and an item text that does not read.
QString measuresOf(const QString &led, const QString &tube)
{
    return QStringLiteral(R"({"items":[
      {"id":"M1","transformations":[
        {"id":"X1","operation":"exchange","actionV1":{"jsonObject":"%1"}},
        {"id":"X2","operation":"exchange","actionV1":{"jsonObject":"%2"}},
        {"id":"X3","operation":"exchange"},
        {"id":"X4","operation":"exchange","actionV1":{"jsonObject":"unreadable"}}]},
      {"id":"PM1","usage":"Proposal","transformations":[
        {"id":"PX1","operation":"exchange","actionV1":{"jsonObject":"%1"}}]}]})")
        .arg(inJson(led), inJson(tube));
}

class OptionItemReadAheadTest : public testing::Test {
protected:
    OptionItemReadAheadTest()
    {
        module = StoreMappingModule(
            cases.manager(), QStringLiteral("Lighting"), { { "Lamp", QStringLiteral("ZAZ_AreaItem") } });
        RebuildClassMappings(cases.manager());
        OptionItemCache::Shared().Clear();
    }
    ~OptionItemReadAheadTest() override { OptionItemCache::Shared().Clear(); }

    void readAhead(const QString &measures)
    {
        reader.Start(measures);
        reader.WaitUntilDone();
    }

    CaseStore cases;
    TIBF_AreaItemClassMappingModule *module = nullptr;
    OptionItemReadAhead reader;
    OptionItemCache &cache = OptionItemCache::Shared();
    const QString led = itemText("LED", 7);
    const QString tube = itemText("LED Tube", 9);
};

TEST_F(OptionItemReadAheadTest, TheOpenedFilesItemsAreReadAheadAndAnotherFilesForgotten)
{
    const QString otherFiles = itemText("Panel", 40);
    cache.FactsOf(otherFiles);

    readAhead(measuresOf(led, tube));

    for (const QString &text : { led, tube, QStringLiteral("unreadable") })
        EXPECT_TRUE(cache.Holds(text)) << text.left(40).toStdString();
    EXPECT_FALSE(cache.Holds(otherFiles));
    const OptionItemFacts facts = cache.FactsOf(led);
    EXPECT_TRUE(facts.decoded);
    EXPECT_EQ(facts.name, QStringLiteral("LED"));
    EXPECT_EQ(facts.classIdentifier, QStringLiteral("Lamp"));
    EXPECT_EQ(facts.hash, QLatin1String(kLedHash));
    EXPECT_EQ(facts.materialCost, 7.0);
    EXPECT_FALSE(cache.FactsOf(QStringLiteral("unreadable")).decoded);
}

// The item texts carry no hash of their own: working it out must not mark the open file as
// changed, on the reader's thread or on this one.
TEST_F(OptionItemReadAheadTest, ReadingTheItemsMarksNoFileChanged)
{
    TIBF_File *file = cases.newFile();
    cases.manager().Save(file);
    cases.manager().Flush();
    AddFileToFileStateList(file);
    cases.app.SetCurrentFile(file);

    readAhead(measuresOf(led, tube));
    cache.Clear();
    EXPECT_EQ(cache.FactsOf(led).hash, QLatin1String(kLedHash));
    EXPECT_FALSE(IsFileMarkedAsChanged(file));
}

// A file without measures holds no recommended items; measures that do not read are left to the
// screens, which say so: the reader changes nothing then.
TEST_F(OptionItemReadAheadTest, MeasuresThatDoNotReadLeaveTheCacheAndNoMeasuresEmptyIt)
{
    readAhead(measuresOf(led, tube));
    readAhead(QStringLiteral("{broken"));
    EXPECT_TRUE(cache.Holds(led));

    readAhead(QString());
    EXPECT_FALSE(cache.Holds(led));
}

// With a column more in the lamps' mapping the item hashes otherwise: the hash read ahead must
// not be the one the lists get after the rebuild.
TEST_F(OptionItemReadAheadTest, ARebuildOfTheClassMappingsMakesTheReadHashesOutOfDate)
{
    readAhead(measuresOf(led, tube));
    ASSERT_EQ(cache.FactsOf(led).hash, QLatin1String(kLedHash));

    auto *voltage = new TIBF_MappingProperty;
    voltage->SetColumnName(QStringLiteral("S100_1"));
    voltage->SetName(QStringLiteral("Voltage"));
    module->ClassMappings().first()->Properties().append(voltage);
    cases.manager().SaveOrUpdate(module);
    cases.manager().Flush();
    RebuildClassMappings(cases.manager());

    const QString hash = cache.FactsOf(led).hash;
    EXPECT_NE(hash, QLatin1String(kLedHash));
    EXPECT_EQ(hash, ReadOptionItemFacts(led).hash);
}

// Opening another file while the reader is busy: the last reader stops, and only the new file's
// items stay. Ending the reader while it reads stops it too (the sanitizer build checks that
// nothing it used is gone).
TEST_F(OptionItemReadAheadTest, AnotherFileOrTheEndStopsTheReaderOfTheLast)
{
    QStringList many;
    for (int n = 0; n < 300; ++n)
        many << QStringLiteral(R"({"id":"X%1","operation":"exchange","actionV1":{"jsonObject":"%2"}})")
                    .arg(n)
                    .arg(inJson(itemText("Fixture", n)));
    const QString busy = QStringLiteral(R"({"items":[{"id":"M1","transformations":[%1]}]})").arg(many.join(','));

    reader.Start(busy);
    readAhead(measuresOf(led, tube));
    EXPECT_TRUE(cache.Holds(led));
    EXPECT_FALSE(cache.Holds(itemText("Fixture", 0)));

    {
        OptionItemReadAhead ending;
        ending.Start(busy);
    }
    SUCCEED();
}

} // namespace
} // namespace kirn
