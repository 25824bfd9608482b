/*
 * Converts between the engine's tagged results, plain text and typed property values. Reading a
 * property picks the tag from the declared type, while writing one picks a converter from the type
 * name, which then branches on the result's tag. Text that cannot be parsed raises, whereas an
 * evaluation error turns into the target's zero, except for text targets, which receive its
 * message.
 */
#include "rules/result.h"

#include "helpers/error.h"
#include "helpers/number_text.h"
#include "model/reflection.h"

#include <cmath>

namespace kirn {

TResult TResult::number(double value)
{
    TResult result;
    result.valueDouble = value;
    return result;
}

TResult TResult::flag(bool value)
{
    TResult result;
    result.dataType = rdtBoolean;
    result.valueBoolean = value;
    return result;
}

TResult TResult::text(const QString &value)
{
    TResult result;
    result.dataType = rdtString;
    result.valueString = value;
    return result;
}

TResult TResult::error(const QString &message)
{
    TResult result;
    result.dataType = rdtError;
    result.valueError = message;
    return result;
}

QString ResultToString(const TResult &value)
{
    switch (value.dataType) {
    case rdtDouble:
        return FloatToText(value.valueDouble);
    case rdtBoolean:
        return value.valueBoolean ? QStringLiteral("true") : QStringLiteral("false");
    case rdtString:
        return value.valueString;
    case rdtError:
        return value.valueError;
    }
    // Reached only if dataType holds something outside the four enumerators; the switch has no
    // default so that a compiler can point out a newly added one.
    return QString();
}

// Starts from a copy of passedIn, so the value fields of the other kinds keep what the caller had
// in them.
TResult TValueToTResult(const TypeInfo &propertyType, const Value &value, const TResult &passedIn)
{
    TResult result = passedIn;
    const bool empty = value.isEmpty();
    // For a type that is not nullable, isNull stays as passedIn had it; an empty value still reads
    // as the kind's zero.
    if (propertyType.isNullable())
        result.isNull = empty;
    switch (propertyType.kind()) {
    case TypeInfo::Kind::Text:
        result.dataType = rdtString;
        result.valueString = empty ? QString() : value.toText();
        break;
    case TypeInfo::Kind::Integer:
    case TypeInfo::Kind::Double:
        result.dataType = rdtDouble;
        result.valueDouble = empty ? 0 : value.toDouble();
        break;
    case TypeInfo::Kind::Boolean:
        result.dataType = rdtBoolean;
        result.valueBoolean = empty ? false : value.toBool();
        break;
    default:
        // Returns the original rather than the copy, because isNull may already have been changed
        // in the copy.
        return passedIn;
    }
    return result;
}

namespace {

[[noreturn]] void notConvertible(const QString &text, const char *type)
{
    throw Error(QStringLiteral("'%1' is not a valid %2 value").arg(text, QLatin1String(type)));
}

// Halves go to the even side: 2.5 gives 2, 3.5 gives 4.
qint64 roundHalfToEven(double value)
{
    // The default rounding mode rounds halves to the even neighbour.
    const double rounded = std::nearbyint(value);
    // The upper bound is exclusive because 2^63 itself does not fit in qint64, and casting a value
    // outside the range is undefined. The test is negated so that NaN, which fails both
    // comparisons, raises as well.
    if (!(rounded >= -9.2233720368547758e18 && rounded < 9.2233720368547758e18))
        throw Error(QStringLiteral("%1 is out of the integer range").arg(FloatToText(value)));
    return static_cast<qint64>(rounded);
}

qint64 textToInteger(const QString &text)
{
    bool ok = false;
    const qint64 parsed = TextToInt(text, &ok);
    if (!ok)
        notConvertible(text, "integer");
    return parsed;
}

double textToNumber(const QString &text)
{
    bool ok = false;
    const double parsed = TextToFloat(text, &ok);
    if (!ok)
        notConvertible(text, "floating point");
    return parsed;
}

// The words are tried first, then a number, so the "-1" and "0" that asText writes for flags read
// back as true and false.
bool textToFlag(const QString &text)
{
    if (text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return true;
    if (text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
        return false;
    bool ok = false;
    const double number = TextToFloat(text, &ok);
    if (!ok)
        notConvertible(text, "Boolean");
    return number != 0;
}

// Flags become "-1" or "0" here, not the "true" or "false" of ResultToString; an error result is
// written as its message.
Value asText(const TResult &value)
{
    switch (value.dataType) {
    case rdtBoolean:
        return Value::text(value.valueBoolean ? QStringLiteral("-1") : QStringLiteral("0"));
    default:
        return Value::text(ResultToString(value));
    }
}

// Only numbers are rounded; a text has to be accepted by TextToInt as it stands, and an error
// gives 0.
Value asInteger(const TResult &value)
{
    switch (value.dataType) {
    case rdtDouble:
        return Value::int64(roundHalfToEven(value.valueDouble));
    case rdtBoolean:
        return Value::int64(value.valueBoolean ? 1 : 0);
    case rdtString:
        return Value::int64(textToInteger(value.valueString));
    case rdtError:
        break;
    }
    return Value::int64(0);
}

Value asNumber(const TResult &value)
{
    switch (value.dataType) {
    case rdtDouble:
        return Value::number(value.valueDouble);
    case rdtBoolean:
        return Value::number(value.valueBoolean ? 1.0 : 0.0);
    case rdtString:
        return Value::number(textToNumber(value.valueString));
    case rdtError:
        break;
    }
    return Value::number(0);
}

Value asFlag(const TResult &value)
{
    switch (value.dataType) {
    case rdtDouble:
        return Value::boolean(value.valueDouble != 0);
    case rdtBoolean:
        return Value::boolean(value.valueBoolean);
    case rdtString:
        return Value::boolean(textToFlag(value.valueString));
    case rdtError:
        break;
    }
    return Value::boolean(false);
}

// Numbers and numeric texts count as day serials; flags and errors both give serial 0.
Value asDate(const TResult &value)
{
    switch (value.dataType) {
    case rdtDouble:
        return Value::dateTime(DateTime::fromDaySerial(value.valueDouble));
    case rdtString:
        return Value::dateTime(DateTime::fromDaySerial(textToNumber(value.valueString)));
    case rdtBoolean:
    case rdtError:
        break;
    }
    return Value::dateTime(DateTime::fromDaySerial(0));
}

} // namespace

// The tag of the result does not have to match the type: a text "12" for "double" is parsed to 12.
// isNull is not consulted, so a null number is written as its stored zero.
Value ResultToTValue(const QString &dataTypeName, const TResult &value)
{
    const QString type = dataTypeName.toLower();
    if (type == u"string" || type == u"nullable<system.string>")
        return asText(value);
    if (type == u"integer" || type == u"nullable<system.integer>")
        return asInteger(value);
    if (type == u"double" || type == u"nullable<system.double>" || type == u"operatingschedule")
        return asNumber(value);
    if (type == u"boolean" || type == u"nullable<system.boolean>")
        return asFlag(value);
    if (type == u"date")
        return asDate(value);
    return Value();
}

} // namespace kirn
