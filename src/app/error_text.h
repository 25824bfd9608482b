// What a person is told of an error that ends an action: a full or read-only storage, a store held
// by another run, or a damaged store in plain words; any other refusal of the store with SQLite's own
// words but never the statement (that belongs in the log only); any other error with its own message.
#pragma once

#include <QString>

#include <exception>

namespace kirn {

extern const QString kStorageFullText;
extern const QString kStorageReadOnlyText;
extern const QString kStoreBusyText;

extern const QString kStoreDamagedText;

// The local store could not write because the device's storage is full.
bool IsStorageFull(const std::exception &error);
// The local store's file is damaged (SQLite found a page or a file that is not its own).
bool IsStoreDamaged(const std::exception &error);
// The local store could not write because its file or folder may not be written.
bool IsStorageReadOnly(const std::exception &error);
// Another connection held the store longer than the store waits for it.
bool IsStoreBusy(const std::exception &error);
// A failure of the device's storage itself, which trying again at once cannot mend.
bool IsStorageFailure(const std::exception &error);
// The store refused a value as too large for it ("string or blob too big").
bool IsTooBigForStore(const std::exception &error);

QString ErrorTextForPeople(const std::exception &error);

} // namespace kirn
