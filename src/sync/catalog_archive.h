// Replacing the area-item catalog with the content of a downloaded ZIP archive. Every entry name
// is checked before anything is unpacked (no absolute names, drive letters, backslashes or ".."
// parts), the archive is unpacked into a new folder beside the catalog folder, and that folder
// takes the catalog's place only when all of it was written; on any failure the old catalog
// stays as it was.
#pragma once

#include <QByteArray>
#include <QString>

namespace kirn {

// The name stays inside the folder it is unpacked into.
bool IsSafeArchiveEntryName(const QString &name);

// Writes the archive to "csv.zip" in `dataFolder`, then replaces `catalogFolder` with its
// content. False with a message when the archive cannot be written or read or names an unsafe
// place.
bool ReplaceCatalogFromArchive(
    const QByteArray &archive, const QString &dataFolder, const QString &catalogFolder, QString &errorText);

} // namespace kirn
