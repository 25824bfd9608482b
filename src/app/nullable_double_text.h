// Text and nullable numbers for editors: "." is the decimal separator, an empty or malformed text
// is no number.
#pragma once

#include "helpers/nullable.h"

#include <QString>

namespace kirn {

Nullable<double> StringToNullableDouble(const QString &text);
// Empty text for null, else the general format of at most 15 significant digits.
QString NullableDoubleToString(const Nullable<double> &value);

} // namespace kirn
