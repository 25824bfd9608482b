// Path text of the drawings: SVG path data read into a path of points and written back. The reader
// takes the whole SVG path grammar and keeps only move-to, line-to and cubic curves (horizontal
// and vertical lines become lines, smooth, quadratic and arc segments become cubic curves), so a
// rewritten path draws the same. Coordinates are single-precision values, as the canvas holds them.
#pragma once

#include <QList>
#include <QPainterPath>
#include <QPointF>
#include <QString>

namespace kirn {

// One point of a path as the drawings keep it: a move-to, a line-to, or a cubic curve given as its
// first control point (CurveTo) followed by the second control point and the end (CurveData).
// Unlike a painter path, a line-to the point already reached is kept: a tap is such a path.
struct PathElement {
    enum Kind { MoveTo, LineTo, CurveTo, CurveData };
    Kind kind = MoveTo;
    QPointF point;

    bool operator==(const PathElement &) const = default;
};
using PathElements = QList<PathElement>;

// Coordinates are kept as single-precision values.
void AppendMoveTo(PathElements &path, QPointF point);
void AppendLineTo(PathElements &path, QPointF point);
void AppendCubicTo(PathElements &path, QPointF control1, QPointF control2, QPointF end);

// For drawing; lines of no length vanish here, the caller draws a dot for them.
QPainterPath ToPainterPath(const PathElements &path);

// Never raises: reading stops at the first text that does not fit the grammar, keeping what came
// before.
PathElements SvgTextToPath(const QString &text);

// "M" for a move-to, "L" for a line-to, "C" with its three points for a cubic curve; each point as
// x "," y through the general 15-digit number format; every command ends with one blank.
QString PathToSvgText(const PathElements &path);

} // namespace kirn
