/*
 * Opens and configures an SQLite connection and turns failing result codes into SqliteError. Calls
 * made through execute end in checkResult, which reads the connection's latest error, leaves a
 * damage mark if the code calls for one, and throws. The constructor reports a failed open itself,
 * because the handle must be closed before the exception leaves.
 */
#include "platform/mapper/database.h"

#include "platform/mapper/sqlite_error.h"
#include "platform/mapper/statement.h"

#include <QFile>

#include <sqlite3.h>

namespace kirn::mapper {

namespace {

// How long a statement waits for a lock held by another connection before it gives up.
constexpr int kBusyTimeoutMs = 5000;

// Adds the message to the damage mark of the connection's main file; a temporary or in-memory
// database has no file to mark.
void leaveDamageMark(sqlite3 *handle, const QString &message)
{
    const char *fileName = sqlite3_db_filename(handle, "main");
    if (fileName == nullptr || *fileName == '\0' || sqlite3_db_readonly(handle, "main") == 1)
        return;
    QFile mark(damageMarkOf(QString::fromUtf8(fileName)));
    if (mark.open(QIODevice::WriteOnly | QIODevice::Append))
        mark.write(message.toUtf8() + '\n');
}

} // namespace

bool isDamageCode(int resultCode)
{
    // The low byte of an extended code is its primary code: 267 & 0xff is 11, SQLITE_CORRUPT.
    const int primary = resultCode & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

QString damageMarkOf(const QString &databaseFile)
{
    return databaseFile + QStringLiteral("-damaged");
}

void checkResult(sqlite3 *handle, int resultCode, const QString &context)
{
    if (resultCode == SQLITE_OK || resultCode == SQLITE_ROW || resultCode == SQLITE_DONE)
        return;
    // The connection keeps only its latest error, so this must run before any other call on the
    // same handle. Without a handle only the bare code can be described.
    const int extended = handle ? sqlite3_extended_errcode(handle) : resultCode;
    const QString message
        = handle ? QString::fromUtf8(sqlite3_errmsg(handle)) : QString::fromUtf8(sqlite3_errstr(resultCode));
    // Message and context are filled in by one arg call, so a percent sign inside the SQL text is
    // not taken for a placeholder.
    const QString text = QStringLiteral("SQLite error %1: %2 (%3)").arg(extended).arg(message, context);
    if (handle && isDamageCode(extended))
        leaveDamageMark(handle, text);
    throw SqliteError(text, extended);
}

Database::Database(const QString &fileName)
    : Database(fileName, OpenMode::ReadWrite)
{
}

Database::Database(const QString &fileName, OpenMode mode)
    : m_fileName(fileName)
{
    const int flags = (mode == OpenMode::ReadOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE)
        | SQLITE_OPEN_FULLMUTEX;
    const int result = sqlite3_open_v2(fileName.toUtf8().constData(), &m_handle, flags, nullptr);
    if (result != SQLITE_OK) {
        const QString message
            = m_handle ? QString::fromUtf8(sqlite3_errmsg(m_handle)) : QString::fromUtf8(sqlite3_errstr(result));
        // SQLite usually hands out a handle even when opening fails. It has to be closed, but only
        // after its message has been copied.
        sqlite3_close_v2(m_handle);
        m_handle = nullptr;
        throw SqliteError(QStringLiteral("SQLite error %1: %2 (open %3)").arg(result).arg(message, fileName), result);
    }
    // From here on calls return extended codes, which is why isDamageCode masks them.
    sqlite3_extended_result_codes(m_handle, 1);
    sqlite3_busy_timeout(m_handle, kBusyTimeoutMs);
    setForeignKeysEnabled(true);
}

Database::~Database()
{
    // Statements still open are finalised by their owners; close_v2 defers the close until then.
    sqlite3_close_v2(m_handle);
}

void Database::execute(const QString &sql)
{
    char *error = nullptr;
    const int result = sqlite3_exec(m_handle, sql.toUtf8().constData(), nullptr, nullptr, &error);
    // The separate copy of the message is freed at once, as checkResult may throw and reads the
    // text from the handle anyway.
    sqlite3_free(error);
    checkResult(m_handle, result, sql);
}

void Database::setForeignKeysEnabled(bool enabled)
{
    execute(enabled ? QStringLiteral("PRAGMA foreign_keys = ON") : QStringLiteral("PRAGMA foreign_keys = OFF"));
}

bool Database::foreignKeysEnabled()
{
    Statement query(*this, QStringLiteral("PRAGMA foreign_keys"));
    return query.step() && query.columnInt64(0) != 0;
}

int Database::changes() const
{
    return sqlite3_changes(m_handle);
}

bool Database::inTransaction() const
{
    // Autocommit is off exactly while a transaction is open.
    return sqlite3_get_autocommit(m_handle) == 0;
}

} // namespace kirn::mapper
