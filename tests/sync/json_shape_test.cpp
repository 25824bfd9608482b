// The quick whole-text check of answer bodies, on texts a JSON reader accepts or refuses.
#include "sync/json_shape.h"

#include <gtest/gtest.h>

#include <string>

namespace kirn {
namespace {

TEST(JsonShapeTest, OneJsonTextWithTheRootKindIsAcceptedAndNothingElse)
{
    const struct {
        std::string text;
        char opening;
        bool accepted;
    } cases[] = {
        { R"({"a":[1,-2.5e+3,0.5,true,false,null,"x\"\\\/\b\f\n\r\t\u00e9"],"b":{}})", '{', true },
        { " \r\n\t[ [], {} , [[[]]] ] \n", '[', true },
        { "\xEF\xBB\xBF{}", '{', true },
        { "{\"\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\":1}", '{', true },
        { R"(["\ud83d\ude00"])", '[', true },
        { "{}", '[', false },
        { "[]", '{', false },
        { "", '{', false },
        { "{", '{', false },
        { "{}}", '{', false },
        { "{} {}", '{', false },
        { R"({"a" 1})", '{', false },
        { R"({"a":1,})", '{', false },
        { "[1,]", '[', false },
        { "[01]", '[', false },
        { "[1.]", '[', false },
        { "[-]", '[', false },
        { "[1e]", '[', false },
        // A number beyond a double is refused by the full reader, one that vanishes below it is 0.
        { "[5e872]", '[', false },
        { "[-2e308]", '[', false },
        { "[1e308, 5e-872, -0]", '[', true },
        { "[tru]", '[', false },
        { "[nul]", '[', false },
        { R"({a:1})", '{', false },
        { "[\"tab\there\"]", '[', false },
        { R"(["\x"])", '[', false },
        { R"(["\u12G4"])", '[', false },
        { R"(["\ud83d"])", '[', false },
        { R"(["\ude00"])", '[', false },
        { "[\"\xC0\xAF\"]", '[', false },
        { "[\"\xED\xA0\x80\"]", '[', false },
        { "[\"\xF4\x90\x80\x80\"]", '[', false },
        { "[\"\xE2\x82\"]", '[', false },
        { std::string("[\"a\0b\"]", 7), '[', false },
        { "[\"open", '[', false },
    };
    for (const auto &c : cases)
        EXPECT_EQ(IsJsonTextOf(c.text, c.opening), c.accepted) << c.text;
}

// Long strings are stepped over in blocks of bytes: a byte that needs a look of its own is found
// at every place in a block and in the short rest after the last block.
TEST(JsonShapeTest, EveryByteOfALongStringIsChecked)
{
    const struct {
        std::string inserted;
        bool accepted;
    } cases[] = {
        { "\\\"", true },
        { "\\u00e9", true },
        { "\xC3\xA9", true },
        { "\xF0\x9F\x98\x80", true },
        { "\x7F", true },
        { "\x01", false },
        { "\t", false },
        { std::string(1, '\0'), false },
        { "\x80", false },
        { "\xC3", false },
        { "\\q", false },
        { "\"", false },
    };
    for (const auto &c : cases) {
        for (size_t at = 0; at <= 40; ++at) {
            std::string value(40, 'a');
            value.insert(at, c.inserted);
            EXPECT_EQ(IsJsonTextOf("[\"" + value + "\"]", '['), c.accepted) << c.inserted << " at " << at;
        }
    }
    EXPECT_FALSE(IsJsonTextOf("[\"" + std::string(100, 'a'), '['));
    EXPECT_TRUE(IsJsonTextOf("{\"" + std::string(100, 'k') + "\":\"" + std::string(33, 'v') + "\"}", '{'));
}

TEST(JsonShapeTest, DeepNestingIsCheckedWithoutRecursion)
{
    const std::string deep = std::string(200000, '[') + std::string(200000, ']');
    EXPECT_TRUE(IsJsonTextOf(deep, '['));
    EXPECT_FALSE(IsJsonTextOf(deep.substr(0, deep.size() - 1), '['));
}

} // namespace
} // namespace kirn
