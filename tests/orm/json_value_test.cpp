/*
 * Feeds short texts to ParseJson and checks the value tree it returns, or that it returns nothing.
 * Accepted texts are checked for kind, stored text, member order and writing back; rejected ones
 * cover broken syntax, trailing content and nesting that is too deep.
 */
#include "orm/json_value.h"

#include <gtest/gtest.h>

namespace kirn {
namespace {

TEST(JsonValueTest, KeepsMemberOrderAndRepeatedKeys)
{
    const auto value = ParseJson(std::string_view(R"({"b":1,"ID":"{A}","a":[true,null],"ID":"x"})"));
    ASSERT_TRUE(value);
    ASSERT_EQ(value->members.size(), 4u);
    EXPECT_EQ(value->members[0].key, "b");
    EXPECT_EQ(value->members[1].key, "ID");
    EXPECT_EQ(value->members[3].key, "ID");
    // With a repeated key, find() gives the first member; the later one is reached through members
    // by its index.
    EXPECT_EQ(value->find("ID")->text, "{A}");
    EXPECT_EQ(value->members[3].value.text, "x");
    EXPECT_EQ(value->jsonText(), R"({"b":1,"ID":"{A}","a":[true,null],"ID":"x"})");
}

TEST(JsonValueTest, KindsOfValues)
{
    // Integer ends at the signed 64-bit range: 9223372036854775808 is one above the maximum and
    // becomes Real. Numbers keep their source spelling in text, so "1e3" is not turned into 1000.
    const struct {
        const char *json;
        JsonValue::Kind kind;
        const char *text;
    } cases[] = {
        { R"("t\u00fc")", JsonValue::Text, "t\xC3\xBC" },
        { "12", JsonValue::Integer, "12" },
        { "-9223372036854775808", JsonValue::Integer, "-9223372036854775808" },
        { "9223372036854775808", JsonValue::Real, "9223372036854775808" },
        { "12.0", JsonValue::Real, "12.0" },
        { "1e3", JsonValue::Real, "1e3" },
        { "{}", JsonValue::Object, "" },
        { "[]", JsonValue::Array, "" },
        { "false", JsonValue::Boolean, "" },
        { "null", JsonValue::Null, "" },
    };
    for (const auto &c : cases) {
        const auto value = ParseJson(std::string_view(c.json));
        ASSERT_TRUE(value) << c.json;
        EXPECT_EQ(value->kind, c.kind) << c.json;
        EXPECT_EQ(value->text, c.text) << c.json;
    }
}

TEST(JsonValueTest, RejectsWhatIsNotOneJsonValue)
{
    // "1 2" and the extra closing brace begin with a complete value, so the parser must also check
    // that nothing follows it. The \xff case is a string that is not valid UTF-8.
    for (const char *text : { "", "{", "{\"a\":1", "[1,]", "nul", "1 2", "{\"a\":1}}", "\"\xff\"", "NAN" })
        EXPECT_FALSE(ParseJson(std::string_view(text))) << text;
}

TEST(JsonValueTest, RejectsNestingBeyondTheLimit)
{
    // The brackets are balanced, so depth alone can cause the rejection; exactly kMaxJsonDepth
    // levels still pass.
    const std::string deep = std::string(kMaxJsonDepth + 1, '[') + std::string(kMaxJsonDepth + 1, ']');
    EXPECT_FALSE(ParseJson(std::string_view(deep)));
    const std::string allowed = std::string(kMaxJsonDepth, '[') + std::string(kMaxJsonDepth, ']');
    EXPECT_TRUE(ParseJson(std::string_view(allowed)));
}

} // namespace
} // namespace kirn
