// The readers of the report page's bodies: white space goes only outside strings, and MIME Base64
// takes line breaks but nothing else outside its alphabet.
#include "webservices/request_bodies.h"

#include <gtest/gtest.h>

namespace kirn {
namespace {

TEST(RequestBodiesTest, WhiteSpaceGoesOnlyOutsideStrings)
{
    const struct {
        const char *sent;
        const char *kept;
    } cases[] = {
        { "{ \"a b\" :\t\"c d\" }\r\n", R"({"a b":"c d"})" },
        // An escaped quote does not end the string, an escaped backslash before the quote does.
        { R"({ "v": "x\" y" , "w": "z\\" , "u" : 1 })", R"({"v":"x\" y","w":"z\\","u":1})" },
        { "[ 1 ,\n 2 ]", "[1,2]" },
        // Text that is not JSON stays what it was less its white space (the reader refuses it).
        { "{ \"open: 1 }", "{\"open: 1 }" },
        { "", "" },
    };
    for (const auto &test : cases)
        EXPECT_EQ(RemoveWhiteSpaceOutsideStrings(QString::fromUtf8(test.sent)), QString::fromUtf8(test.kept))
            << test.sent;
}

TEST(RequestBodiesTest, MimeBase64TakesLineBreaksOnly)
{
    const QByteArray bytes(100, '\xfe');
    const QString lines = QString::fromLatin1(bytes.toBase64()).insert(76, QStringLiteral("\r\n"));
    EXPECT_EQ(DecodeMimeBase64(lines), bytes);
    EXPECT_EQ(DecodeMimeBase64(QString()), QByteArray());
    for (const char *refused : { "@@", "YWJj$", "YW Jj!", "\xc3\xa9" })
        EXPECT_FALSE(DecodeMimeBase64(QString::fromUtf8(refused)).has_value()) << refused;
}

} // namespace
} // namespace kirn
