#include "attachments/poly_simplify.h"

#include "helpers/single_float.h"

#include <utility>
#include <vector>

namespace kirn {

namespace {

struct Float2D {
    float x = 0;
    float y = 0;
};

Float2D VecMinFloat2D(Float2D a, Float2D b)
{
    return { SingleOrInfinity(double(a.x) - double(b.x)), SingleOrInfinity(double(a.y) - double(b.y)) };
}

double DotProdFloat2D(Float2D a, Float2D b)
{
    return double(a.x) * double(b.x) + double(a.y) * double(b.y);
}

double NormSquaredFloat2D(Float2D a)
{
    return DotProdFloat2D(a, a);
}

double DistSquaredFloat2D(Float2D a, Float2D b)
{
    return NormSquaredFloat2D(VecMinFloat2D(a, b));
}

// One span (j, k): the farthest inner point from the chord is marked when it lies beyond the
// tolerance, and its two spans are returned for the same treatment. The spans are kept on a list
// of their own rather than the call stack, so a path of hundreds of thousands of points cannot
// exhaust the stack; the spans are disjoint, so the marks do not depend on the order.
bool SimplifySpanFloat2D(
    double tolerance2, const std::vector<Float2D> &points, std::vector<bool> &marks, size_t j, size_t k, size_t &split)
{
    if (k <= j + 1)
        return false;
    const Float2D p0 = points[j];
    const Float2D p1 = points[k];
    const Float2D u = VecMinFloat2D(p1, p0);
    const double cu = DotProdFloat2D(u, u);
    double best = 0;
    size_t bestIndex = 0;
    for (size_t i = j + 1; i < k; ++i) {
        const Float2D w = VecMinFloat2D(points[i], p0);
        const double cw = DotProdFloat2D(w, u);
        double d2 = 0;
        if (cw <= 0) {
            d2 = DistSquaredFloat2D(points[i], p0);
        } else if (cw > cu) {
            d2 = DistSquaredFloat2D(points[i], p1);
        } else {
            const double b = cu == 0 ? 0 : cw / cu;
            const Float2D pb { SingleOrInfinity(double(p0.x) + b * double(u.x)),
                SingleOrInfinity(double(p0.y) + b * double(u.y)) };
            d2 = DistSquaredFloat2D(points[i], pb);
        }
        if (d2 > best) {
            best = d2;
            bestIndex = i;
        }
    }
    if (best <= tolerance2)
        return false;
    marks[bestIndex] = true;
    split = bestIndex;
    return true;
}

void SimplifyFloat2D(
    double tolerance2, const std::vector<Float2D> &points, std::vector<bool> &marks, size_t first, size_t last)
{
    std::vector<std::pair<size_t, size_t>> spans { { first, last } };
    while (!spans.empty()) {
        const auto [j, k] = spans.back();
        spans.pop_back();
        size_t split = 0;
        if (SimplifySpanFloat2D(tolerance2, points, marks, j, k, split)) {
            spans.emplace_back(split, k);
            spans.emplace_back(j, split);
        }
    }
}

} // namespace

QList<QPointF> PolySimplifyFloat2D(double tolerance, const QList<QPointF> &points)
{
    QList<QPointF> kept;
    if (points.size() < 2)
        return kept;
    std::vector<Float2D> singles;
    singles.reserve(size_t(points.size()));
    for (const QPointF &point : points)
        singles.push_back({ SingleOrInfinity(point.x()), SingleOrInfinity(point.y()) });
    std::vector<bool> marks(singles.size(), false);
    marks.front() = true;
    marks.back() = true;
    SimplifyFloat2D(tolerance * tolerance, singles, marks, 0, singles.size() - 1);
    for (size_t index = 0; index < singles.size(); ++index) {
        if (marks[index])
            kept.append(QPointF(singles[index].x, singles[index].y));
    }
    return kept;
}

} // namespace kirn
