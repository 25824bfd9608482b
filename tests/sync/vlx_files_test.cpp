// The file, photo and activity operations beyond the common outcomes: the multi-installer value
// of a download, what an upload sends and returns, what the server keeps of it, and photos and
// activities as the server records them.
#include "rest_session.h"

#include "model/ibf_file.h"
#include "model/model_registration.h"
#include "sync/vlx_files.h"

#include <QRegularExpression>

namespace kirn {
namespace {

std::unique_ptr<TIBF_File> seedFile(const QString &id)
{
    RegisterModelClasses();
    auto file = std::make_unique<TIBF_File>();
    file->SetID(QUuid(QStringLiteral("{") + id + QStringLiteral("}")));
    return file;
}

TEST(VlxFilesTest, TheDownloadAsksForMultiInstallerModeByFileTypeAndSetting)
{
    RestSession rest;
    rest.login();
    const struct {
        const char *fileType;
        const char *installerMode;
        const char *inspectorMode;
        const char *sent;
    } cases[] = {
        { "InstallationData", "False", "false", "true" },
        { "InstallationData", "false", "true", "false" },
        { "MonitorInspection", "false", "True", "true" },
        { "MonitorInspection", "true", "false", "false" },
        { "SiteAssessmentData", "true", "true", "false" },
        { "InstallInspect", "true", "false", "false" },
    };
    TVLXFiles files(*rest.session);
    for (const auto &c : cases) {
        rest.device.multiInstallerMode = QString::fromLatin1(c.installerMode);
        rest.device.multiInspectorMode = QString::fromLatin1(c.inspectorMode);
        rest.server.clearRequests();
        int status = 0;
        QString error;
        ASSERT_TRUE(files.GetFile(kSeedFile1, QString::fromLatin1(c.fileType), status, error));
        const auto requests = rest.server.requests();
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(requests[0]["params"]["enableMultiInstallerMode"], c.sent) << c.fileType << " " << c.installerMode;
    }
    EXPECT_EQ(files.files.size(), qsizetype(std::size(cases)));
}

TEST(VlxFilesTest, AssignedFilesAreListedWithTheirDescriptorsAndOnlyOpenFilesIsSent)
{
    RestSession rest;
    rest.login();
    TVLXFiles files(*rest.session);
    int status = 0;
    QString error;
    ASSERT_TRUE(files.GetAssignedFiles(false, status, error));
    ASSERT_EQ(files.fileDescriptors.size(), 3);
    const TVLXModel_FileDescriptor *first = files.fileDescriptors.at(0);
    EXPECT_EQ(first->id, kSeedFile1);
    EXPECT_EQ(first->fileInfo->fileType, QStringLiteral("SiteAssessmentData"));
    EXPECT_EQ(first->fileInfo->AssignedTo.size(), 2);
    EXPECT_EQ(first->buildingInfo->YearBuilt, 1978);
    EXPECT_DOUBLE_EQ(first->buildingInfo->RealPowerDensities.at(0)->Value, 1.1);
    EXPECT_EQ(first->documents.at(0)->pages.at(0), QStringLiteral("portal://file1_signed_page.png"));
    EXPECT_EQ(files.fileDescriptors.at(2)->fileInfo->SiteAssessmentDate, QStringLiteral("1899-12-30T00:00:00"));
    EXPECT_EQ(rest.server.requests().back()["params"]["onlyOpenFiles"], "false");
}

// An upload names the server's version its copy was made from; the server replaces only that
// version, and an upload that names none (an older device) replaces whatever is there.
TEST(VlxFilesTest, AnUploadReplacesOnlyTheVersionItNames)
{
    RestSession rest;
    rest.login();
    TVLXFiles files(*rest.session);
    auto file = seedFile(kSeedFile1);
    const auto serverFile = [&] {
        const nlohmann::json state = rest.server.state();
        for (const nlohmann::json &entry : state["files"])
            if (entry.value("id", "") == kSeedFile1.toStdString())
                return entry;
        return nlohmann::json::object();
    };
    int status = 0;
    QString error;
    QString fileID;
    ASSERT_TRUE(files.GetAssignedFiles(true, status, error));
    const QString downloaded = files.fileDescriptors.at(0)->fileInfo->lastUpdated;
    ASSERT_FALSE(downloaded.isEmpty());

    rest.device.serverVersion = downloaded;
    ASSERT_TRUE(files.PostOrPutFile(*file, status, error, fileID)) << error.toStdString();
    const QString afterUpload = QString::fromStdString(serverFile().value("version", ""));
    EXPECT_NE(afterUpload, downloaded) << "an accepted upload is a new version";
    EXPECT_EQ(files.serverVersionOfUpload, afterUpload) << "the answer names the version it made";
    ASSERT_TRUE(files.GetFile(kSeedFile1, QString(), status, error)) << error.toStdString();
    EXPECT_EQ(files.fileVersions, QStringList { afterUpload }) << "the copy names its version";

    // The same copy again, naming the old version as a device does whose answer was lost: taken,
    // with the version the server holds, which stays.
    EXPECT_TRUE(files.PostOrPutFile(*file, status, error, fileID)) << error.toStdString();
    EXPECT_EQ(files.serverVersionOfUpload, afterUpload);
    EXPECT_EQ(QString::fromStdString(serverFile().value("version", "")), afterUpload);
    EXPECT_EQ(serverFile().value("uploads", 0), 2);

    // Another copy made from the old version: refused, with the version the server holds now;
    // nothing replaced.
    file->SetFileID(QStringLiteral("NW-changed"));
    EXPECT_FALSE(files.PostOrPutFile(*file, status, error, fileID));
    EXPECT_EQ(status, TVLXFiles::kChangedOnServerStatus);
    EXPECT_EQ(files.serverVersionAtConflict, afterUpload);
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(serverFile().value("uploads", 0), 2);
    EXPECT_FALSE(files.PutFailedFile(*file, status, error, fileID));
    EXPECT_EQ(status, TVLXFiles::kChangedOnServerStatus);
    EXPECT_EQ(serverFile().value("failedUploads", 0), 0);

    rest.device.serverVersion = afterUpload;
    EXPECT_TRUE(files.PostOrPutFile(*file, status, error, fileID));
    EXPECT_TRUE(files.serverVersionAtConflict.isEmpty());
    EXPECT_NE(files.serverVersionOfUpload, afterUpload);
    rest.device.serverVersion.clear();
    EXPECT_TRUE(files.PostOrPutFile(*file, status, error, fileID));
    EXPECT_EQ(serverFile().value("uploads", 0), 4);
}

TEST(VlxFilesTest, UploadsReturnTheServersIdentifierAndTheirStatusTexts)
{
    RestSession rest;
    rest.login();
    TVLXFiles files(*rest.session);
    auto file = seedFile(kSeedFile1);
    int status = 0;
    QString error;
    QString fileID;

    // Neither done nor changed: nothing to send.
    rest.device.markedAsChanged = false;
    EXPECT_TRUE(files.PostOrPutFile(*file, status, error, fileID));
    EXPECT_EQ(fileID, kSeedFile1);
    EXPECT_TRUE(rest.server.requests().size() == 1); // the login only
    rest.device.markedAsChanged = true;

    const struct {
        int status;
        const char *body;
        bool result;
        const char *error;
        QString fileID;
    } cases[] = {
        { 200, R"({"ID":"X"})", true, "", QStringLiteral("X") },
        { 200, "", true, "", kSeedFile1 },
        { 200, R"({"other":1})", true, "", QString() },
        { 400, "", false, "File upload failed: Bad Request", kSeedFile1 },
        { 404, "", false, "", kSeedFile1 },
    };
    for (const auto &c : cases) {
        rest.server.addFault({ { "method", "POST" }, { "path", "/vlx/v1/Files/PostOrPutFile" }, { "status", c.status },
            { "body", c.body }, { "times", 1 } });
        EXPECT_EQ(files.PostOrPutFile(*file, status, error, fileID), c.result) << c.status << c.body;
        EXPECT_EQ(status, c.status);
        EXPECT_EQ(error, QString::fromLatin1(c.error));
        EXPECT_EQ(fileID, c.fileID) << c.body;
    }
    EXPECT_EQ(rest.device.itemStateChanges, int(std::size(cases)));

    // The seed's locked file.
    auto locked = seedFile(kSeedLockedFile);
    EXPECT_TRUE(files.PostOrPutFile(*locked, status, error, fileID));
    EXPECT_EQ(status, 409);
    EXPECT_EQ(error, QStringLiteral("File is locked"));
}

TEST(VlxFilesTest, TheServerClosesAFileMarkedDoneKeepsFailedUploadsAsideAndARepeatChangesNothing)
{
    RestSession rest;
    rest.login();
    TVLXFiles files(*rest.session);
    auto file = seedFile(kSeedFile1);
    file->SetFileID(QStringLiteral("NW-1001"));
    int status = 0;
    QString error;
    QString fileID;
    ASSERT_TRUE(files.PostOrPutFile(*file, status, error, fileID));
    EXPECT_EQ(fileID, kSeedFile1);
    const nlohmann::json once = rest.server.state()["files"][0];
    ASSERT_TRUE(files.PostOrPutFile(*file, status, error, fileID));
    const nlohmann::json twice = rest.server.state()["files"][0];
    EXPECT_EQ(twice["bodySize"], once["bodySize"]);
    EXPECT_EQ(twice["closed"], false);

    ASSERT_TRUE(files.PutFailedFile(*file, status, error, fileID));
    EXPECT_EQ(rest.server.state()["files"][0]["failedUploads"], 1);
    EXPECT_EQ(rest.server.state()["files"][0]["bodySize"], once["bodySize"]);
    EXPECT_EQ(rest.device.itemStateChanges, 2); // the failed upload goes as it is

    rest.device.markedAsDone = true;
    ASSERT_TRUE(files.PostOrPutFile(*file, status, error, fileID));
    const auto request = rest.server.requests().back();
    EXPECT_EQ(request["params"]["markAsDone"], "true");
    EXPECT_EQ(request["params"]["isFileChanged"], "true");
    EXPECT_EQ(request["tokenValid"], true);
    ASSERT_TRUE(files.GetAssignedFiles(true, status, error));
    for (const auto &descriptor : files.fileDescriptors)
        EXPECT_NE(descriptor->id, kSeedFile1);
}

TEST(VlxFilesTest, PhotosTravelWholeAKnownNameCountsAsDoneAndActivitiesAreRecordedInUtc)
{
    RestSession rest;
    rest.login();
    TVLXPhotos photos(*rest.session);
    QString error;
    QByteArray bytes;
    ASSERT_TRUE(photos.GetPhoto(QStringLiteral("portal://file1_nameplate.png"), error, bytes));
    EXPECT_TRUE(bytes.startsWith("\x89PNG\r\n\x1a\n"));

    QByteArray large(1000, '\0');
    for (int i = 0; i < large.size(); ++i)
        large[i] = char(i * 7);
    ASSERT_TRUE(photos.PutPhoto(QStringLiteral("large.bin"), error, large));
    QByteArray back;
    ASSERT_TRUE(photos.GetPhoto(QStringLiteral("portal://large.bin"), error, back));
    EXPECT_EQ(back, large);
    EXPECT_TRUE(photos.PutPhoto(QStringLiteral("file1_nameplate.png"), error, bytes));
    EXPECT_EQ(error, QString());
    EXPECT_TRUE(photos.PutPhoto(QStringLiteral("empty.png"), error, QByteArray()));
    EXPECT_FALSE(photos.GetPhoto(QStringLiteral("portal://missing.png"), error, bytes));
    EXPECT_TRUE(bytes.isEmpty());

    TVLXFileActivities activities(*rest.session);
    EXPECT_FALSE(
        activities.PutActivity(QStringLiteral("no-such-file"), QStringLiteral("SiteAssessmentData"), 1, error));
    EXPECT_EQ(error, QStringLiteral("File not on core!"));
    ASSERT_TRUE(activities.PutActivity(kSeedFile1, QStringLiteral("InstallationData"), 1, error));
    const nlohmann::json recorded = rest.server.state()["activities"][0];
    EXPECT_EQ(recorded["userID"], "u-installer-1");
    EXPECT_EQ(recorded["activity"], 1);
    EXPECT_EQ(recorded["ID"], "");
    EXPECT_TRUE(QRegularExpression(QStringLiteral(R"(^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z$)"))
                    .match(QString::fromStdString(recorded["ActivityDateTime"].get<std::string>()))
                    .hasMatch())
        << recorded.dump();
}

} // namespace
} // namespace kirn
