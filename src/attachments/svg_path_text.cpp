/*
 * Converts between SVG path data, a flat list of path elements and a QPainterPath. SvgTextToPath
 * reads the text with PathScanner and reduces each command to absolute move, line and cubic
 * elements, so relative, smooth, quadratic, arc and closing forms do not exist in the list.
 * ToPainterPath and PathToSvgText walk that list, relying on a CurveTo being followed by its two
 * CurveData elements. Coordinates are narrowed to single precision as they are appended. Malformed
 * text gives no error: the path read up to that point is returned.
 */
#include "attachments/svg_path_text.h"

#include "helpers/number_text.h"
#include "helpers/single_float.h"

#include <QtMath>

#include <cmath>
#include <optional>

namespace kirn {

namespace {

// Beyond the range of a single a coordinate becomes infinite, which ends the path.
QPointF single(QPointF point)
{
    return QPointF(SingleOrInfinity(point.x()), SingleOrInfinity(point.y()));
}

// Drops the elements from the first one whose point is not finite, and the rest of its curve.
void CutSvgPathAtUnboundedPoint(PathElements &path)
{
    for (qsizetype i = 0; i < path.size(); ++i) {
        if (qIsFinite(path[i].point.x()) && qIsFinite(path[i].point.y()))
            continue;
        // Steps back from a curve's data to its CurveTo, so no partial curve remains. In a list of
        // one MoveTo and one curve whose end point (index 3) is infinite, i goes back to 1 and
        // only the MoveTo is kept.
        while (i > 0 && path[i].kind == PathElement::CurveData)
            --i;
        path.resize(i);
        return;
    }
}

// Reads numbers and flags of SVG path data: blanks and one comma separate them.
class PathScanner {
public:
    // The scanner keeps a reference to the text, so the string must outlive it.
    explicit PathScanner(const QString &text)
        : m_text(text)
    {
    }

