/*
 * Captures a database and a photo folder as comparable text and reports how two captures differ.
 * LookStore holds one capture, with rows keyed by rowid and photos by file name. LookStoreReader
 * keeps a connection and the last capture, and reads everything again only when SQLite's data
 * version or the photo listing has moved. It can also copy the database to a snapshot file and
 * back, for which SaveSnapshot must have run before RestoreSnapshot.
 */
#include "look_store.h"

#include "platform/mapper/statement.h"

#include <sqlite3.h>

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

namespace kirn {

namespace {

// Characters kept on each side of the difference, so a cut holds at most 140 characters besides
// its ellipses.
constexpr qsizetype kShownAround = 70;

// The part of each value around their first difference, so that a line of the report shows what
// changed inside a long JSON text.
std::pair<QString, QString> aroundFirstDifference(const QString &before, const QString &after)
{
    // Ends at the shorter length when one value begins the other: "abc" and "abcd" first differ at
    // 3.
    qsizetype first = 0;
    while (first < before.size() && first < after.size() && before.at(first) == after.at(first))
        ++first;
    const auto cut = [first](const QString &text) {
        // For a difference at 100 in a text of 300 characters, this keeps 30 up to 170 and marks
        // both ends as cut. The difference never lies past the end of either text, so from cannot
        // exceed to.
        const qsizetype from = std::max<qsizetype>(0, first - kShownAround);
        const qsizetype to = std::min<qsizetype>(text.size(), first + kShownAround);
        return (from > 0 ? QStringLiteral("…") : QString()) + text.mid(from, to - from)
            + (to < text.size() ? QStringLiteral("…") : QString());
    };
    return { cut(before), cut(after) };
}

// A row added or removed, by its columns that hold a value.
QString rowText(const QStringList &columns, const QStringList &values)
{
    QStringList held;
    // Values are in the form SQL's quote() gives, where a bare NULL is a null and the text NULL
    // would carry apostrophes. Compared with an empty string the difference is at 0, so a long
    // value shows its first 70 characters.
    for (qsizetype i = 0; i < columns.size() && i < values.size(); ++i)
        if (values.at(i) != u"NULL")
            held << columns.at(i) + QLatin1Char('=') + aroundFirstDifference(QString(), values.at(i)).second;
    return held.join(QStringLiteral(", "));
}

} // namespace

LookStore LookStore::Read(mapper::Database &store, const QString &photoFolder)
{
    LookStore state;
    QStringList tables;
    {
        mapper::Statement query(store,
            QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%' "
                           "ORDER BY name"));
        while (query.step())
            tables << query.columnText(0);
    }
    for (const QString &name : tables) {
        Table table;
        {
            mapper::Statement query(
                store, QStringLiteral("SELECT name FROM pragma_table_info('%1') ORDER BY cid").arg(name));
            while (query.step())
                table.columns << query.columnText(0);
        }
        if (table.columns.isEmpty())
            continue;
        // quote() turns each value into an SQL literal, which keeps types apart: the number 1
        // reads 1, the text reads '1', and a blob becomes hex digits.
        QStringList quoted;
        for (const QString &column : table.columns)
            quoted << QStringLiteral("quote(\"%1\")").arg(column);
        // The rowid comes first, so the table's own columns start at index 1. It identifies a row
        // between captures: one deleted and inserted again under the same rowid counts as changed,
        // not as removed and added.
        mapper::Statement rows(store,
            QStringLiteral("SELECT rowid, %1 FROM \"%2\" ORDER BY rowid").arg(quoted.join(QLatin1Char(',')), name));
        while (rows.step()) {
            QStringList values;
            for (int column = 0; column < table.columns.size(); ++column)
                values << rows.columnText(column + 1);
            table.rows.insert(rows.columnText(0).toLongLong(), values);
        }
        state.m_tables.insert(name, table);
    }
    // Subfolders are not entered, and a file that cannot be opened gets no entry.
    QDirIterator files(photoFolder, QDir::Files);
    while (files.hasNext()) {
        QFile photo(files.next());
        if (photo.open(QIODevice::ReadOnly))
            state.m_photos.insert(QFileInfo(photo).fileName(),
                QString::fromLatin1(QCryptographicHash::hash(photo.readAll(), QCryptographicHash::Sha256).toHex()));
    }
    return state;
}

