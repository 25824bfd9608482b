/*
 * Maps type names of scripts to a DeclaredType, gives each type its starting value and converts
 * values to it. convertValue() does the conversion: numbers are first read by numberOf(), and
 * integer types go on through integerOf() for rounding and, except Int64, through truncated() for
 * their width. Failures leave as ValueError of one of two kinds, raised by cannotConvert() for a
 * value without a suitable form and by overflow() for a number that is too large.
 */
#include "platform/script/declared_type.h"

#include "helpers/date_time.h"

#include <QHash>

#include <cmath>

namespace kirn::script {

namespace {

// These names serve the error messages and can differ from the enumerators: DateTime reads "Date"
// and Cardinal reads "LongWord".
QString typeName(DeclaredType type)
{
    switch (type) {
    case DeclaredType::Variant:
        return QStringLiteral("Variant");
    case DeclaredType::String:
        return QStringLiteral("String");
    case DeclaredType::Integer:
        return QStringLiteral("Integer");
    case DeclaredType::Int64:
        return QStringLiteral("Int64");
    case DeclaredType::Double:
        return QStringLiteral("Double");
    case DeclaredType::Boolean:
        return QStringLiteral("Boolean");
    case DeclaredType::DateTime:
        return QStringLiteral("Date");
    case DeclaredType::Currency:
        return QStringLiteral("Currency");
    case DeclaredType::Byte:
        return QStringLiteral("Byte");
    case DeclaredType::Word:
        return QStringLiteral("Word");
    case DeclaredType::SmallInt:
        return QStringLiteral("SmallInt");
    case DeclaredType::ShortInt:
        return QStringLiteral("ShortInt");
    case DeclaredType::Cardinal:
        return QStringLiteral("LongWord");
    }
    return {};
}

[[noreturn]] void cannotConvert(const Value &value, DeclaredType type)
{
    QString message
        = QStringLiteral("Could not convert variant of type (%1) into type (%2)").arg(value.typeName(), typeName(type));
    // Only a text is quoted in the message; for other kinds the type name has to do.
    if (value.isString())
        message += QStringLiteral(": '%1'").arg(value.stringValue());
    throw ValueError(message, ExceptionKind::EVariantTypeCastError);
}

[[noreturn]] void overflow(const Value &value, DeclaredType type)
{
    throw ValueError(QStringLiteral("Overflow while converting variant of type (%1) into type (%2)")
                         .arg(value.typeName(), typeName(type)),
        ExceptionKind::EVariantOverflowError);
}

// The value as a number; texts are read as numbers or as True and False.
Value numberOf(const Value &value, DeclaredType type)
{
    switch (value.type()) {
    case ValueType::Empty:
        return Value(0);
    case ValueType::Boolean:
        // True is -1, as in a Delphi variant, so a Double variable given True holds -1.
        return Value(value.boolValue() ? -1 : 0);
    case ValueType::String: {
        Value number;
        // The number is tried first, then the two words, without regard to case or surrounding
        // blanks: ' TRUE ' gives -1.
        if (parseNumber(value.stringValue(), number))
            return number;
        const QString text = value.stringValue().trimmed();
        if (text.compare(QStringLiteral("true"), Qt::CaseInsensitive) == 0)
            return Value(-1);
        if (text.compare(QStringLiteral("false"), Qt::CaseInsensitive) == 0)
            return Value(0);
        // This call does not return, so control cannot fall into the number cases below.
        cannotConvert(value, type);
    }
    case ValueType::Int32:
    case ValueType::Int64:
    case ValueType::Double:
    case ValueType::Currency:
    case ValueType::DateTime:
        return value;
    default:
        cannotConvert(value, type);
    }
}

// Reals are rounded half to even; beyond 64 bits there is no integer.
qint64 integerOf(const Value &value, DeclaredType type)
{
    const Value number = numberOf(value, type);
    // Integers skip the way through double, which would lose digits beyond 2 to the power of 53.
    if (number.isInteger())
        return number.intValue();
    const double real = number.toDouble();
    // The bounds differ on purpose: 2 to the power of 63 is a double but one too large for qint64,
    // while its negative still fits. The test must come before the cast, which is undefined for
    // values outside the range. NaN and infinities count as overflow as well.
    if (!std::isfinite(real) || real >= 9223372036854775808.0 || real < -9223372036854775808.0)
        overflow(value, type);
    // In the default rounding mode 2.5 becomes 2 and 3.5 becomes 4.
    return qint64(std::nearbyint(real));
}

// Integers narrower than 64 bits keep their low bits, as a Delphi assignment truncates.
qint64 truncated(qint64 value, DeclaredType type)
{
    // The casts go through unsigned types to keep the low bits, and the signed types then read the
    // top bit as the sign. So 300 as Byte is 44, 200 as ShortInt is -56 and -1 as Cardinal is
    // 4294967295.
    switch (type) {
    case DeclaredType::Integer:
        return qint32(quint32(quint64(value)));
    case DeclaredType::Byte:
        return quint8(quint64(value));
    case DeclaredType::Word:
        return quint16(quint64(value));
    case DeclaredType::SmallInt:
        return qint16(quint16(quint64(value)));
    case DeclaredType::ShortInt:
        return qint8(quint8(quint64(value)));
    case DeclaredType::Cardinal:
        return quint32(quint64(value));
    default:
        return value;
    }
}

double dateSerialOf(const Value &value)
{
    // A text is tried as a date first; if it is not one, numberOf() may still read it as a day
    // serial. A text that is neither raises the type cast error.
    if (value.isString()) {
        const Nullable<DateTime> moment = DateTime::fromText(value.stringValue());
        if (moment.hasValue())
            return moment.value().toDaySerial();
    }
    return numberOf(value, DeclaredType::DateTime).toDouble();
}

} // namespace

DeclaredType declaredTypeOf(const QString &typeName)
{
    static const QHash<QString, DeclaredType> types {
        { QStringLiteral("string"), DeclaredType::String },
        { QStringLiteral("ansistring"), DeclaredType::String },
        { QStringLiteral("widestring"), DeclaredType::String },
        { QStringLiteral("unicodestring"), DeclaredType::String },
        { QStringLiteral("shortstring"), DeclaredType::String },
        { QStringLiteral("char"), DeclaredType::String },
        { QStringLiteral("widechar"), DeclaredType::String },
        { QStringLiteral("integer"), DeclaredType::Integer },
        { QStringLiteral("longint"), DeclaredType::Integer },
        { QStringLiteral("nativeint"), DeclaredType::Integer },
        { QStringLiteral("int64"), DeclaredType::Int64 },
        { QStringLiteral("uint64"), DeclaredType::Int64 },
        { QStringLiteral("double"), DeclaredType::Double },
        { QStringLiteral("real"), DeclaredType::Double },
        { QStringLiteral("extended"), DeclaredType::Double },
        { QStringLiteral("single"), DeclaredType::Double },
        { QStringLiteral("boolean"), DeclaredType::Boolean },
        { QStringLiteral("tdatetime"), DeclaredType::DateTime },
        { QStringLiteral("tdate"), DeclaredType::DateTime },
        { QStringLiteral("ttime"), DeclaredType::DateTime },
        { QStringLiteral("currency"), DeclaredType::Currency },
        { QStringLiteral("byte"), DeclaredType::Byte },
        { QStringLiteral("word"), DeclaredType::Word },
        { QStringLiteral("smallint"), DeclaredType::SmallInt },
        { QStringLiteral("shortint"), DeclaredType::ShortInt },
        { QStringLiteral("cardinal"), DeclaredType::Cardinal },
        { QStringLiteral("longword"), DeclaredType::Cardinal },
    };
    // The lookup ignores case. A name not in the table, such as that of a class, becomes Variant
    // and so is not converted. Several names share one type: a char variable can hold a longer
    // text, and single is not rounded to single precision.
    return types.value(typeName.toLower(), DeclaredType::Variant);
}

Value initialValueOf(DeclaredType type)
{
    // Types with a value kind of their own start with a zero of that kind, so that later
    // conversions find the exact type in place; the remaining integer types share a plain 0.
    switch (type) {
    case DeclaredType::Variant:
        return {};
    case DeclaredType::String:
        return Value(QString());
    case DeclaredType::Int64:
        return Value::int64(0);
    case DeclaredType::Double:
        return Value(0.0);
    case DeclaredType::Boolean:
        return Value(false);
    case DeclaredType::DateTime:
        return Value::dateTime(0);
    case DeclaredType::Currency:
        return Value::currency(0);
    default:
        return Value(0);
    }
}

// The value is assigned only after its conversion has succeeded, so it keeps its old content when
// an error is raised.
void convertValue(Value &value, DeclaredType type)
{
    if (type == DeclaredType::Variant)
        return;
    // Null has no value of any declared type, as in Delphi by default.
    if (value.isNull() || value.isArray() || value.isObject())
        cannotConvert(value, type);
    switch (type) {
    case DeclaredType::String:
        value = Value(value.toString());
        return;
    case DeclaredType::Int64:
        value = Value::int64(integerOf(value, type));
        return;
    case DeclaredType::Double:
        value = Value(numberOf(value, type).toDouble());
        return;
    case DeclaredType::Boolean:
        if (value.isString()) {
            const QString text = value.stringValue().trimmed();
            Value number;
            // Only True, False or a number may pass as text; anything else, such as 'abc', is an
            // error and does not quietly become False.
            if (text.compare(QStringLiteral("true"), Qt::CaseInsensitive) != 0
                && text.compare(QStringLiteral("false"), Qt::CaseInsensitive) != 0 && !parseNumber(text, number))
                cannotConvert(value, type);
        }
        value = Value(value.toBool());
        return;
    case DeclaredType::DateTime:
        value = Value::dateTime(dateSerialOf(value));
        return;
    case DeclaredType::Currency: {
        // This stays outside the try block: a text that is no number must remain a type cast error
        // and not be reported as an overflow.
        const Value number = numberOf(value, type);
        qint64 scaled = 0;
        try {
            scaled = number.toCurrencyScaled();
        } catch (const ValueError &) {
            overflow(value, type);
        }
        value = Value::currency(scaled);
        return;
    }
    default:
        // Integer, Cardinal and the narrower integers end here. The text '300.5' assigned to a
        // Byte is rounded to 300 and then cut to 44, without an error.
        value = Value(truncated(integerOf(value, type), type));
        return;
    }
}

} // namespace kirn::script
