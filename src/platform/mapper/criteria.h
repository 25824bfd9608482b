// Conditions on the stored columns of a class, for listing, counting and finding the first object.
// Column names are checked against the class's table; values are always bound parameters.
#pragma once

#include "platform/mapper/sql_value.h"

#include <QString>

#include <vector>

namespace kirn::mapper {

class Criteria {
public:
    enum class Operator { Equal, NotEqual, Less, LessOrEqual, Greater, GreaterOrEqual, Like, IsNull, IsNotNull };

    struct Condition {
        QString column;
        Operator op = Operator::Equal;
        SqlValue value;
    };

    Criteria &where(const QString &column, Operator op, const SqlValue &value = {});
    Criteria &equal(const QString &column, const SqlValue &value) { return where(column, Operator::Equal, value); }
    Criteria &isNull(const QString &column) { return where(column, Operator::IsNull); }
    Criteria &orderBy(const QString &column, bool descending = false);

    const std::vector<Condition> &conditions() const { return m_conditions; }
    const QString &orderColumn() const { return m_orderColumn; }
    bool descending() const { return m_descending; }

private:
    std::vector<Condition> m_conditions;
    QString m_orderColumn;
    bool m_descending = false;
};

} // namespace kirn::mapper
