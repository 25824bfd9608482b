/*
 * Reads a PDF held in memory, reports its pages, annotations and images, draws text and pictures
 * on its pages and writes it out again, all through qpdf. FromBytes() parses the bytes and takes
 * the list of pages once; page indexes count from 0 in that list. Drawing wraps the page's own
 * content, enters a font or image in the page's resources and appends a small content stream that
 * uses it. Changes stay in the qpdf object until Write() or SaveAs() turns them into bytes.
 */
#include "platform/pdf/pdf_document.h"

#include "helpers/log.h"
#include "platform/pdf/win_ansi.h"

#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFExc.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <QFile>
#include <QSaveFile>

#include <algorithm>
#include <cmath>
#include <exception>

namespace kirn::pdf {

namespace {

// The standard fonts a PDF may name without embedding them, in their exact spelling, as PDF names
// are case-sensitive.
const char *const kBaseFonts[] = { "Times-Roman", "Times-Bold", "Times-Italic", "Times-BoldItalic", "Helvetica",
    "Helvetica-Bold", "Helvetica-Oblique", "Helvetica-BoldOblique", "Courier", "Courier-Bold", "Courier-Oblique",
    "Courier-BoldOblique", "Symbol", "ZapfDingbats" };

// The fixed format never writes an exponent, which PDF numbers don't allow; a third becomes
// 0.3333.
std::string number(double value)
{
    return QString::number(value, 'f', 4).toStdString();
}

// A string literal of a content stream: parentheses and backslashes escaped.
std::string literal(const QByteArray &bytes)
{
    std::string text = "(";
    for (char c : bytes) {
        // A bare parenthesis would open or close the literal, so a(b) is written as (a\(b\)).
        if (c == '(' || c == ')' || c == '\\')
            text += '\\';
        text += c;
    }
    return text + ")";
}

// The text matrix that starts the text at (x, y), turned counter-clockwise by the angle: plain
// "x y Td" for an upright text.
std::string textMatrix(double angle, double x, double y)
{
    const double quarters = angle / 90.0;
    const bool quarterTurn = std::abs(quarters - std::round(quarters)) < 1e-9;
    // The remainder keeps its sign in C++, hence the added 4: -90 degrees gives -1 and then 3, 450
    // degrees gives 1.
    const int quarter = int(((std::lround(quarters) % 4) + 4) % 4);
    if (quarterTurn && quarter == 0)
        return number(x) + " " + number(y) + " Td";
    // Quarter turns exactly, without rounding noise.
    static const int kTurns[4][2] = { { 1, 0 }, { 0, 1 }, { -1, 0 }, { 0, -1 } };
    const double c = quarterTurn ? kTurns[quarter][0] : std::cos(angle * M_PI / 180.0);
    const double s = quarterTurn ? kTurns[quarter][1] : std::sin(angle * M_PI / 180.0);
    // 90 degrees gives 0 1 -1 0 and 30 degrees gives 0.8660 0.5000 -0.5000 0.8660, each followed
    // by x and y.
    return number(c) + " " + number(s) + " " + number(-s) + " " + number(c) + " " + number(x) + " " + number(y) + " Tm";
}

// The dictionary under the key of a page's resources, made (or copied when other pages share it)
// so it can be changed for this page alone.
QPDFObjectHandle ownDictionary(QPDFObjectHandle parent, const std::string &key)
{
    QPDFObjectHandle dictionary = parent.getKey(key);
    if (!dictionary.isDictionary())
        dictionary = QPDFObjectHandle::newDictionary();
    else if (dictionary.isIndirect())
        dictionary = dictionary.shallowCopy();
    else
        return dictionary;
    // A new or copied dictionary isn't part of the parent yet; without this step, entries added to
    // it would not reach the page.
    parent.replaceKey(key, dictionary);
    return dictionary;
}

} // namespace

struct PdfDocument::Impl {
    // qpdf reads objects from these bytes as they are needed: they live as long as the document.
    QByteArray source;
    // Declared after source, so it is destroyed before the bytes it reads from.
    QPDF qpdf;
    std::vector<QPDFPageObjectHelper> pages;
    // The pages whose own content IsolateContent() has already wrapped.
    std::set<int> isolated;

