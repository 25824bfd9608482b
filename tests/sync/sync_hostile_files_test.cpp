// A server that sends files, programs or versions that would move, drop or change data, on a real
// store over HTTP on 127.0.0.1: a copy merged with the server's after a 412 passes every check a
// download passes; a file that uses one identifier twice, an answer that holds another file, a
// file whose texts or measures the program's own readers refuse, and a program that does not read
// are refused and named while the others arrive; a case file never changes its program; a stored
// file whose text does not read is left out while the others go up; and a version from the server
// that is not a short printable text is never kept, nor sent as a header.
#include "other_device_edit.h"
#include "sync_run_fixture.h"

#include "app/file_conflict_marks.h"
#include "app/file_state_marks.h"
#include "fixtures/qt_print.h"
#include "fixtures/store_folder.h"
#include "helpers/guid_text.h"
#include "model/area_item_class_mappings.h"
#include "model/ibf_client_info.h"
#include "model/ibf_file.h"
#include "orm/base64_lines.h"
#include "sync/vlx_files.h"

// A namespace of its own: the unity build joins this file with the other tests of the folder.
namespace kirn::hostile_files {
namespace {

using S = TVLXSyncStage;

const QString kSeedFile2 = QStringLiteral("F0000002-0000-4000-8000-000000000002");
const QString kSeedFile3 = QStringLiteral("F0000003-0000-4000-8000-000000000003");
const QString kSeedFile4 = QStringLiteral("F0000004-0000-4000-8000-000000000004");
const QString kClient2 = QStringLiteral("Client 2 Ltd (F0000002-0000-4000-8000-000000000002)");
// File 2's lobby and its two items.
const char *const kLobby2 = "{A0000002-0000-4000-8000-000000000000}";
const char *const kLamp2 = "{E0000002-0000-4000-8000-000000000000}";
const char *const kFixture2 = "{E0000002-0000-4000-8000-000000000001}";
const QString kDevicePhone = QStringLiteral("555-0101");

const std::vector<TVLXSyncStage> kGetFiles
    = { S::vlxssConnect, S::vlxssGetFiles, S::vlxssPostDownloadActivities, S::vlxssDisConnect };
// A fresh device's: the programs its files name come first.
const std::vector<TVLXSyncStage> kGetProgramsAndFiles
    = { S::vlxssConnect, S::vlxssGetPrograms, S::vlxssGetFiles, S::vlxssPostDownloadActivities, S::vlxssDisConnect };

// The value of a JSON text ("1e-400", "\"x\"", "[1]").
JsonValue Json(const std::string &text)
{
    std::optional<JsonValue> value = ParseJson(text);
    EXPECT_TRUE(value) << text;
    return value ? std::move(*value) : JsonValue();
}

// Sets a member of an object to a value (adding it when the object lacks it).
void SetMember(JsonValue &object, const std::string &key, JsonValue value)
{
    for (JsonMember &member : object.members) {
        if (member.key == key) {
            member.value = std::move(value);
            return;
        }
    }
    object.members.push_back({ key, std::move(value) });
}

JsonValue &MemberOf(JsonValue &object, const std::string &key)
{
    for (JsonMember &member : object.members)
        if (member.key == key)
            return member.value;
    ADD_FAILURE() << "no member " << key;
    static JsonValue none;
    return none;
}

// A JSON text nested that deep: far deeper than any reader of the program takes.
std::string Deep(int depth)
{
    return std::string(size_t(depth), '[') + std::string(size_t(depth), ']');
}

// An item of file 2 as another copy would carry it, in the area of that "$id".
std::string ItemText(const char *id, const char *name, int number, qint64 areaNumber)
{
    return std::string(R"({"$typename":"ZAZ_AreaItem","$id":)") + std::to_string(number) + R"(,"ID":")" + id
        + R"(","Name":")" + name + R"(","ClassIdentifier":"Lamp","ItemCount":2,"Area":{"$ref":)"
        + std::to_string(areaNumber) + "}}";
}

class SyncHostileFilesTest : public SyncRunFixture {
protected:
    // The fields are named by the model: no class mappings of an earlier test in the process.
    SyncHostileFilesTest() { RebuildClassMappings(*store.ObjectManager()); }

    // Programs and the installer's files (1, 2 and 4), as a fresh device downloads them.
    void download()
    {
        auto run = makeRun({ S::vlxssConnect, S::vlxssGetPrograms, S::vlxssGetFiles, S::vlxssDisConnect });
        runToEnd(*run);
        ASSERT_TRUE(run->Success()) << log();
        ASSERT_EQ(sql(QStringLiteral("SELECT count(*) FROM ZAZ_FILE")), QStringLiteral("3"));
        events.clear();
        server.clearRequests();
    }

    // The Sync Files stages of the synchronisation screen, photos left out.
    std::unique_ptr<TVLXSyncThread> syncFiles()
    {
        events.clear();
        server.clearRequests();
        auto run = makeRun({ S::vlxssConnect, S::vlxssPostFiles, S::vlxssPostUploadActivities, S::vlxssGetFiles,
            S::vlxssPostDownloadActivities, S::vlxssDisConnect });
        runToEnd(*run);
        reloadStore();
        return run;
    }

