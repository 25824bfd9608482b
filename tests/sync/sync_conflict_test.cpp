// One file edited on this device and by another device on the server. A one-sided edit goes its
// way as before; edits of different values on both sides are merged and sent without a question;
// a value changed on both sides in different ways holds the file back, named by the run, with both
// values kept across a restart and the server's copy left as it was, until the person's choice
// decides those values only. A device whose sent value a person's choice replaced is told. A file
// downloaded before the device kept base copies is held back whole, as before.
#include "other_device_edit.h"
#include "sync_run_fixture.h"

#include "app/error_text.h"
#include "app/file_conflict_marks.h"
#include "app/file_state_marks.h"
#include "fixtures/full_store.h"
#include "fixtures/store_folder.h"
#include "helpers/guid_text.h"
#include "model/area_item_class_mappings.h"
#include "model/ibf_area.h"
#include "model/ibf_area_item.h"
#include "model/ibf_client_info.h"
#include "model/ibf_file.h"
#include "model/json/area_item_note_helper.h"
#include "orm/text_document_merge.h"
#include "platform/mapper/database.h"
#include "platform/mapper/statement.h"
#include "sync/merged_copy.h"

#include <QRegularExpression>

namespace kirn {
namespace {

using S = TVLXSyncStage;

const QString kDevicePhone = QStringLiteral("555-0101");
const QString kOtherPhone = QStringLiteral("555-0303");
const QString kOtherZip = QStringLiteral("01971");
const QString kSeedZip = QStringLiteral("01970");
const QString kSeedFile2 = QStringLiteral("F0000002-0000-4000-8000-000000000002");
const QString kClientID = QStringLiteral("{C0000001-0000-4000-8000-000000000001}");

class SyncConflictTest : public SyncRunFixture {
protected:
    // The fields are named by the model: no class mappings of an earlier test in the process.
    SyncConflictTest() { RebuildClassMappings(*store.ObjectManager()); }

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

    void editOnDevice(const std::function<void(TIBF_ClientInfo &)> &edit)
    {
        TIBF_File *file = file1();
        ASSERT_TRUE(file && file->ClientInfo());
        edit(*file->ClientInfo());
        MarkFileAsChanged(file);
        app.SaveAnchor();
    }
    void editPhoneOnDevice(const QString &phone = kDevicePhone)
    {
        editOnDevice([&](TIBF_ClientInfo &client) { client.SetPhoneCell(phone); });
    }

    void otherDeviceSets(const char *member, const QString &value)
    {
        OtherDeviceSets(
            server, kSeedFile1, kInstallerName, kInstallerPassword, "ZAZ_ClientInfo", member, value.toStdString());
    }

    // This device's phone and the other device's phone (and zip): the same value changed on both
    // sides, then Sync Files.
    void changeThePhoneOnBothSidesAndSync()
    {
        download();
        otherDeviceSets("PhoneCell", kOtherPhone);
        otherDeviceSets("Zip", kOtherZip);
        editPhoneOnDevice();
        syncFiles();
    }

    // A client value of the server's copy; "<absent>" when the copy lacks it.
    QString serverValue(const char *member)
    {
        std::optional<JsonValue> copy = ParseJson(server.file(kSeedFile1));
        JsonValue *client = copy ? ObjectOfType(*copy, "ZAZ_ClientInfo") : nullptr;
        const JsonValue *value = client ? client->find(member) : nullptr;
        return value ? value->toText() : QStringLiteral("<absent>");
    }
    QString devicePhone() { return file1()->ClientInfo()->PhoneCell(); }
    QString deviceZip() { return file1()->ClientInfo()->Zip(); }

    QString stored(const QString &sql)
    {
        mapper::Database raw(folder.databaseFile());
        mapper::Statement rows(raw, sql);
        return rows.step() ? rows.columnText(0) : QString();
    }

    // The device as it was before it kept base copies: its files have none.
    void forgetBaseCopies()
    {
        store.SQLiteAdapter().execute(QStringLiteral("DELETE FROM VOFILE_BASE_COPY"));
        reloadStore();
    }

    QStringList deviceItemNames()
    {
        QStringList names;
        for (qsizetype i = 0; i < file1()->Areas().count(); ++i)
            for (qsizetype j = 0; j < file1()->Areas().at(i)->AreaItems().count(); ++j)
                names << file1()->Areas().at(i)->AreaItems().at(j)->Name();
        return names;
    }

    // The file's text notes, as the device holds them.
    QStringList deviceNoteTexts()
    {
        TAreaItemNoteHelper notes;
        notes.FromJson(file1()->FileNotes().valueOrDefault());
        QStringList texts;
        for (const TAreaItemTextNote *note : notes.GetTextNotes())
            texts << note->text;
        return texts;
    }
    QString serverNotes()
    {
        std::optional<JsonValue> copy = ParseJson(server.file(kSeedFile1));
        const JsonValue *notes = copy ? copy->find("FileNotes") : nullptr;
        return notes ? notes->toText() : QString();
    }
    void addNoteOnDevice(const QString &text)
    {
        TIBF_File *file = file1();
        TAreaItemNoteHelper notes;
        notes.FromJson(file->FileNotes().valueOrDefault());
        notes.AddTextNote(QString(), text);
        file->SetFileNotes(notes.ToJson());
        MarkFileAsChanged(file);
        app.SaveAnchor();
    }
    // The other device changes the notes document of the server's copy.
    void otherDeviceChangesNotes(const std::function<void(nlohmann::ordered_json &notes)> &change)
    {
        OtherDeviceChanges(server, kSeedFile1, kInstallerName, kInstallerPassword, [&](JsonValue &root) {
            nlohmann::ordered_json notes = nlohmann::ordered_json::parse(root.find("FileNotes")->text);
            change(notes);
            SetText(root, "FileNotes", notes.dump());
        });
    }
    TIBF_AreaItem *deviceItem(const QString &name)
    {
        for (qsizetype i = 0; i < file1()->Areas().count(); ++i)
            for (qsizetype j = 0; j < file1()->Areas().at(i)->AreaItems().count(); ++j)
                if (file1()->Areas().at(i)->AreaItems().at(j)->Name() == name)
                    return file1()->Areas().at(i)->AreaItems().at(j);
        return nullptr;
    }

