// The download stages on a fresh local store against the test server, checked in the database file
// with sqlite3: programs under their descriptors' IDs, files under the server's IDs with their areas
// and items joined, the value-list files, the sync-state flags; and the failures that must keep
// what was stored before.
#include "sync_run_fixture.h"

#include "model/ibf_file.h"
#include "app/file_state_marks.h"
#include "helpers/guid_text.h"
#include "model/ibf_program.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>

namespace kirn {
namespace {

using S = TVLXSyncStage;

class SyncDownloadTest : public SyncRunFixture {
protected:
    QString sql(const QString &query)
    {
        QProcess sqlite;
        sqlite.start(QStringLiteral("sqlite3"), { folder.databaseFile(), query });
        sqlite.waitForFinished(30000);
        return QString::fromUtf8(sqlite.readAllStandardOutput()).trimmed();
    }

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

const std::vector<TVLXSyncStage> kDownloadAll = { S::vlxssConnect, S::vlxssGetUser, S::vlxssGetDefinitions,
    S::vlxssGetValueListItems, S::vlxssGetAreaItems, S::vlxssGetPrograms, S::vlxssGetFiles,
    S::vlxssPostDownloadActivities, S::vlxssDisConnect };

TEST_F(SyncDownloadTest, DownloadingEverythingIntoAFreshStoreKeepsTheServersIdentities)
{
    runDownload(kDownloadAll);
    ASSERT_TRUE(success) << events.join(QLatin1Char('\n')).toStdString();

    EXPECT_EQ(sql(QStringLiteral("SELECT TITLE FROM ZAZ_PROGRAM ORDER BY TITLE")),
        QStringLiteral("Home Comfort\nSmall Business Lighting"));
    EXPECT_EQ(sql(QStringLiteral("SELECT count(*) FROM ZAZ_PROGRAM WHERE ZAZ_Program_ID LIKE '%B0000000-0000-4000-8000-0000000000B1%'")),
        QStringLiteral("1"));
    // The installer's three files, each under its server ID, with areas and items joined.
    EXPECT_EQ(sql(QStringLiteral("SELECT count(*) FROM ZAZ_FILE")), QStringLiteral("3"));
    EXPECT_EQ(sql(QStringLiteral("SELECT count(*) FROM ZAZ_FILE WHERE upper(ZAZ_File_ID) LIKE '%F0000001-0000-4000-8000-000000000001%'")),
        QStringLiteral("1"));
    EXPECT_EQ(sql(QStringLiteral("SELECT count(*) FROM ZAZ_AREA_ITEM i JOIN ZAZ_AREA a ON i.ZAZ_AreaItem_Area_ID = a.ZAZ_Area_ID "
                                 "JOIN ZAZ_FILE f ON a.ZAZ_Area_File_ID = f.ZAZ_File_ID "
                                 "WHERE upper(f.ZAZ_File_ID) LIKE '%F0000001%'")),
        QStringLiteral("4"));
    EXPECT_EQ(fileIDs.size(), 3);
    EXPECT_EQ(countRequests("PUT", "/vlx/v1/FileActivities/Activity"), 3);
    // The file's stage keeps the site-assessment date the server gave it (30 days ago), which Home shows.
    EXPECT_EQ(sql(QStringLiteral("SELECT substr(json_extract(CONFIGURATION, '$.stages[#-1].assessmentDateTime'), 1, 19) "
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
        { "body", R"({"$typename":"ZAZ_File","$id":1,"$selfcontained":true,"ID":"{F0000002-0000-4000-8000-000000000002}","Areas":[{"$typename":)" },
        { "skip", 1 } });
    auto run = makeRun({ S::vlxssConnect, S::vlxssGetFiles, S::vlxssPostDownloadActivities, S::vlxssDisConnect });
    run->maxRetryCount = 0;
    runToEnd(*run);
    EXPECT_TRUE(run->Success()) << events.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(events
                  .filter(QStringLiteral("progress vlxssGetFiles File not stored, it does not read: Client 2 Ltd "
                                         "(F0000002-0000-4000-8000-000000000002): the server's text is not a JSON "
                                         "object 0"))
                  .size(),
        1)
        << events.join(QLatin1Char('\n')).toStdString();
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
        auto run = makeRun({ S::vlxssConnect, S::vlxssGetFiles });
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
    runDownload({ S::vlxssConnect, S::vlxssGetFiles });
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
