// A synchronisation killed (SIGKILL) while it waits for the server, in the middle of the download
// of the files and in the middle of the upload of the device's edited files: the store opens
// afterwards and is sound, it holds the files as they were before or after the step that was cut,
// the next run brings back every file with the device's edits, and the server keeps one copy of
// each file. The moment is the one at which the test server holds back an answer.
//
// The program itself is killed during the download of its first start. A later start of the
// program has no password where no credential store is reachable (as on these machines: the
// password is kept for the session only), so the runs after a kill, and the run killed during the
// upload, are those the synchronisation screen starts once the password was typed again: on the
// same store, in this test program, the killed one started again as a child that only runs.
#include "fixtures/qt_print.h"
#include "fixtures/sync_child_process.h"
#include "load_store.h"
#include "screens/case/program_process_fixture.h"

#include <gtest/gtest.h>

#include <set>

namespace kirn {
namespace {

const QString kInstaller = QStringLiteral("ina.installer");
const QString kInstallerPassword = QStringLiteral("Install&Pass+1");

const QStringList kInstallerFiles = { QStringLiteral("NW-1001"), QStringLiteral("NW-1002") };
const QStringList kSeedAreas = { QStringLiteral("NW-1001 Lobby"), QStringLiteral("NW-1001 Office"),
    QStringLiteral("NW-1002 Lobby"), QStringLiteral("NW-1002 Office") };
const QStringList kEditedAreas
    = { QStringLiteral("NW-1001 Lobby edited on the device"), QStringLiteral("NW-1001 Office edited on the device"),
          QStringLiteral("NW-1002 Lobby edited on the device"), QStringLiteral("NW-1002 Office edited on the device") };

// Where a run is cut: the request whose answer is held back (after one answered normally), and
// what the device holds right after the kill.
struct KillMoment {
    const char *name;
    std::string method;
    std::string path;
    QStringList filesAfterKill;
    QStringList areasAfterKill;
    QStringList statesAfterKill;
    int uploadsAtEnd; // of each of the installer's files on the server, after the next run
};

void PrintTo(const KillMoment &moment, std::ostream *out)
{
    *out << moment.name;
}

class SyncKilledTest : public ProgramProcessFixture {
protected:
    // The first start of the program: the installer's files downloaded.
    void firstSync()
    {
        startProgram(
            server.url(), { QStringLiteral("--sync"), QStringLiteral("all"), QStringLiteral("--quit-after-sync") });
        ASSERT_EQ(exitStatus(), 0);
        ASSERT_EQ(storedFiles(), kInstallerFiles);
    }

    // The installer renames every area and the device marks both files changed.
    void editOnTheDevice()
    {
        mapper::Database store(databaseFile());
        store.execute(QStringLiteral("UPDATE ZAZ_AREA SET NAME = NAME || ' edited on the device'"));
        store.execute(QStringLiteral("UPDATE VOFILE_STATE SET IS_MODIFIED = 1"));
    }

    // The store is whole: SQLite finds no damage and no broken reference, no area is left without
    // its file and no item without its area.
    void expectSoundStore()
    {
        EXPECT_EQ(rowsOf(QStringLiteral("PRAGMA integrity_check")), QStringList { QStringLiteral("ok") });
        EXPECT_EQ(rowsOf(QStringLiteral("PRAGMA foreign_key_check")), QStringList());
        EXPECT_EQ(rowsOf(QStringLiteral("SELECT COUNT(*) FROM ZAZ_AREA WHERE ZAZ_Area_File_ID IS NULL OR "
                                        "ZAZ_Area_File_ID NOT IN (SELECT ZAZ_File_ID FROM ZAZ_FILE)")),
            QStringList { QStringLiteral("0") });
        EXPECT_EQ(rowsOf(QStringLiteral("SELECT COUNT(*) FROM ZAZ_AREA_ITEM WHERE ZAZ_AreaItem_Area_ID IS NULL OR "
                                        "ZAZ_AreaItem_Area_ID NOT IN (SELECT ZAZ_Area_ID FROM ZAZ_AREA)")),
            QStringList { QStringLiteral("0") });
    }

    QStringList storedFiles() { return rowsOf(QStringLiteral("SELECT FILE_ID FROM ZAZ_FILE ORDER BY FILE_ID")); }
    QStringList areasOfFiles()
    {
        return rowsOf(QStringLiteral("SELECT f.FILE_ID || ' ' || a.NAME FROM ZAZ_AREA a JOIN ZAZ_FILE f ON "
                                     "a.ZAZ_Area_File_ID = f.ZAZ_File_ID ORDER BY 1"));
    }
    // The files with a device state, "changed" after those marked changed.
    QStringList fileStates()
    {
        return rowsOf(QStringLiteral("SELECT f.FILE_ID || CASE WHEN s.IS_MODIFIED = 1 THEN ' changed' ELSE '' END "
                                     "FROM VOFILE_STATE s JOIN ZAZ_FILE f ON s.FILE_OID = f.ZAZ_File_ID ORDER BY 1"));
    }
    QString stateRowCount() { return rowsOf(QStringLiteral("SELECT COUNT(*) FROM VOFILE_STATE")).value(0); }

