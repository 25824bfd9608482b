#include "app/error_text.h"

#include "helpers/error.h"
#include "platform/mapper/database.h"
#include "platform/mapper/sqlite_error.h"

#include <sqlite3.h>

namespace kirn {

// SQLite undoes the statement (or the transaction) that found the storage full, so what was
// stored before stays as it was.
const QString kStorageFullText
    = QStringLiteral("The storage of this device is full, so the last change could not be saved. Nothing that was "
                     "saved before has been lost. Free some space on the device and try again.");
const QString kStorageReadOnlyText
    = QStringLiteral("The data folder of this device cannot be written, so the last change could not be saved. "
                     "Nothing that was saved before has been lost. Make the data folder writable again (its "
                     "permissions, or a storage that is mounted read-only) and try again.");
const QString kStoreBusyText
    = QStringLiteral("The data of this device is in use by another run of the program, so the last change could not "
                     "be saved. Nothing that was saved before has been lost. Try again when the other run has "
                     "finished.");

namespace {

// SQLite's primary result code of the error; 0 for an error that is not SQLite's.
int primaryCode(const std::exception &error)
{
    const auto *sqlite = dynamic_cast<const mapper::SqliteError *>(&error);
    return sqlite != nullptr ? (sqlite->resultCode() & 0xff) : 0;
}

// "SQLite error 19: UNIQUE constraint failed: T.C (INSERT INTO …)" without its number and statement.
QString sqliteWords(const QString &message)
{
    QString words = message;
    if (const qsizetype colon = words.indexOf(QLatin1String(": "));
        words.startsWith(QLatin1String("SQLite error ")) && colon > 0)
        words = words.mid(colon + 2);
    if (const qsizetype statement = words.indexOf(QLatin1String(" (")); statement > 0)
        words.truncate(statement);
    return words;
}

} // namespace

// The next start sets the damaged file aside, kept as it is, and begins with a new store.
const QString kStoreDamagedText
    = QStringLiteral("The local data on this device is damaged, so this could not be read or saved. Close KIRN and "
                     "start it again: the damaged data is then kept aside unchanged for your support, and KIRN "
                     "starts with new local data that a synchronisation fills from the server.");

bool IsStorageFull(const std::exception &error)
{
    return primaryCode(error) == SQLITE_FULL;
}

bool IsStorageReadOnly(const std::exception &error)
{
    // An open store whose folder turned read-only still reads, but its journal cannot be made
    // beside it: SQLite says it is "unable to open database file".
    const int code = primaryCode(error);
    return code == SQLITE_READONLY || code == SQLITE_CANTOPEN;
}

bool IsStoreBusy(const std::exception &error)
{
    const int code = primaryCode(error);
    return code == SQLITE_BUSY || code == SQLITE_LOCKED;
}

bool IsStorageFailure(const std::exception &error)
{
    return IsStorageFull(error) || IsStorageReadOnly(error) || IsStoreDamaged(error);
}

bool IsTooBigForStore(const std::exception &error)
{
    return primaryCode(error) == SQLITE_TOOBIG;
}

bool IsStoreDamaged(const std::exception &error)
{
    const auto *sqlite = dynamic_cast<const mapper::SqliteError *>(&error);
    return sqlite != nullptr && mapper::isDamageCode(sqlite->resultCode());
}

QString ErrorTextForPeople(const std::exception &error)
{
    if (IsStorageFull(error))
        return kStorageFullText;
    if (IsStoreDamaged(error))
        return kStoreDamagedText;
    if (IsStorageReadOnly(error))
        return kStorageReadOnlyText;
    if (IsStoreBusy(error))
        return kStoreBusyText;
    if (const auto *sqlite = dynamic_cast<const mapper::SqliteError *>(&error))
        return QStringLiteral("The data could not be saved on this device: ") + sqliteWords(sqlite->message());
    if (const auto *own = dynamic_cast<const Error *>(&error))
        return own->message();
    return QString::fromLocal8Bit(error.what());
}

} // namespace kirn
