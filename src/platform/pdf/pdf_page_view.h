// The view of one page of a PDF document: renders the page as poppler shows it (its crop box,
// turned by its rotation) from the document's bytes as they are in memory, at a zoom from points to
// view points, and maps view points to the page's own points (origin at the bottom left of its
// coordinates). Poppler leaves out annotations flagged NoView.
#pragma once

#include <QImage>
#include <QWidget>

#include <memory>

namespace Poppler {
class Document;
}

namespace kirn::pdf {

class PdfDocument;

inline double PixelsToPoints(double pixels, double pixelsPerInch)
{
    return pixels * 72.0 / pixelsPerInch;
}
inline double PointsToPixels(double points, double pixelsPerInch)
{
    return points * pixelsPerInch / 72.0;
}

class PdfPageView : public QWidget {
    Q_OBJECT
public:
    explicit PdfPageView(QWidget *parent = nullptr);
    ~PdfPageView() override;

    // Shows the document (kept by the caller) from page 1; none shows nothing.
    void SetDocument(PdfDocument *document);
    bool IsActive() const { return m_document != nullptr && m_rendered != nullptr; }
    // The shown page from 1; a number out of range is brought into range.
    int PageNumber() const { return m_pageNumber; }
    void SetPageNumber(int number);
    int PageCount() const;
    // The shown page's size in points, as shown.
    double PageWidth() const;
    double PageHeight() const;
    // The page is drawn at zoom × its size in points, in pixels at the given density.
    void SetZoom(double zoom, double pixelsPerInch);
    // The page point under a view point; false when the point lies beside the page.
    bool DeviceToPage(QPointF point, double &pageX, double &pageY) const;
    // Renders the shown page again from the document as it is now.
    void ReloadPage();
    // The picture of the shown page as drawn at the current zoom.
    QImage RenderedPage();

signals:
    void pageChanged();
    void mouseReleased(QPointF point, Qt::MouseButton button);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    PdfDocument *m_document = nullptr;
    std::unique_ptr<Poppler::Document> m_rendered;
    int m_pageNumber = 1;
    double m_zoom = 1;
    double m_pixelsPerInch = 96;
    QImage m_picture;
};

} // namespace kirn::pdf
