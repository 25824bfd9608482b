/*
 * Reduces a requested name to a file directly inside one folder: the first function judges the
 * text alone, the second also resolves it on disk.
 */
#include "webservices/resource_names.h"

#include <QDir>
#include <QFileInfo>

namespace kirn {

QString BareResourceName(const QString &decodedName)
{
    QString name = decodedName;
    for (const QString &prefix : { QStringLiteral("mobile://"), QStringLiteral("portal://") }) {
        if (name.startsWith(prefix, Qt::CaseInsensitive)) {
            name = name.mid(prefix.size());
            break;
        }
    }
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..") || name.contains(QLatin1Char('/'))
        || name.contains(QLatin1Char('\\')) || name.contains(QChar(0)) || QDir::isAbsolutePath(name))
        return QString();
    return name;
}

QString ExistingFileInFolder(const QString &folder, const QString &name)
{
    const QString bare = BareResourceName(name);
    if (bare.isEmpty() || folder.isEmpty())
        return QString();
    const QString folderPath = QFileInfo(folder).canonicalFilePath();
    const QFileInfo file(QDir(folder).filePath(bare));
    const QString filePath = file.canonicalFilePath();
    if (folderPath.isEmpty() || filePath.isEmpty() || !QFileInfo(filePath).isFile())
        return QString();
    // A link in the folder may lead elsewhere, so the parent of the resolved file is compared with
    // the resolved folder.
    if (QFileInfo(filePath).absolutePath() != folderPath)
        return QString();
    return filePath;
}

} // namespace kirn
