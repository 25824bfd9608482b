// Converting a value into a declared type as Delphi converts a variant: texts, integers of every
// width, reals, Booleans and dates, and the exception class of a value that does not convert.
#include "platform/script/declared_type.h"

#include <gtest/gtest.h>

namespace kirn::script {
namespace {

TEST(DeclaredTypeTest, ValuesConvertIntoTheDeclaredType)
{
    // The expected type is the one the value holds afterwards, which is not always the declared
    // one: Byte, Word and SmallInt values are held as Int32, and a Cardinal as Int64 because its
    // upper half does not fit 32 bits.
    struct Case {
        const char *type;
        Value value;
        ValueType expectedType;
        QString expectedText;
    };
    // Integers that are too wide keep their low bits: 3000000000 - 4294967296 = -1294967296, 300 -
    // 256 = 44 for a Byte, 40000 - 65536 = -25536 for a SmallInt, and -1 becomes 65535 as a Word.
    // True turns into -1 as in a Delphi variant, although its text is "True". An empty value
    // becomes an empty text or 0, unlike Null, which raises an error in the next test. Currency
    // rounds to four decimals, 1.23456 to 1.2346.
    const Case cases[] = {
        { "String", Value(12), ValueType::String, QStringLiteral("12") },
        { "string", Value(2.5), ValueType::String, QStringLiteral("2.5") },
        { "String", Value(true), ValueType::String, QStringLiteral("True") },
        { "String", Value(), ValueType::String, QString() },
        { "Integer", Value(QStringLiteral("41")), ValueType::Int32, QStringLiteral("41") },
        { "Integer", Value(2.5), ValueType::Int32, QStringLiteral("2") }, // half to even
        { "Integer", Value(3.5), ValueType::Int32, QStringLiteral("4") },
        { "Integer", Value(true), ValueType::Int32, QStringLiteral("-1") },
        { "Integer", Value(3000000000.0), ValueType::Int32, QStringLiteral("-1294967296") }, // low 32 bits
        { "LongInt", Value::int64(4294967298LL), ValueType::Int32, QStringLiteral("2") },
        { "Integer", Value(), ValueType::Int32, QStringLiteral("0") },
        { "Int64", Value(7), ValueType::Int64, QStringLiteral("7") },
        { "Int64", Value(QStringLiteral("5000000000")), ValueType::Int64, QStringLiteral("5000000000") },
        { "Byte", Value(300), ValueType::Int32, QStringLiteral("44") },
        { "Word", Value(-1), ValueType::Int32, QStringLiteral("65535") },
        { "SmallInt", Value(40000), ValueType::Int32, QStringLiteral("-25536") },
        { "Cardinal", Value(-1), ValueType::Int64, QStringLiteral("4294967295") },
        { "Double", Value(7), ValueType::Double, QStringLiteral("7") },
        { "Double", Value(QStringLiteral("1.5")), ValueType::Double, QStringLiteral("1.5") },
        { "Double", Value::dateTime(45000.5), ValueType::Double, QStringLiteral("45000.5") },
        { "Boolean", Value(2), ValueType::Boolean, QStringLiteral("True") },
        { "Boolean", Value(0), ValueType::Boolean, QStringLiteral("False") },
        { "Boolean", Value(QStringLiteral("TRUE")), ValueType::Boolean, QStringLiteral("True") },
        { "TDateTime", Value(45000), ValueType::DateTime, QStringLiteral("2023-03-15") },
        { "TDateTime", Value(QStringLiteral("2023-03-15 12:00:00")), ValueType::DateTime,
            QStringLiteral("2023-03-15 12:00:00") },
        { "Currency", Value(QStringLiteral("1.23456")), ValueType::Currency, QStringLiteral("1.2346") },
        { "Variant", Value(QStringLiteral("x")), ValueType::String, QStringLiteral("x") },
        { "TStringList", Value(5), ValueType::Int32, QStringLiteral("5") }, // classes keep what they get
    };
    for (const Case &c : cases) {
        // The conversion changes its argument in place, so it works on a copy; the table's value
        // stays as it was and names the original type in the failure text.
        Value value = c.value;
        convertToDeclared(value, declaredTypeOf(QString::fromUtf8(c.type)));
        EXPECT_EQ(value.type(), c.expectedType) << c.type << " " << c.value.typeName().toStdString();
        EXPECT_EQ(value.toString(), c.expectedText) << c.type << " " << c.value.typeName().toStdString();
    }
}

TEST(DeclaredTypeTest, ValuesWithoutSuchAFormRaiseVariantErrors)
{
    struct Case {
        const char *type;
        Value value;
        ExceptionKind kind;
        QString message;
    };
    // A text that does not convert is quoted at the end of the message, whereas Null and an array
    // are named by type alone. TDateTime appears as "Date" in the message. The last case differs
    // in kind: 1e300 is a number, but one far beyond Int64, so it is an overflow and not a failed
    // cast, and it is not cut to its low bits as 3000000000 is for an Integer.
    const Case cases[] = {
        { "Integer", Value(QStringLiteral("abc")), ExceptionKind::EVariantTypeCastError,
            QStringLiteral("Could not convert variant of type (String) into type (Integer): 'abc'") },
        { "Boolean", Value(QStringLiteral("abc")), ExceptionKind::EVariantTypeCastError,
            QStringLiteral("Could not convert variant of type (String) into type (Boolean): 'abc'") },
        { "TDateTime", Value(QStringLiteral("2023-13-45")), ExceptionKind::EVariantTypeCastError,
            QStringLiteral("Could not convert variant of type (String) into type (Date): '2023-13-45'") },
        { "String", Value::null(), ExceptionKind::EVariantTypeCastError,
            QStringLiteral("Could not convert variant of type (Null) into type (String)") },
        { "Double", Value::null(), ExceptionKind::EVariantTypeCastError,
            QStringLiteral("Could not convert variant of type (Null) into type (Double)") },
        { "String", Value::array({ Value(1) }), ExceptionKind::EVariantTypeCastError,
            QStringLiteral("Could not convert variant of type (Array) into type (String)") },
        { "Int64", Value(1e300), ExceptionKind::EVariantOverflowError,
            QStringLiteral("Overflow while converting variant of type (Double) into type (Int64)") },
    };
    for (const Case &c : cases) {
        Value value = c.value;
        try {
            convertToDeclared(value, declaredTypeOf(QString::fromUtf8(c.type)));
            // Does not leave the test, so the remaining cases still run after a value that
            // converted against expectation.
            ADD_FAILURE() << c.type << " converted";
        } catch (const ValueError &error) {
            // The kind is compared as well as the text, because a script tells the two errors
            // apart by their exception class.
            EXPECT_EQ(error.kind(), c.kind) << c.type;
            EXPECT_EQ(error.message(), c.message);
        }
    }
}

} // namespace
} // namespace kirn::script
