// What a person is told of an error that ends an action: a full storage and a damaged store in
// plain words (the statement that failed belongs in the log only), any other error with its own
// message.
#pragma once

#include <QString>

#include <exception>

namespace kirn {

extern const QString kStorageFullText;

extern const QString kStoreDamagedText;

// The local store could not write because the device's storage is full.
bool IsStorageFull(const std::exception &error);
// The local store's file is damaged (SQLite found a page or a file that is not its own).
bool IsStoreDamaged(const std::exception &error);
QString ErrorTextForPeople(const std::exception &error);

} // namespace kirn
