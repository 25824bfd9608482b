// The upload stages against the test server, after a download into a fresh store: uploaded files
// leave the device with their states, a file the server holds locked stays with its state and its
// notice, and photo names from notes never reach outside the photo folder.
#include "sync_run_fixture.h"

#include "app/file_state_marks.h"
#include "helpers/date_time.h"
#include "helpers/guid_text.h"
#include "model/ibf_file.h"
#include "model/json/area_item_note_helper.h"
#include "model/vo_settings.h"
#include "platform/mapper/database.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimeZone>

#include <sqlite3.h>

#include <atomic>

namespace kirn {
namespace {

using S = TVLXSyncStage;

class SyncUploadTest : public SyncRunFixture {
protected:
    SyncUploadTest()
        : m_oldHome(qgetenv("HOME"))
    {
        // The photo folder hangs below the user's documents folder.
        qputenv("HOME", m_home.path().toUtf8());
        QDir(m_home.path()).mkpath(QStringLiteral("Documents"));
    }
    ~SyncUploadTest() override { qputenv("HOME", m_oldHome); }

    // Downloads the installer's files and marks them all changed, or only the first ones.
    void downloadAndChange(int changed = -1)
    {
        auto run = makeRun({ S::vlxssConnect, S::vlxssGetPrograms, S::vlxssGetFiles });
        runToEnd(*run);
        ASSERT_TRUE(run->Success());
        const std::vector<TIBF_File *> files = objectStore->ObjectManager()->FindAll<TIBF_File>();
        for (size_t i = 0; i < files.size() && (changed < 0 || int(i) < changed); ++i)
            MarkFileAsChanged(files[i]);
        app.SaveAnchor();
        events.clear();
        server.clearRequests();
    }

    QString photoFolder() const { return QDir(m_home.path()).filePath(QStringLiteral("Documents/KIRN/Photos")); }

    // Counts the removals that the object manager makes on the store (each begins by deferring
    // the foreign-key checks), from any thread.
    struct RemovalCounter {
        explicit RemovalCounter(mapper::Database &database)
            : m_handle(database.handle())
        {
            sqlite3_trace_v2(m_handle, SQLITE_TRACE_STMT, &RemovalCounter::statement, this);
        }
        ~RemovalCounter() { sqlite3_trace_v2(m_handle, 0, nullptr, nullptr); }
        static int statement(unsigned, void *context, void *, void *text)
        {
            if (QByteArray(static_cast<const char *>(text)).startsWith("PRAGMA defer_foreign_keys"))
                ++static_cast<RemovalCounter *>(context)->removals;
            return 0;
        }
        std::atomic<int> removals = 0;

