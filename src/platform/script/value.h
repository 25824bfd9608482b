// The one value type of scripts: a variant as Pascal scripts know it (empty, null, Boolean, integers,
// double, currency, text, date-time, one-dimensional arrays with bounds and object references).
// Conversions follow the rules written beside each routine; operators live in value_operators.h.
#pragma once

#include "helpers/error.h"

#include <QString>

#include <memory>
#include <vector>

namespace kirn::script {

class ScriptObject;
struct ValueArray;

enum class ValueType { Empty, Null, Boolean, Int32, Int64, Double, Currency, String, DateTime, Array, Object };

// A value that does not convert, or an operator that does not apply to its operands.
class ValueError : public kirn::Error {
public:
    using kirn::Error::Error;
};

class Value {
public:
    Value() = default;
    // Copies of plain values (numbers, Booleans) touch neither text nor references.
    Value(const Value &other)
        : m_type(other.m_type)
        , m_u(other.m_u)
    {
        if (other.hasReferences()) {
            m_string = other.m_string;
            m_array = other.m_array;
            m_object = other.m_object;
        }
    }
    Value(Value &&other) noexcept
        : m_type(other.m_type)
        , m_u(other.m_u)
    {
        if (other.hasReferences()) {
            m_string = std::move(other.m_string);
            m_array = std::move(other.m_array);
            m_object = std::move(other.m_object);
        }
    }
    Value &operator=(const Value &other)
    {
        if (this != &other) {
            if (hasReferences() || other.hasReferences()) {
                m_string = other.m_string;
                m_array = other.m_array;
                m_object = other.m_object;
            }
            m_type = other.m_type;
            m_u = other.m_u;
        }
        return *this;
    }
    Value &operator=(Value &&other) noexcept
    {
        if (this != &other) {
            if (hasReferences() || other.hasReferences()) {
                m_string = std::move(other.m_string);
                m_array = std::move(other.m_array);
                m_object = std::move(other.m_object);
            }
            m_type = other.m_type;
            m_u = other.m_u;
        }
        return *this;
    }
    ~Value() = default;
    Value(bool value);
    Value(int value);
    Value(qint64 value); // Int32 when it fits, else Int64
    Value(double value);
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

    // Raw access for a known type.
    bool boolValue() const { return m_u.b; }
    qint64 intValue() const { return m_u.i; }
    double doubleValue() const { return m_u.d; }
    const QString &stringValue() const { return m_string; }
    const ValueArray &arrayValue() const { return *m_array; }
    ValueArray &mutableArray(); // detaches a shared array first
    // Appends to a text in place (s := s + t without copying s).
    void appendString(const QString &text) { m_string.append(text); }
    ScriptObject *objectValue() const { return m_object.get(); }
    const std::shared_ptr<ScriptObject> &objectRef() const { return m_object; }

    static QString typeName(ValueType type);
    QString typeName() const { return typeName(m_type); }

private:
    // Only texts, arrays and objects use the members below; for all other types they stay empty.
    bool hasReferences() const
    {
        return m_type == ValueType::String || m_type == ValueType::Array || m_type == ValueType::Object;
    }

    ValueType m_type = ValueType::Empty;
    union {
        bool b;
        qint64 i;
        double d;
    } m_u { .i = 0 };
    QString m_string;
    std::shared_ptr<ValueArray> m_array;
    std::shared_ptr<ScriptObject> m_object;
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
