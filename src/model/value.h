// The tagged value through which generic code (store, hash, serializers, rules, scripts, editors)
// reads and writes the properties and members of business objects by name.
#pragma once

#include "helpers/date_time.h"
#include "helpers/nullable.h"

#include <QString>
#include <QUuid>

#include <variant>

namespace kirn {

class ReflectedObject;
class ObjectListBase;

// An enumeration value: its 0-based position and its value name ("InProgress").
struct EnumValue {
    int ordinal = 0;
    QString name;
    friend bool operator==(const EnumValue &, const EnumValue &) = default;
};

class Value {
public:
    enum class Kind { Empty, Boolean, Int32, Int64, Double, Text, DateTime, Guid, Enumeration, Object, List };

    // Empty: no value at all (a nullable without value, a missing reference).
    Value() = default;

    static Value boolean(bool value) { return Value(Storage(std::in_place_index<1>, value)); }
    static Value int32(qint32 value) { return Value(Storage(std::in_place_index<2>, value)); }
    static Value int64(qint64 value) { return Value(Storage(std::in_place_index<3>, value)); }
    static Value number(double value) { return Value(Storage(std::in_place_index<4>, value)); }
    static Value text(const QString &value) { return Value(Storage(std::in_place_index<5>, value)); }
    static Value dateTime(const DateTime &value) { return Value(Storage(std::in_place_index<6>, value)); }
    static Value guid(const QUuid &value) { return Value(Storage(std::in_place_index<7>, value)); }
    static Value enumeration(int ordinal, const QString &name)
    {
        return Value(Storage(std::in_place_index<8>, EnumValue { ordinal, name }));
    }
    // A reference; a null pointer gives the empty value.
    static Value object(ReflectedObject *value);
    static Value list(ObjectListBase *value);

    // The value of a C++ value of the model's types (nullables give Empty when they hold nothing).
    template <typename T> static Value of(const T &value);

    Kind kind() const { return static_cast<Kind>(m_storage.index()); }
    bool isEmpty() const { return kind() == Kind::Empty; }

    // Typed reads. Integers widen to 64 bits and to double; anything else that does not match
    // raises kirn::Error ("Invalid value type").
    bool toBool() const;
    qint32 toInt32() const;
    qint64 toInt64() const;
    double toDouble() const;
    QString toText() const;
    DateTime toDateTime() const;
    QUuid toGuid() const;
    EnumValue toEnum() const;
    ReflectedObject *toObject() const;
    ObjectListBase *toList() const;

    // The C++ value of the model's types; for a nullable T the empty value gives no value.
    template <typename T> T to() const;

    // A short description for messages and tests: "Empty", "Double 2.5", "Text \"x\"".
    QString debugText() const;

    friend bool operator==(const Value &, const Value &) = default;

private:
    using Storage = std::variant<std::monostate, bool, qint32, qint64, double, QString, DateTime, QUuid, EnumValue,
        ReflectedObject *, ObjectListBase *>;
    explicit Value(Storage storage)
        : m_storage(std::move(storage))
    {
    }
    [[noreturn]] void invalidType(const char *wanted) const;

    Storage m_storage;
};

namespace detail {

template <typename T> struct ValueTraits;

template <> struct ValueTraits<bool> {
    static Value to(bool v) { return Value::boolean(v); }
    static bool from(const Value &v) { return v.toBool(); }
};
template <> struct ValueTraits<qint32> {
    static Value to(qint32 v) { return Value::int32(v); }
    static qint32 from(const Value &v) { return v.toInt32(); }
};
template <> struct ValueTraits<qint64> {
    static Value to(qint64 v) { return Value::int64(v); }
    static qint64 from(const Value &v) { return v.toInt64(); }
};
template <> struct ValueTraits<double> {
    static Value to(double v) { return Value::number(v); }
    static double from(const Value &v) { return v.toDouble(); }
};
template <> struct ValueTraits<QString> {
    static Value to(const QString &v) { return Value::text(v); }
    static QString from(const Value &v) { return v.toText(); }
};
template <> struct ValueTraits<DateTime> {
    static Value to(const DateTime &v) { return Value::dateTime(v); }
    static DateTime from(const Value &v) { return v.toDateTime(); }
};
template <> struct ValueTraits<QUuid> {
    static Value to(const QUuid &v) { return Value::guid(v); }
    static QUuid from(const Value &v) { return v.toGuid(); }
};
template <typename T> struct ValueTraits<Nullable<T>> {
    static Value to(const Nullable<T> &v) { return v.hasValue() ? ValueTraits<T>::to(v.value()) : Value(); }
    static Nullable<T> from(const Value &v)
    {
        if (v.isEmpty())
            return {};
        return ValueTraits<T>::from(v);
    }
};

} // namespace detail

template <typename T> Value Value::of(const T &value)
{
    return detail::ValueTraits<T>::to(value);
}

template <typename T> T Value::to() const
{
    return detail::ValueTraits<T>::from(*this);
}

} // namespace kirn
