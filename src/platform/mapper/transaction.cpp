/*
 * Opens a savepoint for each object and ends it once, guarded by m_open. Ending a savepoint also
 * ends those opened after it, so nested objects must end in reverse order, as scopes do.
 */
#include "platform/mapper/transaction.h"

#include "platform/mapper/database.h"

#include <atomic>

namespace kirn::mapper {

namespace {

QString nextSavepointName()
{
    static std::atomic<quint64> counter { 0 };
    return QStringLiteral("kirn_sp_%1").arg(++counter);
}

} // namespace

Transaction::Transaction(Database &database)
    : m_database(database)
    , m_savepoint(nextSavepointName())
{
    m_database.execute(QStringLiteral("SAVEPOINT ") + m_savepoint);
}

Transaction::~Transaction()
{
    if (!m_open)
        return;
    try {
        rollback();
    } catch (...) {
        // A failing rollback leaves SQLite to roll back when the connection closes.
    }
}

void Transaction::commit()
{
    if (!m_open)
        return;
    m_database.execute(QStringLiteral("RELEASE ") + m_savepoint);
    // Cleared only after RELEASE has worked: when it raises, the destructor still rolls back.
    m_open = false;
}

void Transaction::rollback()
{
    if (!m_open)
        return;
    // Cleared first, so a rollback that raises isn't tried again by the destructor.
    m_open = false;
    m_database.execute(QStringLiteral("ROLLBACK TO ") + m_savepoint);
    // ROLLBACK TO undoes the changes but keeps the savepoint open; RELEASE removes it.
    m_database.execute(QStringLiteral("RELEASE ") + m_savepoint);
}

ReadBatch::ReadBatch(Database &database)
    : m_database(database)
    , m_savepoint(nextSavepointName())
{
    m_database.execute(QStringLiteral("SAVEPOINT ") + m_savepoint);
}

ReadBatch::~ReadBatch()
{
    try {
        end();
    } catch (...) {
        // Left to the next release on the connection, or to its close.
    }
}

void ReadBatch::end()
{
    if (!m_open)
        return;
    m_database.execute(QStringLiteral("RELEASE ") + m_savepoint);
    m_open = false;
}

} // namespace kirn::mapper
