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

namespace kirn {

namespace {

bool writeFile(const QString &fileName, const QByteArray &bytes, QString &errorText)
{
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        errorText = QStringLiteral("Cannot write %1: %2").arg(fileName, file.errorString());
        return false;
    }
    return true;
}

bool unpackInto(QuaZip &zip, const QString &folder, QString &errorText)
{
    const QDir target(folder);
    for (bool more = zip.goToFirstFile(); more; more = zip.goToNextFile()) {
        const QString name = zip.getCurrentFileName();
        if (name.endsWith(QLatin1Char('/'))) {
            if (!target.mkpath(name)) {
                errorText = QStringLiteral("Cannot create the catalog folder %1").arg(name);
                return false;
            }
            continue;
        }
        QuaZipFile entry(&zip);
        if (!entry.open(QIODevice::ReadOnly)) {
            errorText = QStringLiteral("Cannot read %1 of the catalog archive").arg(name);
            return false;
        }
        const QByteArray content = entry.readAll();
        entry.close();
        if (entry.getZipError() != UNZ_OK) {
            errorText = QStringLiteral("The catalog archive's entry %1 is damaged").arg(name);
            return false;
        }
        const QString fileName = target.filePath(name);
        if (!target.mkpath(QFileInfo(fileName).path()) || !writeFile(fileName, content, errorText))
            return false;
    }
    if (zip.getZipError() != UNZ_OK) {
        errorText = QStringLiteral("The catalog archive cannot be read to its end");
        return false;
    }
    return true;
}

} // namespace

bool IsSafeArchiveEntryName(const QString &name)
{
    static const QRegularExpression driveLetter(QStringLiteral("^[A-Za-z]:"));
    if (name.isEmpty() || name.startsWith(QLatin1Char('/')) || name.contains(QLatin1Char('\\'))
        || name.contains(QChar(0)) || driveLetter.match(name).hasMatch())
        return false;
    for (const QString &part : name.split(QLatin1Char('/'))) {
        if (part == QLatin1String(".."))
            return false;
    }
    return true;
}

bool ReplaceCatalogFromArchive(
    const QByteArray &archive, const QString &dataFolder, const QString &catalogFolder, QString &errorText)
{
    errorText.clear();
    if (!writeFile(QDir(dataFolder).filePath(QStringLiteral("csv.zip")), archive, errorText))
        return false;

    QBuffer buffer;
    buffer.setData(archive);
    QuaZip zip(&buffer);
    if (!zip.open(QuaZip::mdUnzip)) {
        errorText = QStringLiteral("The catalog archive cannot be read (%1 bytes)").arg(archive.size());
        return false;
    }
    for (const QString &name : zip.getFileNameList()) {
        if (!IsSafeArchiveEntryName(name)) {
            errorText = QStringLiteral("The catalog archive names a place outside the catalog folder: %1").arg(name);
            return false;
        }
    }

    const QString incoming = QDir::cleanPath(catalogFolder) + QStringLiteral(".incoming");
    const QString previous = QDir::cleanPath(catalogFolder) + QStringLiteral(".previous");
    QDir(incoming).removeRecursively();
    if (!QDir().mkpath(incoming)) {
        errorText = QStringLiteral("Cannot create the folder %1").arg(incoming);
        return false;
    }
    if (!unpackInto(zip, incoming, errorText)) {
        QDir(incoming).removeRecursively();
        return false;
    }

    QDir(previous).removeRecursively();
    const bool hadCatalog = QFileInfo::exists(catalogFolder);
    if (hadCatalog && !QDir().rename(catalogFolder, previous)) {
        QDir(incoming).removeRecursively();
        errorText = QStringLiteral("Cannot move the old catalog folder %1 aside").arg(catalogFolder);
        return false;
    }
    if (!QDir().rename(incoming, catalogFolder)) {
        if (hadCatalog)
            QDir().rename(previous, catalogFolder);
        QDir(incoming).removeRecursively();
        errorText = QStringLiteral("Cannot put the new catalog folder in place of %1").arg(catalogFolder);
        return false;
    }
    QDir(previous).removeRecursively();
    Log(ltInfo, QStringLiteral("Catalog replaced from an archive of %1 bytes").arg(archive.size()));
    return true;
}

} // namespace kirn
