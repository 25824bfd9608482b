// Enumerations known to reflection: their name and value names, so that values are stored,
// exchanged and set by name ("InProgress"). Declare one with KIRN_ENUM(TName, Value1, Value2, …).
#pragma once

#include "model/value.h"

#include <QStringList>

#include <type_traits>

namespace kirn {

class EnumInfo {
public:
    // valueNames: the enumerators as written in the declaration, comma-separated.
    EnumInfo(const QString &name, const QString &valueNames);

    const QString &name() const { return m_name; }
    const QStringList &valueNames() const { return m_valueNames; }
    int count() const { return int(m_valueNames.size()); }
    // The name of a 0-based position; empty text when out of range.
    QString valueName(int ordinal) const;
    // The position of a value name, ignoring letter case; -1 when there is none.
    int ordinalOf(QStringView valueName) const;

private:
    QString m_name;
    QStringList m_valueNames;
};

namespace detail {

// An enumeration value read from a tagged value: an enumeration or a text by value name, or an
// integer by position. Anything else, or a name or position the enumeration lacks, raises.
int EnumOrdinalFromValue(const EnumInfo &info, const Value &value);

template <typename E>
requires std::is_enum_v<E>
struct ValueTraits<E> {
    static Value to(E v)
    {
        const EnumInfo &info = EnumInfoOf(v);
        return Value::enumeration(int(v), info.valueName(int(v)));
    }
    static E from(const Value &v) { return static_cast<E>(EnumOrdinalFromValue(EnumInfoOf(E {}), v)); }
};

} // namespace detail

} // namespace kirn

// Declares a scoped enumeration and makes it known to reflection.
#define KIRN_ENUM(EnumName, ...)                                                                                       \
    enum class EnumName { __VA_ARGS__ };                                                                               \
    inline const ::kirn::EnumInfo &EnumInfoOf(EnumName)                                                                \
    {                                                                                                                  \
        static const ::kirn::EnumInfo info(QStringLiteral(#EnumName), QStringLiteral(#__VA_ARGS__));                   \
        return info;                                                                                                   \
    }