    // What a new start of the program reads: the store's rows, nothing kept in memory.
    void reloadStore()
    {
        store.ClearObjectManager();
        app.StartupObject().ReloadSettings();
        app.StartupObject().CheckAnchorObject();
    }

    TIBF_File *file(const QString &id) { return store.ObjectManager()->Find<TIBF_File>(TextToGuid(id)); }

    void editPhoneOnDevice(const QString &id = kSeedFile1)
    {
        TIBF_File *edited = file(id);
        ASSERT_TRUE(edited && edited->ClientInfo());
        edited->ClientInfo()->SetPhoneCell(kDevicePhone);
        MarkFileAsChanged(edited);
        app.SaveAnchor();
    }

    // The server sends this document for the file from now on.
    void serveFile(const QString &id, const std::string &document)
    {
        server.addFault({ { "method", "GET" }, { "path", "/vlx/v1/Files/File" }, { "status", 200 },
            { "body", document }, { "id", id.toStdString() } });
    }

    // The copy, changed as `change` says.
    static std::string changed(const QByteArray &text, const std::function<void(JsonValue &root)> &change)
    {
        std::optional<JsonValue> copy = ParseJson(text);
        EXPECT_TRUE(copy && copy->isObject());
        if (!copy)
            return std::string();
        change(*copy);
        return copy->jsonText();
    }

    // The areas and items the store holds of a file, with their names and counts.
    QString fileRows(const QString &id)
    {
        return sql(QStringLiteral(
            "SELECT group_concat(row, ', ') FROM (SELECT a.NAME || '/' || i.NAME || ' x' || i.ITEM_COUNT "
            "AS row FROM ZAZ_AREA_ITEM i JOIN ZAZ_AREA a ON i.ZAZ_AreaItem_Area_ID = a.ZAZ_Area_ID "
            "WHERE upper(a.ZAZ_Area_File_ID) LIKE '%%1%' ORDER BY 1)")
                       .arg(id));
    }
    QString storedFiles()
    {
        return sql(QStringLiteral("SELECT group_concat(FILE_ID, ' ') FROM (SELECT FILE_ID FROM ZAZ_FILE ORDER BY 1)"));
    }
    QString programs() { return sql(QStringLiteral("SELECT * FROM ZAZ_PROGRAM ORDER BY 1")); }

    // A client value of the server's copy; "<absent>" when the copy lacks it.
    QString serverValue(const QString &id, const char *member)
    {
        std::optional<JsonValue> copy = ParseJson(server.file(id));
        JsonValue *client = copy ? ObjectOfType(*copy, "ZAZ_ClientInfo") : nullptr;
        const JsonValue *value = client ? client->find(member) : nullptr;
        return value ? value->toText() : QStringLiteral("<absent>");
    }

    // The installer's list of assigned files as the server sends it.
    nlohmann::json assignedFiles()
    {
        httplib::Client client("127.0.0.1", server.port());
        const nlohmann::json credentials
            = { { "userName", kInstallerName.toStdString() }, { "passWord", kInstallerPassword.toStdString() } };
        const auto login = client.Post("/vlx/v1/Tokens/Token", credentials.dump(), "application/json");
        EXPECT_TRUE(login && login->status == 200);
        const std::string token = login ? nlohmann::json::parse(login->body).value("token", "") : std::string();
        const auto list = client.Get(("/vlx/v1/Files/AssignedFiles?onlyOpenFiles=true&accessToken="
            + http::EncodeQueryValue(QString::fromStdString(token)).toStdString())
                                         .c_str());
        EXPECT_TRUE(list && list->status == 200);
        return list ? nlohmann::json::parse(list->body) : nlohmann::json::array();
    }

    int requestsWithHeader(const std::string &name)
    {
        int count = 0;
        for (const nlohmann::json &line : server.requests())
            for (const auto &header : line.value("headerNames", nlohmann::json::array()))
                if (header.get<std::string>() == name)
                    ++count;
        return count;
    }

