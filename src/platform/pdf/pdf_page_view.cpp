/*
 * Shows one page as a poppler image and maps mouse positions back to page points. ReloadPage has
 * poppler parse the bytes the document writes, so an edit shows only after another ReloadPage. The
 * image is rendered on demand, kept in m_picture, and cleared when the page, zoom or document
 * bytes change.
 */
#include "platform/pdf/pdf_page_view.h"

#include "platform/pdf/pdf_document.h"

#include <poppler-qt6.h>

#include <QMouseEvent>
#include <QPainter>

namespace kirn::pdf {

PdfPageView::PdfPageView(QWidget *parent)
    : QWidget(parent)
{
    // Qt then skips erasing the background, so paintEvent must fill the whole widget itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

PdfPageView::~PdfPageView() = default;

void PdfPageView::SetDocument(PdfDocument *document)
{
    m_document = document;
    m_pageNumber = 1;
    ReloadPage();
    emit pageChanged();
}

int PdfPageView::PageCount() const
{
    return m_document ? m_document->PageCount() : 0;
}

void PdfPageView::SetPageNumber(int number)
{
    // With no document or no pages the upper bound stays 1, because std::clamp needs low <= high;
    // 7 on a three-page document gives 3.
    const int wanted = std::clamp(number, 1, std::max(1, PageCount()));
    if (wanted == m_pageNumber)
        return;
    m_pageNumber = wanted;
    m_picture = QImage();
    update();
    emit pageChanged();
}

double PdfPageView::PageWidth() const
{
    return m_document && PageCount() > 0 ? m_document->PageSize(m_pageNumber - 1).width() : 0;
}

double PdfPageView::PageHeight() const
{
    return m_document && PageCount() > 0 ? m_document->PageSize(m_pageNumber - 1).height() : 0;
}

void PdfPageView::SetZoom(double zoom, double pixelsPerInch)
{
    m_zoom = zoom;
    m_pixelsPerInch = pixelsPerInch;
    if (IsActive())
        resize(qRound(PointsToPixels(zoom * PageWidth(), pixelsPerInch)),
            qRound(PointsToPixels(zoom * PageHeight(), pixelsPerInch)));
    m_picture = QImage();
    update();
}

bool PdfPageView::DeviceToPage(QPointF point, double &pageX, double &pageY) const
{
    if (!IsActive() || m_zoom <= 0)
        return false;
    // At zoom 2 and 96 pixels per inch, 192 pixels are 144 points, halved to 72 points of the page
    // as shown.
    const double x = PixelsToPoints(point.x(), m_pixelsPerInch) / m_zoom;
    const double y = PixelsToPoints(point.y(), m_pixelsPerInch) / m_zoom;
    if (x < 0 || y < 0 || x > PageWidth() || y > PageHeight())
        return false;
    // The page is drawn as shown: its crop box, turned by its rotation.
    const QPointF page = m_document->Geometry(m_pageNumber - 1).FromDisplay(QPointF(x, y));
    pageX = page.x();
    pageY = page.y();
    return true;
}

void PdfPageView::ReloadPage()
{
    m_rendered.reset();
    m_picture = QImage();
    if (m_document) {
        m_rendered = Poppler::Document::loadFromData(m_document->Write());
        // A locked document cannot be rendered; dropping it makes IsActive false, which also stops
        // DeviceToPage.
        if (m_rendered && m_rendered->isLocked())
            m_rendered.reset();
        if (m_rendered) {
            m_rendered->setRenderHint(Poppler::Document::Antialiasing);
            m_rendered->setRenderHint(Poppler::Document::TextAntialiasing);
        }
    }
    update();
}

QImage PdfPageView::RenderedPage()
{
    if (m_picture.isNull() && m_rendered) {
        if (std::unique_ptr<Poppler::Page> page = m_rendered->page(m_pageNumber - 1)) {
            // Zoom 1.5 at 96 pixels per inch renders at 144 dpi, so a 612-point width becomes 1224
            // pixels, the width SetZoom gives the widget.
            const double dpi = m_zoom * m_pixelsPerInch;
            m_picture = page->renderToImage(dpi, dpi);
        }
    }
    return m_picture;
}

void PdfPageView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    const QImage picture = RenderedPage();
    if (!picture.isNull())
        painter.drawImage(QPoint(0, 0), picture);
}

void PdfPageView::mouseReleaseEvent(QMouseEvent *event)
{
    QWidget::mouseReleaseEvent(event);
    if (isEnabled())
        emit mouseReleased(event->position(), event->button());
}

} // namespace kirn::pdf
