// The one value type of scripts: a variant as Pascal scripts know it (empty, null, Boolean, integers,
// double, currency, text, date-time, one-dimensional arrays with bounds and object references).
// Conversions follow the rules written beside each routine; operators live in value_operators.h.
#pragma once

#include "helpers/error.h"
#include "platform/script/exception_kind.h"

#include <QString>

#include <memory>
#include <vector>

namespace kirn::script {

class ScriptObject;
struct ValueArray;

enum class ValueType { Empty, Null, Boolean, Int32, Int64, Double, Currency, String, DateTime, Array, Object };

// A value that does not convert, or an operator that does not apply to its operands; scripts see it
// as an exception of the given class.
class ValueError : public kirn::Error {
public:
    explicit ValueError(const QString &message, ExceptionKind kind = ExceptionKind::Exception)
        : kirn::Error(message)
        , m_kind(kind)
    {
    }
    ExceptionKind kind() const { return m_kind; }

private:
    ExceptionKind m_kind;
};

class Value {
public:
    Value() noexcept { m_u.i = 0; }
    // Copies of plain values (numbers, Booleans) touch neither text nor references.
    Value(const Value &other)
        : m_type(other.m_type)
    {
        if (other.hasReferences())
            copyReferences(other);
        else
            m_u.i = other.m_u.i;
    }
    Value(Value &&other) noexcept
        : m_type(other.m_type)
    {
        if (other.hasReferences())
            moveReferences(std::move(other));
        else
            m_u.i = other.m_u.i;
    }
    Value &operator=(const Value &other)
    {
        if (!hasReferences() && !other.hasReferences()) {
            m_type = other.m_type;
            m_u.i = other.m_u.i;
        } else if (this != &other) {
            Value copy(other);
            *this = std::move(copy);
        }
        return *this;
    }
    Value &operator=(Value &&other) noexcept
    {
        if (this != &other) {
            if (hasReferences())
                destroyReferences();
            m_type = other.m_type;
            if (other.hasReferences())
                moveReferences(std::move(other));
            else
                m_u.i = other.m_u.i;
        }
        return *this;
    }
    ~Value()
    {
        if (hasReferences())
            destroyReferences();
    }
    Value(bool value) noexcept
        : m_type(ValueType::Boolean)
    {
        m_u.i = 0;
        m_u.b = value;
    }
    Value(int value) noexcept
        : m_type(ValueType::Int32)
    {
        m_u.i = value;
    }
    Value(qint64 value) noexcept // Int32 when it fits, else Int64
        : m_type(value >= -2147483648LL && value <= 2147483647LL ? ValueType::Int32 : ValueType::Int64)
    {
        m_u.i = value;
    }
    Value(double value) noexcept
        : m_type(ValueType::Double)
    {
        m_u.d = value;
    }
    Value(const QString &value);
    Value(QString &&value);
    Value(const char *) = delete; // say QStringLiteral

    static Value null();
    static Value int64(qint64 value); // always Int64
    static Value currency(qint64 scaledBy10000);
    static Value dateTime(double daysSince18991230);
    // A zero-based array of the given items, or one with the given lower bound.
    static Value array(std::vector<Value> items, qint64 lowBound = 0);
    static Value object(std::shared_ptr<ScriptObject> object);
    static Value nil();

    ValueType type() const { return m_type; }
    bool isEmpty() const { return m_type == ValueType::Empty; }
    bool isNull() const { return m_type == ValueType::Null; }
    bool isEmptyOrNull() const { return m_type == ValueType::Empty || m_type == ValueType::Null; }
    bool isInteger() const { return m_type == ValueType::Int32 || m_type == ValueType::Int64; }
    bool isNumeric() const; // integers, double, currency, date-time
    bool isString() const { return m_type == ValueType::String; }
    bool isArray() const { return m_type == ValueType::Array; }
    bool isObject() const { return m_type == ValueType::Object; }

    // Conversions. Each raises ValueError when the value has no such form.
    // Boolean: numbers are true unless 0; texts "True"/"False" in any case or a number text;
    // empty is false; null raises.
    bool toBool() const;
    // Integers: doubles and currency are rounded half to even; Boolean gives -1 or 0; texts are read as
    // numbers; empty gives 0; null raises. Out of range raises.
    qint32 toInt() const;
    qint64 toInt64() const;
    double toDouble() const;
    qint64 toCurrencyScaled() const;
    // Text: empty and null give empty text; Booleans "True"/"False"; integers as digits; doubles in the
    // general format with up to 15 significant digits and "." ("INF", "-INF", "NAN"); currency with up
    // to four decimals; date-times as "yyyy-mm-dd" or "yyyy-mm-dd hh:nn:ss"; arrays and objects raise.
    QString toString() const;

    // Raw access for a known type. The text of a value that is no text is empty, the object of one
    // that is no object null.
    bool boolValue() const { return m_u.b; }
    qint64 intValue() const { return m_u.i; }
    double doubleValue() const { return m_u.d; }
    const QString &stringValue() const { return m_type == ValueType::String ? m_u.s : noText(); }
    const ValueArray &arrayValue() const { return *m_u.a; }
    ValueArray &mutableArray(); // detaches a shared array first
    // Makes this an integer as Value(qint64) would (Int32 when it fits), or always Int64 when wide.
    void setInteger(qint64 value, bool wide = false)
    {
        if (hasReferences())
            destroyReferences();
        m_type = wide || value < -2147483648LL || value > 2147483647LL ? ValueType::Int64 : ValueType::Int32;
        m_u.i = value;
    }
    // Appends to a text in place (s := s + t without copying s).
    void appendString(const QString &text) { m_u.s.append(text); }
    // The text of a text value, to change in place (it detaches from other values when written).
    QString &mutableString() { return m_u.s; }
    ScriptObject *objectValue() const { return m_type == ValueType::Object ? m_u.o.get() : nullptr; }
    const std::shared_ptr<ScriptObject> &objectRef() const { return m_type == ValueType::Object ? m_u.o : noObject(); }

    static QString typeName(ValueType type);
    QString typeName() const { return typeName(m_type); }

private:
    // Only texts, arrays and objects own something; all other types live in the plain 8 bytes.
    bool hasReferences() const
    {
        return m_type == ValueType::String || m_type == ValueType::Array || m_type == ValueType::Object;
    }
    void copyReferences(const Value &other);
    void moveReferences(Value &&other) noexcept;
    void destroyReferences() noexcept;
    static const QString &noText();
    static const std::shared_ptr<ScriptObject> &noObject();

    ValueType m_type = ValueType::Empty;
    // The member of m_type is the live one; i also carries the bits of b and d when copied.
    union Payload {
        Payload() noexcept { }
        ~Payload() { }
        bool b;
        qint64 i;
        double d;
        QString s;
        std::shared_ptr<ValueArray> a;
        std::shared_ptr<ScriptObject> o;
    } m_u;
};

// A one-dimensional variant array; index i lies at items[i - lowBound].
struct ValueArray {
    qint64 lowBound = 0;
    std::vector<Value> items;

    qint64 highBound() const { return lowBound + qint64(items.size()) - 1; }
    // Raises "Variant or safe array index out of bounds" outside the bounds.
    const Value &at(qint64 index) const;
    Value &at(qint64 index);
};

// Reads a number text ("12", "-3.5e2", "$FF") as Int32, Int64 or Double; empty when it is none.
bool parseNumber(const QString &text, Value &result);
// The general 15-digit form of a double.
QString formatDouble(double value);

} // namespace kirn::script