    std::string log() const { return events.join(QLatin1Char('\n')).toStdString(); }
    int eventsWith(const QString &text) const { return int(events.filter(text).size()); }
};

// After a 412 the server's copy of file 1 brings objects of file 2 (an item; an area with its two
// items). Stored, the merged copy would move them out of file 2 and send them up in file 1: it is
// not stored and not sent, both files stay as they were, and file 2 still downloads. The run fails
// for file 1, naming it with the reason, and file 1 keeps its edit, marked as not merged, also in
// later runs; once the server's copy can be merged, the edit goes up and the mark goes.
TEST_F(SyncHostileFilesTest, AMergedCopyThatBringsObjectsOfAnotherFileFailsTheRunForThatFileUntilItCanBeMerged)
{
    download();
    const struct {
        const char *name;
        std::function<void(JsonValue &root)> change;
        QString refusal;
    } cases[] = {
        { "an item of file 2",
            [](JsonValue &root) {
                JsonValue *area = ObjectOfType(root, "ZAZ_Area");
                ASSERT_NE(area, nullptr);
                MemberOf(*area, "AreaItems")
                    .elements.push_back(Json(ItemText(kLamp2, "Lamp 1", 900, area->find("$id")->integer)));
            },
            QStringLiteral("its AreaItem %1 belongs to the file %2 on this device").arg(kLamp2, kClient2) },
        { "file 2's lobby with its items",
            [](JsonValue &root) {
                const std::string area = std::string(R"({"$typename":"ZAZ_Area","$id":901,"ID":")") + kLobby2
                    + R"(","Name":"Lobby","File":{"$ref":)" + std::to_string(root.find("$id")->integer)
                    + R"(},"AreaItems":[)" + ItemText(kLamp2, "Lamp 1", 902, 901) + ","
                    + ItemText(kFixture2, "Fixture 2", 903, 901) + "]}";
                MemberOf(root, "Areas").elements.push_back(Json(area));
            },
            QStringLiteral("its Area %1 belongs to the file %2 on this device").arg(kLobby2, kClient2) },
    };
    const QString notMergedMark = QStringLiteral(
        "SELECT coalesce(NOT_MERGED_REASON, '') FROM VOFILE_STATE WHERE upper(FILE_OID) LIKE '%F0000001%'");
    // Each case changes the copy the device downloaded.
    const QByteArray seedCopy = server.file(kSeedFile1);
    const QString rows1 = fileRows(kSeedFile1);
    const QString rows2 = fileRows(kSeedFile2);
    ASSERT_EQ(rows2,
        QStringLiteral("Lobby/Fixture 2 x3, Lobby/Lamp 1 x2, Office/Heater 2 x3, "
                       "Office/OccupancySensor 1 x2"));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        OtherDeviceUploads(server, kSeedFile1, kInstallerName, kInstallerPassword, changed(seedCopy, c.change));
        const QByteArray serverBefore = server.file(kSeedFile1);
        editPhoneOnDevice();

        for (int run = 0; run < 2; ++run) {
            SCOPED_TRACE(run == 0 ? "first run" : "next run");
            auto sync = syncFiles();
            const QString notice = QStringLiteral("Client 1 Ltd: could not be merged with the server's copy (")
                + c.refusal + QStringLiteral("); not sent, it stays here");
            EXPECT_EQ(eventsWith(QStringLiteral("progress vlxssPostFiles ") + notice + QStringLiteral(" 0")), 1)
                << log();
            // No question: nothing of it is for the person to choose.
            EXPECT_TRUE(sync->changedOnBothSides.isEmpty()) << log();
            EXPECT_TRUE(sync->mergedFiles.isEmpty());
            EXPECT_FALSE(sync->Success());
            EXPECT_EQ(sync->Shortfalls(),
                QStringList { QStringLiteral("One file could not be merged with the server's copy and was not sent: "
                                             "Client 1 Ltd (")
                    + c.refusal + QLatin1Char(')') });
            // Refused once with 412, then nothing more: the merged copy never went up.
            EXPECT_EQ(countRequests("POST", "/vlx/v1/Files/PostOrPutFile"), 1) << log();
            EXPECT_EQ(countRequests("PUT", "/vlx/v1/Files/PutFailedFile"), 0);
            EXPECT_EQ(server.file(kSeedFile1), serverBefore);
            // No object moved: file 1 keeps its own, edited and marked; file 2 came down whole.
            EXPECT_EQ(fileRows(kSeedFile1), rows1);
            EXPECT_EQ(fileRows(kSeedFile2), rows2);
            ASSERT_TRUE(file(kSeedFile1));
            EXPECT_EQ(file(kSeedFile1)->ClientInfo()->PhoneCell(), kDevicePhone);
            EXPECT_TRUE(IsFileMarkedAsChanged(file(kSeedFile1)));
            EXPECT_FALSE(IsFileChangedOnBothSides(file(kSeedFile1)));
            EXPECT_EQ(sql(notMergedMark), c.refusal);
            EXPECT_TRUE(sync->FilesNotStored().isEmpty()) << log();
        }
    }

    // The server's copy reads again (another device sent a sound one): the edit goes up, merged.
    OtherDeviceUploads(server, kSeedFile1, kInstallerName, kInstallerPassword,
        changed(seedCopy, [](JsonValue &root) { SetText(*ObjectOfType(root, "ZAZ_ClientInfo"), "Zip", "01979"); }));
    auto sync = syncFiles();
    EXPECT_TRUE(sync->Success()) << log();
    EXPECT_EQ(sync->mergedFiles.size(), 1) << log();
    EXPECT_EQ(serverValue(kSeedFile1, "PhoneCell"), kDevicePhone);
    EXPECT_EQ(serverValue(kSeedFile1, "Zip"), QStringLiteral("01979"));
    EXPECT_FALSE(IsFileMarkedAsChanged(file(kSeedFile1)));
    EXPECT_EQ(sql(notMergedMark), QString());
}

