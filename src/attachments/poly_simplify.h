// Douglas-Peucker simplification of a pen stroke: the points that keep the stroke within the
// tolerance of its shape, in their input order. Points are single-precision pairs; differences are
// stored as singles and products taken in double, so results match the stored drawings exactly.
#pragma once

#include <QList>
#include <QPointF>

namespace kirn {

// Fewer than two points give none; otherwise the first and last are always kept. A point is kept
// when its squared distance from the chord of its span is strictly greater than tolerance², the
// first of equal maxima winning.
QList<QPointF> PolySimplifyFloat2D(double tolerance, const QList<QPointF> &points);

} // namespace kirn