    // Skips a whole run of blanks and commas and may find none, so "10-5" still reads as 10 and
    // -5.
    void skipSeparators()
    {
        while (m_at < m_text.size() && (m_text[m_at].isSpace() || m_text[m_at] == QLatin1Char(',')))
            ++m_at;
    }
    bool atEnd()
    {
        skipSeparators();
        return m_at >= m_text.size();
    }
    // The command letter at the current position, if any.
    std::optional<QChar> command()
    {
        skipSeparators();
        // "e" and "E" are exponent marks, not commands. The position moves only when a letter is
        // returned.
        if (m_at < m_text.size() && m_text[m_at].isLetter() && m_text[m_at] != QLatin1Char('e')
            && m_text[m_at] != QLatin1Char('E'))
            return m_text[m_at++];
        return std::nullopt;
    }
    bool numberFollows()
    {
        skipSeparators();
        if (m_at >= m_text.size())
            return false;
        // Only looks at the first character and consumes nothing. A lone sign or point passes
        // here, and number() then rejects it.
        const QChar c = m_text[m_at];
        return c.isDigit() || c == QLatin1Char('-') || c == QLatin1Char('+') || c == QLatin1Char('.');
    }
    std::optional<double> number()
    {
        skipSeparators();
        // The scan runs ahead on a copy; m_at moves only after the conversion has succeeded, so a
        // failed read leaves the position at the start of the number.
        const qsizetype start = m_at;
        qsizetype at = m_at;
        auto digits = [&] {
            const qsizetype from = at;
            while (at < m_text.size() && m_text[at].isDigit())
                ++at;
            return at > from;
        };
        if (at < m_text.size() && (m_text[at] == QLatin1Char('-') || m_text[at] == QLatin1Char('+')))
            ++at;
        // Digits on either side of the point are enough: "5." and ".5" pass, "." does not. A
        // second point ends the number, so "1.5.5" splits into 1.5 and .5.
        bool any = digits();
        if (at < m_text.size() && m_text[at] == QLatin1Char('.')) {
            ++at;
            any = digits() || any;
        }
        if (!any)
            return std::nullopt;
        if (at < m_text.size() && (m_text[at] == QLatin1Char('e') || m_text[at] == QLatin1Char('E'))) {
            // The exponent is taken only if digits follow the mark: "1e-3" is read whole, while
            // "2e" stops before the "e".
            qsizetype exponent = at + 1;
            if (exponent < m_text.size()
                && (m_text[exponent] == QLatin1Char('-') || m_text[exponent] == QLatin1Char('+')))
                ++exponent;
            const qsizetype digitsFrom = exponent;
            while (exponent < m_text.size() && m_text[exponent].isDigit())
                ++exponent;
            if (exponent > digitsFrom)
                at = exponent;
        }
        bool ok = false;
        const double value = TextToFloat(m_text.mid(start, at - start), &ok);
        if (!ok)
            return std::nullopt;
        m_at = at;
        return value;
    }
    // An arc flag is a single "0" or "1", which may touch the next number.
    std::optional<bool> flag()
    {
        skipSeparators();
        // Takes exactly one character, where number() would swallow the rest: in "0110 20" the two
        // flags are 0 and 1, and the numbers after them are 10 and 20.
        if (m_at < m_text.size() && (m_text[m_at] == QLatin1Char('0') || m_text[m_at] == QLatin1Char('1')))
            return m_text[m_at++] == QLatin1Char('1');
        return std::nullopt;
    }

private:
    const QString &m_text;
    qsizetype m_at = 0;
};

// An elliptical arc as cubic curves of at most a quarter turn each (endpoint parametrisation).
void arcTo(PathElements &path, QPointF from, double rx, double ry, double rotationDegrees, bool largeArc, bool sweep,
    QPointF to)
{
    // An arc that ends where it starts adds no element; a zero radius below turns the arc into a
    // straight line.
    if (from == to)
        return;
    rx = std::abs(rx);
    ry = std::abs(ry);
    if (rx == 0 || ry == 0) {
        AppendLineTo(path, single(to));
        return;
    }
    const double phi = qDegreesToRadians(rotationDegrees);
    const double cosPhi = std::cos(phi);
    const double sinPhi = std::sin(phi);
    // Half the chord between the end points, turned into the ellipse's own axes. The centre is
    // worked out in those axes and turned back afterwards.
    const double dx = (from.x() - to.x()) / 2;
    const double dy = (from.y() - to.y()) / 2;
    const double x1 = cosPhi * dx + sinPhi * dy;
    const double y1 = -sinPhi * dx + cosPhi * dy;
    const double lambda = (x1 * x1) / (rx * rx) + (y1 * y1) / (ry * ry);
    // Above 1 the radii are too small to reach both points, and both grow by the same factor. From
    // (0,0) to (20,0) with radii of 5, x1 is -10 and lambda is 4, so the radii become 10 and the
    // centre falls on the midpoint.
    if (lambda > 1) {
        rx *= std::sqrt(lambda);
        ry *= std::sqrt(lambda);
    }
    const double numerator = rx * rx * ry * ry - rx * rx * y1 * y1 - ry * ry * x1 * x1;
    const double denominator = rx * rx * y1 * y1 + ry * ry * x1 * x1;
    // After such scaling the numerator should be zero, but rounding can make it slightly negative;
    // the max keeps the square root from yielding a NaN.
    double factor = denominator == 0 ? 0 : std::sqrt(std::max(0.0, numerator / denominator));
    // Two ellipses of this size pass through both points; the sign picks the centre that fits the
    // two flags.
    if (largeArc == sweep)
        factor = -factor;
    const double cx1 = factor * rx * y1 / ry;
    const double cy1 = -factor * ry * x1 / rx;
    const double cx = cosPhi * cx1 - sinPhi * cy1 + (from.x() + to.x()) / 2;
    const double cy = sinPhi * cx1 + cosPhi * cy1 + (from.y() + to.y()) / 2;
    auto angle
        = [](double ux, double uy, double vx, double vy) { return std::atan2(ux * vy - uy * vx, ux * vx + uy * vy); };
    const double theta1 = angle(1, 0, (x1 - cx1) / rx, (y1 - cy1) / ry);
    double delta = angle((x1 - cx1) / rx, (y1 - cy1) / ry, (-x1 - cx1) / rx, (-y1 - cy1) / ry);
    // The angle comes from atan2 and lies within half a turn either way, so it may run against the
    // sweep flag. A full turn corrects that: a quarter turn of +90 degrees without sweep becomes
    // -270 degrees, which is drawn in three segments.
    if (!sweep && delta > 0)
        delta -= 2 * M_PI;
    else if (sweep && delta < 0)
        delta += 2 * M_PI;
    // An arc from or to a point beyond every number has no sweep; the path is cut there anyway.
    if (!std::isfinite(delta)) {
        AppendLineTo(path, to);
        return;
    }
    // The small deduction keeps a rounding error from adding a segment: a half turn computed
    // slightly above 2 quarters still gives 2. There is at least one segment.
    const int segments = std::max(1, int(std::ceil(std::abs(delta) / (M_PI / 2) - 1e-9)));
    const double step = delta / segments;
    // Length of the control handles relative to the derivative, about 0.5523 for a quarter turn.
    // It is negative when step is negative, so the handles point along the direction of travel in
    // both cases.
    const double handle = 4.0 / 3.0 * std::tan(step / 4);
    auto onEllipse = [&](double t) {
        return QPointF(cx + rx * std::cos(t) * cosPhi - ry * std::sin(t) * sinPhi,
            cy + rx * std::cos(t) * sinPhi + ry * std::sin(t) * cosPhi);
    };
    auto derivative = [&](double t) {
        return QPointF(-rx * std::sin(t) * cosPhi - ry * std::cos(t) * sinPhi,
            -rx * std::sin(t) * sinPhi + ry * std::cos(t) * cosPhi);
    };
    double t = theta1;
    for (int segment = 0; segment < segments; ++segment) {
        const double next = t + step;
        const QPointF start = onEllipse(t);
        // The last segment ends on the given point itself rather than on the computed one, so
        // rounding in the angles leaves no gap before the next command.
        const QPointF end = segment + 1 == segments ? to : onEllipse(next);
        AppendCubicTo(
            path, single(start + handle * derivative(t)), single(end - handle * derivative(next)), single(end));
        t = next;
    }
}

} // namespace

void AppendMoveTo(PathElements &path, QPointF point)
{
    path.append({ PathElement::MoveTo, single(point) });
}

void AppendLineTo(PathElements &path, QPointF point)
{
    path.append({ PathElement::LineTo, single(point) });
}

void AppendCubicTo(PathElements &path, QPointF control1, QPointF control2, QPointF end)
{
    // One curve takes three consecutive elements: the first control point as CurveTo, then the
    // second control point and the end as CurveData. The functions that read the list depend on
    // this order.
    path.append({ PathElement::CurveTo, single(control1) });
    path.append({ PathElement::CurveData, single(control2) });
    path.append({ PathElement::CurveData, single(end) });
}

QPainterPath ToPainterPath(const PathElements &path)
{
    QPainterPath result;
    for (qsizetype index = 0; index < path.size(); ++index) {
        const PathElement &element = path[index];
        switch (element.kind) {
        case PathElement::MoveTo:
            result.moveTo(element.point);
            break;
        case PathElement::LineTo:
            result.lineTo(element.point);
            break;
        case PathElement::CurveTo:
            // A curve cut off at the end of the list is left out. Otherwise the two data elements
            // are skipped here, and the loop's own increment moves past the CurveTo.
            if (index + 2 < path.size()) {
                result.cubicTo(element.point, path[index + 1].point, path[index + 2].point);
                index += 2;
            }
            break;
        case PathElement::CurveData:
            break;
        }
    }
    return result;
}

PathElements SvgTextToPath(const QString &text)
{
    PathElements path;
    PathScanner scan(text);
    QPointF current;
    QPointF subpathStart;
    // The second control point of the last cubic or quadratic segment, for the smooth forms.
    QPointF lastCubicControl;
    QPointF lastQuadControl;
    QChar previous;
    // Text that does not begin with a command letter yields an empty path.
    std::optional<QChar> command = scan.command();
    while (command) {
        const QChar letter = *command;
        const bool relative = letter.isLower();
        // A letter outside Latin-1 becomes 0 here, matches no case and ends the path like an
        // unknown command.
        const char kind = char(letter.toUpper().toLatin1());
        // Relative pairs are added to current, which changes only once a segment is complete; all
        // pairs of one "c" therefore count from the same starting point.
        auto point = [&]() -> std::optional<QPointF> {
            const auto x = scan.number();
            const auto y = x ? scan.number() : std::nullopt;
            if (!y)
                return std::nullopt;
            return relative ? current + QPointF(*x, *y) : QPointF(*x, *y);
        };
        // The first pass runs even when no number follows, so a command lacking its numbers fails
        // in its case and ends the path instead of being passed over.
        bool first = true;
        bool broken = false;
        // A command repeats while numbers follow; "Z" takes none.
        while (!broken && (first || (kind != 'Z' && scan.numberFollows()))) {
            char step = kind;
            // Extra pairs after a move-to are line-tos.
            if (kind == 'M' && !first)
                step = 'L';
            switch (step) {
            case 'M': {
                const auto to = point();
                if (!to) {
                    broken = true;
                    break;
                }
                // Current is kept in the same single precision as the stored element, so later
                // relative commands start from the point that is actually in the path.
                current = subpathStart = single(*to);
                AppendMoveTo(path, current);
                break;
            }
            case 'L': {
                const auto to = point();
                if (!to) {
                    broken = true;
                    break;
                }
                current = single(*to);
                AppendLineTo(path, current);
                break;
            }
            case 'H':
            case 'V': {
                const auto value = scan.number();
                if (!value) {
                    broken = true;
                    break;
                }
                if (step == 'H')
                    current.setX(SingleOrInfinity(relative ? current.x() + *value : *value));
                else
                    current.setY(SingleOrInfinity(relative ? current.y() + *value : *value));
                AppendLineTo(path, current);
                break;
            }
            case 'C':
            case 'S': {
                std::optional<QPointF> control1;
                if (step == 'C') {
                    control1 = point();
                } else {
                    // The control point is mirrored at current only right after another cubic
                    // segment: with current (10,0) and a last control of (8,3) it becomes (12,-3).
                    // After anything else it coincides with current.
                    const bool follows = QStringLiteral("CcSs").contains(previous);
                    control1 = follows ? 2 * current - lastCubicControl : current;
                }
                // Each read depends on the one before, so the numbers are consumed in order and
                // one missing value leaves the target empty.
                const auto control2 = control1 ? point() : std::nullopt;
                const auto to = control2 ? point() : std::nullopt;
                if (!to) {
                    broken = true;
                    break;
                }
                AppendCubicTo(path, single(*control1), single(*control2), single(*to));
                lastCubicControl = *control2;
                current = single(*to);
                break;
            }
            case 'Q':
            // A quadratic segment is stored as a cubic one: from (0,0) with control (3,3) to
            // (6,0), the cubic controls are (2,2) and (4,2).
            case 'T': {
                std::optional<QPointF> control;
                if (step == 'Q') {
                    control = point();
                } else {
                    const bool follows = QStringLiteral("QqTt").contains(previous);
                    control = follows ? 2 * current - lastQuadControl : current;
                }
                const auto to = control ? point() : std::nullopt;
                if (!to) {
                    broken = true;
                    break;
                }
                // The quadratic curve raised to a cubic one.
                AppendCubicTo(path, single(current + 2.0 / 3.0 * (*control - current)),
                    single(*to + 2.0 / 3.0 * (*control - *to)), single(*to));
                // For "T" this stores the mirrored control, so a chain of "T" commands keeps
                // mirroring from one segment to the next.
                lastQuadControl = *control;
                current = single(*to);
                break;
            }
            case 'A': {
                const auto rx = scan.number();
                const auto ry = rx ? scan.number() : std::nullopt;
                const auto rotation = ry ? scan.number() : std::nullopt;
                // The flags need flag() rather than number(), since they may be written without a
                // separator.
                const auto largeArc = rotation ? scan.flag() : std::nullopt;
                const auto sweep = largeArc ? scan.flag() : std::nullopt;
                const auto to = sweep ? point() : std::nullopt;
                if (!to) {
                    broken = true;
                    break;
                }
                arcTo(path, current, *rx, *ry, *rotation, *largeArc, *sweep, *to);
                current = single(*to);
                break;
            }
            case 'Z':
                // Closing is a line back to where the subpath began.
                current = subpathStart;
                // The list has no closing element, so "M0,0 L10,0 L10,10 Z" ends with a line to
                // 0,0 and is written back that way. Commands after "Z" continue from the subpath's
                // start.
                AppendLineTo(path, current);
                break;
            default:
                broken = true;
                break;
            }
            // Records what was drawn last for the smooth forms. Extra pairs after a move-to count
            // as "L"; other letters keep their case, which is why the checks above list both
            // cases.
            previous = step == 'M' || step == 'L' ? QChar(QLatin1Char(step)) : letter;
            first = false;
        }
        if (broken)
            break;
        command = scan.command();
    }
    // A coordinate beyond single precision cannot be drawn or written back: the path ends before it.
    CutSvgPathAtUnboundedPoint(path);
    return path;
}

QString PathToSvgText(const PathElements &path)
{
    QString text;
    auto append = [&text](const PathElement &element) {
        // Narrowed again here, so the text has single precision however the elements were put into
        // the list.
        text += FloatToText(double(SingleOrInfinity(element.point.x()))) + QLatin1Char(',')
            + FloatToText(double(SingleOrInfinity(element.point.y())));
    };
    for (qsizetype index = 0; index < path.size(); ++index) {
        const PathElement &element = path[index];
        switch (element.kind) {
        case PathElement::MoveTo:
            text += QLatin1Char('M');
            append(element);
            text += QLatin1Char(' ');
            break;
        case PathElement::LineTo:
            text += QLatin1Char('L');
            append(element);
            text += QLatin1Char(' ');
            break;
        case PathElement::CurveTo:
            text += QLatin1Char('C');
            append(element);
            // Writes the data points that follow and moves index past them; the bound stops this
            // at the end of the list.
            for (int data = 1; data <= 2 && index + 1 < path.size(); ++data) {
                text += QLatin1Char(' ');
                append(path[++index]);
            }
            text += QLatin1Char(' ');
            break;
        case PathElement::CurveData:
            break;
        }
    }
    return text;
}

} // namespace kirn
