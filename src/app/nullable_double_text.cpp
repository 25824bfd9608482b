/*
 * Converts between editor text and a nullable number, with null standing for text that does not
 * parse and for an empty display.
 */
#include "app/nullable_double_text.h"

#include "helpers/number_text.h"

namespace kirn {

Nullable<double> StringToNullableDouble(const QString &text)
{
    bool ok = false;
    const double value = TextToFloat(text, &ok);
    return ok ? Nullable<double>(value) : Nullable<double>();
}

QString NullableDoubleToString(const Nullable<double> &value)
{
    return value.hasValue() ? FloatToText(value.value()) : QString();
}

} // namespace kirn
