// Number routines as Delphi's System, SysUtils and Math units define them. Floating-point faults
// are masked as the program masks them: Sqrt(-1) and Ln(-1) give NAN, Ln(0) gives -INF. Round
// rounds half to even; Round and Trunc of NAN or INF raise.
#include "platform/script/system_library.h"
#include "platform/script/value_operators.h"

#include "helpers/number_text.h"

#include <cmath>
#include <limits>

namespace kirn::script {

namespace {

[[noreturn]] void notAnInteger(const QString &text)
{
    throw ValueError(QStringLiteral("'%1' is not a valid integer value").arg(text), ExceptionKind::EConvertError);
}

[[noreturn]] void notAFloat(const QString &text)
{
    throw ValueError(
        QStringLiteral("'%1' is not a valid floating point value").arg(text), ExceptionKind::EConvertError);
}

// StrToInt: leading blanks, a sign, then decimal digits or "$", "0x" and hexadecimal digits; the
// value must fit into 32 bits.
bool readInteger(const QString &text, qint32 &result)
{
    // Works on an index and leaves result untouched until everything has been checked, so on false
    // the caller's value still stands. Blanks are skipped only in front: "12 " fails at the
    // trailing blank.
    qsizetype i = 0;
    while (i < text.size() && text[i] == u' ')
        ++i;
    bool negative = false;
    // The sign comes before the base mark, so "-$10" reads as -16 and "$-10" fails.
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+'))
        negative = text[i++] == u'-';
    int base = 10;
    if (i < text.size() && text[i] == u'$') {
        base = 16;
        ++i;
    } else if (i + 1 < text.size() && text[i] == u'0' && (text[i + 1] == u'x' || text[i + 1] == u'X')) {
        base = 16;
        i += 2;
    }
    // Rejects an empty text and one that stops after the sign or base mark, such as "-", "$" or
    // "0x".
    if (i >= text.size())
        return false;
    qint64 value = 0;
    for (; i < text.size(); ++i) {
        // isDigit also accepts digits of other scripts; the comparison with '9' keeps the ASCII
        // ones, for which subtracting '0' gives the value. Letters count only in base 16, so "1A"
        // fails and "$1A" gives 26.
        const int digit = QChar(text[i]).isDigit() && text[i] <= u'9' ? text[i].unicode() - u'0'
            : base == 16 && text[i].toLower() >= u'a' && text[i].toLower() <= u'f'
            ? text[i].toLower().unicode() - u'a' + 10
            : -1;
        if (digit < 0)
            return false;
        // The limit is checked after each digit, so value stays below 2^32 between rounds and the
        // 64-bit product cannot overflow, however long the text is.
        value = value * base + digit;
        // Hexadecimal texts may give the full unsigned 32 bits ("$FFFFFFFF" is -1).
        if (value > (base == 16 ? qint64(0xFFFFFFFF) : qint64(std::numeric_limits<qint32>::max()) + 1))
            return false;
    }
    // Hexadecimal digits are taken as a 32-bit pattern before the sign applies: "$80000000"
    // becomes -2147483648, and "-$FFFFFFFF" becomes 1.
    if (base == 16) {
        value = qint32(quint32(value));
    } else if (!negative && value > std::numeric_limits<qint32>::max()) {
        // The loop lets 2147483648 through because "-2147483648" needs it; without a minus sign it
        // is out of range.
        return false;
    }
    result = qint32(negative ? -value : value);
    return true;
}

// result is overwritten even when reading fails, so callers must test the return value before
// using it.
bool readFloat(const QString &text, double &result)
{
    bool ok = false;
    result = TextToFloat(text, &ok);
    return ok;
}

// A numeric operand: integers stay integers, everything else is read as a double.
Value numericOperand(const Value &value)
{
    if (value.isInteger() || value.type() == ValueType::Double)
        return value;
    Value number;
    if (value.isString() && parseNumber(value.stringValue(), number))
        return number;
    return Value(value.toDouble());
}

qint64 roundedToInt64(double value, bool halfToEven)
{
    // 2^63 itself is out of range while -2^63 fits, hence >= on one side and < on the other. The
    // test must precede the cast, since casting a double outside the range of qint64 is undefined
    // in C++.
    if (std::isnan(value) || std::isinf(value) || value >= 9223372036854775808.0 || value < -9223372036854775808.0)
        throw ValueError(QStringLiteral("Invalid floating point operation"), ExceptionKind::EInvalidOp);
    // nearbyint follows the current rounding mode, by default half to even: 2.5 gives 2, 3.5 gives
    // 4 and -2.5 gives -2. trunc cuts toward zero, so -2.7 gives -2.
    return qint64(halfToEven ? std::nearbyint(value) : std::trunc(value));
}

Value roundValue(const Value &argument, bool halfToEven)
{
    const Value value = numericOperand(argument);
    if (value.isInteger())
        return Value::int64(value.intValue());
    return Value::int64(roundedToInt64(value.toDouble(), halfToEven));
}

Value minMax(std::span<Value> args, bool wantMax)
{
    const Value a = numericOperand(args[0]);
    const Value b = numericOperand(args[1]);
    // One test serves both directions: with wantMax the larger is taken, without it the smaller.
    // For Min(2, 5), 2 > 5 is false and so equal to wantMax, which returns a = 2.
    if (a.isInteger() && b.isInteger())
        return (a.intValue() > b.intValue()) == wantMax ? a : b;
    const double x = a.toDouble();
    const double y = b.toDouble();
    // A comparison with NAN is false, so the second argument is returned: Max(NAN, 1) gives 1,
    // Max(1, NAN) gives NAN.
    return Value(wantMax ? (x > y ? x : y) : (x < y ? x : y));
}

// The type of the function parameter picks the double overload of std::sqrt, std::exp and
// std::log, which have several.
Value realFunction(std::span<Value> args, double (*function)(double))
{
    return Value(function(args[0].toDouble()));
}

} // namespace

// Registers each routine as a lambda over its argument span. The lambdas index args without
// checking its size, so whoever calls them has to supply at least the arguments they read.
void addNumberRoutines(HostTable &host)
{
    host.addFunction(QStringLiteral("IntToStr"),
        { 1, 1, 0, [](std::span<Value> args) { return Value(QString::number(args[0].toInt64())); } });
    host.addFunction(QStringLiteral("StrToInt"), { 1, 1, 0, [](std::span<Value> args) {
                                                      const QString text = args[0].toString();
                                                      qint32 result = 0;
                                                      if (!readInteger(text, result))
                                                          notAnInteger(text);
                                                      return Value(result);
                                                  } });
    host.addFunction(QStringLiteral("StrToIntDef"), { 2, 2, 0, [](std::span<Value> args) {
                                                         qint32 result = 0;
                                                         if (!readInteger(args[0].toString(), result))
                                                             return Value(args[1].toInt());
                                                         return Value(result);
                                                     } });
    host.addFunction(QStringLiteral("FloatToStr"),
        { 1, 1, 0, [](std::span<Value> args) { return Value(formatDouble(args[0].toDouble())); } });
    host.addFunction(QStringLiteral("StrToFloat"), { 1, 1, 0, [](std::span<Value> args) {
                                                        const QString text = args[0].toString();
                                                        double result = 0;
                                                        if (!readFloat(text, result))
                                                            notAFloat(text);
                                                        return Value(result);
                                                    } });
    host.addFunction(QStringLiteral("StrToFloatDef"), { 2, 2, 0, [](std::span<Value> args) {
                                                           double result = 0;
                                                           if (!readFloat(args[0].toString(), result))
                                                               return Value(args[1].toDouble());
                                                           return Value(result);
                                                       } });

    host.addFunction(QStringLiteral("Abs"), { 1, 1, 0, [](std::span<Value> args) {
                                                 const Value value = numericOperand(args[0]);
                                                 if (value.isInteger() && value.intValue() < 0)
                                                     return unaryOperation(UnaryOp::Negate, value);
                                                 if (value.isInteger())
                                                     return value;
                                                 return Value(std::fabs(value.toDouble()));
                                             } });
    host.addFunction(
        QStringLiteral("Round"), { 1, 1, 0, [](std::span<Value> args) { return roundValue(args[0], true); } });
    host.addFunction(
        QStringLiteral("Trunc"), { 1, 1, 0, [](std::span<Value> args) { return roundValue(args[0], false); } });
    // Unlike Trunc, the result stays a double, so NAN, INF and values beyond 64 bits pass through
    // instead of raising.
    host.addFunction(QStringLiteral("Int"),
        { 1, 1, 0, [](std::span<Value> args) { return Value(std::trunc(args[0].toDouble())); } });
    host.addFunction(QStringLiteral("Frac"), { 1, 1, 0, [](std::span<Value> args) {
                                                  // The fraction keeps the sign of x: -2.75 - (-2)
                                                  // gives -0.75.
                                                  const double x = args[0].toDouble();
                                                  return Value(x - std::trunc(x));
                                              } });
    host.addFunction(
        QStringLiteral("Sqrt"), { 1, 1, 0, [](std::span<Value> args) { return realFunction(args, std::sqrt); } });
    host.addFunction(
        QStringLiteral("Exp"), { 1, 1, 0, [](std::span<Value> args) { return realFunction(args, std::exp); } });
    host.addFunction(
        QStringLiteral("Ln"), { 1, 1, 0, [](std::span<Value> args) { return realFunction(args, std::log); } });
    host.addFunction(QStringLiteral("Power"),
        { 2, 2, 0, [](std::span<Value> args) { return Value(std::pow(args[0].toDouble(), args[1].toDouble())); } });
    host.addFunction(QStringLiteral("Sqr"), { 1, 1, 0, [](std::span<Value> args) {
                                                 // The operand is read once and used for both
                                                 // factors; binaryOperation then settles the result
                                                 // type, so an integer is not turned into a double
                                                 // first.
                                                 const Value value = numericOperand(args[0]);
                                                 return binaryOperation(BinaryOp::Multiply, value, value);
                                             } });
    host.addFunction(QStringLiteral("Min"), { 2, 2, 0, [](std::span<Value> args) { return minMax(args, false); } });
    host.addFunction(QStringLiteral("Max"), { 2, 2, 0, [](std::span<Value> args) { return minMax(args, true); } });
}

} // namespace kirn::script
