// The download stages on a fresh local store against the test server, checked in the database file
// with sqlite3: programs under their descriptors' IDs, files under the server's IDs with their areas
// and items joined, the value-list files, the sync-state flags; and the failures that must keep
// what was stored before.
#include "sync_run_fixture.h"

#include "app/error_text.h"
#include "app/file_state_marks.h"
#include "fixtures/full_store.h"
#include "helpers/guid_text.h"
#include "model/ibf_file.h"
#include "model/ibf_program.h"
#include "platform/mapper/database.h"

#include <sqlite3.h>

#include <QDateTime>
#include <QDir>
#include <QFile>

namespace kirn {
namespace {

using S = TVLXSyncStage;

class SyncDownloadTest : public SyncRunFixture {
protected:
    QString csv(const QString &className)
    {
        QFile file(QDir(folder.documentsFolder()).filePath(QStringLiteral("KIRN/CSV/%1.csv").arg(className)));
        if (!file.open(QIODevice::ReadOnly))
            return QStringLiteral("<missing>");
        return QString::fromUtf8(file.readAll());
    }

    void runDownload(const std::vector<TVLXSyncStage> &stages)
    {
        auto run = makeRun(stages);
        runToEnd(*run);
        success = run->Success();
        fileIDs = run->fileIDs;
    }

