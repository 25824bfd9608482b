/*
 * Turns mouse gestures into strokes, rectangles and ellipses, lets markers be dragged, and paints
 * it all in a Qt widget from cached layers. A press goes to StartDrawing, moves extend the stroke
 * or shift the marker, and the release goes to EndDrawing, which records the last point and emits
 * OnChanged. Finished elements are kept in one picture and the markers in another layer;
 * ComposeFrame joins them into fdrawbmp, which paintEvent puts on the screen. ToDTO and FromDTO
 * carry the drawing out and in; FromDTO paints nothing, so a redraw such as DrawPathes has to
 * follow it.
 */
#include "attachments/vector_paint_box.h"

#include "app/controls/palette.h"
#include "attachments/poly_simplify.h"
#include "components/ui_font.h"
#include "helpers/single_float.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <array>
#include <cmath>

namespace kirn {

namespace {
// The top byte is the alpha: 0x8F is 143 of 255, so elements and other markers show through a
// marker.
constexpr quint32 kMarkerFill = 0x8FFFA500;
constexpr quint32 kMarkerStroke = 0x8F6495ED;
constexpr double kMarkerStrokeWidth = 3;
constexpr double kMarkerTextInset = 3;
constexpr int kMarkerFontPixels = 12;

// The place in this array is the numeric value of the TPathDataEntryType: ToDTO indexes by it and
// FromDTO casts the index back. A new type needs its name at the matching place, and changing a
// string makes drawings already written with it load as an unknown type.
const std::array<QString, 5> kPathTypeNames = { QStringLiteral("path"), QStringLiteral("line"), QStringLiteral("rect"),
    QStringLiteral("ellipse"), QStringLiteral("text") };

// fromRgba keeps the alpha byte, while the QColor constructor that takes a QRgb would make the
// colour opaque; the translucent markers depend on this.
QColor argb(quint32 color)
{
    return QColor::fromRgba(color);
}

// Accepts the corners in any order. From (50, 40) to (10, 10) gives a width of -40 and a height of
// -30, which normalized turns into a 40 by 30 rectangle at (10, 10).
QRectF spanned(QPointF from, QPointF to)
{
    return QRectF(from, to).normalized();
}

// The kinds are lost, so the result describes the path fully only when it is one move-to followed
// by line-tos, as a pen stroke is.
QList<QPointF> pointsOf(const PathElements &path)
{
    QList<QPointF> points;
    points.reserve(path.size());
    for (const PathElement &element : path)
        points.append(element.point);
    return points;
}

// Paths of more points than this are drawn simplified.
constexpr qsizetype kDisplaySimplifyAbove = 1000;
// Passed to PolySimplifyFloat2D for display only; the stored points stay as they are, so ToDTO
// writes the full path.
constexpr double kDisplayTolerance = 0.25;

// The path drawn for a long path of moves and lines: each of its runs simplified on its own.
QPainterPath simplifiedDisplayPath(const PathElements &path)
{
    QPainterPath display;
    QList<QPointF> run;
    // Adds the collected run to the display path and empties it. Runs of one or two points have
    // nothing to drop and pass unchanged; an empty run adds nothing, so the flush at the very
    // first move-to is harmless.
    const auto flush = [&] {
        const QList<QPointF> kept = run.size() > 2 ? PolySimplifyFloat2D(kDisplayTolerance, run) : run;
        for (qsizetype at = 0; at < kept.size(); ++at) {
            if (at == 0)
                display.moveTo(kept[at]);
            else
                display.lineTo(kept[at]);
        }
        run.clear();
    };
    for (const PathElement &element : path) {
        if (element.kind == PathElement::MoveTo)
            flush();
        run.append(element.point);
    }
    // The last run has no move-to after it and would be missing without this.
    flush();
    return display;
}

// Returns a path cached in the element itself, so the reference lasts only as long as the element
// and changes when the path is rebuilt.
const QPainterPath &displayPathOf(const TPathDataEntry &element)
{
    const PathElements &points = element.pathData;
    const QPointF last = points.isEmpty() ? QPointF() : points.last().point;
    // The cache is recognised by the number of points and the last point alone. Appending to a
    // stroke changes the count; code that edits points in place while keeping both must reset the
    // cache itself.
    if (element.displayPointCount == points.size() && element.displayLastPoint == last)
        return element.displayPath;
    // Control points of a curve do not lie on the drawn line, so a path with curves is drawn in
    // full whatever its length. With moves and lines alone, 1000 points are still drawn in full
    // and 1001 are simplified.
    const bool movesAndLines = std::all_of(points.begin(), points.end(), [](const PathElement &point) {
        return point.kind == PathElement::MoveTo || point.kind == PathElement::LineTo;
    });
    element.displayPath = points.size() > kDisplaySimplifyAbove && movesAndLines ? simplifiedDisplayPath(points)
                                                                                 : ToPainterPath(points);
    element.displayPointCount = points.size();
    element.displayLastPoint = last;
    return element.displayPath;
}

} // namespace

TVectorPaintBox::TVectorPaintBox(QWidget *parent)
    : QWidget(parent)
{
    // Moves are followed only while a gesture runs; tracking makes them arrive without a held button.
    setMouseTracking(true);
    // The colours come first because the pen and brush below are built from them.
    ffgColor = kBlack;
    fbgColor = kWhite;
    fcstroke = QPen(argb(ffgColor), fThickness, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    fcbrush = argb(fbgColor);
    makeBitmap();
    // A new QImage holds undefined pixels, so it is filled before a paint can show it.
    fdrawbmp.fill(argb(fbgColor));
}

TVectorPaintBox::~TVectorPaintBox() = default;

// The pen holds its own copy of the colour and has to be rebuilt with it. Finished elements keep
// the colour StartDrawing copied into them.
void TVectorPaintBox::SetForegroundColor(quint32 value)
{
    if (value == ffgColor)
        return;
    ffgColor = value;
    fcstroke = QPen(argb(ffgColor), fThickness, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
}

void TVectorPaintBox::SetBackgroundColor(quint32 value)
{
    if (value == fbgColor)
        return;
    fbgColor = value;
    fcbrush = argb(fbgColor);
}

void TVectorPaintBox::SetThickness(float value)
{
    if (value == fThickness)
        return;
    fThickness = value;
    fcstroke = QPen(argb(ffgColor), fThickness, Qt::SolidLine, Qt::RoundCap, Qt::MiterJoin);
}

void TVectorPaintBox::AddAreaLink(const QString &compareID, const QString &name, QPointF position, QSizeF scale)
{
    FLinkAreaEntries.push_back(std::make_unique<TAreaLinkEntry>(TAreaLinkEntry { compareID, name, position, scale }));
    // The drag layers lack the new marker; forgetting their link makes PrepareDragLayers build
    // them again.
    m_layeredLink = nullptr;
    ComposeFrame(FPathDataEntries.size(), true);
}

// Compares without regard to case, so "Hall" and "hall" clash. With no markers, the answer is
// true.
bool TVectorPaintBox::IsAreaNameUnique(const QString &name) const
{
    const QString lower = name.toLower();
    return std::none_of(FLinkAreaEntries.begin(), FLinkAreaEntries.end(),
        [&lower](const auto &link) { return link->name.toLower() == lower; });
}

// The returned pointer is still owned by FLinkAreaEntries and dies when FromDTO clears the list.
TAreaLinkEntry *TVectorPaintBox::AreaLinkAt(QPointF point) const
{
    // Left and top edges inside, right and bottom outside; the marker drawn on top wins.
    for (auto link = FLinkAreaEntries.rbegin(); link != FLinkAreaEntries.rend(); ++link) {
        const QPointF centre = (*link)->position;
        if (centre.x() - kMarkerHalf <= point.x() && point.x() < centre.x() + kMarkerHalf
            && centre.y() - kMarkerHalf <= point.y() && point.y() < centre.y() + kMarkerHalf)
            return link->get();
    }
    return nullptr;
}

// Leaves the pixels undefined, so the caller must fill or compose the bitmap before it is shown.
// The size is at least 1 by 1, because a QImage without width or height is null and cannot be
// painted on.
void TVectorPaintBox::makeBitmap()
{
    fdrawrect = QRectF(0, 0, width(), height());
    fdrawbmp = QImage(std::max(1, int(std::lround(fdrawrect.width()))),
        std::max(1, int(std::lround(fdrawrect.height()))), QImage::Format_ARGB32_Premultiplied);
}

// Gives a blank white bitmap and resets both colours, but keeps the elements and markers, which
// show again at the next composition.
void TVectorPaintBox::ResizeBitmap()
{
    makeBitmap();
    // Has to come before the fill, which uses fbgColor.
    SetBackgroundColor(kWhite);
    SetForegroundColor(kBlack);
    fdrawbmp.fill(argb(fbgColor));
    update();
}

void TVectorPaintBox::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The sketch follows the widget's size; colours are left as chosen.
    if (QRectF(0, 0, width(), height()) != fdrawrect) {
        makeBitmap();
        DrawPathes();
    }
}

// Draws one element from its own stored colours and thickness, not from the current pen, so that
// later changes of the tools do not alter it. Line, rectangle and ellipse use the four edge
// values, and a path uses its points.
void TVectorPaintBox::DrawElement(QPainter &painter, const TPathDataEntry &element) const
{
    ++m_elementsDrawn;
    QPen pen(argb(element.ForeGroundColor), element.LineThickness, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    const QBrush fill = element.NoFill ? QBrush(Qt::NoBrush) : QBrush(argb(element.BackGroundColor));
    const QPointF first(element.left, element.top);
    const QPointF second(element.right, element.bottom);
    switch (element.pathType) {
    case TPathDataEntryType::path:
        // A lone move-to has nothing to draw; a tap has at least a line-to after it.
        if (element.pathData.size() > 1) {
            painter.setPen(pen);
            painter.setBrush(Qt::NoBrush);
            const QPainterPath &path = displayPathOf(element);
            // A tap is a line of no length: drawn as a dot of the stroke's width.
            if (path.length() == 0)
                painter.drawPoint(element.pathData.first().point);
            else
                painter.drawPath(path);
        }
        break;
    case TPathDataEntryType::line:
        painter.setPen(pen);
        painter.drawLine(first, second);
        break;
    case TPathDataEntryType::rect:
        // The round join of the shared pen would round off the corners of the rectangle.
        pen.setJoinStyle(Qt::MiterJoin);
        painter.setPen(pen);
        painter.setBrush(fill);
        painter.drawRect(spanned(first, second));
        break;
    case TPathDataEntryType::ellipse:
        painter.setPen(pen);
        painter.setBrush(fill);
        painter.drawEllipse(spanned(first, second));
        break;
    // Nothing is drawn for text, nor for types unknown to FromDTO, which are loaded as text.
    case TPathDataEntryType::text:
        break;
    }
}

void TVectorPaintBox::DrawLinkArea(QPainter &painter, const TAreaLinkEntry &link) const
{
    // The position is the centre of the marker, as AreaLinkAt also takes it. The 3 wide outline is
    // centred on the edge, so its outer 1.5 lies beyond the area that reacts to a click.
    const QRectF square(
        link.position.x() - kMarkerHalf, link.position.y() - kMarkerHalf, 2 * kMarkerHalf, 2 * kMarkerHalf);
    painter.setPen(QPen(argb(kMarkerStroke), kMarkerStrokeWidth, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    painter.setBrush(argb(kMarkerFill));
    painter.drawRect(square);
    painter.setPen(argb(kBlack));
    painter.setFont(UiFont(kMarkerFontPixels));
    const QRectF textRect = square.adjusted(kMarkerTextInset, kMarkerTextInset, -kMarkerTextInset, -kMarkerTextInset);
    painter.drawText(textRect, int(Qt::AlignLeading | Qt::AlignTop | Qt::TextWordWrap), link.name);
}

void TVectorPaintBox::DrawPathes()
{
    // A full redraw: the owner may have changed the elements in any way.
    RenderElementsPicture(FPathDataEntries.size());
    // The drag layers may show markers that the owner has since changed.
    m_layeredLink = nullptr;
    ComposeFrame(FPathDataEntries.size(), true);
}

// Starts from an empty picture and lets ExtendElementsPicture draw the elements. The two call each
// other, but not endlessly: with the size matched and the count at 0, the check there passes.
void TVectorPaintBox::RenderElementsPicture(size_t count)
{
    // White whatever the background colour: the background only fills shapes.
    m_elementsPicture = QImage(fdrawbmp.size(), fdrawbmp.format());
    m_elementsPicture.fill(argb(kWhite));
    m_pictureCount = 0;
    m_pictureLast = nullptr;
    ExtendElementsPicture(count);
}

// Brings the picture to exactly the first count elements. If it holds three and a fourth was
// appended, only index 3 is drawn; if one was removed, 3 is more than 2 and all are drawn anew.
// The check sees the count and the last element's address, not changes inside elements, which need
// DrawPathes.
void TVectorPaintBox::ExtendElementsPicture(size_t count)
{
    count = std::min(count, FPathDataEntries.size());
    // The picture grows only by elements appended since it was drawn; anything else draws it anew.
    const bool prefix = !m_elementsPicture.isNull() && m_elementsPicture.size() == fdrawbmp.size()
        && m_pictureCount <= count
        && (m_pictureCount == 0 || FPathDataEntries[m_pictureCount - 1].get() == m_pictureLast);
    if (!prefix)
        return RenderElementsPicture(count);
    if (m_pictureCount < count) {
        QPainter painter(&m_elementsPicture);
        painter.setRenderHint(QPainter::Antialiasing);
        for (size_t at = m_pictureCount; at < count; ++at)
            DrawElement(painter, *FPathDataEntries[at]);
    }
    m_pictureCount = count;
    m_pictureLast = count == 0 ? nullptr : FPathDataEntries[count - 1].get();
}

// Builds the whole frame: the first pictured elements come from the kept picture, later ones are
// drawn directly on top, and the markers go over them all. Pass markersChanged when a marker was
// added or altered, as the layer is otherwise rebuilt only when its size differs.
void TVectorPaintBox::ComposeFrame(size_t pictured, bool markersChanged)
{
    ExtendElementsPicture(pictured);
    // The markers are drawn into a layer of their own, laid over the elements; it is kept while
    // they stay as they are (their text is the dearest part of a frame).
    if (markersChanged || m_markersLayer.size() != fdrawbmp.size()) {
        m_markersLayer = QImage(fdrawbmp.size(), QImage::Format_ARGB32_Premultiplied);
        m_markersLayer.fill(Qt::transparent);
        QPainter painter(&m_markersLayer);
        painter.setRenderHint(QPainter::Antialiasing);
        for (const auto &link : FLinkAreaEntries)
            DrawLinkArea(painter, *link);
    }
    // A copy, so that the running stroke and the markers drawn next do not get into the kept
    // picture.
    fdrawbmp = m_elementsPicture.copy();
    {
        QPainter painter(&fdrawbmp);
        painter.setRenderHint(QPainter::Antialiasing);
        for (size_t at = pictured; at < FPathDataEntries.size(); ++at)
            DrawElement(painter, *FPathDataEntries[at]);
        if (!FLinkAreaEntries.empty())
            painter.drawImage(QPoint(0, 0), m_markersLayer);
    }
    update();
}

// Splits all markers but the dragged one into two images, kept until another marker is grabbed,
// the size changes or m_layeredLink is reset.
void TVectorPaintBox::PrepareDragLayers()
{
    if (m_layeredLink != areaLinkForMove || m_markersBelow.size() != fdrawbmp.size()) {
        m_layeredLink = areaLinkForMove;
        // The markers placed before the dragged one lie under it, those placed after over it.
        const auto layer = [this](bool below) {
            QImage image(fdrawbmp.size(), QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::transparent);
            QPainter painter(&image);
            painter.setRenderHint(QPainter::Antialiasing);
            bool passed = false;
            // The below layer takes markers while passed is false, the above layer once it is
            // true. With A, B, C and B dragged, A goes below and C above.
            for (const auto &link : FLinkAreaEntries) {
                if (link.get() == areaLinkForMove)
                    passed = true;
                else if (passed != below)
                    DrawLinkArea(painter, *link);
            }
            return image;
        };
        m_markersBelow = layer(true);
        m_markersAbove = layer(false);
    }
}

// Needs areaLinkForMove to be set. One step of a drag costs three images and one marker, however
// many elements and markers there are.
void TVectorPaintBox::ComposeDragFrame()
{
    ExtendElementsPicture(FPathDataEntries.size());
    PrepareDragLayers();
    fdrawbmp = m_elementsPicture.copy();
    {
        QPainter painter(&fdrawbmp);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.drawImage(QPoint(0, 0), m_markersBelow);
        DrawLinkArea(painter, *areaLinkForMove);
        painter.drawImage(QPoint(0, 0), m_markersAbove);
    }
    // The layer of all markers no longer shows them where they are.
    m_markersLayer = QImage();
    update();
}

// Draws the running gesture with the current tools. With record set it also stores the end point
// in the last element, which is the one StartDrawing appended; EndDrawing alone asks for that.
void TVectorPaintBox::DoDraw(QPainter &painter, bool record)
{
    if (!fDrawing || ffDraw == TFunctionDraw::fdNone)
        return;
    painter.setRenderHint(QPainter::Antialiasing);
    TPathDataEntry *last = FPathDataEntries.empty() ? nullptr : FPathDataEntries.back().get();
    switch (ffDraw) {
    case TFunctionDraw::fdPen:
        painter.setPen(fcstroke);
        painter.drawLine(pFrom, pTo);
        if (record && last)
            AppendLineTo(last->pathData, pTo);
        break;
    case TFunctionDraw::fdRectangle:
    case TFunctionDraw::fdEllipse: {
        const QRectF area = spanned(pFrom, pTo);
        QPen outline = fcstroke;
        outline.setJoinStyle(Qt::MiterJoin);
        painter.setPen(outline);
        painter.setBrush(fnofill ? QBrush(Qt::NoBrush) : QBrush(fcbrush));
        if (ffDraw == TFunctionDraw::fdRectangle)
            painter.drawRect(area);
        else
            painter.drawEllipse(area);
        if (record && last) {
            // Left and top stay at the starting corner, so right may be less than left: a drag
            // from (50, 40) to (10, 10) stores them so, and DrawElement sorts the corners.
            last->right = NearestFiniteSingle(pTo.x());
            last->bottom = NearestFiniteSingle(pTo.y());
        }
        break;
    }
    default:
        break;
    }
}

// Repaints can come at any time and any number of times, so the gesture is drawn over the bitmap
// without being recorded.
void TVectorPaintBox::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    QPainter painter(this);
    painter.drawImage(fdrawrect, fdrawbmp, QRectF(fdrawbmp.rect()));
    DoDraw(painter, false);
}

// Does nothing while a gesture runs or when no tool is chosen. The pen and the shapes append an
// element here, at the back of the list, where the later steps expect it.
void TVectorPaintBox::StartDrawing(QPointF point)
{
    if (fDrawing || ffDraw == TFunctionDraw::fdNone)
        return;
    pFrom = pTo = point;
    if (ffDraw == TFunctionDraw::fdLinkArea) {
        // No element is made for a new marker; the flag lets EndDrawing run and report the place.
        fDrawing = true;
        return;
    }
    if (ffDraw == TFunctionDraw::fdMoveArea) {
        areaLinkForMove = AreaLinkAt(point);
        if (areaLinkForMove) {
            // Keeps the marker from jumping to the pointer. A marker at (100, 100) grabbed at
            // (102, 99) has the offset (2, -1), so a pointer at (150, 120) puts it at (148, 121).
            // If no marker is hit, no gesture starts and OnChanged is not emitted.
            pMoveOffset = point - areaLinkForMove->position;
            fDrawing = true;
            // The other markers' layers are made when the marker is grabbed, so every step of
            // the drag draws the one marker alone.
            PrepareDragLayers();
        }
        return;
    }
    auto element = std::make_unique<TPathDataEntry>();
    element->ForeGroundColor = ffgColor;
    element->BackGroundColor = fbgColor;
    element->LineThickness = fThickness;
    element->NoFill = fnofill;
    switch (ffDraw) {
    case TFunctionDraw::fdPen:
        AppendMoveTo(element->pathData, point);
        break;
    case TFunctionDraw::fdRectangle:
    case TFunctionDraw::fdEllipse:
        element->pathType
            = ffDraw == TFunctionDraw::fdRectangle ? TPathDataEntryType::rect : TPathDataEntryType::ellipse;
        // Both corners start at the pressed point, so the shape has no extent until the end is
        // recorded.
        element->left = element->right = NearestFiniteSingle(point.x());
        element->top = element->bottom = NearestFiniteSingle(point.y());
        break;
    default:
        break;
    }
    FPathDataEntries.push_back(std::move(element));
    fDrawing = true;
}

// Replaces the points of the pen stroke just finished by those the simplification keeps. The first
// becomes the move-to and the rest line-tos, so this suits a path of a single run.
void TVectorPaintBox::SimplifyLastStroke()
{
    if (FPathDataEntries.empty())
        return;
    TPathDataEntry &last = *FPathDataEntries.back();
    if (last.pathType != TPathDataEntryType::path || last.pathData.isEmpty())
        return;
    const QList<QPointF> kept = PolySimplifyFloat2D(FFlatteningTolerance, pointsOf(last.pathData));
    last.pathData.clear();
    for (qsizetype index = 0; index < kept.size(); ++index) {
        if (index == 0)
            AppendMoveTo(last.pathData, kept[index]);
        else
            AppendLineTo(last.pathData, kept[index]);
    }
}

// Finishes the running gesture; without one it does nothing, so a click with no tool leaves the
// drawing unchanged.
void TVectorPaintBox::EndDrawing(QPointF point)
{
    if (!fDrawing)
        return;
    pTo = point;
    {
        // Recording the end point is what lasts here, since ComposeFrame below replaces the
        // bitmap. The painter has its own block because it must be finished before that happens.
        QPainter painter(&fdrawbmp);
        DoDraw(painter, true);
    }
    fDrawing = false;
    pFrom = pTo = QPointF(-1, -1);
    areaLinkForMove = nullptr;
    // Comes before ComposeFrame, so the picture takes in the stroke as it is stored.
    if (ffDraw == TFunctionDraw::fdPen)
        SimplifyLastStroke();
    // The finished element joins the picture of the others.
    ComposeFrame(FPathDataEntries.size());
    if (ffDraw == TFunctionDraw::fdLinkArea)
        emit OnAddAreaLinkClick(Qt::LeftButton, Qt::NoModifier, point.x(), point.y());
    // Emitted last, when the gesture is closed and the element is complete, so a handler can
    // already read the result through ToDTO.
    emit OnChanged();
}

void TVectorPaintBox::mousePressEvent(QMouseEvent *event)
{
    QWidget::mousePressEvent(event);
    if (!fDrawing)
        StartDrawing(event->position());
    MouseDowned = true;
}

void TVectorPaintBox::mouseMoveEvent(QMouseEvent *event)
{
    QWidget::mouseMoveEvent(event);
    if (!fDrawing)
        return;
    pTo = event->position();
    update();
    // The stroke grows at each move, and only the last element is drawn again. Once EndDrawing has
    // simplified it, it joins the picture, which until then ends just before it.
    if (ffDraw == TFunctionDraw::fdPen && !FPathDataEntries.empty() && !FPathDataEntries.back()->pathData.isEmpty()) {
        AppendLineTo(FPathDataEntries.back()->pathData, pTo);
        // The other elements come from their picture; the running stroke and the markers are drawn.
        ComposeFrame(FPathDataEntries.size() - 1);
    }
    pFrom = pTo;
    if (ffDraw == TFunctionDraw::fdMoveArea && areaLinkForMove) {
        areaLinkForMove->position = pTo - pMoveOffset;
        // The elements and the other markers stay as they are: only the dragged marker is drawn.
        ComposeDragFrame();
    }
    // Reached only during a gesture, so hovering with tracking on does not count as a movement.
    MouseMoved = true;
}

void TVectorPaintBox::mouseReleaseEvent(QMouseEvent *event)
{
    QWidget::mouseReleaseEvent(event);
    const QPointF point = event->position();
    // With no press seen, the gesture starts at the release point, so a pen still leaves a tap
    // there.
    if (!MouseDowned && !fDrawing)
        StartDrawing(point);
    // Without a move the stroke holds just its move-to; the line-to the same point makes it a tap
    // that DrawElement can show as a dot.
    if (!MouseMoved) {
        pTo = point;
        update();
        if (ffDraw == TFunctionDraw::fdPen && fDrawing && !FPathDataEntries.empty())
            AppendLineTo(FPathDataEntries.back()->pathData, pTo);
        pFrom = pTo;
    }
    MouseMoved = false;
    MouseDowned = false;
    EndDrawing(point);
    // With no tool chosen, a click on a marker opens no gesture and is reported to the owner
    // instead.
    if (ffDraw == TFunctionDraw::fdNone) {
        if (TAreaLinkEntry *link = AreaLinkAt(point))
            emit OnAreaLinkClick(link);
    }
}

// Copies the elements and markers in list order, which is their drawing order, together with the
// widget's present size.
TDrawingDTO TVectorPaintBox::ToDTO() const
{
    TDrawingDTO dto;
    dto.targetSize = QSizeF(width(), height());
    for (const auto &element : FPathDataEntries) {
        TPathDataDTO out;
        // A type name that FromDTO did not know is written back as it was read, so it survives
        // loading and saving.
        out.pathType
            = element->otherPathType.isEmpty() ? kPathTypeNames[size_t(element->pathType)] : element->otherPathType;
        out.pathData = PathToSvgText(element->pathData);
        out.foreGroundColor = element->ForeGroundColor;
        out.backGroundColor = element->BackGroundColor;
        out.lineThickness = element->LineThickness;
        out.noFill = element->NoFill;
        out.left = element->left;
        out.top = element->top;
        out.right = element->right;
        out.bottom = element->bottom;
        dto.data.append(out);
    }
    for (const auto &link : FLinkAreaEntries)
        dto.areaLinks.append({ link->areaCompareID, link->name, link->position, link->scale });
    return dto;
}

// Replaces the whole content; a null dto leaves the drawing empty.
void TVectorPaintBox::FromDTO(const TDrawingDTO *dto)
{
    FPathDataEntries.clear();
    FLinkAreaEntries.clear();
    areaLinkForMove = nullptr;
    // The caches go with the elements. m_pictureLast would otherwise hold the address of a deleted
    // element, which a new one might get, and the old picture could then pass for current.
    m_elementsPicture = QImage();
    m_markersLayer = QImage();
    m_layeredLink = nullptr;
    m_pictureCount = 0;
    m_pictureLast = nullptr;
    if (!dto)
        return;
    for (const TPathDataDTO &in : dto->data) {
        auto element = std::make_unique<TPathDataEntry>();
        const auto known = std::find(kPathTypeNames.begin(), kPathTypeNames.end(), in.pathType);
        if (known != kPathTypeNames.end()) {
            element->pathType = TPathDataEntryType(known - kPathTypeNames.begin());
        } else {
            // Such an element is kept but not drawn, and its name is remembered for ToDTO.
            element->pathType = TPathDataEntryType::text;
            element->otherPathType = in.pathType;
        }
        // Text that breaks the path grammar yields the points read up to that place, so a damaged
        // path shortens the element and does not stop the loading.
        element->pathData = SvgTextToPath(in.pathData);
        element->ForeGroundColor = in.foreGroundColor;
        element->BackGroundColor = in.backGroundColor;
        element->LineThickness = in.lineThickness;
        element->NoFill = in.noFill;
        element->left = in.left;
        element->top = in.top;
        element->right = in.right;
        element->bottom = in.bottom;
        FPathDataEntries.push_back(std::move(element));
    }
    for (const TLinkAreaDTO &link : dto->areaLinks)
        FLinkAreaEntries.push_back(std::make_unique<TAreaLinkEntry>(
            TAreaLinkEntry { link.areaCompareID, link.name, link.position, link.scale }));
}

} // namespace kirn
