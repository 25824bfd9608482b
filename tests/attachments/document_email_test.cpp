// E-mail of PDF documents through the project's test server: the PDF dialog's panel and the
// multiple e-mail dialog. The e-mail text comes from the program's templates or a greeting, the
// server receives the attachments byte for byte under the documents' names, unsendable recipients
// are refused before anything starts, and no path leaves the application synchronising.
#include "attachments/document_email.h"
#include "attachments/sub_controller_multiple_email.h"
#include "attachments/sub_controller_pdf.h"

#include "app/controls/icon_font.h"
#include "app/controls/veltrin_button.h"
#include "attachments/file_documents.h"
#include "fixtures/pdf_fixtures.h"
#include "fixtures/recording_dialogs.h"
#include "fixtures/run_events_until.h"
#include "fixtures/tap.h"
#include "model/ibf_client_info.h"
#include "model/ibf_file.h"
#include "model/ibf_user_extension.h"
#include "model/json/global_properties.h"
#include "model/json/json_marshaller.h"
#include "model/json/signable_documents.h"
#include "photo_home.h"
#include "sync/sync_run_fixture.h"

#include <QCryptographicHash>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTest>

namespace kirn {
namespace {

// Prepares one file with a client, two PDF documents and one document made of photos, stored and
// selected as the current file, with the settings pointing at the test server. Each test then
// opens one of the two dialogs on it.
class DocumentEmailTest : public SyncRunFixture {
protected:
    DocumentEmailTest()
    {
        RegisterIconFont();
        TVOSettings *settings = app.Settings();
        settings->SetPortalURL(server.url());
        settings->SetUsername(kInstallerName);
        settings->SetPassword(kInstallerPassword);
        file = new TIBF_File;
        file->SetFileID(QStringLiteral("F-mail"));
        auto *client = new TIBF_ClientInfo;
        client->SetPreferredName(QStringLiteral("Grace"));
        // This address is what both dialogs propose as the recipient, and the preferred name above
        // is what the greeting uses.
        client->SetEmailPrimary(QStringLiteral("grace@example.org"));
        file->SetClientInfo(client);
        app.StartupObject().anchorObject->TransferFiles().append(file);
        // The two PDFs differ in content, so a hash shows which of them was really sent.
        home.write(QStringLiteral("a.pdf"), testpdf::MakeFormPdf());
        home.write(QStringLiteral("b.pdf"), testpdf::MakePdf({ {}, {} }));
        TSignableDocuments list;
        addDocument(list, QStringLiteral("Agreement"), QStringLiteral("mobile://a.pdf"), true);
        // The photo document stands between the PDFs, so a dialog that lists only PDFs has to skip
        // it: its row 1 is the third document, not the second.
        addDocument(list, QStringLiteral("Site photos"), QStringLiteral("p1.jpg"), false);
        addDocument(list, QStringLiteral("Offer"), QStringLiteral("portal://b.pdf"), true);
        file->SetSignableDocuments(ObjectToJsonString(list));
        app.SaveAnchor();
        app.SetCurrentFile(file);
        page.resize(900, 800);
        // In Qt a child widget counts as visible only when its parents are shown. The tests ask
        // isVisible() of the e-mail panel, so the page has to be shown first.
        page.show();
    }
    ~DocumentEmailTest() override
    {
        // The dialogs go first, while the page, the file and the application they work on still
        // exist; only then is the current file cleared, before the base class takes down the rest.
        pdfDialog.reset();
        multiple.reset();
        app.SetCurrentFile(nullptr);
    }

    static void addDocument(TSignableDocuments &list, const QString &name, const QString &pageEntry, bool isPDF)
    {
        TSignableDocument &document = list.documents.appendNew();
        document.name = name;
        document.isPDF = isPDF;
        // A document is either a PDF or stored as photos, so one flag is derived from the other.
        document.isStoredAsPhotos = !isPDF;
        document.pages.append(pageEntry);
    }

    void setTemplates(const std::vector<std::pair<QString, QString>> &templates)
    {
        // Builds a fresh set each time, so the call replaces earlier templates; an empty list
        // removes them all.
        GlobalProperties properties;
        for (const auto &[name, value] : templates) {
            GlobalProperty &property = properties.items.appendNew();
            property.name = name;
            property.value = value;
        }
        file->SetGlobalScriptProperties(properties.ToJSONString());
    }

