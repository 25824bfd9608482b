// The fields of one signable PDF document filled on two devices: this device through the PDF
// dialog, another device (an older kind that wrote its filled PDF over the document's file) on the
// server. The field lists merge field by field, and the file each side's document names shows the
// fields its own list holds: on this device, on the server, and after a person's choice between two
// texts of one field.
#include "attachments/sub_controller_pdf.h"

#include "app/controls/icon_font.h"
#include "attachments/file_documents.h"
#include "fixtures/qt_print.h"
#include "fixtures/recording_dialogs.h"
#include "fixtures/shown_pdf.h"
#include "fixtures/tap.h"
#include "helpers/guid_text.h"
#include "model/ibf_file.h"
#include "model/json/json_marshaller.h"
#include "model/json/signable_documents.h"
#include "orm/photos_encode_decode.h"
#include "photo_home.h"
#include "platform/pdf/pdf_document.h"
#include "sync/merged_copy.h"
#include "sync/other_device_edit.h"
#include "sync/sync_run_fixture.h"

#include <QPlainTextEdit>
#include <QTest>

namespace kirn {
namespace {

using S = TVLXSyncStage;
using Json = nlohmann::ordered_json;

const QString kAgreement = QStringLiteral("Service agreement");
const QString kInspectorName = QStringLiteral("ivo.inspector");
const QString kInspectorPassword = QStringLiteral("Inspect/Pass=2");

// The agreement's fields in a documents text: name to text, and whether "Agree" is ticked.
struct Fields {
    QString signature;
    bool agreed = false;
    QString page; // the document's first page
};

Fields fieldsOf(const std::string &documentsText)
{
    Fields fields;
    const Json documents = Json::parse(documentsText, nullptr, false);
    if (!documents.is_object())
        return fields;
    for (const Json &document : documents.value("documents", Json::array())) {
        if (document.value("name", "") != kAgreement.toStdString())
            continue;
        const Json pages = document.value("pages", Json::array());
        if (!pages.empty() && pages[0].is_string())
            fields.page = QString::fromStdString(pages[0].get<std::string>());
        for (const Json &field : document.value("pdfAnnotationItems", Json::array())) {
            if (field.value("name", "") == "Signature")
                fields.signature = QString::fromStdString(field.value("text", ""));
            if (field.value("name", "") == "Agree")
                fields.agreed = field.value("isCheckmarked", false);
        }
    }
    return fields;
}

class PdfFieldsSyncTest : public SyncRunFixture {
protected:
    PdfFieldsSyncTest()
    {
        RegisterIconFont();
        page.resize(1000, 900);
        page.show();
    }
    ~PdfFieldsSyncTest() override
    {
        dialog.reset();
        app.SetCurrentFile(nullptr);
    }

    void runStages(const std::vector<TVLXSyncStage> &stages)
    {
        events.clear();
        auto run = makeRun(stages);
        runToEnd(*run);
        EXPECT_TRUE(run->Success()) << events.join(QLatin1Char('\n')).toStdString();
        store.ClearObjectManager();
        app.StartupObject().ReloadSettings();
        app.StartupObject().CheckAnchorObject();
        lastRun = std::move(run);
    }
    void download()
    {
        runStages({ S::vlxssConnect, S::vlxssGetPrograms, S::vlxssGetFiles, S::vlxssGetPhotos, S::vlxssDisConnect });
    }
    // The Sync Files stages of the synchronisation screen.
    void syncFiles()
    {
        runStages({ S::vlxssConnect, S::vlxssPostPhotos, S::vlxssPostFiles, S::vlxssPostUploadActivities,
            S::vlxssGetFiles, S::vlxssPostDownloadActivities, S::vlxssGetPhotos, S::vlxssDisConnect });
    }

    TIBF_File *file1() { return store.ObjectManager()->Find<TIBF_File>(TextToGuid(kSeedFile1)); }

