// One file edited on this device and by another device on the server: a one-sided edit goes its
// way as before, an edit on both sides is named by the run, keeps the device's edit unsent and
// marked across a restart and leaves the server's copy as it was, and the person's choice of a
// copy ends with device and server agreeing.
#include "other_device_edit.h"
#include "sync_run_fixture.h"

#include "app/file_conflict_marks.h"
#include "app/file_state_marks.h"
#include "fixtures/store_folder.h"
#include "helpers/guid_text.h"
#include "model/ibf_area.h"
#include "model/ibf_area_item.h"
#include "model/ibf_client_info.h"
#include "model/ibf_file.h"
#include "platform/mapper/database.h"
#include "platform/mapper/statement.h"

namespace kirn {
namespace {

using S = TVLXSyncStage;

const QString kDevicePhone = QStringLiteral("555-0101");
const QString kSeedFile2 = QStringLiteral("F0000002-0000-4000-8000-000000000002");
const std::string kSeedZip = R"("Zip":"01970")";
const std::string kOtherDeviceZip = R"("Zip":"01971")";

class SyncConflictTest : public SyncRunFixture {
protected:
    // Downloads the installer's files as a fresh device does.
    void download()
    {
        auto run = makeRun({ S::vlxssConnect, S::vlxssGetPrograms, S::vlxssGetFiles, S::vlxssDisConnect });
        runToEnd(*run);
        ASSERT_TRUE(run->Success()) << events.join(QLatin1Char('\n')).toStdString();
        events.clear();
    }

    // The Sync Files stages of the synchronisation screen, photos left out; the server's request
    // log then holds this run's requests alone.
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

    TIBF_File *file1() { return store.ObjectManager()->Find<TIBF_File>(TextToGuid(kSeedFile1)); }

    void editPhoneOnDevice(const QString &phone = kDevicePhone)
    {
        TIBF_File *file = file1();
        ASSERT_TRUE(file && file->ClientInfo());
        file->ClientInfo()->SetPhoneCell(phone);
        MarkFileAsChanged(file);
        app.SaveAnchor();
    }

    void otherDeviceEditsZip(const std::string &from = kSeedZip, const std::string &to = kOtherDeviceZip)
    {
        OtherDeviceEdits(server, kSeedFile1, kInstallerName, kInstallerPassword, from, to);
    }

    // The downloaded file edited here (the phone) and by the other device (the zip), then Sync
    // Files: the file is changed on both sides.
    void editOnBothSidesAndSync()
    {
        download();
        otherDeviceEditsZip();
        editPhoneOnDevice();
        syncFiles();
    }