    bool success = false;
    QStringList fileIDs;
};

const std::vector<TVLXSyncStage> kDownloadAll
    = { S::vlxssConnect, S::vlxssGetUser, S::vlxssGetDefinitions, S::vlxssGetValueListItems, S::vlxssGetAreaItems,
          S::vlxssGetPrograms, S::vlxssGetFiles, S::vlxssPostDownloadActivities, S::vlxssDisConnect };

TEST_F(SyncDownloadTest, DownloadingEverythingIntoAFreshStoreKeepsTheServersIdentities)
{
    runDownload(kDownloadAll);
    ASSERT_TRUE(success) << events.join(QLatin1Char('\n')).toStdString();

    EXPECT_EQ(sql(QStringLiteral("SELECT TITLE FROM ZAZ_PROGRAM ORDER BY TITLE")),
        QStringLiteral("Home Comfort\nSmall Business Lighting"));
    EXPECT_EQ(
        sql(QStringLiteral(
            "SELECT count(*) FROM ZAZ_PROGRAM WHERE ZAZ_Program_ID LIKE '%B0000000-0000-4000-8000-0000000000B1%'")),
        QStringLiteral("1"));
    // The installer's three files, each under its server ID, with areas and items joined.
    EXPECT_EQ(sql(QStringLiteral("SELECT count(*) FROM ZAZ_FILE")), QStringLiteral("3"));
    EXPECT_EQ(
        sql(QStringLiteral(
            "SELECT count(*) FROM ZAZ_FILE WHERE upper(ZAZ_File_ID) LIKE '%F0000001-0000-4000-8000-000000000001%'")),
        QStringLiteral("1"));
    EXPECT_EQ(sql(QStringLiteral(
                  "SELECT count(*) FROM ZAZ_AREA_ITEM i JOIN ZAZ_AREA a ON i.ZAZ_AreaItem_Area_ID = a.ZAZ_Area_ID "
                  "JOIN ZAZ_FILE f ON a.ZAZ_Area_File_ID = f.ZAZ_File_ID "
                  "WHERE upper(f.ZAZ_File_ID) LIKE '%F0000001%'")),
        QStringLiteral("4"));
    EXPECT_EQ(fileIDs.size(), 3);
    EXPECT_EQ(countRequests("PUT", "/vlx/v1/FileActivities/Activity"), 3);
    // The file's stage keeps the site-assessment date the server gave it (30 days ago), which Home shows.
    EXPECT_EQ(
        sql(QStringLiteral("SELECT substr(json_extract(CONFIGURATION, '$.stages[#-1].assessmentDateTime'), 1, 19) "
                           "FROM ZAZ_FILE WHERE upper(ZAZ_File_ID) LIKE '%F0000001%'")),
        QDateTime::currentDateTimeUtc().date().addDays(-30).toString(Qt::ISODate) + QStringLiteral("T10:00:00"));

    // One value per line, CR LF, no header; a null float is "0". The catalog unpacked after them
    // leaves them in place.
    EXPECT_EQ(csv(QStringLiteral("VL_LampType")), QStringLiteral("LED\r\nT8 fluorescent\r\nHalogen\r\n"));
    EXPECT_EQ(csv(QStringLiteral("VL_Wattage")), QStringLiteral("9.5\r\n32\r\n0\r\n"));
    EXPECT_EQ(csv(QStringLiteral("VL_Stories")), QStringLiteral("1\r\n2\r\n3\r\n"));

    app.StartupObject().ReloadSettings();
    const TVOSettings *settings = app.Settings();
    const TVOSyncState *state = settings->GetSyncState();
    EXPECT_TRUE(state->IsUserLoaded().valueOrDefault());
    EXPECT_TRUE(state->IsClassMappingsLoaded());
    EXPECT_TRUE(state->IsValueListsDownloaded());
    EXPECT_TRUE(state->IsAreaItemsDownloaded());
    EXPECT_TRUE(state->IsProgramsDownloaded());
    EXPECT_TRUE(state->IsFilesDownloaded());
    EXPECT_EQ(settings->FullName().valueOrDefault(), QStringLiteral("Ina Installer"));
    EXPECT_EQ(settings->GetUserData()->organization(), QStringLiteral("Northwind Efficiency"));
    EXPECT_TRUE(settings->IsUserAndPasswordCorrect());
}

TEST_F(SyncDownloadTest, FloatValueListLinesAreWrittenInTheGeneralNumberFormat)
{
    // The second list asked for is VL_Wattage.
    server.addFault({ { "method", "GET" }, { "path", "/vlx/v1/ValueListItems" }, { "status", 200 },
        { "body",
            R"([{"ClassIdentifier":"VL_Wattage","id":"w1","StringValue":"","FloatValue":1e20,"IntegerValue":null},)"
            R"({"ClassIdentifier":"VL_Wattage","id":"w2","StringValue":"","FloatValue":0.00001,"IntegerValue":null},)"
            R"({"ClassIdentifier":"VL_Wattage","id":"w3","StringValue":"","FloatValue":-2.5e16,"IntegerValue":null},)"
            R"({"ClassIdentifier":"VL_Wattage","id":"w4","StringValue":"","FloatValue":0.30000000000000004,"IntegerValue":null},)"
            R"({"ClassIdentifier":"VL_Wattage","id":"w5","StringValue":"","FloatValue":1234.5,"IntegerValue":null}])" },
        { "skip", 1 }, { "times", 1 } });
    runDownload({ S::vlxssConnect, S::vlxssGetDefinitions, S::vlxssGetValueListItems, S::vlxssDisConnect });
    ASSERT_TRUE(success) << events.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(csv(QStringLiteral("VL_Wattage")), QStringLiteral("1E20\r\n1E-5\r\n-2.5E16\r\n0.3\r\n1234.5\r\n"));
    EXPECT_EQ(csv(QStringLiteral("VL_LampType")), QStringLiteral("LED\r\nT8 fluorescent\r\nHalogen\r\n"));
}

TEST_F(SyncDownloadTest, AFailingSecondProgramKeepsTheProgramsStoredBefore)
{
    runDownload({ S::vlxssConnect, S::vlxssGetPrograms, S::vlxssDisConnect });
    ASSERT_TRUE(success);
    const QString before = sql(QStringLiteral("SELECT ZAZ_Program_ID || TITLE FROM ZAZ_PROGRAM ORDER BY 1"));
    ASSERT_FALSE(before.isEmpty());

    events.clear();
    server.addFault({ { "method", "GET" }, { "path", "/vlx/v1/Programs/Program" }, { "status", 404 }, { "skip", 1 } });
    auto run = makeRun({ S::vlxssConnect, S::vlxssGetPrograms, S::vlxssDisConnect });
    run->maxRetryCount = 1;
    runToEnd(*run);
    EXPECT_FALSE(run->Success());
    EXPECT_EQ(sql(QStringLiteral("SELECT ZAZ_Program_ID || TITLE FROM ZAZ_PROGRAM ORDER BY 1")), before);
    EXPECT_EQ(sql(QStringLiteral("PRAGMA integrity_check")), QStringLiteral("ok"));
}

// A program whose measures nest far deeper than any document (deep enough to exhaust a thread's
// stack when the value is copied) is refused with a message; the programs stored before stay.
TEST_F(SyncDownloadTest, AProgramNestedTooDeeplyIsRefusedAndKeepsTheProgramsStoredBefore)
{
    runDownload({ S::vlxssConnect, S::vlxssGetPrograms, S::vlxssDisConnect });
    ASSERT_TRUE(success);
    const QString before = sql(QStringLiteral("SELECT ZAZ_Program_ID || TITLE FROM ZAZ_PROGRAM ORDER BY 1"));
    ASSERT_FALSE(before.isEmpty());

    const int depth = 100000;
    const std::string nested
        = R"({"title":"Deep","measures":)" + std::string(depth, '[') + std::string(depth, ']') + "}";
    server.addFault(
        { { "method", "GET" }, { "path", "/vlx/v1/Programs/Program" }, { "status", 200 }, { "body", nested } });
    auto run = makeRun({ S::vlxssConnect, S::vlxssGetPrograms, S::vlxssDisConnect });
    run->maxRetryCount = 0;
    runToEnd(*run);
    EXPECT_FALSE(run->Success());
    EXPECT_TRUE(run->errorString.contains(QStringLiteral("nests deeper than 256 levels")))
        << run->errorString.toStdString();
    EXPECT_EQ(sql(QStringLiteral("SELECT ZAZ_Program_ID || TITLE FROM ZAZ_PROGRAM ORDER BY 1")), before);
}

// A file that breaks off in the middle of its document is left out and named with the reason, and
// no row of it stays; the files that read are stored and the stage goes on.
TEST_F(SyncDownloadTest, AFileThatDoesNotReadIsNamedAndLeftOutAndTheOthersAreStored)
{
    // Every file after the first breaks off in the middle of its document.
    server.addFault({ { "method", "GET" }, { "path", "/vlx/v1/Files/File" }, { "status", 200 },
        { "body",
            R"({"$typename":"ZAZ_File","$id":1,"$selfcontained":true,"ID":"{F0000002-0000-4000-8000-000000000002}","Areas":[{"$typename":)" },
        { "skip", 1 } });
    auto run = makeRun(
        { S::vlxssConnect, S::vlxssGetPrograms, S::vlxssGetFiles, S::vlxssPostDownloadActivities, S::vlxssDisConnect });
    run->maxRetryCount = 0;
    runToEnd(*run);
    // Every stage ran, and the run does not call itself a success: it names what it left out.
    EXPECT_FALSE(run->Success()) << events.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(run->Shortfalls(),
        QStringList { QStringLiteral("2 files from the server were not stored, this device keeps what it had of "
                                     "them: Client 2 Ltd (F0000002-0000-4000-8000-000000000002), Client 4 Ltd "
                                     "(F0000004-0000-4000-8000-000000000004)") });
    EXPECT_EQ(events
                  .filter(QStringLiteral("progress vlxssGetFiles File not stored: Client 2 Ltd "
                                         "(F0000002-0000-4000-8000-000000000002): the text breaks off before its "
                                         "end 0"))
                  .size(),
        1)
        << events.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(events.last(), QStringLiteral("done"));
    EXPECT_EQ(events.at(events.size() - 2), QStringLiteral("end vlxssDisConnect vlxssDisConnect 1"));
    EXPECT_EQ(sql(QStringLiteral("SELECT count(*) FROM ZAZ_FILE")), QStringLiteral("1"));
    EXPECT_EQ(
        sql(QStringLiteral(
            "SELECT count(*) FROM ZAZ_FILE WHERE upper(ZAZ_File_ID) LIKE '%F0000001-0000-4000-8000-000000000001%'")),
        QStringLiteral("1"));
    EXPECT_EQ(sql(QStringLiteral("SELECT count(*) FROM ZAZ_AREA WHERE ZAZ_Area_File_ID NOT IN "
                                 "(SELECT ZAZ_File_ID FROM ZAZ_FILE)")),
        QStringLiteral("0"));
    EXPECT_EQ(sql(QStringLiteral("PRAGMA integrity_check")), QStringLiteral("ok"));
    EXPECT_EQ(run->fileIDs, QStringList { QStringLiteral("F0000001-0000-4000-8000-000000000001") })
        << "only the stored file is reported as downloaded";
    EXPECT_EQ(countRequests("PUT", "/vlx/v1/FileActivities/Activity"), 1);
    app.StartupObject().ReloadSettings();
    EXPECT_TRUE(app.Settings()->GetSyncState()->IsFilesDownloaded());
}

// Files due further ahead than the allowed span, and files without a date, stay on the server.
TEST_F(SyncDownloadTest, TheSiteAssessmentSpanChoosesTheFiles)
{
    struct Case {
        qint64 days;
        int files;
    };
    for (const Case &c : { Case { 0, 3 }, Case { 2, 2 } }) {
        SCOPED_TRACE(c.days);
        auto run = makeRun({ S::vlxssConnect, S::vlxssGetPrograms, S::vlxssGetFiles });
        run->SetDaysAfterToday(c.days);
        runToEnd(*run);
        EXPECT_TRUE(run->Success());
        // Seed: file 1 was due 30 days ago, file 2 is due tomorrow, the locked file has no date.
        EXPECT_EQ(run->fileIDs.size(), c.files) << run->fileIDs.join(QLatin1Char(' ')).toStdString();
    }
}

} // namespace
} // namespace kirn

