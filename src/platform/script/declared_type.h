// The declared type of a variable, parameter or function result, as far as it decides the value:
// a value assigned to it is converted as Delphi converts a variant into that type, so a String
// variable given 12 holds the text '12'. Untyped, Variant and class-typed names keep any value.
#pragma once

#include "platform/script/value.h"

namespace kirn::script {

enum class DeclaredType : quint8 {
    Variant,
    String,
    Integer,
    Int64,
    Double,
    Boolean,
    DateTime,
    Currency,
    Byte,
    Word,
    SmallInt,
    ShortInt,
    Cardinal,
};

DeclaredType declaredTypeOf(const QString &typeName);
// What a variable of the type starts with: 0, '', False, the zero date, or empty.
Value initialValueOf(DeclaredType type);

// The conversion when the value is of another kind; raises ValueError (EVariantTypeCastError when
// the value has no such form, EVariantOverflowError when a number is beyond any integer).
void convertValue(Value &value, DeclaredType type);

// Converts in place; a value already of the declared kind is left as it is at the cost of a compare.
inline void convertToDeclared(Value &value, DeclaredType type)
{
    switch (type) {
    case DeclaredType::Variant:
        return;
    case DeclaredType::String:
        if (value.type() == ValueType::String)
            return;
        break;
    case DeclaredType::Integer:
        if (value.type() == ValueType::Int32)
            return;
        break;
    case DeclaredType::Int64:
        if (value.type() == ValueType::Int64)
            return;
        break;
    case DeclaredType::Double:
        if (value.type() == ValueType::Double)
            return;
        break;
    case DeclaredType::Boolean:
        if (value.type() == ValueType::Boolean)
            return;
        break;
    case DeclaredType::DateTime:
        if (value.type() == ValueType::DateTime)
            return;
        break;
    case DeclaredType::Currency:
        if (value.type() == ValueType::Currency)
            return;
        break;
    default:
        break;
    }
    convertValue(value, type);
}

} // namespace kirn::script