QStringList LookStore::ChangesSince(const LookStore &before) const
{
    QStringList changes;
    // Names from both captures, so that a table found in only one is compared too. The other side
    // is then an empty Table, and the difference shows as a change of columns.
    QStringList tables = m_tables.keys() + before.m_tables.keys();
    tables.removeDuplicates();
    tables.sort();
    for (const QString &name : tables) {
        const Table was = before.m_tables.value(name);
        const Table now = m_tables.value(name);
        if (was == now)
            continue;
        // Values are matched by position, which means nothing once the columns differ, so the rows
        // of such a table are not compared.
        if (was.columns != now.columns) {
            changes << QStringLiteral("%1: columns %2 -> %3")
                           .arg(name, was.columns.join(QLatin1Char(',')), now.columns.join(QLatin1Char(',')));
            continue;
        }
        // Changed values, a line a column; rows added or removed, a line a row.
        QMap<QString, QStringList> byColumn;
        // Gathers changes by column, so one column changed in two rows gives a single line such as
        // "T.c (row 4: 1 -> 2; row 7: 1 -> 3)".
        for (auto row = was.rows.begin(); row != was.rows.end(); ++row) {
            if (!now.rows.contains(row.key())) {
                changes << QStringLiteral("%1 row %2 removed: %3")
                               .arg(name)
                               .arg(row.key())
                               .arg(rowText(was.columns, row.value()));
                continue;
            }
            const QStringList &after = now.rows[row.key()];
            for (qsizetype column = 0; column < was.columns.size(); ++column) {
                if (row.value().at(column) == after.at(column))
                    continue;
                const auto [b, a] = aroundFirstDifference(row.value().at(column), after.at(column));
                // Passing b and a in one arg call fills both places at once, so a "%3" inside the
                // old value is not taken for a place marker.
                byColumn[was.columns.at(column)] << QStringLiteral("row %1: %2 -> %3").arg(row.key()).arg(b, a);
            }
        }
        for (auto column = byColumn.begin(); column != byColumn.end(); ++column)
            changes << QStringLiteral("%1.%2 (%3)").arg(name, column.key(), column.value().join(QStringLiteral("; ")));
        // The pass above goes over the earlier rows only, so new rows need a pass of their own.
        for (auto row = now.rows.begin(); row != now.rows.end(); ++row)
            if (!was.rows.contains(row.key()))
                changes << QStringLiteral("%1 row %2 added: %3")
                               .arg(name)
                               .arg(row.key())
                               .arg(rowText(now.columns, row.value()));
    }
    QStringList photos = m_photos.keys() + before.m_photos.keys();
    photos.removeDuplicates();
    photos.sort();
    for (const QString &photo : photos) {
        // The hashes are compared only once both captures are known to hold the name. A renamed
        // photo gives two lines, one added and one removed.
        if (!before.m_photos.contains(photo))
            changes << QStringLiteral("photo folder: %1 added").arg(photo);
        else if (!m_photos.contains(photo))
            changes << QStringLiteral("photo folder: %1 removed").arg(photo);
        else if (before.m_photos.value(photo) != m_photos.value(photo))
            changes << QStringLiteral("photo folder: %1 rewritten").arg(photo);
    }
    return changes;
}

// Searches the quoted form of the values, in which an apostrophe is doubled; column names and
// photos are not searched.
bool LookStore::Holds(const QString &text) const
{
    for (const Table &table : m_tables)
        for (const QStringList &row : table.rows)
            for (const QString &value : row)
                if (value.contains(text))
                    return true;
    return false;
}

