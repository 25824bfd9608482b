// The raster drawing area on which a page image is signed or marked: shows a loaded image fitted
// to the widget (scaled up as well as down, centred), draws freehand pen strokes into the image's
// own pixels, and gives back the whole image, strokes included, as JPEG or PNG. A pen stroke keeps
// its width on screen, so on a page shown smaller than its pixels it is drawn wider in the page.
#pragma once

#include "app/controls/palette.h"

#include <QImage>
#include <QPen>
#include <QWidget>

class QIODevice;

namespace kirn {

// What a press does: nothing, pan over the image, or draw. The whole page is always shown, so a
// pan has nothing to move.
enum class TImageFunctionDraw { fdNone, fdMove, fdPen };

class TImagePaintBox : public QWidget {
    Q_OBJECT
public:
    explicit TImagePaintBox(QWidget *parent = nullptr);

    TImageFunctionDraw FuncDraw() const { return ffDraw; }
    void SetFuncDraw(TImageFunctionDraw value) { ffDraw = value; }
    quint32 ForegroundColor() const { return ffgColor; }
    // The pen keeps its width and gets flat caps.
    void SetForegroundColor(quint32 value);
    quint32 BackgroundColor() const { return fbgColor; }
    void SetBackgroundColor(quint32 value);
    float Thickness() const { return fThickness; }
    // The pen keeps its colour and gets round caps.
    void SetThickness(float value);
    const QPen &Pen() const { return fcstroke; }
    // A pen stroke has been drawn since the last load.
    bool IsModified() const { return FIsModified; }

    // White background and black pen; the image is kept.
    void ResizeBitmap();
    // Shows the whole image fitted to the widget. An image that did not decode (a null image)
    // changes nothing.
    void LoadFromBitmap(const QImage &image);
    // The full image with every stroke as JPEG at quality 93. An empty image or a failed encoding
    // writes nothing and gives false, so no caller replaces a page with empty bytes.
    bool SaveToJPEGStream(QIODevice &stream);
    // The same in the given format ("jpg" or "png").
    bool SaveToStream(QIODevice &stream, const char *format);

    // The widget as it shows the page: the background with the fitted image.
    QImage Surface() const;
    const QImage &FullImage() const { return fFullBmp; }
    // Where the image is shown in the widget.
    QRectF ShownRect() const;
    // The point of the image under a point of the widget.
    QPointF ToImage(QPointF widgetPoint) const;

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void StartDrawing(QPointF point);
    void EndDrawing();
    // One pen segment from pFrom to pTo into the image.
    void DrawStep();
    // Widget pixels per image pixel.
    double Scale() const;
    void PaintPage(QPainter &painter) const;

    TImageFunctionDraw ffDraw = TImageFunctionDraw::fdPen;
    bool fDrawing = false;
    bool MouseDowned = false;
    bool MouseMoved = false;
    QPointF pFrom { -1, -1 };
    QPointF pTo { -1, -1 };
    float fThickness = 1;
    quint32 ffgColor = kBlack;
    quint32 fbgColor = kWhite;
    QPen fcstroke;
    QImage fFullBmp;
    bool FIsModified = false;
};

} // namespace kirn