    void addItemOnDevice(const QString &name)
    {
        TIBF_File *file = file1();
        auto *area = file->Areas().at(0);
        auto *item = new TIBF_AreaItem;
        item->SetName(name);
        item->SetClassIdentifier(QStringLiteral("Lamp"));
        item->SetArea(area);
        area->AreaItems().append(item);
        store.ObjectManager()->SaveOrUpdate(file);
        MarkFileAsChanged(file);
        app.SaveAnchor();
    }
};

// Who edited what before the device's Sync Files (an empty text: nobody), one case after the other
// on the same device and server.
struct EditCase {
    const char *name;
    QString devicePhone;
    QString otherPhone;
    QString otherZip;
};

TEST_F(SyncConflictTest, EditsOfDifferentValuesAreMergedAndSentAndAValueChangedOnBothSidesIsHeldBack)
{
    download();
    const EditCase cases[] = {
        { "nobody", QString(), QString(), QString() },
        { "this device only", QStringLiteral("555-0101"), QString(), QString() },
        { "the other device only", QString(), QString(), QStringLiteral("01971") },
        { "both, each its own value", QStringLiteral("555-0102"), QString(), QStringLiteral("01972") },
        { "both, the same value", QStringLiteral("555-0103"), QStringLiteral("555-0303"), QString() },
    };
    QString zip = kSeedZip;
    for (const EditCase &edit : cases) {
        SCOPED_TRACE(edit.name);
        const QString phoneBefore = devicePhone();
        if (!edit.otherZip.isEmpty())
            otherDeviceSets("Zip", edit.otherZip);
        if (!edit.otherPhone.isEmpty())
            otherDeviceSets("PhoneCell", edit.otherPhone);
        if (!edit.devicePhone.isEmpty())
            editPhoneOnDevice(edit.devicePhone);
        const std::string serverBefore = server.file(kSeedFile1).toStdString();
        const bool merged = !edit.devicePhone.isEmpty() && !edit.otherZip.isEmpty();

        auto run = syncFiles();
        EXPECT_TRUE(run->Success()) << events.join(QLatin1Char('\n')).toStdString();
        ASSERT_TRUE(file1());
        EXPECT_TRUE(events.filter(QStringLiteral("Retrying to send file")).isEmpty());
        EXPECT_EQ(countRequests("PUT", "/vlx/v1/Files/PutFailedFile"), 0);
        if (!edit.otherPhone.isEmpty()) {
            EXPECT_EQ(server.file(kSeedFile1).toStdString(), serverBefore) << "the server's copy is not replaced";
            EXPECT_EQ(devicePhone(), edit.devicePhone) << "the device's value is kept";
            EXPECT_TRUE(IsFileMarkedAsChanged(file1()));
            EXPECT_TRUE(IsFileChangedOnBothSides(file1()));
            ASSERT_EQ(run->changedOnBothSides.size(), 1);
            EXPECT_EQ(run->changedOnBothSides.first(),
                QStringLiteral("Client 1 Ltd: changed on this device and on the server; one value collides; held "
                               "back, not sent, until you choose"));
            EXPECT_TRUE(
                events.contains(QStringLiteral("progress vlxssPostFiles %1 1").arg(run->changedOnBothSides.first())));
            EXPECT_EQ(store.ObjectManager()->FindAll<TIBF_File>().size(), 3u) << "the other files went their way";
            continue;
        }
        if (!edit.otherZip.isEmpty())
            zip = edit.otherZip;
        const QString phone = edit.devicePhone.isEmpty() ? phoneBefore : edit.devicePhone;
        EXPECT_TRUE(run->changedOnBothSides.isEmpty());
        EXPECT_EQ(run->mergedFiles.size(), merged ? 1 : 0);
        if (merged) {
            EXPECT_TRUE(events.contains(QStringLiteral(
                "progress vlxssPostFiles Client 1 Ltd: changed on this device and on the server; merged, no value "
                "collided 1")))
                << events.join(QLatin1Char('\n')).toStdString();
            EXPECT_EQ(countRequests("GET", "/vlx/v1/Files/File"), 1 + 3) << "the server's copy, then every file";
        }
        // Refused once when merged, then taken.
        EXPECT_EQ(countRequests("POST", "/vlx/v1/Files/PostOrPutFile"),
            edit.devicePhone.isEmpty() ? 0
                : merged               ? 2
                                       : 1)
            << events.join(QLatin1Char('\n')).toStdString();
        EXPECT_FALSE(IsFileMarkedAsChanged(file1()));
        EXPECT_FALSE(IsFileChangedOnBothSides(file1()));
        // Server and device hold the same copy, with every edit in it.
        EXPECT_EQ(serverValue("Zip"), zip);
        EXPECT_EQ(deviceZip(), zip);
        if (!phone.isEmpty()) {
            EXPECT_EQ(serverValue("PhoneCell"), phone);
        }
        EXPECT_EQ(devicePhone(), phone);
    }
}

// A newer device adds a member this version does not know; this device changes the phone. The
// merge takes the member as one more value changed on the server's side only: the server ends up
// with both.
TEST_F(SyncConflictTest, AMemberOnlyANewerDeviceKnowsIsMergedAsAValue)
{
    download();
    OtherDeviceEdits(server, kSeedFile1, kInstallerName, kInstallerPassword, R"("Company":"Client 1 Ltd")",
        R"("Company":"Client 1 Ltd","FutureClientMember":{"tier":"gold"})");
    editPhoneOnDevice();
    auto run = syncFiles();
    EXPECT_TRUE(run->Success()) << events.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(run->mergedFiles.size(), 1);
    EXPECT_TRUE(run->changedOnBothSides.isEmpty());
    EXPECT_EQ(serverValue("PhoneCell"), kDevicePhone);
    EXPECT_EQ(serverValue("FutureClientMember"), QStringLiteral(R"({"tier":"gold"})"));
    EXPECT_EQ(devicePhone(), kDevicePhone);
}

// The device keeps the copy it last had of the server's with each file, written with the file, and
// lets it go with the file.
TEST_F(SyncConflictTest, TheBaseCopyOfAFileIsKeptWithItAndGoesWithIt)
{
    const QString baseCopies = QStringLiteral("SELECT COUNT(*) FROM VOFILE_BASE_COPY");
    download();
    EXPECT_EQ(stored(baseCopies), QStringLiteral("3"));
    editPhoneOnDevice();
    // Sent and not downloaded again: the file leaves the device, and its base copy with it.
    auto run = makeRun({ S::vlxssConnect, S::vlxssPostFiles, S::vlxssDisConnect });
    runToEnd(*run);
    ASSERT_TRUE(run->Success()) << events.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(stored(QStringLiteral("SELECT COUNT(*) FROM ZAZ_FILE")), QStringLiteral("0"));
    EXPECT_EQ(stored(baseCopies), QStringLiteral("0"));
}

// An upload the server accepted in a run that did not end well: the download after it failed,
// or a later file was refused so that the files keep their marks. The copy the device keeps is the
// one the server holds, so the device's next edit goes up as a one-sided edit, also after a new
// start, and another device's edit in between is merged with it.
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
        ASSERT_EQ(serverValue("PhoneCell"), sentPhone) << "the upload was accepted";
        ASSERT_EQ(IsFileMarkedAsChanged(file1()), cut.cut == Cut::LaterFile);

