/*
 * Answers version questions from build constants instead of reading them out of a file. The
 * constructor compares the given path with the running program's, and only a match fills the
 * numbers and sets FIsInitialized, which the getters test before giving anything.
 */
#include "app/version_info.h"

#include "helpers/kirn_version.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace kirn {

TWindowsVersionInfo::TWindowsVersionInfo(const QString &strExeName)
{
    Init(strExeName);
}

// Only the running program's own file carries the build's version information.
void TWindowsVersionInfo::Init(const QString &fileName)
{
    const QString running = QCoreApplication::applicationFilePath();
    // Canonical paths resolve links and relative parts, so another spelling of the same file
    // matches. The empty checks come first because two empty paths would compare equal.
    if (fileName.isEmpty() || running.isEmpty()
        || QFileInfo(fileName).canonicalFilePath() != QFileInfo(running).canonicalFilePath())
        return;
    m_major = kVersionMajor;
    m_minor = kVersionMinor;
    m_release = kVersionRelease;
    m_build = kBuildNumber;
    m_flagsMask = kDebug | kPreRelease | kPatched | kPrivateBuild | kSpecialBuild;
#ifndef NDEBUG
    // The mask names five flags as valid, but only this one is ever set, so the other four read
    // false.
    m_flags |= kDebug;
#endif
    FIsInitialized = true;
}

QString TWindowsVersionInfo::FileVersion() const
{
    return QStringLiteral("%1.%2.%3.%4").arg(Major()).arg(Minor()).arg(Release()).arg(Build());
}

QString TWindowsVersionInfo::GetVersionEntrys(const QString &key) const
{
    if (!FIsInitialized)
        return QString();
    if (key == QLatin1String("ProductName") || key == QLatin1String("InternalName"))
        return QStringLiteral("KIRN");
    if (key == QLatin1String("OriginalFilename"))
        return QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    if (key == QLatin1String("ProductVersion"))
        return FileVersion();
    return QString();
}

QString GetAppVersionWindows()
{
    const TWindowsVersionInfo info(QCoreApplication::applicationFilePath());
    return QString::number(info.Build());
}

} // namespace kirn
