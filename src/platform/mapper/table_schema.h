// The layout of one table as the mapper wants it: columns in order, the key and the foreign keys.
#pragma once

#include <QString>

#include <vector>

namespace kirn::mapper {

// How SQLite keeps a column's values.
enum class SqlType { Integer, Real, Text, Blob };

struct ColumnSchema {
    QString name;
    SqlType type = SqlType::Text;
    // The type name written into the table ("GUID", "VARCHAR(100)", "INTEGER", …); it records the
    // width of a text column.
    QString declaredType;
    bool required = false; // NOT NULL
    bool primaryKey = false;
    // Foreign key: the table and column this column refers to; empty for none.
    QString referencedTable;
    QString referencedColumn;
};

struct TableSchema {
    QString name;
    std::vector<ColumnSchema> columns;

    const ColumnSchema *findColumn(const QString &columnName) const;
};

// Column names are compared ignoring case, as SQLite does.
bool sameName(const QString &a, const QString &b);

// The SQL text of a name, quoted so that no name can change what a statement does.
QString quoteName(const QString &name);

} // namespace kirn::mapper
