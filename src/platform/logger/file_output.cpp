#include "platform/logger/file_output.h"

namespace kirn::logger {

FileOutput::FileOutput(const QString &fileName)
    : m_file(fileName)
{
    m_file.open(QIODevice::WriteOnly | QIODevice::Append);
}

void FileOutput::writeLine(const QString &line)
{
    if (!m_file.isOpen())
        return;
    QByteArray bytes = line.toUtf8();
    bytes.append('\n');
    m_file.write(bytes);
    m_file.flush();
}

} // namespace kirn::logger
