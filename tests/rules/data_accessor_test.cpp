/*
 * Checks how item, file and client values are read and written through the script object's C++
 * methods, without running a script. A successful SetProperty reaches three places: the entry in
 * the engine's dictionary, the mapped property of the record, and the set of modified properties
 * that the fixture supplies. The tests compare these places, because a write can stop after the
 * first one. The searches at the end go through the file's items by class and property name and
 * report failures in the log.
 */
#include "rules/data_accessor.h"

#include "rules_case_fixture.h"

#include <gtest/gtest.h>

using namespace kirn;
using namespace rules_test;

namespace {

// An engine prepared as a rule set of the item prepares it, with its script object.
class DataAccessorTest : public RulesCase {
protected:
    DataAccessorTest()
    {
        engine.SetupFileData(file);
        engine.SetupItemData(itemData, item, QString());
        engine.areaItemData = &itemData;
        // kirn() dereferences engine.accessor without a check, so EnsureScripter has to run before
        // the calls below.
        engine.EnsureScripter();
        kirn().SetCurrentItem(item);
        // Just a pointer is handed over, as with itemData above, so what SetProperty does can be
        // read from the fixture's own members.
        kirn().modifiedRTTIProperties = &written;
        folder.takeLog();
    }

    TDataAccessor &kirn() { return *engine.accessor; }