    TSubViewFrmPDF &openPdf()
    {
        auto documents = ReadFileDocuments(*file);
        pdfDialog = std::make_unique<TSubControllerPDF>();
        // Position 0 is "Agreement", whose page is a.pdf.
        pdfDialog->SetDocument(*documents->documents.at(0));
        // The close handler only counts and leaves the controller alive, so a test can still read
        // the view after the dialog has closed.
        pdfDialog->SetOnClose([this] { ++closes; });
        pdfDialog->Present(&page);
        return *pdfDialog->View();
    }

    TSubViewMultipleEmail &openMultiple()
    {
        multiple = std::make_unique<TSubControllerMultipleEmail>();
        multiple->SetOnClose([this] {
            ++closes;
            // The panel is hidden by the run's end: closing before it would free a running run.
            closedAfterRunEnd = multiple->SyncThread() == nullptr || !multiple->View()->rectEmail->isVisible();
        });
        multiple->Present(&page);
        return *multiple->View();
    }

    // Turns the event loop until the condition holds (at most two minutes).
    void waitFor(const std::function<bool()> &condition)
    {
        // An ASSERT leaves only the function it stands in. After a timeout the test itself goes
        // on, and its later checks run on an unfinished state.
        ASSERT_TRUE(RunEventsUntil(condition, 120000));
    }

    // Asks the server again on every call, so it has to be called after the run whose e-mail it
    // should show.
    std::vector<nlohmann::json> emails() { return server.state()["emails"].get<std::vector<nlohmann::json>>(); }

    static QByteArray sha256(const QByteArray &bytes)
    {
        return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
    }

