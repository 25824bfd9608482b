/*
 * Owns one prepared statement and moves values between Qt types and SQLite. A run binds the
 * parameters, calls step() until it returns false and reads the columns after each true; reset()
 * must come before the next binding, since SQLite refuses to bind while a run is under way. Result
 * codes of preparing, binding and stepping go to checkResult() together with the SQL. The Database
 * is held by reference and must outlive the statement.
 */
#include "platform/mapper/statement.h"

#include "platform/mapper/database.h"

#include <sqlite3.h>

namespace kirn::mapper {

Statement::Statement(Database &database, const QString &sql)
    : m_database(database)
    , m_sql(sql)
{
    // The length is in bytes, so 8 characters count as 16. The persistent flag tells SQLite that
    // the statement will be kept and reused. When preparing fails, SQLite leaves m_statement null,
    // so nothing leaks although the destructor won't run.
    const int result = sqlite3_prepare16_v3(database.handle(), sql.utf16(), int(sql.size() * sizeof(char16_t)),
        SQLITE_PREPARE_PERSISTENT, &m_statement, nullptr);
    checkResult(database.handle(), result, sql);
}

Statement::~Statement()
{
    sqlite3_finalize(m_statement);
}

void Statement::bind(int index, const SqlValue &value)
{
    struct Binder {
        Statement &statement;
        int index;
        void operator()(std::monostate) const { statement.bindNull(index); }
        void operator()(qint64 number) const { statement.bindInt64(index, number); }
        void operator()(double number) const { statement.bindDouble(index, number); }
        void operator()(const QString &text) const { statement.bindText(index, text); }
        void operator()(const QByteArray &blob) const
        {
            // SQLITE_TRANSIENT makes SQLite copy the bytes during the call, so the blob may go
            // away before the statement runs.
            checkResult(statement.m_database.handle(),
                sqlite3_bind_blob64(
                    statement.m_statement, index, blob.constData(), sqlite3_uint64(blob.size()), SQLITE_TRANSIENT),
                statement.m_sql);
        }
    };
    std::visit(Binder { *this, index }, value);
}

void Statement::bindNull(int index)
{
    checkResult(m_database.handle(), sqlite3_bind_null(m_statement, index), m_sql);
}

void Statement::bindText(int index, const QString &text)
{
    // A null QString would bind as NULL; an empty text must stay an empty text.
    static const char16_t empty = 0;
    const void *data = text.isNull() ? static_cast<const void *>(&empty) : static_cast<const void *>(text.utf16());
    checkResult(m_database.handle(),
        sqlite3_bind_text64(m_statement, index, static_cast<const char *>(data),
            sqlite3_uint64(text.size() * sizeof(char16_t)), SQLITE_TRANSIENT, SQLITE_UTF16),
        m_sql);
}

void Statement::bindInt64(int index, qint64 number)
{
    checkResult(m_database.handle(), sqlite3_bind_int64(m_statement, index, number), m_sql);
}

void Statement::bindDouble(int index, double number)
{
    checkResult(m_database.handle(), sqlite3_bind_double(m_statement, index, number), m_sql);
}

int Statement::parameterCount() const
{
    return sqlite3_bind_parameter_count(m_statement);
}

bool Statement::step()
{
    const int result = sqlite3_step(m_statement);
    if (result == SQLITE_ROW)
        return true;
    if (result == SQLITE_DONE)
        return false;
    // The statement must be reset before it can run again; the error is the step's.
    sqlite3_reset(m_statement);
    checkResult(m_database.handle(), result, m_sql);
    return false;
}

void Statement::execute()
{
    while (step()) { }
}

// Useful for INSERT, UPDATE and DELETE: other statements leave SQLite's count as it was. Rows
// changed by triggers or foreign key actions aren't counted.
int Statement::executeCountingChanges()
{
    // The count is the connection's: no other statement of it may run in between.
    sqlite3_mutex *lock = sqlite3_db_mutex(m_database.handle());
    // The connection's mutex is recursive, so the SQLite calls inside execute() can take it again
    // on this thread.
    sqlite3_mutex_enter(lock);
    try {
        execute();
    } catch (...) {
        sqlite3_mutex_leave(lock);
        throw;
    }
    const int changed = sqlite3_changes(m_database.handle());
    sqlite3_mutex_leave(lock);
    return changed;
}

// sqlite3_reset() alone would keep the old values bound; a parameter not bound again is NULL in
// the next run. Its result only repeats the error of the last step.
void Statement::reset()
{
    sqlite3_reset(m_statement);
    sqlite3_clear_bindings(m_statement);
}

int Statement::columnCount() const
{
    return sqlite3_column_count(m_statement);
}

QString Statement::columnName(int index) const
{
    return QString::fromUtf8(sqlite3_column_name(m_statement, index));
}

bool Statement::columnIsNull(int index) const
{
    return sqlite3_column_type(m_statement, index) == SQLITE_NULL;
}

// Follows the type of the stored value, not the column's declared one. The type is asked first,
// because it is undefined once SQLite has converted the value.
SqlValue Statement::column(int index) const
{
    switch (sqlite3_column_type(m_statement, index)) {
    case SQLITE_INTEGER:
        return columnInt64(index);
    case SQLITE_FLOAT:
        return columnDouble(index);
    case SQLITE_TEXT:
        return columnText(index);
    case SQLITE_BLOB: {
        const void *data = sqlite3_column_blob(m_statement, index);
        // Copied, since SQLite's pointer dies with the next step. A blob of no bytes comes as a
        // null pointer and becomes an empty array, not NULL.
        return QByteArray(static_cast<const char *>(data), sqlite3_column_bytes(m_statement, index));
    }
    default:
        return std::monostate {};
    }
}

// NULL reads as 0 here; columnIsNull() tells the two apart.
qint64 Statement::columnInt64(int index) const
{
    return sqlite3_column_int64(m_statement, index);
}

double Statement::columnDouble(int index) const
{
    return sqlite3_column_double(m_statement, index);
}

QString Statement::columnText(int index) const
{
    const void *data = sqlite3_column_text16(m_statement, index);
    // Asked after the text, whose conversion to UTF-16 settles the size: 6 bytes make 3
    // characters.
    const int bytes = sqlite3_column_bytes16(m_statement, index);
    if (!data)
        return QStringLiteral("");
    return QString(reinterpret_cast<const QChar *>(data), bytes / int(sizeof(QChar)));
}

} // namespace kirn::mapper
