#include "model/store_check.h"

#include "platform/mapper/sqlite_error.h"
#include "platform/mapper/statement.h"

#include <QFileInfo>
#include <QStringList>

#include <future>
#include <mutex>

namespace kirn {

namespace {

struct CheckAhead {
    std::mutex mutex;
    QString fileName;
    std::future<std::optional<QString>> findings;
};

CheckAhead &checkAhead()
{
    static CheckAhead check;
    return check;
}

QString absolute(const QString &fileName)
{
    return QFileInfo(fileName).absoluteFilePath();
}

// On a read-only connection of its own, which leaves no mark of damage beside the file: what it
// finds is the opening's to say, as the start's finding, not as damage met while the program
// worked. A file SQLite finds damaged before the check can run is a finding too; a file it cannot
// open at all is left to the opening, which says why.
std::optional<QString> checkFile(const QString &fileName)
{
    try {
        mapper::Database database(fileName, mapper::Database::OpenMode::ReadOnly);
        return CheckedDamage(database);
    } catch (const mapper::SqliteError &error) {
        if (mapper::isDamageCode(error.resultCode()))
            return QStringLiteral("SQLite's check at the start met: ") + error.message();
        return std::nullopt;
    } catch (const std::exception &) {
        return std::nullopt;
    }
}

} // namespace

bool HasJournal(const QString &fileName)
{
    for (const QString &part : { QStringLiteral("-journal"), QStringLiteral("-wal") })
        if (QFileInfo(fileName + part).size() > 0)
            return true;
    return false;
}

// The quick check walks every table and index page (a zeroed page of any of them is found) and
// leaves out only the comparison of each index with its table, which would cost as much as
// reading the store several times over at each start.
QString CheckedDamage(mapper::Database &database)
{
    mapper::Statement check(database, QStringLiteral("PRAGMA quick_check(3)"));
    QStringList findings;
    while (check.step())
        findings << check.columnText(0);
    if (findings == QStringList { QStringLiteral("ok") })
        return QString();
    return QStringLiteral("SQLite's check found: ") + findings.join(QStringLiteral("; "));
}

void StartStoreCheckAhead(const QString &fileName)
{
    // A missing file would be made by the check's connection; a journal is the opening's to play
    // back, before the file's size says anything.
    if (!QFileInfo(fileName).isFile() || HasJournal(fileName))
        return;
    CheckAhead &check = checkAhead();
    const std::lock_guard lock(check.mutex);
    check.fileName = absolute(fileName);
    check.findings = std::async(std::launch::async, checkFile, check.fileName);
}

std::optional<QString> TakeStoreCheckAhead(const QString &fileName)
{
    CheckAhead &check = checkAhead();
    const std::lock_guard lock(check.mutex);
    if (!check.findings.valid() || check.fileName != absolute(fileName))
        return std::nullopt;
    check.fileName.clear();
    return check.findings.get();
}

} // namespace kirn