namespace kirn {
namespace {

// Replacing the programs replaces the object manager: the current file and program are the new
// manager's objects afterwards.
TEST_F(SyncDownloadTest, TheCurrentFileAndProgramAreFoundAgainAfterTheProgramsAreReplaced)
{
    runDownload({ S::vlxssConnect, S::vlxssGetPrograms, S::vlxssGetFiles });
    ASSERT_TRUE(success);
    TIBF_File *file = store.ObjectManager()->Find<TIBF_File>(TextToGuid(kSeedFile1));
    ASSERT_TRUE(file);
    app.SetCurrentFile(file);
    if (!app.CurrentProgram())
        app.SetCurrentProgram(store.ObjectManager()->Find<TIBF_Program>(TextToGuid(kLightingProgram)));
    ASSERT_TRUE(app.CurrentProgram());
    const QUuid programID = app.CurrentProgram()->ID();

    runDownload({ S::vlxssConnect, S::vlxssGetPrograms });
    ASSERT_TRUE(success);
    ASSERT_TRUE(app.CurrentFile());
    EXPECT_TRUE(store.ObjectManager()->IsManaged(app.CurrentFile()));
    EXPECT_EQ(app.CurrentFile()->ID(), TextToGuid(kSeedFile1));
    ASSERT_TRUE(app.CurrentProgram());
    EXPECT_TRUE(store.ObjectManager()->IsManaged(app.CurrentProgram()));
    EXPECT_EQ(app.CurrentProgram()->ID(), programID);
}

} // namespace
} // namespace kirn

