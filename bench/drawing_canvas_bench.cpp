// One pen move on a sketch of 2,000 strokes and 50 area markers, from the pointer event to the
// painted frame, against the baseline of drawing the same strokes and markers straight with
// QPainter; and one pan step over a 4000 by 3000 page in the image paint box, event to painted
// frame, against the baseline of copying the visible part of the page. A frame must stay within
// 16 ms.
#include "attachments/image_paint_box.h"
#include "attachments/vector_paint_box.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <benchmark/benchmark.h>

namespace {

using namespace kirn;

constexpr int kElements = 2000;
constexpr int kMarkers = 50;
constexpr QSize kCanvas(800, 600);

// Short strokes of five points spread over the canvas, as simplified pen strokes are.
TDrawingDTO sketch()
{
    TDrawingDTO drawing;
    for (int i = 0; i < kElements; ++i) {
        const double x = (i * 37) % (kCanvas.width() - 40);
        const double y = (i * 53) % (kCanvas.height() - 40);
        PathElements path;
        AppendMoveTo(path, QPointF(x, y));
        for (int step = 1; step < 5; ++step)
            AppendLineTo(path, QPointF(x + 8 * step, y + ((step % 2) ? 6 : 0)));
        drawing.data.append(
            { QStringLiteral("path"), PathToSvgText(path), 0xFF000000, 0xFFFFFFFF, 2, false, 0, 0, 0, 0 });
    }
    for (int i = 0; i < kMarkers; ++i) {
        drawing.areaLinks.append({ QString(), QStringLiteral("Area %1").arg(i),
            QPointF(40 + (i * 97) % (kCanvas.width() - 80), 40 + (i * 71) % (kCanvas.height() - 80)), QSizeF(1, 1) });
    }
    return drawing;
}

void BM_BaselinePlainSketchFrame(benchmark::State &state)
{
    const TDrawingDTO drawing = sketch();
    QList<QPainterPath> paths;
    for (const TPathDataDTO &element : drawing.data)
        paths.append(ToPainterPath(SvgTextToPath(element.pathData)));
    QImage image(kCanvas, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(Qt::black, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        for (const QPainterPath &path : paths)
            painter.drawPath(path);
        for (const TLinkAreaDTO &link : drawing.areaLinks) {
            painter.setPen(QPen(QColor::fromRgba(0x8F6495ED), 3));
            painter.setBrush(QColor::fromRgba(0x8FFFA500));
            painter.drawRect(QRectF(link.position - QPointF(30, 30), QSizeF(60, 60)));
            painter.setPen(Qt::black);
            painter.drawText(QRectF(link.position - QPointF(27, 27), QSizeF(54, 54)), Qt::TextWordWrap, link.name);
        }
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_BaselinePlainSketchFrame)->Unit(benchmark::kMillisecond);

void BM_PenMoveToPaintedFrame(benchmark::State &state)
{
    const TDrawingDTO drawing = sketch();
    TVectorPaintBox canvas;
    canvas.resize(kCanvas);
    canvas.show();
    canvas.FromDTO(&drawing);
    canvas.SetFuncDraw(TFunctionDraw::fdPen);
    canvas.DrawPathes();
    QImage frame(kCanvas, QImage::Format_ARGB32_Premultiplied);
    QMouseEvent press(
        QEvent::MouseButtonPress, QPointF(100, 100), QPointF(100, 100), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&canvas, &press);
    int step = 0;
    for (auto _ : state) {
        // A stroke wanders back and forth; every move redraws all elements and markers.
        const QPointF at(100 + (step % 200), 100 + (step % 50));
        ++step;
        QMouseEvent move(QEvent::MouseMove, at, at, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&canvas, &move);
        canvas.render(&frame);
        benchmark::DoNotOptimize(frame.constBits());
        // Keep the stroke from growing without end, as a release would simplify it.
        if (step % 100 == 0) {
            state.PauseTiming();
            QMouseEvent release(QEvent::MouseButtonRelease, at, at, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(&canvas, &release);
            canvas.PathDataEntries().pop_back();
            QApplication::sendEvent(&canvas, &press);
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_PenMoveToPaintedFrame)->Unit(benchmark::kMillisecond);

constexpr QSize kPage(4000, 3000);
constexpr QSize kBox(600, 400);

QImage page()
{
    QImage image(kPage, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.fillRect(image.rect(), Qt::white);
    for (int y = 0; y < kPage.height(); y += 40)
        painter.drawLine(0, y, kPage.width(), y);
    return image;
}

void BM_BaselineCopyVisiblePart(benchmark::State &state)
{
    const QImage full = page().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QImage surface(kBox, QImage::Format_ARGB32_Premultiplied);
    int step = 0;
    for (auto _ : state) {
        const QPoint at((step * 13) % (kPage.width() - kBox.width()), (step * 7) % (kPage.height() - kBox.height()));
        ++step;
        QPainter painter(&surface);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(QPoint(0, 0), full, QRect(at, kBox));
        painter.end();
        benchmark::DoNotOptimize(surface.constBits());
    }
}
BENCHMARK(BM_BaselineCopyVisiblePart)->Unit(benchmark::kMillisecond);

void BM_PanStepToPaintedFrame(benchmark::State &state)
{
    TImagePaintBox box;
    box.resize(kBox);
    box.ResizeBitmap();
    box.show();
    box.LoadFromBitmap(page());
    box.SetFuncDraw(TImageFunctionDraw::fdMove);
    QImage frame(kBox, QImage::Format_ARGB32_Premultiplied);
    const QPointF start(590, 390);
    QMouseEvent press(QEvent::MouseButtonPress, start, start, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&box, &press);
    int step = 0;
    for (auto _ : state) {
        const QPointF at(start.x() - (step % 580), start.y() - (step % 380));
        ++step;
        QMouseEvent move(QEvent::MouseMove, at, at, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&box, &move);
        box.render(&frame);
        benchmark::DoNotOptimize(frame.constBits());
    }
}
BENCHMARK(BM_PanStepToPaintedFrame)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
