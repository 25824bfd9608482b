#include "app/data_folder_claim.h"

#include "app/terminal_message.h"
#include "helpers/log.h"
#include "helpers/private_folder.h"

#include <QDir>
#include <QMessageBox>
#include <QTemporaryFile>

#include <cerrno>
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

QString inUse(const QString &folder)
{
    return QStringLiteral("KIRN is already open on this device with the data folder %1. Go on in the KIRN that is "
                          "open, or close it before you start KIRN again.")
        .arg(shown(folder));
}

// A file made, written and removed: the store's journal needs no less. An existing lock file
// alone proves nothing, as a folder may have become read-only since it was made.
bool canWriteIn(const QString &folder)
{
    QTemporaryFile probe(QDir(folder).filePath(QStringLiteral("write-check-XXXXXX")));
    return probe.open() && probe.write("1", 1) == 1 && probe.flush();
}

} // namespace

QString DataFolderClaim::LockFileName()
{
    return QStringLiteral("KIRN.lock");
}

DataFolderClaim::DataFolderClaim(const QString &dataFolder)
{
    if (!MakePrivateFolder(dataFolder)) {
        m_problem = cannotCreate(dataFolder);
        return;
    }
    const QByteArray lockFile = QDir(dataFolder).filePath(LockFileName()).toLocal8Bit();
    // Not handed on to the processes the program starts, which would keep the lock after its end.
    m_lockDescriptor = ::open(lockFile.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (m_lockDescriptor < 0) {
        m_problem = cannotWrite(dataFolder);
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
    if (!canWriteIn(dataFolder))
        m_problem = cannotWrite(dataFolder);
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
