// The running program's device answers, read from the application object on a real store: the
// multi-user texts and file marks of the settings row, the folders under its data root, the
// stored programs' logo lists, and the profile write-back clearing its flag in the store.
#include "rest_session.h"

#include "app/file_state_marks.h"
#include "fixtures/case_store.h"
#include "model/ibf_program.h"
#include "sync/sync_device.h"

#include <QDir>

namespace kirn {
namespace {

TEST(ApplicationSyncDeviceTest, AnswersComeFromTheSettingsRowTheFileMarksAndTheStore)
{
    CaseStore cases;
    cases.settings().SetIsMultiInstallerMode(QStringLiteral("false"));
    cases.settings().SetIsMultiInspectorMode(QStringLiteral("True"));
    TIBF_File *file = cases.newFile();
    cases.app.SaveAnchor();
    SyncDevice &device = ApplicationSyncDevice();
    EXPECT_EQ(device.IsMultiInstallerMode(), QStringLiteral("false"));
    EXPECT_EQ(device.IsMultiInspectorMode(), QStringLiteral("True"));
    EXPECT_FALSE(device.IsFileMarkedAsDone(*file));
    MarkFileAsDone(file);
    EXPECT_TRUE(device.IsFileMarkedAsDone(*file));

    EXPECT_EQ(device.CSVPath(), QDir(cases.folder.documentsFolder()).filePath(QStringLiteral("KIRN/CSV")));
    EXPECT_EQ(device.LogoPath(), QDir(cases.folder.documentsFolder()).filePath(QStringLiteral("KIRN/LOGOS")));
    EXPECT_TRUE(QDir(device.LogoPath()).exists());

    for (const char *logos : { R"({"items":[{"utilityName":"A","logoFilename":"a.png"}]})", "" }) {
        auto *program = new TIBF_Program;
        program->SetLogos(QString::fromLatin1(logos));
        cases.manager().Save(program);
    }
    cases.manager().Flush();
    QStringList texts = device.ProgramLogoTexts();
    texts.sort();
    EXPECT_EQ(
        texts, QStringList({ QString(), QStringLiteral(R"({"items":[{"utilityName":"A","logoFilename":"a.png"}]})") }));
}

TEST(ApplicationSyncDeviceTest, AProfileTheServerTookClearsTheDevicesChangeInTheStore)
{
    CaseStore cases;
    auto *userData = new TVOUserData;
    userData->SetexternalSystemUserID(QStringLiteral("ADA-9"));
    userData->SetisExternalSystemUserIDUpdated(true);
    cases.settings().SetUserData(userData);
    cases.manager().SaveOrUpdate(&cases.settings());
    cases.manager().Flush();

    TestServerProcess server;
    TVLXToken session(server.url(), &ApplicationSyncDevice());
    int status = 0;
    QString error;
    ASSERT_TRUE(session.GetToken(kInstallerName, kInstallerPassword, status, error)) << error.toStdString();
    ASSERT_TRUE(session.UpdateUser(status, error)) << error.toStdString();
    EXPECT_EQ(server.state()["users"][0]["ExternalSystemUserID"], "ADA-9");

    cases.store.ClearObjectManager();
    const TVOUserData *stored = cases.store.ObjectManager()->FindFirst<TVOUserData>();
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->isExternalSystemUserIDUpdated(), Nullable<bool>(false));
    // The settings row went with the cleared object manager.
    cases.app.StartupObject().settingsObject = nullptr;
}

} // namespace
} // namespace kirn
