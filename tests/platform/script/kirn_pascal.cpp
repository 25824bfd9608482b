// kirn-pascal: runs a script file through the interpreter with Write and WriteLn added, so that its
// output can be compared with that of the same program built by a Pascal compiler. Values print the
// way such a program prints its typed variables. An uncaught error prints "error at L:C: message"
// and ends with exit code 1.
#include "platform/script/interpreter.h"

#include <QCoreApplication>
#include <QFile>

#include <cmath>
#include <cstdio>

namespace {

using kirn::script::Value;
using kirn::script::ValueType;

QString pascalText(const Value &value)
{
    switch (value.type()) {
    case ValueType::Boolean:
        return value.boolValue() ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    case ValueType::Double: {
        const double d = value.doubleValue();
        if (std::isnan(d))
            return QStringLiteral("Nan").rightJustified(24);
        if (std::isinf(d))
            return QString(d < 0 ? QStringLiteral("-Inf") : QStringLiteral("+Inf")).rightJustified(24);
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, "%.16E", d);
        QString text = QString::fromLatin1(buffer);
        // Three exponent digits and a blank in place of a plus sign.
        const qsizetype e = text.indexOf(u'E');
        QString exponent = text.mid(e + 2);
        while (exponent.size() < 3)
            exponent.prepend(u'0');
        text = text.left(e + 2) + exponent;
        return d < 0 || (d == 0 && std::signbit(d)) ? text : u' ' + text;
    }
    default:
        return value.toString();
    }
}

void write(std::span<Value> args, bool newLine)
{
    QString text;
    for (const Value &value : args)
        text += pascalText(value);
    if (newLine)
        text += u'\n';
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
}

} // namespace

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
    interpreter.addFunction(QStringLiteral("Write"), { 0, -1, 0, [](std::span<Value> args) {
                                                          write(args, false);
                                                          return Value();
                                                      } });
    interpreter.addFunction(QStringLiteral("WriteLn"), { 0, -1, 0, [](std::span<Value> args) {
                                                            write(args, true);
                                                            return Value();
                                                        } });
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