        if (!cut.otherDeviceZip.isEmpty())
            otherDeviceSets("Zip", cut.otherDeviceZip);
        const QString zip = serverValue("Zip");
        const QString nextPhone = QStringLiteral("555-02%1").arg(round, 2, 10, QLatin1Char('0'));
        editPhoneOnDevice(nextPhone);
        auto run = syncFiles();
        EXPECT_TRUE(run->Success()) << events.join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(run->changedOnBothSides.isEmpty()) << "a false conflict with the device's own upload";
        EXPECT_EQ(run->mergedFiles.size(), cut.otherDeviceZip.isEmpty() ? 0 : 1);
        EXPECT_EQ(serverValue("PhoneCell"), nextPhone);
        EXPECT_EQ(serverValue("Zip"), zip) << "the other device's edit was replaced";
        EXPECT_FALSE(IsFileMarkedAsChanged(file1()));
        EXPECT_FALSE(IsFileChangedOnBothSides(file1()));
        EXPECT_EQ(devicePhone(), nextPhone);
        EXPECT_EQ(deviceZip(), zip);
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
    EXPECT_EQ(serverValue("PhoneCell"), kDevicePhone);
    EXPECT_FALSE(IsFileMarkedAsChanged(file1()));
    EXPECT_FALSE(ServerVersionOfFile(file1()).isEmpty()) << "the new copy brings its version";
}

TEST_F(SyncConflictTest, AFileHeldBackKeepsBothValuesAcrossARestartAndTheNextSyncSendsNothing)
{
    changeThePhoneOnBothSidesAndSync();
    ASSERT_TRUE(IsFileChangedOnBothSides(file1()));
    const std::string serverBefore = server.file(kSeedFile1).toStdString();

    // A new start reads the same marks and lists the same colliding value, with both sides.
    reloadStore();
    EXPECT_TRUE(IsFileMarkedAsChanged(file1()));
    EXPECT_TRUE(IsFileChangedOnBothSides(file1()));
    EXPECT_EQ(devicePhone(), kDevicePhone);
    const std::vector<CollidingValue> values = CollidingValuesOf(*file1());
    ASSERT_EQ(values.size(), 1u);
    EXPECT_EQ(values[0].object, QStringLiteral("Client Info \"Client 1 Ltd\""));
    EXPECT_EQ(values[0].field, QStringLiteral("Cell Phone"));
    EXPECT_EQ(values[0].mine, kDevicePhone);
    EXPECT_EQ(values[0].theirs, kOtherPhone);

    // The next sync names the file again and sends nothing of it.
    auto again = syncFiles();
    EXPECT_EQ(again->changedOnBothSides.size(), 1);
    EXPECT_EQ(countRequests("POST", "/vlx/v1/Files/PostOrPutFile"), 0);
    EXPECT_EQ(server.file(kSeedFile1).toStdString(), serverBefore);
    EXPECT_EQ(devicePhone(), kDevicePhone);
    EXPECT_TRUE(IsFileChangedOnBothSides(file1()));
}

// A merged copy the store refuses to keep: the run fails in words a worker understands (the
// statement belongs in the log), the device keeps its own edit, marked, the server's copy stays as
// it was, and the next synchronisation merges and sends.
TEST_F(SyncConflictTest, AMergedCopyTheStoreRefusesFailsInPlainWordsAndKeepsTheEdit)
{
    download();
    otherDeviceSets("Zip", kOtherZip);
    editPhoneOnDevice();
    const std::string serverBefore = server.file(kSeedFile1).toStdString();
    for (const char *event : { "INSERT", "UPDATE" })
        store.SQLiteAdapter().execute(QStringLiteral("CREATE TRIGGER refuse_%1 BEFORE %1 ON VOFILE_BASE_COPY "
                                                     "BEGIN SELECT RAISE(ABORT, 'refused'); END")
                                          .arg(QLatin1String(event)));

    auto refused = syncFiles();
    EXPECT_FALSE(refused->Success());
    EXPECT_TRUE(refused->errorString.startsWith(QStringLiteral("Client 1 Ltd: ")))
        << refused->errorString.toStdString();
    for (const char *raw : { "SQLite", "VOFILE", "refused" })
        EXPECT_FALSE(refused->errorString.contains(QLatin1String(raw))) << refused->errorString.toStdString();
    EXPECT_EQ(server.file(kSeedFile1).toStdString(), serverBefore);
    ASSERT_TRUE(file1());
    EXPECT_EQ(devicePhone(), kDevicePhone);
    EXPECT_TRUE(IsFileMarkedAsChanged(file1()));

    for (const char *event : { "INSERT", "UPDATE" })
        store.SQLiteAdapter().execute(QStringLiteral("DROP TRIGGER refuse_%1").arg(QLatin1String(event)));
    auto again = syncFiles();
    EXPECT_TRUE(again->Success()) << events.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(serverValue("PhoneCell"), kDevicePhone);
    EXPECT_EQ(serverValue("Zip"), kOtherZip);
    EXPECT_EQ(deviceZip(), kOtherZip);
    EXPECT_FALSE(IsFileMarkedAsChanged(file1()));
}

// The person's choice decides the colliding value only: the next Sync Files merges the file with
// the server's copy the person was asked about, the other device's zip either way and this
// device's own item too, and sends it; both sides agree.
TEST_F(SyncConflictTest, ThePersonsChoiceDecidesTheCollidingValueAndTheRestIsMergedAndSent)
{
    struct ChoiceCase {
        const char *name;
        CollisionSide side;
        QString devicePhone;
        QString otherPhone;
        QString otherZip;
        QString item; // added on this device
    };
    const ChoiceCase cases[] = {
        { "take the server's", CollisionSide::Theirs, QStringLiteral("555-0111"), QStringLiteral("555-0311"),
            QStringLiteral("01981"), QStringLiteral("Boiler room") },
        { "keep mine", CollisionSide::Mine, QStringLiteral("555-0112"), QStringLiteral("555-0312"),
            QStringLiteral("01982"), QStringLiteral("Plant room") },
    };
    download();
    for (const ChoiceCase &choice : cases) {
        SCOPED_TRACE(choice.name);
        const QString phone = choice.side == CollisionSide::Mine ? choice.devicePhone : choice.otherPhone;
        otherDeviceSets("PhoneCell", choice.otherPhone);
        otherDeviceSets("Zip", choice.otherZip);
        editPhoneOnDevice(choice.devicePhone);
        addItemOnDevice(choice.item);
        syncFiles();
        ASSERT_TRUE(IsFileChangedOnBothSides(file1()));

        ChooseForCollidingValues(*file1(), choice.side);
        reloadStore();
        EXPECT_FALSE(IsFileChangedOnBothSides(file1())) << "no longer held back";
        EXPECT_TRUE(IsFileMarkedAsChanged(file1()));

        auto run = syncFiles();
        EXPECT_TRUE(run->Success()) << events.join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(run->changedOnBothSides.isEmpty());
        EXPECT_EQ(countRequests("POST", "/vlx/v1/Files/PostOrPutFile"), 1) << "sent over the copy it was merged with";
        EXPECT_EQ(serverValue("PhoneCell"), phone);
        EXPECT_EQ(serverValue("Zip"), choice.otherZip) << "the other device's edit is kept";
        EXPECT_NE(server.file(kSeedFile1).indexOf(choice.item.toUtf8()), -1);
        EXPECT_EQ(devicePhone(), phone);
        EXPECT_EQ(deviceZip(), choice.otherZip);
        EXPECT_TRUE(deviceItemNames().contains(choice.item));
        EXPECT_FALSE(IsFileMarkedAsChanged(file1()));
        // Keeping this device's value records the server's value it replaced, for the other device.
        EXPECT_EQ(server.file(kSeedFile1).contains("replacedValues"), choice.side == CollisionSide::Mine);
    }
}

// A server copy that changed again after the person chose: the choice's copy is merged with it,
// not sent over it; a new collision holds the file back again.
TEST_F(SyncConflictTest, AServerCopyNewerThanTheOneThePersonChoseAgainstIsMergedAgain)
{
    changeThePhoneOnBothSidesAndSync();
    ChooseForCollidingValues(*file1(), CollisionSide::Mine);
    reloadStore();
    // The other device edits again after the person chose: another value.
    otherDeviceSets("Zip", QStringLiteral("01979"));
    auto run = syncFiles();
    EXPECT_TRUE(run->changedOnBothSides.isEmpty()) << events.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(run->mergedFiles.size(), 1);
    EXPECT_EQ(serverValue("PhoneCell"), kDevicePhone);
    EXPECT_EQ(serverValue("Zip"), QStringLiteral("01979"));

    // Then the same value on both sides again.
    editPhoneOnDevice(QStringLiteral("555-0104"));
    otherDeviceSets("PhoneCell", QStringLiteral("555-0304"));
    const std::string newest = server.file(kSeedFile1).toStdString();
    auto held = syncFiles();
    EXPECT_EQ(held->changedOnBothSides.size(), 1);
    EXPECT_EQ(server.file(kSeedFile1).toStdString(), newest);
    EXPECT_EQ(devicePhone(), QStringLiteral("555-0104"));
    EXPECT_TRUE(IsFileChangedOnBothSides(file1()));
}

// What keeping its own value on another device records in the file's history: the replaced value,
// the kept one, who chose. The copy carries no History while nobody wrote one (the device sends back
// what it read).
void recordChoiceInHistory(JsonValue &root, nlohmann::ordered_json choice)
{
    const JsonValue *stored = root.find("History");
    nlohmann::ordered_json history = nlohmann::ordered_json::parse(
        stored && stored->kind == JsonValue::Text ? stored->text : std::string(), nullptr, false);
    if (!history.is_object())
        history = nlohmann::ordered_json::object();
    choice.update(
        { { "userID", "u-inspector-2" }, { "fullName", "Ivo Inspector" }, { "date", "2024-05-01T10:00:00.000Z" } });
    history["replacedValues"].push_back(std::move(choice));
    SetText(root, "History", history.dump());
}

// A value this device sent, replaced on the server by a person's choice on another device: the
// device names the file and the field when it next receives the copy, by the download or by the
// merge of its next edit, and once only. A later plain edit by another device is no such case.
TEST_F(SyncConflictTest, TheDeviceWhoseSentValueAChoiceReplacedIsToldOnce)
{
    struct TellCase {
        const char *name;
        bool recorded; // the other device's value came by a person's choice
        bool editsMeanwhile; // this device edits the zip before it synchronises
    };
    const TellCase cases[] = {
        { "by the download", true, false },
        { "by the merge of its next edit", true, true },
        { "a plain later edit", false, false },
    };
    download();
    int round = 0;
    for (const TellCase &tell : cases) {
        SCOPED_TRACE(tell.name);
        ++round;
        const QString sent = QStringLiteral("555-010%1").arg(round);
        const QString chosen = QStringLiteral("555-030%1").arg(round);
        editPhoneOnDevice(sent);
        ASSERT_TRUE(syncFiles()->Success());
        ASSERT_EQ(serverValue("PhoneCell"), sent);

        OtherDeviceChanges(server, kSeedFile1, kInstallerName, kInstallerPassword, [&](JsonValue &root) {
            SetText(*ObjectOfType(root, "ZAZ_ClientInfo"), "PhoneCell", chosen.toStdString());
            if (!tell.recorded)
                return;
            recordChoiceInHistory(root,
                { { "id", "{R" + std::to_string(round) + "}" }, { "objectType", "ZAZ_ClientInfo" },
                    { "objectID", kClientID.toStdString() }, { "member", "PhoneCell" },
                    { "replacedValue", "\"" + sent.toStdString() + "\"" },
                    { "keptValue", "\"" + chosen.toStdString() + "\"" } });
        });
        if (tell.editsMeanwhile)
            editOnDevice([](TIBF_ClientInfo &client) { client.SetZip(QStringLiteral("01975")); });

        auto run = syncFiles();
        EXPECT_TRUE(run->Success()) << events.join(QLatin1Char('\n')).toStdString();
        const QString notice = QStringLiteral("Client 1 Ltd: Cell Phone of Client Info \"Client 1 Ltd\": this device's "
                                              "value %1 was replaced by %2, as Ivo Inspector on another device chose")
                                   .arg(sent, chosen);
        EXPECT_EQ(run->replacedByOthers, tell.recorded ? QStringList { notice } : QStringList());
        EXPECT_EQ(events.filter(notice).size(), tell.recorded ? 1 : 0) << events.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(devicePhone(), chosen);
        EXPECT_EQ(run->mergedFiles.size(), tell.editsMeanwhile ? 1 : 0);

        // Told once: the next synchronisations say nothing more of it.
        editOnDevice([&](TIBF_ClientInfo &client) { client.SetCity(QStringLiteral("Lynn %1").arg(round)); });
        EXPECT_TRUE(syncFiles()->replacedByOthers.isEmpty());
        EXPECT_TRUE(syncFiles()->replacedByOthers.isEmpty());
    }
}

// A file the device downloaded before it kept base copies has nothing to merge with: an edit on
// both sides holds the whole file back, and taking the server's copy downloads it, the device's
// own item gone with the device's edit.
TEST_F(SyncConflictTest, AFileWithoutABaseCopyIsHeldBackWholeAndTakingTheServersCopyDownloadsIt)
{
    download();
    forgetBaseCopies();
    otherDeviceSets("Zip", kOtherZip);
    editPhoneOnDevice();
    addItemOnDevice(QStringLiteral("Boiler room"));
    auto held = syncFiles();
    ASSERT_TRUE(IsFileChangedOnBothSides(file1()));
    ASSERT_EQ(held->changedOnBothSides.size(), 1);
    EXPECT_TRUE(held->changedOnBothSides.first().endsWith(QStringLiteral("this device's copy is kept, not sent")));
    EXPECT_FALSE(HasServerCopyForChoice(*file1()));
    const std::string serverBefore = server.file(kSeedFile1).toStdString();
    ASSERT_EQ(serverBefore.find("Boiler room"), std::string::npos);
    const QString storedItemRows = QStringLiteral("SELECT COUNT(*) FROM ZAZ_AREA_ITEM WHERE NAME = 'Boiler room'");
    ASSERT_EQ(stored(storedItemRows), QStringLiteral("1"));

    TakeServerCopyOfFile(file1());
    reloadStore();
    auto run = syncFiles();
    EXPECT_TRUE(run->changedOnBothSides.isEmpty());
    EXPECT_EQ(countRequests("POST", "/vlx/v1/Files/PostOrPutFile"), 0) << "nothing is sent";
    EXPECT_EQ(server.file(kSeedFile1).toStdString(), serverBefore);
    EXPECT_EQ(deviceZip(), kOtherZip);
    EXPECT_NE(devicePhone(), kDevicePhone);
    EXPECT_FALSE(deviceItemNames().contains(QStringLiteral("Boiler room"))) << "the server's copy holds no such item";
    EXPECT_EQ(stored(storedItemRows), QStringLiteral("0")) << "no row of the device's own item is left in the store";
    EXPECT_FALSE(IsFileMarkedAsChanged(file1()));
    EXPECT_FALSE(IsFileChangedOnBothSides(file1()));

    // A later edit goes up as any edit does.
    editPhoneOnDevice(QStringLiteral("555-0177"));
    syncFiles();
    EXPECT_EQ(devicePhone(), QStringLiteral("555-0177"));
    EXPECT_EQ(serverValue("PhoneCell"), QStringLiteral("555-0177"));
}

// Taking the server's whole copy and then editing the file again before the next synchronisation:
// the new edit is not thrown away with the old one; it is named as changed on both sides again.
TEST_F(SyncConflictTest, AnEditMadeAfterTakingTheServersWholeCopyIsKept)
{
    download();
    forgetBaseCopies();
    otherDeviceSets("Zip", kOtherZip);
    editPhoneOnDevice();
    syncFiles();
    ASSERT_TRUE(IsFileChangedOnBothSides(file1()));
    TakeServerCopyOfFile(file1());
    reloadStore();
    editPhoneOnDevice(QStringLiteral("555-0199"));
    reloadStore();
    auto run = syncFiles();
    EXPECT_EQ(devicePhone(), QStringLiteral("555-0199"));
    EXPECT_TRUE(IsFileMarkedAsChanged(file1()));
    EXPECT_EQ(run->changedOnBothSides.size(), 1);
}

// Nothing a worker cannot read: no JSON, no Base64.
void ExpectPlainWords(const QString &text)
{
    static const QRegularExpression base64Run(QStringLiteral("[A-Za-z0-9+/=]{40,}"));
    EXPECT_FALSE(text.contains(QLatin1Char('{')) || text.contains(QLatin1Char('['))) << text.toStdString();
    EXPECT_FALSE(base64Run.match(text).hasMatch()) << text.toStdString();
}

// The file's notes are one text: a note added on each side keeps both, on the device and on the
// server, without a question.
TEST_F(SyncConflictTest, NotesAddedOnBothSidesAreMergedNoteByNoteAndSentWithoutAQuestion)
{
    download();
    const QStringList seedNotes = deviceNoteTexts();
    ASSERT_EQ(seedNotes, QStringList { QStringLiteral("Customer asks for a quote before June") });
    otherDeviceChangesNotes([](nlohmann::ordered_json &notes) {
        notes["textNotes"].push_back(
            { { "id", "{B0000000-0000-4000-8000-00000000000B}" }, { "hash", "" }, { "text", "A note from Ivo" } });
    });
    addNoteOnDevice(QStringLiteral("A note from Ina"));

    auto run = syncFiles();
    EXPECT_TRUE(run->Success()) << events.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(run->changedOnBothSides.isEmpty());
    EXPECT_EQ(run->mergedFiles.size(), 1);
    // The server's note after the one it follows there.
    EXPECT_EQ(deviceNoteTexts(),
        QStringList({ "Customer asks for a quote before June", "A note from Ivo", "A note from Ina" }));
    for (const char *text : { "Customer asks for a quote before June", "A note from Ina", "A note from Ivo" })
        EXPECT_TRUE(serverNotes().contains(QLatin1String(text))) << serverNotes().toStdString();
    EXPECT_FALSE(IsFileMarkedAsChanged(file1()));
}

// An item the other device removed (its history marks it deleted) while this device changed it:
// asked, in words, with both sides; keeping this device's change brings the item back there too.
TEST_F(SyncConflictTest, AnItemRemovedThereAndChangedHereIsAskedInWordsAndTheChoiceDecides)
{
    download();
    const QString lamp = QStringLiteral("Lamp 1");
    OtherDeviceChanges(server, kSeedFile1, kInstallerName, kInstallerPassword, [&](JsonValue &root) {
        JsonValue *item = ObjectOfType(root, "ZAZ_AreaItem");
        ASSERT_NE(item, nullptr);
        ASSERT_EQ(item->find("Name")->text, lamp.toStdString());
        SetText(*item, "History", R"({"stages":[],"itemState":"iosDeleted"})");
    });
    otherDeviceSets("Zip", kOtherZip);
    editOnDevice([&](TIBF_ClientInfo &) { deviceItem(lamp)->SetItemCount(3); });

    auto held = syncFiles();
    ASSERT_EQ(held->changedOnBothSides.size(), 1) << events.join(QLatin1Char('\n')).toStdString();
    const std::vector<CollidingValue> values = CollidingValuesOf(*file1());
    ASSERT_EQ(values.size(), 1u);
    EXPECT_EQ(values[0].object, QStringLiteral("Item \"Lamp 1\" in Lobby"));
    EXPECT_TRUE(values[0].field.isEmpty());
    EXPECT_EQ(values[0].mine, QStringLiteral("(changed)"));
    EXPECT_EQ(values[0].theirs, QStringLiteral("(removed)"));
    for (const QString &text : { values[0].object, values[0].mine, values[0].theirs })
        ExpectPlainWords(text);

    ChooseForCollidingValues(*file1(), CollisionSide::Mine);
    reloadStore();
    auto run = syncFiles();
    EXPECT_TRUE(run->Success()) << events.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(run->changedOnBothSides.isEmpty());
    ASSERT_NE(deviceItem(lamp), nullptr);
    EXPECT_EQ(deviceItem(lamp)->ItemCount().valueOr(0), 3);
    EXPECT_FALSE(deviceItem(lamp)->History().valueOrDefault().contains(QStringLiteral("iosDeleted")));
    EXPECT_EQ(deviceZip(), kOtherZip) << "the other device's other edit is merged";
    const std::optional<JsonValue> copy = ParseJson(server.file(kSeedFile1));
    JsonValue serverCopy = *copy;
    const JsonValue *serverLamp = ObjectOfType(serverCopy, "ZAZ_AreaItem");
    ASSERT_NE(serverLamp, nullptr);
    EXPECT_EQ(serverLamp->find("ItemCount")->integer, 3);
    const JsonValue *serverHistory = serverLamp->find("History");
    EXPECT_TRUE(serverHistory == nullptr || !serverHistory->toText().contains(QStringLiteral("iosDeleted")));
    // The device whose removal the choice undid learns of it from the file: the choice is recorded
    // as a removal replaced by the kept, changed item.
    const JsonValue *fileHistory = serverCopy.find("History");
    ASSERT_NE(fileHistory, nullptr);
    const nlohmann::json records
        = nlohmann::json::parse(fileHistory->text, nullptr, false).value("replacedValues", nlohmann::json::array());
    int lampRecords = 0;
    for (const nlohmann::json &record : records) {
        if (record.value("objectID", "") != "{E0000001-0000-4000-8000-000000000000}")
            continue;
        ++lampRecords;
        EXPECT_EQ(record.value("objectType", ""), "ZAZ_AreaItem");
        EXPECT_EQ(record.value("member", "?"), "");
        EXPECT_EQ(record.value("replacedValue", "?"), "") << "the removal";
        EXPECT_EQ(record.value("keptValue", ""), "true") << "the item kept, changed";
    }
    EXPECT_EQ(lampRecords, 1) << fileHistory->text;
}

// A note's text this device sent, replaced inside the notes by a person's choice on another device:
// the device is told which note, in words, and the two texts never read alike.
TEST_F(SyncConflictTest, ANotesTextAChoiceOnAnotherDeviceReplacedIsNamedInWords)
{
    struct Case {
        const char *name;
        QString sent;
        QString kept;
        QString notice;
    };
    const Case cases[] = {
        { "two texts", QStringLiteral("Meter in the basement"), QStringLiteral("Meter in the cellar"),
            QStringLiteral("Client 1 Ltd: text of Note \"Meter in the cellar\": this device's value Meter in the "
                           "basement was replaced by Meter in the cellar, as Ivo Inspector on another device chose") },
        { "two texts that differ in their blanks only", QStringLiteral("Gas meter outside"),
            QStringLiteral("Gas meter  outside"),
            QStringLiteral("Client 1 Ltd: text of Note \"Gas meter outside\": this device's value Gas·meter·outside "
                           "was replaced by Gas·meter··outside, as Ivo Inspector on another device chose") },
    };
    download();
    int round = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ++round;
        addNoteOnDevice(c.sent);
        ASSERT_TRUE(syncFiles()->Success());
        TAreaItemNoteHelper notes;
        notes.FromJson(file1()->FileNotes().valueOrDefault());
        const QString noteID = notes.GetTextNotes().last()->id;
        OtherDeviceChanges(server, kSeedFile1, kInstallerName, kInstallerPassword, [&](JsonValue &root) {
            nlohmann::ordered_json document = nlohmann::ordered_json::parse(root.find("FileNotes")->text);
            for (auto &note : document["textNotes"])
                if (note.value("id", "") == noteID.toStdString())
                    note["text"] = c.kept.toStdString();
            SetText(root, "FileNotes", document.dump());
            recordChoiceInHistory(root,
                { { "id", "{R" + std::to_string(round) + "}" }, { "objectType", "ZAZ_File" },
                    { "objectID", "{" + kSeedFile1.toStdString() + "}" }, { "member", "FileNotes" },
                    { "within", "textNotes[id=" + noteID.toStdString() + "]/text" },
                    { "replacedValue", nlohmann::ordered_json(c.sent.toStdString()).dump() },
                    { "keptValue", nlohmann::ordered_json(c.kept.toStdString()).dump() } });
        });

        auto run = syncFiles();
        EXPECT_TRUE(run->Success()) << events.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(run->replacedByOthers, QStringList { c.notice })
            << run->replacedByOthers.join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(deviceNoteTexts().contains(c.kept));
    }
}