    static std::string zipText(const QString &zip) { return "\"Zip\":\"" + zip.toStdString() + "\""; }
    std::string serverCopy() { return server.file(kSeedFile1).toStdString(); }
    bool serverHasDevicePhone() { return serverCopy().find(kDevicePhone.toStdString()) != std::string::npos; }
    bool serverHasOtherZip() { return serverCopy().find(kOtherDeviceZip) != std::string::npos; }
    QString devicePhone() { return file1()->ClientInfo()->PhoneCell(); }
    QString deviceZip() { return file1()->ClientInfo()->Zip(); }
};

// Who edited the file before the device's Sync Files (an empty text: nobody), one case after the
// other on the same device and server.
struct EditCase {
    const char *name;
    QString devicePhone;
    QString otherDeviceZip;
};

TEST_F(SyncConflictTest, AnEditOnOneSideSynchronisesAndAnEditOnBothSidesIsNamedAndKept)
{
    download();
    const EditCase cases[] = {
        { "nobody", QString(), QString() },
        { "this device only", QStringLiteral("555-0101"), QString() },
        { "the other device only", QString(), QStringLiteral("01971") },
        { "both", QStringLiteral("555-0202"), QStringLiteral("01972") },
    };
    QString zip = QStringLiteral("01970");
    for (const EditCase &edit : cases) {
        SCOPED_TRACE(edit.name);
        const QString phoneBefore = devicePhone();
        if (!edit.otherDeviceZip.isEmpty())
            otherDeviceEditsZip(zipText(zip), zipText(edit.otherDeviceZip));
        if (!edit.devicePhone.isEmpty())
            editPhoneOnDevice(edit.devicePhone);
        const std::string serverBefore = serverCopy();
        const bool both = !edit.devicePhone.isEmpty() && !edit.otherDeviceZip.isEmpty();

        auto run = syncFiles();
        EXPECT_TRUE(run->Success()) << events.join(QLatin1Char('\n')).toStdString();
        ASSERT_TRUE(file1());
        if (both) {
            EXPECT_EQ(serverCopy(), serverBefore) << "the server's copy is not replaced";
            EXPECT_EQ(devicePhone(), edit.devicePhone) << "the device's edit is kept";
            EXPECT_EQ(deviceZip(), zip);
            EXPECT_TRUE(IsFileMarkedAsChanged(file1()));
            EXPECT_TRUE(IsFileChangedOnBothSides(file1()));
            ASSERT_EQ(run->changedOnBothSides.size(), 1);
            EXPECT_TRUE(run->changedOnBothSides.first().startsWith(
                QStringLiteral("Client 1 Ltd: changed on this device and on the server")));
            EXPECT_TRUE(
                events.contains(QStringLiteral("progress vlxssPostFiles %1 1").arg(run->changedOnBothSides.first())));
            EXPECT_TRUE(events.filter(QStringLiteral("Retrying to send file")).isEmpty());
            EXPECT_EQ(countRequests("PUT", "/vlx/v1/Files/PutFailedFile"), 0);
            EXPECT_EQ(store.ObjectManager()->FindAll<TIBF_File>().size(), 3u) << "the other files went their way";
            continue;
        }
        if (!edit.otherDeviceZip.isEmpty())
            zip = edit.otherDeviceZip;
        const QString phone = edit.devicePhone.isEmpty() ? phoneBefore : edit.devicePhone;
        EXPECT_TRUE(run->changedOnBothSides.isEmpty());
        EXPECT_EQ(countRequests("POST", "/vlx/v1/Files/PostOrPutFile"), edit.devicePhone.isEmpty() ? 0 : 1);
        EXPECT_FALSE(IsFileMarkedAsChanged(file1()));
        EXPECT_FALSE(IsFileChangedOnBothSides(file1()));
        // Server and device hold the same copy, with every edit in it.
        EXPECT_NE(serverCopy().find(zipText(zip)), std::string::npos);
        if (!phone.isEmpty()) {
            EXPECT_NE(serverCopy().find(phone.toStdString()), std::string::npos);
        }
        EXPECT_EQ(deviceZip(), zip);
        EXPECT_EQ(devicePhone(), phone);
    }
}

// An upload the server accepted in a run that did not end well: the download after it failed,
// or a later file was refused so that the files keep their marks. The copy the device keeps is the
// one the server holds, so the device's next edit goes up as a one-sided edit, also after a new
// start, and only another device's edit in between makes it an edit on both sides.
TEST_F(SyncConflictTest, AnAcceptedUploadInARunThatFailedIsTheCopyTheNextEditReplaces)
{
    enum class Cut { Download, LaterFile };
    struct CutCase {
        const char *name;
        Cut cut;
        QString otherDeviceZip; // empty: nobody else edits in between
    };
    const CutCase cases[] = {
        { "the download fails", Cut::Download, QString() },
        { "a later file is refused", Cut::LaterFile, QString() },
        { "the other device edits in between", Cut::Download, QStringLiteral("01973") },
    };
    download();
    QString zip = QStringLiteral("01970");
    int round = 0;
    for (const CutCase &cut : cases) {
        SCOPED_TRACE(cut.name);
        const QString sentPhone = QStringLiteral("555-01%1").arg(++round, 2, 10, QLatin1Char('0'));
        editPhoneOnDevice(sentPhone);
        if (cut.cut == Cut::Download) {
            server.addFault({ { "method", "GET" }, { "path", "/vlx/v1/Files/AssignedFiles" }, { "status", 500 } });
        } else {
            // The second file goes up after the first and is refused by both resources.
            TIBF_File *second = store.ObjectManager()->Find<TIBF_File>(TextToGuid(kSeedFile2));
            ASSERT_NE(second, nullptr);
            MarkFileAsChanged(second);
            app.SaveAnchor();
            server.addFault(
                { { "method", "POST" }, { "path", "/vlx/v1/Files/PostOrPutFile" }, { "status", 400 }, { "skip", 1 } });
            server.addFault({ { "method", "PUT" }, { "path", "/vlx/v1/Files/PutFailedFile" }, { "status", 400 } });
        }
        auto cutRun = makeRun({ S::vlxssConnect, S::vlxssPostFiles, S::vlxssGetFiles, S::vlxssDisConnect });
        cutRun->maxRetryCount = 0;
        runToEnd(*cutRun);
        server.clearFaults();
        ASSERT_FALSE(cutRun->Success());
        reloadStore();
        ASSERT_TRUE(serverCopy().find(sentPhone.toStdString()) != std::string::npos) << "the upload was accepted";
        ASSERT_EQ(IsFileMarkedAsChanged(file1()), cut.cut == Cut::LaterFile);

        if (!cut.otherDeviceZip.isEmpty())
            otherDeviceEditsZip(zipText(zip), zipText(cut.otherDeviceZip));
        const QString nextPhone = QStringLiteral("555-02%1").arg(round, 2, 10, QLatin1Char('0'));
        editPhoneOnDevice(nextPhone);
        const std::string serverBefore = serverCopy();
        auto run = syncFiles();
        EXPECT_TRUE(run->Success()) << events.join(QLatin1Char('\n')).toStdString();
        if (cut.otherDeviceZip.isEmpty()) {
            EXPECT_TRUE(run->changedOnBothSides.isEmpty()) << "a false conflict with the device's own upload";
            EXPECT_NE(serverCopy().find(nextPhone.toStdString()), std::string::npos);
            EXPECT_FALSE(IsFileMarkedAsChanged(file1()));
            EXPECT_FALSE(IsFileChangedOnBothSides(file1()));
            EXPECT_EQ(devicePhone(), nextPhone);
        } else {
            EXPECT_EQ(run->changedOnBothSides.size(), 1);
            EXPECT_EQ(serverCopy(), serverBefore) << "the other device's edit was replaced";
            EXPECT_EQ(devicePhone(), nextPhone);
            EXPECT_TRUE(IsFileChangedOnBothSides(file1()));
        }
    }
}

// A store written before the device kept the server's versions: it opens with the columns added,
// its changed file keeps its mark, and the file goes up as it did then, with no version to compare.
TEST_F(SyncConflictTest, AStoreFromBeforeTheVersionsOpensAndItsChangedFileGoesUpAsBefore)
{
    download();
    editPhoneOnDevice();
    for (const char *column : { "SERVER_VERSION", "IS_CHANGED_ON_BOTH_SIDES", "SERVER_VERSION_AT_CONFLICT" })
        store.SQLiteAdapter().execute(QStringLiteral("ALTER TABLE VOFILE_STATE DROP COLUMN ") + QLatin1String(column));
    {
        folder.takeLog();
        TLocalDatabase reopened(folder.setup);
        EXPECT_TRUE(
            StoreFolder::contains(folder.takeLog(), QStringLiteral("DB Rebuild because of the following issues:")));
        EXPECT_TRUE(reopened.DatabaseManager().validateDatabase().isValid());
    }
    reloadStore();
    ASSERT_TRUE(file1());
    EXPECT_TRUE(IsFileMarkedAsChanged(file1()));
    EXPECT_EQ(ServerVersionOfFile(file1()), QString());
    EXPECT_FALSE(IsFileChangedOnBothSides(file1()));

    auto run = syncFiles();
    EXPECT_TRUE(run->Success()) << events.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(run->changedOnBothSides.isEmpty());
    EXPECT_TRUE(serverHasDevicePhone());
    EXPECT_FALSE(IsFileMarkedAsChanged(file1()));
    EXPECT_FALSE(ServerVersionOfFile(file1()).isEmpty()) << "the new copy brings its version";
}

TEST_F(SyncConflictTest, AFileChangedOnBothSidesStaysMarkedAndUnsentAcrossARestartAndTheNextSync)
{
    editOnBothSidesAndSync();
    ASSERT_TRUE(IsFileChangedOnBothSides(file1()));
    const std::string serverBefore = serverCopy();

    // A new start reads the same marks; the next sync names the file again and still sends nothing over it.
    reloadStore();
    EXPECT_TRUE(IsFileMarkedAsChanged(file1()));
    EXPECT_TRUE(IsFileChangedOnBothSides(file1()));
    EXPECT_EQ(devicePhone(), kDevicePhone);
    auto again = syncFiles();
    EXPECT_EQ(again->changedOnBothSides.size(), 1);
    EXPECT_EQ(serverCopy(), serverBefore);
    EXPECT_EQ(devicePhone(), kDevicePhone);
    EXPECT_TRUE(IsFileChangedOnBothSides(file1()));
}

TEST_F(SyncConflictTest, KeepingThisDevicesCopySendsItAndBothSidesAgree)
{
    editOnBothSidesAndSync();
    ASSERT_TRUE(IsFileChangedOnBothSides(file1()));

    KeepDeviceCopyOfFile(file1());
    reloadStore();
    auto run = syncFiles();
    EXPECT_TRUE(run->changedOnBothSides.isEmpty()) << events.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(serverHasDevicePhone());
    EXPECT_FALSE(serverHasOtherZip()) << "the device's copy replaced the server's whole";
    EXPECT_EQ(devicePhone(), kDevicePhone);
    EXPECT_EQ(deviceZip(), QStringLiteral("01970"));
    EXPECT_FALSE(IsFileMarkedAsChanged(file1()));
    EXPECT_FALSE(IsFileChangedOnBothSides(file1()));
}

TEST_F(SyncConflictTest, KeepingThisDevicesCopyDoesNotReplaceACopyNewerThanTheOneThePersonSaw)
{
    editOnBothSidesAndSync();
    KeepDeviceCopyOfFile(file1());
    // The other device edits again after the person chose.
    otherDeviceEditsZip(kOtherDeviceZip, R"("Zip":"01972")");
    const std::string newest = serverCopy();

    auto run = syncFiles();
    EXPECT_EQ(run->changedOnBothSides.size(), 1);
    EXPECT_EQ(serverCopy(), newest);
    EXPECT_EQ(devicePhone(), kDevicePhone);
    EXPECT_TRUE(IsFileChangedOnBothSides(file1()));
}

TEST_F(SyncConflictTest, TakingTheServersCopyDownloadsItAndBothSidesAgree)
{
    // Besides the phone, an item made on this device alone, which the server's copy does not have.
    download();
    otherDeviceEditsZip();
    editPhoneOnDevice();
    {
        TIBF_File *file = file1();
        auto *area = file->Areas().at(0);
        auto *item = new TIBF_AreaItem;
        item->SetName(QStringLiteral("Boiler room"));
        item->SetClassIdentifier(QStringLiteral("Lamp"));
        item->SetArea(area);
        area->AreaItems().append(item);
        store.ObjectManager()->SaveOrUpdate(file);
        app.SaveAnchor();
    }
    syncFiles();
    ASSERT_TRUE(IsFileChangedOnBothSides(file1()));
    const std::string serverBefore = serverCopy();
    ASSERT_EQ(serverBefore.find("Boiler room"), std::string::npos);
    const auto deviceItems = [&] {
        QStringList names;
        for (qsizetype i = 0; i < file1()->Areas().count(); ++i)
            for (qsizetype j = 0; j < file1()->Areas().at(i)->AreaItems().count(); ++j)
                names << file1()->Areas().at(i)->AreaItems().at(j)->Name();
        return names;
    };
    ASSERT_TRUE(deviceItems().contains(QStringLiteral("Boiler room")));
    // The stored rows of the item, read as a new start would.
    const auto storedItemRows = [&] {
        mapper::Database raw(folder.databaseFile());
        mapper::Statement rows(raw, QStringLiteral("SELECT COUNT(*) FROM ZAZ_AREA_ITEM WHERE NAME = 'Boiler room'"));
        return rows.step() ? rows.columnText(0) : QString();
    };
    ASSERT_EQ(storedItemRows(), QStringLiteral("1"));

    TakeServerCopyOfFile(file1());
    reloadStore();
    auto run = syncFiles();
    EXPECT_TRUE(run->changedOnBothSides.isEmpty());
    EXPECT_EQ(countRequests("POST", "/vlx/v1/Files/PostOrPutFile"), 0) << "nothing is sent";
    EXPECT_EQ(serverCopy(), serverBefore);
    EXPECT_EQ(deviceZip(), QStringLiteral("01971"));
    EXPECT_NE(devicePhone(), kDevicePhone);
    EXPECT_FALSE(deviceItems().contains(QStringLiteral("Boiler room"))) << "the server's copy holds no such item";
    EXPECT_EQ(storedItemRows(), QStringLiteral("0")) << "no row of the device's own item is left in the store";
    EXPECT_FALSE(IsFileMarkedAsChanged(file1()));
    EXPECT_FALSE(IsFileChangedOnBothSides(file1()));

    // A later edit goes up as any edit does.
    editPhoneOnDevice(QStringLiteral("555-0177"));
    syncFiles();
    EXPECT_EQ(devicePhone(), QStringLiteral("555-0177"));
    EXPECT_NE(serverCopy().find("555-0177"), std::string::npos);
}

// Taking the server's copy and then editing the file again before the next synchronisation: the
// new edit is not thrown away with the old one; it is named as changed on both sides again.
TEST_F(SyncConflictTest, AnEditMadeAfterTakingTheServersCopyIsKept)
{
    editOnBothSidesAndSync();
    TakeServerCopyOfFile(file1());
    reloadStore();
    editPhoneOnDevice(QStringLiteral("555-0199"));
    reloadStore();
    auto run = syncFiles();
    EXPECT_EQ(devicePhone(), QStringLiteral("555-0199"));
    EXPECT_TRUE(IsFileMarkedAsChanged(file1()));
    EXPECT_EQ(run->changedOnBothSides.size(), 1);
}

} // namespace
} // namespace kirn
