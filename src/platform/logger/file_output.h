// Log output to one plain-text file, kept open for the whole run. Each line goes to the kernel in
// one write of its own, with no buffer in the program: a line written is kept when the program is
// killed the moment after, and lines of several processes appending to one file never interleave.
#pragma once

#include "platform/logger/logger.h"

namespace kirn::logger {

class FileOutput : public Output {
public:
    // Opens (appending) the file at once; a file that cannot be opened drops its lines silently,
    // since a log line that cannot be written must never stop the program.
    explicit FileOutput(const QString &fileName);
    ~FileOutput() override;
    FileOutput(const FileOutput &) = delete;
    FileOutput &operator=(const FileOutput &) = delete;

    QString fileName() const { return m_fileName; }
    bool isOpen() const { return m_fd >= 0; }
    void writeLine(const QString &line) override;

private:
    QString m_fileName;
    int m_fd = -1;
};

} // namespace kirn::logger
