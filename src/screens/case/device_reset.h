// The reset of a device at logout: the photo and catalog files, every business object of the
// local store, the credentials and the download flags go; the server address given stays, and so
// do the logos. What follows is a fresh login and first synchronisation.
#pragma once

#include <QString>

namespace kirn {

class TVOApplication;

// Also lets go of the application's current selection first: every clearing of the store
// replaces the object manager and frees the objects it held. Files that cannot be deleted are
// left in place (logged). The settings row is saved and flushed at the end. The texts are taken
// as copies: the settings row they may come from is freed on the way.
void ResetDevice(TVOApplication &application, QString url, QString username, QString password);

} // namespace kirn
