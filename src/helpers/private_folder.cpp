#include "helpers/private_folder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace kirn {

namespace {

constexpr QFileDevice::Permissions kPrivateFolder
    = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
constexpr QFileDevice::Permissions kPrivateFile = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

void tightenEntries(const QString &path, int depth)
{
    const QFileInfoList entries
        = QDir(path).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo &entry : entries) {
        if (entry.isSymLink())
            continue; // not ours to change, and chmod would follow it
        if (entry.isDir()) {
            QFile::setPermissions(entry.filePath(), kPrivateFolder);
            if (depth > 0)
                tightenEntries(entry.filePath(), depth - 1);
        } else if (entry.isFile()) {
            QFile::setPermissions(entry.filePath(), kPrivateFile);
        }
    }
}

} // namespace

bool MakePrivateFolder(const QString &path)
{
    if (!QDir().mkpath(path))
        return false;
    QFile::setPermissions(path, kPrivateFolder);
    return true;
}

void MakePrivateFile(const QString &fileName)
{
    if (QFileInfo::exists(fileName))
        QFile::setPermissions(fileName, kPrivateFile);
}

bool TightenDataFolder(const QString &path)
{
    if (!MakePrivateFolder(path))
        return false;
    // The store, the logs and the catalog, photo and report folders one level down; what lies
    // deeper sits behind them.
    tightenEntries(path, 1);
    return true;
}

} // namespace kirn