    // The agreement in the PDF dialog, as the attachments screen opens it.
    TSubViewFrmPDF &openAgreement()
    {
        app.SetCurrentFile(file1());
        auto documents = ReadFileDocuments(*file1());
        const int index = FindDocument(*documents, kAgreement);
        EXPECT_GE(index, 0);
        dialog = std::make_unique<TSubControllerPDF>();
        dialog->SetDocument(*documents->documents.at(index));
        dialog->Present(&page);
        return *dialog->View();
    }
    // Taps a point of the page given in page points (the page is 612 by 792).
    void tapPage(double x, double y)
    {
        const double zoom = dialog->Zoom();
        const double ppi = TSubControllerPDF::kPixelsPerInch;
        kirn::Tap(dialog->View()->FPdfView,
            QPoint(qRound(pdf::PointsToPixels(x * zoom, ppi)), qRound(pdf::PointsToPixels((792 - y) * zoom, ppi))));
    }
    // Done, and the file marked changed and saved as the screens do.
    void done()
    {
        kirn::Tap(dialog->View()->btnDone);
        dialog.reset();
        app.SaveAnchor();
        app.SetCurrentFile(nullptr);
    }
    void tickAgreeHere()
    {
        openAgreement();
        tapPage(97, 425);
        done();
    }
    void signHere(const QString &text)
    {
        TSubViewFrmPDF &view = openAgreement();
        tapPage(150, 650);
        ASSERT_TRUE(view.layTextEditor->isVisible());
        QTest::keyClicks(view.memTextEditor, text);
        kirn::Tap(view.btnCommitSignature);
        done();
    }

    // The other device, of the older kind: its field list with the signature, and the signature
    // written into the document's own file, both sent.
    void otherDeviceSigns(const QString &text)
    {
        QString error;
        std::unique_ptr<pdf::PdfDocument> form = pdf::PdfDocument::FromBytes(server.photo(agreementFile), error);
        ASSERT_TRUE(form) << error.toStdString();
        std::vector<pdf::PdfAnnotation> annotations = form->Annotations(0);
        ASSERT_EQ(annotations.size(), 2u);
        form->AddText(0, text, QStringLiteral("helvetica"), 10, 72, 690);
        Json signature = { { "annotationType", "signature" }, { "name", "Signature" }, { "linkedImageIndex", 1 },
            { "isCheckmarked", false }, { "text", text.toStdString() }, { "textFont", "" }, { "textFontSize", 0.0 },
            { "textMaxCharactersPerLine", 20 }, { "textMaxLines", 2 }, { "annotationIndex", 0 }, { "pageIndex", 0 } };
        annotations[0].authorText = QString::fromStdString(signature.dump());
        annotations[0].flags |= pdf::PdfAnnotation::kNoView;
        form->SetAnnotation(0, 0, annotations[0]);
        const Json agree = { { "annotationType", "checkmark" }, { "name", "Agree" }, { "linkedImageIndex", -1 },
            { "isCheckmarked", false }, { "text", "" }, { "textFont", "" }, { "textFontSize", 0.0 },
            { "textMaxCharactersPerLine", 0 }, { "textMaxLines", 0 }, { "annotationIndex", 1 }, { "pageIndex", 0 } };
        OtherDevicePutsPhoto(server, kInspectorName, kInspectorPassword, agreementFile, form->Write());
        OtherDeviceChanges(server, kSeedFile1, kInspectorName, kInspectorPassword, [&](JsonValue &root) {
            Json documents = Json::parse(root.find("SignableDocuments")->text);
            for (Json &document : documents["documents"]) {
                if (document.value("name", "") != kAgreement.toStdString())
                    continue;
                document["pdfAnnotationItems"] = Json::array({ signature, agree });
                document["isPDFAnnotationsProcessed"] = true;
                document["pdfDocumentAnnotationCount"] = 2;
            }
            SetText(root, "SignableDocuments", documents.dump());
        });
    }