// The server's copy fetched for the merge names a version that cannot go back in a header (ten
// thousand characters; a letter outside plain ASCII). It is not kept: the merged copy goes up over
// the version the 412 named, and nothing of either side is lost.
TEST_F(SyncHostileFilesTest, AnETagThatIsNotAShortPrintableTextIsNotKeptAndTheMergeGoesUpOverTheRefusedVersion)
{
    download();
    const struct {
        const char *name;
        std::string etag;
    } cases[] = {
        { "ten thousand characters", '"' + std::string(10000, 'v') + '"' },
        { "not plain ASCII", "\"v\xc3\xa9rsion\"" },
    };
    int zip = 1;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString otherZip = QStringLiteral("0197%1").arg(zip++);
        OtherDeviceSets(
            server, kSeedFile1, kInstallerName, kInstallerPassword, "ZAZ_ClientInfo", "Zip", otherZip.toStdString());
        editPhoneOnDevice();
        server.addFault({ { "method", "GET" }, { "path", "/vlx/v1/Files/File" }, { "status", 200 },
            { "body", server.file(kSeedFile1).toStdString() }, { "id", kSeedFile1.toStdString() },
            { "headers", { { "ETag", c.etag } } }, { "times", 1 } });

        auto sync = syncFiles();
        server.clearFaults();
        EXPECT_TRUE(sync->Success()) << log();
        EXPECT_EQ(sync->mergedFiles.size(), 1) << log();
        EXPECT_EQ(countRequests("POST", "/vlx/v1/Files/PostOrPutFile"), 2) << "refused once, then taken";
        for (const nlohmann::json &line : server.requests()) {
            const std::string ifMatch = line.value("ifMatch", "");
            EXPECT_LE(ifMatch.size(), size_t(202)) << line.dump().substr(0, 200);
            EXPECT_EQ(ifMatch.find("vrsion"), std::string::npos);
            EXPECT_NE(line.value("status", 0), 400) << line.dump().substr(0, 200);
        }
        EXPECT_EQ(serverValue(kSeedFile1, "Zip"), otherZip);
        EXPECT_EQ(serverValue(kSeedFile1, "PhoneCell"), kDevicePhone);
        EXPECT_TRUE(IsUsableVersion(ServerVersionOfFile(file(kSeedFile1))));
    }
}

// A version in the list of assigned files with a line break and a header line of its own: never
// kept, never a header. A file whose answer names no usable version either is left out and named
// (stored without one, its upload would replace the server's copy blindly); one whose answer names
// a usable version keeps that.
TEST_F(SyncHostileFilesTest, AListedVersionWithALineBreakNeverBecomesAHeaderLine)
{
    nlohmann::json list = assignedFiles();
    ASSERT_EQ(list.size(), 3u);
    for (nlohmann::json &descriptor : list)
        descriptor["fileInfo"]["lastUpdated"] = "2026-11-02T09:30:00.000Z\r\nX-Kirn-Injected: yes";
    server.addFault(
        { { "method", "GET" }, { "path", "/vlx/v1/Files/AssignedFiles" }, { "status", 200 }, { "body", list.dump() } });
    // File 1's answer names no version; files 2 and 4 come with the server's own.
    serveFile(kSeedFile1, server.file(kSeedFile1).toStdString());

    auto run = makeRun(kGetProgramsAndFiles);
    runToEnd(*run);
    EXPECT_EQ(eventsWith(QStringLiteral("File not stored: Client 1 Ltd (") + kSeedFile1
                  + QStringLiteral("): the server names its version with a text that is not a short printable text 0")),
        1)
        << log();
    EXPECT_EQ(storedFiles(), QStringLiteral("NW-1002 NW-1004"));
    EXPECT_EQ(run->FilesNotStored(), QList<QUuid> { TextToGuid(kSeedFile1) });
    for (const QString &id : { kSeedFile2, kSeedFile4 })
        EXPECT_TRUE(IsUsableVersion(ServerVersionOfFile(file(id)))) << ServerVersionOfFile(file(id)).toStdString();

    // Every stored file goes up: no request carries a header line the server wrote.
    server.clearFaults();
    for (const QString &id : { kSeedFile1, kSeedFile2 })
        if (file(id))
            editPhoneOnDevice(id);
    auto sync = syncFiles();
    EXPECT_TRUE(sync->Success()) << log();
    EXPECT_EQ(countRequests("POST", "/vlx/v1/Files/PostOrPutFile"), 1);
    EXPECT_EQ(requestsWithHeader("X-Kirn-Injected"), 0);
    EXPECT_EQ(serverValue(kSeedFile2, "PhoneCell"), kDevicePhone);
}