namespace kirn {
namespace {

// A stored file with changes not yet uploaded is not overwritten by the server's copy.
TEST_F(SyncDownloadTest, AFileStillMarkedChangedIsNotOverwritten)
{
    runDownload({ S::vlxssConnect, S::vlxssGetPrograms, S::vlxssGetFiles });
    ASSERT_TRUE(success);
    TIBF_File *file = store.ObjectManager()->Find<TIBF_File>(TextToGuid(kSeedFile1));
    ASSERT_TRUE(file);
    file->SetFileID(QStringLiteral("edited on the device"));
    MarkFileAsChanged(file);
    app.SaveAnchor();
    folder.takeLog();

    runDownload({ S::vlxssConnect, S::vlxssGetFiles });
    ASSERT_TRUE(success);
    EXPECT_EQ(fileIDs.size(), 2);
    EXPECT_EQ(sql(QStringLiteral("SELECT FILE_ID FROM ZAZ_FILE WHERE upper(ZAZ_File_ID) LIKE '%F0000001%'")),
        QStringLiteral("edited on the device"));
    EXPECT_TRUE(StoreFolder::contains(folder.takeLog(), QStringLiteral("File kept, its changes are not uploaded yet")));
}

} // namespace
} // namespace kirn

namespace kirn {
namespace {

const QString kSeedFile2 = QStringLiteral("F0000002-0000-4000-8000-000000000002");
const QString kSeedFile4 = QStringLiteral("F0000004-0000-4000-8000-000000000004");
const std::vector<TVLXSyncStage> kGetFiles
    = { S::vlxssConnect, S::vlxssGetFiles, S::vlxssPostDownloadActivities, S::vlxssDisConnect };

// The rows the store holds of a file: its areas and items with their names and counts.
QString FileRows(const QString &fileID)
{
    return QStringLiteral("SELECT group_concat(row, ', ') FROM (SELECT a.NAME || '/' || i.NAME || ' x' || i.ITEM_COUNT "
                          "AS row FROM ZAZ_AREA_ITEM i JOIN ZAZ_AREA a ON i.ZAZ_AreaItem_Area_ID = a.ZAZ_Area_ID "
                          "WHERE upper(a.ZAZ_Area_File_ID) LIKE '%%1%' ORDER BY 1)")
        .arg(fileID);
}

// The text with its first `from` replaced by `to`.
std::string Replaced(std::string text, const std::string &from, const std::string &to)
{
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos)
        text.replace(at, from.size(), to);
    return text;
}

class SyncDownloadIsolationTest : public SyncDownloadTest {
protected:
    // The installer's files as the server sends them now, stored on the device.
    void downloadAll()
    {
        runDownload({ S::vlxssConnect, S::vlxssGetPrograms, S::vlxssGetFiles });
        ASSERT_TRUE(success) << events.join(QLatin1Char('\n')).toStdString();
        ASSERT_EQ(sql(QStringLiteral("SELECT count(*) FROM ZAZ_FILE")), QStringLiteral("3"));
        events.clear();
        server.clearRequests();
    }

