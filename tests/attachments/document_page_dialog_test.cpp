// The document page dialog on a real store with page files in a photo folder of its own: the
// buttons of each case, a copy under the next free name, an overwrite in place, drawn pages held
// until the document is stored (Cancel leaves the page files byte for byte), placeholders never
// stored, Base64 pages given back as Base64 JPEG, and documents that cannot be read left alone.
#include "attachments/sub_controller_document.h"

#include "attachments/document_dialogs.h"
#include "attachments/sub_controller_pdf.h"

#include "app/controls/icon_font.h"
#include "app/controls/veltrin_button.h"
#include "app/file_state_marks.h"
#include "attachments/file_documents.h"
#include "attachments/image_paint_box.h"
#include "fixtures/case_store.h"
#include "fixtures/recording_dialogs.h"
#include "fixtures/tap.h"
#include "model/json/json_marshaller.h"
#include "model/json/signable_documents.h"
#include "photo_home.h"

#include <QBuffer>
#include <QImageReader>
#include <QLabel>
#include <QTest>

#include <algorithm>
#include <functional>

#include <gtest/gtest.h>

namespace kirn {
namespace {

// A JPEG page of the size, filled light grey with a dark band so that it is not uniform.
QByteArray pageJpeg(int width, int height)
{
    // The size sets everything else about the page. At 400 by 300 the band covers rows 0 to 29, at
    // 300 by 200 rows 0 to 19.
    QImage image(width, height, QImage::Format_RGB32);
    // The fill has grey 230, which is why tests take a value above 200 as untouched paper and one
    // below 100 as ink.
    image.fill(QColor(230, 230, 230));
    // The band colour comes to about grey 47, as dark as ink to those checks, so a sampled point
    // has to lie below the top tenth of the page.
    for (int y = 0; y < height / 10; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb(40, 40, 90));
    // QBuffer writes into this array without owning it, so the array is declared first and
    // outlives the buffer.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG", 93);
    return bytes;
}

// The darkest grey of the pixel and its eight neighbours: a thin stroke through a point may cover
// the pixel beside the one the point rounds to.
int darkestAround(const QImage &image, QPoint point)
{
    // White is the starting value, so a point whose nine pixels all lie outside the image gives
    // 255. That fails a check for ink instead of reading out of range.
    int darkest = 255;
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            if (image.valid(point + QPoint(dx, dy)))
                darkest = std::min(darkest, qGray(image.pixel(point + QPoint(dx, dy))));
    return darkest;
}

std::unique_ptr<TSignableDocument> photoDocument(const QString &name, const QStringList &pages, bool isSigned = false)
{
    auto document = std::make_unique<TSignableDocument>();
    document->name = name;
    document->isStoredAsPhotos = true;
    document->isSigned = isSigned;
    for (const QString &page : pages)
        document->pages.append(page);
    return document;
}

// Each test gets its own photo folder, store, file and host widget. The usual course is to store
// documents, open the dialog on one of them, draw or tap, and then read the file's documents
// column and the page files back to see what the dialog did.
class DocumentPageDialogTest : public testing::Test {
protected:
    DocumentPageDialogTest()
    {
        RegisterIconFont();
        file = cases.newFile();
        cases.app.SaveAnchor();
        // ClearFileChangeMark dereferences the state object it looks up for the file, so the file
        // has to be in the state list before a test stores anything.
        AddFileToFileStateList(file);
        cases.app.SetCurrentFile(file);
        // Both pages exist before any test runs; tests that need a page to be absent or unreadable
        // use other file names.
        home.write(QStringLiteral("p1.jpg"), pageJpeg(400, 300));
        home.write(QStringLiteral("p2.jpg"), pageJpeg(400, 300));
        page.resize(800, 700);
        // Qt reports a child as visible only while its ancestors are shown, so without this each
        // isVisible() check that expects true would fail.
        page.show();
    }
    ~DocumentPageDialogTest() override
    {
        // Members are destroyed only after this body has run. Without the explicit reset the
        // dialog would still be alive while the current file is cleared.
        dialog.reset();
        cases.app.SetCurrentFile(nullptr);
    }

    // Replaces the whole documents column with the given documents, in order, and leaves the file
    // unmarked, so a mark found later comes from what the test did afterwards.
    void storeDocuments(std::initializer_list<TSignableDocument *> documents)
    {
        TSignableDocuments list;
        // The list receives copies because the originals stay owned by the tests, which often open
        // the dialog on the same object afterwards.
        for (TSignableDocument *document : documents)
            list.documents.append(CopyDocument(*document));
        file->SetSignableDocuments(ObjectToJsonString(list));
        ClearFileChangeMark();
    }

