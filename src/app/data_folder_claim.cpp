#include "app/data_folder_claim.h"

#include "app/terminal_message.h"
#include "helpers/log.h"
#include "helpers/private_folder.h"

#include <QDir>
#include <QMessageBox>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace kirn {

namespace {

QString shown(const QString &folder)
{
    return QDir::toNativeSeparators(QDir(folder).absolutePath());
}

QString cannotCreate(const QString &folder)
{
    return QStringLiteral("KIRN cannot start: it cannot create its data folder %1, where it keeps the files, photos "
                          "and settings of this device. Make sure that this folder can be made and written, then "
                          "start KIRN again.")
        .arg(shown(folder));
}

QString cannotWrite(const QString &folder)
{
    return QStringLiteral("KIRN cannot start: its data folder %1, where it keeps the files, photos and settings of "
                          "this device, cannot be written. Make sure that this folder can be written, then start "
                          "KIRN again.")
        .arg(shown(folder));
}

QString storageFull(const QString &folder)
{
    return QStringLiteral("KIRN cannot start: the storage of this device is full, so its data folder %1, where it "
                          "keeps the files, photos and settings of this device, cannot be written. Free some space "
                          "on the device, then start KIRN again.")
        .arg(shown(folder));
}

QString tooLong(const QString &folder, qsizetype length)
{
    return QStringLiteral("KIRN cannot start: the path of its data folder is too long (%1 characters, at most %2 "
                          "can be used): %3. Name a shorter folder as \"kirndir\" in config.xml, then start KIRN "
                          "again.")
        .arg(length)
        .arg(DataFolderClaim::kMaxPathLength)
        .arg(shown(folder));
}

bool isStorageFull(int error)
{
    return error == ENOSPC || error == EDQUOT;
}

QString inUse(const QString &folder)
{
    return QStringLiteral("KIRN is already open on this device with the data folder %1. Go on in the KIRN that is "
                          "open, or close it before you start KIRN again.")
        .arg(shown(folder));
}

// A file made, written to the storage and removed: the store's journal needs no less. An existing
// lock file alone proves nothing, as a folder may have become read-only since it was made, or its
// storage full. 0 when that worked, else the system's error.
int writeErrorIn(const QString &folder)
{
    QByteArray name = QDir(folder).filePath(QStringLiteral("write-check-XXXXXX")).toLocal8Bit();
    const int descriptor = ::mkostemp(name.data(), O_CLOEXEC);
    if (descriptor < 0)
        return errno;
    int error = 0;
    if (::write(descriptor, "1", 1) != 1 || ::fsync(descriptor) != 0)
        error = errno != 0 ? errno : EIO;
    ::close(descriptor);
    ::unlink(name.constData());
    return error;
}

} // namespace

QString DataFolderClaim::LockFileName()
{
    return QStringLiteral("KIRN.lock");
}

DataFolderClaim::DataFolderClaim(const QString &dataFolder)
{
    // The store's journal and a damaged store's kept copy take the longest names in the folder;
    // a path SQLite cannot open would end the start, or the first write, without a word.
    const qsizetype length = QDir(dataFolder).absolutePath().toUtf8().size();
    if (length > kMaxPathLength) {
        m_problem = tooLong(dataFolder, length);
        return;
    }
    if (!MakePrivateFolder(dataFolder)) {
        m_problem = cannotCreate(dataFolder);
        return;
    }
    const QByteArray lockFile = QDir(dataFolder).filePath(LockFileName()).toLocal8Bit();
    // Not handed on to the processes the program starts, which would keep the lock after its end.
    m_lockDescriptor = ::open(lockFile.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (m_lockDescriptor < 0) {
        m_problem = isStorageFull(errno) ? storageFull(dataFolder) : cannotWrite(dataFolder);
        return;
    }
    int locked = -1;
    do
        locked = ::flock(m_lockDescriptor, LOCK_EX | LOCK_NB);
    while (locked != 0 && errno == EINTR);
    if (locked != 0 && errno == EWOULDBLOCK) {
        m_problem = inUse(dataFolder);
        return;
    }
    // A file system without locks (some network shares) cannot keep a second program out; that
    // is no reason to keep this one out.
    if (locked != 0)
        Log(ltExcept, QStringLiteral("The data folder %s cannot be locked: %s"),
            { dataFolder, QString::fromLocal8Bit(std::strerror(errno)) });
    if (const int error = writeErrorIn(dataFolder); error != 0)
        m_problem = isStorageFull(error) ? storageFull(dataFolder) : cannotWrite(dataFolder);
}

void SayStartRefused(const QString &problem, bool showBox)
{
    SayOnTerminal(problem);
    if (!showBox)
        return;
    QMessageBox box(QMessageBox::Critical, QStringLiteral("KIRN"), problem, QMessageBox::Ok);
    box.setObjectName(QStringLiteral("StartRefusedBox"));
    box.exec();
}

DataFolderClaim::~DataFolderClaim()
{
    if (m_lockDescriptor >= 0)
        ::close(m_lockDescriptor);
}

} // namespace kirn
