/*
 * Passes log lines to a sink chosen once, at construction: the caller's, standard error if
 * somebody watches, or none, in which case lines are dropped. A debugger attached later therefore
 * changes nothing.
 */
#include "platform/logger/debugger_output.h"

#include <QFile>

#include <cstdio>
#include <unistd.h>

namespace kirn::logger {

DebuggerOutput::DebuggerOutput(Sink sink)
    : m_sink(std::move(sink))
{
    if (!m_sink && isDebuggerOrTerminalAttached()) {
        m_sink = [](const QString &line) {
            const QByteArray bytes = line.toUtf8();
            std::fprintf(stderr, "%s\n", bytes.constData());
            std::fflush(stderr);
        };
    }
}

void DebuggerOutput::writeLine(const QString &line)
{
    if (m_sink)
        m_sink(line);
}

bool DebuggerOutput::isDebuggerOrTerminalAttached()
{
    if (::isatty(STDERR_FILENO))
        return true;
    // A tracer (gdb, lldb) shows itself as a non-zero TracerPid.
    QFile status(QStringLiteral("/proc/self/status"));
    // Without a readable status file the process counts as unwatched.
    if (!status.open(QIODevice::ReadOnly))
        return false;
    for (const QByteArray &line : status.readAll().split('\n')) {
        // "TracerPid:" is 10 characters long; the rest, "\t0", trims to "0" without a tracer.
        if (line.startsWith("TracerPid:"))
            return line.mid(10).trimmed() != "0";
    }
    return false;
}

} // namespace kirn::logger
