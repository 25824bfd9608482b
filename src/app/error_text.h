// What a person is told of an error that ends an action: a full storage in plain words (the
// statement that failed belongs in the log only), any other error with its own message.
#pragma once

#include <QString>

#include <exception>

namespace kirn {

extern const QString kStorageFullText;

// The local store could not write because the device's storage is full.
bool IsStorageFull(const std::exception &error);
QString ErrorTextForPeople(const std::exception &error);

} // namespace kirn
