// The sketch canvas of the drawings screen: freehand pen strokes, rectangles and ellipses, and area
// links (labelled square markers that tie a spot of the sketch to an area of the file). The content
// is two ordered lists, drawn elements and area links; an off-screen image holds their rendering,
// and the live preview of a gesture is painted over it. Pen strokes are simplified when the
// pointer is lifted. The content converts to and from the drawings format.
#pragma once

#include "attachments/svg_path_text.h"
#include "model/json/drawing_dtos.h"

#include <QImage>
#include <QPainterPath>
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

    // What is drawn for the path: a long path is drawn simplified (within a quarter pixel), the
    // stored points stay as they are. Made again when the path's points change.
    mutable QPainterPath displayPath;
    mutable qsizetype displayPointCount = -1;
    mutable QPointF displayLastPoint;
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
    // How many elements have been drawn into the rendering so far: what a redraw costs.
    quint64 ElementsDrawn() const { return m_elementsDrawn; }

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
    // The rendering is kept in two layers: a picture of the elements (on white), kept across
    // gestures and grown by each finished element, and the frame, which is that picture with the
    // elements not yet in it (a running stroke) and the markers drawn over it. A pen move or a
    // marker drag thus costs the running stroke and the markers, not the whole sketch; the frame
    // is the same as a full redraw's.
    void RenderElementsPicture(size_t count);
    void ExtendElementsPicture(size_t count);
    // The frame from the picture of the first `pictured` elements, with the markers' layer drawn
    // anew when they changed.
    void ComposeFrame(size_t pictured, bool markersChanged = false);
    // The frame of a marker drag: the elements' picture, the other markers' layers and the marker.
    void ComposeDragFrame();
    // The layers of the markers under and over the grabbed one, unless they are made already.
    void PrepareDragLayers();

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
    // The picture of the first m_pictureCount elements, the last of which is m_pictureLast.
    QImage m_elementsPicture;
    size_t m_pictureCount = 0;
    const TPathDataEntry *m_pictureLast = nullptr;
    mutable quint64 m_elementsDrawn = 0;
    // Every marker on a transparent layer of the frame's size.
    QImage m_markersLayer;
    // The markers under and over the marker last grabbed, each on a layer; kept while no marker
    // changes otherwise.
    QImage m_markersBelow;
    QImage m_markersAbove;
    const TAreaLinkEntry *m_layeredLink = nullptr;
};

} // namespace kirn