    PhotoHome home;
    // Messages the application shows to the user end up in dialogs.texts, in their order, where
    // the tests compare them.
    RecordingDialogs dialogs;
    TIBF_File *file = nullptr;
    QWidget page;
    std::unique_ptr<TSubControllerPDF> pdfDialog;
    std::unique_ptr<TSubControllerMultipleEmail> multiple;
    int closes = 0;
    // Starts as false, so it can be true only if the close handler ran and found the run ended.
    bool closedAfterRunEnd = false;
};

TEST_F(DocumentEmailTest, TheTextComesFromTheTemplatesOrAGreeting)
{
    // A non-empty unreadable text takes the place of the templates as the file's raw properties.
    const struct {
        const char *what;
        std::vector<std::pair<QString, QString>> templates;
        QString unreadable;
        QString expected;
    } table[] = {
        { "own template written in capitals",
            { { QStringLiteral("emailTemplate_default"), QStringLiteral("Default text") },
                { QStringLiteral("EMAILTEMPLATE_AGREEMENT"), QStringLiteral("Your agreement") } },
            {}, QStringLiteral("Your agreement") },
        { "default template", { { QStringLiteral("EmailTemplate_Default"), QStringLiteral("Default text") } }, {},
            QStringLiteral("Default text") },
        { "no template", {}, {},
            QStringLiteral(
                "Dear Grace,\n\nattached to this email you will find the requested document.\n\nBest regards,") },
        { "unreadable properties", {}, QStringLiteral("{\"items\": 5}"),
            QStringLiteral(
                "Dear Grace,\n\nattached to this email you will find the requested document.\n\nBest regards,") },
    };
    // The rows follow the order of choice: the template named after the document wins over the
    // default one, and the greeting comes last. Template names match in any case, as
    // EMAILTEMPLATE_AGREEMENT does for "Agreement". Properties whose items are a number instead of
    // a list lead to the greeting, not to an error.
    for (const auto &c : table) {
        SCOPED_TRACE(c.what);
        setTemplates(c.templates);
        // The templates are written first in every row, so the raw text has to follow them or it
        // would be overwritten.
        if (!c.unreadable.isEmpty())
            file->SetGlobalScriptProperties(c.unreadable);
        EXPECT_EQ(EmailBodyFor(*file, QStringLiteral("Agreement")), c.expected);
    }
}

TEST_F(DocumentEmailTest, RecipientsOfFiveCharactersOrWithLineBreaksAreRefused)
{
    const struct {
        QString recipient;
        QString subject;
        bool sendable;
    } table[] = {
        { QStringLiteral("a@b.c"), QStringLiteral("Offer"), false },
        { QStringLiteral("ab@c.d"), QStringLiteral("Offer"), true },
        { QStringLiteral("x@y.org\r\nBcc: z@y.org"), QStringLiteral("Offer"), false },
        { QStringLiteral("x@y.org"), QStringLiteral("Offer\nBcc: z@y.org"), false },
    };
    for (const auto &c : table)
        EXPECT_EQ(IsSendableEmail(c.recipient, c.subject), c.sendable) << c.recipient.toStdString();
}

TEST(MimeBase64Test, BreaksLinesAfterEvery76Characters)
{
    // 200 bytes make 67 groups of three, the last one padded, and so 67 * 4 = 268 characters of
    // Base64.
    QByteArray bytes(200, '\0');
    // The cast keeps the low eight bits. As 37 is odd, the 200 values are all different, so a lost
    // or swapped byte shows up in the comparison at the end.
    for (int i = 0; i < bytes.size(); ++i)
        bytes[i] = char(i * 37);
    const QString text = MimeBase64(bytes);
    const QStringList lines = text.split(QStringLiteral("\r\n"));
    // The lines are indexed below, so a wrong count has to stop the test here.
    ASSERT_EQ(lines.size(), 4); // 268 characters of Base64
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(lines[i].size(), 76);
    // Three full lines take 228 characters, which leaves 40 for the last; no line break follows
    // it, or there would be a fifth, empty line.
    EXPECT_EQ(lines[3].size(), 268 - 3 * 76);
    // The removal works on a copy, because QString::remove changes the string it is called on.
    EXPECT_EQ(QByteArray::fromBase64(QString(text).remove(QStringLiteral("\r\n")).toLatin1()), bytes);
}

TEST_F(DocumentEmailTest, ThePdfPanelSendsTheStoredFileUnderTheDocumentsName)
{
    // The template has to be in the file before the dialog opens, as the panel shows its text
    // ready to send.
    setTemplates({ { QStringLiteral("EMAILTEMPLATE_AGREEMENT"), QStringLiteral("Please sign.") } });
    TSubViewFrmPDF &view = openPdf();
    kirn::Tap(view.btnSendEmail);
    // The panel opens filled in: the body from the template, the recipient from the client, the
    // subject from the document's name.
    ASSERT_TRUE(view.rectEmail->isVisible());
    EXPECT_EQ(view.memBody->toPlainText(), QStringLiteral("Please sign."));
    EXPECT_EQ(view.edtSendTo->text(), QStringLiteral("grace@example.org"));
    EXPECT_EQ(view.edtSubject->text(), QStringLiteral("Agreement"));

    // A refused recipient starts nothing.
    view.edtSendTo->setText(QStringLiteral("a@b.c"));
    // The refusal must come before the synchronising flag is set and before a thread is made; a
    // flag left set here would have no run to clear it.
    kirn::Tap(view.btnEmailSend);
    EXPECT_EQ(dialogs.texts, QStringList({ kInvalidRecipientMessage }));
    EXPECT_FALSE(app.isSynchronizing());
    EXPECT_EQ(pdfDialog->SyncThread(), nullptr);

    view.edtSendTo->setText(QStringLiteral("grace@example.org"));
    kirn::Tap(view.btnEmailSend);
    // Checked right after the tap, before the event loop turns, so the tap itself must set the
    // flag and not the thread later.
    EXPECT_TRUE(app.isSynchronizing());
    // The run hides the panel at its end, which makes this the sign to wait for.
    waitFor([&] { return !view.rectEmail->isVisible(); });
    EXPECT_FALSE(app.isSynchronizing());
    // The one text is still the refusal from above; the successful run must add no message of its
    // own.
    EXPECT_EQ(dialogs.texts.size(), 1) << dialogs.texts.join(QLatin1Char('|')).toStdString();
    // Split into lines, so that contains() compares whole lines: "Sending Email..." cannot be
    // satisfied by a longer line.
    const QStringList status = view.memStatus->toPlainText().split(QLatin1Char('\n'));
    EXPECT_TRUE(status.contains(QStringLiteral("Sending Email...")));
    EXPECT_TRUE(status.contains(QStringLiteral("Sending Email finished")));
    EXPECT_EQ(status.last(), QStringLiteral("Disconnected from server"));

    const std::vector<nlohmann::json> sent = emails();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]["sendTo"], "grace@example.org");
    EXPECT_EQ(sent[0]["subject"], "Agreement");
    EXPECT_EQ(sent[0]["body"], "Please sign.");
    ASSERT_EQ(sent[0]["attachments"].size(), 1u);
    const nlohmann::json &attachment = sent[0]["attachments"][0];
    // The file is stored as a.pdf, but the recipient sees the document's name with the extension
    // added.
    EXPECT_EQ(attachment["attachmentFilename"], "Agreement.pdf");
    EXPECT_EQ(attachment["attachmentType"], "application/pdf");
    const QString base64 = QString::fromStdString(attachment["attachment"].get<std::string>());
    EXPECT_TRUE(base64.contains(QStringLiteral("\r\n")));
    // The text is decoded without its line breaks and compared by hash with the file on disk, so
    // any changed byte fails.
    EXPECT_EQ(sha256(QByteArray::fromBase64(QString(base64).remove(QStringLiteral("\r\n")).toLatin1())),
        home.sha256(QStringLiteral("a.pdf")));
    // Two taps on send, but one request: the refused recipient never reached the server.
    EXPECT_EQ(countRequests("PUT", "/vlx/v1/Email"), 1);

