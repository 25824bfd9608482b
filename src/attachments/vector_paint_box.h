// The sketch canvas of the drawings screen: freehand pen strokes, rectangles and ellipses, and area
// links (labelled square markers that tie a spot of the sketch to an area of the file). The content
// is two ordered lists, drawn elements and area links; an off-screen image holds their rendering,
// and the live preview of a gesture is painted over it. Pen strokes are simplified when the
// pointer is lifted. The content converts to and from the drawings format.
#pragma once

#include "attachments/svg_path_text.h"
#include "model/json/drawing_dtos.h"

#include <QImage>
#include <QPen>
#include <QWidget>

#include <memory>
#include <vector>

namespace kirn {

enum class TFunctionDraw { fdNone, fdPen, fdRectangle, fdEllipse, fdBitmapStamp, fdLinkArea, fdMoveArea };

enum class TPathDataEntryType { path, line, rect, ellipse, text };

// One drawn element.
struct TPathDataEntry {
    TPathDataEntryType pathType = TPathDataEntryType::path;
    // A kind read from a drawing that is none of the five names: kept as read, written back and never
    // drawn (pathType is then text).
    QString otherPathType;
    PathElements pathData;
    float LineThickness = 0;
    quint32 ForeGroundColor = 0;
    quint32 BackGroundColor = 0;
    bool NoFill = false;
    // (left, top) where the gesture began, (right, bottom) where it ended; not normalised.
    float left = 0;
    float top = 0;
    float right = 0;
    float bottom = 0;
};

// One area link; its marker is centred at position.
struct TAreaLinkEntry {
    QString areaCompareID;
    QString name;
    QPointF position;
    // Stored and restored; plays no part in drawing or hit testing.
    QSizeF scale;
};

class TVectorPaintBox : public QWidget {
    Q_OBJECT
public:
    // Half the side of an area link's square marker.
    static constexpr double kMarkerHalf = 30;

    explicit TVectorPaintBox(QWidget *parent = nullptr);
    ~TVectorPaintBox() override;

    TFunctionDraw FuncDraw() const { return ffDraw; }
    void SetFuncDraw(TFunctionDraw value) { ffDraw = value; }
    quint32 ForegroundColor() const { return ffgColor; }
    void SetForegroundColor(quint32 value);
    quint32 BackgroundColor() const { return fbgColor; }
    void SetBackgroundColor(quint32 value);
    float Thickness() const { return fThickness; }
    void SetThickness(float value);
    bool NoFill() const { return fnofill; }
    void SetNoFill(bool value) { fnofill = value; }
    double FlatteningTolerance() const { return FFlatteningTolerance; }
    void SetFlatteningTolerance(double value) { FFlatteningTolerance = value; }
    // The live preview's pen.
    const QPen &PreviewStroke() const { return fcstroke; }

    // The content; the owner may remove last entries (undo) and then calls DrawPathes.
    std::vector<std::unique_ptr<TPathDataEntry>> &PathDataEntries() { return FPathDataEntries; }
    std::vector<std::unique_ptr<TAreaLinkEntry>> &LinkAreaEntries() { return FLinkAreaEntries; }

    // Appends a link and redraws; raises no event.
    void AddAreaLink(const QString &compareID, const QString &name, QPointF position, QSizeF scale);
    // False when a link bears the name, compared after lower-casing both.
    bool IsAreaNameUnique(const QString &name) const;
    // The link whose marker contains the point, trying the last placed first; none when no marker does.
    TAreaLinkEntry *AreaLinkAt(QPointF point) const;

    // Full redraw of the rendering: white, then every element and every marker in list order.
    void DrawPathes();
    // Takes over the widget's current size; foreground black and background white again.
    void ResizeBitmap();
    // The rendering (without a gesture's preview).
    const QImage &DrawBitmap() const { return fdrawbmp; }

    // Title and id are left empty for the caller; targetSize is the widget's size.
    TDrawingDTO ToDTO() const;
    // Replaces the content; does not redraw and never scales to the stored targetSize.
    void FromDTO(const TDrawingDTO *dto);

signals:
    // A tap in fdLinkArea asks for a new link at (x, y).
    void OnAddAreaLinkClick(Qt::MouseButton button, Qt::KeyboardModifiers shift, double x, double y);
    // A tap in fdNone on a marker.
    void OnAreaLinkClick(TAreaLinkEntry *link);
    // After every completed gesture.
    void OnChanged();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void StartDrawing(QPointF point);
    void EndDrawing(QPointF point);
    // The preview step of a running gesture on the given painter; on the rendering it also records
    // the gesture's end point into the element.
    void DoDraw(QPainter &painter, bool record);
    void DrawElement(QPainter &painter, const TPathDataEntry &element) const;
    void DrawLinkArea(QPainter &painter, const TAreaLinkEntry &link) const;
    void SimplifyLastStroke();
    void makeBitmap();
    // The redraw of a pen move: the elements before the running stroke come from a rendering kept
    // for the gesture, so a move costs the stroke and the markers, not the whole sketch. The
    // picture is the same as a full redraw's.
    void DrawStrokeOverBase();

    std::vector<std::unique_ptr<TPathDataEntry>> FPathDataEntries;
    std::vector<std::unique_ptr<TAreaLinkEntry>> FLinkAreaEntries;
    TFunctionDraw ffDraw = TFunctionDraw::fdPen;
    bool fDrawing = false;
    bool MouseDowned = false;
    bool MouseMoved = false;
    QPointF pFrom { -1, -1 };
    QPointF pTo { -1, -1 };
    float fThickness = 1;
    quint32 ffgColor = 0;
    quint32 fbgColor = 0;
    bool fnofill = false;
    QPen fcstroke;
    QColor fcbrush;
    QImage fdrawbmp;
    QRectF fdrawrect;
    double FFlatteningTolerance = 1.0;
    TAreaLinkEntry *areaLinkForMove = nullptr;
    QPointF pMoveOffset;
    // The elements before the running pen stroke, rendered when the stroke began; null otherwise.
    QImage m_strokeBase;
};

} // namespace kirn
