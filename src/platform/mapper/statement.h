// One prepared SQLite statement. Values only ever reach SQL through its bound parameters.
#pragma once

#include "platform/mapper/sql_value.h"

#include <QString>

struct sqlite3_stmt;

namespace kirn::mapper {

class Database;

class Statement {
public:
    // Prepares the statement; raises SqliteError for SQL that SQLite rejects.
    Statement(Database &database, const QString &sql);
    ~Statement();

    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    // Parameters are counted from 1, as in SQLite.
    void bind(int index, const SqlValue &value);
    void bindNull(int index);
    void bindText(int index, const QString &text);
    void bindInt64(int index, qint64 number);
    void bindDouble(int index, double number);
    int parameterCount() const;

    // Steps once: true while a row is there, false when the statement is done.
    bool step();
    // Steps until the statement is done; for statements that return no rows.
    void execute();
    // The same, for a statement that changes rows: how many it changed.
    int executeCountingChanges();
    // Makes the statement ready to run again and clears its parameters.
    void reset();

    int columnCount() const;
    QString columnName(int index) const;
    bool columnIsNull(int index) const;
    SqlValue column(int index) const;
    qint64 columnInt64(int index) const;
    double columnDouble(int index) const;
    QString columnText(int index) const;

    const QString &sql() const { return m_sql; }

private:
    Database &m_database;
    QString m_sql;
    sqlite3_stmt *m_statement = nullptr;
};

} // namespace kirn::mapper
