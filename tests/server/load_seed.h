// The organisation of a busy worker, for the test server: the committed seed with its files
// replaced by many files of many items, all assigned to the installer and due tomorrow, without
// photos. A first synchronisation of a fresh device against a server on this seed brings the
// files of a busy device ("kirn-test-server --seed FOLDER").
#pragma once

#include <QString>

namespace kirn {

struct LoadSeedShape {
    int files = 500;
    // Spread over two areas of each file.
    int itemsPerFile = 50;
};

// Copies the seed folder into the output folder (which must not hold a seed yet) and writes the
// files of that shape in place of the seed's own. Throws std::runtime_error when a file cannot be
// read or written.
void WriteLoadSeed(const QString &seedFolder, const QString &outputFolder, const LoadSeedShape &shape);

} // namespace kirn