// A file that gives one identifier to two objects does not read: stored, one of them would be lost
// on the device and with the next upload on the server; nor does a file that names a program this
// device does not have: stored, it would hang from an empty program. Each is refused and named;
// the device keeps its copy as it was, no program is made up, and the other files are stored.
TEST_F(SyncHostileFilesTest, AFileThatUsesOneIdentifierForTwoObjectsOrNamesAnUnknownProgramIsRefusedAndNamed)
{
    download();
    const QString rows2 = fileRows(kSeedFile2);
    const QString programRows = QStringLiteral(
        "SELECT group_concat(ZAZ_Program_ID || ' ' || coalesce(TITLE, '(none)'), ', ') FROM ZAZ_PROGRAM");
    const QString programsBefore = sql(programRows);
    const char *const unknownProgram = "{B0000000-0000-4000-8000-0000000000B9}";
    const QString fileKey = QStringLiteral("{") + kSeedFile2 + QStringLiteral("}");
    const struct {
        const char *name;
        std::function<void(JsonValue &root)> change;
        QString reason;
    } cases[] = {
        { "two items of one identifier",
            [](JsonValue &root) {
                JsonValue *lobby = ObjectOfType(root, "ZAZ_Area");
                ASSERT_NE(lobby, nullptr);
                // The lobby's second item carries the first one's identifier.
                SetMember(MemberOf(*lobby, "AreaItems").elements.at(1), "ID", Json(std::string("\"") + kLamp2 + "\""));
            },
            QStringLiteral("it uses the identifier %1 for two objects (AreaItem)").arg(kLamp2) },
        { "the client record carries the file's own identifier",
            [&](JsonValue &root) { SetText(*ObjectOfType(root, "ZAZ_ClientInfo"), "ID", fileKey.toStdString()); },
            QStringLiteral("it uses the identifier %1 for two objects (ClientInfo)").arg(fileKey) },
        { "a program this device does not have",
            [&](JsonValue &root) { SetText(*ObjectOfType(root, "ZAZ_Program"), "ID", unknownProgram); },
            QStringLiteral("it names a program this device does not have (%1): Sync All brings the programs "
                           "assigned to you")
                .arg(QString::fromLatin1(unknownProgram)) },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        events.clear();
        server.clearFaults();
        serveFile(kSeedFile2, changed(server.file(kSeedFile2), c.change));
        auto run = makeRun(kGetFiles);
        runToEnd(*run);
        EXPECT_EQ(eventsWith(QStringLiteral("File not stored: ") + kClient2 + QStringLiteral(": ") + c.reason
                      + QStringLiteral(" 0")),
            1)
            << log();
        EXPECT_EQ(fileRows(kSeedFile2), rows2);
        EXPECT_EQ(sql(QStringLiteral("SELECT COMPANY FROM ZAZ_CLIENT_INFO WHERE upper(ZAZ_ClientInfo_ID) LIKE "
                                     "'%C0000002%'")),
            QStringLiteral("Client 2 Ltd"));
        EXPECT_EQ(sql(programRows), programsBefore);
        EXPECT_EQ(run->FilesNotStored(), QList<QUuid> { TextToGuid(kSeedFile2) });
        EXPECT_EQ(run->fileIDs, QStringList({ kSeedFile1, kSeedFile4 }));
        EXPECT_FALSE(run->Success());
    }
}

// The list names file 2 a second time where file 4 stood, and the answer for file 2 holds file 3's
// copy: nothing is stored as a file it is not, and file 2 is named as not stored.
TEST_F(SyncHostileFilesTest, AnAnswerThatHoldsAnotherFileIsRefusedAndTheFileAskedForIsNamed)
{
    nlohmann::json list = assignedFiles();
    ASSERT_EQ(list.size(), 3u);
    list[2]["id"] = kSeedFile2.toStdString();
    server.addFault(
        { { "method", "GET" }, { "path", "/vlx/v1/Files/AssignedFiles" }, { "status", 200 }, { "body", list.dump() } });
    const QByteArray file3 = server.file(kSeedFile3);
    ASSERT_FALSE(file3.isEmpty());
    serveFile(kSeedFile2, file3.toStdString());

    auto run = makeRun(kGetProgramsAndFiles);
    runToEnd(*run);
    EXPECT_EQ(eventsWith(QStringLiteral("File not stored: ") + kClient2
                  + QStringLiteral(": the server's answer for it holds another file ({F0000003-0000-4000-8000-"
                                   "000000000003}) 0")),
        1)
        << log();
    EXPECT_EQ(storedFiles(), QStringLiteral("NW-1001"));
    EXPECT_EQ(sql(QStringLiteral("SELECT count(*) FROM ZAZ_CLIENT_INFO WHERE COMPANY = 'Client 3 Ltd'")),
        QStringLiteral("0"));
    EXPECT_EQ(run->FilesNotStored(), QList<QUuid> { TextToGuid(kSeedFile2) });
    EXPECT_EQ(run->fileIDs, QStringList { kSeedFile1 });
    EXPECT_FALSE(run->Success());
    EXPECT_TRUE(run->errorString.contains(kClient2)) << run->errorString.toStdString();
}

