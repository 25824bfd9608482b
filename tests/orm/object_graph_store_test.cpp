// A document written, read into an empty local store and written again from the store.
#include "orm/command_line_tools.h"
#include "orm/graph_test_model.h"
#include "orm/json_value.h"
#include "orm/object_graph_reader.h"
#include "orm/object_graph_writer.h"

#include "fixtures/download_lookup.h"
#include "fixtures/store_folder.h"
#include "model/model_registration.h"

#include <gtest/gtest.h>

namespace kirn {
namespace {

// The text, not just the objects, has to survive the round trip, so the order of keys and list
// entries and the numbering must come back from the store unchanged as well.
TEST(ObjectGraphStoreTest, ADocumentReadIntoAnEmptyStoreWritesTheSameText)
{
    RegisterModelClasses();
    RegisterGraphTestModel();
    StoreFolder folder;
    TestObjects sourceObjects;
    TIBF_TstFile *source = BuildSampleFile(sourceObjects);
    source->SetHidden(nullptr);
    auto *second = sourceObjects.make<TIBF_TstItem>(QUuid(QStringLiteral("{66666666-6666-6666-6666-666666666666}")));
    second->SetName(QStringLiteral("Fan"));
    // The reference to the area and the area's list are set separately, so both directions of the
    // link are in the graph before it is written.
    second->SetArea(source->Areas().first());
    source->Areas().first()->AreaItems().append(second);
    const std::string written = TVeltrinJsonSerializer().ToJsonUtf8(source);

    {
        TLocalDatabase store(folder.setup);
        TVeltrinJsonDeserializer reader;
        FindObjectsAsTheDownloadDoes(reader, *store.ObjectManager());
        ASSERT_TRUE(reader.FromJson(*ParseJson(written), TIBF_TstFile::staticClassInfo()));
        store.ObjectManager()->Flush();
    }

    std::string rewritten;
    {
        // A second store on the same folder starts with a manager of its own, so the file found
        // here comes from the database and not from the objects the reader built.
        TLocalDatabase store(folder.setup);
        auto *file = store.ObjectManager()->Find<TIBF_TstFile>(source->ID());
        ASSERT_TRUE(file);
        rewritten = TVeltrinJsonSerializer().ToJsonUtf8(file);
    }
    EXPECT_EQ(rewritten, written);
    const QString a = WriteTextFile(folder.dataFolder(), QStringLiteral("a.json"), written);
    const QString b = WriteTextFile(folder.dataFolder(), QStringLiteral("b.json"), rewritten);
    const QByteArray sortedA = RunTool(QStringLiteral("jq"), { QStringLiteral("-S"), QStringLiteral("."), a });
    // Without this check two failed runs with the same message would pass the comparison below.
    EXPECT_FALSE(sortedA.startsWith("failed"));
    EXPECT_EQ(sortedA, RunTool(QStringLiteral("jq"), { QStringLiteral("-S"), QStringLiteral("."), b }));
    // The area's File refers back to root 1, and Program is written with nothing but its number,
    // type name and key.
    EXPECT_EQ(RunTool(QStringLiteral("jq"),
                  { QStringLiteral("-c"),
                      QStringLiteral(R"([."$id", ."$selfcontained", .Areas[0].File, (.Program | keys)])"), a }),
        QByteArray(R"([1,true,{"$ref":1},["$id","$typename","ID"]])"));

    // The back links are stored: every item joins its area, every area its file.
    const QByteArray joined = RunTool(QStringLiteral("sqlite3"),
        { folder.databaseFile(),
            QStringLiteral("SELECT f.FILE_ID || ':' || a.NAME || ':' || i.NAME FROM IBF_TST_ITEM i "
                           "JOIN IBF_TST_AREA a ON i.IBF_TstItem_Area_ID = a.IBF_TstArea_ID "
                           "JOIN IBF_TST_FILE f ON a.IBF_TstArea_File_ID = f.IBF_TstFile_ID ORDER BY i.NAME") });
    // Inner joins drop a row whose link is missing, so both rows appear only if both links were
    // stored. Fan was appended after Lamp but comes first by name.
    EXPECT_EQ(joined, QByteArray("F/1\x01:Hall:Fan\nF/1\x01:Hall:Lamp"));
}

} // namespace
} // namespace kirn
