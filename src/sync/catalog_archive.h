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

// The name can be unpacked: it stays inside the folder it is unpacked into and is one a catalog
// file may bear.
bool IsSafeArchiveEntryName(const QString &name);
// What is wrong with an entry's name, in words; empty for a name that can be unpacked.
QString ArchiveEntryNameProblem(const QString &name);
// The longest entry name a catalog archive may hold, folders included: far above any class name.
inline constexpr qsizetype kMaxArchiveEntryNameLength = 255;

// Writes the archive to "csv.zip" in `dataFolder`, then replaces `catalogFolder` with its
// content. False with a message when the archive cannot be written or read or names an unsafe
// place. An archive whose entries declare more than the limit is refused before anything of it is
// unpacked.
bool ReplaceCatalogFromArchive(const QByteArray &archive, const QString &dataFolder, const QString &catalogFolder,
    QString &errorText, qint64 maxUnpackedBytes = kMaxCatalogBytes);

} // namespace kirn