    // The server sends this document for the file from now on.
    void serveFile(const QString &fileID, const std::string &document, int times = -1)
    {
        server.addFault({ { "method", "GET" }, { "path", "/vlx/v1/Files/File" }, { "status", 200 },
            { "body", document }, { "id", fileID.toStdString() }, { "times", times } });
    }

    std::string seedDocument(const QString &fileID) { return server.file(fileID).toStdString(); }

    int fileRequests(const QString &fileID)
    {
        int count = 0;
        for (const nlohmann::json &line : server.requests())
            if (line.value("path", "") == "/vlx/v1/Files/File"
                && line["params"].value("id", "") == fileID.toStdString())
                ++count;
        return count;
    }
};

// An answer that always breaks off costs the file its attempts, not the others their download:
// after them it is left out and named, the others are stored (each fetched once), and the run
// ends as a failure that names it.
TEST_F(SyncDownloadIsolationTest, AFileWhoseAnswerIsAlwaysCutIsLeftOutAfterItsAttemptsAndTheOthersArrive)
{
    server.addFault({ { "method", "GET" }, { "path", "/vlx/v1/Files/File" }, { "cutAfter", 40 },
        { "body", seedDocument(kSeedFile2) }, { "id", kSeedFile2.toStdString() } });
    auto run = makeRun(
        { S::vlxssConnect, S::vlxssGetPrograms, S::vlxssGetFiles, S::vlxssPostDownloadActivities, S::vlxssDisConnect });
    runToEnd(*run);
    const std::string log = events.join(QLatin1Char('\n')).toStdString();

    EXPECT_EQ(fileRequests(kSeedFile2), 3) << log;
    EXPECT_EQ(fileRequests(kSeedFile1), 1) << "a file fetched by an earlier attempt is not fetched again";
    EXPECT_EQ(fileRequests(kSeedFile4), 1);
    EXPECT_EQ(sql(QStringLiteral("SELECT group_concat(FILE_ID, ' ') FROM (SELECT FILE_ID FROM ZAZ_FILE ORDER BY 1)")),
        QStringLiteral("NW-1001 NW-1004"));
    EXPECT_EQ(run->fileIDs, QStringList({ kSeedFile1, kSeedFile4 }));
    EXPECT_EQ(countRequests("PUT", "/vlx/v1/FileActivities/Activity"), 2);

    const QStringList named = events.filter(QStringLiteral("File not stored: Client 2 Ltd (") + kSeedFile2
        + QStringLiteral("): it could not be fetched in 3 attempts (Exception: "));
    EXPECT_EQ(named.size(), 1) << log;
    EXPECT_FALSE(run->Success());
    EXPECT_EQ(run->Shortfalls(),
        QStringList { QStringLiteral("One file from the server was not stored, this device keeps what it had of it: "
                                     "Client 2 Ltd (")
            + kSeedFile2 + QLatin1Char(')') });
    EXPECT_EQ(run->errorString, run->Shortfalls().first());
    EXPECT_EQ(events.at(events.size() - 2), QStringLiteral("end vlxssDisConnect vlxssDisConnect 1")) << log;
    EXPECT_TRUE(StoreFolder::contains(folder.takeLog(), QStringLiteral("Synchronisation incomplete: One file")));
}

// A file that does not read or that the store refuses is left out with its reason in plain words;
// the device keeps its copy as it was (no number stored changed), and the other files are stored.
TEST_F(SyncDownloadIsolationTest, AFileThatDoesNotReadOrThatTheStoreRefusesIsNamedAndTheOthersAreStored)
{
    downloadAll();
    const QString rowsBefore = sql(FileRows(kSeedFile2));
    ASSERT_EQ(rowsBefore,
        QStringLiteral("Lobby/Fixture 2 x3, Lobby/Lamp 1 x2, Office/Heater 2 x3, "
                       "Office/OccupancySensor 1 x2"));
    const std::string seed = seedDocument(kSeedFile2);
    const std::string padded
        = Replaced(seed, "\"FileID\":\"NW-1002\"", "\"FileID\":\"" + std::string(200000, 'x') + "\"");
    const struct {
        const char *name;
        std::string document;
        qint64 maxFileBytes;
        int storeLengthLimit; // 0: SQLite's own
        QString reason;
    } cases[] = {
        { "32-bit number", Replaced(seed, "\"ItemCount\":2", "\"ItemCount\":4294967298"), 128 << 20, 0,
            QStringLiteral("ItemCount 4294967298 does not fit") },
        { "2^64", Replaced(seed, "\"ItemCount\":3", "\"ItemCount\":18446744073709551616"), 128 << 20, 0,
            QStringLiteral("ItemCount 18446744073709551616 does not fit") },
        { "number beyond a double", Replaced(seed, "\"MaterialCost\":20.0", "\"MaterialCost\":1e400"), 128 << 20, 0,
            QStringLiteral("the number 1e400 is too large") },
        { "wrong shape", Replaced(seed, "\"AreaItems\":[", "\"AreaItems\":5,\"X\":["), 128 << 20, 0,
            QStringLiteral("AreaItems holds the number 5 where a list belongs") },
        { "text the store refuses", padded, 128 << 20, 100000,
            QStringLiteral("it holds a text too large for this device's store") },
        { "larger than a file may be", padded, 100000, 0,
            QStringLiteral("it is larger than 100000 bytes, more than this device takes for one file") },
    };
    sqlite3 *connection = store.SQLiteAdapter().handle();
    const int lengthLimit = sqlite3_limit(connection, SQLITE_LIMIT_LENGTH, -1);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        events.clear();
        server.clearFaults();
        serveFile(kSeedFile2, c.document);
        sqlite3_limit(connection, SQLITE_LIMIT_LENGTH, c.storeLengthLimit ? c.storeLengthLimit : lengthLimit);
        auto run = makeRun(kGetFiles);
        run->maxRetryCount = 1;
        run->maxFileBytes = c.maxFileBytes;
        runToEnd(*run);
        sqlite3_limit(connection, SQLITE_LIMIT_LENGTH, lengthLimit);
        const std::string log = events.join(QLatin1Char('\n')).toStdString();

        EXPECT_EQ(events
                      .filter(QStringLiteral("File not stored: Client 2 Ltd (") + kSeedFile2 + QStringLiteral("): ")
                          + c.reason + QStringLiteral(" 0"))
                      .size(),
            1)
            << log;
        EXPECT_FALSE(log.find("SQLite") != std::string::npos) << log;
        EXPECT_EQ(sql(FileRows(kSeedFile2)), rowsBefore);
        EXPECT_EQ(sql(QStringLiteral("SELECT FILE_ID FROM ZAZ_FILE WHERE upper(ZAZ_File_ID) LIKE '%F0000002%'")),
            QStringLiteral("NW-1002"));
        EXPECT_EQ(run->fileIDs, QStringList({ kSeedFile1, kSeedFile4 }));
        EXPECT_EQ(sql(QStringLiteral("SELECT count(*) FROM ZAZ_FILE")), QStringLiteral("3"));
        EXPECT_FALSE(run->Success());
        EXPECT_EQ(run->Shortfalls().size(), 1);
        EXPECT_EQ(countRequests("GET", "/vlx/v1/Files/AssignedFiles"), 1) << "a file left out is no reason to retry";
        server.clearRequests();
    }
    EXPECT_EQ(sql(QStringLiteral("PRAGMA integrity_check")), QStringLiteral("ok"));
}

