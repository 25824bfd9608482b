// The attachments screen on a real store with page files in a photo folder of its own: rows, counts
// and filter texts, the document dialogs opened from a row and the list read again after they
// closed, and Remove, which takes the document out of the file before it deletes its page files and
// never follows a page name out of the photo folder.
#include "screens/case/attachments.h"

#include "app/controls/navigation_header.h"
#include "app/controls/search_header.h"
#include "app/controls/veltrin_button.h"
#include "app/controls/veltrin_edit.h"
#include "attachments/file_documents.h"
#include "attachments/photo_home.h"
#include "attachments/sub_controller_document.h"
#include "attachments/sub_controller_multiple_email.h"
#include "attachments/sub_controller_pdf.h"
#include "case_screen_fixture.h"
#include "components/list_view.h"
#include "components/list_view_item.h"
#include "components/multi_detail_objects.h"
#include "fixtures/pdf_fixtures.h"
#include "fixtures/tap.h"
#include "model/json/json_marshaller.h"
#include "model/json/signable_documents.h"
#include "screens/case/controller_attachments.h"

#include <QElapsedTimer>
#include <QFile>
#include <QLabel>

namespace kirn {
namespace {

// Builds one document for the tests and hands ownership to the caller, which appends it to a
// TSignableDocuments list. The three flags are independent, so a document that is neither a PDF
// nor stored as photos can be made as well. Pages keep the order given, and an empty list gives a
// document without pages.
std::unique_ptr<TSignableDocument> document(
    const char *name, bool isPDF, bool isStoredAsPhotos, bool isSigned, const QStringList &pages)
{
    auto result = std::make_unique<TSignableDocument>();
    result->name = QString::fromUtf8(name);
    result->isPDF = isPDF;
    result->isStoredAsPhotos = isStoredAsPhotos;
    result->isSigned = isSigned;
    for (const QString &page : pages)
        result->pages.append(page);
    return result;
}

// The constructor fills the photo folder but gives the file no documents, so each test decides
// when they appear. Checks go three ways: the controls on the screen, the stored JSON through
// storedNames, and the page files on disk.
class AttachmentsScreenTest : public CaseScreenFixture {
protected:
    AttachmentsScreenTest()
    {
        screen = makeFrame<TAttachments>(TViewEnum::Attachments);
        // A real PDF, because one test opens it in the PDF dialog. The two .jpg files hold plain
        // text, which is enough where only their existence or the type of the opened dialog is
        // checked.
        photos.write(QStringLiteral("plan.pdf"), testpdf::MakeFormPdf());
        photos.write(QStringLiteral("a.jpg"), "page a");
        photos.write(QStringLiteral("b.jpg"), "page b");
        // A picture beside the photo folder, which a page name of the server reaches with "..".
        QFile outside(outsidePicture());
        // The file is closed, and its text flushed, when the local QFile goes out of scope at the
        // end of the constructor.
        outside.open(QIODevice::WriteOnly);
        outside.write("not a page of this file");
    }

    // The ".." stays in the path, so this is the very path that joining the photo folder with the
    // page name "../outside.jpg" gives.
    QString outsidePicture() const { return QDir(photos.photoFolder()).filePath(QStringLiteral("../outside.jpg")); }

    // The three documents of the file: a PDF, signed pages (one named by a path that leaves the
    // photo folder) and a document kept neither as photos nor as a PDF.
    void storeThreeDocuments()
    {
        TSignableDocuments documents;
        // The order of the appends is the order of the rows: the tests address Site Plan as row 0,
        // Contract as row 1 and Checklist as row 2.
        documents.documents.append(document("Site Plan", true, false, false, { QStringLiteral("mobile://plan.pdf") }));
        documents.documents.append(document(
            "Contract", false, true, true, { QStringLiteral("mobile://a.jpg"), QStringLiteral("../outside.jpg") }));
        // Its page names b.jpg, which does exist in the photo folder, so the Remove test can tell
        // a file that was kept from one that was never there.
        documents.documents.append(document("Checklist", false, false, false, { QStringLiteral("portal://b.jpg") }));
        file->SetSignableDocuments(ObjectToJsonString(documents));
        app.SaveAnchor();
    }

