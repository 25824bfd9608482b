/*
 * Adds one checked product to a running sum; the addition is skipped once the product has
 * overflowed, and either overflow raises the error.
 */
#include "proposal/unit_counts.h"

#include "helpers/error.h"

namespace kirn {

qint64 AddUnitCount(qint64 sum, qint64 count, qint64 multiplicity, const QString &itemTitle)
{
    qint64 units = 0;
    qint64 result = 0;
    if (__builtin_mul_overflow(count, multiplicity, &units) || __builtin_add_overflow(sum, units, &result))
        throw Error(QStringLiteral("The count of \"%1\" is too large to calculate.").arg(itemTitle));
    return result;
}

} // namespace kirn
