/*
 * Replaces the catalog folder with the contents of a zip archive, in such a way that a failed
 * unpacking leaves the old catalog untouched. The archive is checked against the size limit by
 * what its entries declare, then unpacked into a folder beside the catalog, where names are
 * checked and real bytes counted. Two renames then swap the folders, the first being undone if the
 * second fails. Failures return false with a message in errorText.
 */
#include "sync/catalog_archive.h"

#include "helpers/log.h"

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>

#include <algorithm>
#include <optional>

namespace kirn {

namespace {

bool writeFile(const QString &fileName, const QByteArray &bytes, QString &errorText)
{
    // QSaveFile writes to a temporary file and replaces the target at commit, so a failed write
    // leaves an existing file as it was.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        errorText = QStringLiteral("Cannot write %1: %2").arg(fileName, file.errorString());
        return false;
    }
    return true;
}

// The path of the entry inside the folder, or an empty text when its name would leave it. The path
// is joined by hand: QDir::filePath takes a name beginning with ":" for a resource path and
// returns it unchanged.
QString pathInside(const QString &root, const QString &name)
{
    if (!IsSafeArchiveEntryName(name))
        return QString();
    const QString path = QDir::cleanPath(root + QLatin1Char('/') + name);
    // The slash after the root matters: without it "/data/csv.incoming2/x" would pass as inside
    // "/data/csv.incoming". A name such as "./" cleans to the root itself and is refused too.
    return path.startsWith(root + QLatin1Char('/')) ? path : QString();
}

// Streams the open entry into the file, counting its bytes into `unpacked`.
bool copyEntry(QuaZipFile &entry, const QString &name, const QString &fileName, qint64 &unpacked, qint64 maxUnpacked,
    QString &errorText)
{
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly)) {
        errorText = QStringLiteral("Cannot write %1: %2").arg(fileName, file.errorString());
        return false;
    }
    QByteArray chunk(64 * 1024, Qt::Uninitialized);
    for (;;) {
        const qint64 read = entry.read(chunk.data(), chunk.size());
        if (read < 0) {
            errorText = QStringLiteral("The catalog archive's entry %1 is damaged").arg(name);
            return false;
        }
        if (read == 0)
            break;
        // The count runs on across entries and is tested before the write. With a limit of 100
        // bytes, an entry of 60 passes and a following one of 50 stops at 110, unwritten.
        unpacked += read;
        if (unpacked > maxUnpacked) {
            errorText = QStringLiteral("The catalog archive unpacks to more than %1 bytes (at its entry %2)")
                            .arg(maxUnpacked)
                            .arg(name);
            return false;
        }
        if (file.write(chunk.constData(), read) != read) {
            errorText = QStringLiteral("Cannot write %1: %2").arg(fileName, file.errorString());
            return false;
        }
    }
    // Closing compares the checksum of the data read, so it has to come before commit: a damaged
    // entry then never appears under its final name.
    entry.close();
    if (entry.getZipError() != UNZ_OK) {
        errorText = QStringLiteral("The catalog archive's entry %1 is damaged").arg(name);
        return false;
    }
    if (!file.commit()) {
        errorText = QStringLiteral("Cannot write %1: %2").arg(fileName, file.errorString());
        return false;
    }
    return true;
}

// A name as a message may show it: control characters as escapes, a long one shortened.
QString shownName(const QString &name)
{
    // An escape character shows as \x1b; a name of 200 characters shows its first 80 and then its
    // full length.
    QString shown;
    for (const QChar c : name.left(80)) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            shown += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
        else
            shown += c;
    }
    if (name.size() > 80)
        shown += QStringLiteral("… (%1 characters)").arg(name.size());
    return shown;
}

// Each entry's name is checked as it is reached: a list of names read beforehand can be shorter
// than what is unpacked (an end record that counts more entries than it holds gives none).
bool unpackInto(QuaZip &zip, const QString &folder, qint64 maxUnpacked, QString &errorText)
{
    const QString root = QDir::cleanPath(QDir(folder).absolutePath());
    qint64 unpacked = 0;
    for (bool more = zip.goToFirstFile(); more; more = zip.goToNextFile()) {
        const QString name = zip.getCurrentFileName();
        if (const QString problem = ArchiveEntryNameProblem(name); !problem.isEmpty()) {
            errorText = QStringLiteral("The catalog archive names an entry whose name is not acceptable (%1): %2")
                            .arg(problem, shownName(name));
            return false;
        }
        const QString fileName = pathInside(root, name);
        if (fileName.isEmpty()) {
            errorText = QStringLiteral("The catalog archive names a place outside the catalog folder: %1").arg(name);
            return false;
        }
        const bool isFolder = name.endsWith(QLatin1Char('/'));
        // An archive need not list its folders, so the parent of a file is created here as well.
        const QString folderName = isFolder ? fileName : QFileInfo(fileName).path();
        if (!QDir().mkpath(folderName)) {
            errorText = QStringLiteral("Cannot create the folder %1 for the catalog archive's entry %2")
                            .arg(QDir(root).relativeFilePath(folderName), name);
            return false;
        }
        if (isFolder)
            continue;
        QuaZipFile entry(&zip);
        if (!entry.open(QIODevice::ReadOnly)) {
            errorText = QStringLiteral("Cannot read %1 of the catalog archive").arg(name);
            return false;
        }
        if (!copyEntry(entry, name, fileName, unpacked, maxUnpacked, errorText))
            return false;
    }
    // goToNextFile returns false at the end and on an error alike; the error code tells a complete
    // archive from a broken one.
    if (zip.getZipError() != UNZ_OK) {
        errorText = QStringLiteral("The catalog archive cannot be read to its end");
        return false;
    }
    return true;
}

} // namespace

