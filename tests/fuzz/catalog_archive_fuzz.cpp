// libFuzzer target of the catalog download's unpacking: any bytes, taken as the downloaded archive,
// replace the catalog folder or are refused with a message. Nothing may crash, nothing may be
// written outside the data folder (nor into the current folder), a refusal always says why, and
// the limit for the whole archive holds however large the entries say they are.
#include "sync/catalog_archive.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>

namespace {

using namespace kirn;

constexpr qint64 kLimit = 1 << 20;

// Every file and folder below the folder, as paths relative to it.
QStringList everythingBelow(const QString &folder)
{
    QStringList paths;
    QDirIterator it(
        folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext())
        paths << QDir(folder).relativeFilePath(it.next());
    return paths;
}

qint64 bytesBelow(const QString &folder)
{
    qint64 total = 0;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        total += QFileInfo(it.next()).size();
    return total;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // The data folder lies three levels below the watched folder, so that names climbing out of it
    // land where they are seen.
    static QTemporaryDir watched;
    static const QString dataFolder = [] {
        const QString folder = QDir(watched.path()).filePath(QStringLiteral("a/b/KIRN"));
        QDir().mkpath(folder);
        return folder;
    }();
    static const QString catalog = QDir(dataFolder).filePath(QStringLiteral("CSV"));
    static const QStringList currentFolder = QDir::current().entryList(QDir::AllEntries | QDir::Hidden);

    const QByteArray archive(reinterpret_cast<const char *>(data), qsizetype(size));
    QString error;
    const bool replaced = ReplaceCatalogFromArchive(archive, dataFolder, catalog, error, kLimit);
    if (!replaced && error.isEmpty())
        std::abort();
    if (replaced && bytesBelow(catalog) > kLimit)
        std::abort();
    for (const QString &path : everythingBelow(watched.path())) {
        if (path != QLatin1String("a") && path != QLatin1String("a/b") && path != QLatin1String("a/b/KIRN")
            && !path.startsWith(QLatin1String("a/b/KIRN/")))
            std::abort();
    }
    // Only the archive and the catalog folder stay beside each other.
    for (const QString &name : QDir(dataFolder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot))
        if (name != QLatin1String("csv.zip") && name != QLatin1String("CSV"))
            std::abort();
    if (QDir::current().entryList(QDir::AllEntries | QDir::Hidden) != currentFolder)
        std::abort();
    return 0;
}
