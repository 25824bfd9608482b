// The device's first synchronisation is done once the five downloads a working device needs have
// all succeeded, whichever screen ran them (the welcome screen, or the synchronisation screen of a
// run asked for on the command line).
#pragma once

namespace kirn {

class TVOApplication;

// When the settings row's sync state has all five downloads, records the first synchronisation as
// done, rebuilds the class mappings and reloads the catalog index. True when the first
// synchronisation is done afterwards.
bool RecordFirstSyncWhenComplete(TVOApplication &application);

} // namespace kirn