    kirn::Tap(view.btnDone);
    // One close in total, from the Done button: the run's end hides the panel but leaves this
    // dialog open.
    EXPECT_EQ(closes, 1);
    EXPECT_FALSE(app.isSynchronizing());
}

TEST_F(DocumentEmailTest, ThePdfPanelNamesAFileThatVanished)
{
    TSubViewFrmPDF &view = openPdf();
    kirn::Tap(view.btnSendEmail);
    // Removed after the panel has opened, so the send step itself has to notice that the file is
    // missing.
    QFile::remove(home.photo(QStringLiteral("a.pdf")));
    kirn::Tap(view.btnEmailSend);
    EXPECT_EQ(dialogs.texts,
        QStringList({ QStringLiteral("Document not found in file: ") + home.photo(QStringLiteral("a.pdf")) }));
    EXPECT_FALSE(app.isSynchronizing());
    // Closing the dialog with the panel open leaves nothing synchronising either.
    kirn::Tap(view.btnCancel);
    EXPECT_EQ(closes, 1);
    EXPECT_FALSE(app.isSynchronizing());
}

TEST_F(DocumentEmailTest, TheMultipleDialogListsThePdfsWithTheSizeOfTheEmail)
{
    // Files of exactly 1 MiB replace the PDFs, to give sizes that can be worked out. They must be
    // written before the dialog opens and counts them.
    home.write(QStringLiteral("a.pdf"), QByteArray(1048576, 'a'));
    home.write(QStringLiteral("b.pdf"), QByteArray(1048576, 'b'));
    TSubViewMultipleEmail &view = openMultiple();
    ASSERT_EQ(view.lbDocuments->count(), 2);
    EXPECT_EQ(view.lbDocuments->item(0)->text(), QStringLiteral("Agreement"));
    EXPECT_EQ(view.lbDocuments->item(1)->text(), QStringLiteral("Offer"));
    EXPECT_EQ(view.lbDocuments->item(0)->checkState(), Qt::Checked);
    EXPECT_EQ(view.lbDocuments->item(1)->checkState(), Qt::Checked);
    // The size is that of the encoded e-mail, not of the files. Base64 adds a third and the line
    // breaks a little more, so 1 MiB becomes about 1.37 MB. Two make 2.74, shown as 2.7; one is
    // shown as 1.4. Rounding each file before adding would give 2.8.
    EXPECT_EQ(view.lblSelectDocuments->text(),
        QStringLiteral("Select Documents to Send   (2 selected / Approximate Email size: 2.7 MB)"));
    EXPECT_EQ(view.edtSendTo->text(), QStringLiteral("grace@example.org"));
    // Several documents have no common name, so the subject starts empty, unlike in the PDF panel.
    EXPECT_TRUE(view.edtSubject->text().isEmpty());
    view.lbDocuments->item(1)->setCheckState(Qt::Unchecked);
    EXPECT_EQ(view.lblSelectDocuments->text(),
        QStringLiteral("Select Documents to Send   (1 selected / Approximate Email size: 1.4 MB)"));
    view.lbDocuments->item(1)->setCheckState(Qt::Checked);
    QFile::remove(home.photo(QStringLiteral("b.pdf")));
    // Row 1 stays checked although its file is gone. Switching row 0 off and on makes the label
    // count again, and only then can the missing file drop out.
    view.lbDocuments->item(0)->setCheckState(Qt::Unchecked);
    view.lbDocuments->item(0)->setCheckState(Qt::Checked);
    EXPECT_EQ(view.lblSelectDocuments->text(),
        QStringLiteral("Select Documents to Send   (1 selected / Approximate Email size: 1.4 MB)"))
        << "a missing file counts neither in number nor in size";
    // The picture is for looking at; no check depends on it.
    view.grab().toImage().save(QStringLiteral(KIRN_TEST_ARTEFACTS "/multiple_email_dialog.png"));

    // Sending with the missing file checked names it and closes.
    kirn::Tap(view.btnEmailSend);
    EXPECT_EQ(dialogs.texts,
        QStringList({ QStringLiteral("Document not found in file: ") + home.photo(QStringLiteral("b.pdf")) }));
    // A missing file closes this dialog, whereas the PDF dialog stays open after the same message.
    EXPECT_EQ(closes, 1);
    EXPECT_TRUE(emails().empty());
}