    // Throws for an index outside the list, so callers can also use it as a check before they
    // change anything.
    QPDFObjectHandle page(int index) const
    {
        if (index < 0 || index >= int(pages.size()))
            throw std::out_of_range("page index");
        return pages.at(size_t(index)).getObjectHandle();
    }

    QPDFObjectHandle resources(int index)
    {
        QPDFPageObjectHelper helper = pages.at(size_t(index));
        // The true asks qpdf for a copy on this page when the resources are inherited or shared,
        // so additions don't show up in other pages.
        QPDFObjectHandle resources = helper.getAttribute("/Resources", true);
        if (!resources.isDictionary()) {
            resources = QPDFObjectHandle::newDictionary();
            helper.getObjectHandle().replaceKey("/Resources", resources);
        }
        return resources;
    }

    // A page without annotations gives an empty array that isn't attached to the page.
    QPDFObjectHandle annotations(int index) const
    {
        QPDFObjectHandle annots = page(index).getKey("/Annots");
        return annots.isArray() ? annots : QPDFObjectHandle::newArray();
    }
};

PdfDocument::PdfDocument()
    : m(std::make_unique<Impl>())
{
}

PdfDocument::~PdfDocument() = default;

// Reads the whole file into memory, so the document doesn't depend on the file afterwards and may
// be saved over it.
std::unique_ptr<PdfDocument> PdfDocument::Open(const QString &fileName, QString &error)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        error = file.errorString();
        return nullptr;
    }
    return FromBytes(file.readAll(), error);
}

// Returns null with the reason in error when qpdf can't parse the bytes or list the pages; on
// success error is left untouched.
std::unique_ptr<PdfDocument> PdfDocument::FromBytes(const QByteArray &bytes, QString &error)
{
    auto document = std::make_unique<PdfDocument>();
    try {
        // Stored before parsing, because processMemoryFile() keeps a pointer to the bytes instead
        // of copying them.
        document->m->source = bytes;
        document->m->qpdf.setSuppressWarnings(true);
        document->m->qpdf.processMemoryFile(
            "document", document->m->source.constData(), size_t(document->m->source.size()));
        document->m->pages = QPDFPageDocumentHelper(document->m->qpdf).getAllPages();
    } catch (const std::exception &failure) {
        error = QString::fromUtf8(failure.what());
        return nullptr;
    }
    return document;
}

int PdfDocument::PageCount() const
{
    return int(m->pages.size());
}

// A quarter turn swaps the sides: 612 by 792 at rotation 90 is shown as 792 by 612.
QSizeF PageGeometry::DisplaySize() const
{
    const double width = right - left;
    const double height = top - bottom;
    return rotation == 90 || rotation == 270 ? QSizeF(height, width) : QSizeF(width, height);
}

// Page coordinates start at the bottom left with y upwards, display coordinates at the top left of
// the turned page with y downwards. On a 612 by 792 page with its corner at 0, the point (100,
// 700) goes to (100, 92) upright and to (700, 100) at rotation 90.
QPointF PageGeometry::ToDisplay(QPointF page) const
{
    switch (rotation) {
    case 90:
        return QPointF(page.y() - bottom, page.x() - left);
    case 180:
        return QPointF(right - page.x(), page.y() - bottom);
    case 270:
        return QPointF(top - page.y(), right - page.x());
    default:
        return QPointF(page.x() - left, top - page.y());
    }
}

// The inverse of ToDisplay(), case by case, so the two must be changed together: at rotation 90,
// (700, 100) leads back to (100, 700).
QPointF PageGeometry::FromDisplay(QPointF display) const
{
    switch (rotation) {
    case 90:
        return QPointF(left + display.y(), bottom + display.x());
    case 180:
        return QPointF(right - display.x(), bottom + display.y());
    case 270:
        return QPointF(right - display.y(), top - display.x());
    default:
        return QPointF(left + display.x(), top - display.y());
    }
}

QRectF PageGeometry::ToDisplay(double rectLeft, double rectBottom, double rectRight, double rectTop) const
{
    // The flip of y and the rotation change which corner comes first; normalized() makes width and
    // height positive again.
    return QRectF(ToDisplay(QPointF(rectLeft, rectBottom)), ToDisplay(QPointF(rectRight, rectTop))).normalized();
}

