// Log output to one plain-text file, kept open for the whole run and flushed after every line.
#pragma once

#include "platform/logger/logger.h"

#include <QFile>

namespace kirn::logger {

class FileOutput : public Output {
public:
    // Opens (appending) the file at once; a file that cannot be opened drops its lines silently,
    // since a log line that cannot be written must never stop the program.
    explicit FileOutput(const QString &fileName);

    QString fileName() const { return m_file.fileName(); }
    bool isOpen() const { return m_file.isOpen(); }
    void writeLine(const QString &line) override;

private:
    QFile m_file;
};

} // namespace kirn::logger