    // Every file of the server once; the installer's two files took so many uploads.
    void expectOneCopyPerFileOnTheServer(int uploads)
    {
        const nlohmann::json files = server.state()["files"];
        std::set<std::string> ids;
        for (const nlohmann::json &file : files) {
            const std::string id = file.value("id", "");
            EXPECT_TRUE(ids.insert(id).second) << id << " is held twice";
            EXPECT_EQ(file.value("failedUploads", -1), 0) << id;
            if (id == "F0000001-0000-4000-8000-000000000001" || id == "F0000002-0000-4000-8000-000000000002") {
                EXPECT_EQ(file.value("uploads", -1), uploads) << id;
            }
        }
        EXPECT_EQ(ids.size(), 4u) << "the seed's four files";
    }
};

TEST_F(SyncKilledTest, TheProgramKilledDuringItsFirstDownloadKeepsNoPartOfItAndTheNextRunBringsEveryFile)
{
    // The second file is held back: the first has arrived, nothing is stored yet.
    server.addFault({ { "method", "GET" }, { "path", "/vlx/v1/Files/File" }, { "delayMs", 600000 }, { "skip", 1 },
        { "times", 1 } });
    startProgram(
        server.url(), { QStringLiteral("--sync"), QStringLiteral("all"), QStringLiteral("--quit-after-sync") });
    ASSERT_TRUE(waitUntilHeld(program, "GET", "/vlx/v1/Files/File")) << "the run never asked for the second file";
    EXPECT_TRUE(KillNow(program));
    server.clearFaults();

    expectSoundStore();
    EXPECT_EQ(storedFiles(), QStringList()) << "the files are stored all at once or not at all";
    EXPECT_EQ(stateRowCount(), QStringLiteral("0"));
    EXPECT_EQ(rowsOf(QStringLiteral("SELECT IS_PROGRAMS_DOWNLOADED || IS_FILES_DOWNLOADED FROM VOSYNC_STATE")),
        QStringList { QStringLiteral("10") });

    ASSERT_TRUE(RunSyncStages(documents(), TSyncRunKind::All, kInstaller, kInstallerPassword));
    expectSoundStore();
    EXPECT_EQ(storedFiles(), kInstallerFiles);
    EXPECT_EQ(areasOfFiles(), kSeedAreas);
    EXPECT_EQ(fileStates(), kInstallerFiles);
    EXPECT_EQ(stateRowCount(), QStringLiteral("2"));
    expectOneCopyPerFileOnTheServer(0);
}

class SyncKilledAfterEditsTest : public SyncKilledTest, public testing::WithParamInterface<KillMoment> { };

TEST_P(SyncKilledAfterEditsTest, ARunKilledWhileItWaitsForTheServerLosesNoEditOfTheDevice)
{
    const KillMoment &moment = GetParam();
    firstSync();
    editOnTheDevice();
    server.addFault(
        { { "method", moment.method }, { "path", moment.path }, { "delayMs", 600000 }, { "skip", 1 }, { "times", 1 } });

    SyncChildProcess child;
    ASSERT_TRUE(child.start(QStringLiteral("SyncKilledChild.RunUntilKilled"), documents()));
    ASSERT_TRUE(child.waitUntilHeld(server, moment.method, moment.path)) << "the run never waited for that answer";
    EXPECT_TRUE(child.kill());
    // The server takes the held request all the same, as a server does whose client went away.
    server.clearFaults();

    expectSoundStore();
    EXPECT_EQ(storedFiles(), moment.filesAfterKill);
    EXPECT_EQ(areasOfFiles(), moment.areasAfterKill);
    EXPECT_EQ(fileStates(), moment.statesAfterKill);
    EXPECT_EQ(stateRowCount(), QString::number(moment.statesAfterKill.size()));

    ASSERT_TRUE(RunSyncStages(documents(), TSyncRunKind::Files, kInstaller, kInstallerPassword));
    expectSoundStore();
    EXPECT_EQ(storedFiles(), kInstallerFiles);
    EXPECT_EQ(areasOfFiles(), kEditedAreas) << "the edits went up and came back";
    EXPECT_EQ(fileStates(), kInstallerFiles) << "nothing is left to upload";
    EXPECT_EQ(stateRowCount(), QStringLiteral("2"));
    expectOneCopyPerFileOnTheServer(moment.uploadsAtEnd);
}

INSTANTIATE_TEST_SUITE_P(Moments, SyncKilledAfterEditsTest,
    testing::Values(
        // The first file is accepted, the second held: the device keeps both files, still changed,
        // until every file is accepted. The next run sends both again.
        KillMoment { "DuringTheUpload", "POST", "/vlx/v1/Files/PostOrPutFile", kInstallerFiles, kEditedAreas,
            { QStringLiteral("NW-1001 changed"), QStringLiteral("NW-1002 changed") }, 2 },
        // Both files were accepted: the device keeps them, with the edits the server holds now,
        // until their new copies are stored; the second download is held. The next run only
        // downloads.
        KillMoment { "DuringTheDownloadAfterTheUpload", "GET", "/vlx/v1/Files/File", kInstallerFiles, kEditedAreas,
            kInstallerFiles, 1 }),
    [](const testing::TestParamInfo<KillMoment> &info) { return std::string(info.param.name); });

// A device of a few hundred edited files, its run cut at several moments between the upload and
// the end of the download: after each cut the device opens with every file and every area it had,
// and the next run ends with every file again and nothing left to upload.
TEST_F(SyncKilledTest, ADeviceOfManyFilesKeepsEveryFileWhereverItsDownloadIsCut)
{
    constexpr int kDeviceFiles = 200;
    // With the installer's three files of the seed, the one without a site assessment date too.
    const int everyFile = kDeviceFiles + 3;
    WriteLoadStore(documents(), LoadStoreShape { kDeviceFiles, 4, 2 });
    // Every file but the one the server keeps locked, whose edits would wait on the device.
    const auto markAllChanged = [this] {
        mapper::Database store(databaseFile());
        store.execute(QStringLiteral("UPDATE VOFILE_STATE SET IS_MODIFIED = 1 WHERE FILE_OID NOT IN (SELECT "
                                     "ZAZ_File_ID FROM ZAZ_FILE WHERE FILE_ID = 'NW-1004')"));
    };
    {
        // Every assigned file comes to this device: the device's own files hold no site assessment
        // date, and a device that takes only the files of the next days leaves those out.
        mapper::Database store(databaseFile());
        store.execute(QStringLiteral("UPDATE VOSETTINGS SET SITE_ASSESSMENT_DAYS_FROM_NOW = 0, PORTAL_URL = '")
            + server.url() + QLatin1Char('\''));
    }
    // The programs the installer's files name, as the device's first synchronisation brought them;
    // then the first run takes the device's files to the server and brings the installer's three.
    ASSERT_TRUE(RunSyncStages(documents(), TSyncRunKind::Programs, kInstaller, kInstallerPassword));
    markAllChanged();
    ASSERT_TRUE(RunSyncStages(documents(), TSyncRunKind::Files, kInstaller, kInstallerPassword));
    // Each file with the number of its areas.
    const QString kAreaCounts
        = QStringLiteral("SELECT f.FILE_ID || ' ' || COUNT(a.ZAZ_Area_ID) FROM ZAZ_FILE f LEFT JOIN ZAZ_AREA a ON "
                         "a.ZAZ_Area_File_ID = f.ZAZ_File_ID GROUP BY f.ZAZ_File_ID ORDER BY 1");
    const QStringList areaCounts = rowsOf(kAreaCounts);
    ASSERT_EQ(areaCounts.size(), everyFile);

    struct Cut {
        const char *moment;
        std::string method;
        std::string path;
        int skip; // requests of that kind answered before the held one
    };
    const Cut cuts[] = {
        { "after the upload, before the download", "PUT", "/vlx/v1/FileActivities/Activity", 0 },
        { "at the first file", "GET", "/vlx/v1/Files/File", 0 },
        { "in the middle of the files", "GET", "/vlx/v1/Files/File", everyFile / 2 },
        { "at the last file", "GET", "/vlx/v1/Files/File", everyFile - 1 },
    };
    for (const Cut &cut : cuts) {
        SCOPED_TRACE(cut.moment);
        markAllChanged();
        server.addFault({ { "method", cut.method }, { "path", cut.path }, { "delayMs", 600000 }, { "skip", cut.skip },
            { "times", 1 } });
        SyncChildProcess child;
        ASSERT_TRUE(child.start(QStringLiteral("SyncKilledChild.RunUntilKilled"), documents()));
        ASSERT_TRUE(child.waitUntilHeld(server, cut.method, cut.path)) << "the run never waited for that answer";
        EXPECT_TRUE(child.kill());
        server.clearFaults();

        expectSoundStore();
        EXPECT_EQ(rowsOf(kAreaCounts), areaCounts);
        EXPECT_EQ(stateRowCount(), QString::number(everyFile));

        ASSERT_TRUE(RunSyncStages(documents(), TSyncRunKind::Files, kInstaller, kInstallerPassword));
        expectSoundStore();
        EXPECT_EQ(rowsOf(kAreaCounts), areaCounts);
        EXPECT_EQ(stateRowCount(), QString::number(everyFile));
        EXPECT_EQ(rowsOf(QStringLiteral("SELECT COUNT(*) FROM VOFILE_STATE WHERE IS_MODIFIED = 1")),
            QStringList { QStringLiteral("0") })
            << "nothing is left to upload";
    }
}

// The killed child of the tests above: runs the file stages until it is killed.
TEST(SyncKilledChild, RunUntilKilled)
{
    const QString documents = SyncChildProcess::documentsOfChild();
    if (documents.isEmpty())
        GTEST_SKIP() << "runs only as the child of SyncKilledAfterEditsTest";
    RunSyncStages(documents, TSyncRunKind::Files, kInstaller, kInstallerPassword);
    ADD_FAILURE() << "the run ended before it was killed";
}

} // namespace
} // namespace kirn