PageGeometry PdfDocument::Geometry(int page) const
{
    QPDFPageObjectHelper helper(m->page(page));
    QPDFObjectHandle::Rectangle media = helper.getMediaBox().getArrayAsRectangle();
    QPDFObjectHandle::Rectangle crop = helper.getCropBox().getArrayAsRectangle();
    // A PDF box may name any two opposite corners, while the comparisons below need the lower left
    // one first.
    const auto normalised = [](QPDFObjectHandle::Rectangle box) {
        return QPDFObjectHandle::Rectangle(std::min(box.llx, box.urx), std::min(box.lly, box.ury),
            std::max(box.llx, box.urx), std::max(box.lly, box.ury));
    };
    media = normalised(media);
    crop = normalised(crop);
    PageGeometry geometry;
    // What is shown is the crop box within the media box; a crop box beside it shows the media box.
    geometry.left = std::max(media.llx, crop.llx);
    geometry.bottom = std::max(media.lly, crop.lly);
    geometry.right = std::min(media.urx, crop.urx);
    geometry.top = std::min(media.ury, crop.ury);
    // Boxes that don't overlap leave the edges crossed: a media box from 0 to 612 and a crop box
    // from 700 to 800 give left 700 and right 612.
    if (geometry.right <= geometry.left || geometry.top <= geometry.bottom) {
        geometry.left = media.llx;
        geometry.bottom = media.lly;
        geometry.right = media.urx;
        geometry.top = media.ury;
    }
    QPDFObjectHandle rotate = helper.getAttribute("/Rotate", false);
    if (rotate.isInteger()) {
        // Brings negative and large angles into 0 to 359, so -90 becomes 270 and 450 becomes 90.
        // An angle that is no quarter turn is ignored.
        const int degrees = ((rotate.getIntValueAsInt() % 360) + 360) % 360;
        if (degrees % 90 == 0)
            geometry.rotation = degrees;
    }
    return geometry;
}

QSizeF PdfDocument::PageSize(int page) const
{
    return Geometry(page).DisplaySize();
}

// Entries that are missing or of the wrong type leave the defaults of PdfAnnotation in place.
std::vector<PdfAnnotation> PdfDocument::Annotations(int page) const
{
    std::vector<PdfAnnotation> result;
    QPDFObjectHandle annots = m->annotations(page);
    for (int i = 0; i < annots.getArrayNItems(); ++i) {
        QPDFObjectHandle annot = annots.getArrayItem(i);
        PdfAnnotation item;
        if (annot.isDictionary()) {
            // PDF names come with their slash, which mid(1) drops: /Text becomes Text.
            if (annot.getKey("/Subtype").isName())
                item.subtype = QString::fromStdString(annot.getKey("/Subtype").getName()).mid(1);
            if (annot.getKey("/Rect").isRectangle()) {
                const QPDFObjectHandle::Rectangle rect = annot.getKey("/Rect").getArrayAsRectangle();
                item.left = std::min(rect.llx, rect.urx);
                item.right = std::max(rect.llx, rect.urx);
                item.bottom = std::min(rect.lly, rect.ury);
                item.top = std::max(rect.lly, rect.ury);
            }
            if (annot.getKey("/F").isInteger())
                item.flags = annot.getKey("/F").getIntValueAsInt();
            if (annot.getKey("/T").isString())
                item.authorText = QString::fromStdString(annot.getKey("/T").getUTF8Value());
        }
        // Added even for an entry that is no dictionary, so that a position in the result is also
        // the index SetAnnotation() expects.
        result.push_back(item);
    }
    return result;
}

// Writes back only the author text and the flags; changes to the subtype or the rectangle are
// ignored. The handle refers to the document's own object, so the array needs no update.
void PdfDocument::SetAnnotation(int page, int index, const PdfAnnotation &annotation)
{
    QPDFObjectHandle annot = m->annotations(page).getArrayItem(index);
    if (!annot.isDictionary())
        return;
    annot.replaceKey("/T", QPDFObjectHandle::newUnicodeString(annotation.authorText.toStdString()));
    annot.replaceKey("/F", QPDFObjectHandle::newInteger(annotation.flags));
}

