// Unit counts of the unique items and the case totals in 64 bits: the count of one area times the
// copies of that area, summed over the areas, goes well beyond 32 bits; a count beyond 64 bits is
// refused with a message instead of wrapping round.
#pragma once

#include <QString>

namespace kirn {

// sum + count × multiplicity; raises an Error naming the item when the result leaves 64 bits.
qint64 AddUnitCount(qint64 sum, qint64 count, qint64 multiplicity, const QString &itemTitle);

} // namespace kirn
