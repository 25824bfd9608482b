/*
 * Stores, converts and formats the variant that scripts compute with. Texts, arrays and objects
 * are built by placement new inside a union and destroyed by hand, so m_type has to name the live
 * member whenever a Value is copied or destroyed. Conversions switch on m_type; a text first goes
 * through parseNumber, and the number it yields is converted by the same method again. Forms that
 * do not convert end in a ValueError. Copies of an array value share one ValueArray until
 * mutableArray separates them.
 */
#include "platform/script/value.h"

#include "platform/script/run_meter.h"
#include "platform/script/script_class.h"

#include <QDate>
#include <QLocale>

#include <cmath>
#include <limits>

namespace kirn::script {

namespace {

// Being noreturn, this can end the default branch of a conversion without a return value after it.
[[noreturn]] void failConversion(ValueType from, ValueType to)
{
    throw ValueError(QStringLiteral("Could not convert variant of type (%1) into type (%2)")
                         .arg(Value::typeName(from), Value::typeName(to)),
        ExceptionKind::EVariantTypeCastError);
}

[[noreturn]] void failText(const QString &text, ValueType to)
{
    throw ValueError(QStringLiteral("Could not convert variant of type (String) into type (%1): '%2'")
                         .arg(Value::typeName(to), text),
        ExceptionKind::EVariantTypeCastError);
}

// Rounds half to even, the way Pascal rounds a real to an integer.
qint64 roundToInt64(double value, ValueType from)
{
    // The upper limit is 2 to the 63rd, which a double holds exactly, while the largest qint64
    // would round up to it; hence >= above but < below, where the limit itself still fits. Casting
    // a NaN or an out-of-range double to qint64 is undefined, so the test has to come first.
    if (!std::isfinite(value) || value >= 9223372036854775808.0 || value < -9223372036854775808.0)
        failConversion(from, ValueType::Int64);
    // In the default rounding mode 2.5 gives 2 and 3.5 gives 4.
    return qint64(std::nearbyint(value));
}

const QDateTime &epoch()
{
    // Day 0 of the date-time count. UTC keeps daylight saving out of it, so adding milliseconds
    // gives the same clock time in any time zone.
    static const QDateTime value(QDate(1899, 12, 30), QTime(0, 0), Qt::UTC);
    return value;
}

} // namespace

Value::Value(const QString &value)
    : m_type(ValueType::String)
{
    new (&m_u.s) QString(value);
}

Value::Value(QString &&value)
    : m_type(ValueType::String)
{
    new (&m_u.s) QString(std::move(value));
}

void Value::copyReferences(const Value &other)
{
    // Builds the member in raw storage, so no text or reference of this value may be alive here.
    // It does not set m_type; the constructors do that. The default branch takes the value for an
    // object, so call it only when other.hasReferences() is true.
    switch (other.m_type) {
    case ValueType::String:
        new (&m_u.s) QString(other.m_u.s);
        break;
    case ValueType::Array:
        new (&m_u.a) std::shared_ptr<ValueArray>(other.m_u.a);
        break;
    default:
        new (&m_u.o) std::shared_ptr<ScriptObject>(other.m_u.o);
        break;
    }
}

// The moved-from value keeps its type with an empty text or a null reference.
void Value::moveReferences(Value &&other) noexcept
{
    switch (other.m_type) {
    case ValueType::String:
        new (&m_u.s) QString(std::move(other.m_u.s));
        break;
    case ValueType::Array:
        new (&m_u.a) std::shared_ptr<ValueArray>(std::move(other.m_u.a));
        break;
    default:
        new (&m_u.o) std::shared_ptr<ScriptObject>(std::move(other.m_u.o));
        break;
    }
}

void Value::destroyReferences() noexcept
{
    // Reads m_type to pick the destructor, so it must run before m_type is overwritten. It leaves
    // m_type as it was; the caller has to store a new type and payload or be ending the value's
    // life, or the member would be destroyed twice.
    switch (m_type) {
    case ValueType::String:
        m_u.s.~QString();
        break;
    case ValueType::Array:
        m_u.a.~shared_ptr();
        break;
    default:
        m_u.o.~shared_ptr();
        break;
    }
}

const QString &Value::noText()
{
    // A static object, so that stringValue can return a reference even for a value that holds no
    // text.
    static const QString empty;
    return empty;
}

const std::shared_ptr<ScriptObject> &Value::noObject()
{
    static const std::shared_ptr<ScriptObject> none;
    return none;
}

Value Value::null()
{
    Value v;
    v.m_type = ValueType::Null;
    return v;
}

Value Value::int64(qint64 value)
{
    // The constructor may pick Int32 for a small number, but both integer types keep their value
    // in the same member, so changing the type is enough.
    Value v(value);
    v.m_type = ValueType::Int64;
    return v;
}

Value Value::currency(qint64 scaledBy10000)
{
    // Currency is a count of ten-thousandths: 12.5 is stored as 125000.
    Value v;
    v.m_type = ValueType::Currency;
    v.m_u.i = scaledBy10000;
    return v;
}

Value Value::dateTime(double daysSince18991230)
{
    // Whole days before the point, the part of a day after it: 1.5 is noon on 1899-12-31.
    Value v;
    v.m_type = ValueType::DateTime;
    v.m_u.d = daysSince18991230;
    return v;
}

Value Value::array(std::vector<Value> items, qint64 lowBound)
{
    Value v;
    // The reference is built before m_type changes. If the allocation throws, v is still Empty and
    // its destructor leaves the union alone.
    new (&v.m_u.a) std::shared_ptr<ValueArray>(std::make_shared<ValueArray>(ValueArray { lowBound, std::move(items) }));
    v.m_type = ValueType::Array;
    return v;
}

Value Value::object(std::shared_ptr<ScriptObject> object)
{
    Value v;
    new (&v.m_u.o) std::shared_ptr<ScriptObject>(std::move(object));
    v.m_type = ValueType::Object;
    return v;
}

Value Value::nil()
{
    // Nil has type Object with a null reference, so isObject() is true for it and isEmptyOrNull()
    // is false.
    return object(nullptr);
}

bool Value::isNumeric() const
{
    // Goes by the stored type alone: a Boolean or a text such as "12" is not numeric here,
    // although both convert to numbers.
    switch (m_type) {
    case ValueType::Int32:
    case ValueType::Int64:
    case ValueType::Double:
    case ValueType::Currency:
    case ValueType::DateTime:
        return true;
    default:
        return false;
    }
}

// Needs a value of type Array, since the reference is read without a check. Call it before each
// series of writes; a reference obtained earlier may belong to an array that has since become
// shared.
ValueArray &Value::mutableArray()
{
    if (m_u.a.use_count() > 1) {
        // A shared array is copied before it changes: work and memory of the run in progress.
        const qint64 items = qint64(m_u.a->items.size());
        // Both charges come before the copy, so if either raises, the value still refers to the
        // shared array, unchanged.
        chargeWork(items);
        chargeMemory(items * qint64(sizeof(Value)));
        // Copies the items one level deep. A nested array stays shared between both copies until
        // it is itself changed through mutableArray.
        m_u.a = std::make_shared<ValueArray>(*m_u.a);
    }
    return *m_u.a;
}

QString Value::typeName(ValueType type)
{
    switch (type) {
    case ValueType::Empty:
        return QStringLiteral("Empty");
    case ValueType::Null:
        return QStringLiteral("Null");
    case ValueType::Boolean:
        return QStringLiteral("Boolean");
    case ValueType::Int32:
        return QStringLiteral("Integer");
    case ValueType::Int64:
        return QStringLiteral("Int64");
    case ValueType::Double:
        return QStringLiteral("Double");
    case ValueType::Currency:
        return QStringLiteral("Currency");
    case ValueType::String:
        return QStringLiteral("String");
    case ValueType::DateTime:
        return QStringLiteral("Date");
    case ValueType::Array:
        return QStringLiteral("Array");
    case ValueType::Object:
        return QStringLiteral("Object");
    }
    return {};
}

bool Value::toBool() const
{
    switch (m_type) {
    case ValueType::Empty:
        return false;
    case ValueType::Boolean:
        return m_u.b;
    case ValueType::Int32:
    case ValueType::Int64:
    case ValueType::Currency:
        // Currency is tested in its scaled form, so even 0.0001, stored as 1, is true.
        return m_u.i != 0;
    case ValueType::Double:
    case ValueType::DateTime:
        return m_u.d != 0;
    case ValueType::String: {
        const QString text = m_u.s.trimmed();
        if (text.compare(QStringLiteral("true"), Qt::CaseInsensitive) == 0)
            return true;
        if (text.compare(QStringLiteral("false"), Qt::CaseInsensitive) == 0)
            return false;
        // The words are tried first, then a number: "0" is false and "$10" is true, while an empty
        // text raises, unlike an Empty value. The number is never a text again, so the call below
        // goes only one level deep.
        Value number;
        if (!parseNumber(text, number))
            failText(m_u.s, ValueType::Boolean);
        return number.toBool();
    }
    default:
        failConversion(m_type, ValueType::Boolean);
    }
}

qint64 Value::toInt64() const
{
    switch (m_type) {
    case ValueType::Empty:
        return 0;
    case ValueType::Boolean:
        // True is -1, all bits set, so the bitwise operators treat it as a full mask.
        return m_u.b ? -1 : 0;
    case ValueType::Int32:
    case ValueType::Int64:
        return m_u.i;
    case ValueType::Currency:
        // Stored 25000 is 2.5 and gives 2; stored 35000 is 3.5 and gives 4.
        return roundToInt64(double(m_u.i) / 10000.0, m_type);
    case ValueType::Double:
    case ValueType::DateTime:
        return roundToInt64(m_u.d, m_type);
    case ValueType::String: {
        // A text with a fraction is accepted and rounded: "2.5" is read as a Double and gives 2.
        // The words true and false count only when the text is no number.
        Value number;
        if (!parseNumber(m_u.s, number)) {
            const QString text = m_u.s.trimmed();
            if (text.compare(QStringLiteral("true"), Qt::CaseInsensitive) == 0)
                return -1;
            if (text.compare(QStringLiteral("false"), Qt::CaseInsensitive) == 0)
                return 0;
            failText(m_u.s, ValueType::Int64);
        }
        return number.toInt64();
    }
    default:
        failConversion(m_type, ValueType::Int64);
    }
}

qint32 Value::toInt() const
{
    // Converts and rounds in 64 bits first, then checks the range. A result too big for 32 bits
    // raises the overflow class, while one too big for 64 bits has already raised the cast error
    // in toInt64.
    const qint64 value = toInt64();
    if (value < std::numeric_limits<qint32>::min() || value > std::numeric_limits<qint32>::max())
        throw ValueError(QStringLiteral("Integer overflow: %1 does not fit into type (Integer)").arg(value),
            ExceptionKind::EVariantOverflowError);
    return qint32(value);
}

double Value::toDouble() const
{
    switch (m_type) {
    case ValueType::Empty:
        return 0;
    case ValueType::Boolean:
        return m_u.b ? -1 : 0;
    case ValueType::Int32:
    case ValueType::Int64:
        // Exact up to 2 to the 53rd; larger integers may be rounded to the nearest double.
        return double(m_u.i);
    case ValueType::Currency:
        return double(m_u.i) / 10000.0;
    case ValueType::Double:
    case ValueType::DateTime:
        return m_u.d;
    case ValueType::String: {
        Value number;
        if (!parseNumber(m_u.s, number)) {
            const QString text = m_u.s.trimmed();
            if (text.compare(QStringLiteral("true"), Qt::CaseInsensitive) == 0)
                return -1;
            if (text.compare(QStringLiteral("false"), Qt::CaseInsensitive) == 0)
                return 0;
            failText(m_u.s, ValueType::Double);
        }
        return number.toDouble();
    }
    default:
        failConversion(m_type, ValueType::Double);
    }
}

qint64 Value::toCurrencyScaled() const
{
    // Currency and integers stay in integer arithmetic and are exact. Everything else passes
    // through double: the text "1.25" gives 12500.
    if (m_type == ValueType::Currency)
        return m_u.i;
    if (isInteger()) {
        // Checked by division before multiplying, because the product itself could overflow.
        if (m_u.i > std::numeric_limits<qint64>::max() / 10000 || m_u.i < std::numeric_limits<qint64>::min() / 10000)
            failConversion(m_type, ValueType::Currency);
        return m_u.i * 10000;
    }
    const double scaled = toDouble() * 10000.0;
    // The limit lies a little below the largest qint64, about 9.22e18, so the rounded value still
    // fits the cast.
    if (!std::isfinite(scaled) || std::fabs(scaled) >= 9.2e18)
        failConversion(m_type, ValueType::Currency);
    return qint64(std::nearbyint(scaled));
}

QString formatDouble(double value)
{
    if (std::isnan(value))
        return QStringLiteral("NAN");
    if (std::isinf(value))
        return value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
    // The longest output has a sign, 15 digits, a point and an exponent such as e-308, which fits
    // with room to spare.
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%.15g", value);
    QString text = QString::fromLatin1(buffer);
    // "1e+20" becomes "1E20" and "1e-05" becomes "1E-5", as Pascal writes exponents.
    const qsizetype e = text.indexOf(u'e');
    if (e >= 0) {
        QString mantissa = text.left(e);
        QString exponent = text.mid(e + 1);
        bool negative = exponent.startsWith(u'-');
        if (exponent.startsWith(u'+') || negative)
            exponent.remove(0, 1);
        // Stops at one digit, so an exponent never becomes empty.
        while (exponent.size() > 1 && exponent.startsWith(u'0'))
            exponent.remove(0, 1);
        text = mantissa + u'E' + (negative ? QStringLiteral("-") : QString()) + exponent;
    }
    return text;
}

QString Value::toString() const
{
    switch (m_type) {
    case ValueType::Empty:
    case ValueType::Null:
        return {};
    case ValueType::Boolean:
        return m_u.b ? QStringLiteral("True") : QStringLiteral("False");
    case ValueType::Int32:
    case ValueType::Int64:
        return QString::number(m_u.i);
    case ValueType::Double:
        return formatDouble(m_u.d);
    case ValueType::Currency: {
        const bool negative = m_u.i < 0;
        // Negated as unsigned, because the smallest qint64 has no positive counterpart. Stored
        // -12500 has magnitude 12500, giving 1 and the fraction 2500, and so "-1.25".
        const quint64 magnitude = negative ? quint64(0) - quint64(m_u.i) : quint64(m_u.i);
        QString text = QString::number(magnitude / 10000);
        quint64 fraction = magnitude % 10000;
        if (fraction) {
            // Padding to four digits keeps the zeros after the point: stored 10500 leaves 500,
            // which becomes "0500", then "05", and the text is "1.05".
            QString digits = QStringLiteral("%1").arg(fraction, 4, 10, QLatin1Char('0'));
            while (digits.endsWith(u'0'))
                digits.chop(1);
            text += u'.' + digits;
        }
        return negative ? u'-' + text : text;
    }
    case ValueType::DateTime: {
        // Bounds the day count to some 8200 years either side of the epoch, which also keeps the
        // milliseconds below far inside qint64.
        if (!std::isfinite(m_u.d) || std::fabs(m_u.d) > 3e6)
            failConversion(m_type, ValueType::String);
        const qint64 milliseconds = qint64(std::llround(m_u.d * 86400000.0));
        const QDateTime moment = epoch().addMSecs(milliseconds);
        // Only exact midnight drops the time. Half a second past midnight still prints 00:00:00,
        // since milliseconds are compared but not written.
        if (moment.time() == QTime(0, 0))
            return moment.toString(QStringLiteral("yyyy-MM-dd"));
        return moment.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    }
    case ValueType::String:
        return m_u.s;
    default:
        failConversion(m_type, ValueType::String);
    }
}

bool parseNumber(const QString &input, Value &result)
{
    // Charged by the full length before any scanning, so long texts that turn out to be no number
    // count too. The result is written only when the function returns true.
    chargeWork(input.size());
    const QString text = input.trimmed();
    if (text.isEmpty())
        return false;
    bool ok = false;
    if (text.startsWith(u'$') || text.startsWith(u"-$")) {
        const bool negative = text.startsWith(u'-');
        // Read as unsigned, so all 64 bits may be given: "$FF" is 255, "-$10" is -16 and
        // "$FFFFFFFFFFFFFFFF" becomes -1.
        const quint64 value = text.mid(negative ? 2 : 1).toULongLong(&ok, 16);
        if (!ok)
            return false;
        result = Value(negative ? -qint64(value) : qint64(value));
        return true;
    }
    // Integers go before reals, so "12" becomes an Int32 and "5000000000" an Int64. Digits too
    // many for 64 bits fail here and are read as a Double below.
    const qint64 integer = text.toLongLong(&ok);
    if (ok) {
        result = Value(integer);
        return true;
    }
    // The C locale fixes "." as the decimal point whatever the user's settings are, and rejecting
    // group separators keeps "1,000" from being read as a number. Built once, on first use.
    static const QLocale numberLocale = [] {
        QLocale locale = QLocale::c();
        locale.setNumberOptions(QLocale::RejectGroupSeparator);
        return locale;
    }();
    const double real = numberLocale.toDouble(text, &ok);
    if (ok) {
        result = Value(real);
        return true;
    }
    // These three words are what formatDouble writes for values that are not finite, so such a
    // text can be read back.
    if (text.compare(QStringLiteral("INF"), Qt::CaseInsensitive) == 0) {
        result = Value(std::numeric_limits<double>::infinity());
        return true;
    }
    if (text.compare(QStringLiteral("-INF"), Qt::CaseInsensitive) == 0) {
        result = Value(-std::numeric_limits<double>::infinity());
        return true;
    }
    if (text.compare(QStringLiteral("NAN"), Qt::CaseInsensitive) == 0) {
        result = Value(std::numeric_limits<double>::quiet_NaN());
        return true;
    }
    return false;
}

const Value &ValueArray::at(qint64 index) const
{
    // With lowBound 1 and three items, highBound() is 3 and index 3 reads items[2]. An empty array
    // has highBound() one below lowBound, so every index raises.
    if (index < lowBound || index > highBound())
        throw ValueError(
            QStringLiteral("Variant or safe array index out of bounds"), ExceptionKind::EVariantBadIndexError);
    return items[size_t(index - lowBound)];
}

Value &ValueArray::at(qint64 index)
{
    // This overload does not separate a shared array; take the array from mutableArray first, or
    // the write shows in every value that shares it.
    if (index < lowBound || index > highBound())
        throw ValueError(
            QStringLiteral("Variant or safe array index out of bounds"), ExceptionKind::EVariantBadIndexError);
    return items[size_t(index - lowBound)];
}

} // namespace kirn::script
