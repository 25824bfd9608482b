// kirn-pascal: runs a script file through the interpreter with Write and WriteLn added, so that its
// output can be compared with that of the same program built by a Pascal compiler. Values print the
// way such a program prints its typed variables. An uncaught error prints "error at L:C: message"
// and ends with exit code 1.
#include "fixtures/script/pascal_write.h"
#include "platform/script/interpreter.h"

#include <QCoreApplication>
#include <QFile>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: kirn-pascal <program.pas>\n");
        return 2;
    }
    QFile file(QString::fromLocal8Bit(argv[1]));
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "kirn-pascal: cannot read %s\n", argv[1]);
        return 2;
    }
    const QString source = QString::fromUtf8(file.readAll());

    kirn::script::Interpreter interpreter;
    kirn::script::testing::addPascalWrite(interpreter, [](const QString &text) {
        const QByteArray bytes = text.toUtf8();
        std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    });
    try {
        interpreter.setSource(source);
        interpreter.run();
    } catch (const kirn::script::ScriptError &error) {
        std::fflush(stdout);
        std::printf("error at %d:%d: %s\n", error.row(), error.col(), error.message().toUtf8().constData());
        return 1;
    }
    return 0;
}
