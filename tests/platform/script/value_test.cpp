// The variant value type: conversions, operators and arrays, against values worked out by hand
// from the rules of Pascal variants.
#include "platform/script/value.h"
#include "platform/script/value_operators.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace kirn::script {
namespace {

// Checks the script's variant type without an interpreter, by building values directly and
// comparing their type, text or error. The first tests cover conversions to text, numbers and
// booleans. A table of operator cases then goes through binaryOperation, each row a test of its
// own, and separate tests take the operands that raise and the unary operators. The last test
// covers arrays, whose copies must not affect each other. Most results are compared as text, so
// the operator tests depend on the text forms checked first.
TEST(ValueTest, TextFormsFollowTheGeneralFifteenDigitFormat)
{
    struct Case {
        Value value;
        const char *text;
    };
    // Reals print with at most 15 significant digits, so 123456789012345678.0 becomes
    // 1.23456789012346E17, while an Int64 prints all of its digits. Currency is given in
    // ten-thousandths: 125000 is 12.5 and -5 is -0.0005. A date that falls on a whole day prints
    // without a time; 45000.5 adds 12:00:00. Empty and Null both print as nothing.
    const Case cases[] = {
        { Value(), "" },
        { Value::null(), "" },
        { Value(true), "True" },
        { Value(false), "False" },
        { Value(-42), "-42" },
        { Value::int64(std::numeric_limits<qint64>::max()), "9223372036854775807" },
        { Value(0.1), "0.1" },
        { Value(2.5), "2.5" },
        { Value(1.0 / 3.0), "0.333333333333333" },
        { Value(1e20), "1E20" },
        { Value(1.5e-5), "1.5E-5" },
        { Value(123456789012345678.0), "1.23456789012346E17" },
        { Value(std::numeric_limits<double>::infinity()), "INF" },
        { Value(-std::numeric_limits<double>::infinity()), "-INF" },
        { Value(std::nan("")), "NAN" },
        { Value::currency(125000), "12.5" },
        { Value::currency(-5), "-0.0005" },
        { Value::dateTime(45000.0), "2023-03-15" },
        { Value::dateTime(45000.5), "2023-03-15 12:00:00" },
        { Value(QStringLiteral("as is")), "as is" },
    };
    // The type's name labels a failure, since several rows share an expected text or differ only
    // in type.
    for (const Case &c : cases)
        EXPECT_EQ(c.value.toString().toStdString(), c.text) << c.value.typeName().toStdString();
}

TEST(ValueTest, ConversionsToNumbersAndBooleans)
{
    EXPECT_EQ(Value(2.5).toInt64(), 2); // half to even
    EXPECT_EQ(Value(3.5).toInt64(), 4);
    EXPECT_EQ(Value(-2.5).toInt64(), -2);
    // True converts to -1, all bits set, as in OLE variants, not to 1 as in C++.
    EXPECT_EQ(Value(true).toInt64(), -1);
    // Blanks on both sides are accepted here, whereas the script routine StrToInt refuses one at
    // the end.
    EXPECT_EQ(Value(QStringLiteral(" 12 ")).toInt64(), 12);
    EXPECT_EQ(Value(QStringLiteral("$FF")).toInt64(), 255);
    EXPECT_EQ(Value(QStringLiteral("1.5e2")).toDouble(), 150.0);
    // Empty counts as 0 and as False; Null, checked below, refuses both conversions.
    EXPECT_EQ(Value().toInt64(), 0);
    EXPECT_EQ(Value::currency(15000).toDouble(), 1.5);
    EXPECT_TRUE(Value(QStringLiteral("TRUE")).toBool());
    EXPECT_FALSE(Value(QStringLiteral("false")).toBool());
    // Text other than true or false is read as a number, and a number other than 0 is True.
    EXPECT_TRUE(Value(QStringLiteral("3")).toBool());
    EXPECT_FALSE(Value(0.0).toBool());
    EXPECT_FALSE(Value().toBool());

    EXPECT_THROW(Value::null().toBool(), ValueError);
    EXPECT_THROW(Value::null().toInt64(), ValueError);
    EXPECT_THROW(Value(QStringLiteral("12abc")).toDouble(), ValueError);
    EXPECT_THROW(Value(QStringLiteral("1,5")).toDouble(), ValueError);
    // 1e30 is beyond 64 bits and has to raise, as a plain cast of such a double is undefined in
    // C++.
    EXPECT_THROW(Value(1e30).toInt64(), ValueError);
    // 2 to the power of 40 fits in 64 bits but not in the 32 of toInt, which must raise and not
    // cut off the upper bits.
    EXPECT_THROW(Value(qint64(1) << 40).toInt(), ValueError);
    EXPECT_THROW(Value::array({ Value(1) }).toString(), ValueError);
}

TEST(ValueTest, IntegersKeepTheirWidth)
{
    // The constructor picks the type by the size of the number, not by its C++ type: 7 becomes
    // Int32, and 4278229248, above 2147483647, stays Int64. Value::int64 is the way to get a small
    // number that is Int64.
    EXPECT_EQ(Value(qint64(7)).type(), ValueType::Int32);
    EXPECT_EQ(Value(qint64(4278229248LL)).type(), ValueType::Int64); // $FF009900
    EXPECT_EQ(Value(qint64(4278229248LL)).toString(), QStringLiteral("4278229248"));
}

// One operator application and its expected result. The name becomes part of the test's name, so
// it must be unique in the table and made of letters, digits and underscores. The type is stated
// beside the text because 7 prints alike as Int32 and Int64.
struct OperatorCase {
    const char *name;
    BinaryOp op;
    Value left;
    Value right;
    ValueType type;
    const char *text;
};

class ValueOperatorTest : public testing::TestWithParam<OperatorCase> { };

TEST_P(ValueOperatorTest, GivesTheDocumentedResult)
{
    const OperatorCase &c = GetParam();
    const Value result = binaryOperation(c.op, c.left, c.right);
    // Types are compared by name so that a failure shows words and not enumerator numbers.
    EXPECT_EQ(result.typeName().toStdString(), Value::typeName(c.type).toStdString());
    EXPECT_EQ(result.toString().toStdString(), c.text);
}

// The largest Int64: adding 1 to it is the smallest step that has to leave the integer types.
const qint64 kInt64Max = std::numeric_limits<qint64>::max();

// Results widen when they must: Int32 to Int64, Int64 to Double. Arithmetic with Null gives Null,
// but comparisons give a Boolean. Text beside a number is read as a number, so '9' < 10 holds,
// while two texts are joined by Add and compared by character code. Multiplying currencies has to
// scale back: 15000 times 15000 over 10000 is 22500, or 2.25. IntDivide rounds reals first, 7.5 to
// 8, then 8 by 2 is 4. Shr fills with zeros: -8 is 4294967288 unsigned, and half of that is
// 2147483644.
INSTANTIATE_TEST_SUITE_P(Operators, ValueOperatorTest,
    testing::Values(OperatorCase { "IntegerSum", BinaryOp::Add, Value(2), Value(3), ValueType::Int32, "5" },
        OperatorCase {
            "Int32OverflowWidens", BinaryOp::Add, Value(2147483647), Value(1), ValueType::Int64, "2147483648" },
        OperatorCase {
            "ProductWidens", BinaryOp::Multiply, Value(65536), Value(65536), ValueType::Int64, "4294967296" },
        OperatorCase { "Int64OverflowBecomesDouble", BinaryOp::Add, Value::int64(kInt64Max), Value(1),
            ValueType::Double, "9.22337203685478E18" },
        OperatorCase { "Int64StaysWide", BinaryOp::Subtract, Value::int64(10), Value(3), ValueType::Int64, "7" },
        OperatorCase { "DivisionIsReal", BinaryOp::Divide, Value(7), Value(2), ValueType::Double, "3.5" },
        OperatorCase { "DivisionByZeroIsInfinite", BinaryOp::Divide, Value(1), Value(0), ValueType::Double, "INF" },
        OperatorCase { "ZeroByZeroIsNan", BinaryOp::Divide, Value(0), Value(0), ValueType::Double, "NAN" },
        OperatorCase { "IntDivTruncates", BinaryOp::IntDivide, Value(-7), Value(2), ValueType::Int32, "-3" },
        OperatorCase { "ModTakesSignOfDividend", BinaryOp::Modulo, Value(-7), Value(2), ValueType::Int32, "-1" },
        OperatorCase { "IntDivRoundsReals", BinaryOp::IntDivide, Value(7.5), Value(2), ValueType::Int32, "4" },
        OperatorCase { "TextsJoin", BinaryOp::Add, Value(QStringLiteral("a")), Value(QStringLiteral("b")),
            ValueType::String, "ab" },
        OperatorCase { "EmptyBesideText", BinaryOp::Add, Value(), Value(QStringLiteral("b")), ValueType::String, "b" },
        OperatorCase { "EmptyBesideNumber", BinaryOp::Add, Value(), Value(4), ValueType::Int32, "4" },
        OperatorCase {
            "NumberTextIsAdded", BinaryOp::Add, Value(QStringLiteral("1")), Value(2), ValueType::Int32, "3" },
        OperatorCase {
            "RealTextIsAdded", BinaryOp::Add, Value(QStringLiteral("1.5")), Value(2), ValueType::Double, "3.5" },
        OperatorCase { "TextTimesNumber", BinaryOp::Multiply, Value(QStringLiteral("3")), Value(QStringLiteral("4")),
            ValueType::Int32, "12" },
        OperatorCase { "BooleanIsMinusOne", BinaryOp::Add, Value(true), Value(1), ValueType::Int32, "0" },
        OperatorCase { "NullPropagates", BinaryOp::Add, Value::null(), Value(1), ValueType::Null, "" },
        OperatorCase { "NullPropagatesThroughText", BinaryOp::Add, Value(QStringLiteral("a")), Value::null(),
            ValueType::Null, "" },
        OperatorCase { "NullPropagatesThroughAnd", BinaryOp::And, Value::null(), Value(true), ValueType::Null, "" },
        OperatorCase {
            "CurrencyStaysCurrency", BinaryOp::Multiply, Value::currency(15000), Value(3), ValueType::Currency, "4.5" },
        OperatorCase { "CurrencyTimesCurrency", BinaryOp::Multiply, Value::currency(15000), Value::currency(15000),
            ValueType::Currency, "2.25" },
        OperatorCase {
            "CurrencyBesideDouble", BinaryOp::Add, Value::currency(10000), Value(0.5), ValueType::Double, "1.5" },
        OperatorCase {
            "DatePlusDays", BinaryOp::Add, Value::dateTime(45000), Value(1), ValueType::DateTime, "2023-03-16" },
        OperatorCase { "DateMinusDate", BinaryOp::Subtract, Value::dateTime(45002), Value::dateTime(45000),
            ValueType::Double, "2" },
        OperatorCase { "LogicalAnd", BinaryOp::And, Value(true), Value(false), ValueType::Boolean, "False" },
        OperatorCase { "BooleanTextIsLogical", BinaryOp::Or, Value(QStringLiteral("True")), Value(false),
            ValueType::Boolean, "True" },
        OperatorCase { "BitwiseAnd", BinaryOp::And, Value(12), Value(10), ValueType::Int32, "8" },
        OperatorCase { "BitwiseXor", BinaryOp::Xor, Value(12), Value(10), ValueType::Int32, "6" },
        OperatorCase { "ShlOn32Bits", BinaryOp::Shl, Value(1), Value(31), ValueType::Int32, "-2147483648" },
        OperatorCase { "ShrShiftsInZeros", BinaryOp::Shr, Value(-8), Value(1), ValueType::Int32, "2147483644" },
        OperatorCase { "ShlOn64Bits", BinaryOp::Shl, Value::int64(1), Value(40), ValueType::Int64, "1099511627776" },
        OperatorCase { "NullEqualsNull", BinaryOp::Equal, Value::null(), Value::null(), ValueType::Boolean, "True" },
        OperatorCase { "NullDiffersFromZero", BinaryOp::Equal, Value::null(), Value(0), ValueType::Boolean, "False" },
        OperatorCase { "NullUnequal", BinaryOp::NotEqual, Value::null(), Value(0), ValueType::Boolean, "True" },
        OperatorCase { "NullDoesNotOrder", BinaryOp::Less, Value::null(), Value(1), ValueType::Boolean, "False" },
        OperatorCase { "NumberTextEqualsNumber", BinaryOp::Equal, Value(QStringLiteral("10")), Value(10),
            ValueType::Boolean, "True" },
        OperatorCase { "NumberTextComparesNumerically", BinaryOp::Less, Value(QStringLiteral("9")), Value(10),
            ValueType::Boolean, "True" },
        OperatorCase { "TextsCompareOrdinally", BinaryOp::Less, Value(QStringLiteral("B")), Value(QStringLiteral("a")),
            ValueType::Boolean, "True" },
        OperatorCase { "TextsCompareWithCase", BinaryOp::Equal, Value(QStringLiteral("a")), Value(QStringLiteral("A")),
            ValueType::Boolean, "False" },
        OperatorCase { "EmptyEqualsEmptyText", BinaryOp::Equal, Value(), Value(QString()), ValueType::Boolean, "True" },
        OperatorCase { "IntegerEqualsReal", BinaryOp::Equal, Value(2), Value(2.0), ValueType::Boolean, "True" },
        OperatorCase { "BooleanEqualsItsText", BinaryOp::Equal, Value(true), Value(QStringLiteral("true")),
            ValueType::Boolean, "True" },
        OperatorCase {
            "NanIsNotEqual", BinaryOp::Equal, Value(std::nan("")), Value(std::nan("")), ValueType::Boolean, "False" },
        OperatorCase { "NilEqualsNil", BinaryOp::Equal, Value::nil(), Value::nil(), ValueType::Boolean, "True" }),
    [](const testing::TestParamInfo<OperatorCase> &info) { return std::string(info.param.name); });

// Operands with no meaningful result must raise a ValueError and not yield some default value.
TEST(ValueOperatorErrorTest, InvalidOperandsRaise)
{
    // IntDivide and Modulo raise on a zero divisor, unlike Divide, which gives INF or NAN.
    EXPECT_THROW(binaryOperation(BinaryOp::IntDivide, Value(1), Value(0)), ValueError);
    EXPECT_THROW(binaryOperation(BinaryOp::Modulo, Value(1), Value(0)), ValueError);
    // Text beside a number has to be readable as one, for an ordering as much as for a sum.
    EXPECT_THROW(binaryOperation(BinaryOp::Add, Value(QStringLiteral("abc")), Value(1)), ValueError);
    EXPECT_THROW(binaryOperation(BinaryOp::Less, Value(QStringLiteral("abc")), Value(1)), ValueError);
    // Arrays have no equality, not even two empty ones.
    EXPECT_THROW(binaryOperation(BinaryOp::Equal, Value::array({}), Value::array({})), ValueError);
    EXPECT_THROW(binaryOperation(BinaryOp::Add, Value::nil(), Value(1)), ValueError);
    // This block looks at the message alone; that the division raises at all is already required
    // by the first check of this test.
    try {
        binaryOperation(BinaryOp::IntDivide, Value(1), Value(0));
    } catch (const ValueError &error) {
        EXPECT_EQ(error.message(), QStringLiteral("Division by zero"));
    }
}

TEST(ValueOperatorErrorTest, UnaryOperators)
{
    EXPECT_EQ(unaryOperation(UnaryOp::Negate, Value(5)).toString(), QStringLiteral("-5"));
    // The smallest Int32 is written as a difference because 2147483648 does not fit an int
    // literal. Its negation does not fit Int32 either, so the result must widen.
    EXPECT_EQ(unaryOperation(UnaryOp::Negate, Value(-2147483647 - 1)).type(), ValueType::Int64);
    EXPECT_EQ(unaryOperation(UnaryOp::Not, Value(true)).toString(), QStringLiteral("False"));
    // Not is logical for a Boolean and bitwise for an integer: inverting all bits of 12 gives -12
    // - 1 = -13.
    EXPECT_EQ(unaryOperation(UnaryOp::Not, Value(12)).toString(), QStringLiteral("-13"));
    EXPECT_TRUE(unaryOperation(UnaryOp::Not, Value::null()).isNull());
    // Text is converted to a number before it is negated.
    EXPECT_EQ(unaryOperation(UnaryOp::Negate, Value(QStringLiteral("2.5"))).toString(), QStringLiteral("-2.5"));
}

TEST(ValueArrayTest, ArraysAreCopiedOnWriteAndKeepTheirBounds)
{
    // The second argument is the low bound, so the three elements have the indexes 1 to 3, and at
    // takes these indexes, not offsets from 0.
    Value first = Value::array({ Value(1), Value(2), Value(3) }, 1);
    Value second = first;
    // Writing through mutableArray must first give second its own elements; if they were still
    // shared, first would show 20 as well.
    second.mutableArray().at(2) = Value(20);
    EXPECT_EQ(first.arrayValue().at(2).toString(), QStringLiteral("2"));
    EXPECT_EQ(second.arrayValue().at(2).toString(), QStringLiteral("20"));
    EXPECT_EQ(first.arrayValue().lowBound, 1);
    EXPECT_EQ(first.arrayValue().highBound(), 3);
    // 0 and 4 are the nearest indexes outside 1 to 3. Index 0 would be valid in an array with the
    // default low bound, so this also shows that the bound is respected.
    EXPECT_THROW(first.arrayValue().at(0), ValueError);
    EXPECT_THROW(first.arrayValue().at(4), ValueError);
    // The low bound is 0 when none is given, and the high bound is low bound plus size minus 1. An
    // empty array therefore ends at -1, and a loop from low to high runs no times.
    const Value empty = Value::array({});
    EXPECT_EQ(empty.arrayValue().highBound(), -1);
}

} // namespace
} // namespace kirn::script
