// The system's one optional value: a value of T or no value at all (a database NULL, a JSON null,
// an empty nullable column). Two nullables are equal when both hold no value or both hold equal values.
#pragma once

#include "helpers/error.h"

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

} // namespace kirn