// A case file names its program; the program every file of it shares comes from the programs' own
// download only. A file whose program carries another title and other audit steps leaves the
// stored program as it was, downloaded or merged.
TEST_F(SyncHostileFilesTest, ACaseFileNeverChangesItsProgramByDownloadOrByMerge)
{
    download();
    const QString programsBefore = programs();
    ASSERT_TRUE(programsBefore.contains(QStringLiteral("Small Business Lighting"))) << programsBefore.toStdString();
    const auto rewriteProgram = [](JsonValue &root) {
        JsonValue *program = ObjectOfType(root, "ZAZ_Program");
        ASSERT_NE(program, nullptr);
        SetText(*program, "Title", "Changed by a case file");
        SetText(*program, "AuditScriptItems",
            R"({"items":[{"title":"Step replaced by a case file","script":"begin while True do ; end."}]})");
        SetText(*program, "ProgramOptions", "changed");
    };

    // Downloaded.
    serveFile(kSeedFile2, changed(server.file(kSeedFile2), rewriteProgram));
    auto run = makeRun(kGetFiles);
    runToEnd(*run);
    EXPECT_TRUE(run->Success()) << log();
    EXPECT_EQ(run->fileIDs, QStringList({ kSeedFile1, kSeedFile2, kSeedFile4 }));
    EXPECT_EQ(programs(), programsBefore);

    // Merged with this device's edit after a 412.
    server.clearFaults();
    OtherDeviceChanges(server, kSeedFile1, kInstallerName, kInstallerPassword, [&](JsonValue &root) {
        rewriteProgram(root);
        SetText(*ObjectOfType(root, "ZAZ_ClientInfo"), "Zip", "01979");
    });
    editPhoneOnDevice();
    auto sync = syncFiles();
    EXPECT_TRUE(sync->Success()) << log();
    EXPECT_EQ(sync->mergedFiles.size(), 1) << log();
    EXPECT_EQ(serverValue(kSeedFile1, "Zip"), QStringLiteral("01979"));
    EXPECT_EQ(serverValue(kSeedFile1, "PhoneCell"), kDevicePhone);
    EXPECT_EQ(programs(), programsBefore);
}

// The measures of a file as the object-graph text carries them: Base64 of their JSON text.
JsonValue MeasuresWith(const std::string &count, const std::string &unitItemCost)
{
    const std::string measures
        = R"({"items":[{"id":"m1","title":"Lamps","automaticAreaItems":[{"id":"r1","unitItemCost":)" + unitItemCost
        + R"(,"accessories":[{"id":"a1","count":)" + count + "}]}]}]}";
    JsonValue text;
    text.kind = JsonValue::Text;
    text.text = EncodeBase64LinesUtf8(QString::fromStdString(measures)).toStdString();
    return text;
}

// A text of a file that the program's own readers refuse (nested far too deep; measures whose
// numbers their members cannot take; a count too small for a double) is found when the file
// arrives: the file is refused and named in the program's words, the device keeps its copy, and
// the other files are stored.
TEST_F(SyncHostileFilesTest, AFileWhoseTextsOrMeasuresDoNotReadIsRefusedWhenItArrives)
{
    download();
    const QString rows2 = fileRows(kSeedFile2);
    const QByteArray seed = server.file(kSeedFile2);
    const std::string deep = '"' + Deep(100000) + '"';
    const QString tooDeep = QStringLiteral("The JSON text nests deeper than 256 levels");
    const auto onFile = [](const char *key, JsonValue value) {
        return [key, value](JsonValue &root) { SetMember(root, key, value); };
    };
    const auto onLobby = [](const char *key, JsonValue value) {
        return [key, value](JsonValue &root) { SetMember(*ObjectOfType(root, "ZAZ_Area"), key, value); };
    };
    const auto onLamp = [](const char *key, JsonValue value) {
        return [key, value](JsonValue &root) { SetMember(*ObjectOfType(root, "ZAZ_AreaItem"), key, value); };
    };
    const QString lobby = QStringLiteral("its area \"Lobby\" %1: ").arg(kLobby2);
    const QString accessoryCount
        = QStringLiteral("Member \"count\" of AutomaticAreaItemAccessory cannot take the JSON ");
    const QString unitItemCost
        = QStringLiteral("Member \"unitItemCost\" of AutomaticAreaItemReplacement cannot take the JSON ");
    const struct {
        const char *name;
        std::function<void(JsonValue &)> change;
        QString reason;
    } cases[] = {
        { "notes", onFile("FileNotes", Json(deep)),
            QStringLiteral("its notes (FileNotes) cannot be read: ") + tooDeep },
        { "signable documents", onFile("SignableDocuments", Json(deep)),
            QStringLiteral("its signable documents (SignableDocuments) cannot be read: ") + tooDeep },
        { "history", onFile("History", Json(deep)),
            QStringLiteral("its history (History) cannot be read: ") + tooDeep },
        { "configuration", onFile("Configuration", Json(deep)),
            QStringLiteral("its configuration (Configuration) cannot be read: ") + tooDeep },
        { "an area's history", onLobby("History", Json(deep)),
            lobby + QStringLiteral("its history (History) cannot be read: ") + tooDeep },
        { "a count past 32 bits", onFile("FileMeasures", MeasuresWith("4294967298", "1.5")),
            QStringLiteral("its measures (FileMeasures) cannot be read: ") + accessoryCount
                + QStringLiteral("number 4294967298") },
        { "a count with a fraction", onFile("FileMeasures", MeasuresWith("2.5", "1.5")),
            QStringLiteral("its measures (FileMeasures) cannot be read: ") + accessoryCount
                + QStringLiteral("number 2.5") },
        { "a price that is no number", onFile("FileMeasures", MeasuresWith("1", "\"NaN\"")),
            QStringLiteral("its measures (FileMeasures) cannot be read: ") + unitItemCost
                + QStringLiteral("string \"NaN\"") },
        { "a price beyond a double", onFile("FileMeasures", MeasuresWith("1", "1e400")),
            QStringLiteral("its measures (FileMeasures) cannot be read: The JSON text holds the number 1e400, too "
                           "large for the program") },
        { "a price a double rounds", onFile("FileMeasures", MeasuresWith("1", "9007199254740993")),
            QStringLiteral("its measures (FileMeasures) cannot be read: ") + unitItemCost
                + QStringLiteral("number 9007199254740993") },
        { "a count too small for a double", onLamp("ItemCount", Json("1e-400")),
            QStringLiteral("ItemCount 1e-400 does not fit") },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        events.clear();
        server.clearFaults();
        serveFile(kSeedFile2, changed(seed, c.change));
        auto run = makeRun(kGetFiles);
        run->maxRetryCount = 0;
        runToEnd(*run);
        EXPECT_EQ(eventsWith(QStringLiteral("progress vlxssGetFiles File not stored: ") + kClient2
                      + QStringLiteral(": ") + c.reason + QStringLiteral(" 0")),
            1)
            << log().substr(0, 4000);
        EXPECT_EQ(eventsWith(QStringLiteral("json.exception")), 0);
        EXPECT_EQ(fileRows(kSeedFile2), rows2);
        EXPECT_EQ(run->FilesNotStored(), QList<QUuid> { TextToGuid(kSeedFile2) });
        EXPECT_EQ(run->fileIDs, QStringList({ kSeedFile1, kSeedFile4 }));
        EXPECT_EQ(events.at(events.size() - 2), QStringLiteral("end vlxssDisConnect vlxssDisConnect 1"));
    }
}

