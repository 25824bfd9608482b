/*
 * Answers each folder question with a path under the data folder, creating that folder on the way.
 */
#include "sync/plain_sync_device.h"

#include <QDir>

namespace kirn {

namespace {

QString ensured(const QString &root, const QString &relative)
{
    // An empty root means the working directory at call time: from /tmp, "KIRN/CSV" gives
    // /tmp/KIRN/CSV.
    const QString path = QDir(root.isEmpty() ? QDir::currentPath() : root).filePath(relative);
    QDir().mkpath(path);
    return path;
}

} // namespace

QString PlainSyncDevice::KirnDataPath() const
{
    return ensured(dataFolder, QStringLiteral("KIRN"));
}

QString PlainSyncDevice::CSVPath() const
{
    return ensured(dataFolder, QStringLiteral("KIRN/CSV"));
}

QString PlainSyncDevice::LogoPath() const
{
    return ensured(dataFolder, QStringLiteral("KIRN/LOGOS"));
}

} // namespace kirn
