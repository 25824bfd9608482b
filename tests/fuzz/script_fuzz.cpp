// libFuzzer target: any input through the lexer, the parser and the resolver must end in a
// compiled program or a CompileError, never in a crash or a hang.
#include "platform/script/core_library.h"
#include "platform/script/host_table.h"
#include "platform/script/lexer.h"
#include "platform/script/parser.h"
#include "platform/script/resolver.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace kirn::script;
    static const HostTable host = [] {
        HostTable table;
        addCoreLibrary(table);
        table.addFunction(QStringLiteral("WriteLn"), { 0, -1, 0, [](std::span<Value>) { return Value(); } });
        return table;
    }();
    const QString source = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    try {
        auto program = Parser(Lexer(source).tokenize()).parseProgram();
        Resolver(host).resolve(*program);
    } catch (const CompileError &) {
    }
    return 0;
}