// A removal this device sent, undone by a person's choice on another device, and a change it sent
// that such a choice removed: the device is told which, in words, when it next receives the copy,
// and once only. What the other device's choice records in the file's history is written here as
// that device writes it.
TEST_F(SyncConflictTest, AChangeOrRemovalAChoiceOnAnotherDeviceUndidIsNamedInWords)
{
    const std::string lampNote = TextPathKey({ { "photoNotes", "photoPath=portal://file1_nameplate.png" } });
    const struct {
        const char *name;
        std::function<void(TIBF_File &)> onDevice;
        std::function<void(JsonValue &root, nlohmann::ordered_json &record)> otherDevice;
        QString told;
    } cases[] = {
        { "a photo note this device removed, kept there",
            [](TIBF_File &file) {
                nlohmann::ordered_json notes
                    = nlohmann::ordered_json::parse(file.AreaItemNotes().valueOrDefault().toStdString());
                ASSERT_EQ(notes["photoNotes"].size(), 1u);
                notes["photoNotes"] = nlohmann::ordered_json::array();
                file.SetAreaItemNotes(QString::fromStdString(notes.dump()));
            },
            [&](JsonValue &root, nlohmann::ordered_json &record) {
                // The other device changed the note's text and kept it.
                JsonValue *lamp = ObjectOfType(root, "ZAZ_AreaItem");
                ASSERT_EQ(lamp->find("Name")->text, "Lamp 1");
                const nlohmann::ordered_json note
                    = { { "hash", lamp->find("AreaItemHashID")->text }, { "text", "Lamp nameplate, 9W" },
                          { "photoPath", "portal://file1_nameplate.png" }, { "isRecommendation", false } };
                nlohmann::ordered_json notes = nlohmann::ordered_json::parse(root.find("AreaItemNotes")->text);
                notes["photoNotes"].push_back(note);
                SetText(root, "AreaItemNotes", notes.dump());
                record = { { "objectType", "ZAZ_File" }, { "objectID", "{" + kSeedFile1.toStdString() + "}" },
                    { "member", "AreaItemNotes" }, { "within", lampNote }, { "replacedValue", "" },
                    { "keptValue", note.dump() } };
            },
            QStringLiteral("Client 1 Ltd: Photo \"Lamp nameplate, 9W\" on Lamp 1, which this device removed, was "
                           "kept, as Ivo Inspector on another device chose") },
        { "an area this device changed, removed there",
            [](TIBF_File &file) {
                for (qsizetype i = 0; i < file.Areas().count(); ++i)
                    if (file.Areas().at(i)->Name() == QLatin1String("Office"))
                        file.Areas().at(i)->SetName(QStringLiteral("Office upstairs"));
            },
            [](JsonValue &root, nlohmann::ordered_json &record) {
                // The other device removed the area, as the device marks an area that came from the
                // server, and kept its removal.
                JsonValue *office = nullptr;
                for (JsonMember &member : root.members)
                    if (member.key == "Areas")
                        for (JsonValue &area : member.value.elements)
                            if (area.find("Name")->text == "Office upstairs")
                                office = &area;
                ASSERT_NE(office, nullptr);
                SetText(*office, "History", R"({"stages":[],"itemState":"iosDeleted"})");
                record = { { "objectType", "ZAZ_Area" }, { "objectID", office->find("ID")->text }, { "member", "" },
                    { "replacedValue", "true" }, { "keptValue", "" } };
            },
            QStringLiteral("Client 1 Ltd: Area \"Office upstairs\", which this device changed, was removed, as Ivo "
                           "Inspector on another device chose") },
    };
    download();
    int round = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ++round;
        c.onDevice(*file1());
        MarkFileAsChanged(file1());
        app.SaveAnchor();
        ASSERT_TRUE(syncFiles()->Success()) << events.join(QLatin1Char('\n')).toStdString();
        OtherDeviceChanges(server, kSeedFile1, kInstallerName, kInstallerPassword, [&](JsonValue &root) {
            nlohmann::ordered_json record;
            c.otherDevice(root, record);
            record["id"] = "{R" + std::to_string(round) + "}";
            record["userID"] = "u-inspector-2";
            record["fullName"] = "Ivo Inspector";
            record["date"] = "2024-05-01T10:00:00.000Z";
            const JsonValue *stored = root.find("History");
            nlohmann::ordered_json history = nlohmann::ordered_json::parse(
                stored && stored->kind == JsonValue::Text ? stored->text : std::string(), nullptr, false);
            if (!history.is_object())
                history = nlohmann::ordered_json::object();
            history["replacedValues"].push_back(record);
            SetText(root, "History", history.dump());
        });

        auto run = syncFiles();
        EXPECT_TRUE(run->Success()) << events.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(run->replacedByOthers, QStringList { c.told }) << events.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(events.filter(c.told).size(), 1);
        for (const QString &notice : run->replacedByOthers)
            ExpectPlainWords(notice);

        // Told once: the next synchronisations say nothing more of it.
        editOnDevice([&](TIBF_ClientInfo &client) { client.SetCity(QStringLiteral("Lynn %1").arg(round)); });
        EXPECT_TRUE(syncFiles()->replacedByOthers.isEmpty());
        EXPECT_TRUE(syncFiles()->replacedByOthers.isEmpty());
    }
}

