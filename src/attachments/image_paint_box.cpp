/*
 * Turns mouse input into pen strokes painted straight into the pixels of fFullBmp, and shows that
 * image fitted to the widget. The mouse handlers keep the segment ends pFrom and pTo in widget
 * coordinates; DrawStep maps them through ToImage and paints. PaintPage, shared by paintEvent and
 * Surface, does the reverse by drawing the image into ShownRect. Both directions rest on Scale, so
 * a stroke lands under the pointer at whatever size the widget has.
 */
#include "attachments/image_paint_box.h"
#include "app/controls/palette.h"

#include <QBuffer>
#include <QImageWriter>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace kirn {

namespace {

constexpr int kJpegQuality = 93;

} // namespace

// The pen is built from ffgColor and fThickness, which works because the header declares those two
// before fcstroke and members are initialised in that order.
TImagePaintBox::TImagePaintBox(QWidget *parent)
    : QWidget(parent)
    , fcstroke(QColor::fromRgba(ffgColor), fThickness, Qt::SolidLine, Qt::FlatCap)
{
    setMouseTracking(true);
}

void TImagePaintBox::SetForegroundColor(quint32 value)
{
    // An unchanged colour leaves the pen as it is, caps included. Otherwise the setter that last
    // changed something decides the caps: colour, then thickness 3 gives round ones, the reverse
    // order flat ones.
    if (value == ffgColor)
        return;
    ffgColor = value;
    fcstroke = QPen(QColor::fromRgba(ffgColor), fThickness, Qt::SolidLine, Qt::FlatCap);
}

void TImagePaintBox::SetBackgroundColor(quint32 value)
{
    fbgColor = value;
}

void TImagePaintBox::SetThickness(float value)
{
    if (value == fThickness)
        return;
    fThickness = value;
    fcstroke = QPen(QColor::fromRgba(ffgColor), fThickness, Qt::SolidLine, Qt::RoundCap);
}

void TImagePaintBox::ResizeBitmap()
{
    SetBackgroundColor(kWhite);
    SetForegroundColor(kBlack);
    update();
}

void TImagePaintBox::LoadFromBitmap(const QImage &image)
{
    if (image.isNull())
        return;
    // Strokes are painted into this copy, so it needs a format QPainter can draw on; an indexed
    // image, for one, would not do.
    fFullBmp = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    FIsModified = false;
    update();
}

double TImagePaintBox::Scale() const
{
    // Returning 1 here keeps ToImage from dividing by zero.
    if (fFullBmp.isNull() || width() <= 0 || height() <= 0)
        return 1;
    // The smaller ratio makes the whole page fit: a 1600x2400 image in an 800x600 widget gives
    // min(0.5, 0.25) = 0.25, so ShownRect is 400x600 at (200, 0).
    return std::min(double(width()) / fFullBmp.width(), double(height()) / fFullBmp.height());
}

QRectF TImagePaintBox::ShownRect() const
{
    if (fFullBmp.isNull())
        return QRectF();
    const double scale = Scale();
    const QSizeF shown(fFullBmp.width() * scale, fFullBmp.height() * scale);
    return QRectF(QPointF((width() - shown.width()) / 2, (height() - shown.height()) / 2), shown);
}

QPointF TImagePaintBox::ToImage(QPointF widgetPoint) const
{
    const QRectF shown = ShownRect();
    const double scale = Scale();
    // In that example the widget point (300, 100) becomes (100, 100) / 0.25 = (400, 400) in the
    // image. A point in the margin gives coordinates outside the image.
    return (widgetPoint - shown.topLeft()) / scale;
}

void TImagePaintBox::PaintPage(QPainter &painter) const
{
    painter.fillRect(rect(), QColor::fromRgba(fbgColor));
    if (fFullBmp.isNull())
        return;
    // A page shown larger than its pixels shows them as they are, so a stroke is seen where it is.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, Scale() < 1);
    painter.drawImage(ShownRect(), fFullBmp);
}

QImage TImagePaintBox::Surface() const
{
    QImage surface(size(), QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&surface);
    PaintPage(painter);
    return surface;
}

bool TImagePaintBox::SaveToJPEGStream(QIODevice &stream)
{
    return SaveToStream(stream, "jpg");
}

bool TImagePaintBox::SaveToStream(QIODevice &stream, const char *format)
{
    if (fFullBmp.isNull())
        return false;
    // Encoding goes to memory first, so a failed encoding leaves the target stream untouched.
    QBuffer encoded;
    encoded.open(QIODevice::WriteOnly);
    QImageWriter writer(&encoded, format);
    // A format other than exactly "png" takes the JPEG path: quality set and alpha dropped through
    // RGB32.
    const bool jpeg = qstrcmp(format, "png") != 0;
    if (jpeg)
        writer.setQuality(kJpegQuality);
    const QImage image = jpeg ? fFullBmp.convertToFormat(QImage::Format_RGB32) : fFullBmp;
    if (!writer.write(image) || encoded.data().isEmpty())
        return false;
    return stream.write(encoded.data()) == encoded.data().size();
}

void TImagePaintBox::DrawStep()
{
    // In fdMove a press does start a stroke, but it ends here, without marking the image as
    // modified.
    if (!fDrawing || ffDraw != TImageFunctionDraw::fdPen || fFullBmp.isNull())
        return;
    FIsModified = true;
    const double scale = Scale();
    QPainter painter(&fFullBmp);
    QPen pen = fcstroke;
    // The stroke keeps its width on screen; in a page shown larger than its pixels it covers whole
    // pixels, at least one, so that it is not lost in a blur.
    pen.setWidthF(std::max(fcstroke.widthF() / scale, 1.0));
    painter.setRenderHint(QPainter::Antialiasing, scale <= 1);
    painter.setPen(pen);
    const QPointF from = ToImage(pFrom);
    const QPointF to = ToImage(pTo);
    // A tap is a dot of the pen's width (with round caps).
    if (pFrom == pTo)
        painter.drawPoint(to);
    else
        painter.drawLine(from, to);
    update();
}

void TImagePaintBox::StartDrawing(QPointF point)
{
    if (fDrawing || ffDraw == TImageFunctionDraw::fdNone)
        return;
    pFrom = pTo = point;
    fDrawing = true;
}

void TImagePaintBox::EndDrawing()
{
    if (!fDrawing)
        return;
    fDrawing = false;
    pFrom = pTo = QPointF(-1, -1);
}

void TImagePaintBox::mousePressEvent(QMouseEvent *event)
{
    QWidget::mousePressEvent(event);
    if (!fDrawing)
        StartDrawing(event->position());
    MouseDowned = true;
}

void TImagePaintBox::mouseMoveEvent(QMouseEvent *event)
{
    QWidget::mouseMoveEvent(event);
    if (!fDrawing)
        return;
    pTo = event->position();
    DrawStep();
    // The end of this segment starts the next, which joins the segments into one line.
    pFrom = pTo;
    MouseMoved = true;
}

void TImagePaintBox::mouseReleaseEvent(QMouseEvent *event)
{
    QWidget::mouseReleaseEvent(event);
    const QPointF point = event->position();
    if (!MouseDowned && !fDrawing)
        StartDrawing(point);
    // Without a move no segment has been drawn yet, so the release draws the dot of a tap. After a
    // move the stroke is already in the image.
    if (!MouseMoved && fDrawing) {
        pTo = point;
        DrawStep();
        pFrom = pTo;
    }
    MouseMoved = false;
    MouseDowned = false;
    EndDrawing();
}

void TImagePaintBox::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    QPainter painter(this);
    PaintPage(painter);
}

} // namespace kirn
