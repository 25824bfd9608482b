/*
 * Holds the parts of the array members that need no template: the range check for bytes, the
 * refusal to replace an array, and one shared type description per kind, built on first request.
 */
#include "model/json/json_members.h"

namespace kirn {

void JsonByteArray::appendValue(const Value &value)
{
    const qint64 number = value.toInt64();
    // The check must precede the narrowing below, which would otherwise store 256 as 0 and -1 as
    // 255.
    if (number < 0 || number > 255)
        throw Error(QStringLiteral("Byte value out of range: %1").arg(number));
    m_bytes.append(char(quint8(number)));
}

namespace detail {

void ThrowArrayNotWritable()
{
    throw Error(QStringLiteral("An array member is filled in place, not replaced"));
}

const TypeInfo &TypeOfImpl<JsonTextArray>::get()
{
    static const TypeInfo type(TypeInfo::Kind::List, QStringLiteral("TArray<string>"), false);
    return type;
}

const TypeInfo &TypeOfImpl<JsonDoubleArray>::get()
{
    static const TypeInfo type(TypeInfo::Kind::List, QStringLiteral("TArray<Double>"), false);
    return type;
}

const TypeInfo &TypeOfImpl<JsonByteArray>::get()
{
    static const TypeInfo type(TypeInfo::Kind::List, QStringLiteral("TBytes"), false);
    return type;
}

const TypeInfo &TypeOfImpl<JsonRawValue>::get()
{
    static const TypeInfo type(TypeInfo::Kind::List, QStringLiteral("TJSONValue"), false);
    return type;
}

} // namespace detail

} // namespace kirn
