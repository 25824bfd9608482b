// The changes a damaged store still held for the server: before the program goes on with a new
// store, the files marked as changed (or done) that still read in the kept copy are brought into
// the new store with their marks, so that the next synchronisation sends them; the others are
// named, their changes being only in the kept copy.
#pragma once

#include <QString>
#include <QStringList>

namespace kirn {

struct RescuedUnsentFiles {
    // The files brought into the new store, by company (else file ID).
    QStringList kept;
    // The marked files that could not be brought: their changes are only in the kept copy.
    QStringList leftInCopy;
};

// Reads the kept copy of the damaged store (never writing to it or beside it) and stores its
// unsent files into the open store (objectStore), committing each on its own. A copy whose marks
// do not read gives nothing. Main thread, with the settings row of the new store loaded.
RescuedUnsentFiles RescueUnsentFiles(const QString &damagedCopy);

} // namespace kirn
