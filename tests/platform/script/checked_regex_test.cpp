// Regular expressions for scripts: match semantics, the replacement syntax, splitting, and the
// limits that stop a catastrophic pattern.
#include "platform/script/checked_regex.h"
#include "platform/script/sandbox.h"

#include <gtest/gtest.h>

namespace kirn::script {
namespace {

TEST(CheckedRegexTest, MatchesCaseSensitivelyOnOneLineWithoutEmptyMatches)
{
    struct Case {
        const char *input;
        const char *pattern;
        bool matches;
    };
    // The anchors stand for the ends of the whole text, not of a line, and the dot does not cross
    // a line break. "x*" can match "abc" only with nothing, which does not count, while "x*c"
    // finds the non-empty "c".
    const Case cases[] = {
        { "abc", "b", true },
        { "abc", "^b", false },
        { "a\nb", "^b", false },
        { "a\nb", "a$", false },
        { "a\nb", "a.b", false },
        { "ABC", "b", false },
        { "abc", "x*", false },
        { "abc", "x*c", true },
    };
    for (const Case &c : cases) {
        CheckedRegex regex(QString::fromUtf8(c.pattern));
        EXPECT_EQ(regex.isMatch(QString::fromUtf8(c.input)), c.matches) << c.input << " / " << c.pattern;
    }
}

TEST(CheckedRegexTest, ReplacementTextsReferToGroupsAndTheSurroundingText)
{
    struct Case {
        const char *input;
        const char *pattern;
        const char *replacement;
        const char *expected;
    };
    // Groups are named by $n, \n, ${name} or \g<name>; $& is the match, $` and $' the text before
    // and after it, $_ the whole input and $+ the last group that took part. "$10" means group 10
    // only if there is one: with a single group it is group 1 followed by "0". "a*" on "aaa" gives
    // one "-", since the empty match at the end is not replaced.
    const Case cases[] = {
        { "a1b22c", "\\d+", "#", "a#b#c" },
        { "John Smith", "(\\w+) (\\w+)", "$2, $1", "Smith, John" },
        { "John Smith", "(\\w+) (\\w+)", "\\2 \\1", "Smith John" },
        { "ab", "(?<first>a)", "${first}${first}", "aab" },
        { "ab", "(?<first>a)", "${1}-", "a-b" },
        { "ab", "(?<first>a)", "\\g<first>!", "a!b" },
        { "xay", "a", "[$&|\\&]", "x[a|a]y" },
        { "xay", "a", "$`", "xxy" },
        { "xay", "a", "$'", "xyy" },
        { "xay", "a", "$_", "xxayy" },
        { "xay", "(a)|(q)", "[$+]", "x[a]y" },
        { "xqy", "(a)|(q)", "[$+]", "x[q]y" },
        { "a", "a", "$$\\\\", "$\\" },
        { "a", "(a)", "$10", "a0" },
        { "abcdefghijk", "(a)(b)(c)(d)(e)(f)(g)(h)(i)(j)(k)", "$11$10", "kj" },
        { "abc", "x", "y", "abc" },
        { "aaa", "a*", "-", "-" },
    };
    for (const Case &c : cases) {
        CheckedRegex regex(QString::fromUtf8(c.pattern));
        EXPECT_EQ(regex.replace(QString::fromUtf8(c.input), QString::fromUtf8(c.replacement)).toStdString(), c.expected)
            << c.input << " / " << c.pattern << " / " << c.replacement;
    }
}

TEST(CheckedRegexTest, SplittingKeepsEmptyPiecesAndTheLastGroupOfEachMatch)
{
    struct Case {
        const char *input;
        const char *pattern;
        QStringList expected;
    };
    // A group that took part adds its text between the pieces, and one that did not, such as (x)
    // in "a1b", adds nothing. Separators at the ends leave empty pieces, yet an empty input gives
    // an empty list rather than one empty piece.
    const Case cases[] = {
        { "a,b,,c", ",", { "a", "b", "", "c" } },
        { "", ",", {} },
        { "abc", ",", { "abc" } },
        { "a1b2c", "(\\d)", { "a", "1", "b", "2", "c" } },
        { "a1b", "(x)|\\d", { "a", "b" } },
        { ",a,", ",", { "", "a", "" } },
    };
    for (const Case &c : cases) {
        CheckedRegex regex(QString::fromUtf8(c.pattern));
        EXPECT_EQ(regex.split(QString::fromUtf8(c.input)), c.expected) << c.input << " / " << c.pattern;
    }
}

TEST(CheckedRegexTest, BadPatternsRaiseAndRunawayMatchingStopsAtTheLimit)
{
    try {
        CheckedRegex regex(QStringLiteral("(a"));
        ADD_FAILURE() << "compiled";
    } catch (const RegexError &error) {
        // Offset 2 is the end of the two-character pattern, where the closing parenthesis is
        // missed.
        EXPECT_TRUE(error.message().startsWith(QStringLiteral("Error in regular expression at offset 2: ")))
            << error.message().toStdString();
    }
    // Nested repetition lets a run of "a" be divided in exponentially many ways, and the "b" at
    // the end of the input makes each of them fail at "$", so the search would practically not
    // finish without a limit.
    CheckedRegex catastrophic(QStringLiteral("(a+)+$"));
    const QString input = QString(10000, u'a') + u'b';
    try {
        catastrophic.isMatch(input);
        ADD_FAILURE() << "no limit reached";
    } catch (const LimitError &error) {
        EXPECT_EQ(error.message(), QStringLiteral("Regular expression match limit exceeded (1000000 steps)"));
    }
    // Replacing and splitting search by the same pattern and must stop with the same kind of error
    // instead of returning a partial result.
    EXPECT_THROW(catastrophic.replace(input, QStringLiteral("x")), LimitError);
    EXPECT_THROW(catastrophic.split(input), LimitError);
    // The same object goes on working on harmless input.
    EXPECT_TRUE(catastrophic.isMatch(QStringLiteral("aaa")));
}

} // namespace
} // namespace kirn::script
