// One value of an SQLite column or parameter: nothing (NULL), an integer, a real, a text or a blob.
#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <variant>

namespace kirn::mapper {

using SqlValue = std::variant<std::monostate, qint64, double, QString, QByteArray>;

inline bool isNull(const SqlValue &value)
{
    return std::holds_alternative<std::monostate>(value);
}

// A short description for error messages and schema reports; never used to build SQL.
QString describe(const SqlValue &value);

} // namespace kirn::mapper
