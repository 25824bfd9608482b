// Whole case files of the real model through the object-graph exchange: a file written, read into
// an empty local store and written again gives the same text with every back link stored; and a
// file in the forms the server sends (namespaced type names, "$reference" objects, keys this
// system does not keep) is read with its objects linked and one log line per unknown key.
#include "fixtures/log_capture.h"
#include "orm/case_file_fixture.h"
#include "orm/command_line_tools.h"
#include "orm/json_value.h"
#include "orm/object_graph_reader.h"
#include "orm/object_graph_writer.h"

#include "fixtures/download_lookup.h"
#include "fixtures/qt_print.h"
#include "fixtures/store_folder.h"
#include "model/model_registration.h"
#include "model/reflection.h"

#include <gtest/gtest.h>

namespace kirn {
namespace {

// Takes whole case files through writing, reading and storing, and compares the results as text,
// as JSON asked through jq, and as rows asked through sqlite3. The first test sends the graph from
// BuildCaseFile through the writer, then through a reader tied to one store, and writes it again
// from a second store opened on the same folder. The second test reads a hand-written document
// with no store behind it, and TestObjects makes and owns the objects the reader asks for. Both
// register the model classes before they make any object.
TEST(CaseFileExchangeTest, ACaseFileReadIntoAnEmptyStoreWritesTheSameTextWithItsLinksStored)
{
    RegisterModelClasses();
    StoreFolder folder;
    TestObjects sourceObjects;
    TIBF_File *source = BuildCaseFile(sourceObjects);
    const std::string written = TVeltrinJsonSerializer().ToJsonUtf8(source);

    {
        // The store lives only in this block, so it is destroyed before the next block opens
        // another one on the same setup. The second text is therefore built from what was saved,
        // not from objects left over in memory.
        TLocalDatabase store(folder.setup);
        TVeltrinJsonDeserializer reader;
        FindObjectsAsTheDownloadDoes(reader, *store.ObjectManager());
        ASSERT_TRUE(reader.FromJson(*ParseJson(written), TIBF_File::staticClassInfo()));
        // The flush sends the objects the reader filled to the database while this store is still
        // open. The next block relies on finding them there.
        store.ObjectManager()->Flush();
    }
    std::string rewritten;
    {
        TLocalDatabase store(folder.setup);
        auto *file = store.ObjectManager()->Find<TIBF_File>(case_keys::kFile);
        ASSERT_TRUE(file);
        rewritten = TVeltrinJsonSerializer().ToJsonUtf8(file);
    }
    // This is an exact comparison, so member order, number format, escapes and "$id" numbering
    // must all survive the trip, not just the values.
    EXPECT_EQ(rewritten, written);
    const QString a = WriteTextFile(folder.dataFolder(), QStringLiteral("a.json"), written);
    const QString b = WriteTextFile(folder.dataFolder(), QStringLiteral("b.json"), rewritten);
    const QByteArray sortedA = RunTool(QStringLiteral("jq"), { QStringLiteral("-S"), QStringLiteral("."), a });
    // RunTool reports a failure as text, and if jq cannot be started both runs give the same text.
    // Without this check the comparison below would then pass although nothing had been sorted or
    // compared.
    EXPECT_FALSE(sortedA.startsWith("failed")) << sortedA.toStdString();
    EXPECT_EQ(sortedA, RunTool(QStringLiteral("jq"), { QStringLiteral("-S"), QStringLiteral("."), b }));

    // What the document says, asked of jq (which keeps the last of two equal keys).
    struct Query {
        const char *filter;
        const char *answer;
    };
    // The answers depend on the order in which BuildCaseFile appends: area 0 is the hall, its item
    // 0 the lamp and its item 1 the sensor. A date at midnight is written without a time, so the
    // lamp gives "2026-01-02" while the file's own date keeps its milliseconds. The measures text
    // is 61 bytes in UTF-8, as its dash takes three, which makes 84 base64 characters: one line of
    // 76 and one of 8.
    const Query queries[] = {
        { R"(."$id")", "1" },
        { R"(."$selfcontained")", "true" },
        { ".Areas[0].File", R"({"$ref":1})" },
        { ".Program | keys", R"(["$id","$typename","ID"])" },
        { ".Program.ID", R"("{F2000000-0000-0000-0000-000000000002}")" },
        { R"([.Areas[] | ."$id" as $a | .AreaItems[].Area == {"$ref": $a}])", "[true,true,true]" },
        { R"(.Areas[0].AreaItems[1] | ."$id" as $s | .ControlledItems[0] | [.Control == {"$ref": $s}, .ControlledCount])",
            "[true,2]" },
        { R"(.Utilities[0] | ."$id" as $u | [.File, (.TieredCosts[] | .Utility == {"$ref": $u}, .CostPerUnit)])",
            R"([{"$ref":1},true,0.1,true,0.15])" },
        { "[.Operating_Schedules[0].File, .ToDo[0].Backlink, .ToDo[0].IsAuditStep]",
            R"([{"$ref":1},{"$ref":1},true])" },
        { R"([has("VisibleToUsers"), has("AssignedToUsers"), has("Building"), .ClientInfo.FirstName])",
            R"([false,false,false,"Zoë"])" },
        { "[.FileType, .FileState, .FileTypeIndex, .LastModifiedDate, .Areas[0].AreaItems[0].LastModifiedDate]",
            R"(["InstallationData","InProgress",2,"2026-03-04 05:06:07.008","2026-01-02"])" },
        { ".Areas[0].AreaItems[0] | [.ID, .OtherCosts, .Organization]", R"(["L-1",0.75,null])" },
        { R"(.FileMeasures | split("\r\n") | map(length))", "[76,8]" },
        { R"(.FileMeasures | gsub("\r\n"; "") | @base64d | fromjson | .measures[0].name)", R"("LED retrofit – hall")" },
        { ".FileNotes", R"("line one\nline two\ttab \u0001 bell")" },
    };
    // The -c option makes jq print each result on one line without spaces, the form in which the
    // answers above are written.
    for (const Query &query : queries) {
        EXPECT_EQ(RunTool(QStringLiteral("jq"), { QStringLiteral("-c"), QString::fromUtf8(query.filter), a }),
            QByteArray(query.answer))
            << query.filter;
    }
    // The area item's two "ID" members: first the key, then its text member.
    const std::string lampKey = R"("ID":"{B1000000-0000-0000-0000-0000000000B1}")";
    // jq cannot show this pair, because it drops the first of two equal keys. The search for the
    // text member starts at the position of the key, so it also proves their order.
    const size_t keyAt = written.find(lampKey);
    ASSERT_NE(keyAt, std::string::npos);
    EXPECT_NE(written.find(R"("ID":"L-1")", keyAt), std::string::npos);
    // The raw text is searched because the ".0" matters here: the fixture sets a plain 4000, and a
    // comparison by value would not notice a missing fraction.
    EXPECT_NE(written.find(R"("Default_Operating_Schedule":4000.0)"), std::string::npos);

    // Every back link is stored.
    struct Join {
        const char *sql;
        const char *rows;
    };
    // These are inner joins, so a row whose link column is empty or wrong drops out of the result.
    // An item stored without its area, for example, would shorten the first list from three lines
    // to two. ORDER BY fixes the order by name, which is why Heater comes first although its area
    // was added last.
    const Join joins[] = {
        { "SELECT f.FILE_ID || ':' || a.NAME || ':' || i.NAME FROM ZAZ_AREA_ITEM i "
          "JOIN ZAZ_AREA a ON i.ZAZ_AreaItem_Area_ID = a.ZAZ_Area_ID "
          "JOIN ZAZ_FILE f ON a.ZAZ_Area_File_ID = f.ZAZ_File_ID ORDER BY i.NAME",
            "F-100:Office:Heater\nF-100:Hall:Lamp\nF-100:Hall:Sensor" },
        { "SELECT i.NAME || ':' || c.CONTROLLED_COUNT FROM ZAZ_CONTROL_AREA_ITEM c "
          "JOIN ZAZ_AREA_ITEM i ON c.ZAZ_ControlAreaItem_Control_ID = i.ZAZ_AreaItem_ID",
            "Sensor:2" },
        { "SELECT f.FILE_ID || ':' || u.NAME || ':' || t.NAME FROM ZAZ_TIERED_COST t "
          "JOIN ZAZ_UTILITY u ON t.ZAZ_TieredCost_Utility_ID = u.ZAZ_Utility_ID "
          "JOIN ZAZ_FILE f ON u.ZAZ_Utility_File_ID = f.ZAZ_File_ID ORDER BY t.NAME",
            "F-100:Power:Tier 1\nF-100:Power:Tier 2" },
        { "SELECT s.NAME || ':' || d.TASK || ':' || c.COMPANY FROM ZAZ_FILE f "
          "JOIN ZAZ_OPERATING_SCHEDULE s ON s.ZAZ_OperatingSchedule_File_ID = f.ZAZ_File_ID "
          "JOIN ZAZ_TO_DO d ON d.ZAZ_ToDo_Backlink_ID = f.ZAZ_File_ID "
          "JOIN ZAZ_CLIENT_INFO c ON f.ZAZ_File_ClientInfo_ID = c.ZAZ_ClientInfo_ID",
            "Office hours:Check meters:Acme \"Lights\"" },
    };
    // Both stores have gone out of scope by now, so sqlite3 reads the database file after they are
    // done with it.
    for (const Join &join : joins) {
        EXPECT_EQ(RunTool(QStringLiteral("sqlite3"), { folder.databaseFile(), QString::fromUtf8(join.sql) }),
            QByteArray(join.rows))
            << join.sql;
    }
}

// A file as the server sends it: type names behind namespaces, in both spellings; "$id" as text;
// back links as "$reference" objects; keys without braces; numbers as text and enumerations as
// ordinals; keys this system does not keep, six of which the server always sends.
const char *const kServerFile = R"({
  "$typename": "Veltrin.Mobile.Model.IBF_File", "$id": "1", "$selfcontained": true,
  "ID": "f1000000-0000-0000-0000-000000000001", "FileID": "S-7", "FileType": 5, "FileTypeIndex": "3",
  "ServerRevision": 7,
  "_File": null, "Lifetime": 10, "GetRealPowerDensities": "[]", "NeedsIdentification": false,
  "OtherCosts": 1.5, "UseDeemedSavings": true,
  "Areas": [{
    "$typename": "Veltrin.Mobile.Model.IBF_Area", "$id": "2", "ID": "{A1000000-0000-0000-0000-0000000000A1}",
    "Name": "Hall", "Floor": "2nd",
    "File": {"$reference": "single", "class": "Veltrin.Mobile.Model.IBF_Area", "member": "File",
             "$id": "{A1000000-0000-0000-0000-0000000000A1}", "$typename": "Veltrin.Mobile.Model.IBF_File",
             "key": "f1000000-0000-0000-0000-000000000001"},
    "AreaItems": [{
      "$typename": "Veltrin.Mobile.Model.ZAZ_AreaItem", "$id": "3", "ID": "{B1000000-0000-0000-0000-0000000000B1}",
      "Name": "Lamp", "ItemCount": "4", "MaterialCost": "12.5", "Vendor": {"name": "x"}, "ID": null,
      "Area": {"$reference": "single", "class": "Veltrin.Mobile.Model.ZAZ_AreaItem", "member": "Area",
               "$id": "{B1000000-0000-0000-0000-0000000000B1}", "$typename": "Veltrin.Mobile.Model.IBF_Area",
               "key": "{A1000000-0000-0000-0000-0000000000A1}"}
    }]
  }],
  "Utilities": [{"$reference": "list", "class": "Veltrin.Mobile.Model.IBF_File", "member": "Utilities",
                 "$id": "f1000000-0000-0000-0000-000000000001", "$typename": "Veltrin.Mobile.Model.IBF_Utility",
                 "key": "{C0000000-0000-0000-0000-000000000006}"}],
  "ToDo": [{"$typename": "Veltrin.Mobile.Model.IBF_ToDo", "ID": "{C0000000-0000-0000-0000-000000000010}",
            "Task": "Call", "Completed": true, "NeedsIdentification": true, "Lifetime": 1}]
})";