// The server took the merged copy this device sent, but its answer never came (the run was cut
// while it waited); the worker then changes the same value again. The server's copy is this
// device's own: its value there collides with nothing, and the new value goes up without a question.
TEST_F(SyncConflictTest, AValueTheServerTookFromThisDeviceIsNoCollisionWhenTheAnswerWasLost)
{
    download();
    otherDeviceSets("Zip", kOtherZip);
    editPhoneOnDevice();
    // The first upload is refused (412); the merged copy's upload is held until the run is cut.
    server.addFault({ { "method", "POST" }, { "path", "/vlx/v1/Files/PostOrPutFile" }, { "delayMs", 600000 },
        { "skip", 1 }, { "times", 1 } });
    events.clear();
    auto cut = makeRun({ S::vlxssConnect, S::vlxssPostFiles, S::vlxssPostUploadActivities, S::vlxssGetFiles,
        S::vlxssPostDownloadActivities, S::vlxssDisConnect });
    done = false;
    app.SetSynchronizing(true);
    cut->Execute();
    ASSERT_TRUE(RunEventsUntil([this] { return !server.heldRequests().empty(); }, 60000))
        << events.join(QLatin1Char('\n')).toStdString();
    cut->Cancel();
    ASSERT_TRUE(RunEventsUntil([this] { return done; }, 60000));
    app.SetSynchronizing(false);
    // The server takes the held upload all the same, as a server does whose client went away.
    server.clearFaults();
    ASSERT_TRUE(RunEventsUntil([this] { return serverValue("PhoneCell") == kDevicePhone; }, 20000));
    ASSERT_EQ(serverValue("Zip"), kOtherZip);
    reloadStore();
    ASSERT_TRUE(IsFileMarkedAsChanged(file1()));

    const QString again = QStringLiteral("555-0199");
    editPhoneOnDevice(again);
    auto run = syncFiles();
    EXPECT_TRUE(run->Success()) << events.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(run->changedOnBothSides.isEmpty()) << events.join(QLatin1Char('\n')).toStdString();
    EXPECT_FALSE(IsFileChangedOnBothSides(file1()));
    EXPECT_FALSE(IsFileMarkedAsChanged(file1()));
    EXPECT_EQ(serverValue("PhoneCell"), again);
    EXPECT_EQ(serverValue("Zip"), kOtherZip);
    EXPECT_EQ(devicePhone(), again);
    EXPECT_EQ(deviceZip(), kOtherZip);
}

