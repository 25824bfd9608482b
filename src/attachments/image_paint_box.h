// The raster drawing area on which a page image is signed or marked: shows a loaded image, draws
// freehand pen strokes into it, pans over an image larger than the widget, and gives back the whole
// image, strokes included, as JPEG. It keeps the full image and a drawing surface no larger than
// the widget that shows the visible part; strokes go into the surface as the pointer moves and
// reach the full image when the surface is committed, before a pan starts and before saving.
#pragma once

#include "app/controls/palette.h"

#include <QImage>
#include <QPen>
#include <QWidget>

class QIODevice;

namespace kirn {

// What a press does: nothing, pan over the image, or draw.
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

    // The surface takes the widget's current size, cleared to white; the full image is kept.
    void ResizeBitmap();
    // Shows the image's top-left part on a surface as large as the widget and the image allow. An
    // image that did not decode (a null image) changes nothing.
    void LoadFromBitmap(const QImage &image);
    // The full image with every stroke as JPEG at quality 93. An empty image or a failed encoding
    // writes nothing and gives false, so no caller replaces a page with empty bytes.
    bool SaveToJPEGStream(QIODevice &stream);

    const QImage &Surface() const { return fdrawbmp; }
    const QImage &FullImage() const { return fFullBmp; }
    QRect VisibleRect() const { return fFullBmpVisibleRect; }

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void StartDrawing(QPointF point);
    void EndDrawing(QPointF point);
    // One step of the running stroke: a pen segment into the surface, or the pan to the pointer.
    void DrawStep();
    void CopyToFullBMP();
    void CopyToDrawBMP();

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
    QImage fdrawbmp;
    QImage fFullBmp;
    QRect fFullBmpVisibleRect;
    QPoint ffullStartPt;
    bool FIsModified = false;
};

} // namespace kirn
