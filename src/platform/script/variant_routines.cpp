// Variant routines and the type codes of VarType (Delphi's var… constants). Variant arrays have one
// dimension; asking for another raises.
#include "platform/script/sandbox.h"
#include "platform/script/system_library.h"

namespace kirn::script {

namespace {

// varTypeOf and initialElement work with these codes, and addVariantRoutines hands the same
// numbers to scripts, so changing one changes what a script sees.
constexpr int varEmpty = 0;
constexpr int varNull = 1;
constexpr int varSmallint = 2;
constexpr int varInteger = 3;
constexpr int varSingle = 4;
constexpr int varDouble = 5;
constexpr int varCurrency = 6;
constexpr int varDate = 7;
constexpr int varOleStr = 8;
constexpr int varDispatch = 9;
constexpr int varBoolean = 11;
constexpr int varVariant = 12;
constexpr int varShortInt = 16;
constexpr int varByte = 17;
constexpr int varWord = 18;
constexpr int varLongWord = 19;
constexpr int varInt64 = 20;
constexpr int varString = 256;
constexpr int varUString = 258;
// A flag, not a type of its own: it is combined with an element code, so an array reports 0x2000 |
// 12 = 0x200C, which is 8204.
constexpr int varArray = 0x2000;

// Several codes never come out of here: every text reports varUString, not varOleStr or varString,
// and integers report only varInteger or varInt64.
int varTypeOf(const Value &value)
{
    switch (value.type()) {
    case ValueType::Empty:
        return varEmpty;
    case ValueType::Null:
        return varNull;
    case ValueType::Boolean:
        return varBoolean;
    case ValueType::Int32:
        return varInteger;
    case ValueType::Int64:
        return varInt64;
    case ValueType::Double:
        return varDouble;
    case ValueType::Currency:
        return varCurrency;
    case ValueType::DateTime:
        return varDate;
    case ValueType::String:
        return varUString;
    case ValueType::Array:
        return varArray | varVariant;
    case ValueType::Object:
        return varDispatch;
    }
    // The switch has no default, so a compiler can point out a ValueType that lacks a case. A
    // value outside the cases ends here as varEmpty.
    return varEmpty;
}

// The value each element of a new array of that element type starts with.
Value initialElement(int elementType)
{
    // The code decides only the starting value and is not stored with the array. Arrays made with
    // varByte and varInteger therefore begin alike, and VarType gives varArray | varVariant for
    // both.
    switch (elementType) {
    case varSmallint:
    case varInteger:
    case varShortInt:
    case varByte:
    case varWord:
    case varLongWord:
        return Value(0);
    case varInt64:
        return Value::int64(0);
    case varSingle:
    case varDouble:
        return Value(0.0);
    case varCurrency:
        return Value::currency(0);
    case varDate:
        return Value::dateTime(0);
    case varOleStr:
    case varString:
    case varUString:
        return Value(QString());
    case varBoolean:
        return Value(false);
    case varVariant:
        return Value();
    // varEmpty, varNull, varDispatch and codes that carry the varArray flag also end here, since
    // an element cannot be started from them.
    default:
        throw ValueError(QStringLiteral("Invalid variant type"), ExceptionKind::EVariantBadVarTypeError);
    }
}

// Being noreturn, it can stand as a plain statement in varArrayCreate and arrayOf, with no return
// after it.
[[noreturn]] void boundsError()
{
    throw ValueError(QStringLiteral("Variant or safe array index out of bounds"), ExceptionKind::EVariantBadIndexError);
}

// args[0] holds the pair of bounds and args[1] the element code: bounds 1 and 3 with varInteger
// give three zeros at the indexes 1 to 3.
Value varArrayCreate(std::span<Value> args)
{
    // The type is tested before the items are read. Two dimensions would arrive as four bounds and
    // so raise here.
    if (!args[0].isArray() || args[0].arrayValue().items.size() != 2)
        throw ValueError(QStringLiteral("Variant arrays have one dimension: give a low and a high bound"),
            ExceptionKind::EVariantInvalidArgError);
    const qint64 low = args[0].arrayValue().items[0].toInt64();
    const qint64 high = args[0].arrayValue().items[1].toInt64();
    // A high bound one below the low one is allowed and means an empty array: 0 and -1 give length
    // 0, while 0 and -2 raise.
    if (high < low - 1)
        boundsError();
    // The length must pass this check before the vector of that size is allocated.
    checkArrayLength(high - low + 1);
    // The element code is evaluated even for length 0, so an invalid code raises for an empty
    // array too.
    return Value::array(std::vector<Value>(size_t(high - low + 1), initialElement(args[1].toInt())), low);
}

// The result is a reference, not a copy, so use it only while the argument is alive, as both
// callers do within one expression.
const ValueArray &arrayOf(const Value &value, const Value &dimension)
{
    if (!value.isArray())
        throw ValueError(QStringLiteral("Variant is not an array"), ExceptionKind::EVariantNotAnArrayError);
    // Dimensions count from 1, so 0 and 2 both raise. A value that is no array has already raised
    // its own error, whatever the dimension.
    if (dimension.toInt64() != 1)
        boundsError();
    return value.arrayValue();
}

} // namespace

void addVariantRoutines(HostTable &host)
{
    // A new code needs an entry here besides its definition above, or this function does not
    // register its name.
    const std::pair<const char16_t *, int> constants[] = { { u"varEmpty", varEmpty }, { u"varNull", varNull },
        { u"varSmallint", varSmallint }, { u"varInteger", varInteger }, { u"varSingle", varSingle },
        { u"varDouble", varDouble }, { u"varCurrency", varCurrency }, { u"varDate", varDate },
        { u"varOleStr", varOleStr }, { u"varDispatch", varDispatch }, { u"varBoolean", varBoolean },
        { u"varVariant", varVariant }, { u"varShortInt", varShortInt }, { u"varByte", varByte },
        { u"varWord", varWord }, { u"varLongWord", varLongWord }, { u"varInt64", varInt64 },
        { u"varString", varString }, { u"varUString", varUString }, { u"varArray", varArray } };
    for (const auto &[name, code] : constants)
        host.addValue(QString::fromUtf16(name), Value(code));

    // In these entries the first two numbers equal the count of arguments the routine reads from
    // args; keep them in step when a routine changes.
    host.addFunction(QStringLiteral("VarArrayCreate"), { 2, 2, 0, varArrayCreate });
    // A single value such as 5 becomes an array of one element. An array is built anew from its
    // items, and its own low bound is not passed on.
    host.addFunction(QStringLiteral("VarArrayOf"), { 1, 1, 0, [](std::span<Value> args) {
                                                        if (!args[0].isArray())
                                                            return Value::array({ args[0] });
                                                        return Value::array(args[0].arrayValue().items);
                                                    } });
    host.addFunction(QStringLiteral("VarArrayLowBound"),
        { 2, 2, 0, [](std::span<Value> args) { return Value(arrayOf(args[0], args[1]).lowBound); } });
    host.addFunction(QStringLiteral("VarArrayHighBound"),
        { 2, 2, 0, [](std::span<Value> args) { return Value(arrayOf(args[0], args[1]).highBound()); } });
    host.addFunction(
        QStringLiteral("VarIsNull"), { 1, 1, 0, [](std::span<Value> args) { return Value(args[0].isNull()); } });
    host.addFunction(
        QStringLiteral("VarIsEmpty"), { 1, 1, 0, [](std::span<Value> args) { return Value(args[0].isEmpty()); } });
    host.addFunction(
        QStringLiteral("VarToStr"), { 1, 1, 0, [](std::span<Value> args) { return Value(args[0].toString()); } });
    host.addFunction(
        QStringLiteral("VarType"), { 1, 1, 0, [](std::span<Value> args) { return Value(varTypeOf(args[0])); } });
}

} // namespace kirn::script