// A downloaded file that brings an object of another stored file (an item with its GUID) would
// move that object into itself: it is refused and named, and both files keep what they held.
TEST_F(SyncDownloadIsolationTest, AFileThatBringsAnObjectOfAnotherFileIsRefusedAndBothStayAsTheyWere)
{
    downloadAll();
    const QString rows1 = sql(FileRows(kSeedFile1));
    const QString rows2 = sql(FileRows(kSeedFile2));
    ASSERT_FALSE(rows1.isEmpty());
    const struct {
        const char *name;
        QString bringing; // the file whose document brings the other's item
        QString owner;
        std::string from;
        std::string to;
        QString item;
    } cases[] = {
        // File 1 is read first: its items are known as its own when file 2 brings one of them.
        { "an item of a file read before", kSeedFile2, QStringLiteral("Client 1 Ltd (") + kSeedFile1 + QLatin1Char(')'),
            "E0000002-0000-4000-8000-000000000000", "E0000001-0000-4000-8000-000000000000",
            QStringLiteral("{E0000001-0000-4000-8000-000000000000}") },
        // File 2 is read after: the item is found in the store, where file 2 owns it.
        { "an item of a file read after", kSeedFile1, QStringLiteral("Client 2 Ltd (") + kSeedFile2 + QLatin1Char(')'),
            "E0000001-0000-4000-8000-000000000000", "E0000002-0000-4000-8000-000000000000",
            QStringLiteral("{E0000002-0000-4000-8000-000000000000}") },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        events.clear();
        server.clearFaults();
        serveFile(c.bringing, Replaced(seedDocument(c.bringing), c.from, c.to));
        auto run = makeRun(kGetFiles);
        run->maxRetryCount = 0;
        runToEnd(*run);
        const std::string log = events.join(QLatin1Char('\n')).toStdString();

        EXPECT_EQ(events
                      .filter(QStringLiteral("): its AreaItem ") + c.item + QStringLiteral(" belongs to the file ")
                          + c.owner + QStringLiteral(" on this device 0"))
                      .size(),
            1)
            << log;
        EXPECT_EQ(sql(FileRows(kSeedFile1)), rows1);
        EXPECT_EQ(sql(FileRows(kSeedFile2)), rows2);
        EXPECT_FALSE(run->Success());
        EXPECT_EQ(run->FilesNotStored(), QList<QUuid> { TextToGuid(c.bringing) });
    }
}

