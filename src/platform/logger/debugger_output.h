// Log output to the debugger: standard error, written only while a debugger or a terminal watches.
#pragma once

#include "platform/logger/logger.h"

#include <functional>

namespace kirn::logger {

class DebuggerOutput : public Output {
public:
    using Sink = std::function<void(const QString &line)>;

    // Without a sink, lines go to standard error when a debugger is attached or it is a terminal.
    explicit DebuggerOutput(Sink sink = {});

    // False when no debugger or terminal watched at construction: the lines would go nowhere.
    bool hasSink() const { return bool(m_sink); }
    void writeLine(const QString &line) override;

    static bool isDebuggerOrTerminalAttached();

private:
    Sink m_sink;
};

} // namespace kirn::logger