// Gives the standard spelling, so helvetica-bold returns Helvetica-Bold, or an empty string for a
// font that isn't in the list.
QString PdfDocument::BaseFontName(const QString &name)
{
    for (const char *font : kBaseFonts)
        if (name.compare(QLatin1String(font), Qt::CaseInsensitive) == 0)
            return QString::fromLatin1(font);
    return QString();
}

// Puts q before the page's content and Q after it, so that a matrix or colour set there doesn't
// carry over into what is appended later.
void PdfDocument::IsolateContent(int page)
{
    // Once per page is enough: later additions come after the Q and bring their own q and Q.
    if (!m->isolated.insert(page).second)
        return;
    QPDFPageObjectHelper helper = m->pages.at(size_t(page));
    helper.addPageContents(QPDFObjectHandle::newStream(&m->qpdf, "q\n"), true);
    helper.addPageContents(QPDFObjectHandle::newStream(&m->qpdf, "\nQ\n"), false);
}

void PdfDocument::AddText(
    int page, const QString &text, const QString &fontName, double size, double x, double y, QRgb color, double angle)
{
    // Called for its check alone: a bad index throws before IsolateContent() records it or the
    // page is changed.
    m->page(page);
    // An empty name means Helvetica without a message; an unknown one is logged and replaced.
    QString baseFont = BaseFontName(fontName.isEmpty() ? QStringLiteral("Helvetica") : fontName);
    if (baseFont.isEmpty()) {
        Log(ltInfo, QStringLiteral("PDF font %1 is no standard font, Helvetica is used").arg(fontName));
        baseFont = QStringLiteral("Helvetica");
    }
    IsolateContent(page);
    QPDFObjectHandle resources = m->resources(page);
    QPDFObjectHandle fonts = ownDictionary(resources, "/Font");
    int suffix = 1;
    // The name must be new in the page's resources, or the text would take over a name that
    // existing content uses.
    const std::string key = resources.getUniqueResourceName("/KirnF", suffix);
    QPDFObjectHandle font = QPDFObjectHandle::newDictionary();
    font.replaceKey("/Type", QPDFObjectHandle::newName("/Font"));
    font.replaceKey("/Subtype", QPDFObjectHandle::newName("/Type1"));
    font.replaceKey("/BaseFont", QPDFObjectHandle::newName("/" + baseFont.toStdString()));
    // Symbol and ZapfDingbats have encodings of their own, so they get no /Encoding.
    if (baseFont != QLatin1String("Symbol") && baseFont != QLatin1String("ZapfDingbats"))
        font.replaceKey("/Encoding", QPDFObjectHandle::newName("/WinAnsiEncoding"));
    fonts.replaceKey(key, m->qpdf.makeIndirectObject(font));
    // Colour parts go from 0–255 to 0–1, so 128 becomes 0.5020; the alpha of the colour isn't
    // used. The q and Q keep font state, colour and position from reaching the next addition.
    const std::string content = "q BT " + key + " " + number(size) + " Tf " + number(qRed(color) / 255.0) + " "
        + number(qGreen(color) / 255.0) + " " + number(qBlue(color) / 255.0) + " rg " + textMatrix(angle, x, y) + " "
        + literal(ToWinAnsi(text)) + " Tj ET Q\n";
    QPDFPageObjectHelper(m->page(page)).addPageContents(QPDFObjectHandle::newStream(&m->qpdf, content), false);
}