    // Marks set by storing are what the tests look for.
    void ClearFileChangeMark()
    {
        // The save comes before the flag is cleared, so that nothing the save does to the flag can
        // survive into the test.
        cases.app.SaveAnchor();
        FindFileStateObjectForFile(file)->SetIsModified(false);
    }

    // Presents a fresh dialog for the document and returns its view. Any dialog from an earlier
    // call is destroyed by the assignment, so a view reference obtained before must not be used
    // after calling this again.
    TSubViewFrmDocument &open(const TSignableDocument &document, bool isNew)
    {
        dialog = std::make_unique<TSubControllerDocument>();
        // The document and the new-or-existing flag are both set before Present, since the buttons
        // that tests check straight after opening depend on them.
        dialog->SetDocument(document);
        dialog->dto.isNewDocument = isNew;
        // The handler counts and does not free the dialog, so tests can still use it after it has
        // closed. A count also exposes a dialog that closes twice, which a bool would hide.
        dialog->SetOnClose([this] { ++closes; });
        dialog->Present(&page);
        return *dialog->View();
    }

    // Drags through three fixed points given in the paint box's own coordinates. The middle one,
    // (120, 150), is the point tests map with ToImage to find the stroke on the page, so the two
    // must be changed together.
    void draw(TSubViewFrmDocument &view)
    {
        TImagePaintBox *box = view.ImagePaintBox1;
        kirn::Drag(box, { QPoint(20, 100), QPoint(120, 150), QPoint(220, 120) });
    }

    // Parses the file's column anew on each call, so it shows what was really stored rather than
    // what the dialog holds. The result belongs to the caller and lives only to the end of the
    // statement unless it is kept.
    std::unique_ptr<TSignableDocuments> stored() { return ReadFileDocuments(*file); }
    QStringList storedNames()
    {
        QStringList names;
        // Kept in a variable because a loop written directly over stored()->documents would run on
        // a list whose owner had already been destroyed.
        const auto documents = stored();
        for (const auto &document : documents->documents)
            names << document->name;
        return names;
    }

    void savePicture(TSubViewFrmDocument &view, const char *name)
    {
        // The result of save is not checked: a picture that cannot be written does not fail the
        // test.
        view.grab().toImage().save(
            QStringLiteral(KIRN_TEST_ARTEFACTS "/") + QLatin1String(name) + QStringLiteral(".png"));
    }

