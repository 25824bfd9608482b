// libFuzzer target of the script engine: any input through the lexer, the parser and the resolver
// must end in a compiled program or a CompileError, never in a crash or a hang; a compiled program
// then runs within tight limits of steps, time, depth, sizes and memory, and may end only in a script
// error (a limit reached, a run-time error), never in another exception or a crash.
#include "platform/script/core_library.h"
#include "platform/script/host_table.h"
#include "platform/script/interpreter.h"
#include "platform/script/sandbox.h"
#include "platform/script/script_error.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <exception>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace kirn::script;
    // Only the core library: the system library reaches files and the clock.
    static const HostTable host = [] {
        HostTable table;
        addCoreLibrary(table);
        table.addFunction(QStringLiteral("WriteLn"), { 0, -1, 0, [](std::span<Value>) { return Value(); } });
        return table;
    }();
    static const ExecutionLimits limits = [] {
        ExecutionLimits made;
        made.maxSteps = 20'000;
        made.maxMilliseconds = 200;
        made.maxCallDepth = 200;
        made.maxStackBytes = size_t(4) * 1024 * 1024;
        made.maxTextLength = 64 * 1024;
        made.maxArrayLength = 4096;
        made.maxMemoryBytes = 8 * 1024 * 1024;
        return made;
    }();
    const QString source = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    Interpreter interpreter(host);
    interpreter.setLimits(limits);
    interpreter.setSource(source);
    try {
        interpreter.compile();
    } catch (const CompileError &) {
        return 0;
    }
    try {
        interpreter.run();
    } catch (const ScriptError &) {
    } catch (const LimitError &) {
    } catch (const std::exception &) {
        std::abort();
    }
    return 0;
}