    private:
        sqlite3 *m_handle;
    };

private:
    QTemporaryDir m_home;
    QByteArray m_oldHome;
};

TEST_F(SyncUploadTest, ALockedFileStaysWithItsStateAndTheOthersLeaveTheDevice)
{
    downloadAndChange();
    ASSERT_EQ(sql(QStringLiteral("SELECT count(*) FROM ZAZ_FILE")), QStringLiteral("3"));

    auto run = makeRun({ S::vlxssConnect, S::vlxssPostFiles, S::vlxssPostUploadActivities, S::vlxssDisConnect });
    {
        RemovalCounter counter(store.SQLiteAdapter());
        runToEnd(*run);
        // The uploaded files and their states go in one removal: each removal walks every object
        // the manager holds, so one per file or state costs files times objects.
        EXPECT_EQ(counter.removals, 1);
    }
    EXPECT_TRUE(run->Success()) << events.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(run->fileIDs.size(), 2);
    EXPECT_FALSE(run->fileIDs.join(QLatin1Char(' ')).contains(QStringLiteral("F0000004"), Qt::CaseInsensitive));
    ASSERT_EQ(run->notificationMessages.size(), 1);
    EXPECT_TRUE(run->notificationMessages.first().endsWith(QStringLiteral(": File is locked")));
    EXPECT_TRUE(events.contains(QStringLiteral("progress vlxssPostFiles %1 1").arg(run->notificationMessages.first())));
    EXPECT_EQ(countRequests("PUT", "/vlx/v1/FileActivities/Activity"), 2);

    // Only the locked file is left, with its state still marking it changed.
    EXPECT_EQ(
        sql(QStringLiteral("SELECT upper(ZAZ_File_ID) FROM ZAZ_FILE")).contains(QStringLiteral("F0000004")), true);
    EXPECT_EQ(sql(QStringLiteral("SELECT count(*) FROM ZAZ_FILE")), QStringLiteral("1"));
    EXPECT_EQ(
        sql(QStringLiteral("SELECT count(*) FROM ZAZ_AREA a LEFT JOIN ZAZ_FILE f ON a.ZAZ_Area_File_ID = f.ZAZ_File_ID "
                           "WHERE f.ZAZ_File_ID IS NULL")),
        QStringLiteral("0"))
        << "no area outlives its file";
    EXPECT_EQ(sql(QStringLiteral("PRAGMA integrity_check")), QStringLiteral("ok"));
    store.ClearObjectManager();
    app.StartupObject().ReloadSettings();
    app.StartupObject().CheckAnchorObject();
    const std::vector<TIBF_File *> left = store.ObjectManager()->FindAll<TIBF_File>();
    ASSERT_EQ(left.size(), 1u);
    EXPECT_TRUE(IsFileMarkedAsChanged(left.front()));
}

TEST_F(SyncUploadTest, TheProgressCountsOnlyTheFilesThatAreSent)
{
    // Three files on the device, one of them changed: one goes to the server, and the log says so.
    downloadAndChange(1);
    auto run = makeRun({ S::vlxssConnect, S::vlxssPostFiles, S::vlxssDisConnect });
    runToEnd(*run);
    EXPECT_TRUE(run->Success()) << events.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(countRequests("POST", "/vlx/v1/Files/PostOrPutFile"), 1);
    EXPECT_EQ(events.filter(QRegularExpression(QStringLiteral("^progress vlxssPostFiles \\(\\d+ of \\d+\\)"))),
        QStringList({ QStringLiteral("progress vlxssPostFiles (1 of 1) 1") }));
}

// When the run downloads the files after the upload, the uploaded files stay on the device until
// their new copies are stored: a download that fails leaves every file, with nothing left to send,
// and the next run replaces them.
TEST_F(SyncUploadTest, UploadedFilesStayUntilTheDownloadStoresTheirNewCopies)
{
    downloadAndChange();
    const QString areas = QStringLiteral("SELECT count(*) FROM ZAZ_AREA");
    const QString areasBefore = sql(areas);
    server.addFault({ { "method", "GET" }, { "path", "/vlx/v1/Files/AssignedFiles" }, { "status", 500 } });
    auto failing = makeRun({ S::vlxssConnect, S::vlxssPostFiles, S::vlxssGetFiles, S::vlxssDisConnect });
    failing->maxRetryCount = 0;
    runToEnd(*failing);
    EXPECT_FALSE(failing->Success());
    EXPECT_EQ(countRequests("POST", "/vlx/v1/Files/PostOrPutFile"), 3);
    EXPECT_EQ(sql(QStringLiteral("SELECT count(*) FROM ZAZ_FILE")), QStringLiteral("3"));
    EXPECT_EQ(sql(areas), areasBefore);
    EXPECT_EQ(sql(QStringLiteral("SELECT count(*) FROM VOFILE_STATE")), QStringLiteral("3"));
    // The locked file was not taken: it alone is still to be sent.
    EXPECT_EQ(sql(QStringLiteral("SELECT count(*) FROM VOFILE_STATE WHERE IS_MODIFIED = 1")), QStringLiteral("1"));

    server.clearFaults();
    server.clearRequests();
    auto next = makeRun({ S::vlxssConnect, S::vlxssPostFiles, S::vlxssGetFiles, S::vlxssDisConnect });
    runToEnd(*next);
    EXPECT_TRUE(next->Success()) << events.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(countRequests("POST", "/vlx/v1/Files/PostOrPutFile"), 1) << "only the locked file is sent again";
    EXPECT_EQ(sql(QStringLiteral("SELECT count(*) FROM ZAZ_FILE")), QStringLiteral("3"));
    EXPECT_EQ(sql(areas), areasBefore);
    EXPECT_EQ(sql(QStringLiteral("SELECT count(*) FROM VOFILE_STATE")), QStringLiteral("3"));
    EXPECT_EQ(sql(QStringLiteral("PRAGMA foreign_key_check")), QString());
}

// A device whose clock is set back a year would choose no file by the window of days from now and
// remove every uploaded file: with a clock that far from the server's, no file is chosen or removed
// by its date, the run says the clock is wrong and does not end as a success.
TEST_F(SyncUploadTest, AClockFarFromTheServersRemovesNoFileByDateAndIsNamed)
{
    downloadAndChange();
    const QString areas = QStringLiteral("SELECT count(*) FROM ZAZ_AREA");
    const QString areasBefore = sql(areas);
    auto run = makeRun({ S::vlxssConnect, S::vlxssPostFiles, S::vlxssGetFiles, S::vlxssDisConnect });
    run->SetDaysAfterToday(2);
    run->deviceClock = [] { return QDateTime::currentDateTimeUtc().addDays(-365); };
    runToEnd(*run);
    const std::string log = events.join(QLatin1Char('\n')).toStdString();

    EXPECT_EQ(sql(QStringLiteral("SELECT count(*) FROM ZAZ_FILE")), QStringLiteral("3")) << log;
    EXPECT_EQ(sql(areas), areasBefore);
    const QString said = QStringLiteral("The clock of this device is 365 days behind the server's, so no file was "
                                        "chosen or removed by its date. Set the date and time of the device, then "
                                        "synchronise again.");
    EXPECT_EQ(events.filter(QStringLiteral("progress vlxssConnect ") + said).size(), 1) << log;
    EXPECT_EQ(run->Shortfalls(), QStringList { said });
    EXPECT_FALSE(run->Success());
    EXPECT_TRUE(StoreFolder::contains(folder.takeLog(), said));
}

// Behind a proxy that drops the server's "Date", the newest time the server gave the device still
// tells a clock that is set back: the files' version stamps in the list (the seed's newest is
// 2026-11-02 09:30 UTC, file F0000001) and the end of the last synchronisation. A clock before
// either removes no file by its date and fails the run; a clock after both is trusted.
TEST_F(SyncUploadTest, WithoutTheServersClockAClockBeforeWhatTheServerGaveRemovesNoFileByDate)
{
    server.setSendsDate(false);
    downloadAndChange();
    const QString areas = QStringLiteral("SELECT count(*) FROM ZAZ_AREA");
    const QString areasBefore = sql(areas);
    const QDateTime newestVersion(QDate(2026, 11, 2), QTime(9, 30), QTimeZone::utc());
    const struct {
        const char *name;
        QDateTime device;
        QDateTime lastSync; // invalid: none yet
        QString said; // empty: the clock is trusted
    } cases[] = {
        { "a year before the newest file version", newestVersion.addDays(-365), QDateTime(),
            QStringLiteral("The clock of this device shows 2025-11-02 09:30 UTC, before 2026-11-02 09:30 UTC, the "
                           "time of the newest change on the server (file F0000001-0000-4000-8000-000000000001), so "
                           "no file was chosen or removed by its date. Set the date and time of the device, then "
                           "synchronise again.") },
        { "before the last synchronisation", newestVersion.addDays(10), newestVersion.addDays(20),
            QStringLiteral("The clock of this device shows 2026-11-12 09:30 UTC, before 2026-11-22 09:30 UTC, the "
                           "time of the last synchronisation, so no file was chosen or removed by its date. Set the "
                           "date and time of the device, then synchronise again.") },
        { "a day within the newest file version", newestVersion.addSecs(-20 * 3600), QDateTime(), QString() },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        events.clear();
        app.Settings()->SetLastSync(
            c.lastSync.isValid() ? DateTime::fromQDateTime(c.lastSync.toLocalTime()) : DateTime());
        app.SaveAnchor();
        auto run = makeRun({ S::vlxssConnect, S::vlxssGetFiles, S::vlxssDisConnect });
        // Every file is due in more than two days by this clock: chosen by date, none would come.
        run->SetDaysAfterToday(2);
        const QDateTime device = c.device;
        run->deviceClock = [device] { return device; };
        runToEnd(*run);
        const std::string log = events.join(QLatin1Char('\n')).toStdString();

        EXPECT_EQ(run->Shortfalls(), c.said.isEmpty() ? QStringList() : QStringList { c.said }) << log;
        EXPECT_EQ(run->Success(), c.said.isEmpty()) << log;
        EXPECT_EQ(sql(QStringLiteral("SELECT count(*) FROM ZAZ_FILE")), QStringLiteral("3")) << log;
        EXPECT_EQ(sql(areas), areasBefore);
        if (!c.said.isEmpty()) {
            EXPECT_EQ(events.filter(c.said).size(), 1) << log;
        }
    }
    // A sync that removes what it uploaded: with the clock a year back, nothing leaves the device.
    events.clear();
    app.Settings()->SetLastSync(DateTime());
    app.SaveAnchor();
    auto run = makeRun({ S::vlxssConnect, S::vlxssPostFiles, S::vlxssGetFiles, S::vlxssDisConnect });
    run->SetDaysAfterToday(2);
    run->deviceClock = [&newestVersion] { return newestVersion.addDays(-365); };
    runToEnd(*run);
    EXPECT_FALSE(run->Success());
    EXPECT_EQ(countRequests("POST", "/vlx/v1/Files/PostOrPutFile"), 3);
    EXPECT_EQ(sql(QStringLiteral("SELECT count(*) FROM ZAZ_FILE")), QStringLiteral("3"))
        << events.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(sql(areas), areasBefore);

    // A later answer that names the server's clock (the list of files here) is the server's clock.
    events.clear();
    const QString now
        = QLocale::c().toString(QDateTime::currentDateTimeUtc(), QStringLiteral("ddd, dd MMM yyyy HH:mm:ss"))
        + QStringLiteral(" GMT");
    server.addFault({ { "method", "GET" }, { "path", "/vlx/v1/Files/AssignedFiles" },
        { "headers", { { "Date", now.toStdString() } } }, { "times", 1 } });
    auto dated = makeRun({ S::vlxssConnect, S::vlxssGetFiles, S::vlxssDisConnect });
    dated->deviceClock = [] { return QDateTime::currentDateTimeUtc().addDays(-30); };
    runToEnd(*dated);
    EXPECT_EQ(dated->Shortfalls(),
        QStringList {
            QStringLiteral("The clock of this device is 30 days behind the server's, so no file was chosen or "
                           "removed by its date. Set the date and time of the device, then synchronise "
                           "again.") })
        << events.join(QLatin1Char('\n')).toStdString();
    server.setSendsDate(true);
}

TEST_F(SyncUploadTest, TheDevicesClockIsComparedWithTheServersByADay)
{
    const struct {
        qint64 deviceAheadSeconds;
        QString said; // empty: the clocks agree
    } cases[] = {
        { 12 * 3600, QString() },
        { -20 * 3600, QString() },
        { 2 * 86400,
            QStringLiteral("The clock of this device is 2 days ahead of the server's, so no file was chosen or "
                           "removed by its date. Set the date and time of the device, then synchronise again.") },
        { -30 * 3600,
            QStringLiteral("The clock of this device is one day behind the server's, so no file was chosen or "
                           "removed by its date. Set the date and time of the device, then synchronise again.") },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.deviceAheadSeconds);
        auto run = makeRun({ S::vlxssConnect, S::vlxssDisConnect });
        run->deviceClock = [&c] { return QDateTime::currentDateTimeUtc().addSecs(c.deviceAheadSeconds); };
        runToEnd(*run);
        EXPECT_EQ(run->Shortfalls(), c.said.isEmpty() ? QStringList() : QStringList { c.said });
        EXPECT_EQ(run->Success(), c.said.isEmpty());
    }
}

TEST_F(SyncUploadTest, ARefusedFileKeepsEveryFileOnTheDevice)
{
    downloadAndChange();
    server.addFault({ { "method", "POST" }, { "path", "/vlx/v1/Files/PostOrPutFile" }, { "status", 400 } });
    server.addFault({ { "method", "PUT" }, { "path", "/vlx/v1/Files/PutFailedFile" }, { "status", 400 } });
    auto run = makeRun({ S::vlxssConnect, S::vlxssPostFiles, S::vlxssDisConnect });
    run->maxRetryCount = 0;
    runToEnd(*run);
    EXPECT_FALSE(run->Success());
    EXPECT_TRUE(events.contains(QStringLiteral("progress vlxssPostFiles Retrying to send file 0")));
    EXPECT_FALSE(events.filter(QStringLiteral("Retry failed for fileID: ")).isEmpty());
    EXPECT_FALSE(events.filter(QStringLiteral("Posting to FailedFile controller failed with message: ")).isEmpty());
    EXPECT_EQ(sql(QStringLiteral("SELECT count(*) FROM ZAZ_FILE")), QStringLiteral("3"));
}

TEST_F(SyncUploadTest, AServerErrorBeforeTheBodyIsReadIsRetriedOnAFreshLoginAndAccepted)
{
    downloadAndChange();
    // The server answers before reading the file's body; the retry comes after a new login.
    server.addFault(
        { { "method", "POST" }, { "path", "/vlx/v1/Files/PostOrPutFile" }, { "status", 500 }, { "times", 1 } });
    auto run = makeRun({ S::vlxssConnect, S::vlxssPostFiles, S::vlxssDisConnect });
    runToEnd(*run);
    EXPECT_TRUE(run->Success()) << events.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(events.contains(QStringLiteral("progress vlxssPostFiles Retrying to send file 0")));
    EXPECT_TRUE(events.filter(QStringLiteral("Retry failed for fileID: ")).isEmpty());
    EXPECT_EQ(countRequests("PUT", "/vlx/v1/Files/PutFailedFile"), 0);
    EXPECT_EQ(run->fileIDs.size(), 2);
    EXPECT_EQ(sql(QStringLiteral("SELECT count(*) FROM ZAZ_FILE")), QStringLiteral("1"));
}

TEST_F(SyncUploadTest, PhotoNamesThatClimbOutOfThePhotoFolderAreNeitherFetchedNorSent)
{
    downloadAndChange();
    TIBF_File *file = store.ObjectManager()->FindAll<TIBF_File>().front();
    TAreaItemNoteHelper notes;
    notes.FromJson(QString());
    notes.AddPhotoNote(QStringLiteral("h1"), QStringLiteral("mobile://../../x"), QStringLiteral("escape"));
    notes.AddPhotoNote(QStringLiteral("h2"), QStringLiteral("mobile://../secret.png"), QStringLiteral("escape"));
    file->SetFileNotes(notes.ToJson());
    app.SaveAnchor();
    // A file outside the photo folder that the note names.
    QDir().mkpath(photoFolder());
    QFile secret(QDir(photoFolder()).filePath(QStringLiteral("../secret.png")));
    ASSERT_TRUE(secret.open(QIODevice::WriteOnly));
    secret.write("not to be sent");
    secret.close();

    auto run = makeRun({ S::vlxssConnect, S::vlxssGetPhotos, S::vlxssPostPhotos, S::vlxssDisConnect });
    runToEnd(*run);
    EXPECT_TRUE(run->Success());
    for (const nlohmann::json &line : server.requests())
        EXPECT_EQ(QString::fromStdString(line.dump()).contains(QStringLiteral("..")), false) << line.dump();
    EXPECT_FALSE(QFile::exists(QDir(photoFolder()).filePath(QStringLiteral("../../x"))));
    EXPECT_TRUE(StoreFolder::contains(folder.takeLog(), QStringLiteral("not a plain file name: ../../x")));
}

} // namespace
} // namespace kirn

