// A device's local store of a busy worker, made without a server: the settings row of a user who
// has logged in and finished the first synchronisation, the class mappings of the test server's
// seed (lamps, fixtures, sensors, heaters), and files of areas and items whose hashes are those
// the program computes, each file with its device state. Benchmarks and tests of start-up,
// synchronisation and reset build their stores with it; "kirn-load-store" writes one from the
// command line.
#pragma once

#include <QString>

namespace kirn {

struct LoadStoreShape {
    int files = 500;
    int itemsPerFile = 50;
    int itemsPerArea = 25;
    // Identifiers as a server issues them that numbers objects case by case (the case's number in
    // the first group, the object's in the last, fixtures/patterned_ids.h) instead of random ones.
    bool patternedIds = false;
};

// Writes the store into the documents folder (its "config.xml" names the folder as data root;
// the store is "KIRN/<applicationTitle>.sdb" below it) and closes it. The folder must not hold a
// store yet. Returns the store's file name.
QString WriteLoadStore(const QString &documentsFolder, const LoadStoreShape &shape,
    const QString &applicationTitle = QStringLiteral("KIRN"));

} // namespace kirn
