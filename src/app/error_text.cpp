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

// The next start sets the damaged file aside, kept as it is, and begins with a new store.
const QString kStoreDamagedText
    = QStringLiteral("The local data on this device is damaged, so this could not be read or saved. Close KIRN and "
                     "start it again: the damaged data is then kept aside unchanged for your support, and KIRN "
                     "starts with new local data that a synchronisation fills from the server.");

bool IsStorageFull(const std::exception &error)
{
    const auto *sqlite = dynamic_cast<const mapper::SqliteError *>(&error);
    return sqlite != nullptr && (sqlite->resultCode() & 0xff) == SQLITE_FULL;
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
    if (const auto *own = dynamic_cast<const Error *>(&error))
        return own->message();
    return QString::fromLocal8Bit(error.what());
}

} // namespace kirn
