#include "platform/logger/file_output.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace kirn::logger {

FileOutput::FileOutput(const QString &fileName)
    : m_fileName(fileName)
{
    m_fd = ::open(QFile::encodeName(fileName).constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
}

FileOutput::~FileOutput()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

void FileOutput::writeLine(const QString &line)
{
    if (m_fd < 0)
        return;
    QByteArray bytes = line.toUtf8();
    bytes.append('\n');
    const char *data = bytes.constData();
    qsizetype left = bytes.size();
    // A regular file takes the whole line at once; the loop only covers an interrupted write.
    while (left > 0) {
        const ssize_t written = ::write(m_fd, data, size_t(left));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return;
        data += written;
        left -= written;
    }
}

} // namespace kirn::logger
