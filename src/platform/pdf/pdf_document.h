// A PDF document held in memory for editing: its pages and their sizes, the annotations of a page
// with their flags and author texts, text in a base-14 font and pictures added to a page, and the
// whole document written back as bytes or safely over a file. Added content is drawn in the page's
// own coordinates (points, origin at the bottom left of the page).
#pragma once

#include <QByteArray>
#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <memory>
#include <set>
#include <vector>

namespace kirn::pdf {

// The colour of text that is given none.
constexpr QRgb kDefaultTextColor = 0xFF000000;

// One annotation of a page.
struct PdfAnnotation {
    // The subtype without its slash: "Square", "Circle", "Text", "Link" ...
    QString subtype;
    // Left, bottom, right and top in points, as /Rect gives them (normalised: left <= right,
    // bottom <= top). QRectF(left, bottom, width, height).
    double left = 0;
    double bottom = 0;
    double right = 0;
    double top = 0;
    // The annotation flags /F; bit 32 is NoView.
    int flags = 0;
    // The author text /T.
    QString authorText;

    static constexpr int kNoView = 32;
    bool contains(double x, double y) const { return left <= x && x <= right && bottom <= y && y <= top; }
};

// How a page is shown: its crop box (within its media box, in points of the page's own
// coordinates) turned clockwise by its /Rotate. Display points count from the top left of the page
// as shown, as poppler draws it; page points are the page's own (origin at the bottom left of the
// media box's coordinates).
struct PageGeometry {
    double left = 0;
    double bottom = 0;
    double right = 0;
    double top = 0;
    // 0, 90, 180 or 270.
    int rotation = 0;

    // The page's size as shown, in points.
    QSizeF DisplaySize() const;
    QPointF ToDisplay(QPointF page) const;
    QPointF FromDisplay(QPointF display) const;
    // A rectangle of page points as shown: QRectF(left, top, width, height) in display points.
    QRectF ToDisplay(double left, double bottom, double right, double top) const;
};

class PdfDocument {
public:
    PdfDocument();
    ~PdfDocument();
    PdfDocument(const PdfDocument &) = delete;
    PdfDocument &operator=(const PdfDocument &) = delete;

    // Reads the file into memory; none, with the reason in `error`, when it is no PDF qpdf can
    // open or it needs a password.
    static std::unique_ptr<PdfDocument> Open(const QString &fileName, QString &error);
    static std::unique_ptr<PdfDocument> FromBytes(const QByteArray &bytes, QString &error);

    int PageCount() const;
    // The page's size in points as shown (its crop box, turned); pages count from 0.
    QSizeF PageSize(int page) const;
    // The page's crop box and rotation.
    PageGeometry Geometry(int page) const;

    std::vector<PdfAnnotation> Annotations(int page) const;
    // Writes the author text and the flags of the annotation at the index back into the page.
    void SetAnnotation(int page, int index, const PdfAnnotation &annotation);

    // Adds a line of text with its baseline starting at (x, y) in points, in the base-14 font of
    // that name (empty: Helvetica; a name that is no base-14 font: Helvetica, logged), encoded as
    // WinAnsi (characters it lacks are drawn as "?"), in the colour, turned counter-clockwise by
    // the angle in degrees (a page's rotation, so that the text reads upright as the page is shown).
    void AddText(int page, const QString &text, const QString &fontName, double size, double x, double y,
        QRgb color = kDefaultTextColor, double angle = 0);
    // Adds the picture, with its transparency, stretched over the rectangle (points).
    void AddPicture(int page, const QImage &image, double x, double y, double width, double height);
    // The number of image objects the page's resources hold.
    int ImageCount(int page) const;

    // The whole document as PDF bytes.
    QByteArray Write() const;
    // Writes the document over the file through a temporary file that is renamed over it at
    // once: the old file stays whole until the new one is complete. False, with the reason, when
    // that fails.
    bool SaveAs(const QString &fileName, QString &error) const;

    // The base-14 font of a name, ignoring letter case; empty when the name is none of them.
    static QString BaseFontName(const QString &name);

private:
    struct Impl;
    // Wraps the page's content in q ... Q once, so that a state it leaves changed cannot move
    // what is added after it.
    void IsolateContent(int page);
    std::unique_ptr<Impl> m;
};

} // namespace kirn::pdf