namespace kirn {
namespace {

// The current file goes up through the failed-file resource after a login, leaves the device, and
// comes back as the current file by the ID the server gave it; a failed first download is retried.
TEST_F(SyncUploadTest, TheCurrentFileGoesUpAndComesBackAsTheCurrentFile)
{
    downloadAndChange();
    app.SetCurrentFile(store.ObjectManager()->Find<TIBF_File>(TextToGuid(kSeedFile1)));
    ASSERT_TRUE(app.CurrentFile());
    server.addFault({ { "method", "GET" }, { "path", "/vlx/v1/Files/File" }, { "status", 500 }, { "times", 1 } });
    auto run = makeRun({ S::vlxssConnect, S::vlxssPostCurrentFile, S::vlxssGetSpecificFile,
        S::vlxssPostDownloadActivities, S::vlxssDisConnect });
    runToEnd(*run);
    EXPECT_TRUE(run->Success()) << events.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(countRequests("PUT", "/vlx/v1/Files/PutFailedFile"), 1);
    EXPECT_EQ(countRequests("POST", "/vlx/v1/Files/PostOrPutFile"), 0);
    EXPECT_EQ(countRequests("GET", "/vlx/v1/Files/File"), 2) << "the retry fetches the file again";
    ASSERT_EQ(run->fileIDs.size(), 1);
    EXPECT_EQ(run->fileIDs.first().toUpper(), kSeedFile1);
    ASSERT_TRUE(app.CurrentFile());
    EXPECT_TRUE(store.ObjectManager()->IsManaged(app.CurrentFile()));
    EXPECT_EQ(app.CurrentFile()->ID(), TextToGuid(kSeedFile1));
    EXPECT_EQ(sql(QStringLiteral("SELECT count(*) FROM ZAZ_FILE")), QStringLiteral("3"));
}

} // namespace
} // namespace kirn
