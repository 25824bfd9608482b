// The PDF document dialog on a real store with a PDF made by the test in a photo folder of its
// own: fields found and described, a signature field filled with two lines and saved over the
// file (checked with qpdf, pdftotext, pdftoppm and sqlite3), limits of the editor, checkmark and
// date fields, zoom and paging, and every way the file or the record can refuse to be read or
// written, each leaving file and record as they were.
#include "attachments/sub_controller_pdf.h"

#include "app/controls/icon_font.h"
#include "app/controls/veltrin_button.h"
#include "app/file_state_marks.h"
#include "attachments/file_documents.h"
#include "fixtures/case_store.h"
#include "fixtures/pdf_fixtures.h"
#include "fixtures/recording_dialogs.h"
#include "fixtures/tap.h"
#include "model/json/json_marshaller.h"
#include "model/json/signable_documents.h"
#include "photo_home.h"
#include "platform/pdf/pdf_page_view.h"
#include "sync/filled_form.h"

#include <QCalendarWidget>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPlainTextEdit>
#include <QRawFont>
#include <QRegularExpression>
#include <QScrollArea>
#include <QTest>

#include <iostream>

#include <map>

#include <poppler-qt6.h>

#include <gtest/gtest.h>

namespace kirn {
namespace {

using testpdf::RunTool;

// Tests open the dialog on the second stored document and compare three places: the PDF held in
// memory (dialog->Document()), the dialog's field list (dto.document) and the stored column with
// its photo folder. The first two change as fields are filled; the last changes on Done, and then
// only if a field was filled.
class PdfDialogTest : public testing::Test {
protected:
    PdfDialogTest()
    {
        RegisterIconFont();
        file = cases.newFile();
        cases.app.SaveAnchor();
        // Comes before storeDocument, which looks up the file's state object and uses the result
        // without a check.
        AddFileToFileStateList(file);
        cases.app.SetCurrentFile(file);
        home.write(QStringLiteral("form.pdf"), testpdf::MakeFormPdf());
        storeDocument(QStringLiteral("mobile://form.pdf"));
        page.resize(1000, 900);
        // Qt reports a child as visible only when its ancestors are shown, so without this the
        // isVisible() checks on the dialog's panels would fail.
        page.show();
    }
    ~PdfDialogTest() override
    {
        // The dialog goes while its file is still the current one and the page widget still
        // exists; after that the store is left without a current file.
        dialog.reset();
        cases.app.SetCurrentFile(nullptr);
    }

    // Writes a list of two documents, replacing what the column held, including the page entry and
    // field list left by an earlier Done. The PDF sits at index 1, which is the index used
    // throughout this fixture.
    void storeDocument(const QString &pageEntry)
    {
        TSignableDocuments list;
        // A neighbour that is not a PDF. It shows that saving the agreement keeps the other
        // documents of the list.
        TSignableDocument &other = list.documents.appendNew();
        other.name = QStringLiteral("Photos");
        other.isStoredAsPhotos = true;
        TSignableDocument &document = list.documents.appendNew();
        document.name = QStringLiteral("Agreement");
        document.isPDF = true;
        document.pages.append(pageEntry);
        file->SetSignableDocuments(ObjectToJsonString(list));
        cases.app.SaveAnchor();
        // Preparing the column must not count as an edit, so the mark is cleared last; a mark
        // found later then comes from the dialog.
        FindFileStateObjectForFile(file)->SetIsModified(false);
    }

    // Reads the document from the column anew and makes a new dialog. The assignment destroys the
    // previous dialog, so a view reference from an earlier call must not be used after this one.
    TSubViewFrmPDF &open()
    {
        auto documents = ReadFileDocuments(*file);
        dialog = std::make_unique<TSubControllerPDF>();
        dialog->SetDocument(*documents->documents.at(1));
        // Counts close requests, which lets a test tell one close from none or from two.
        dialog->SetOnClose([this] { ++closes; });
        dialog->Present(&page);
        return *dialog->View();
    }

    // The view point over a page point of the shown page.
    QPoint viewPoint(double x, double y) const
    {
        // Page points count upwards from the bottom of a page 792 points high, widget pixels
        // downwards from the top. At zoom 1 and 96 pixels an inch, page point (150, 650) becomes x
        // = 150 * 96 / 72 = 200 and y = (792 - 650) * 96 / 72, rounded to 189. It suits pages that
        // are neither turned nor cropped.
        const double zoom = dialog->Zoom();
        const double ppi = TSubControllerPDF::kPixelsPerInch;
        return QPoint(qRound(pdf::PointsToPixels(x * zoom, ppi)), qRound(pdf::PointsToPixels((792 - y) * zoom, ppi)));
    }

    void clickPage(double x, double y) { kirn::Tap(dialog->View()->FPdfView, viewPoint(x, y)); }

    // The file the stored document names: drawn from the form on Done.
    QString savedFile()
    {
        auto documents = ReadFileDocuments(*file);
        // Cuts the scheme off the page entry and looks the rest up in the photo folder. Before a
        // filled field has been saved, this is still the form itself.
        return home.photo(documents->documents.at(1)->pages.at(0).mid(QStringLiteral("mobile://").size()));
    }

    std::unique_ptr<TJSONPDFAnnotation> storedField(int index)
    {
        auto documents = ReadFileDocuments(*file);
        // The round trip through JSON gives a description that stands on its own, so it stays
        // valid after the document list read here is gone.
        return TJSONPDFAnnotation::FromJSONString(
            documents->documents.at(1)->pdfAnnotationItems.at(index)->ToJSONString());
    }

    QString sql(const QString &query)
    {
        // A separate process sees saved data only, so a test that checks a pending change calls
        // SaveAnchor first. sqlite3 puts "|" between columns, and trimmed() drops its final line
        // break.
        return RunTool(QStringLiteral("sqlite3"), { cases.folder.databaseFile(), query }).trimmed();
    }

    // Fills the first square with the two lines through the keyboard and commits them.
    void fillSignature(TSubViewFrmPDF &view)
    {
        // The point lies inside the first square, which spans 72 to 272 across and 600 to 700
        // upwards. The two words use up the field's limits of five characters a line and two
        // lines.
        clickPage(150, 650);
        ASSERT_TRUE(view.layTextEditor->isVisible());
        QTest::keyClicks(view.memTextEditor, QStringLiteral("Hello"));
        QTest::keyClick(view.memTextEditor, Qt::Key_Return);
        QTest::keyClicks(view.memTextEditor, QStringLiteral("World"));
        kirn::Tap(view.btnCommitSignature);
    }