// Storage that takes nothing (full, read-only) is said in plain words, and the download is not
// fetched again for attempts that cannot do better.
TEST_F(SyncDownloadIsolationTest, StorageThatTakesNothingIsSaidPlainlyAndNotRetried)
{
    // A first login, so that the run's own logins change nothing in the settings row.
    runDownload({ S::vlxssConnect, S::vlxssGetPrograms });
    ASSERT_TRUE(success);
    mapper::Database &connection = store.SQLiteAdapter();
    const struct {
        const char *name;
        std::function<void()> take;
        std::function<void()> giveBack;
        QString said;
    } cases[] = {
        { "full", [&] { TakeAllRoomOfStore(connection); }, [&] { GiveBackRoomOfStore(connection); }, kStorageFullText },
        { "read-only", [&] { connection.execute(QStringLiteral("PRAGMA query_only = 1")); },
            [&] { connection.execute(QStringLiteral("PRAGMA query_only = 0")); }, kStorageReadOnlyText },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        events.clear();
        server.clearRequests();
        c.take();
        auto run = makeRun(kGetFiles);
        runToEnd(*run);
        c.giveBack();
        const std::string log = events.join(QLatin1Char('\n')).toStdString();

        EXPECT_FALSE(run->Success());
        EXPECT_EQ(run->errorString, c.said) << log;
        EXPECT_EQ(countRequests("GET", "/vlx/v1/Files/AssignedFiles"), 1) << log;
        EXPECT_EQ(countRequests("GET", "/vlx/v1/Files/File"), 3) << log;
        EXPECT_EQ(events.filter(QStringLiteral("Security Manager")).size(), 0) << log;
        EXPECT_TRUE(events.filter(QStringLiteral("SQLite")).isEmpty()) << log;
        EXPECT_EQ(sql(QStringLiteral("SELECT count(*) FROM ZAZ_FILE")), QStringLiteral("0"));
        EXPECT_EQ(sql(QStringLiteral("PRAGMA integrity_check")), QStringLiteral("ok"));
    }
}

} // namespace
} // namespace kirn
