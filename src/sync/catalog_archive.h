// Replacing the area-item catalog with the content of a downloaded ZIP archive. Each entry's name
// is checked as the entry is unpacked (no absolute names, drive letters, resource paths,
// backslashes or ".." parts, and the path made from it lies inside the folder), entries are
// streamed to disk within a limit for the whole archive, the archive is unpacked into a new folder
// beside the catalog folder, and that folder takes the catalog's place only when all of it was
// written; on any failure the old catalog stays as it was and the failure has a message.
#pragma once

#include <QByteArray>
#include <QString>

namespace kirn {

// The most the entries of one catalog archive may hold together once unpacked: far above any
// catalog, far below what a small archive of repeated bytes can unpack to.
inline constexpr qint64 kMaxCatalogBytes = qint64(512) << 20;

// The name stays inside the folder it is unpacked into.
bool IsSafeArchiveEntryName(const QString &name);

// Writes the archive to "csv.zip" in `dataFolder`, then replaces `catalogFolder` with its
// content. False with a message when the archive cannot be written or read or names an unsafe
// place.
bool ReplaceCatalogFromArchive(const QByteArray &archive, const QString &dataFolder, const QString &catalogFolder,
    QString &errorText, qint64 maxUnpackedBytes = kMaxCatalogBytes);

} // namespace kirn
