/*
 * Finds config.xml and works out from it the folder that holds the program's data. dataFolder asks
 * dataRoot, which reads the file that locate finds and passes the configured name through
 * absoluteRoot. The documents folder stands in when the file or its entry is missing.
 */
#include "helpers/config_file.h"

#include "helpers/ini_file.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace kirn {

ConfigFileLocations ConfigFile::defaultLocations()
{
    return { QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation),
        QDir::rootPath() + QStringLiteral("KIRN/config.xml") };
}

QString ConfigFile::locate(const ConfigFileLocations &locations)
{
    if (!locations.documentsFolder.isEmpty()) {
        const QString inDocuments = QDir(locations.documentsFolder).filePath(QStringLiteral("config.xml"));
        if (QFileInfo::exists(inDocuments))
            return inDocuments;
    }
    if (!locations.fallbackFile.isEmpty() && QFileInfo::exists(locations.fallbackFile))
        return locations.fallbackFile;
    return {};
}

QString ConfigFile::dataRoot(const ConfigFileLocations &locations)
{
    const QString fileName = locate(locations);
    if (fileName.isEmpty())
        return locations.documentsFolder;
    const QString root = IniFile::load(fileName).value(QStringLiteral("user"), QStringLiteral("kirndir"));
    return root.isEmpty() ? locations.documentsFolder : absoluteRoot(root, locations);
}

QString ConfigFile::absoluteRoot(const QString &root, const ConfigFileLocations &locations)
{
    if (root.isEmpty() || QDir::isAbsolutePath(root))
        return root;
    const QString fileName = locate(locations);
    // With the config file at /home/u/Documents/config.xml, "../data" becomes /home/u/data,
    // whatever the current directory is.
    const QString base = fileName.isEmpty() ? locations.documentsFolder : QFileInfo(fileName).absolutePath();
    // Without a documents folder either, nothing better than the name itself is known.
    return base.isEmpty() ? root : QDir::cleanPath(QDir(base).absoluteFilePath(root));
}

QString ConfigFile::dataFolder(const ConfigFileLocations &locations)
{
    const QString root = dataRoot(locations);
    // With no root known, the result is the relative name KIRN, which file access resolves against
    // the current directory.
    return root.isEmpty() ? QStringLiteral("KIRN") : QDir(root).filePath(QStringLiteral("KIRN"));
}

} // namespace kirn
