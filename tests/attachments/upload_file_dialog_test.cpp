// The upload-file dialog against the project's test server on a real store: the connection test
// without a server, and the seven-stage upload of the current file, which comes back as the
// server's copy; the memo is kept as the settings' last log and nothing is left synchronising. A
// form signed on the device goes up as a file of its own beside the server's unsigned form.
#include "attachments/sub_controller_upload_file.h"

#include "app/controls/icon_font.h"
#include "app/controls/veltrin_button.h"
#include "app/file_state_marks.h"
#include "attachments/file_documents.h"
#include "attachments/sub_controller_pdf.h"
#include "fixtures/pdf_fixtures.h"
#include "fixtures/recording_dialogs.h"
#include "fixtures/run_events_until.h"
#include "fixtures/tap.h"
#include "helpers/guid_text.h"
#include "model/ibf_file.h"
#include "model/json/area_item_note_helper.h"
#include "model/json/signable_documents.h"
#include "orm/photos_encode_decode.h"
#include "photo_home.h"
#include "platform/pdf/pdf_page_view.h"
#include "sync/sync_run_fixture.h"

#include <QCryptographicHash>
#include <QDir>
#include <QGraphicsDropShadowEffect>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>

#include <httplib.h>

#include <algorithm>

namespace kirn {
namespace {

using S = TVLXSyncStage;

class UploadFileDialogTest : public SyncRunFixture {
protected:
    UploadFileDialogTest()
    {
        RegisterIconFont();
        TVOSettings *settings = app.Settings();
        settings->SetPortalURL(server.url());
        settings->SetUsername(kInstallerName);
        settings->SetPassword(kInstallerPassword);
        app.SaveAnchor();
        page.resize(800, 600);
        page.show();
    }
    ~UploadFileDialogTest() override { dialog.reset(); }

    QString photoFolder() const { return home.photoFolder(); }

    // The installer's files downloaded (with their photos and documents when asked); the first one
    // changed and current.
    TIBF_File *downloadAndOpenFirstFile(bool withPhotos = false)
    {
        auto run = makeRun(withPhotos
                ? std::vector<S> { S::vlxssConnect, S::vlxssGetPrograms, S::vlxssGetFiles, S::vlxssGetPhotos }
                : std::vector<S> { S::vlxssConnect, S::vlxssGetPrograms, S::vlxssGetFiles });
        runToEnd(*run);
        EXPECT_TRUE(run->Success());
        TIBF_File *file = store.ObjectManager()->Find<TIBF_File>(TextToGuid(kSeedFile1));
        MarkFileAsChanged(file);
        app.SaveAnchor();
        app.SetCurrentFile(file);
        server.clearRequests();
        return file;
    }

    TSubViewFrmUploadFile &open()
    {
        dialog = std::make_unique<TSubControllerUploadFile>();
        dialog->SetOnClose([this] { ++closes; });
        dialog->Present(&page);
        return *dialog->View();
    }

    void waitForDoneEnabled()
    {
        RunEventsUntil([this] { return dialog->View()->btnDone->isEnabled(); }, 120000);
        ASSERT_TRUE(dialog->View()->btnDone->isEnabled()) << "the run did not end";
    }

    QStringList memoLines() const { return dialog->View()->memStatus->toPlainText().split(QLatin1Char('\n')); }

