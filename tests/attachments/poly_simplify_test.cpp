// Stroke simplification: which points a stroke keeps, worked out by hand for each span.
#include "attachments/poly_simplify.h"

#include <gtest/gtest.h>

using namespace kirn;

TEST(PolySimplifyTest, KeepsThePointsFurtherThanTheToleranceFromTheirChord)
{
    using Points = QList<QPointF>;
    const struct {
        const char *name;
        double tolerance;
        Points points;
        Points kept;
    } table[] = {
        { "no point", 1, {}, {} },
        { "one point", 1, { { 3, 4 } }, {} },
        { "a tap", 1, { { 3, 4 }, { 3, 4 }, { 3, 4 } }, { { 3, 4 }, { 3, 4 } } },
        { "straight", 1, { { 0, 0 }, { 1, 0.5 }, { 2, -0.5 }, { 3, 0 } }, { { 0, 0 }, { 3, 0 } } },
        { "corner", 1, { { 0, 0 }, { 5, 0 }, { 5, 5 } }, { { 0, 0 }, { 5, 0 }, { 5, 5 } } },
        // Exactly at the tolerance is not beyond it.
        { "at the tolerance", 1, { { 0, 0 }, { 1, 1 }, { 2, 0 } }, { { 0, 0 }, { 2, 0 } } },
        { "just beyond", 0.99, { { 0, 0 }, { 1, 1 }, { 2, 0 } }, { { 0, 0 }, { 1, 1 }, { 2, 0 } } },
        // Before the first point and past the last: distances to those points.
        { "behind the start", 1, { { 0, 0 }, { -2, 0 }, { 1, 0 } }, { { 0, 0 }, { -2, 0 }, { 1, 0 } } },
        { "past the end", 1, { { 0, 0 }, { 5, 0 }, { 2, 0 } }, { { 0, 0 }, { 5, 0 }, { 2, 0 } } },
        // A closed loop: the chord has no length.
        { "closed loop", 1, { { 0, 0 }, { 0, 3 }, { 0, 0 } }, { { 0, 0 }, { 0, 3 }, { 0, 0 } } },
        // (1, 2) and (3, 2) are both 2 from the chord; the first wins and then (3, 2) lies within
        // 1.5 of the chord from (1, 2) to (4, 0).
        { "first of equal maxima", 1.5, { { 0, 0 }, { 1, 2 }, { 3, 2 }, { 4, 0 } }, { { 0, 0 }, { 1, 2 }, { 4, 0 } } },
        // Recursion on both sides of a kept point.
        { "zigzag", 1, { { 0, 0 }, { 2, 3 }, { 4, 0 }, { 6, 3 }, { 8, 0 } },
            { { 0, 0 }, { 2, 3 }, { 4, 0 }, { 6, 3 }, { 8, 0 } } },
    };
    for (const auto &c : table)
        EXPECT_EQ(PolySimplifyFloat2D(c.tolerance, c.points), c.kept) << c.name;
}

// Points are singles: 0.1 is taken as the single nearest to it.
TEST(PolySimplifyTest, PointsAreKeptAsSingles)
{
    const QList<QPointF> kept = PolySimplifyFloat2D(1, { { 0.1, 0.2 }, { 7.3, 0.2 } });
    ASSERT_EQ(kept.size(), 2);
    EXPECT_EQ(kept[0], QPointF(double(0.1f), double(0.2f)));
    EXPECT_EQ(kept[1], QPointF(double(7.3f), double(0.2f)));
}
