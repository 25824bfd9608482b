#include "app/data_folders.h"

#include "app/vo_application.h"
#include "helpers/error.h"
#include "helpers/private_folder.h"
#include "model/vo_settings.h"

#include <QDir>

namespace kirn {

namespace {

QString ensured(const QString &path)
{
    if (!MakePrivateFolder(path))
        throw Error(QStringLiteral("Cannot create the folder %1").arg(path));
    return path;
}

// The settings row's data root; without one (no row yet, or a row that names none) the root
// "config.xml" names, never the folder the program was started from.
QString settingsRoot()
{
    const TVOSettings *settings = GApplication ? GApplication->Settings() : nullptr;
    const QString root = settings ? settings->KIRNDir() : QString();
    // A relative root an earlier start stored lies where a relative "kirndir" does.
    return root.isEmpty() ? ConfigFile::dataRoot() : ConfigFile::absoluteRoot(root);
}

QString underRoot(const QString &root, const QString &relative)
{
    return root.isEmpty() ? QDir::cleanPath(relative) : QDir(root).filePath(relative);
}

QString underSettingsRoot(const QString &relative)
{
    return ensured(underRoot(settingsRoot(), relative));
}

} // namespace

QString GetKirnDataPath()
{
    return underSettingsRoot(QStringLiteral("KIRN"));
}

QString GetCSVPath()
{
    return underSettingsRoot(QStringLiteral("KIRN/CSV"));
}

QString GetLogoPath()
{
    return underSettingsRoot(QStringLiteral("KIRN/LOGOS"));
}

QString GetHTMLTempPath()
{
    return underSettingsRoot(QStringLiteral("KIRN/HTMLTemp"));
}

QString GetPhotoPath(const ConfigFileLocations &locations)
{
    return ensured(underRoot(ConfigFile::dataRoot(locations), QStringLiteral("KIRN/Photos")));
}

QString GetCSVFileName(const QString &className)
{
    return QDir(GetCSVPath()).filePath(className + QStringLiteral(".csv"));
}

QString PhotoFileForReference(const QString &reference, const QString &photoFolder)
{
    QString name = reference;
    name.remove(QStringLiteral("mobile://"));
    name.remove(QStringLiteral("portal://"));
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..") || name.contains(QLatin1Char('/'))
        || name.contains(QLatin1Char('\\')) || name.contains(QChar(0)) || name.contains(QLatin1Char(':'))
        || QDir::isAbsolutePath(name))
        return QString();
    return QDir(photoFolder).filePath(name);
}

} // namespace kirn