    std::string serverDocuments()
    {
        std::optional<JsonValue> copy = ParseJson(server.file(kSeedFile1));
        const JsonValue *documents = copy ? copy->find("SignableDocuments") : nullptr;
        return documents ? documents->text : std::string();
    }
    std::string deviceDocuments() { return file1()->SignableDocuments().valueOrDefault().toStdString(); }
    QByteArray deviceFile(const QString &reference)
    {
        QFile file(home.photo(TPhotosEncodeDecode::PhotoFileName(reference)));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // The server's list and this device's agree on the fields, and the file each names shows them.
    void expectFilesShowTheirFields(const QString &signature, bool agreed)
    {
        const Fields onServer = fieldsOf(serverDocuments());
        const Fields here = fieldsOf(deviceDocuments());
        EXPECT_EQ(onServer.signature, signature);
        EXPECT_EQ(onServer.agreed, agreed);
        EXPECT_EQ(here.signature, signature);
        EXPECT_EQ(here.agreed, agreed);
        for (const auto &[where, shown] :
            { std::make_pair(
                  "the server's", ShownByPdf(server.photo(TPhotosEncodeDecode::PhotoFileName(onServer.page)))),
                std::make_pair("this device's", ShownByPdf(deviceFile(here.page))) }) {
            SCOPED_TRACE(where);
            EXPECT_EQ(shown.text.contains(signature), !signature.isEmpty()) << shown.text.toStdString();
            for (const QString &other : { QStringLiteral("Ina Installer"), QStringLiteral("Ivo Inspector") })
                if (other != signature) {
                    EXPECT_FALSE(shown.text.contains(other)) << shown.text.toStdString();
                }
            EXPECT_EQ(shown.crossed, agreed);
        }
    }

    PhotoHome home;
    RecordingDialogs dialogs;
    QWidget page;
    std::unique_ptr<TSubControllerPDF> dialog;
    std::unique_ptr<TVLXSyncThread> lastRun;
    const QString agreementFile = QStringLiteral("file1_agreement.pdf");
};

// A ticks "Agree", B fills "Signature": merged without a question; the server and A hold a file
// that shows both, and the form as it came stays as it was on this device.
TEST_F(PdfFieldsSyncTest, FieldsFilledOnTwoDevicesAreMergedAndTheFileShowsThemAll)
{
    download();
    const QByteArray form = deviceFile(agreementFile);
    ASSERT_FALSE(form.isEmpty());
    otherDeviceSigns(QStringLiteral("Ivo Inspector"));
    tickAgreeHere();
    syncFiles();
    EXPECT_TRUE(lastRun->changedOnBothSides.isEmpty()) << events.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(lastRun->mergedFiles.size(), 1);
    expectFilesShowTheirFields(QStringLiteral("Ivo Inspector"), true);
    EXPECT_EQ(deviceFile(agreementFile), form) << "the form as it came is kept";
}

// Both sign, each their own name: one question. Whichever side the person takes, the file the
// server's document names shows that name and not the other, before the choice and after it.
TEST_F(PdfFieldsSyncTest, ASignatureOnBothDevicesIsAskedAndTheFileShowsTheChosenOne)
{
    const std::string seedCopy = server.file(kSeedFile1).toStdString();
    const QByteArray seedForm = server.photo(agreementFile);
    for (const CollisionSide side : { CollisionSide::Theirs, CollisionSide::Mine }) {
        SCOPED_TRACE(side == CollisionSide::Mine ? "keep mine" : "take the server's");
        // Each choice from the seed's file and form.
        OtherDeviceUploads(server, kSeedFile1, kInspectorName, kInspectorPassword, seedCopy);
        OtherDevicePutsPhoto(server, kInspectorName, kInspectorPassword, agreementFile, seedForm);
        QFile::remove(home.photo(agreementFile));
        download();
        otherDeviceSigns(QStringLiteral("Ivo Inspector"));
        signHere(QStringLiteral("Ina Installer"));
        syncFiles();
        ASSERT_EQ(lastRun->changedOnBothSides.size(), 1) << events.join(QLatin1Char('\n')).toStdString();
        const std::vector<CollidingValue> asked = CollidingValuesOf(*file1());
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked[0].object, QStringLiteral("Document \"Service agreement\", field \"Signature\""));
        EXPECT_EQ(asked[0].mine, QStringLiteral("Ina Installer"));
        EXPECT_EQ(asked[0].theirs, QStringLiteral("Ivo Inspector"));
        // Held back: the server's document shows its own signature only.
        const Fields onServer = fieldsOf(serverDocuments());
        EXPECT_EQ(onServer.signature, QStringLiteral("Ivo Inspector"));
        const ShownPdf shownOnServer = ShownByPdf(server.photo(TPhotosEncodeDecode::PhotoFileName(onServer.page)));
        EXPECT_TRUE(shownOnServer.text.contains(QStringLiteral("Ivo Inspector"))) << shownOnServer.text.toStdString();
        EXPECT_FALSE(shownOnServer.text.contains(QStringLiteral("Ina Installer"))) << shownOnServer.text.toStdString();

        ChooseForCollidingValues(*file1(), side);
        syncFiles();
        EXPECT_TRUE(lastRun->changedOnBothSides.isEmpty()) << events.join(QLatin1Char('\n')).toStdString();
        expectFilesShowTheirFields(
            side == CollisionSide::Mine ? QStringLiteral("Ina Installer") : QStringLiteral("Ivo Inspector"), false);
    }
}

} // namespace
} // namespace kirn