    PhotoHome home;
    CaseStore cases;
    RecordingDialogs dialogs;
    TIBF_File *file = nullptr;
    QWidget page;
    // Declared after the page widget, so that it would be destroyed before it even without the
    // explicit reset in the destructor.
    std::unique_ptr<TSubControllerPDF> dialog;
    int closes = 0;
};

TEST_F(PdfDialogTest, OpeningDescribesEveryFieldInOrder)
{
    TSubViewFrmPDF &view = open();
    // The checkmark counts as a signature here: two squares and the circle make three, and the
    // text field on the second page is counted apart.
    EXPECT_EQ(dialog->SignatureCount(), 3);
    EXPECT_EQ(dialog->TextCount(), 1);
    EXPECT_TRUE(view.laySignature->isVisible());
    EXPECT_EQ(view.lblSignature->text(), QStringLiteral("Click on a signature field in the document to sign it."));
    const auto &items = dialog->dto.document->pdfAnnotationItems;
    ASSERT_EQ(items.count(), 4);
    // The second field comes without a description in the PDF and gets its index, "1", as its
    // name. annotationIndex runs on across pages, so the field on the second page has index 3,
    // while pageIndex starts at 0.
    const struct {
        const char *type;
        const char *name;
        int page;
    } expected[] = {
        { "signature", "Signature", 0 },
        { "signature", "1", 0 },
        { "checkmark", "Agree", 0 },
        { "text", "Remark", 1 },
    };
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(items.at(i)->annotationType, QLatin1String(expected[i].type));
        EXPECT_EQ(items.at(i)->name, QLatin1String(expected[i].name));
        EXPECT_EQ(items.at(i)->annotationIndex, i);
        EXPECT_EQ(items.at(i)->pageIndex, expected[i].page);
    }
    // Every field's author text now holds its description.
    const auto second = TJSONPDFAnnotation::FromJSONString(dialog->Document()->Annotations(0)[1].authorText);
    // Read from the PDF in memory, not from the field list: a description made up for a field
    // without one is written back into its annotation.
    ASSERT_TRUE(second);
    EXPECT_EQ(second->name, QStringLiteral("1"));
    // Stays at -1 until something is drawn for the field; a filled field has 0 or more.
    EXPECT_EQ(second->linkedImageIndex, -1);
    EXPECT_TRUE(StoreFolder::contains(cases.folder.takeLog(),
        QStringLiteral("TSubControllerPDF error: annotation json was missing in authortext, new name is 1")));
    EXPECT_EQ(view.lblPageNumber->text(), QStringLiteral("1 of 2"));
    EXPECT_FALSE(view.btnFirst->isEnabled());
    EXPECT_FALSE(view.btnPrevious->isEnabled());
    EXPECT_TRUE(view.btnNext->isEnabled());
    EXPECT_TRUE(view.btnLast->isEnabled());
    // Jumping to the last page must swap the states: the two backward buttons come on and the two
    // forward buttons go off.
    kirn::Tap(view.btnLast);
    EXPECT_EQ(view.lblPageNumber->text(), QStringLiteral("2 of 2"));
    EXPECT_TRUE(view.btnFirst->isEnabled());
    EXPECT_FALSE(view.btnNext->isEnabled());
    EXPECT_FALSE(view.btnLast->isEnabled());
}

TEST_F(PdfDialogTest, APdfWithoutFieldsHidesTheSigningPanel)
{
    // One page with no annotation, written over the form, so the stored entry still points to it.
    home.write(QStringLiteral("form.pdf"), testpdf::MakePdf({ {} }));
    TSubViewFrmPDF &view = open();
    EXPECT_FALSE(view.laySignature->isVisible());
    EXPECT_EQ(dialog->dto.document->pdfAnnotationItems.count(), 0);
}

TEST_F(PdfDialogTest, ASignatureFieldFilledWithTwoLinesIsSavedInAFileDrawnFromTheForm)
{
    // Taken before the dialog opens; Done must write a new file and leave this one byte for byte
    // as it was.
    const QByteArray form = home.sha256(QStringLiteral("form.pdf"));
    TSubViewFrmPDF &view = open();
    clickPage(150, 650);
    EXPECT_EQ(view.lblSignature->text(), QStringLiteral("Please enter the text"));
    // The limits are worked out for the tapped field and shown before anything is typed; the typed
    // text below fits them exactly.
    EXPECT_EQ(view.memTextFeedback->toPlainText(), QStringLiteral("Characters per line: 5\nText lines: 2"));
    // While the editor is open, Done, paging and the page itself are locked, so the field being
    // filled cannot change under the typed text. Cancelling the field gives them back.
    EXPECT_FALSE(view.btnDone->isEnabled());
    EXPECT_FALSE(view.btnNext->isEnabled()) << "the page stays while a field is filled";
    EXPECT_FALSE(view.FPdfView->isEnabled());
    kirn::Tap(view.btnCancelSignature);
    EXPECT_FALSE(view.layTextEditor->isVisible());
    EXPECT_TRUE(view.btnDone->isEnabled());

    fillSignature(view);
    EXPECT_FALSE(view.layTextEditor->isVisible());
    EXPECT_TRUE(view.btnDone->isEnabled());
    EXPECT_EQ(dialog->dto.document->pdfAnnotationItems.at(0)->text, QStringLiteral("Hello\nWorld"))
        << "the field list carries the text at once";
    // The panels' layout follows the hidden editor once the event loop turns.
    QTest::qWait(50);
    view.grab().toImage().save(QStringLiteral(KIRN_TEST_ARTEFACTS "/pdf_dialog_filled.png"));
    // A filled field cannot be filled again.
    clickPage(150, 650);
    // Once filled, a field ignores further taps; otherwise a second text would be drawn over the
    // first.
    EXPECT_FALSE(view.layTextEditor->isVisible());

    kirn::Tap(view.btnDone);
    EXPECT_EQ(closes, 1);
    // No message may have been shown; if one was, its text appears in the failure output.
    EXPECT_TRUE(dialogs.texts.isEmpty()) << dialogs.texts.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(IsFileMarkedAsChanged(file));
    EXPECT_FALSE(cases.app.isSynchronizing());
    // The change is so far marked but not saved by the test. Without this the sqlite3 query at the
    // end could read the old column.
    cases.app.SaveAnchor();

    // The form stays as it came; the document names the file drawn from it, and the form.
    EXPECT_EQ(home.sha256(QStringLiteral("form.pdf")), form);
    const auto documents = ReadFileDocuments(*file);
    const TSignableDocument &stored = *documents->documents.at(1);
    // Two references are kept: originalPage holds the untouched form, and the single page entry
    // names the file drawn from it. Later fillings can thus start from the form again.
    EXPECT_EQ(stored.originalPage, QStringLiteral("mobile://form.pdf"));
    ASSERT_EQ(stored.pages.count(), 1);
    EXPECT_TRUE(stored.pages.at(0).startsWith(QStringLiteral("mobile://form-"))) << stored.pages.at(0).toStdString();
    const QString saved = savedFile();
    // QFile::copy refuses to overwrite, so the copy of an earlier run has to go first.
    QFile::remove(QStringLiteral(KIRN_TEST_ARTEFACTS "/pdf_dialog_filled.pdf"));
    QFile::copy(saved, QStringLiteral(KIRN_TEST_ARTEFACTS "/pdf_dialog_filled.pdf"));
    // Starts at a failing value, so a tool that never ran is not taken for a success.
    int exitCode = -1;
    RunTool(QStringLiteral("qpdf"), { QStringLiteral("--check"), saved }, &exitCode);
    EXPECT_EQ(exitCode, 0);

    // Both lines inside the field (72..272 wide, 92..192 from the top), 10 points apart, the first at its top.
    const QString html = RunTool(QStringLiteral("pdftotext"),
        { QStringLiteral("-bbox"), QStringLiteral("-l"), QStringLiteral("1"), saved, QStringLiteral("-") });
    // The tool gives boxes measured from the top of the page, so the field's 600 to 700 points
    // upwards become 92 to 192 downwards.
    static const QRegularExpression word(QStringLiteral(
        R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">(Hello|World)</word>)re"));
    std::vector<std::array<double, 4>> boxes;
    for (auto match = word.globalMatch(html); match.hasNext();) {
        const auto m = match.next();
        boxes.push_back(
            { m.captured(1).toDouble(), m.captured(2).toDouble(), m.captured(3).toDouble(), m.captured(4).toDouble() });
    }
    ASSERT_EQ(boxes.size(), 2u) << html.toStdString();
    // Half a point of slack is allowed on the left edge; the other three edges are kept strictly.
    for (const auto &box : boxes) {
        EXPECT_GE(box[0], 72 - 0.5);
        EXPECT_LE(box[2], 272);
        EXPECT_GE(box[1], 792 - 700);
        EXPECT_LE(box[3], 792 - 600);
    }
    EXPECT_LT(boxes[0][1], 792 - 700 + 4) << "the first line at the field's top";
    EXPECT_NEAR(boxes[1][1] - boxes[0][1], 10, 0.5);

    // The square's annotation: NoView and the description with the text.
    const QJsonObject objects
        = QJsonDocument::fromJson(RunTool(QStringLiteral("qpdf"), { QStringLiteral("--json"), saved }).toUtf8())
              .object()
              .value(QStringLiteral("qpdf"))
              .toArray()
              .at(1)
              .toObject();
    // Guards the loop: without a match its checks would never run and the test would pass for
    // nothing.
    bool found = false;
    for (const QJsonValue &object : objects) {
        const QJsonObject value = object.toObject().value(QStringLiteral("value")).toObject();
        if (value.value(QStringLiteral("/Subtype")).toString() != QLatin1String("/Square"))
            continue;
        // qpdf writes a text string with a two-character type prefix such as "u:", which has to go
        // before the rest can be read as JSON.
        const QString author = value.value(QStringLiteral("/T")).toString().mid(2);
        const auto description = TJSONPDFAnnotation::FromJSONString(author);
        ASSERT_TRUE(description) << author.toStdString();
        // Both squares pass the subtype test and both must carry a readable description, but the
        // checks that follow concern the filled field with index 0.
        if (description->annotationIndex != 0)
            continue;
        found = true;
        // 32 is the NoView bit of an annotation's flags. Readers that honour it no longer draw the
        // square, so its frame does not lie over the signed text.
        EXPECT_TRUE(value.value(QStringLiteral("/F")).toInt() & 32);
        EXPECT_EQ(description->linkedImageIndex, 1);
        EXPECT_EQ(description->text, QStringLiteral("Hello\nWorld"));
    }
    EXPECT_TRUE(found);

    // poppler no longer draws the square's red border.
    QTemporaryDir pictures;
    // At 72 dots an inch one pixel is one point, so page points can be used as pixel positions
    // once y is flipped.
    RunTool(QStringLiteral("pdftoppm"),
        { QStringLiteral("-r"), QStringLiteral("72"), QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
            QStringLiteral("1"), QStringLiteral("-png"), saved, pictures.filePath(QStringLiteral("page")) });
    const QImage picture(pictures.filePath(QStringLiteral("page-1.png")));
    ASSERT_FALSE(picture.isNull());
    // The point is on the left edge of the first square, x = 72, at 620 points up, which is row
    // 792 - 620 = 172. The border ran there, so white means it is no longer drawn.
    EXPECT_EQ(picture.pixel(72, 792 - 620), qRgb(255, 255, 255));
    EXPECT_GT(qRed(picture.pixel(320, 792 - 620)), 200) << "the other square still shows";

    // Expected, in order: the processed flag, which SQLite gives as 1 for a JSON true; the four
    // fields of both pages; the text with its line break; and the name of the untouched neighbour.
    EXPECT_EQ(sql(QStringLiteral("SELECT json_extract(SIGNABLE_DOCUMENTS, '$.documents[1].isPDFAnnotationsProcessed'), "
                                 "json_extract(SIGNABLE_DOCUMENTS, '$.documents[1].pdfDocumentAnnotationCount'), "
                                 "json_extract(SIGNABLE_DOCUMENTS, '$.documents[1].pdfAnnotationItems[0].text'), "
                                 "json_extract(SIGNABLE_DOCUMENTS, '$.documents[0].name') FROM ZAZ_FILE")),
        QStringLiteral("1|4|Hello\nWorld|Photos"));
}

// Pages turned by /Rotate and cut by a crop box offset from the media box: the field is tapped
// where it is shown, the typed text lands inside it reading upright, and the whole page is shown.
TEST_F(PdfDialogTest, FieldsOnTurnedAndCroppedPagesAreFilledWhereTheyAreShown)
{
    // Crop box 40 60 560 700 (520 by 640 points); the field 100 400 300 480 in page points. Where
    // the field is shown, in points from the top left of the page as shown, worked out by hand.
    const struct {
        int rotate;
        // The crop box measures 520 by 640; a quarter turn either way swaps width and height.
        QSizeF shown;
        // Unturned: left = 100 - 40 = 60 and top = 700 - 480 = 220. At 90 degrees clockwise the
        // height above the crop's lower edge becomes the left, 400 - 60 = 340, and the distance
        // from its left edge becomes the top, 60. At 180: left = 560 - 300 = 260, top = 400 - 60 =
        // 340. At 270: left = 700 - 480 = 220, top = 560 - 300 = 260. Quarter turns also swap the
        // field's 200 and 80.
        QRectF field;
    } table[] = {
        { 0, { 520, 640 }, { 60, 220, 200, 80 } },
        { 90, { 640, 520 }, { 340, 60, 80, 200 } },
        { 180, { 520, 640 }, { 260, 340, 200, 80 } },
        { 270, { 640, 520 }, { 220, 260, 80, 200 } },
    };
    for (const auto &c : table) {
        SCOPED_TRACE(c.rotate);
        home.write(QStringLiteral("form.pdf"),
            testpdf::MakePdf({ { { "/Square", 100, 400, 300, 480, R"({"annotationType":"text","name":"Field"})" } } },
                "\n", { "/Rotate " + std::to_string(c.rotate) + " /CropBox [40 60 560 700]" }));
        // Done in the previous round left the column naming a filled file with its field list, so
        // the plain form has to be stored again.
        storeDocument(QStringLiteral("mobile://form.pdf"));
        closes = 0;
        TSubViewFrmPDF &view = open();

        // The whole page is shown: the view has the page's shown proportions, and poppler agrees on
        // where the field is.
        const double zoom = dialog->Zoom();
        // No flip of y is needed here, because the table already measures from the top left of the
        // page as shown. At zoom 1, 60 points are 80 pixels.
        const auto pixels = [&](double points) { return pdf::PointsToPixels(points * zoom, 96); };
        EXPECT_NEAR(view.FPdfView->width(), pixels(c.shown.width()), 1);
        EXPECT_NEAR(view.FPdfView->height(), pixels(c.shown.height()), 1);
        // The rendered picture must fill the widget; a picture of another size would put the field
        // somewhere else than the tap arithmetic expects.
        EXPECT_NEAR(view.FPdfView->RenderedPage().width(), view.FPdfView->width(), 1);
        EXPECT_NEAR(view.FPdfView->RenderedPage().height(), view.FPdfView->height(), 1);
        {
            // The bytes of the document in memory go to a second PDF library, which confirms the
            // table's numbers independently of the dialog's own geometry.
            const auto shown = Poppler::Document::loadFromData(dialog->Document()->Write());
            ASSERT_TRUE(shown);
            const std::unique_ptr<Poppler::Page> page = shown->page(0);
            EXPECT_EQ(page->pageSizeF(), c.shown);
            const auto annotations = page->annotations();
            ASSERT_EQ(annotations.size(), 1u);
            // poppler gives the boundary as fractions of the page as shown, hence the
            // multiplication by its width and height.
            const QRectF boundary = annotations[0]->boundary();
            EXPECT_NEAR(boundary.left() * c.shown.width(), c.field.left(), 0.5);
            EXPECT_NEAR(boundary.top() * c.shown.height(), c.field.top(), 0.5);
            EXPECT_NEAR(boundary.width() * c.shown.width(), c.field.width(), 0.5);
        }

        // A tap on the field as shown opens the editor; two lines are typed and committed.
        const QPointF centre = c.field.center();
        Tap(view.FPdfView, QPoint(qRound(pixels(centre.x())), qRound(pixels(centre.y()))));
        // Fails if the tap was mapped through the wrong rotation or crop offset, since it would
        // then miss the field.
        ASSERT_TRUE(view.layTextEditor->isVisible());
        QTest::keyClicks(view.memTextEditor, QStringLiteral("Hello"));
        QTest::keyClick(view.memTextEditor, Qt::Key_Return);
        QTest::keyClicks(view.memTextEditor, QStringLiteral("World"));
        Tap(view.btnCommitSignature);
        if (c.rotate == 90) {
            QTest::qWait(50);
            view.grab().save(QStringLiteral(KIRN_TEST_ARTEFACTS "/pdf_dialog_turned.png"));
        }
        Tap(view.btnDone);
        EXPECT_EQ(closes, 1);

        const QString saved = savedFile();
        int exitCode = -1;
        RunTool(QStringLiteral("qpdf"), { QStringLiteral("--check"), saved }, &exitCode);
        EXPECT_EQ(exitCode, 0);
        // poppler's text boxes, in points of the page as shown: both words inside the field, reading
        // across, the first line at the field's top and the second below it.
        QFile savedFile(saved);
        // From here on this local variable hides the fixture's savedFile() method, which was
        // called above for the path.
        ASSERT_TRUE(savedFile.open(QIODevice::ReadOnly));
        const auto document = Poppler::Document::loadFromData(savedFile.readAll());
        ASSERT_TRUE(document);
        const std::unique_ptr<Poppler::Page> page = document->page(0);
        // Keyed by word, so the size check below means that these two words, and no others, are on
        // the page.
        std::map<QString, QRectF> boxes;
        for (const auto &box : page->textList())
            boxes[box->text()] = box->boundingBox();
        ASSERT_EQ(boxes.size(), 2u);
        for (const auto &[word, box] : boxes) {
            SCOPED_TRACE(word.toStdString());
            EXPECT_TRUE(c.field.adjusted(-0.5, -0.5, 0.5, 0.5).contains(box))
                << box.x() << "," << box.y() << " " << box.width() << "x" << box.height();
            // Text drawn without regard to the page's rotation would stand on its side, with a box
            // taller than it is wide.
            EXPECT_GT(box.width(), box.height()) << "reads across";
        }
        EXPECT_LT(boxes[QStringLiteral("Hello")].top() - c.field.top(), 4) << "the first line at the field's top";
        EXPECT_NEAR(boxes[QStringLiteral("World")].top() - boxes[QStringLiteral("Hello")].top(), 10, 0.5);
        if (c.rotate == 90) {
            QFile::remove(QStringLiteral(KIRN_TEST_ARTEFACTS "/pdf_dialog_turned.pdf"));
            QFile::copy(saved, QStringLiteral(KIRN_TEST_ARTEFACTS "/pdf_dialog_turned.pdf"));
        }
        // Closes this round's dialog before the next round overwrites form.pdf; the view reference
        // is dead from here.
        dialog.reset();
    }
}

// A document as TeX writes it, whose first page alone is cropped (and turned): typed text lands
// inside the field on the saved page, as poppler reads it and as pdftoppm draws it. Besides the
// made documents, a real one of pdfTeX's (17 pages, odd page size, object streams) where the
// machine has it.
TEST_F(PdfDialogTest, TextOnACroppedFirstPageOfATexDocumentLandsInsideItsField)
{
    // A document Debian's shared-mime-info package installs, as pdfTeX wrote it.
    static const char *const kRealTexDocument = "/usr/share/doc/shared-mime-info/shared-mime-info-spec.pdf";
    // The same field and steps run over a plain page, a cropped one and ones both cropped and
    // turned, first in documents made by the test and then in one produced by pdfTeX. An empty
    // crop box or key string leaves that entry out of the page.
    const struct {
        const char *what;
        std::string cropBox;
        std::string keys;
        const char *realDocument = nullptr;
    } table[] = {
        { "plain", "", "" },
        { "cropped", "[60 80 560 740]", "" },
        { "cropped and turned", "[60 80 560 740]", "/Rotate 90" },
        { "pdfTeX document cropped", "[60 80 560 740]", "", kRealTexDocument },
        { "pdfTeX document cropped and turned", "[60 80 560 740]", "/Rotate 270", kRealTexDocument },
    };
    const std::vector<testpdf::Annotation> field
        = { { "/Square", 100, 400, 300, 480, R"({"annotationType":"text","name":"Field"})" } };
    for (const auto &c : table) {
        SCOPED_TRACE(c.what);
        if (c.realDocument) {
            // No value means that the document could not be used on this machine. The case is then
            // reported on the console and left out instead of failing.
            const std::optional<QByteArray> real = testpdf::AnnotateFirstPage(c.realDocument, field, c.cropBox, c.keys);
            if (!real) {
                std::cout << "No " << c.realDocument << " on this machine: the case \"" << c.what << "\" is left out\n";
                continue;
            }
            home.write(QStringLiteral("form.pdf"), *real);
        } else {
            // Made with 17 pages, like the real document, so that the page count check below holds
            // for both kinds.
            home.write(QStringLiteral("form.pdf"), testpdf::MakeTexLikePdf(17, field, c.cropBox, c.keys));
        }
        storeDocument(QStringLiteral("mobile://form.pdf"));
        closes = 0;
        TSubViewFrmPDF &view = open();
        ASSERT_EQ(view.FPdfView->PageCount(), 17);

        // The field as shown, in points from the top left of the page as shown.
        const auto shownField = [](const QByteArray &pdf, QSizeF *size) {
            // Nothing is checked for null here: the bytes must be a readable PDF whose first page
            // has an annotation. The page is declared after its document and so is released before
            // it.
            const auto document = Poppler::Document::loadFromData(pdf);
            const std::unique_ptr<Poppler::Page> page = document->page(0);
            *size = page->pageSizeF();
            const QRectF b = page->annotations().at(0)->boundary();
            return QRectF(b.left() * size->width(), b.top() * size->height(), b.width() * size->width(),
                b.height() * size->height());
        };
        QSizeF shownSize;
        // The expected place is asked of poppler before filling instead of worked out by hand,
        // because the real document has a page size of its own.
        const QRectF field = shownField(dialog->Document()->Write(), &shownSize);
        const double zoom = dialog->Zoom();
        const auto pixels = [&](double points) { return pdf::PointsToPixels(points * zoom, 96); };
        Tap(view.FPdfView, QPoint(qRound(pixels(field.center().x())), qRound(pixels(field.center().y()))));
        ASSERT_TRUE(view.layTextEditor->isVisible());
        QTest::keyClicks(view.memTextEditor, QStringLiteral("Hello"));
        QTest::keyClick(view.memTextEditor, Qt::Key_Return);
        QTest::keyClicks(view.memTextEditor, QStringLiteral("World"));
        Tap(view.btnCommitSignature);
        Tap(view.btnDone);
        EXPECT_EQ(closes, 1);

        const QString saved = savedFile();
        int exitCode = -1;
        RunTool(QStringLiteral("qpdf"), { QStringLiteral("--check"), saved }, &exitCode);
        EXPECT_EQ(exitCode, 0);
        QFile savedFile(saved);
        ASSERT_TRUE(savedFile.open(QIODevice::ReadOnly));
        const QByteArray bytes = savedFile.readAll();
        QSizeF savedSize;
        // Filling and saving must not move the annotation or change the page's shown box.
        EXPECT_EQ(shownField(bytes, &savedSize), field);
        const auto document = Poppler::Document::loadFromData(bytes);
        ASSERT_TRUE(document);
        const std::unique_ptr<Poppler::Page> page = document->page(0);
        std::map<QString, QRectF> boxes;
        // The page may have text of its own, so unlike in the test above the number of words is
        // not fixed; just the two typed ones are looked up.
        for (const auto &box : page->textList())
            boxes[box->text()] = box->boundingBox();
        for (const char *word : { "Hello", "World" }) {
            SCOPED_TRACE(word);
            // Comes before the lookup with [], which would insert an empty rectangle for a missing
            // word and hide the real reason for the failure.
            ASSERT_EQ(boxes.count(QString::fromLatin1(word)), 1u);
            const QRectF box = boxes[QString::fromLatin1(word)];
            EXPECT_TRUE(field.adjusted(-0.5, -0.5, 0.5, 0.5).contains(box))
                << box.x() << "," << box.y() << " " << box.width() << "x" << box.height() << " not in " << field.x()
                << "," << field.y() << " " << field.width() << "x" << field.height();
        }

        // pdftoppm draws the page as shown (its crop box) at 72 dpi, one pixel a point: the words'
        // ink is inside the field.
        QDir().mkpath(QStringLiteral(KIRN_TEST_ARTEFACTS));
        // Spaces become underscores: "cropped and turned" is written to
        // pdf_dialog_tex_cropped_and_turned.png. With -singlefile the tool adds no page number to
        // the name.
        const QString prefix = QStringLiteral(KIRN_TEST_ARTEFACTS "/pdf_dialog_tex_")
            + QString::fromLatin1(c.what).replace(QLatin1Char(' '), QLatin1Char('_'));
        RunTool(QStringLiteral("pdftoppm"),
            { QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("72"), QStringLiteral("-cropbox"),
                QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"),
                QStringLiteral("-singlefile"), saved, prefix },
            &exitCode);
        ASSERT_EQ(exitCode, 0);
        QImage drawn(prefix + QStringLiteral(".png"));
        ASSERT_FALSE(drawn.isNull());
        // Confirms that a pixel stands for a point of the cropped page; without that, the field's
        // rectangle could not be used on the picture.
        EXPECT_NEAR(drawn.width(), savedSize.width(), 1);
        int inkInside = 0;
        // Three pixels are taken off each side, so dark pixels at the field's border do not count
        // as ink of the words.
        const QRect inside = field.toAlignedRect().adjusted(3, 3, -3, -3);
        for (int y = inside.top(); y <= inside.bottom(); ++y)
            for (int x = inside.left(); x <= inside.right(); ++x)
                if (qGray(drawn.pixel(x, y)) < 128)
                    ++inkInside;
        // Being listed by a text reader does not prove that the words can be seen. This asks for
        // more than 20 dark pixels, those with a grey value below 128.
        EXPECT_GT(inkInside, 20) << "the typed words are drawn inside the field";
        dialog.reset();
    }
}

TEST_F(PdfDialogTest, TheZoomButtonShowsItsIcon)
{
    TSubViewFrmPDF &view = open();
    // The button hands its font on to its caption.
    const QList<QLabel *> captions = view.btnZoom->findChildren<QLabel *>();
    // Without a caption the loop below would check nothing and still pass.
    ASSERT_FALSE(captions.isEmpty());
    for (const QLabel *caption : captions)
        EXPECT_EQ(caption->font().family(), kIconFontFamily);
    // And the icon font has a glyph for the caption: otherwise the bare character of a fallback
    // font is shown.
    const QRawFont icons = QRawFont::fromFont(view.btnZoom->font());
    // QRawFont tells which font is really in use, so a missing icon font shows up here as another
    // family name.
    ASSERT_EQ(icons.familyName(), kIconFontFamily);
    // The caption is a single character, so checking at(0) covers the whole of it.
    ASSERT_EQ(view.btnZoom->text().size(), 1);
    EXPECT_TRUE(icons.supportsCharacter(view.btnZoom->text().at(0)));
    QTest::qWait(20);
    view.btnZoom->grab().save(QStringLiteral(KIRN_TEST_ARTEFACTS "/pdf_dialog_zoom_button.png"));
}

TEST_F(PdfDialogTest, TheEditorKeepsTheFieldsLimits)
{
    TSubViewFrmPDF &view = open();
    clickPage(150, 650);
    QTest::keyClicks(view.memTextEditor, QStringLiteral("Abcdefg"));
    // Seven letters are typed and five stay: keys beyond the line's limit are dropped instead of
    // wrapping to the next line.
    EXPECT_EQ(view.memTextEditor->toPlainText(), QStringLiteral("Abcde"));
    QTest::keyClick(view.memTextEditor, Qt::Key_Return);
    QTest::keyClicks(view.memTextEditor, QStringLiteral("xy"));
    QTest::keyClick(view.memTextEditor, Qt::Key_Return);
    // The second Return would start a third line in a field of two, so it leaves no trace, not
    // even an empty line at the end.
    EXPECT_EQ(view.memTextEditor->toPlainText(), QStringLiteral("Abcde\nxy"));
}

TEST_F(PdfDialogTest, CancelLeavesTheFileAndTheRecordAsTheyWere)
{
    const QByteArray before = home.sha256(QStringLiteral("form.pdf"));
    const QString column = file->SignableDocuments().valueOrDefault();
    TSubViewFrmPDF &view = open();
    // The text is committed to the PDF in memory and to the dialog's field list before Cancel, so
    // this proves that both are thrown away.
    fillSignature(view);
    kirn::Tap(view.btnCancel);
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(home.sha256(QStringLiteral("form.pdf")), before);
    EXPECT_EQ(file->SignableDocuments().valueOrDefault(), column);
    EXPECT_FALSE(IsFileMarkedAsChanged(file));
}

// Looking is not editing: paged through and left by Done with no field filled, the document as
// the server sent it (no field list yet) and its PDF stay as they were, and the file unmarked.
TEST_F(PdfDialogTest, DoneWithoutAFilledFieldLeavesTheFileAndTheRecordAsTheyWere)
{
    // Written by hand instead of through storeDocument, with its own spacing and without a field
    // list. If the dialog merely read the column and wrote it back, the text would differ and the
    // comparison below would fail.
    const QString serverText
        = QStringLiteral(R"({"documents": [{"name": "Photos", "pages": [], )"
                         R"("isStoredAsPhotos": true, "isPDF": false}, {"name": "Agreement", )"
                         R"("pages": ["mobile://form.pdf"], "isStoredAsPhotos": false, "isPDF": true}]})");
    file->SetSignableDocuments(serverText);
    cases.app.SaveAnchor();
    // Setting the column above is preparation, so the mark is cleared before the dialog opens.
    FindFileStateObjectForFile(file)->SetIsModified(false);
    const QByteArray before = home.sha256(QStringLiteral("form.pdf"));
    TSubViewFrmPDF &view = open();
    kirn::Tap(view.btnLast);
    // A field opened and given up is no fill either.
    kirn::Tap(view.btnFirst);
    clickPage(150, 650);
    kirn::Tap(view.btnCancelSignature);
    kirn::Tap(view.btnDone);
    EXPECT_EQ(closes, 1);
    // Gives a change that is still pending the chance to reach the database, where the query below
    // would find it.
    cases.app.SaveAnchor();
    EXPECT_EQ(home.sha256(QStringLiteral("form.pdf")), before);
    EXPECT_EQ(file->SignableDocuments().valueOrDefault(), serverText);
    EXPECT_EQ(sql(QStringLiteral("SELECT SIGNABLE_DOCUMENTS FROM ZAZ_FILE")), serverText);
    EXPECT_FALSE(IsFileMarkedAsChanged(file));

    // A field filled, then Done: the document's file, the field list and the mark follow.
    TSubViewFrmPDF &again = open();
    // The counterpart on the same record: one filled field is enough for Done to write a new file,
    // store the list and mark the file.
    fillSignature(again);
    kirn::Tap(again.btnDone);
    EXPECT_EQ(home.sha256(QStringLiteral("form.pdf")), before);
    EXPECT_NE(ReadFileDocuments(*file)->documents.at(1)->pages.at(0), QStringLiteral("mobile://form.pdf"));
    EXPECT_EQ(storedField(0)->text, QStringLiteral("Hello\nWorld"));
    EXPECT_TRUE(IsFileMarkedAsChanged(file));
}

// A field list that holds more than the document's file shows (merged from another device's): the
// dialog shows the list drawn on the form, keeps it whole, and Done draws a file of all of it; the
// same fields on another device name the same file.
TEST_F(PdfDialogTest, TheFieldListIsShownDrawnOnTheFormAndKeptWhole)
{
    // The list names the fields with index 0 and 2; the form has four. Both are filled here
    // although the PDF the entry names is still the empty form.
    const QString merged = QStringLiteral(
        R"({"documents": [{"name": "Photos", "pages": [], "isStoredAsPhotos": true, "isPDF": false},)"
        R"( {"name": "Agreement", "pages": ["mobile://form.pdf"], "isStoredAsPhotos": false, "isPDF": true,)"
        R"( "pdfAnnotationItems": [{"annotationType": "signature", "name": "Signature", "linkedImageIndex": 1,)"
        R"( "isCheckmarked": false, "text": "Ivo", "annotationIndex": 0, "pageIndex": 0},)"
        R"( {"annotationType": "checkmark", "name": "Agree", "linkedImageIndex": 0, "isCheckmarked": true,)"
        R"( "text": "", "annotationIndex": 2, "pageIndex": 0}]}]})");
    file->SetSignableDocuments(merged);
    cases.app.SaveAnchor();
    FindFileStateObjectForFile(file)->SetIsModified(false);
    TSubViewFrmPDF &view = open();
    // The stored text and cross were drawn onto the form as it was opened, so the first square is
    // already hidden and the page already holds one picture.
    EXPECT_TRUE(dialog->Document()->Annotations(0)[0].flags & pdf::PdfAnnotation::kNoView);
    EXPECT_EQ(dialog->Document()->ImageCount(0), 1) << "the cross of Agree";
    EXPECT_EQ(dialog->dto.document->pdfAnnotationItems.at(0)->text, QStringLiteral("Ivo"));
    // Position 2, although Agree was second in the stored list: the dialog completes the list to
    // one entry for each field of the form.
    EXPECT_TRUE(dialog->dto.document->pdfAnnotationItems.at(2)->isCheckmarked);
    // Looked at and left: nothing changes.
    kirn::Tap(view.btnDone);
    // The completed list stays in the dialog. With nothing filled, the stored text keeps its two
    // entries and its spelling.
    EXPECT_EQ(file->SignableDocuments().valueOrDefault(), merged);
    EXPECT_FALSE(IsFileMarkedAsChanged(file));

    // The second square gets a date; Done draws the three fields.
    TSubViewFrmPDF &again = open();
    // The date action is called directly, with a point inside the second square. Hiding the picker
    // ends the action and frees the dialog for Done.
    dialog->DoDateAction(1, viewPoint(420, 650));
    dialog->HandlerPickerDateChanged(QDate(2026, 3, 14));
    dialog->DatePicker()->hide();
    kirn::Tap(again.btnDone);
    const auto documents = ReadFileDocuments(*file);
    const TSignableDocument &stored = *documents->documents.at(1);
    // The new date must not push out what came with the merged list: the text and the checkmark
    // are stored along with it.
    EXPECT_EQ(stored.pdfAnnotationItems.at(0)->text, QStringLiteral("Ivo"));
    EXPECT_TRUE(stored.pdfAnnotationItems.at(2)->isCheckmarked);
    const QString saved = savedFile();
    const QString text = RunTool(
        QStringLiteral("pdftotext"), { QStringLiteral("-l"), QStringLiteral("1"), saved, QStringLiteral("-") });
    // Both the text from the stored list and the new date have to be in the saved PDF, not just in
    // the list.
    EXPECT_TRUE(text.contains(QStringLiteral("Ivo"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QLocale().toString(QDate(2026, 3, 14), QLocale::ShortFormat))) << text.toStdString();
    QString error;
    const auto drawn = pdf::PdfDocument::Open(saved, error);
    ASSERT_TRUE(drawn) << error.toStdString();
    // One picture again: the cross was not drawn a second time when the file was made.
    EXPECT_EQ(drawn->ImageCount(0), 1);

    // Another device with the same fields names the same file.
    auto elsewhere = CopyDocument(stored);
    // Puts the copy into the state of a device that has the fields but has not made the file: its
    // page entry is the form and no original is named. The same reference must come out, so the
    // name follows from the form and its fields, and two devices do not end up with two files for
    // one content.
    elsewhere->pages.values()[0] = elsewhere->originalPage;
    elsewhere->originalPage.clear();
    EXPECT_EQ(FilledFileReference(*elsewhere), stored.pages.at(0));
}

TEST_F(PdfDialogTest, WhatCannotBeReadLeavesOnlyOneWayOutAndChangesNothing)
{
    // In the first three cases the document list is readable but its PDF is not, and Done is the
    // one button left. In the last the list itself cannot be read, and Cancel is left instead. A
    // path leading out of the photo folder is treated like a missing file.
    const struct {
        const char *what;
        QByteArray pdf; // written as form.pdf when not empty
        QString entry; // the document's page entry
        QString columnOverride; // the documents column when not empty
        QString message;
        bool onlyCancel;
    } table[] = {
        { "garbage PDF", QByteArray("%PDF-1.4 nonsense").repeated(10), QStringLiteral("mobile://form.pdf"), {},
            QStringLiteral("Document could not be opened: Agreement"), false },
        { "file missing", {}, QStringLiteral("portal://absent.pdf"), {},
            QStringLiteral("Document not found in file: Agreement"), false },
        { "reference outside the folder", {}, QStringLiteral("mobile://../form.pdf"), {},
            QStringLiteral("Document not found in file: Agreement"), false },
        { "unreadable documents", {}, QStringLiteral("mobile://form.pdf"), QStringLiteral("{\"documents\": 7}"),
            kUnreadableDocumentsMessage, true },
    };
    for (const auto &c : table) {
        SCOPED_TRACE(c.what);
        // Messages and close requests are collected over the whole test, so both are reset to make
        // the checks below speak for one case.
        dialogs.texts.clear();
        closes = 0;
        if (!c.pdf.isEmpty())
            home.write(QStringLiteral("form.pdf"), c.pdf);
        storeDocument(c.entry);
        TSubControllerPDF opener;
        auto documents = ReadFileDocuments(*file);
        // Copied while the column can still be read; in the last case it is overwritten just
        // below, and no document could be taken from it any more.
        const auto document = CopyDocument(*documents->documents.at(1));
        if (!c.columnOverride.isEmpty()) {
            file->SetSignableDocuments(c.columnOverride);
            FindFileStateObjectForFile(file)->SetIsModified(false);
        }
        const QString column = file->SignableDocuments().valueOrDefault();
        // Taken after the case has written its PDF, so in the first case it is the hash of the
        // broken file, which must not be touched either.
        const QByteArray before = home.sha256(QStringLiteral("form.pdf"));
        dialog = std::make_unique<TSubControllerPDF>();
        dialog->SetDocument(*document);
        dialog->SetOnClose([this] { ++closes; });
        dialog->Present(&page);
        TSubViewFrmPDF &view = *dialog->View();
        EXPECT_EQ(dialogs.texts, QStringList({ c.message }));
        EXPECT_EQ(view.btnDone->isVisible(), !c.onlyCancel);
        EXPECT_EQ(view.btnCancel->isVisible(), c.onlyCancel);
        EXPECT_FALSE(view.laySignature->isVisible());
        // Taps the one button that is offered. It has to close the dialog without writing
        // anything.
        kirn::Tap(c.onlyCancel ? view.btnCancel : view.btnDone);
        EXPECT_EQ(closes, 1);
        EXPECT_EQ(home.sha256(QStringLiteral("form.pdf")), before);
        EXPECT_EQ(file->SignableDocuments().valueOrDefault(), column);
        EXPECT_FALSE(IsFileMarkedAsChanged(file));
        dialog.reset();
        // Puts the good form back, since the first case has replaced it and the later ones expect
        // a readable file there.
        home.write(QStringLiteral("form.pdf"), testpdf::MakeFormPdf());
    }
}

// Folders that take no new file: the immutable flag holds even for the superuser.
class ImmutableFolder {
public:
    // Sets the flag and then tries to create a file. The lock counts as holding when the tool
    // reported success and the file could not be created, so a file system that ignores the flag
    // is noticed.
    explicit ImmutableFolder(const QString &folder)
        : m_folder(folder)
    {
        int exitCode = -1;
        RunTool(QStringLiteral("chattr"), { QStringLiteral("+i"), m_folder }, &exitCode);
        QFile probe(QDir(m_folder).filePath(QStringLiteral("probe")));
        m_holds = exitCode == 0 && !probe.open(QIODevice::WriteOnly);
    }
    // Also runs when the test is skipped or an assertion ends it early. With the flag left on, the
    // folder's files could not be removed afterwards.
    ~ImmutableFolder() { RunTool(QStringLiteral("chattr"), { QStringLiteral("-i"), m_folder }); }
    bool holds() const { return m_holds; }

private:
    QString m_folder;
    bool m_holds = false;
};

TEST_F(PdfDialogTest, ASaveThatFailsKeepsTheFileTheRecordAndTheDialog)
{
    const QByteArray before = home.sha256(QStringLiteral("form.pdf"));
    const QString column = file->SignableDocuments().valueOrDefault();
    TSubViewFrmPDF &view = open();
    fillSignature(view);
    // Locked after the field has been filled, so that the first thing to meet the locked folder is
    // the save itself. As a local of the test it is unlocked before the fixture is torn down.
    ImmutableFolder locked(home.photoFolder());
    if (!locked.holds())
        GTEST_SKIP() << "this file system cannot lock a folder";
    kirn::Tap(view.btnDone);
    EXPECT_EQ(dialogs.texts, QStringList({ QStringLiteral("Document could not be saved: Agreement") }));
    // The dialog stays open with Done enabled, so the typed text is not lost and saving can be
    // tried again.
    EXPECT_EQ(closes, 0);
    EXPECT_TRUE(view.btnDone->isEnabled());
    EXPECT_EQ(home.sha256(QStringLiteral("form.pdf")), before);
    EXPECT_EQ(file->SignableDocuments().valueOrDefault(), column);
    EXPECT_FALSE(IsFileMarkedAsChanged(file));
}

TEST_F(PdfDialogTest, CheckmarkAndDateFieldsAreDrawnOnce)
{
    TSubViewFrmPDF &view = open();
    // The circle: a cross picture, then nothing more.
    clickPage(97, 425);
    // A tap on the checkmark field acts at once, without an editor: it adds a picture, hides the
    // circle and sets the field's flag.
    EXPECT_EQ(dialog->Document()->ImageCount(0), 1);
    EXPECT_TRUE(dialog->Document()->Annotations(0)[2].flags & pdf::PdfAnnotation::kNoView);
    EXPECT_TRUE(dialog->dto.document->pdfAnnotationItems.at(2)->isCheckmarked);
    EXPECT_EQ(dialog->dto.document->pdfAnnotationItems.at(2)->linkedImageIndex, 0);
    // A second tap on the same field neither removes the cross nor adds another one.
    clickPage(97, 425);
    EXPECT_EQ(dialog->Document()->ImageCount(0), 1);
    EXPECT_FALSE(view.layTextEditor->isVisible());

    // The date action on the second square: the picker opens, a chosen date is written.
    dialog->DoDateAction(1, viewPoint(420, 650));
    ASSERT_TRUE(dialog->DatePicker());
    EXPECT_TRUE(dialog->DatePicker()->isVisible());
    // An open picker locks paging just as the text editor does. It is hiding the picker, not
    // choosing a date, after which the test expects paging to be back.
    EXPECT_FALSE(view.btnNext->isEnabled());
    const QDate date(2026, 3, 14);
    dialog->HandlerPickerDateChanged(date);
    dialog->DatePicker()->hide();
    EXPECT_TRUE(view.btnNext->isEnabled());
    EXPECT_TRUE(dialog->Document()->Annotations(0)[1].flags & pdf::PdfAnnotation::kNoView);
    // The date is stored as text in the locale's short format, the same form that is expected on
    // the page.
    EXPECT_EQ(dialog->dto.document->pdfAnnotationItems.at(1)->text, QLocale().toString(date, QLocale::ShortFormat));
    EXPECT_EQ(dialog->dto.document->pdfAnnotationItems.at(1)->linkedImageIndex, 1);
}

TEST_F(PdfDialogTest, ZoomFitsTogglesAndStaysWithinItsBounds)
{
    // A page of 612 by 792 points is 816 by 1056 pixels at 96 an inch. In an area of 816 by 528
    // the width therefore fits at 816 / 816 = 1.0 and the height at 528 / 1056 = 0.5.
    const TPdfFit fit = PdfFit(QSizeF(816, 528), QSizeF(612, 792), 96);
    EXPECT_DOUBLE_EQ(fit.fitWidth, 1.0);
    EXPECT_DOUBLE_EQ(fit.fitHeight, 0.5);
    // The smaller of the two fits shows the whole page; the button then switches between this and
    // the larger one.
    double zoom = std::min(fit.fitWidth, fit.fitHeight);
    EXPECT_DOUBLE_EQ(zoom, 0.5);
    zoom = NextZoomOnButton(zoom, fit);
    EXPECT_DOUBLE_EQ(zoom, 1.0);
    zoom = NextZoomOnButton(zoom, fit);
    EXPECT_DOUBLE_EQ(zoom, 0.5);
    // From a zoom that is neither of the two fits, here 0.7 as the wheel might leave it, the
    // button goes to the smaller one.
    EXPECT_DOUBLE_EQ(NextZoomOnButton(0.7, fit), 0.5);
    // The results agree with zoom * (1 + delta / 500), held between the initial 0.5 and four times
    // that. 0.5 * 1.24 = 0.62; 0.5 * 0.76 = 0.38 is raised to 0.5; 1.9 * 2 = 3.8 is cut to 2.0;
    // 1.0 * 0.5 = 0.5.
    const std::tuple<double, int, double> wheel[]
        = { { 0.5, 120, 0.62 }, { 0.5, -120, 0.5 }, { 1.9, 500, 2.0 }, { 1.0, -250, 0.5 } };
    for (const auto &[from, delta, expected] : wheel)
        EXPECT_DOUBLE_EQ(WheelZoom(from, delta, 0.5), expected) << from << " " << delta;

    TSubViewFrmPDF &view = open();
    const double initial = dialog->ZoomInitial();
    // The same calculation with the real size of the scroll area: the dialog must open at the zoom
    // that shows the whole page.
    const TPdfFit opened = PdfFit(view.ScrollBox->size(), QSizeF(612, 792), 96);
    EXPECT_DOUBLE_EQ(initial, std::min(opened.fitWidth, opened.fitHeight));
    QWidget *viewport = view.ScrollBox->viewport();
    const auto turn = [&](int delta, Qt::KeyboardModifiers modifiers) {
        // The event goes straight to the scroll area's viewport, where wheel turns over the page
        // arrive. The turn is given as an angle, with an empty pixel distance.
        QWheelEvent event(QPointF(10, 10), viewport->mapToGlobal(QPointF(10, 10)), QPoint(), QPoint(0, delta),
            Qt::NoButton, modifiers, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(viewport, &event);
    };
    turn(120, Qt::NoModifier);
    // Without the Control key the wheel is left to scrolling and must not change the zoom.
    EXPECT_DOUBLE_EQ(dialog->Zoom(), initial);
    // Thirty turns are far more than needed to pass either limit, so the zoom must stop exactly at
    // four times the initial value here and at the initial value on the way back.
    for (int i = 0; i < 30; ++i)
        turn(120, Qt::ControlModifier);
    EXPECT_DOUBLE_EQ(dialog->Zoom(), 4 * initial);
    // The page widget has to follow the zoom, since taps are mapped to page points by the same
    // factor.
    EXPECT_EQ(view.FPdfView->width(), qRound(pdf::PointsToPixels(4 * initial * 612, 96)));
    for (int i = 0; i < 30; ++i)
        turn(-120, Qt::ControlModifier);
    EXPECT_DOUBLE_EQ(dialog->Zoom(), initial);
    Tap(view.btnZoom);
    // The zoom is back at the smaller fit, so one press of the button leads to the larger one.
    EXPECT_DOUBLE_EQ(dialog->Zoom(), std::max(opened.fitWidth, opened.fitHeight));
}

} // namespace
} // namespace kirn