    // Members are destroyed in reverse order, so the folder and the store, declared first, outlive
    // the host widget and the dialog that work on them.
    PhotoHome home;
    CaseStore cases;
    RecordingDialogs dialogs;
    // Comes from cases.newFile() and is not deleted by the fixture.
    TIBF_File *file = nullptr;
    QWidget page;
    // Declared after page so that it is destroyed before the widget it was presented on.
    std::unique_ptr<TSubControllerDocument> dialog;
    int closes = 0;
};

TEST_F(DocumentPageDialogTest, ANewDocumentWhoseNameIsTakenIsCopiedUnderTheNextFreeName)
{
    // With name and name {1) both taken, the first free copy is name {2). Both stored documents
    // use p2.jpg, so a change to that file would mean the wrong document had been written.
    const auto plain = photoDocument(QStringLiteral("name"), { QStringLiteral("p2.jpg") });
    const auto first = photoDocument(QStringLiteral("name {1)"), { QStringLiteral("p2.jpg") });
    storeDocuments({ plain.get(), first.get() });
    const QByteArray page2 = home.sha256(QStringLiteral("p2.jpg"));

    const auto incoming = photoDocument(QStringLiteral("name"), { QStringLiteral("mobile://p1.jpg") });
    TSubViewFrmDocument &view = open(*incoming, true);
    EXPECT_TRUE(view.btnDone->isVisible());
    EXPECT_EQ(view.btnDone->text(), QStringLiteral("Copy"));
    EXPECT_TRUE(view.btnOverwrite->isVisible());
    EXPECT_EQ(view.btnOverwrite->text(), QStringLiteral("Overwrite"));
    EXPECT_TRUE(view.lblDocumentExists->isVisible());
    EXPECT_EQ(view.lblPageNumber->text(), QStringLiteral("page 1 of 1"));
    EXPECT_EQ(view.ImagePaintBox1->FuncDraw(), TImageFunctionDraw::fdPen);
    // Taken after opening and before drawing, so the difference found later can only come from the
    // drawing and the storing.
    const QByteArray page1 = home.sha256(QStringLiteral("p1.jpg"));
    draw(view);
    savePicture(view, "document_page_dialog");

    kirn::Tap(view.btnDone);
    EXPECT_EQ(closes, 1);
    // The copy goes to the end and both older entries keep their names and places.
    EXPECT_EQ(storedNames(), QStringList({ "name", "name {1)", "name {2)" }));
    // The incoming document was built unsigned, so the flag here results from the stroke.
    EXPECT_TRUE(stored()->documents.last()->isSigned);
    EXPECT_FALSE(file->SignableDocuments().valueOrDefault().contains(QStringLiteral("lastChanged")))
        << "no document was given a time, so none is written";
    EXPECT_NE(home.sha256(QStringLiteral("p1.jpg")), page1) << "the drawn page is written when stored";
    EXPECT_EQ(home.sha256(QStringLiteral("p2.jpg")), page2);
    EXPECT_TRUE(IsFileMarkedAsChanged(file)) << "the upload must see the signature";
    EXPECT_TRUE(dialogs.texts.isEmpty());
}

TEST_F(DocumentPageDialogTest, OverwriteReplacesEveryEntryOfTheNameInItsPlace)
{
    const auto a = photoDocument(QStringLiteral("A"), { QStringLiteral("p2.jpg") });
    const auto old = photoDocument(QStringLiteral("name"), { QStringLiteral("p2.jpg") });
    const auto z = photoDocument(QStringLiteral("Z"), { QStringLiteral("p2.jpg") });
    storeDocuments({ a.get(), old.get(), z.get() });
    // Shares its name with the middle entry but points to p1.jpg instead of p2.jpg, which lets the
    // page entry tell whether the old or the new document was kept.
    const auto incoming = photoDocument(QStringLiteral("name"), { QStringLiteral("p1.jpg") });
    TSubViewFrmDocument &view = open(*incoming, true);
    kirn::Tap(view.btnOverwrite);
    EXPECT_EQ(closes, 1);
    // The entry stays between A and Z; removing the old one and appending the new one would give
    // A, Z, name.
    EXPECT_EQ(storedNames(), QStringList({ "A", "name", "Z" }));
    EXPECT_EQ(stored()->documents.at(1)->pages.at(0), QStringLiteral("p1.jpg"));
    // Being stored does not make a document signed, only a drawing does.
    EXPECT_FALSE(stored()->documents.at(1)->isSigned) << "nothing was drawn";
}

TEST_F(DocumentPageDialogTest, AnExistingDocumentShowsOneDoneThatStoresItOverItself)
{
    const auto existing
        = photoDocument(QStringLiteral("Contract"), { QStringLiteral("p1.jpg"), QStringLiteral("p2.jpg") });
    storeDocuments({ existing.get() });
    // The name is in the store, but it is the document's own entry. With isNew false that is no
    // clash: no notice is shown and no copy is offered.
    TSubViewFrmDocument &view = open(*existing, false);
    EXPECT_FALSE(view.btnDone->isVisible());
    EXPECT_TRUE(view.btnOverwrite->isVisible());
    EXPECT_EQ(view.btnOverwrite->text(), QStringLiteral("Done"));
    EXPECT_FALSE(view.lblDocumentExists->isVisible());
    kirn::Tap(view.btnNext);
    EXPECT_EQ(view.lblPageNumber->text(), QStringLiteral("page 2 of 2"));
    // The index counts from 0, so with two pages it must stay at 1 on this second tap.
    kirn::Tap(view.btnNext);
    EXPECT_EQ(dialog->CurrentPageIndex(), 1) << "not past the last page";
    // The stroke goes on the second page, which shows that a drawing on any page but the first
    // also signs the document.
    draw(view);
    kirn::Tap(view.btnOverwrite);
    // One entry means the document replaced itself; a copy would have appeared as Contract {1).
    EXPECT_EQ(storedNames(), QStringList({ "Contract" }));
    EXPECT_TRUE(stored()->documents.first()->isSigned);
}

// Looking is not editing: an existing document paged through and left without a drawing, by any
// way out, keeps the documents as the server wrote them (its own spelling, without the fields it
// leaves out) and the file unmarked; a drawing stored with Done marks it.
TEST_F(DocumentPageDialogTest, LeftWithoutADrawingByAnyWayOutTheDocumentsKeepTheServersText)
{
    // The text has its own spacing and no isSigned field, so parsing it and writing it out again
    // would be likely to show in the exact comparison below.
    const QString serverText = QStringLiteral(R"({"documents": [{"name": "Work authorization", "pages": )"
                                              R"(["portal://p1.jpg", "portal://p2.jpg"], "isStoredAsPhotos": true, )"
                                              R"("isPDF": false}]})");
    // Set as raw text and not through storeDocuments, which would write it in the marshaller's
    // form.
    file->SetSignableDocuments(serverText);
    ClearFileChangeMark();
    // Each way out is a function of the view, so all of them share the same paging and checks. The
    // background tap looks up the dialog member when it runs, and so reaches the dialog opened in
    // that round.
    const struct {
        const char *name;
        std::function<void(TSubViewFrmDocument &)> leave;
    } kWaysOut[] = {
        { "Done", [](TSubViewFrmDocument &view) { kirn::Tap(view.btnOverwrite); } },
        { "Cancel", [](TSubViewFrmDocument &view) { kirn::Tap(view.btnCancel); } },
        { "a tap beside it", [this](TSubViewFrmDocument &) { kirn::Tap(dialog->Background(), QPoint(3, 3)); } },
    };
    for (const auto &way : kWaysOut) {
        SCOPED_TRACE(way.name);
        const auto documents = ReadFileDocuments(*file);
        // The fixture's counter keeps adding up over dialogs, so it is reset for each round to let
        // the check expect exactly one close.
        closes = 0;
        TSubViewFrmDocument &view = open(*documents->documents.first(), false);
        ASSERT_EQ(view.btnOverwrite->text(), QStringLiteral("Done"));
        kirn::Tap(view.btnNext);
        kirn::Tap(view.btnPrevious);
        way.leave(view);
        EXPECT_EQ(closes, 1);
        // Saving first means the text and the mark are judged as they stand after a save, not
        // merely before one.
        cases.app.SaveAnchor();
        EXPECT_EQ(file->SignableDocuments().valueOrDefault(), serverText);
        EXPECT_FALSE(IsFileMarkedAsChanged(file));
    }

    // The counterpart to the loop: the same document with a drawing must be marked. Without it the
    // checks above would also pass if storing never marked a file at all.
    const auto documents = ReadFileDocuments(*file);
    TSubViewFrmDocument &view = open(*documents->documents.first(), false);
    draw(view);
    kirn::Tap(view.btnOverwrite);
    EXPECT_TRUE(stored()->documents.first()->isSigned);
    EXPECT_TRUE(IsFileMarkedAsChanged(file));
}

// A document the server sent without pages says it has none, rather than "page 1 of 0", and
// Done, Cancel or paging through nothing changes nothing.
TEST_F(DocumentPageDialogTest, ADocumentWithoutPagesSaysSoAndLeavingKeepsItAsItCame)
{
    const QString serverText = QStringLiteral(
        R"({"documents": [{"name": "Empty form", "pages": [], "isStoredAsPhotos": true, "isPDF": false}]})");
    file->SetSignableDocuments(serverText);
    ClearFileChangeMark();
    for (const bool done : { true, false }) {
        SCOPED_TRACE(done ? "Done" : "Cancel");
        const auto documents = ReadFileDocuments(*file);
        TSubViewFrmDocument &view = open(*documents->documents.first(), false);
        EXPECT_EQ(view.lblPageNumber->text(), QStringLiteral("no pages"));
        // With an empty list neither direction has a page to go to, so the label must read the
        // same after both taps.
        kirn::Tap(view.btnNext);
        kirn::Tap(view.btnPrevious);
        EXPECT_EQ(view.lblPageNumber->text(), QStringLiteral("no pages"));
        savePicture(view, "document_without_pages");
        // The casts give the conditional operator one common type, whatever the classes of the two
        // buttons.
        kirn::Tap(done ? static_cast<QWidget *>(view.btnOverwrite) : static_cast<QWidget *>(view.btnCancel));
        cases.app.SaveAnchor();
        EXPECT_EQ(file->SignableDocuments().valueOrDefault(), serverText);
        EXPECT_FALSE(IsFileMarkedAsChanged(file));
    }
}

TEST_F(DocumentPageDialogTest, CancelAfterPagingLeavesEveryPageFileAndTheDocumentsAsTheyWere)
{
    const auto existing
        = photoDocument(QStringLiteral("Contract"), { QStringLiteral("p1.jpg"), QStringLiteral("p2.jpg") });
    storeDocuments({ existing.get() });
    const QString column = file->SignableDocuments().valueOrDefault();
    const QByteArray page1 = home.sha256(QStringLiteral("p1.jpg"));
    const QByteArray page2 = home.sha256(QStringLiteral("p2.jpg"));
    TSubViewFrmDocument &view = open(*existing, false);
    // The mapping from box to page depends on the size of the box, so layouts must be settled
    // before ToImage is used.
    kirn::SettleLayouts();
    const QPoint stroke = view.ImagePaintBox1->ToImage(QPointF(120, 150)).toPoint();
    // Checked before drawing so that the later dark reading is known to come from the stroke and
    // not from the page's own band.
    EXPECT_GT(qGray(view.ImagePaintBox1->FullImage().pixel(stroke)), 200) << "nothing drawn yet";
    draw(view);
    kirn::Tap(view.btnNext);
    // Page 2 gets a stroke too, so Cancel has to drop drawings on both the shown page and one that
    // has been left.
    draw(view);
    kirn::Tap(view.btnPrevious);
    // The drawing survives paging in memory, while the hashes below show that it never reached the
    // file.
    EXPECT_LT(darkestAround(view.ImagePaintBox1->FullImage(), stroke), 100) << "page 1 shows its drawing again";
    Tap(view.btnCancel);
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(home.sha256(QStringLiteral("p1.jpg")), page1);
    EXPECT_EQ(home.sha256(QStringLiteral("p2.jpg")), page2);
    EXPECT_EQ(file->SignableDocuments().valueOrDefault(), column);
    EXPECT_FALSE(IsFileMarkedAsChanged(file));
}

TEST_F(DocumentPageDialogTest, ASignedDocumentOpensForViewingOnly)
{
    const struct {
        const char *what;
        QSize page;
    } table[] = {
        { "small page", QSize(300, 200) },
        { "page larger than the area", QSize(3000, 2000) },
    };
    // One size fits within the 800 by 700 host and the other exceeds it, so the missing move
    // control cannot be put down to a page that happens to be small.
    for (const auto &c : table) {
        SCOPED_TRACE(c.what);
        // Each round overwrites the same file before opening, so the dialog reads the page of this
        // round's size.
        home.write(QStringLiteral("signed.jpg"), pageJpeg(c.page.width(), c.page.height()));
        const auto signedDocument = photoDocument(QStringLiteral("Signed"), { QStringLiteral("signed.jpg") }, true);
        TSubViewFrmDocument &view = open(*signedDocument, false);
        EXPECT_FALSE(view.btnDone->isVisible());
        EXPECT_FALSE(view.btnOverwrite->isVisible());
        EXPECT_FALSE(view.pPen->isVisible());
        EXPECT_TRUE(view.btnCancel->isVisible());
        // Shown whole: nothing to move over.
        EXPECT_FALSE(view.pMove->isVisible());
        EXPECT_EQ(view.ImagePaintBox1->FuncDraw(), TImageFunctionDraw::fdNone);
    }
}

TEST_F(DocumentPageDialogTest, APlaceholderPageIsNeverStored)
{
    const struct {
        const char *what;
        QString entry;
        QString fileName; // the file in the photo folder that must stay as it is
        QByteArray bytes; // written to that file when not empty
        QString shown; // the placeholder's text
    } table[] = {
        { "page not downloaded", QStringLiteral("portal://absent.jpg"), QStringLiteral("absent.jpg"), {},
            QStringLiteral("Document is missing!") },
        { "page that is no image", QStringLiteral("broken.jpg"), QStringLiteral("broken.jpg"),
            QByteArray("not a picture"), QStringLiteral("Page cannot be read!") },
        { "reference outside the folder", QStringLiteral("mobile://../p1.jpg"), QStringLiteral("p1.jpg"), {},
            QStringLiteral("Document is missing!") },
    };
    // An empty bytes field means nothing is written. In the last row that leaves the p1.jpg made
    // by the fixture, a readable page whose name the reference ends in: showing it would mean the
    // ../ part had been ignored.
    for (const auto &c : table) {
        SCOPED_TRACE(c.what);
        if (!c.bytes.isEmpty())
            home.write(c.fileName, c.bytes);
        const QByteArray before = home.sha256(c.fileName);
        const auto document = photoDocument(QStringLiteral("Missing"), { c.entry });
        TSubViewFrmDocument &view = open(*document, true);
        const QImage surface = view.ImagePaintBox1->FullImage();
        EXPECT_EQ(surface.size(), QSize(200, 50));
        // Both sides go through rgb(), which drops alpha, so only the colour counts. The pixel
        // lies near the corner, away from the text.
        EXPECT_EQ(QColor(surface.pixel(2, 2)).rgb(), QColor::fromRgba(TSubControllerDocument::kPlaceholderColor).rgb());
        // QImage's comparison also fails on differing formats, hence the conversion before
        // comparing.
        EXPECT_EQ(surface, DocumentMissingPlaceholder(c.shown).convertToFormat(surface.format()));
        // Nothing can be drawn on it, so nothing drawn is lost.
        EXPECT_FALSE(view.pPen->isEnabled());
        EXPECT_NE(view.ImagePaintBox1->FuncDraw(), TImageFunctionDraw::fdPen);
        // True for the first row alone: the second has bytes and the third has .. in its entry.
        // One picture is therefore saved, not three overwriting each other.
        if (c.bytes.isEmpty() && !c.entry.contains(QStringLiteral("..")))
            savePicture(view, "document_page_dialog_missing");
        // Drags although the pen is disabled, to show that the stroke leaves no trace in the file
        // or in isSigned.
        draw(view);
        kirn::Tap(view.btnDone);
        EXPECT_EQ(home.sha256(c.fileName), before);
        // The rounds share one store, so from the second on the name Missing is taken and the
        // button adds a copy at the end. The last entry is the one from this round.
        EXPECT_FALSE(stored()->documents.last()->isSigned);
    }
    EXPECT_FALSE(QFile::exists(home.photo(QStringLiteral("absent.jpg"))));
}

TEST_F(DocumentPageDialogTest, ALargePagePhotoOpensAndItsSignatureIsStored)
{
    // A phone photo of 8000 by 6000 pixels: more than Qt reads without being asked.
    QImage photo(8000, 6000, QImage::Format_RGB32);
    // Plain white without a dark band, so the check far from the stroke can ask for more than 240
    // and still allow for JPEG loss.
    photo.fill(Qt::white);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(photo.save(&buffer, "JPG", 80));
    // Frees about 192 MB (8000 by 6000 pixels at 4 bytes) before the dialog decodes the same
    // picture again.
    photo = QImage();
    home.write(QStringLiteral("large.jpg"), bytes);
    const auto document = photoDocument(QStringLiteral("Large"), { QStringLiteral("mobile://large.jpg") });
    TSubViewFrmDocument &view = open(*document, true);
    // The full size shows that the page was neither reduced on loading nor replaced by the 200 by
    // 50 placeholder.
    EXPECT_EQ(view.ImagePaintBox1->FullImage().size(), QSize(8000, 6000));
    // Shown whole, scaled down: it opens for drawing.
    EXPECT_EQ(view.ImagePaintBox1->FuncDraw(), TImageFunctionDraw::fdPen);
    EXPECT_FALSE(view.pMove->isVisible());
    kirn::SettleLayouts();
    const QPoint stroke = view.ImagePaintBox1->ToImage(QPointF(120, 150)).toPoint();
    draw(view);
    Tap(view.btnDone);
    EXPECT_EQ(closes, 1);
    EXPECT_TRUE(dialogs.texts.isEmpty()) << dialogs.texts.join(QLatin1Char('|')).toStdString();
    const auto documents = stored();
    ASSERT_EQ(documents->documents.count(), 1);
    EXPECT_TRUE(documents->documents.first()->isSigned);
    QImageReader reader(home.photo(QStringLiteral("large.jpg")));
    // The limit is in megabytes and the picture needs about 183 of them. With Qt 6's default of
    // 128 the read would return a null image and the size check would fail, though the file is
    // fine.
    reader.setAllocationLimit(512);
    const QImage page = reader.read();
    ASSERT_EQ(page.size(), QSize(8000, 6000));
    EXPECT_LT(qGray(page.pixel(stroke)), 100) << "the stroke is on the stored page";
    // The centre of the page, well away from the drawn line.
    EXPECT_GT(qGray(page.pixel(4000, 3000)), 240) << "the rest of the page is as it was";
}

// The demo's work authorization: a page of 9 by 6 pixels kept as a PNG file.
TEST_F(DocumentPageDialogTest, ASmallPageIsShownFittedAndSignedOnItsOwnPixels)
{
    QImage small(9, 6, QImage::Format_RGB32);
    small.fill(QColor(230, 230, 230));
    // PNG loses nothing, so the nine by six pixels can be judged one by one after storing.
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(small.save(&buffer, "PNG"));
    home.write(QStringLiteral("authorization.png"), png);
    const auto document
        = photoDocument(QStringLiteral("Work authorization"), { QStringLiteral("mobile://authorization.png") });
    TSubViewFrmDocument &view = open(*document, true);
    TImagePaintBox *box = view.ImagePaintBox1;
    ASSERT_EQ(box->FullImage().size(), QSize(9, 6));
    // Fitted: the page fills the drawing area in one direction and is centred in the other.
    const QRectF shown = box->ShownRect();
    // Which side fills the box depends on its proportions, so either may match. The tolerance of
    // one pixel allows for rounding.
    EXPECT_TRUE(qAbs(shown.width() - box->width()) < 1 || qAbs(shown.height() - box->height()) < 1)
        << shown.width() << "x" << shown.height() << " in " << box->width() << "x" << box->height();
    EXPECT_NEAR(shown.center().x(), box->width() / 2.0, 1);
    EXPECT_NEAR(shown.center().y(), box->height() / 2.0, 1);
    savePicture(view, "document_page_dialog_small_page");

    // A stroke across the lower half of the page, far from its top-left corner.
    const auto at = [&](double x, double y) {
        // Turns fractions of the shown page into a box position, so the stroke lands on the same
        // page pixels whatever the size of the box.
        return (shown.topLeft() + QPointF(shown.width() * x, shown.height() * y)).toPoint();
    };
    // Height 0.75 of 6 rows is 4.5, the middle of row 4. Widths 0.1 to 0.9 of 9 columns run from
    // 0.9 to 8.1, covering columns 1 to 7 completely, which are the ones the loop below reads.
    kirn::Drag(box, { at(0.1, 0.75), at(0.5, 0.75), at(0.9, 0.75) });
    savePicture(view, "document_page_dialog_small_page_signed");
    kirn::Tap(view.btnDone);
    EXPECT_EQ(closes, 1);

    QFile stored(home.photo(QStringLiteral("authorization.png")));
    ASSERT_TRUE(stored.open(QIODevice::ReadOnly));
    const QByteArray bytes = stored.readAll();
    EXPECT_TRUE(bytes.startsWith("\x89PNG")) << "a .png page stays a PNG picture";
    QImage page;
    ASSERT_TRUE(page.loadFromData(bytes));
    ASSERT_EQ(page.size(), QSize(9, 6));
    for (int x = 1; x < 8; ++x) {
        EXPECT_LT(qGray(page.pixel(x, 4)), 100) << x;
        // Row 1 must stay light: a stroke placed without regard to the scaling or the centring
        // would not be confined to row 4.
        EXPECT_GT(qGray(page.pixel(x, 1)), 200) << x;
    }
}

TEST_F(DocumentPageDialogTest, ADrawnBase64PageComesBackAsBase64Jpeg)
{
    auto document = std::make_unique<TSignableDocument>();
    document->name = QStringLiteral("Inline");
    const QByteArray original = pageJpeg(300, 200);
    // The entry holds the picture itself, as bare Base64 without a prefix, and isStoredAsPhotos is
    // not set.
    document->pages.append(QString::fromLatin1(original.toBase64()));
    TSubViewFrmDocument &view = open(*document, true);
    // The store is empty, so the name is free: the button reads Done instead of Copy and there is
    // nothing to overwrite.
    EXPECT_EQ(view.btnDone->text(), QStringLiteral("Done"));
    EXPECT_FALSE(view.btnOverwrite->isVisible());
    draw(view);
    kirn::Tap(view.btnDone);
    const QByteArray page = QByteArray::fromBase64(stored()->documents.first()->pages.at(0).toLatin1());
    EXPECT_NE(page, original);
    EXPECT_TRUE(page.startsWith("\xFF\xD8")) << "JPEG";
    QImage image;
    ASSERT_TRUE(image.loadFromData(page));
    // The page keeps its own resolution and does not take on the size at which the box showed it.
    EXPECT_EQ(image.size(), QSize(300, 200));
    EXPECT_TRUE(stored()->documents.first()->isSigned);
}

TEST_F(DocumentPageDialogTest, DocumentsThatCannotBeReadAreLeftAsTheyAre)
{
    // Cut off in the middle of an object, so the column cannot be parsed and the dialog cannot
    // know which documents it holds.
    file->SetSignableDocuments(QStringLiteral("{\"documents\": [ {\"name\": 5"));
    ClearFileChangeMark();
    const QString column = file->SignableDocuments().valueOrDefault();
    const auto incoming = photoDocument(QStringLiteral("name"), { QStringLiteral("p1.jpg") });
    TSubViewFrmDocument &view = open(*incoming, true);
    EXPECT_EQ(dialogs.texts, QStringList({ kUnreadableDocumentsMessage }));
    EXPECT_FALSE(view.btnDone->isVisible());
    EXPECT_FALSE(view.btnOverwrite->isVisible());
    EXPECT_TRUE(view.btnCancel->isVisible());
    EXPECT_TRUE(
        StoreFolder::contains(cases.folder.takeLog(), QStringLiteral("Invalid JSON in column SignableDocuments")));
    // Called directly because the buttons are hidden. Both must refuse and leave the dialog open,
    // since storing a list here would replace text that could not be read.
    dialog->DoOk();
    dialog->DoOverwrite();
    EXPECT_EQ(closes, 0);
    Tap(view.btnCancel);
    EXPECT_EQ(closes, 1);
    // Compared as text, because a column that cannot be parsed has no documents to compare.
    EXPECT_EQ(file->SignableDocuments().valueOrDefault(), column);
}

TEST_F(DocumentPageDialogTest, TheOpenerPicksTheDialogByKindAndFreesItAfterItsHandler)
{
    // The file is never written, so opening it yields the message checked at the end. The two
    // flags set next turn the photo document from the helper into a PDF one.
    auto pdf = photoDocument(QStringLiteral("Form"), { QStringLiteral("mobile://absent.pdf") });
    pdf->isStoredAsPhotos = false;
    pdf->isPDF = true;
    const auto images = photoDocument(QStringLiteral("Pages"), { QStringLiteral("p1.jpg") });
    const struct {
        const char *what;
        const TSignableDocument *document;
        bool isPdfDialog;
    } table[] = { { "image pages", images.get(), false }, { "PDF", pdf.get(), true } };
    for (const auto &c : table) {
        SCOPED_TRACE(c.what);
        int handled = 0;
        // A QPointer becomes null when its object is deleted, so it can observe the dialog's end
        // without owning it. The opener's dialog is separate from the fixture's member of the same
        // name.
        QPointer<TSubDialog> dialog = OpenDocumentDialog(&page, *c.document, false, [&] { ++handled; });
        ASSERT_TRUE(dialog);
        // Both casts are checked, so a dialog of neither class fails as well.
        EXPECT_EQ(qobject_cast<TSubControllerPDF *>(dialog.data()) != nullptr, c.isPdfDialog);
        EXPECT_EQ(qobject_cast<TSubControllerDocument *>(dialog.data()) != nullptr, !c.isPdfDialog);
        auto *close = dialog->Frame()->findChild<TVeltrinButton *>(
            c.isPdfDialog ? QStringLiteral("btnDone") : QStringLiteral("btnCancel"));
        ASSERT_TRUE(close);
        Tap(close);
        EXPECT_EQ(handled, 1);
        // Qt leaves deferred deletions to a running event loop, and the test has none at this
        // point. Asking for this event type by name carries them out now, after the handler has
        // been counted.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(dialog.isNull());
    }
    // One message over both rounds: the image dialog found its page and reported nothing.
    EXPECT_EQ(dialogs.texts, QStringList({ QStringLiteral("Document not found in file: Form") }));
}

TEST(DocumentUniqueNameTest, TakesTheFirstFreeNumber)
{
    TSignableDocuments documents;
    // Number 2 is a gap between 1 and 3. The entry Name {2) differs in case and so does not occupy
    // it, which makes name {2) the expected answer.
    for (const char *name : { "name", "name {1)", "name {3)", "Name {2)" })
        documents.documents.appendNew().name = QString::fromLatin1(name);
    EXPECT_EQ(TSubControllerDocument::GetUniqueName(QStringLiteral("name"), documents), QStringLiteral("name {2)"));
    // The plain name is not tried even when it is free: other is absent from the list and still
    // gets number 1. Callers therefore have to decide first whether a new name is needed.
    EXPECT_EQ(TSubControllerDocument::GetUniqueName(QStringLiteral("other"), documents), QStringLiteral("other {1)"));
}

} // namespace
} // namespace kirn
