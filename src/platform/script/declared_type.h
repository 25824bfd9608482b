// The declared type of a variable, parameter or function result, as far as it decides the value:
// a value assigned to it is converted as Delphi converts a variant into that type, so a String
// variable given 12 holds the text '12'. Untyped, Variant and class-typed names keep any value.
#pragma once

#include "platform/script/value.h"

#include <iterator>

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

// The value type a declared type holds as it is; the integers narrower than 32 bits and Cardinal
// always check their range.
constexpr ValueType kNoExactType = static_cast<ValueType>(0xFF);
constexpr ValueType kExactTypes[] = { kNoExactType, ValueType::String, ValueType::Int32, ValueType::Int64,
    ValueType::Double, ValueType::Boolean, ValueType::DateTime, ValueType::Currency, kNoExactType, kNoExactType,
    kNoExactType, kNoExactType, kNoExactType };
static_assert(std::size(kExactTypes) == size_t(DeclaredType::Cardinal) + 1);

// Converts in place; a value already of the declared kind is left as it is at the cost of a compare.
inline void convertToDeclared(Value &value, DeclaredType type)
{
    if (type != DeclaredType::Variant && value.type() != kExactTypes[size_t(type)])
        convertValue(value, type);
}

} // namespace kirn::script
