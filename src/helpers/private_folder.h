// The data folders hold clients' names, addresses and telephone numbers: only the account that
// runs the program may enter them (0700) and read their files (0600).
#pragma once

#include <QString>

namespace kirn {

// Creates the folder with its missing parents when it does not exist and leaves it, new or not,
// open to its owner alone. False when it cannot be created.
bool MakePrivateFolder(const QString &path);

// Leaves an existing file readable and writable by its owner alone.
void MakePrivateFile(const QString &fileName);

// A data folder made before its files were kept private: the folder, each folder in it and each
// file directly in those, owner alone. Returns what MakePrivateFolder does.
bool TightenDataFolder(const QString &path);

} // namespace kirn