// Gives the new values, in quoted form. A row without an earlier counterpart gives all of its
// values, and a removed row gives none.
QStringList LookStore::ValuesChangedSince(const LookStore &before) const
{
    QStringList values;
    for (auto table = m_tables.begin(); table != m_tables.end(); ++table) {
        const Table was = before.m_tables.value(table.key());
        for (auto row = table->rows.begin(); row != table->rows.end(); ++row) {
            const QStringList earlier = was.rows.value(row.key());
            for (qsizetype column = 0; column < row->size(); ++column)
                if (column >= earlier.size() || earlier.at(column) != row->at(column))
                    values << row->at(column);
        }
    }
    return values;
}

namespace {

// Copies one database over another through SQLite's backup, page for page, rowids and all.
void CopyDatabase(mapper::Database &from, mapper::Database &to)
{
    // SQLite reports backup errors on the destination connection, hence to.handle() in both
    // checks.
    sqlite3_backup *backup = sqlite3_backup_init(to.handle(), "main", from.handle(), "main");
    mapper::checkResult(to.handle(), backup ? SQLITE_OK : sqlite3_errcode(to.handle()), QStringLiteral("backup"));
    // -1 copies all the pages in one step, and success is SQLITE_DONE rather than SQLITE_OK.
    const int stepped = sqlite3_backup_step(backup, -1);
    // Finishing releases the backup, so it comes before the check, whatever the step returned.
    const int finished = sqlite3_backup_finish(backup);
    mapper::checkResult(to.handle(), stepped == SQLITE_DONE ? finished : stepped, QStringLiteral("backup"));
}

} // namespace

// The connection stays open for the reader's whole life because data versions can be compared only
// within one connection.
LookStoreReader::LookStoreReader(const QString &databaseFile, const QString &photoFolder)
    : m_store(databaseFile)
    , m_photoFolder(photoFolder)
    , m_snapshotFile(databaseFile + QStringLiteral(".look-snapshot"))
{
}

void LookStoreReader::SaveSnapshot()
{
    QFile::remove(m_snapshotFile);
    mapper::Database snapshot(m_snapshotFile);
    CopyDatabase(m_store, snapshot);
}

// Needs a snapshot saved earlier. Only the database is put back; the photo folder stays as it is.
void LookStoreReader::RestoreSnapshot()
{
    mapper::Database snapshot(m_snapshotFile);
    CopyDatabase(snapshot, m_store);
    // The copy is this connection's own write, which SQLite's data version does not count.
    m_dataVersion = -1;
}

QString LookStoreReader::photoListing() const
{
    QStringList listing;
    QDirIterator files(m_photoFolder, QDir::Files);
    while (files.hasNext()) {
        const QFileInfo file(files.next());
        listing << QStringLiteral("%1 %2 %3")
                       .arg(file.fileName())
                       .arg(file.size())
                       .arg(file.lastModified().toMSecsSinceEpoch());
    }
    // The iterator promises no order, so sorting keeps an unchanged folder from looking changed.
    listing.sort();
    return listing.join(QLatin1Char('\n'));
}

// The reference is to the reader's own state, which a later Read may overwrite; copy it to keep a
// "before" for ChangesSince.
const LookStore &LookStoreReader::Read()
{
    qint64 version = 0;
    {
        // This number moves when another connection, such as the program's, commits a change.
        mapper::Statement query(m_store, QStringLiteral("PRAGMA data_version"));
        if (query.step())
            version = query.columnText(0).toLongLong();
    }
    const QString listing = photoListing();
    // Version and listing were taken before the capture, so a change made while it is being read
    // still differs at the next call.
    if (version != m_dataVersion || listing != m_photoListing) {
        m_state = LookStore::Read(m_store, m_photoFolder);
        m_dataVersion = version;
        m_photoListing = listing;
    }
    return m_state;
}

} // namespace kirn