    TExpressionEngine engine;
    TResultDictionary itemData;
    TModifiedProperties written;
};

TEST_F(DataAccessorTest, GetPropertyReadsTheDictionariesAndGivesNullForNullEntries)
{
    EXPECT_EQ(kirn().GetProperty(QStringLiteral("Lamp")).toString(), QStringLiteral("T8"));
    EXPECT_EQ(kirn().GetProperty(QStringLiteral("Watts")).toDouble(), 32.0);
    // Null has two meanings here: TotalWatts is known but empty and logs nothing, while the
    // unknown key Nothing also gives null and logs an error. The log alone tells them apart.
    EXPECT_TRUE(kirn().GetProperty(QStringLiteral("TotalWatts")).isNull());
    EXPECT_TRUE(folder.takeLog().isEmpty());
    EXPECT_TRUE(kirn().GetProperty(QStringLiteral("Nothing")).isNull());
    EXPECT_TRUE(StoreFolder::contains(
        folder.takeLog(), QStringLiteral("Scripter error => KIRN.GetProperty(), property not found \"Nothing\"")));
}

TEST_F(DataAccessorTest, SetPropertyWritesDictionaryAndObjectAndReportsSuccessOnlyWhenWritten)
{
    kirn().SetProperty(QStringLiteral("Label"), script::Value(QStringLiteral("new")));
    EXPECT_EQ(item->S100(2), Nullable<QString>(QStringLiteral("new")));
    EXPECT_EQ(itemData.value(QStringLiteral("Label")).valueString, QStringLiteral("new"));
    EXPECT_EQ(written, TModifiedProperties { TIBF_AreaItem::staticClassInfo().FindProperty(u"S100_2") });
    EXPECT_TRUE(StoreFolder::contains(folder.takeLog(), QStringLiteral("KIRN.SetProperty('Label', new) => success.")));

    // Writing null counts as a real write: it clears both the record and the dictionary entry, and
    // Watts joins the modified set.
    kirn().SetProperty(QStringLiteral("Watts"), script::Value::null());
    EXPECT_TRUE(item->F(1).isNull());
    EXPECT_TRUE(itemData.value(QStringLiteral("Watts")).isNull);
    folder.takeLog();

    // An internal key has no mapped property: the entry changes, the object does not.
    kirn().SetProperty(QStringLiteral("Internal.ClassIdentifier"), script::Value(QStringLiteral("X")));
    EXPECT_EQ(itemData.value(QStringLiteral("Internal.ClassIdentifier")).valueString, QStringLiteral("X"));
    EXPECT_EQ(item->ClassIdentifier(), QStringLiteral("LED"));
    QStringList log = folder.takeLog();
    EXPECT_TRUE(StoreFolder::contains(
        log, QStringLiteral("No accessor for property Internal.ClassIdentifier in Classmapping LED")));
    EXPECT_FALSE(StoreFolder::contains(log, QStringLiteral("=> success.")));

    // File keys cannot be written; a number entry refuses a text that is no number.
    kirn().SetProperty(QStringLiteral("File.ZIP"), script::Value(QStringLiteral("1")));
    kirn().SetProperty(QStringLiteral("TotalWatts"), script::Value(QStringLiteral("many")));
    log = folder.takeLog();
    EXPECT_TRUE(StoreFolder::contains(
        log, QStringLiteral("Scripter error => Data.SetProperty(), property not found \"File.ZIP\"")));
    EXPECT_TRUE(StoreFolder::contains(log, QStringLiteral("Scripter error => KIRN.SetProperty('TotalWatts', many): ")));
    EXPECT_TRUE(item->F(2).isNull());
    // The two entries come from Label and Watts. The three calls that failed to reach the record,
    // for the internal key, File.ZIP and TotalWatts, added none.
    EXPECT_EQ(written.size(), 2);
}

TEST_F(DataAccessorTest, SetPropertyOfAClientKeyWritesTheClientRecord)
{
    engine.SetupFileData(file); // the client record is mapped: "File.ClientInfo.Contact"
    // Although the key starts with "File.", it can be written, unlike File.ZIP above. Its entry
    // lives in clientInfoData, not in the item's dictionary.
    kirn().SetProperty(QStringLiteral("File.ClientInfo.Contact"), script::Value(QStringLiteral("Ann")));
    EXPECT_EQ(file->ClientInfo()->S100(1), Nullable<QString>(QStringLiteral("Ann")));
    EXPECT_EQ(
        engine.clientInfoData.value(QStringLiteral("File.ClientInfo.Contact")).valueString, QStringLiteral("Ann"));
}

TEST_F(DataAccessorTest, SearchesWalkTheFilesExistingItems)
{
    const auto strings = [](const script::Value &array) {
        QStringList texts;
        for (const script::Value &value : array.arrayValue().items)
            texts << value.toString();
        return texts;
    };
    EXPECT_EQ(strings(kirn().GetAreaNames()), QStringList { QStringLiteral("Hall") });
    EXPECT_EQ(strings(kirn().SearchGlobal(QStringLiteral("LED"), QStringLiteral("lamp"), true)),
        QStringList { QStringLiteral("T8") });
    // An empty number is found as the text 0, whereas GetProperty gives null for the same
    // property.
    EXPECT_EQ(strings(kirn().SearchGlobal(QStringLiteral("LED"), QStringLiteral("TotalWatts"), true)),
        QStringList { QStringLiteral("0") });
    // The class name is compared with case, so led finds nothing, while the property name lamp was
    // found above in another case.
    EXPECT_TRUE(strings(kirn().SearchGlobal(QStringLiteral("led"), QStringLiteral("Lamp"), true)).isEmpty());
    const QStringList ids = strings(kirn().SearchGlobalExistingItemIDS(QStringLiteral("LED")));
    // An assertion that ends the test is needed, as first() must not be called on an empty list.
    ASSERT_EQ(ids.size(), 1);
    EXPECT_EQ(ids.first(), item->ID().toString(QUuid::WithBraces).toUpper());
    EXPECT_EQ(kirn().GetPropertyGlobal(QStringLiteral("LED"), ids.first(), QStringLiteral("Watts")).toDouble(), 32.0);
    // A failed lookup gives 1, not null or 0, so a caller can tell it from a stored 1 only by the
    // log. The same holds for the unmapped class Pump, even with a valid ID.
    EXPECT_EQ(kirn()
                  .GetPropertyGlobal(QStringLiteral("LED"), QUuid::createUuid().toString(), QStringLiteral("Watts"))
                  .toInt(),
        1);
    EXPECT_EQ(kirn().GetPropertyGlobal(QStringLiteral("Pump"), ids.first(), QStringLiteral("Watts")).toInt(), 1);
    const QStringList log = folder.takeLog();
    // The ID is random, so only the text before it can be checked.
    EXPECT_TRUE(StoreFolder::contains(log, QStringLiteral("Expression Engine GetPropertyGlobal: unknown id ")));
    EXPECT_TRUE(StoreFolder::contains(
        log, QStringLiteral("Expression Engine GetPropertyGlobal: invalid class mapping for Pump")));
}

} // namespace
