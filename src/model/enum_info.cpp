/*
 * Maps enumeration values between names and positions. The constructor splits the declared list
 * into names, and the conversion from a tagged value looks names up in it or checks a position
 * against its size.
 */
#include "model/enum_info.h"

#include "helpers/error.h"

namespace kirn {

EnumInfo::EnumInfo(const QString &name, const QString &valueNames)
    : m_name(name)
{
    // Positions follow the list, so they match the enumerators' values only without explicit
    // initializers. "Open, Closed" gives Open 0 and Closed 1.
    for (const QString &part : valueNames.split(QLatin1Char(','), Qt::SkipEmptyParts))
        m_valueNames.append(part.trimmed());
}

QString EnumInfo::valueName(int ordinal) const
{
    return ordinal >= 0 && ordinal < m_valueNames.size() ? m_valueNames.at(ordinal) : QString();
}

int EnumInfo::ordinalOf(QStringView valueName) const
{
    for (int i = 0; i < m_valueNames.size(); ++i) {
        if (valueName.compare(m_valueNames.at(i), Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

namespace detail {

int EnumOrdinalFromValue(const EnumInfo &info, const Value &value)
{
    int ordinal = -1;
    switch (value.kind()) {
    case Value::Kind::Enumeration: {
        const EnumValue e = value.toEnum();
        // A name takes precedence over the ordinal stored beside it.
        ordinal = e.name.isEmpty() ? e.ordinal : info.ordinalOf(e.name);
        break;
    }
    case Value::Kind::Text:
        ordinal = info.ordinalOf(value.toText());
        break;
    case Value::Kind::Int32:
    case Value::Kind::Int64:
        ordinal = int(value.toInt64());
        break;
    default:
        break;
    }
    // Unknown names and unsupported kinds arrive here as -1.
    if (ordinal < 0 || ordinal >= info.count())
        throw Error(QStringLiteral("Invalid value for %1: %2").arg(info.name(), value.debugText()));
    return ordinal;
}

} // namespace detail

} // namespace kirn
