/*
 * Collects conditions in call order and one sort column, a later orderBy replacing the earlier;
 * both calls can be chained.
 */
#include "platform/mapper/criteria.h"

namespace kirn::mapper {

Criteria &Criteria::where(const QString &column, Operator op, const SqlValue &value)
{
    m_conditions.push_back({ column, op, value });
    return *this;
}

Criteria &Criteria::orderBy(const QString &column, bool descending)
{
    m_orderColumn = column;
    m_descending = descending;
    return *this;
}

} // namespace kirn::mapper