// The point (x, y) is the lower left corner of the picture in page coordinates, and width and
// height are its size there, whatever the number of pixels. A null image adds nothing.
void PdfDocument::AddPicture(int page, const QImage &image, double x, double y, double width, double height)
{
    m->page(page);
    if (image.isNull())
        return;
    // This format keeps colours unmultiplied by alpha, as the separate mask needs them, and gives
    // one QRgb per pixel to read below.
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    std::string rgb;
    std::string alpha;
    rgb.reserve(size_t(argb.width() * argb.height() * 3));
    alpha.reserve(size_t(argb.width() * argb.height()));
    for (int row = 0; row < argb.height(); ++row) {
        const QRgb *line = reinterpret_cast<const QRgb *>(argb.constScanLine(row));
        for (int column = 0; column < argb.width(); ++column) {
            rgb += char(qRed(line[column]));
            rgb += char(qGreen(line[column]));
            rgb += char(qBlue(line[column]));
            alpha += char(qAlpha(line[column]));
        }
    }
    // Both streams share the pixel size and 8 bits per part; only data and colour space differ. A
    // 2 by 1 image has 6 bytes of colour and 2 of alpha.
    const auto imageStream = [&](const std::string &data, const char *colorSpace) {
        QPDFObjectHandle stream = QPDFObjectHandle::newStream(&m->qpdf, data);
        QPDFObjectHandle dictionary = stream.getDict();
        dictionary.replaceKey("/Type", QPDFObjectHandle::newName("/XObject"));
        dictionary.replaceKey("/Subtype", QPDFObjectHandle::newName("/Image"));
        dictionary.replaceKey("/Width", QPDFObjectHandle::newInteger(argb.width()));
        dictionary.replaceKey("/Height", QPDFObjectHandle::newInteger(argb.height()));
        dictionary.replaceKey("/ColorSpace", QPDFObjectHandle::newName(colorSpace));
        dictionary.replaceKey("/BitsPerComponent", QPDFObjectHandle::newInteger(8));
        return stream;
    };
    QPDFObjectHandle picture = imageStream(rgb, "/DeviceRGB");
    // The soft mask carries the transparency, where 255 is opaque; /DeviceRGB has no room for
    // alpha.
    picture.getDict().replaceKey("/SMask", imageStream(alpha, "/DeviceGray"));
    IsolateContent(page);
    QPDFObjectHandle resources = m->resources(page);
    QPDFObjectHandle xobjects = ownDictionary(resources, "/XObject");
    int suffix = 1;
    const std::string key = resources.getUniqueResourceName("/KirnIm", suffix);
    xobjects.replaceKey(key, picture);
    // PDF draws an image into a unit square, which the matrix stretches and moves: 100 by 50 at
    // (20, 30) gives 100 0 0 50 20 30 cm.
    const std::string content = "q " + number(width) + " 0 0 " + number(height) + " " + number(x) + " " + number(y)
        + " cm " + key + " Do Q\n";
    QPDFPageObjectHelper(m->page(page)).addPageContents(QPDFObjectHandle::newStream(&m->qpdf, content), false);
}

// Counts the image entries in the page's resources, whether or not the content draws them. Images
// inside form XObjects aren't counted, nor are soft masks, which hang on their picture.
int PdfDocument::ImageCount(int page) const
{
    // The false leaves inherited or shared resources where they are, as counting must not change
    // the document.
    QPDFObjectHandle resources = QPDFPageObjectHelper(m->page(page)).getAttribute("/Resources", false);
    if (!resources.isDictionary() || !resources.getKey("/XObject").isDictionary())
        return 0;
    int count = 0;
    for (auto &[key, value] : resources.getKey("/XObject").getDictAsMap())
        if (value.isStream() && value.getDict().getKey("/Subtype").isNameAndEquals("/Image"))
            ++count;
    return count;
}

// Builds the whole file in memory and copies it out of qpdf's buffer. Errors of qpdf pass through
// to the caller, while SaveAs() turns them into a message.
QByteArray PdfDocument::Write() const
{
    QPDFWriter writer(m->qpdf);
    writer.setOutputMemory();
    writer.write();
    const std::shared_ptr<Buffer> buffer = writer.getBufferSharedPointer();
    return QByteArray(reinterpret_cast<const char *>(buffer->getBuffer()), qsizetype(buffer->getSize()));
}

bool PdfDocument::SaveAs(const QString &fileName, QString &error) const
{
    QByteArray bytes;
    try {
        // Done before the file is opened, so a document that can't be written leaves the target
        // alone.
        bytes = Write();
    } catch (const std::exception &failure) {
        error = QString::fromUtf8(failure.what());
        return false;
    }
    QSaveFile file(fileName);
    // QSaveFile writes to a temporary file and replaces the target only in commit(); after a
    // failed or short write the old file stays as it was.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        error = file.errorString();
        return false;
    }
    return true;
}

} // namespace kirn::pdf