bool IsSafeArchiveEntryName(const QString &name)
{
    return ArchiveEntryNameProblem(name).isEmpty();
}

QString ArchiveEntryNameProblem(const QString &name)
{
    if (name.isEmpty())
        return QStringLiteral("it is empty");
    if (name.size() > kMaxArchiveEntryNameLength)
        return QStringLiteral("it is longer than %1 characters").arg(kMaxArchiveEntryNameLength);
    for (const QChar c : name) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            return QStringLiteral("it holds a control character");
    }
    // Matches "C:/x" and also "C:x", which is relative to a drive's current folder.
    static const QRegularExpression driveLetter(QStringLiteral("^[A-Za-z]:"));
    if (name.startsWith(QLatin1Char('/')) || name.startsWith(QLatin1Char(':')) || name.contains(QLatin1Char('\\'))
        || driveLetter.match(name).hasMatch())
        return QStringLiteral("it names a place outside the catalog folder");
    // Whole path parts are compared: "a/../b" is refused, while "a..b.csv" is an ordinary name.
    for (const QString &part : name.split(QLatin1Char('/'))) {
        if (part == QLatin1String(".."))
            return QStringLiteral("it names a place outside the catalog folder");
    }
    return QString();
}

namespace {

// What the entries declare they unpack to, together; none when the archive cannot be listed.
std::optional<qint64> declaredSize(QuaZip &zip)
{
    qint64 total = 0;
    for (bool more = zip.goToFirstFile(); more; more = zip.goToNextFile()) {
        QuaZipFileInfo64 info;
        if (!zip.getCurrentFileInfo(&info))
            return std::nullopt;
        // Keeps the sum within qint64: before each addition the total is below 2^62 and at most
        // 2^62 is added, so it stays below 2^63. Reaching the cap ends the loop.
        constexpr quint64 kCap = quint64(1) << 62;
        total += qint64(std::min<quint64>(info.uncompressedSize, kCap));
        if (quint64(total) >= kCap)
            break;
    }
    return total;
}

} // namespace

bool ReplaceCatalogFromArchive(const QByteArray &archive, const QString &dataFolder, const QString &catalogFolder,
    QString &errorText, qint64 maxUnpackedBytes)
{
    errorText.clear();
    // The archive is kept as csv.zip even when a later step refuses it. The unpacking reads the
    // bytes in memory, not this file.
    if (!writeFile(QDir(dataFolder).filePath(QStringLiteral("csv.zip")), archive, errorText))
        return false;

    // Declared before zip, which uses it through a pointer, so that it is destroyed after it.
    QBuffer buffer;
    buffer.setData(archive);
    QuaZip zip(&buffer);
    if (!zip.open(QuaZip::mdUnzip)) {
        errorText = QStringLiteral("The catalog archive cannot be read (%1 bytes)").arg(archive.size());
        return false;
    }
    // A bomb that says what it holds is refused before a byte of it is written; one that lies is
    // stopped by the count as it is unpacked.
    if (const std::optional<qint64> declared = declaredSize(zip); declared && *declared > maxUnpackedBytes) {
        errorText = QStringLiteral("The catalog archive unpacks to more than %1 bytes (its entries declare %2)")
                        .arg(maxUnpackedBytes)
                        .arg(*declared);
        return false;
    }
    // cleanPath drops a trailing slash: "/data/csv/" gives "/data/csv.incoming" beside the
    // catalog, not ".incoming" inside it.
    const QString incoming = QDir::cleanPath(catalogFolder) + QStringLiteral(".incoming");
    const QString previous = QDir::cleanPath(catalogFolder) + QStringLiteral(".previous");
    // Clears what an interrupted run may have left, which would otherwise mix with the new
    // catalog.
    QDir(incoming).removeRecursively();
    if (!QDir().mkpath(incoming)) {
        errorText = QStringLiteral("Cannot create the folder %1").arg(incoming);
        return false;
    }
    if (!unpackInto(zip, incoming, maxUnpackedBytes, errorText)) {
        QDir(incoming).removeRecursively();
        return false;
    }

    // QDir::rename does not replace an existing folder, so an old ".previous" has to go first.
    QDir(previous).removeRecursively();
    const bool hadCatalog = QFileInfo::exists(catalogFolder);
    if (hadCatalog && !QDir().rename(catalogFolder, previous)) {
        QDir(incoming).removeRecursively();
        errorText = QStringLiteral("Cannot move the old catalog folder %1 aside").arg(catalogFolder);
        return false;
    }
    if (!QDir().rename(incoming, catalogFolder)) {
        // Puts the old catalog back; on a first installation there is none to restore.
        if (hadCatalog)
            QDir().rename(previous, catalogFolder);
        QDir(incoming).removeRecursively();
        errorText = QStringLiteral("Cannot put the new catalog folder in place of %1").arg(catalogFolder);
        return false;
    }
    // The old catalog is deleted only once the new one stands in its place.
    QDir(previous).removeRecursively();
    Log(ltInfo, QStringLiteral("Catalog replaced from an archive of %1 bytes").arg(archive.size()));
    return true;
}

} // namespace kirn
