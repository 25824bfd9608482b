// Unpacking the Base64 texts of zlib-compressed UTF-8 that programs carry. The packed texts were
// made with Python's zlib and base64 modules.
#include "fixtures/qt_print.h"
#include "model/json/packed_text.h"

#include <gtest/gtest.h>

using namespace kirn;

// Runs UnpackText over accepted and refused texts. Refusal is reported as a Nullable without a
// value, not as an exception, so callers can try any text and fall back when nothing comes out.
TEST(PackedTextTest, UnpacksZlibInBase64AndRefusesEverythingElse)
{
    struct Case {
        const char *what;
        const char *packed;
        Nullable<QString> text;
    };
    // An empty {} as the last member expects a refusal. The cut-off case is the beginning of the
    // first packed text: its Base64 is whole but the compressed stream ends early, and no partial
    // text may come back.
    const Case cases[] = {
        { "JSON with a character outside ASCII",
            "eJyrVirOzC3ISQ1JTMpJLVayiq5WykvMTVWyUgpKLAEK6ChllqTmQiSyUyuB4o5AsbLEnFKQmsMthkq1sbWxOkoppYk5cDNiawEHZB0c",
            QStringLiteral("{\"simpleTables\":[{\"name\":\"Rates\",\"items\":[{\"key\":\"A\",\"value\":\"\u00c41\"}]}],"
                           "\"dualTables\":[]}") },
        { "a page behind a byte-order mark starts at its first <",
            "eJx7v3u/TUZJbo6dTVJ+SqWde9HhPYfnpyooOaUWZSZnlCjZ6IPFbfTBigDcohKa",
            QStringLiteral("<html><body>Gr\u00fc\u00dfe \"Bericht\"</body></html>") },
        { "a page behind blanks", "eJxTULApsKuw0S+wAwANwQK8", QStringLiteral("<p>x</p>") },
        { "Base64 broken into lines", "eJxTULAp\r\nsKuw0S+w\nAwANwQK8 ", QStringLiteral("<p>x</p>") },
        { "plain JSON is no Base64", "{\"fundingSources\":[]}", {} },
        { "Base64 of uncompressed text", "aGVsbG8=", {} },
        { "cut-off compressed data", "eJyrVirOzC3ISQ1JTMpJLVayiq5WykvMTVWyUgpKLAEK6ChllqTm", {} },
        { "empty text", "", {} },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const Nullable<QString> text = UnpackText(QString::fromLatin1(c.packed));
        // Stops the test on a mismatch, so value() below is read only when both sides hold one.
        ASSERT_EQ(text.hasValue(), c.text.hasValue());
        if (text.hasValue()) {
            EXPECT_EQ(text.value(), c.text.value());
        }
    }
}

TEST(PackedTextTest, PackedTextUnpacksToItself)
{
    // Both texts start directly with { or <. A page with blanks in front would not come back
    // unchanged, since unpacking starts a page at its first <.
    for (const QString &text : { QStringLiteral("{\"a\":\"\u00e4\"}"), QStringLiteral("<html></html>") })
        EXPECT_EQ(UnpackText(PackText(text)), Nullable<QString>(text));
}