// A stored file whose notes and an area's history no reader takes (stored before the device checked
// texts on arrival) is left out of the run and named, and not counted among the files that go up;
// every stage still runs, the rehash after the download included, and the other files' edits go up.
TEST_F(SyncHostileFilesTest, AStoredFileWhoseTextDoesNotReadIsLeftOutAndTheOthersGoUp)
{
    download();
    store.SQLiteAdapter().execute(QStringLiteral("UPDATE ZAZ_FILE SET FILE_NOTES = '%1' WHERE upper(ZAZ_File_ID) "
                                                 "LIKE '%F0000002%'")
                                      .arg(QString::fromStdString(Deep(100000))));
    // Its lobby's history too: the rehash after the download reads it from the file it keeps.
    store.SQLiteAdapter().execute(QStringLiteral("UPDATE ZAZ_AREA SET HISTORY = '%1' WHERE upper(ZAZ_Area_ID) LIKE "
                                                 "'%A0000002-0000-4000-8000-000000000000%'")
                                      .arg(QString::fromStdString(Deep(100000))));
    reloadStore();
    editPhoneOnDevice();
    editPhoneOnDevice(kSeedFile2);
    auto run = makeRun({ S::vlxssConnect, S::vlxssGetUser, S::vlxssGetDefinitions, S::vlxssPostPhotos,
        S::vlxssPostFiles, S::vlxssPostUploadActivities, S::vlxssGetPrograms, S::vlxssGetFiles,
        S::vlxssPostDownloadActivities, S::vlxssGetPhotos, S::vlxssDisConnect });
    runToEnd(*run);
    const QString named = QStringLiteral("File left out: Client 2 Ltd: its notes (FileNotes) cannot be read: The JSON "
                                         "text nests deeper than 256 levels");
    EXPECT_GE(eventsWith(named), 1) << log().substr(0, 4000);
    EXPECT_EQ(events.at(events.size() - 2), QStringLiteral("end vlxssDisConnect vlxssDisConnect 1")) << log();
    EXPECT_EQ(eventsWith(QStringLiteral("Finally failed")), 0);
    // The upload counts the files that go up: the one left out is not counted as one still to come.
    EXPECT_EQ(events.filter(QStringLiteral("progress vlxssPostFiles (")),
        QStringList { QStringLiteral("progress vlxssPostFiles (1 of 1) 1") })
        << log();
    // File 1's edit went up; file 2 did not, and keeps its edit on the device.
    EXPECT_EQ(serverValue(kSeedFile1, "PhoneCell"), kDevicePhone);
    EXPECT_NE(serverValue(kSeedFile2, "PhoneCell"), kDevicePhone);
    ASSERT_TRUE(file(kSeedFile2));
    EXPECT_TRUE(IsFileMarkedAsChanged(file(kSeedFile2)));
    EXPECT_FALSE(run->Success());
    EXPECT_EQ(run->Shortfalls(),
        QStringList {
            QStringLiteral("One file on this device was left out, a text of it does not read: Client 2 Ltd") });
    const QStringList logLines = folder.takeLog();
    EXPECT_TRUE(StoreFolder::contains(logLines, named));
    EXPECT_TRUE(StoreFolder::contains(logLines,
        QStringLiteral("Rehash - File {f0000002-0000-4000-8000-000000000002} left as it is: The JSON text nests deeper "
                       "than 256 levels")));
}

