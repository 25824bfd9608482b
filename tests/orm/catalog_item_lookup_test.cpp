/*
 * Checks how one catalog item is found in a CSV file and turned into an object. The class name
 * selects the file, the first cell of a row is compared with the key, and the raw text of the
 * sixth cell is read as a JSON document whose root is the item. The fixture tests use a temporary
 * folder and the small test model, the store test uses the real model and the CSV folder under the
 * store's data folder, and the last test checks the splitting of a row by itself.
 */
#include "orm/catalog_item_lookup.h"

#include "orm/graph_test_model.h"

#include "fixtures/store_folder.h"
#include "model/ibf_area_item.h"
#include "model/model_registration.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace kirn {
namespace {

// The quotes are deliberately not doubled, and the name holds a comma, so this payload cannot be
// read by ordinary CSV rules once it stands in a quoted cell. The second "ID" is the item's text
// member.
const char *const kItemJson
    = R"({"$typename":"IBF_TstItem","$id":1,"$selfcontained":true,"ID":"{33333333-3333-3333-3333-333333333333}","Name":"Lamp, LED","ID":"x"})";

class CatalogItemLookupTest : public testing::Test {
protected:
    void SetUp() override { RegisterGraphTestModel(); }

    // The file is closed when the function returns, so its content is on disk before a lookup
    // reads it.
    void writeCatalog(const QString &className, const QByteArray &content)
    {
        QFile file(QDir(m_folder.path()).filePath(className + QStringLiteral(".csv")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }

    ObjectGraph lookup(const char *id, const QString &className = QStringLiteral("Lamps"))
    {
        return GetAreaItemObject(
            m_folder.path(), QUuid(QString::fromLatin1(id)), className, TIBF_TstItem::staticClassInfo());
    }

    QTemporaryDir m_folder;
};

TEST_F(CatalogItemLookupTest, FindsTheRowByKeyInAnyLetterCaseAndReadsItsLastCell)
{
    // The first row's fifth cell is empty and its text occurs earlier in the line; the matching
    // row has quoted cells with commas and the raw JSON as its quoted last cell.
    writeCatalog(QStringLiteral("Lamps"),
        QByteArray("{11111111-1111-1111-1111-111111111111},a,b,c,,\"{}\"\r\n")
            + "{33333333-3333-3333-3333-33333333333a},\"Lamp, LED\",\"x\"\"y\",p,Lamp,\"" + kItemJson + "\"\r\n"
            + "{33333333-3333-3333-3333-333333333333},1,2,3,4,\"" + kItemJson + "\"\n");
    // This row is found, but its payload is an empty JSON object, which gives no item.
    EXPECT_FALSE(lookup("{11111111-1111-1111-1111-111111111111}"));
    const ObjectGraph graph = lookup("{33333333-3333-3333-3333-33333333333A}");
    auto *item = dynamic_cast<TIBF_TstItem *>(graph.root());
    ASSERT_TRUE(item);
    EXPECT_EQ(item->Name(), QStringLiteral("Lamp, LED"));
    // The key comes from the payload, not from the row: the row asked for ends in 33a, while the
    // document inside it ends in 333.
    EXPECT_EQ(item->ID(), QUuid(QStringLiteral("{33333333-3333-3333-3333-333333333333}")));
}

// The four lookups fail at different points: a payload that is not JSON, a row with only two
// cells, a key that no row has, and a class without a file.
TEST_F(CatalogItemLookupTest, MissingFileRowOrUnreadablePayloadGivesNone)
{
    writeCatalog(QStringLiteral("Lamps"),
        "{22222222-2222-2222-2222-222222222222},a,b,c,d,\"not json\"\n{44444444-4444-4444-4444-444444444444},short\n");
    EXPECT_FALSE(lookup("{22222222-2222-2222-2222-222222222222}"));
    EXPECT_FALSE(lookup("{44444444-4444-4444-4444-444444444444}"));
    EXPECT_FALSE(lookup("{55555555-5555-5555-5555-555555555555}"));
    EXPECT_FALSE(lookup("{22222222-2222-2222-2222-222222222222}", QStringLiteral("Missing")));
}

// The file outside the folder is a valid catalog with a matching row. A lookup that simply joined
// folder and name would reach it through the relative path, so an empty result shows that the name
// itself was refused.
TEST_F(CatalogItemLookupTest, ClassNamesMustBePlainFileNames)
{
    QTemporaryDir outside;
    QFile file(QDir(outside.path()).filePath(QStringLiteral("Lamps.csv")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray("{33333333-3333-3333-3333-333333333333},1,2,3,4,\"") + kItemJson + "\"\n");
    // The file object is still in scope during the lookups, so it has to be closed here for the
    // row to be on disk.
    file.close();
    const QString relative = QStringLiteral("../") + QDir(outside.path()).dirName() + QStringLiteral("/Lamps");
    for (const QString &name : { relative, outside.path() + QStringLiteral("/Lamps"), QStringLiteral("..") })
        EXPECT_FALSE(lookup("{33333333-3333-3333-3333-333333333333}", name)) << name.toStdString();
}

TEST(CatalogItemLookupStoreTest, TheStoreLooksInTheCatalogFolderOfItsDataFolder)
{
    RegisterModelClasses();
    StoreFolder folder;
    TLocalDatabase store(folder.setup);
    const QString csv = QDir(store.DataFolder()).filePath(QStringLiteral("CSV"));
    ASSERT_TRUE(QDir().mkpath(csv));
    QFile file(QDir(csv).filePath(QStringLiteral("ZAZ_Lighting.csv")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(
        "{99999999-9999-9999-9999-999999999999},Lighting,LED,4 ft,\"T8, 18 W\","
        "\"{\"$typename\":\"ZAZ_AreaItem\",\"$id\":1,\"$selfcontained\":true,"
        "\"ID\":\"{99999999-9999-9999-9999-999999999999}\",\"Name\":\"T8 tube\",\"ItemCount\":2,\"ID\":null}\"\n");
    file.close();

    const ObjectGraph graph = GetAreaItemObject(
        store, QUuid(QStringLiteral("{99999999-9999-9999-9999-999999999999}")), QStringLiteral("ZAZ_Lighting"));
    auto *item = dynamic_cast<TIBF_AreaItem *>(graph.root());
    ASSERT_TRUE(item);
    EXPECT_EQ(item->Name(), QStringLiteral("T8 tube"));
    EXPECT_EQ(item->ItemCount(), Nullable<qint32>(2));
    // The key is the same as before, but no file of this name exists, so the lookup must not fall
    // back on another catalog.
    EXPECT_FALSE(GetAreaItemObject(
        store, QUuid(QStringLiteral("{99999999-9999-9999-9999-999999999999}")), QStringLiteral("ZAZ_Other")));
}

// The outer quotes are removed but doubled quotes inside stay as they are, so {""x"":1} comes back
// unchanged. A comma within quotes does not end a cell: "a,b" counts as one.
TEST(CatalogRowTest, PayloadIsTheRawTextOfTheSixthCell)
{
    const struct {
        const char *line;
        const char *payload;
    } cases[] = {
        { R"(k,a,b,c,d,"{"x":1}")", R"({"x":1})" },
        { R"(k,"a,b",c,d,e,"{""x"":1}")", R"({""x"":1})" },
        { R"(k,,,,,"raw")", "raw" },
        { R"(k,a,b,c,d,plain)", "plain" },
    };
    for (const auto &c : cases)
        EXPECT_EQ(CatalogRowPayload(QString::fromUtf8(c.line)), QString::fromUtf8(c.payload)) << c.line;
    // Five cells are one too few, which gives no payload, not an empty one.
    EXPECT_FALSE(CatalogRowPayload(QStringLiteral("k,a,b,c,d")));
    EXPECT_EQ(CatalogRowKey(QStringLiteral(R"("{ab}",x)")), QStringLiteral("{ab}"));
}

} // namespace
} // namespace kirn