    TAttachments &view() { return *screen; }
    TControllerAttachments &controller() { return screen->Controller(); }
    TVOListView &rows() { return *screen->VOListView1; }
    // Calls the list's click handler directly instead of sending a mouse event, so it also reaches
    // a row while a dialog is open over the screen. The row is looked up on each call, since the
    // rows are replaced when the list is read again. The index must be that of an existing row.
    void clickRow(int index, const char *name)
    {
        TVOListViewItem *row = rows().Items().GetItem(index);
        rows().OnButtonClick(
            &rows(), row, row->Objects().FindObjectT<TVOListItemActionButton>(QString::fromLatin1(name)));
    }
    // A detail that is not set leaves its part empty but keeps the bar, as in "Site Plan|Is PDF:
    // True|".
    QString rowLine(int index)
    {
        TVOListViewItem *row = rows().Items().GetItem(index);
        return row->Text() + QLatin1Char('|') + row->Data(QStringLiteral("det1")).toString() + QLatin1Char('|')
            + row->Data(QStringLiteral("det2")).toString();
    }
    // Reads the names from the database, not from the file object. They are joined with commas and
    // split again, so a test document's name must not contain one. The query covers every row of
    // ZAZ_FILE, and with no documents left the result is an empty list, not one empty name.
    QStringList storedNames()
    {
        return stored(QStringLiteral("SELECT group_concat(json_extract(value, '$.name'), ',') FROM ZAZ_FILE, "
                                     "json_each(ZAZ_FILE.SIGNABLE_DOCUMENTS, '$.documents')"))
            .split(u',', Qt::SkipEmptyParts);
    }
    // Selecting everything first makes the new text replace the last filter. Typing an empty
    // string would send no key at all, so the field is cleared with Backspace on the selection.
    void type(const QString &text)
    {
        TVeltrinEdit *search = view().TSearchHeader1->edtSearch;
        search->selectAll();
        if (text.isEmpty())
            QTest::keyClick(search, Qt::Key_Backspace);
        else
            QTest::keyClicks(search, text);
    }
    // Runs events until no update is pending and no dialog is open, for at most ten seconds.
    // Deferred deletes are sent by hand because processEvents does not deliver them outside a
    // running event loop.
    bool waitForUpdate()
    {
        QElapsedTimer timer;
        timer.start();
        while ((controller().IsUpdatePending() || controller().OpenDialog()) && timer.elapsed() < 10000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            // The dialog's opener frees it with deleteLater.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        // Asks again because the loop also ends when the time is up; false then means the wait
        // failed.
        return !controller().IsUpdatePending() && !controller().OpenDialog();
    }

    PhotoHome photos;
    TAttachments *screen = nullptr;
};

TEST_F(AttachmentsScreenTest, RowsCountsAndFilterTextsFollowTheDocumentsOfTheFile)
{
    enter(TViewEnum::Attachments);
    EXPECT_EQ(view().TSearchHeader1->lblCount->text(), QStringLiteral("0 documents"));
    EXPECT_EQ(view().lblNoSchedules->text(), QStringLiteral("There are no documents in this Project yet.."));
    EXPECT_TRUE(view().lblNoSchedules->isVisible());
    leave();

    TSignableDocuments one;
    one.documents.append(document("Site Plan", true, false, false, {}));
    file->SetSignableDocuments(ObjectToJsonString(one));
    enter(TViewEnum::Attachments);
    EXPECT_EQ(view().TSearchHeader1->lblCount->text(), QStringLiteral("1 document"));
    EXPECT_FALSE(view().lblNoSchedules->isVisible());
    leave();

    storeThreeDocuments();
    enter(TViewEnum::Attachments);
    ASSERT_EQ(rows().ItemCount(), 3);
    EXPECT_EQ(rowLine(0), QStringLiteral("Site Plan|Is PDF: True|"));
    EXPECT_EQ(rowLine(1), QStringLiteral("Contract|Is Signed: True|Is PDF: False"));
    EXPECT_EQ(rowLine(2), QStringLiteral("Checklist|Is Signed: False|Is PDF: False"));
    EXPECT_EQ(view().TSearchHeader1->lblCount->text(), QStringLiteral("3 documents"));
    EXPECT_EQ(view().NavigationHeader1->lblTitle->text(), QStringLiteral("Documents"));
    picture(screen, "attachments_three_documents");

    // The cases run in order on one visit, each replacing the filter before it. "con" finds only
    // Contract, so letter case is ignored, and the last case shows that clearing the filter brings
    // back all three rows and the plain count.
    const struct {
        const char *typed;
        const char *count;
        int rows;
        bool emptyTextShown;
    } filters[] = {
        { "con", "Showing 1 of 3 documents", 1, false },
        { "zzz", "Showing 0 of 3 documents", 0, true },
        { "", "3 documents", 3, false },
    };
    for (const auto &f : filters) {
        SCOPED_TRACE(f.typed);
        type(QString::fromLatin1(f.typed));
        EXPECT_EQ(view().TSearchHeader1->lblCount->text(), QString::fromLatin1(f.count));
        EXPECT_EQ(rows().ItemCount(), f.rows);
        EXPECT_EQ(view().lblNoSchedules->isVisible(), f.emptyTextShown);
        // The same label serves an empty file and a filter without a match, so being visible is
        // not enough: its text must be the one for the filter.
        if (f.emptyTextShown) {
            EXPECT_EQ(view().lblNoSchedules->text(), QStringLiteral("No dcouments match your criteria."));
        }
    }
}

TEST_F(AttachmentsScreenTest, RemoveTakesTheDocumentOutFirstAndDeletesOnlyPageFilesInThePhotoFolder)
{
    storeThreeDocuments();
    enter(TViewEnum::Attachments);

    dialogs.answer = QMessageBox::No;
    clickRow(1, "ButtonRight");
    EXPECT_EQ(dialogs.texts, QStringList { QStringLiteral("Do you want to delete the document?") });
    EXPECT_EQ(storedNames(), QStringList({ "Site Plan", "Contract", "Checklist" }));
    EXPECT_TRUE(QFile::exists(photos.photo(QStringLiteral("a.jpg"))));

    dialogs.answer = QMessageBox::Yes;
    clickRow(1, "ButtonRight");
    // Checked before any waiting: the store and the page files have already changed when the click
    // returns, and only the rows follow later.
    EXPECT_EQ(storedNames(), QStringList({ "Site Plan", "Checklist" }));
    EXPECT_FALSE(QFile::exists(photos.photo(QStringLiteral("a.jpg"))));
    EXPECT_TRUE(QFile::exists(outsidePicture())) << "a page name never leads out of the photo folder";
    // The next click needs the new rows. Once Contract is gone, Checklist moves from row 2 to row
    // 1; without the wait, row 1 could still be Contract.
    ASSERT_TRUE(waitForUpdate());
    EXPECT_EQ(rows().ItemCount(), 2);
    EXPECT_EQ(view().TSearchHeader1->lblCount->text(), QStringLiteral("2 documents"));

    // Kept neither as photos nor as a PDF: the document goes, its named file stays.
    clickRow(1, "ButtonRight");
    EXPECT_EQ(storedNames(), QStringList { "Site Plan" });
    EXPECT_TRUE(QFile::exists(photos.photo(QStringLiteral("b.jpg"))));
    ASSERT_TRUE(waitForUpdate());

    // A PDF's file goes with it.
    clickRow(0, "ButtonRight");
    EXPECT_TRUE(storedNames().isEmpty());
    EXPECT_FALSE(QFile::exists(photos.photo(QStringLiteral("plan.pdf"))));
    ASSERT_TRUE(waitForUpdate());
    EXPECT_EQ(view().TSearchHeader1->lblCount->text(), QStringLiteral("0 documents"));
}

TEST_F(AttachmentsScreenTest, ViewAndSendMultipleOpenTheirDialogsAndTheListIsReadAgainAfterTheyClose)
{
    storeThreeDocuments();
    enter(TViewEnum::Attachments);

    const struct {
        const char *name;
        int row; // -1: Send Multiple
        bool (*isExpectedDialog)(TSubDialog *);
    } cases[] = {
        { "PDF", 0, [](TSubDialog *dialog) { return qobject_cast<TSubControllerPDF *>(dialog) != nullptr; } },
        { "pages", 1, [](TSubDialog *dialog) { return qobject_cast<TSubControllerDocument *>(dialog) != nullptr; } },
        { "send multiple", -1,
            [](TSubDialog *dialog) { return qobject_cast<TSubControllerMultipleEmail *>(dialog) != nullptr; } },
    };
    // Gives each pass a name of its own, "Checklist 1" to "Checklist 3", so a list left over from
    // an earlier pass cannot satisfy the check.
    int renamed = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.row >= 0)
            clickRow(c.row, "ButtonMiddleRight");
        else
            kirn::Tap(view().btnSendMultiple);
        TSubDialog *dialog = controller().OpenDialog();
        ASSERT_NE(dialog, nullptr);
        EXPECT_TRUE(c.isExpectedDialog(dialog));
        if (c.row == 0)
            picture(screen, "attachments_pdf_dialog");
        // A second tap while a dialog is open opens nothing more.
        clickRow(2, "ButtonMiddleRight");
        EXPECT_EQ(controller().OpenDialog(), dialog);

        // What the dialog stored reaches the list after it closed.
        auto documents = ReadFileDocuments(*file);
        documents->documents.at(2)->name = QStringLiteral("Checklist %1").arg(++renamed);
        // Written while the dialog is still open, so the reading that follows its closing finds
        // the new name. Even a cancelled dialog must lead to that reading.
        WriteFileDocuments(*file, *documents);
        dialog->DoCancel();
        // The dialog is freed during this wait, so its pointer must not be used afterwards.
        ASSERT_TRUE(waitForUpdate());
        EXPECT_EQ(rows().Items().GetItem(2)->Text(), QStringLiteral("Checklist %1").arg(renamed));
    }
}

} // namespace
} // namespace kirn
