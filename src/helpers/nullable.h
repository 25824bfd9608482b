// The system's one optional value: a value of T or no value at all (a database NULL, a JSON null,
// an empty nullable column). Two nullables are equal when both hold no value or both hold equal values.
#pragma once

#include "helpers/error.h"

#include <QtGlobal>

#include <bit>
#include <optional>
#include <utility>

namespace kirn {

template <typename T> class Nullable {
public:
    using ValueType = T;

    Nullable() = default;
    Nullable(const T &value)
        : m_value(value)
    {
    }
    Nullable(T &&value)
        : m_value(std::move(value))
    {
    }

    static Nullable null() { return Nullable(); }

    bool hasValue() const { return m_value.has_value(); }
    bool isNull() const { return !m_value.has_value(); }

    // Reading the value of an empty nullable is an error of the caller.
    const T &value() const
    {
        if (!m_value)
            throw Error(QStringLiteral("Nullable value is null"));
        return *m_value;
    }
    T valueOr(const T &fallback) const { return m_value ? *m_value : fallback; }
    // The value, or T's zero value (0, false, empty text) when there is none.
    T valueOrDefault() const { return m_value ? *m_value : T(); }

    void clear() { m_value.reset(); }
    Nullable &operator=(const T &value)
    {
        m_value = value;
        return *this;
    }

    friend bool operator==(const Nullable &a, const Nullable &b) { return a.m_value == b.m_value; }
    friend bool operator!=(const Nullable &a, const Nullable &b) { return !(a == b); }

private:
    std::optional<T> m_value;
};

// An optional number in 8 bytes instead of 16: "no value" is one quiet NaN whose payload no
// arithmetic makes (a NaN of a computation is a value, as before). The area items hold some ninety
// optional numbers each.
template <> class Nullable<double> {
public:
    using ValueType = double;

    Nullable() = default;
    Nullable(double value)
        : m_value(value)
    {
    }

    static Nullable null() { return Nullable(); }

    bool hasValue() const { return std::bit_cast<quint64>(m_value) != kNoValueBits; }
    bool isNull() const { return !hasValue(); }

    const double &value() const
    {
        if (isNull())
            throw Error(QStringLiteral("Nullable value is null"));
        return m_value;
    }
    double valueOr(double fallback) const { return hasValue() ? m_value : fallback; }
    double valueOrDefault() const { return hasValue() ? m_value : 0.0; }

    void clear() { m_value = std::bit_cast<double>(kNoValueBits); }
    Nullable &operator=(double value)
    {
        m_value = value;
        return *this;
    }

    friend bool operator==(const Nullable &a, const Nullable &b)
    {
        if (a.isNull() || b.isNull())
            return a.isNull() == b.isNull();
        return a.m_value == b.m_value;
    }
    friend bool operator!=(const Nullable &a, const Nullable &b) { return !(a == b); }

private:
    static constexpr quint64 kNoValueBits = 0x7ff8'4e4f'4e45'0000ULL; // quiet NaN, payload "NONE"
    double m_value = std::bit_cast<double>(kNoValueBits);
};

} // namespace kirn
