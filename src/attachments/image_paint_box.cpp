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

QImage surfaceOf(QSize size)
{
    return QImage(size, QImage::Format_ARGB32_Premultiplied);
}

} // namespace

TImagePaintBox::TImagePaintBox(QWidget *parent)
    : QWidget(parent)
    , fcstroke(QColor::fromRgba(ffgColor), fThickness, Qt::SolidLine, Qt::FlatCap)
{
    setMouseTracking(true);
    fdrawbmp = surfaceOf(QSize(int(std::lround(width())), int(std::lround(height()))));
    fdrawbmp.fill(QColor::fromRgba(fbgColor));
}

void TImagePaintBox::SetForegroundColor(quint32 value)
{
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
    fdrawbmp = surfaceOf(size());
    SetBackgroundColor(kWhite);
    SetForegroundColor(kBlack);
    fdrawbmp.fill(QColor::fromRgba(fbgColor));
    update();
}

void TImagePaintBox::LoadFromBitmap(const QImage &image)
{
    if (fdrawbmp.isNull() || image.isNull())
        return;
    const QRect shown = QRect(QPoint(0, 0), size()).intersected(image.rect());
    fdrawbmp = surfaceOf(shown.size());
    fdrawbmp.fill(QColor::fromRgba(fbgColor));
    {
        QPainter painter(&fdrawbmp);
        painter.drawImage(QPoint(0, 0), image);
    }
    fFullBmp = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    fFullBmpVisibleRect = fFullBmp.rect();
    update();
    FIsModified = false;
}

void TImagePaintBox::CopyToFullBMP()
{
    if (fFullBmp.isNull() || fdrawbmp.isNull())
        return;
    QPainter painter(&fFullBmp);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(fFullBmpVisibleRect.topLeft(), fdrawbmp);
}

void TImagePaintBox::CopyToDrawBMP()
{
    if (fFullBmp.isNull() || fdrawbmp.isNull())
        return;
    QPainter painter(&fdrawbmp);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(QPoint(0, 0), fFullBmp, QRect(fFullBmpVisibleRect.topLeft(), fdrawbmp.size()));
}

bool TImagePaintBox::SaveToJPEGStream(QIODevice &stream)
{
    CopyToFullBMP();
    if (fFullBmp.isNull())
        return false;
    QBuffer encoded;
    encoded.open(QIODevice::WriteOnly);
    QImageWriter writer(&encoded, "jpg");
    writer.setQuality(kJpegQuality);
    if (!writer.write(fFullBmp.convertToFormat(QImage::Format_RGB32)) || encoded.data().isEmpty())
        return false;
    return stream.write(encoded.data()) == encoded.data().size();
}

void TImagePaintBox::DrawStep()
{
    if (!fDrawing)
        return;
    if (ffDraw == TImageFunctionDraw::fdMove) {
        // Dragging moves the image with the pointer, never past its edges, by whole pixels.
        const double maxX = std::max(0, fFullBmp.width() - fdrawbmp.width());
        const double maxY = std::max(0, fFullBmp.height() - fdrawbmp.height());
        const double x = std::min(std::max(pFrom.x() - pTo.x() + ffullStartPt.x(), 0.0), maxX);
        const double y = std::min(std::max(pFrom.y() - pTo.y() + ffullStartPt.y(), 0.0), maxY);
        fFullBmpVisibleRect.moveTopLeft(QPoint(int(std::trunc(x)), int(std::trunc(y))));
        CopyToDrawBMP();
    } else if (ffDraw == TImageFunctionDraw::fdPen) {
        FIsModified = true;
        QPainter painter(&fdrawbmp);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(fcstroke);
        // A tap is a dot of the pen's width (with round caps).
        if (pFrom == pTo)
            painter.drawPoint(pTo);
        else
            painter.drawLine(pFrom, pTo);
    }
    update();
}

void TImagePaintBox::StartDrawing(QPointF point)
{
    if (fDrawing || ffDraw == TImageFunctionDraw::fdNone)
        return;
    pFrom = pTo = point;
    if (ffDraw == TImageFunctionDraw::fdMove) {
        CopyToFullBMP();
        ffullStartPt = fFullBmpVisibleRect.topLeft();
    }
    fDrawing = true;
}

void TImagePaintBox::EndDrawing(QPointF point)
{
    if (!fDrawing)
        return;
    pTo = point;
    // A last pan step; the pen's last segment was drawn by the move or the release.
    if (ffDraw == TImageFunctionDraw::fdMove)
        DrawStep();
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
    if (ffDraw == TImageFunctionDraw::fdPen)
        pFrom = pTo;
    MouseMoved = true;
}

void TImagePaintBox::mouseReleaseEvent(QMouseEvent *event)
{
    QWidget::mouseReleaseEvent(event);
    const QPointF point = event->position();
    if (!MouseDowned && !fDrawing)
        StartDrawing(point);
    if (!MouseMoved && fDrawing) {
        pTo = point;
        if (ffDraw == TImageFunctionDraw::fdPen) {
            DrawStep();
            pFrom = pTo;
        }
    }
    MouseMoved = false;
    MouseDowned = false;
    EndDrawing(point);
}

void TImagePaintBox::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    QPainter painter(this);
    painter.drawImage(QPoint(0, 0), fdrawbmp);
}

} // namespace kirn