    PhotoHome home;
    QWidget page;
    std::unique_ptr<TSubControllerUploadFile> dialog;
    int closes = 0;
};

TEST_F(UploadFileDialogTest, WithoutAServerTheFourLinesShowAndOnlyDoneCloses)
{
    app.Settings()->SetPortalURL(QStringLiteral("http://127.0.0.1:1"));
    TSubViewFrmUploadFile &view = open();
    const QStringList lines = memoLines();
    ASSERT_EQ(lines.size(), 5) << lines.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(lines.mid(0, 4),
        QStringList({ "Could not connect to the veltrin server.", "Fix the problem, leave this screen with Done.",
            "Then try again.", "Error message was:." }));
    EXPECT_EQ(lines[4], QStringLiteral("No internet connection."));
    EXPECT_EQ(dialog->SyncThread(), nullptr);
    EXPECT_FALSE(app.isSynchronizing());
    EXPECT_EQ(view.lblCircle1->palette().color(QPalette::WindowText).rgba(), TSubControllerUploadFile::kIdleColor);
    EXPECT_EQ(view.effectStep0->color().rgb(), QColor::fromRgba(TSubControllerUploadFile::kIdleColor).rgb());
    EXPECT_EQ(view.lblProgress->text(), QStringLiteral("Uploading file"));

    // A tap on the grey overlay does nothing; Done closes once.
    kirn::Tap(dialog->Background(), QPoint(2, 2));
    EXPECT_EQ(closes, 0);
    ASSERT_TRUE(view.btnDone->isEnabled());
    kirn::Tap(view.btnDone);
    EXPECT_EQ(closes, 1);
    EXPECT_FALSE(app.isSynchronizing());
}

TEST_F(UploadFileDialogTest, TheCurrentFileGoesUpWithItsPhotoAndComesBackAsTheServerCopy)
{
    TIBF_File *file = downloadAndOpenFirstFile();
    // A large photo of the file's notes travels with it, byte for byte.
    QByteArray photo(50 * 1024 * 1024, '\0');
    for (qsizetype i = 0; i < photo.size(); ++i)
        photo[i] = char((i * 7919) >> 5);
    QFile photoFile(QDir(photoFolder()).filePath(QStringLiteral("big.jpg")));
    ASSERT_TRUE(photoFile.open(QIODevice::WriteOnly));
    photoFile.write(photo);
    photoFile.close();
    TAreaItemNoteHelper notes;
    notes.FromJson(QString());
    notes.AddPhotoNote(QString(), QStringLiteral("big.jpg"), QStringLiteral("roof"));
    file->SetFileNotes(notes.ToJson());
    const QUuid fileID = file->ID();

    TSubViewFrmUploadFile &view = open();
    EXPECT_TRUE(app.isSynchronizing());
    EXPECT_FALSE(view.btnDone->isEnabled());
    EXPECT_EQ(view.effectStep0->color().rgb(), QColor::fromRgba(TSubControllerUploadFile::kRunningColor).rgb());
    // The run is not over: a tap on Done does nothing yet.
    kirn::Tap(view.btnDone);
    EXPECT_EQ(closes, 0);
    waitForDoneEnabled();

    const QStringList lines = memoLines();
    EXPECT_TRUE(dialog->SyncThread()->Success()) << lines.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(lines[0], QStringLiteral("User: ") + kInstallerName);
    EXPECT_EQ(lines[1], QStringLiteral("URL: ") + server.url());
    EXPECT_TRUE(lines[2].startsWith(QStringLiteral("Date: ")));
    const qsizetype step3 = lines.indexOf(QStringLiteral("Processing step 3 of 7"));
    ASSERT_GE(step3, 0);
    EXPECT_EQ(lines.mid(step3, 4),
        QStringList({ "Processing step 3 of 7", "Uploading File...", "Uploading File...(1 of 1)",
            "Uploading File finished..." }));
    EXPECT_EQ(lines.mid(lines.size() - 2), QStringList({ "Disconnecting from server...", "Disconnected from server" }));
    for (const QString &line : lines)
        EXPECT_FALSE(line.contains(QLatin1Char('\r'))) << line.toStdString();

    // The server's copy is current; the whole memo is the last synchronisation log.
    ASSERT_NE(app.CurrentFile(), nullptr);
    EXPECT_EQ(app.CurrentFile()->ID(), fileID);
    EXPECT_TRUE(store.ObjectManager()->IsManaged(app.CurrentFile()));
    EXPECT_EQ(app.Settings()->LastSyncLog().valueOrDefault(), view.memStatus->toPlainText());
    store.ClearObjectManager();
    app.ForgetCurrentObjects();
    app.StartupObject().ReloadSettings();
    EXPECT_EQ(app.Settings()->LastSyncLog().valueOrDefault(), view.memStatus->toPlainText()) << "stored";

    // The photo arrived as it is on the device.
    httplib::Client client("127.0.0.1", server.port());
    client.set_read_timeout(60, 0); // a loaded machine may answer slowly
    auto login = client.Post("/vlx/v1/Tokens/Token",
        nlohmann::json(
            { { "userName", kInstallerName.toStdString() }, { "passWord", kInstallerPassword.toStdString() } })
            .dump(),
        "application/json");
    ASSERT_TRUE(login);
    const std::string token = nlohmann::json::parse(login->body).value("token", "");
    auto received = client.Get("/vlx/v1/Photos/Photo",
        httplib::Params { { "accessToken", token }, { "photoURI", "big.jpg" } }, httplib::Headers {});
    ASSERT_TRUE(received);
    ASSERT_EQ(received->status, 200);
    const QByteArray data
        = QByteArray::fromBase64(QByteArray::fromStdString(nlohmann::json::parse(received->body).value("data", "")));
    EXPECT_EQ(QCryptographicHash::hash(data, QCryptographicHash::Sha256),
        QCryptographicHash::hash(photo, QCryptographicHash::Sha256));

    view.grab().toImage().save(QStringLiteral(KIRN_TEST_ARTEFACTS "/upload_file_dialog.png"));
    kirn::Tap(view.btnDone);
    EXPECT_EQ(closes, 1);
    EXPECT_FALSE(app.isSynchronizing());
}

// The form stays as it came, on the device and on the server; the file drawn from it with the
// signature goes up beside it under a name of its own, and the document names that file.
TEST_F(UploadFileDialogTest, AFormSignedOnTheDeviceGoesUpBesideTheServersUnsignedForm)
{
    TIBF_File *file = downloadAndOpenFirstFile(true);
    const QString agreementName = QStringLiteral("file1_agreement.pdf");
    const QByteArray seedBytes = server.photo(agreementName);
    ASSERT_FALSE(seedBytes.isEmpty());
    ASSERT_EQ(home.sha256(agreementName), QCryptographicHash::hash(seedBytes, QCryptographicHash::Sha256));

    // The signature box (72..272 by 600..700 points) filled with two lines, then Done.
    RecordingDialogs dialogs;
    {
        const auto documents = ReadFileDocuments(*file);
        const TSignableDocument *agreement = nullptr;
        for (const auto &document : documents->documents)
            if (document->name == QLatin1String("Service agreement"))
                agreement = document.get();
        ASSERT_NE(agreement, nullptr);
        TSubControllerPDF signing;
        signing.SetDocument(*agreement);
        signing.Present(&page);
        TSubViewFrmPDF &view = *signing.View();
        const double scale = pdf::PointsToPixels(signing.Zoom(), TSubControllerPDF::kPixelsPerInch);
        kirn::Tap(view.FPdfView, QPointF(150 * scale, (792 - 650) * scale).toPoint());
        ASSERT_TRUE(view.layTextEditor->isVisible());
        QTest::keyClicks(view.memTextEditor, QStringLiteral("Ina Installer"));
        QTest::keyClick(view.memTextEditor, Qt::Key_Return);
        QTest::keyClicks(view.memTextEditor, QStringLiteral("Salem"));
        kirn::Tap(view.btnCommitSignature);
        kirn::Tap(view.btnDone);
    }
    EXPECT_TRUE(dialogs.texts.isEmpty()) << dialogs.texts.join(QLatin1Char('|')).toStdString();
    app.SaveAnchor();
    EXPECT_EQ(home.sha256(agreementName), QCryptographicHash::hash(seedBytes, QCryptographicHash::Sha256))
        << "the form stays as it came";
    QString signedName;
    const auto stored = ReadFileDocuments(*file);
    for (const auto &document : stored->documents)
        if (document->name == QLatin1String("Service agreement"))
            signedName = TPhotosEncodeDecode::PhotoFileName(document->pages.at(0));
    ASSERT_NE(signedName, agreementName) << "the signed file was not drawn";
    QFile signedFile(home.photo(signedName));
    ASSERT_TRUE(signedFile.open(QIODevice::ReadOnly));
    const QByteArray signedBytes = signedFile.readAll();

    open();
    waitForDoneEnabled();
    EXPECT_TRUE(dialog->SyncThread()->Success()) << memoLines().join(QLatin1Char('\n')).toStdString();
    // The server holds the signed file beside the form; the unchanged nameplate and page picture
    // are answered 409, and the server's form is not sent back.
    EXPECT_EQ(server.photo(signedName), signedBytes);
    EXPECT_EQ(server.photo(agreementName), seedBytes);
    QTemporaryDir received;
    const QString receivedFile = received.filePath(signedName);
    QFile copy(receivedFile);
    ASSERT_TRUE(copy.open(QIODevice::WriteOnly));
    copy.write(server.photo(signedName));
    copy.close();
    const QString text = testpdf::RunTool(QStringLiteral("pdftotext"), { receivedFile, QStringLiteral("-") });
    EXPECT_TRUE(text.contains(QStringLiteral("Ina Installer"))) << text.toStdString();
    std::vector<int> photoStatuses;
    for (const nlohmann::json &request : server.requests())
        if (request.value("method", "") == "PUT" && request.value("path", "") == "/vlx/v1/Photos/Photo")
            photoStatuses.push_back(request.value("status", 0));
    std::sort(photoStatuses.begin(), photoStatuses.end());
    EXPECT_EQ(photoStatuses, (std::vector<int> { 200, 409, 409 }));
}

TEST_F(UploadFileDialogTest, AFailedUploadKeepsTheFileOnTheDeviceAndCurrent)
{
    TIBF_File *file = downloadAndOpenFirstFile();
    const QUuid fileID = file->ID();
    server.addFault({ { "method", "POST" }, { "path", "/vlx/v1/Files/PostOrPutFile" }, { "status", 400 } });
    server.addFault({ { "method", "PUT" }, { "path", "/vlx/v1/Files/PutFailedFile" }, { "status", 400 } });
    open();
    waitForDoneEnabled();
    EXPECT_FALSE(dialog->SyncThread()->Success());
    EXPECT_TRUE(memoLines().contains(QStringLiteral("Uploading File...Finally failed. Cannot ignore this error.")))
        << memoLines().join(QLatin1Char('\n')).toStdString();
    ASSERT_NE(app.CurrentFile(), nullptr);
    EXPECT_EQ(app.CurrentFile()->ID(), fileID);
    EXPECT_TRUE(store.ObjectManager()->IsManaged(app.CurrentFile()));
    EXPECT_TRUE(app.Settings()->LastSyncLog().valueOrDefault().contains(QStringLiteral("Failed: ")));
    kirn::Tap(dialog->View()->btnDone);
    EXPECT_EQ(closes, 1);
    EXPECT_FALSE(app.isSynchronizing());
}

TEST_F(UploadFileDialogTest, AnUploadedFileWhoseNewCopyDidNotComeStaysOpenAndNothingPointsIntoFreedObjects)
{
    TIBF_File *file = downloadAndOpenFirstFile();
    const QUuid fileID = file->ID();
    ASSERT_FALSE(file->Areas().isEmpty());
    app.currentArea = file->Areas().first();
    server.addFault({ { "method", "GET" }, { "path", "/vlx/v1/Files/File" }, { "status", 500 } });
    open();
    waitForDoneEnabled();
    // Uploaded, but the server's copy did not come back: the device keeps its copy open, and what
    // the application points at is still held by the store.
    ASSERT_NE(app.CurrentFile(), nullptr);
    EXPECT_EQ(app.CurrentFile()->ID(), fileID);
    EXPECT_TRUE(store.ObjectManager()->IsManaged(app.CurrentFile()));
    if (app.currentArea != nullptr) {
        EXPECT_TRUE(app.CurrentFile()->Areas().contains(app.currentArea));
    }
}

} // namespace
} // namespace kirn
