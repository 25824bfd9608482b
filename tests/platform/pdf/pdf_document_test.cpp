// PDF documents read, edited and written in memory, checked with the command-line tools of qpdf
// and poppler: pages and annotations, refused files, text placed in the page's own coordinates
// even after content that leaves its coordinate system shifted, WinAnsi text, NoView fields that
// poppler no longer draws, pictures with transparency, and saving that leaves the file whole.
#include "platform/pdf/pdf_document.h"
#include "platform/pdf/pdf_page_view.h"

#include "fixtures/log_capture.h"
#include "fixtures/pdf_fixtures.h"

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <array>

#include <gtest/gtest.h>

namespace kirn::pdf {
namespace {

using testpdf::MakeFormPdf;
using testpdf::RunTool;

struct Word {
    QString text;
    double xMin, yMin, xMax, yMax;
};

// The words pdftotext finds on page 1 with their boxes (y counted from the top of the page).
std::vector<Word> wordsOf(const QString &fileName)
{
    // The final "-" makes pdftotext write to standard output, which is the text RunTool hands
    // back; -f 1 and -l 1 keep it to the first page.
    const QString html = RunTool(QStringLiteral("pdftotext"),
        { QStringLiteral("-bbox"), QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"),
            fileName, QStringLiteral("-") });
    // The four numbers are captured before the text, which is why capture 5 fills text and
    // captures 1 to 4 fill the box. Only digits and dots are accepted, so a word with a negative
    // coordinate is skipped, and escaped characters such as &amp; stay escaped.
    static const QRegularExpression word(
        QStringLiteral(R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re"));
    std::vector<Word> words;
    for (auto match = word.globalMatch(html); match.hasNext();) {
        const auto m = match.next();
        words.push_back({ m.captured(5), m.captured(1).toDouble(), m.captured(2).toDouble(), m.captured(3).toDouble(),
            m.captured(4).toDouble() });
    }
    return words;
}

class PdfDocumentTest : public testing::Test {
protected:
    // Saves into the fixture's folder and has qpdf check the structure of the result, so a test
    // that saves through here also proves that its edit left a well-formed file. Failures are
    // recorded without stopping the test, and the path is returned either way.
    QString save(const PdfDocument &document, const QString &name)
    {
        const QString fileName = folder.filePath(name);
        QString error;
        EXPECT_TRUE(document.SaveAs(fileName, error)) << error.toStdString();
        // Starts as a failing value, so the check below cannot pass unless the tool's exit code
        // has really been stored here.
        int exitCode = -1;
        RunTool(QStringLiteral("qpdf"), { QStringLiteral("--check"), fileName }, &exitCode);
        EXPECT_EQ(exitCode, 0) << "qpdf --check " << name.toStdString();
        return fileName;
    }

    // Records a failure but still returns the null pointer when the bytes are refused; a caller
    // that wants to stop there needs its own ASSERT_TRUE before using the document.
    std::unique_ptr<PdfDocument> open(const QByteArray &bytes)
    {
        QString error;
        auto document = PdfDocument::FromBytes(bytes, error);
        EXPECT_TRUE(document) << error.toStdString();
        return document;
    }

    QTemporaryDir folder;
};

TEST_F(PdfDocumentTest, ReadsPagesSizesAndAnnotations)
{
    auto document = open(MakeFormPdf());
    ASSERT_TRUE(document);
    ASSERT_EQ(document->PageCount(), 2);
    EXPECT_EQ(document->PageSize(0), QSizeF(612, 792));
    const std::vector<PdfAnnotation> first = document->Annotations(0);
    // An ASSERT rather than an EXPECT, because the lines below index the vector and must not run
    // on a shorter one.
    ASSERT_EQ(first.size(), 3u);
    EXPECT_EQ(first[0].subtype, QStringLiteral("Square"));
    EXPECT_EQ(first[2].subtype, QStringLiteral("Circle"));
    // Page coordinates count from the bottom left, so top is the larger y: this square is 272 - 72
    // = 200 points wide and 700 - 600 = 100 high. The extra parentheses keep the commas inside the
    // braces from splitting the macro's arguments.
    EXPECT_EQ((std::array { first[0].left, first[0].bottom, first[0].right, first[0].top }),
        (std::array { 72.0, 600.0, 272.0, 700.0 }));
    EXPECT_EQ(first[0].flags, 4);
    EXPECT_TRUE(first[0].authorText.contains(QStringLiteral("\"Signature\"")));
    EXPECT_TRUE(first[1].authorText.isEmpty());
    ASSERT_EQ(document->Annotations(1).size(), 1u);
    EXPECT_EQ(document->Annotations(1)[0].subtype, QStringLiteral("Text"));
}

TEST_F(PdfDocumentTest, RefusesWhatItCannotOpen)
{
    const QString plain = folder.filePath(QStringLiteral("plain.pdf"));
    QFile file(plain);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(MakeFormPdf());
    file.close();
    const QString locked = folder.filePath(QStringLiteral("locked.pdf"));
    // Encrypts the plain file with a user password that is not empty, so the copy cannot be opened
    // without one. The tool's exit code is not looked at; a missing copy shows up when the file is
    // opened just below.
    RunTool(QStringLiteral("qpdf"),
        { QStringLiteral("--encrypt"), QStringLiteral("user-secret"), QStringLiteral("owner-secret"),
            QStringLiteral("256"), QStringLiteral("--"), plain, locked });
    QFile lockedFile(locked);
    ASSERT_TRUE(lockedFile.open(QIODevice::ReadOnly));

    const std::pair<const char *, QByteArray> table[] = {
        { "garbage", QByteArray("this is no PDF at all\n").repeated(20) },
        { "empty", QByteArray() },
        { "needs a password", lockedFile.readAll() },
    };
    for (const auto &[what, bytes] : table) {
        QString error;
        EXPECT_EQ(PdfDocument::FromBytes(bytes, error), nullptr) << what;
        // A null document alone is not enough: each refusal must also come with a message for the
        // caller to show.
        EXPECT_FALSE(error.isEmpty()) << what;
    }
    QString error;
    EXPECT_EQ(PdfDocument::Open(folder.filePath(QStringLiteral("absent.pdf")), error), nullptr);
}

TEST_F(PdfDocumentTest, TextStandsInThePagesCoordinatesAfterContentThatShiftedThem)
{
    auto document = open(MakeFormPdf());
    // The arguments are the page counted from 0, the text, the font name, the size and the
    // baseline's start in page points. The font name is left empty here and written in lower case
    // in the next call; both must be accepted.
    document->AddText(0, QStringLiteral("First"), QString(), 10, 72, 690);
    document->AddText(0, QStringLiteral("Second"), QStringLiteral("helvetica"), 10, 72, 680);
    const std::vector<Word> words = wordsOf(save(*document, QStringLiteral("text.pdf")));
    ASSERT_EQ(words.size(), 2u);
    EXPECT_EQ(words[0].text, QStringLiteral("First"));
    EXPECT_NEAR(words[0].xMin, 72, 1);
    EXPECT_NEAR(words[1].xMin, 72, 1);
    // pdftotext counts from the top: the baseline at 690 puts the word just above 792 - 690.
    EXPECT_GT(words[0].yMax, 792 - 690 - 1);
    EXPECT_LT(words[0].yMin, 792 - 690);
    // Both words have the same size and their baselines are 690 - 680 = 10 points apart, so their
    // tops must differ by the same 10 points.
    EXPECT_NEAR(words[1].yMin - words[0].yMin, 10, 0.5);
}

TEST_F(PdfDocumentTest, TextIsWinAnsiWithAQuestionMarkForWhatItLacks)
{
    // Has to exist before the text is added, since it is the AddText call with the unknown font
    // that should produce the log line counted at the end.
    LogCapture log;
    auto document = open(MakeFormPdf());
    document->AddText(0, QStringLiteral("Grüße €5 漢"), QStringLiteral("Courier-Bold"), 12, 72, 500);
    // A font name the document does not know must not lose the text: the word is still found in
    // the saved file, Helvetica appears among its fonts, and the name asked for is logged once.
    document->AddText(0, QStringLiteral("plain"), QStringLiteral("Comic Sans"), 12, 72, 450);
    const QString fileName = save(*document, QStringLiteral("winansi.pdf"));
    QStringList texts;
    for (const Word &word : wordsOf(fileName))
        texts << word.text;
    // The umlaut, the sharp s and the euro sign exist in WinAnsi and survive; the Chinese
    // character does not and comes back as a question mark, a word of its own because of the space
    // before it.
    EXPECT_EQ(texts, QStringList({ "Grüße", "€5", "?", "plain" }));
    const QString fonts = RunTool(QStringLiteral("pdffonts"), { fileName });
    EXPECT_TRUE(fonts.contains(QStringLiteral("Courier-Bold"))) << fonts.toStdString();
    EXPECT_TRUE(fonts.contains(QStringLiteral("Helvetica"))) << fonts.toStdString();
    EXPECT_EQ(log.linesWith(QStringLiteral("Comic Sans")).size(), 1);
}

TEST_F(PdfDocumentTest, ANoViewFieldIsNoLongerDrawnAndKeepsItsAuthorText)
{
    auto document = open(MakeFormPdf());
    PdfPageView view;
    view.SetDocument(document.get());
    // Zoom 1 at 72 pixels per inch makes one pixel one point, so a page point (x, y) of this 792
    // point high page lies at pixel (x, 792 - y).
    view.SetZoom(1, 72);
    // The square's red border on its left edge, 50 points below its top.
    const QPoint border(72, 792 - 650);
    // Thresholds instead of an exact colour leave room for the smoothing of the line's edge:
    // strong red and little green still tell the border from white paper, whose green would be
    // 255.
    EXPECT_GT(qRed(view.RenderedPage().pixel(border)), 200);
    EXPECT_LT(qGreen(view.RenderedPage().pixel(border)), 80);

    PdfAnnotation field = document->Annotations(0)[0];
    // The bit is added to the flags already there rather than replacing them, which is why 4 | 32
    // is expected after reading back.
    field.flags |= PdfAnnotation::kNoView;
    field.authorText = QStringLiteral("{\"name\":\"Straße\"}");
    document->SetAnnotation(0, 0, field);
    view.ReloadPage();
    // With the field hidden, the pixel that was red must show the bare white page.
    EXPECT_EQ(view.RenderedPage().pixel(border), qRgb(255, 255, 255));

    save(*document, QStringLiteral("noview.pdf"));
    // Reading the written bytes into a second document proves that the flags and the text, with
    // its character outside ASCII, are in the file and not merely in the first object's memory.
    auto again = open(document->Write());
    const PdfAnnotation read = again->Annotations(0)[0];
    EXPECT_EQ(read.flags, 4 | 32);
    EXPECT_EQ(read.authorText, QStringLiteral("{\"name\":\"Straße\"}"));
}

TEST_F(PdfDocumentTest, APictureKeepsItsTransparency)
{
    auto document = open(MakeFormPdf());
    QImage cross(40, 40, QImage::Format_ARGB32);
    // A new QImage holds undefined pixels, so it is cleared to full transparency before anything
    // is drawn.
    cross.fill(Qt::transparent);
    {
        // The painter lives in a scope of its own because it must finish with the image before the
        // image is handed to the document.
        QPainter painter(&cross);
        painter.setPen(QPen(Qt::black, 4));
        painter.drawLine(0, 0, 40, 40);
        painter.drawLine(0, 40, 40, 0);
    }
    EXPECT_EQ(document->ImageCount(0), 0);
    document->AddPicture(0, cross, 300, 300, 40, 40);
    EXPECT_EQ(document->ImageCount(0), 1);
    // A PDF image has no alpha channel of its own; transparency is kept in a separate soft mask
    // that the image refers to by this key.
    EXPECT_TRUE(document->Write().contains("/SMask"));
    save(*document, QStringLiteral("picture.pdf"));
    PdfPageView view;
    view.SetDocument(document.get());
    view.SetZoom(1, 72);
    const QImage page = view.RenderedPage();
    // The picture covers 300 to 340 in both directions, so its centre is the page point (320,
    // 320), where the two black strokes cross.
    EXPECT_LT(qGray(page.pixel(320, 792 - 320)), 60) << "the cross's centre";
    // The page point (320, 305) lies in the middle of the picture, 5 points above its lower edge.
    // There the strokes are near x = 305 and x = 335, so nothing was painted and white must show
    // through.
    EXPECT_EQ(page.pixel(320, 792 - 305), qRgb(255, 255, 255)) << "transparent part shows the page";
}

TEST_F(PdfDocumentTest, SavingIntoAFolderThatTakesNoFileLeavesTheFileWhole)
{
    const QString fileName = folder.filePath(QStringLiteral("whole.pdf"));
    QFile file(fileName);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(MakeFormPdf());
    file.close();
    QString error;
    auto document = PdfDocument::Open(fileName, error);
    ASSERT_TRUE(document);
    document->AddText(0, QStringLiteral("x"), QString(), 10, 72, 72);
    // The folder named in this path was never created, so writing there has to fail: false, a
    // message, and no file left behind.
    const QString missingFolder = folder.filePath(QStringLiteral("absent/whole.pdf"));
    EXPECT_FALSE(document->SaveAs(missingFolder, error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(QFile::exists(missingFolder));
}

TEST(PdfPageViewTest, MapsViewPointsToPagePointsFromTheBottomLeft)
{
    QString error;
    auto document = PdfDocument::FromBytes(MakeFormPdf(), error);
    ASSERT_TRUE(document);
    PdfPageView view;
    view.SetDocument(document.get());
    // The size follows from points times pixels per inch over 72 times zoom: 612 * 96 / 72 * 0.5 =
    // 408 and 792 * 96 / 72 * 0.5 = 528.
    view.SetZoom(0.5, 96);
    EXPECT_EQ(view.size(), QSize(408, 528));
    // One view pixel is 1.5 points here, and y is turned over: view (204, 264) gives x = 306 and y
    // = 792 - 396 = 396. The far corner (408, 528) still counts as on the page, while one pixel
    // beyond the right edge or before the left one does not. For points off the page x and y are
    // not compared.
    const struct {
        QPointF view;
        bool onPage;
        double x, y;
    } table[] = {
        { { 0, 0 }, true, 0, 792 },
        { { 408, 528 }, true, 612, 0 },
        { { 204, 264 }, true, 306, 396 },
        { { 409, 10 }, false, 0, 0 },
        { { -1, 10 }, false, 0, 0 },
    };
    for (const auto &c : table) {
        double x = -1;
        double y = -1;
        EXPECT_EQ(view.DeviceToPage(c.view, x, y), c.onPage) << c.view.x() << "," << c.view.y();
        if (c.onPage) {
            EXPECT_NEAR(x, c.x, 1e-9);
            EXPECT_NEAR(y, c.y, 1e-9);
        }
    }
    // The view counts pages from 1, unlike the document's calls, and a number past the end settles
    // on the last page, here 2.
    view.SetPageNumber(5);
    EXPECT_EQ(view.PageNumber(), 2);
}

// Pages turned by /Rotate and cut by a crop box (40 60 560 700 of the letter page): the view
// shows the whole page as poppler draws it and maps view points to the page's own points. The
// expected points are worked out by hand for a view at 72 pixels per inch and zoom 1.
TEST(PdfPageViewTest, ShowsTurnedAndCroppedPagesWholeAndMapsViewPointsIntoThem)
{
    // The crop box is 520 by 640 points, and quarter turns swap the two. Unturned, view (60, 220)
    // is page (40 + 60, 700 - 220) = (100, 480). Turned by 90, view x runs up the page and view y
    // to the right, so (340, 60) is (40 + 60, 60 + 340) = (100, 400). At 180 it is (560 - 260, 60
    // + 340), at 270 (560 - 260, 700 - 220).
    const struct {
        int rotate;
        QSize shown;
        QPointF topLeft; // the page point under the view's top left corner
        QPointF view; // a view point ...
        QPointF page; // ... and the page point under it
    } table[] = {
        { 0, { 520, 640 }, { 40, 700 }, { 60, 220 }, { 100, 480 } },
        { 90, { 640, 520 }, { 40, 60 }, { 340, 60 }, { 100, 400 } },
        { 180, { 520, 640 }, { 560, 60 }, { 260, 340 }, { 300, 400 } },
        { 270, { 640, 520 }, { 560, 700 }, { 220, 260 }, { 300, 480 } },
    };
    for (const auto &c : table) {
        SCOPED_TRACE(c.rotate);
        QString error;
        auto document = PdfDocument::FromBytes(
            testpdf::MakePdf({ {} }, "\n", { "/Rotate " + std::to_string(c.rotate) + " /CropBox [40 60 560 700]" }),
            error);
        ASSERT_TRUE(document);
        PdfPageView view;
        view.SetDocument(document.get());
        view.SetZoom(1, 72);
        EXPECT_EQ(view.size(), c.shown);
        EXPECT_EQ(view.RenderedPage().size(), c.shown) << "the page is shown whole";
        // The corner fixes where the mapping starts and the inner point fixes the direction of
        // both axes; a mapping with swapped axes could still get the corner right.
        for (const auto &[at, expected] : { std::pair { QPointF(0, 0), c.topLeft }, std::pair { c.view, c.page } }) {
            double x = -1;
            double y = -1;
            ASSERT_TRUE(view.DeviceToPage(at, x, y));
            EXPECT_NEAR(x, expected.x(), 1e-9) << at.x() << "," << at.y();
            EXPECT_NEAR(y, expected.y(), 1e-9) << at.x() << "," << at.y();
        }
        double x = 0;
        double y = 0;
        // One pixel to the right of the shown page is outside for each turn, which also checks
        // that the limit uses the turned width.
        EXPECT_FALSE(view.DeviceToPage(QPointF(c.shown.width() + 1, 5), x, y));
    }
}

} // namespace
} // namespace kirn::pdf
