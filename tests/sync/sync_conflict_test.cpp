// One file edited on this device and by another device on the server: a one-sided edit goes its
// way as before, an edit on both sides is named by the run, keeps the device's edit unsent and
// marked across a restart and leaves the server's copy as it was, and the person's choice of a
// copy ends with device and server agreeing.
#include "sync_run_fixture.h"

#include "app/file_conflict_marks.h"
#include "app/file_state_marks.h"
#include "helpers/guid_text.h"
#include "model/ibf_client_info.h"
#include "model/ibf_file.h"
#include "platform/http/http_client.h"

#include <httplib.h>

namespace kirn {
namespace {

using S = TVLXSyncStage;

const QString kDevicePhone = QStringLiteral("555-0101");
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

    // The same user on a second device, of an older kind that names no version: it downloads the
    // server's copy, changes the zip code and uploads it.
    void otherDeviceEditsZip(const std::string &from = kSeedZip, const std::string &to = kOtherDeviceZip)
    {
        std::string body = server.file(kSeedFile1).toStdString();
        const size_t at = body.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        body.replace(at, from.size(), to);
        httplib::Client client("127.0.0.1", server.port());
        const nlohmann::json credentials
            = { { "userName", kInstallerName.toStdString() }, { "passWord", kInstallerPassword.toStdString() } };
        const auto login = client.Post("/vlx/v1/Tokens/Token", credentials.dump(), "application/json");
        ASSERT_TRUE(login && login->status == 200);
        const QString token = QString::fromStdString(nlohmann::json::parse(login->body).value("token", ""));
        const QString path = QStringLiteral("/vlx/v1/Files/PostOrPutFile?accessToken=%1&id=%2&markAsDone=false"
                                            "&isFileChanged=true")
                                 .arg(http::EncodeQueryValue(token), kSeedFile1);
        const auto upload = client.Post(path.toStdString(), body, "application/json");
        ASSERT_TRUE(upload && upload->status == 200);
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

TEST_F(SyncConflictTest, AFileChangedOnBothSidesStaysMarkedAndUnsentAcrossARestartAndTheNextSync)
{
    download();
    otherDeviceEditsZip();
    editPhoneOnDevice();
    syncFiles();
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
    download();
    otherDeviceEditsZip();
    editPhoneOnDevice();
    syncFiles();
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
    download();
    otherDeviceEditsZip();
    editPhoneOnDevice();
    syncFiles();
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
    download();
    otherDeviceEditsZip();
    editPhoneOnDevice();
    syncFiles();
    ASSERT_TRUE(IsFileChangedOnBothSides(file1()));
    const std::string serverBefore = serverCopy();

    TakeServerCopyOfFile(file1());
    reloadStore();
    auto run = syncFiles();
    EXPECT_TRUE(run->changedOnBothSides.isEmpty());
    EXPECT_EQ(countRequests("POST", "/vlx/v1/Files/PostOrPutFile"), 0) << "nothing is sent";
    EXPECT_EQ(serverCopy(), serverBefore);
    EXPECT_EQ(deviceZip(), QStringLiteral("01971"));
    EXPECT_NE(devicePhone(), kDevicePhone);
    EXPECT_FALSE(IsFileMarkedAsChanged(file1()));
    EXPECT_FALSE(IsFileChangedOnBothSides(file1()));
}

} // namespace
} // namespace kirn
