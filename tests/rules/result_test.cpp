/*
 * Checks the conversions between the rule engine's result record, the model's typed values and
 * display text. Each test feeds a local table of cases through one conversion function, and
 * because the checks are EXPECT macros a failing row does not stop the rows after it. The text
 * form pinned by the first test is then used to compare results in the second, so a fault in
 * ResultToString can show up in both. The tests share no state and can run in any order.
 */
#include "rules/result.h"

#include "helpers/error.h"
#include "model/class_builder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace kirn;

namespace {

// Numbers keep at most 15 significant digits, and an integer part that needs more switches to an
// exponent without a plus sign or padding. So 123456789012345 stays as it is, while
// 1234567890123456, with 16 digits, is rounded to 1.23456789012346E15. Small values switch too:
// 0.001 is written plainly, 1E-6 is not.
TEST(ResultToString, RendersEachKindOfValue)
{
    // Only isNull is changed, so the record still holds a boolean false. Its expected text is
    // "false" and not an empty string: the text form does not show that a result is null.
    TResult nullFlag = TResult::flag(false);
    nullFlag.isNull = true;
    const struct {
        TResult value;
        QString text;
    } cases[] = {
        { TResult::number(3.5), QStringLiteral("3.5") },
        { TResult::number(100), QStringLiteral("100") },
        { TResult::number(-2.25), QStringLiteral("-2.25") },
        { TResult::number(0.001), QStringLiteral("0.001") },
        { TResult::number(2.0 / 3.0), QStringLiteral("0.666666666666667") }, // 15 significant digits
        { TResult::number(123456789012345.0), QStringLiteral("123456789012345") },
        { TResult::number(1234567890123456.0), QStringLiteral("1.23456789012346E15") },
        { TResult::number(1e20), QStringLiteral("1E20") },
        { TResult::number(1e-6), QStringLiteral("1E-6") },
        { TResult::number(std::numeric_limits<double>::infinity()), QStringLiteral("INF") },
        { TResult::number(-std::numeric_limits<double>::infinity()), QStringLiteral("-INF") },
        { TResult::number(std::nan("")), QStringLiteral("NAN") },
        { TResult::flag(true), QStringLiteral("true") },
        { nullFlag, QStringLiteral("false") },
        { TResult::text(QStringLiteral("a \"b\"")), QStringLiteral("a \"b\"") },
        { TResult::error(QStringLiteral("Property not found X")), QStringLiteral("Property not found X") },
    };
    for (const auto &c : cases)
        EXPECT_EQ(ResultToString(c.value), c.text);
}

// The type argument decides the data type of the result, even when the value is empty. A null
// Nullable<double> must come out as rdtDouble with the text "0" and isNull set, so a caller has to
// look at isNull to tell it from a real zero.
TEST(TValueToTResult, ConvertsByThePropertyType)
{
    const struct {
        const TypeInfo &type;
        Value value;
        TResultDatatype dataType;
        QString text;
        bool isNull;
    } cases[] = {
        { TypeOf<QString>(), Value::text(QStringLiteral("x")), rdtString, QStringLiteral("x"), false },
        { TypeOf<qint32>(), Value::int32(5), rdtDouble, QStringLiteral("5"), false },
        { TypeOf<double>(), Value::number(2.5), rdtDouble, QStringLiteral("2.5"), false },
        { TypeOf<bool>(), Value::boolean(true), rdtBoolean, QStringLiteral("true"), false },
        { TypeOf<Nullable<double>>(), Value(), rdtDouble, QStringLiteral("0"), true },
        { TypeOf<Nullable<qint32>>(), Value::int32(3), rdtDouble, QStringLiteral("3"), false },
        { TypeOf<Nullable<bool>>(), Value(), rdtBoolean, QStringLiteral("false"), true },
        { TypeOf<Nullable<QString>>(), Value(), rdtString, QString(), true },
        { TypeOf<Nullable<QString>>(), Value::text(QStringLiteral("y")), rdtString, QStringLiteral("y"), false },
    };
    for (const auto &c : cases) {
        const TResult result = TValueToTResult(c.type, c.value);
        // The type name is streamed into the failure text because nothing else in the message
        // identifies the table row.
        EXPECT_EQ(result.dataType, c.dataType) << c.type.name().toStdString();
        EXPECT_EQ(ResultToString(result), c.text) << c.type.name().toStdString();
        EXPECT_EQ(result.isNull, c.isNull) << c.type.name().toStdString();
    }
    // Dates and other types leave the record as passed in.
    const TResult passedIn = TResult::text(QStringLiteral("kept"));
    // The third argument is the record that comes back when the type is not converted. It holds
    // text while the value is a date, so a conversion of any kind would change the data type or
    // the string checked below.
    const TResult date = TValueToTResult(TypeOf<DateTime>(), Value::dateTime(DateTime::fromDaySerial(2)), passedIn);
    EXPECT_EQ(date.dataType, rdtString);
    EXPECT_EQ(date.valueString, QStringLiteral("kept"));
}

// Type names match in any letter case, and a Nullable<System.X> name converts like the plain one:
// 7.4 under Nullable<System.Integer> gives 7. True becomes "-1" as a string but 1 as an integer or
// double. An error keeps its message only as a string and gives zero or false for integer, double
// and boolean. Names the mapping does not know, such as int32, give an empty Value and do not
// raise.
TEST(ResultToTValue, ConvertsByTheMappedDataTypeName)
{
    const struct {
        const char *dataType;
        TResult value;
        Value expected;
    } cases[] = {
        { "string", TResult::flag(true), Value::text(QStringLiteral("-1")) },
        { "String", TResult::flag(false), Value::text(QStringLiteral("0")) },
        { "string", TResult::number(2.5), Value::text(QStringLiteral("2.5")) },
        { "string", TResult::error(QStringLiteral("oops")), Value::text(QStringLiteral("oops")) },
        { "integer", TResult::number(2.5), Value::int64(2) }, // halves to even
        { "integer", TResult::number(3.5), Value::int64(4) },
        { "integer", TResult::flag(true), Value::int64(1) },
        { "integer", TResult::text(QStringLiteral("12")), Value::int64(12) },
        { "integer", TResult::error(QStringLiteral("e")), Value::int64(0) },
        { "double", TResult::text(QStringLiteral("2.5")), Value::number(2.5) },
        { "DOUBLE", TResult::flag(true), Value::number(1) },
        { "double", TResult::error(QStringLiteral("e")), Value::number(0) },
        { "boolean", TResult::number(0), Value::boolean(false) },
        { "boolean", TResult::number(-3), Value::boolean(true) },
        { "boolean", TResult::text(QStringLiteral("TRUE")), Value::boolean(true) },
        { "boolean", TResult::text(QStringLiteral("2")), Value::boolean(true) },
        { "boolean", TResult::error(QStringLiteral("e")), Value::boolean(false) },
        { "date", TResult::number(45000.5), Value::dateTime(DateTime::fromDaySerial(45000.5)) },
        { "date", TResult::text(QStringLiteral("2")), Value::dateTime(DateTime::fromDaySerial(2)) },
        { "date", TResult::flag(true), Value::dateTime(DateTime::fromDaySerial(0)) },
        { "Nullable<System.Integer>", TResult::number(7.4), Value::int64(7) },
        { "Nullable<System.Double>", TResult::text(QStringLiteral("3")), Value::number(3) },
        { "OperatingSchedule", TResult::number(2000), Value::number(2000) },
        { "nullable<system.boolean>", TResult::flag(true), Value::boolean(true) },
        { "Nullable<System.String>", TResult::number(1e20), Value::text(QStringLiteral("1E20")) },
        { "int32", TResult::number(5), Value() },
        { "TDateTime", TResult::number(5), Value() },
    };
    for (const auto &c : cases)
        EXPECT_EQ(ResultToTValue(QString::fromUtf8(c.dataType), c.value), c.expected) << c.dataType;
}

// Text is read strictly, unlike numbers: the number 2.5 rounds to an integer, but the text "1.5"
// raises. A date text must be a day serial such as "2", so a calendar date is refused, and a
// decimal comma is not accepted.
TEST(ResultToTValue, RaisesWhenATextDoesNotRead)
{
    const struct {
        const char *dataType;
        const char *text;
    } cases[] = {
        { "integer", "1.5" },
        { "double", "abc" },
        { "boolean", "yes" },
        { "date", "2024-01-01" },
        { "nullable<system.double>", "1,5" },
    };
    // Only the Error type counts here; EXPECT_THROW also fails when some other exception type
    // comes out.
    for (const auto &c : cases)
        EXPECT_THROW(ResultToTValue(QString::fromUtf8(c.dataType), TResult::text(QString::fromUtf8(c.text))), Error)
            << c.dataType;
}

} // namespace
