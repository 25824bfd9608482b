// The value type of the rules engine: what an expression tree yields and what the value
// dictionaries hold (a number, a flag, a text or an evaluation error), with the conversions between
// it, text, and the values of business-object properties.
#pragma once

#include "model/value.h"

#include <QHash>
#include <QString>

namespace kirn {

class TypeInfo;

enum TResultDatatype { rdtDouble, rdtBoolean, rdtString, rdtError };

struct TResult {
    TResultDatatype dataType = rdtDouble;
    double valueDouble = 0;
    bool valueBoolean = false;
    QString valueString;
    QString valueError;
    // Read from a nullable property without value; the value field then holds the type's zero.
    // Operators never look at it, scripts see Null.
    bool isNull = false;

    static TResult number(double value);
    static TResult flag(bool value);
    static TResult text(const QString &value);
    static TResult error(const QString &message);
};

// One value dictionary of the engine: dotted keys ("File.ZIP", "Area.Name") to values, compared
// exactly.
using TResultDictionary = QHash<QString, TResult>;

// "INF"/"-INF"/"NAN", numbers in the general 15-digit format with ".", "true"/"false", the text, or
// the error text.
QString ResultToString(const TResult &value);

// The result of a property value read through reflection, by the property's declared type: texts,
// integers, doubles and flags (nullable ones marked isNull when empty, with the zero value). Values
// of other types give `passedIn` unchanged.
TResult TValueToTResult(const TypeInfo &propertyType, const Value &value, const TResult &passedIn = TResult());

// The property value of a result for a mapped property of the given data type name ("string",
// "integer", "double", "boolean", "date", the four nullable names and "operatingschedule", compared
// ignoring case); other names give the empty value. Raises kirn::Error when a text cannot be read
// as the number, integer or flag the type needs.
Value ResultToTValue(const QString &dataTypeName, const TResult &value);

} // namespace kirn
