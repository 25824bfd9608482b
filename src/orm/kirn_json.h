// JSON text of the models that computed results and the report page use, with numbers that are
// safe to hand on: a number that is not finite (the paybacks of a proposal that saves nothing)
// is written as null or as 999999999 (-999999999 for negative infinity), as the caller chooses.
// Keys, dates and byte arrays follow the options; the writer keeps no state between calls, so
// conversions may run on several threads at once.
#pragma once

#include <QFlags>
#include <QString>

namespace kirn {

class ReflectedObject;

// What a number that is not finite becomes.
enum class TKIRNJsonConverterMethod {
    cmNull, // null
    cm999999, // 999999999, and -999999999 for negative infinity
};

enum TJsonOption {
    joIgnoreEmptyStrings = 0x001, // members holding "" are left out, at every depth
    joIgnoreEmptyArrays = 0x002, // members holding [] are left out, at every depth
    joDateIsUTC = 0x004, // date-times are UTC: ISO 8601 texts end in "Z"
    joDateFormatUnix = 0x008, // date-times as whole seconds since 1970-01-01
    joDateFormatISO8601 = 0x010, // date-times as ISO 8601 text (also when no date format is set)
    joBytesFormatArray = 0x020, // byte arrays as arrays of numbers (also when no bytes format is set)
    joBytesFormatBase64 = 0x040, // byte arrays as Base64 text
    joIndentCaseCamel = 0x080, // keys: field name less "F", first letter lower case (the default)
    joIndentCaseLower = 0x100, // keys: field name less "F", all lower case
    joIndentCaseUpper = 0x200, // keys: field name less "F", all upper case
    joIndentCasePreserve = 0x400, // keys: field name less "F"
};
Q_DECLARE_FLAGS(TJsonOptions, TJsonOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(TJsonOptions)

// The options every caller of the system passes.
inline constexpr TJsonOptions kStandardJsonOptions { joDateIsUTC | joDateFormatISO8601 | joBytesFormatArray
    | joIndentCaseCamel };

class TKIRNJson {
public:
    // Compact JSON text of the model. A member with a declared key always takes that key. Where
    // several options of one group are set, Unix wins over ISO 8601, Base64 over arrays, and lower
    // over upper over preserve over camel case.
    static QString ObjectToJsonString(
        const ReflectedObject &object, TKIRNJsonConverterMethod method, TJsonOptions options = kStandardJsonOptions);
};

} // namespace kirn