TEST_F(DocumentEmailTest, TheMultipleDialogSendsTheCheckedDocumentsAndClosesAfterTheRunsEnd)
{
    TSubViewMultipleEmail &view = openMultiple();
    view.edtSubject->setText(QStringLiteral("Your documents"));
    view.memBody->setPlainText(QStringLiteral("Both attached."));
    kirn::Tap(view.btnEmailSend);
    EXPECT_TRUE(app.isSynchronizing());
    // The button is disabled while the run lasts, so a second tap cannot start another one.
    EXPECT_FALSE(view.btnEmailSend->isEnabled());
    // Nobody taps a close button here: the dialog has to close itself when the run is over.
    waitFor([&] { return closes == 1; });
    // Set by the close handler, which checks that the e-mail panel was already hidden at that
    // moment.
    EXPECT_TRUE(closedAfterRunEnd);
    EXPECT_FALSE(app.isSynchronizing());
    EXPECT_TRUE(dialogs.texts.isEmpty()) << dialogs.texts.join(QLatin1Char('|')).toStdString();
    const std::vector<nlohmann::json> sent = emails();
    ASSERT_EQ(sent.size(), 1u);
    ASSERT_EQ(sent[0]["attachments"].size(), 2u);
    // The attachments keep the order of the list, with the photo document left out.
    EXPECT_EQ(sent[0]["attachments"][0]["attachmentFilename"], "Agreement.pdf");
    EXPECT_EQ(sent[0]["attachments"][1]["attachmentFilename"], "Offer.pdf");
    EXPECT_EQ(sent[0]["subject"], "Your documents");
    const QString second = QString::fromStdString(sent[0]["attachments"][1]["attachment"].get<std::string>());
    EXPECT_EQ(sha256(QByteArray::fromBase64(QString(second).remove(QStringLiteral("\r\n")).toLatin1())),
        home.sha256(QStringLiteral("b.pdf")));
}
TEST_F(DocumentEmailTest, AFailedRunSaysSoAndClosesTheMultipleDialog)
{
    // The server answers the e-mail request with status 500, so the run itself starts normally and
    // fails only at sending.
    server.addFault({ { "method", "PUT" }, { "path", "/vlx/v1/Email" }, { "status", 500 } });
    TSubViewMultipleEmail &view = openMultiple();
    // The first round is refused and must leave the dialog open and usable, since the second round
    // sends from the same view.
    for (const auto &[recipient, refused] :
        { std::pair { QStringLiteral("a@b.c"), true }, std::pair { QStringLiteral("grace@example.org"), false } }) {
        // Cleared in each round, so the comparison after the loop sees only what the failed run
        // reported.
        dialogs.texts.clear();
        view.edtSendTo->setText(recipient);
        kirn::Tap(view.btnEmailSend);
        if (refused) {
            EXPECT_EQ(dialogs.texts, QStringList({ kInvalidRecipientMessage }));
            EXPECT_FALSE(app.isSynchronizing());
            EXPECT_EQ(closes, 0);
        }
    }
    // The accepted round has only started its run inside the loop; its outcome can be checked once
    // the dialog has closed.
    waitFor([&] { return closes == 1; });
    EXPECT_TRUE(closedAfterRunEnd);
    EXPECT_EQ(dialogs.texts, QStringList({ QStringLiteral("Could not send email.") }));
    EXPECT_FALSE(app.isSynchronizing());
    // The view can still be read after closing, because the fixture keeps the controller and its
    // close handler only takes notes.
    EXPECT_TRUE(view.memStatus->toPlainText().contains(QStringLiteral("Failed: ")));
    EXPECT_TRUE(emails().empty());
}

TEST_F(DocumentEmailTest, NothingCheckedSendsNothing)
{
    TSubViewMultipleEmail &view = openMultiple();
    view.lbDocuments->item(0)->setCheckState(Qt::Unchecked);
    view.lbDocuments->item(1)->setCheckState(Qt::Unchecked);
    // The proposed recipient is valid, so the empty selection is the only reason left to refuse.
    kirn::Tap(view.btnEmailSend);
    EXPECT_EQ(dialogs.texts, QStringList({ QStringLiteral("You have not selected any documents to send...") }));
    // The dialog stays open, so that documents can still be checked; only the Cancel button below
    // closes it.
    EXPECT_EQ(closes, 0);
    EXPECT_FALSE(app.isSynchronizing());
    kirn::Tap(view.btnEmailCancel);
    EXPECT_EQ(closes, 1);
}

} // namespace
} // namespace kirn
