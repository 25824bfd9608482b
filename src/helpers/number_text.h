// Numbers as text, always with "." as decimal separator and no digit grouping. Floating-point
// numbers use the general format of up to 15 significant digits that stored hashes, scripts,
// editors and reports depend on.
#pragma once

#include <QString>

namespace kirn {

// General format: the value rounded to 15 significant digits without trailing zeros; the exponent
// form ("1E20", "1.5E-5", "-2.25E16") when the integer part would need more than 15 digits or the
// magnitude is below 0.0001; "INF", "-INF" and "NAN" for the special values.
QString FloatToText(double value);

// The same text as ASCII characters written into a buffer of at least kFloatTextCapacity bytes,
// for writers that produce bytes (the object hash); returns the number of characters written.
constexpr int kFloatTextCapacity = 32;
int FloatToAscii(double value, char *buffer);

// Reads a decimal number with "." as decimal separator and an optional exponent; surrounding blanks
// are ignored. Sets *ok to false and returns 0 when the text is not a number.
double TextToFloat(const QString &text, bool *ok = nullptr);

QString IntToText(qint64 value);

// Reads a decimal integer; surrounding blanks are ignored. Sets *ok to false and returns 0 when the
// text is not an integer (or does not fit).
qint64 TextToInt(const QString &text, bool *ok = nullptr);

} // namespace kirn
