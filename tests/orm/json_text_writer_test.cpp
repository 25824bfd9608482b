/*
 * Compares the JSON writer's output with literal text, from single numbers to nested values. The
 * calls follow document order, and text() is read after the last value is written.
 */
#include "orm/json_text_writer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace kirn {
namespace {

TEST(JsonTextWriterTest, FloatFormOfTheExchange)
{
    // 1e16 still gets plain digits plus ".0", while 1e17 switches to an exponent. On the small
    // side 0.00001 stays plain and 1.5e-7 does not.
    const struct {
        double value;
        const char *text;
    } cases[] = {
        { 3, "3.0" },
        { -5, "-5.0" },
        { 0, "0.0" },
        { 2.5, "2.5" },
        { 0.1, "0.1" },
        { 1.0 / 3, "0.3333333333333333" },
        { 123456789.123456789, "123456789.12345679" },
        { 1e16, "10000000000000000.0" },
        { 1e17, "1E17" },
        { 1e20, "1E20" },
        { 1.5e-7, "1.5E-7" },
        { 0.00001, "0.00001" },
        { -2.25e-300, "-2.25E-300" },
    };
    for (const auto &c : cases)
        EXPECT_EQ(FormatJsonFloat(c.value), c.text) << c.text;
}

TEST(JsonTextWriterTest, WritesCompactTextInTheGivenOrderWithRepeatedKeys)
{
    JsonTextWriter out;
    out.beginObject();
    out.key("ID");
    out.integer(-7);
    out.key("list");
    out.beginArray();
    out.null();
    out.boolean(false);
    out.beginObject();
    out.endObject();
    out.beginArray();
    out.endArray();
    out.endArray();
    out.key("ID");
    out.number(std::numeric_limits<double>::quiet_NaN(), "null");
    out.key(QStringLiteral("inf"));
    // The second argument replaces a value that is not finite and is written as given: minus
    // infinity comes out without a sign here, so the caller must choose one.
    out.number(-std::numeric_limits<double>::infinity(), "999999999");
    out.endObject();
    EXPECT_EQ(out.text(), R"({"ID":-7,"list":[null,false,{},[]],"ID":null,"inf":999999999})");
}

TEST(JsonTextWriterTest, EscapesQuotesSlashesAndEveryControlCharacter)
{
    JsonTextWriter out;
    out.string(QString::fromUtf8("a\"b\\c/d\be\ff\ng\rh\ti") + QChar(0x01) + QChar(0x1F) + QString::fromUtf8("ü€")
        + QString::fromUcs4(U"\U0001F600"));
    EXPECT_EQ(out.text(), "\"a\\\"b\\\\c\\/d\\be\\ff\\ng\\rh\\ti\\u0001\\u001F\xC3\xBC\xE2\x82\xAC\xF0\x9F\x98\x80\"");
}

} // namespace
} // namespace kirn
