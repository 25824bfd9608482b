/*
 * Pins how IniFile reads sections, keys and values, from text through parse and from disk through
 * load. Values are taken literally, lookups ignore case, and whatever is not found yields the
 * caller's default.
 */
#include "helpers/ini_file.h"

#include <gtest/gtest.h>

namespace kirn {
namespace {

TEST(IniFileTest, ValuesKeepCommasBackslashesPercentAndQuotes)
{
    // Blanks around the key and the value are dropped, but the backslash ending the folder stays
    // and does not join the next line. The lookups below use other capitals than the text, and the
    // false default shows that the 1 was really read as true.
    const IniFile ini = IniFile::parse(QStringLiteral(
        "[user]\r\nurl=https://server.example/api\r\npwd=a,b\\c%20\"d\r\nkirndir = C:\\Data\\ \r\n"
        "; a comment\r\n[Options]\r\nisMultiInspectorMode=1\r\n"));
    EXPECT_EQ(ini.value(QStringLiteral("user"), QStringLiteral("url")), QStringLiteral("https://server.example/api"));
    EXPECT_EQ(ini.value(QStringLiteral("user"), QStringLiteral("pwd")), QStringLiteral("a,b\\c%20\"d"));
    EXPECT_EQ(ini.value(QStringLiteral("user"), QStringLiteral("kirndir")), QStringLiteral("C:\\Data\\"));
    EXPECT_TRUE(ini.boolValue(QStringLiteral("options"), QStringLiteral("ISMULTIINSPECTORMODE"), false));
}

TEST(IniFileTest, SectionsAndKeysIgnoreCaseAndMissingOnesGiveTheDefault)
{
    // Both lines name the same key once case is ignored, and the first one wins, so the value is
    // ann.
    const IniFile ini = IniFile::parse(QStringLiteral("[USER]\nName=ann\nname=bob\n"));
    EXPECT_EQ(ini.value(QStringLiteral("user"), QStringLiteral("NAME")), QStringLiteral("ann"));
    EXPECT_TRUE(ini.hasSection(QStringLiteral("User")));
    EXPECT_FALSE(ini.hasKey(QStringLiteral("user"), QStringLiteral("pwd")));
    EXPECT_EQ(ini.value(QStringLiteral("user"), QStringLiteral("pwd"), QStringLiteral("x")), QStringLiteral("x"));
    EXPECT_EQ(ini.value(QStringLiteral("other"), QStringLiteral("name")), QString());
    EXPECT_TRUE(ini.boolValue(QStringLiteral("user"), QStringLiteral("missing"), true));
}

TEST(IniFileTest, AMissingFileIsEmpty)
{
    // Loading a path that does not exist gives an object without sections, so a caller gets its
    // defaults from it.
    const IniFile ini = IniFile::load(QStringLiteral("/nonexistent/config.xml"));
    EXPECT_FALSE(ini.hasSection(QStringLiteral("user")));
}

} // namespace
} // namespace kirn
