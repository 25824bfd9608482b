/*
 * Finds columns and compares names without regard to case, and quotes names for use in SQL.
 */
#include "platform/mapper/table_schema.h"

namespace kirn::mapper {

const ColumnSchema *TableSchema::findColumn(const QString &columnName) const
{
    for (const ColumnSchema &column : columns)
        if (sameName(column.name, columnName))
            return &column;
    return nullptr;
}

bool sameName(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

QString quoteName(const QString &name)
{
    QString quoted = name;
    // A quote inside a quoted name is written twice: a"b becomes "a""b".
    quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

} // namespace kirn::mapper