// The storage fills up while a file is merged with the server's copy: said in plain words, and not
// tried again (each attempt would fetch the server's copy again, to fail the same way); the device
// keeps its edit, marked, and the server's copy stays as it was.
TEST_F(SyncConflictTest, AFullStorageDuringAMergeIsSaidPlainlyAndNotTriedAgain)
{
    download();
    otherDeviceSets("Zip", kOtherZip);
    editPhoneOnDevice();
    const QByteArray serverBefore = server.file(kSeedFile1);
    TakeAllRoomOfStore(store.SQLiteAdapter());
    auto run = syncFiles();
    GiveBackRoomOfStore(store.SQLiteAdapter());
    const std::string log = events.join(QLatin1Char('\n')).toStdString();
    EXPECT_FALSE(run->Success());
    EXPECT_EQ(run->errorString, kStorageFullText) << log;
    EXPECT_EQ(countRequests("GET", "/vlx/v1/Files/File"), 1) << "the server's copy, fetched once; " << log;
    EXPECT_EQ(countRequests("POST", "/vlx/v1/Files/PostOrPutFile"), 1) << log;
    EXPECT_EQ(events.filter(QStringLiteral("Security Manager")).size(), 0) << log;
    EXPECT_TRUE(events.filter(QStringLiteral("SQLite")).isEmpty()) << log;
    EXPECT_EQ(server.file(kSeedFile1), serverBefore);
    reloadStore();
    EXPECT_EQ(devicePhone(), kDevicePhone);
    EXPECT_TRUE(IsFileMarkedAsChanged(file1()));
    EXPECT_EQ(stored(QStringLiteral("PRAGMA integrity_check")), QStringLiteral("ok"));
}

} // namespace
} // namespace kirn