TEST(CaseFileExchangeTest, AFileInTheServersFormsIsReadLinkedWithOneLogLinePerUnknownKey)
{
    RegisterModelClasses();
    LogCapture log;
    TestObjects objects;
    TVeltrinJsonDeserializer reader;
    // This callback makes a new object on every call and never looks for an existing one. A back
    // link to an object already read must therefore be resolved by the reader itself; a second
    // call for the same key would give a different object and fail the pointer comparisons below.
    reader.SetOnFindObject([&objects](TVeltrinJsonDeserializer &, const ClassInfo &c, const QString &id) {
        return objects.makeWithKey(c, id);
    });
    const std::optional<JsonValue> document = ParseJson(std::string_view(kServerFile));
    ASSERT_TRUE(document);
    auto *file = static_cast<TIBF_File *>(reader.FromJson(*document, TIBF_File::staticClassInfo()));
    ASSERT_TRUE(file);

    EXPECT_EQ(file->ID(), case_keys::kFile);
    EXPECT_EQ(file->FileID(), QStringLiteral("S-7"));
    // The document gives the ordinal 5 for the type and the text "3" for the index, and both must
    // arrive as typed values.
    EXPECT_EQ(file->FileType(), TEnumFileType::InstallationData);
    EXPECT_EQ(file->FileTypeIndex(), Nullable<qint32>(3));
    // The counts are asserted, not just expected, so that a wrong one ends the test before at(0)
    // reaches into an empty list.
    ASSERT_EQ(file->Areas().count(), 1);
    TIBF_Area *hall = file->Areas().at(0);
    EXPECT_EQ(hall->ID(), case_keys::kHall);
    // Pointers are compared, not keys. The document names the file here by a key without braces,
    // and it must still lead to the very object that is the root.
    EXPECT_EQ(hall->_File(), file);
    ASSERT_EQ(hall->AreaItems().count(), 1);
    TIBF_AreaItem *lamp = hall->AreaItems().at(0);
    EXPECT_EQ(lamp->ID(), case_keys::kLamp); // the second "ID" (null) is the text member, not the key
    EXPECT_EQ(lamp->Area(), hall);
    EXPECT_EQ(lamp->ItemCount(), Nullable<qint32>(4));
    EXPECT_EQ(lamp->MaterialCost(), Nullable<double>(12.5));
    ASSERT_EQ(file->Utilities().count(), 1);
    // The document holds only a reference to this utility and no members, so its key is all there
    // is to check. The object comes from the callback, made with that key.
    EXPECT_EQ(file->Utilities().at(0)->ID(), QUuid(QStringLiteral("{C0000000-0000-0000-0000-000000000006}")));
    ASSERT_EQ(file->ToDo().count(), 1);
    EXPECT_EQ(file->ToDo().at(0)->Task(), QStringLiteral("Call"));

    // Each log line without its time and type.
    QStringList notFound;
    for (const QString &line : log.linesWith(QStringLiteral("Json Property not found:")))
        notFound << line.mid(line.indexOf(QStringLiteral("Json Property not found:")));
    // The lines follow document order, and each shows the key behind an underscore and the value
    // as compact JSON, so the space inside the Vendor object is gone. Six other keys in the
    // document, such as "Lifetime" and "UseDeemedSavings", must leave no line at all, and a stray
    // one would make the lists differ.
    EXPECT_EQ(notFound,
        QStringList({ QStringLiteral("Json Property not found:  _ServerRevision: 7"),
            QStringLiteral("Json Property not found:  _Floor: \"2nd\""),
            QStringLiteral("Json Property not found:  _Vendor: {\"name\":\"x\"}") }));
}

} // namespace
} // namespace kirn