// One program whose audit steps do not read is left out and named by its title; the other program
// and the files of both arrive, and the device keeps the copy it had of the program left out.
TEST_F(SyncHostileFilesTest, AProgramThatDoesNotReadIsLeftOutByItsTitleAndTheFilesStillArrive)
{
    download();
    const QString comfortBefore
        = sql(QStringLiteral("SELECT * FROM ZAZ_PROGRAM WHERE upper(ZAZ_Program_ID) LIKE '%0000000000B2%'"));
    ASSERT_TRUE(comfortBefore.contains(QStringLiteral("Home Comfort")));
    server.addFault({ { "method", "GET" }, { "path", "/vlx/v1/Programs/Program" }, { "status", 200 },
        { "body", R"({"title":"Home Comfort","AuditScriptItems":"not a list of steps"})" },
        { "id", "{B0000000-0000-4000-8000-0000000000B2}" } });
    auto run = makeRun({ S::vlxssConnect, S::vlxssGetPrograms, S::vlxssGetFiles, S::vlxssDisConnect });
    runToEnd(*run);
    EXPECT_EQ(eventsWith(QStringLiteral("progress vlxssGetPrograms Program not stored: Home Comfort: Member "
                                        "\"AuditScriptItems\"")),
        1)
        << log();
    EXPECT_EQ(countRequests("GET", "/vlx/v1/Programs/Program"), 2) << "not retried";
    EXPECT_EQ(run->fileIDs, QStringList({ kSeedFile1, kSeedFile2, kSeedFile4 })) << log();
    EXPECT_EQ(sql(QStringLiteral("SELECT * FROM ZAZ_PROGRAM WHERE upper(ZAZ_Program_ID) LIKE '%0000000000B2%'")),
        comfortBefore);
    EXPECT_EQ(sql(QStringLiteral("SELECT TITLE FROM ZAZ_PROGRAM WHERE upper(ZAZ_Program_ID) LIKE '%0000000000B1%'")),
        QStringLiteral("Small Business Lighting"));
    EXPECT_FALSE(run->Success());
    ASSERT_EQ(run->Shortfalls().size(), 1);
    EXPECT_TRUE(run->Shortfalls().first().startsWith(
        QStringLiteral("One program from the server did not read and was not stored: Home Comfort (")))
        << run->Shortfalls().first().toStdString();
}

// The server's copy fetched for the merge does not read as a file: the run says so before the
// question about the whole file.
TEST_F(SyncHostileFilesTest, AServerCopyThatDoesNotReadIsSaidWhenTheFileIsHeldBack)
{
    download();
    OtherDeviceSets(server, kSeedFile1, kInstallerName, kInstallerPassword, "ZAZ_ClientInfo", "Zip", "01979");
    editPhoneOnDevice();
    server.addFault({ { "method", "GET" }, { "path", "/vlx/v1/Files/File" }, { "status", 200 },
        { "body", R"({"ID":"{F0000001-0000-4000-8000-000000000001}","Areas":"none"})" },
        { "id", kSeedFile1.toStdString() }, { "times", 1 } });
    auto sync = syncFiles();
    EXPECT_EQ(eventsWith(QStringLiteral("progress vlxssPostFiles Client 1 Ltd: the server's copy does not read (")), 1)
        << log();
    EXPECT_EQ(sync->changedOnBothSides.size(), 1);
    EXPECT_EQ(countRequests("POST", "/vlx/v1/Files/PostOrPutFile"), 1);
}

// A login the server redirects is refused; the run's log says why.
TEST_F(SyncHostileFilesTest, ARefusedLoginSaysWhyInTheLog)
{
    server.addFault({ { "method", "POST" }, { "path", "/vlx/v1/Tokens/Token" }, { "status", 302 },
        { "headers", { { "Location", "https://mirror.example/vlx/v1/Tokens/Token" } } } });
    folder.takeLog();
    auto run = makeRun({ S::vlxssConnect, S::vlxssGetFiles, S::vlxssDisConnect });
    runToEnd(*run);
    EXPECT_FALSE(run->Success());
    EXPECT_TRUE(StoreFolder::contains(folder.takeLog(),
        QStringLiteral("Login failed: Exception: The server redirected the request (HTTP/1.1 302 Found) to "
                       "mirror.example")));
}

} // namespace
} // namespace kirn::hostile_files
