// One pen move on a sketch of 2,000 strokes and 50 area markers, from the pointer event to the
// painted frame, against the baseline of drawing the same strokes and markers straight with
// QPainter: any move of a stroke, the first move of a new stroke on its own, and one step of a
// marker drag on its own; entering a drawing with one path of 200,000 points and a pen move over
// it; and one pan step over a 4000 by 3000 page in the image paint box, event to painted frame,
// against the baseline of copying the visible part of the page. A frame must stay within 16 ms.
#include "attachments/image_paint_box.h"
#include "attachments/vector_paint_box.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <benchmark/benchmark.h>

#include <cmath>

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

QMouseEvent pointer(QEvent::Type type, QPointF at)
{
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    return QMouseEvent(type, at, at, button, held, Qt::NoModifier);
}

// The first move of each new stroke on its own: the strokes before it are all in place.
void BM_FirstMoveOfAStrokeToPaintedFrame(benchmark::State &state)
{
    const TDrawingDTO drawing = sketch();
    TVectorPaintBox canvas;
    canvas.resize(kCanvas);
    canvas.show();
    canvas.FromDTO(&drawing);
    canvas.SetFuncDraw(TFunctionDraw::fdPen);
    canvas.DrawPathes();
    QImage frame(kCanvas, QImage::Format_ARGB32_Premultiplied);
    int stroke = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const QPointF start(100 + (stroke * 13) % 500, 100 + (stroke * 7) % 300);
        ++stroke;
        QMouseEvent press = pointer(QEvent::MouseButtonPress, start);
        QApplication::sendEvent(&canvas, &press);
        state.ResumeTiming();
        QMouseEvent move = pointer(QEvent::MouseMove, start + QPointF(12, 9));
        QApplication::sendEvent(&canvas, &move);
        canvas.render(&frame);
        benchmark::DoNotOptimize(frame.constBits());
        state.PauseTiming();
        QMouseEvent release = pointer(QEvent::MouseButtonRelease, start + QPointF(12, 9));
        QApplication::sendEvent(&canvas, &release);
        // The stroke stays: the next one starts on a sketch that has grown by it, as a person's does.
        if (canvas.PathDataEntries().size() > size_t(kElements) + 200) {
            canvas.FromDTO(&drawing);
            canvas.DrawPathes();
        }
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FirstMoveOfAStrokeToPaintedFrame)->Unit(benchmark::kMillisecond);

// One step of a marker drag on its own, the first step of each drag included.
void BM_MarkerDragStepToPaintedFrame(benchmark::State &state)
{
    const TDrawingDTO drawing = sketch();
    TVectorPaintBox canvas;
    canvas.resize(kCanvas);
    canvas.show();
    canvas.FromDTO(&drawing);
    canvas.SetFuncDraw(TFunctionDraw::fdMoveArea);
    canvas.DrawPathes();
    QImage frame(kCanvas, QImage::Format_ARGB32_Premultiplied);
    int step = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const QPointF grab = canvas.LinkAreaEntries().front()->position;
        QMouseEvent press = pointer(QEvent::MouseButtonPress, grab);
        QApplication::sendEvent(&canvas, &press);
        const QPointF to(60 + (step * 17) % 600, 60 + (step * 11) % 400);
        ++step;
        state.ResumeTiming();
        QMouseEvent move = pointer(QEvent::MouseMove, to);
        QApplication::sendEvent(&canvas, &move);
        canvas.render(&frame);
        benchmark::DoNotOptimize(frame.constBits());
        state.PauseTiming();
        QMouseEvent release = pointer(QEvent::MouseButtonRelease, to);
        QApplication::sendEvent(&canvas, &release);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_MarkerDragStepToPaintedFrame)->Unit(benchmark::kMillisecond);

// One path of 200,000 points along a curve, as a long import may hold.
TDrawingDTO longPath()
{
    PathElements path;
    constexpr int kPoints = 200000;
    for (int i = 0; i < kPoints; ++i) {
        const double t = i * 2 * M_PI / kPoints;
        const QPointF at(400 + 300 * std::cos(3 * t), 300 + 250 * std::sin(2 * t));
        if (i == 0)
            AppendMoveTo(path, at);
        else
            AppendLineTo(path, at);
    }
    TDrawingDTO drawing;
    drawing.data.append({ QStringLiteral("path"), PathToSvgText(path), 0xFF000000, 0xFFFFFFFF, 2, false, 0, 0, 0, 0 });
    return drawing;
}

// Entering: the drawing taken from its stored form and drawn.
void BM_EnterLongPathDrawing(benchmark::State &state)
{
    const TDrawingDTO drawing = longPath();
    TVectorPaintBox canvas;
    canvas.resize(kCanvas);
    canvas.show();
    for (auto _ : state) {
        canvas.FromDTO(&drawing);
        canvas.DrawPathes();
        benchmark::DoNotOptimize(canvas.DrawBitmap().constBits());
    }
}
BENCHMARK(BM_EnterLongPathDrawing)->Unit(benchmark::kMillisecond);

void BM_FirstMoveOverLongPathToPaintedFrame(benchmark::State &state)
{
    const TDrawingDTO drawing = longPath();
    TVectorPaintBox canvas;
    canvas.resize(kCanvas);
    canvas.show();
    canvas.FromDTO(&drawing);
    canvas.SetFuncDraw(TFunctionDraw::fdPen);
    canvas.DrawPathes();
    QImage frame(kCanvas, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        state.PauseTiming();
        QMouseEvent press = pointer(QEvent::MouseButtonPress, QPointF(50, 50));
        QApplication::sendEvent(&canvas, &press);
        state.ResumeTiming();
        QMouseEvent move = pointer(QEvent::MouseMove, QPointF(70, 60));
        QApplication::sendEvent(&canvas, &move);
        canvas.render(&frame);
        benchmark::DoNotOptimize(frame.constBits());
        state.PauseTiming();
        QMouseEvent release = pointer(QEvent::MouseButtonRelease, QPointF(70, 60));
        QApplication::sendEvent(&canvas, &release);
        canvas.PathDataEntries().pop_back();
        canvas.DrawPathes();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FirstMoveOverLongPathToPaintedFrame)->Unit(benchmark::kMillisecond);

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
