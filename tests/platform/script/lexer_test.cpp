// The lexer: token kinds, values and 1-based positions.
#include "platform/script/lexer.h"

#include <gtest/gtest.h>

namespace kirn::script {
namespace {

// Feeds short Pascal texts through tokenize and compares kinds, values and positions of the tokens
// that come back. The token vector ends with an EndOfFile token, so a text of two tokens gives a
// vector of three. Tests that check the size first use ASSERT_EQ, because the indexing after it
// relies on it.
std::vector<Token> lex(const QString &text)
{
    return Lexer(text).tokenize();
}

TEST(LexerTest, TokensCarryLineAndColumn)
{
    const auto tokens = lex(QStringLiteral("x := 1;\n  IF y <> 2.5e1 then"));
    // The loop below indexes the ten expected rows by the token count, so a wrong count has to end
    // the test here.
    ASSERT_EQ(tokens.size(), 10u);
    const struct {
        TokenKind kind;
        int row;
        int col;
    } expected[] = {
        { TokenKind::Identifier, 1, 1 },
        { TokenKind::Assign, 1, 3 },
        { TokenKind::Integer, 1, 6 },
        { TokenKind::Semicolon, 1, 7 },
        { TokenKind::If, 2, 3 },
        { TokenKind::Identifier, 2, 6 },
        { TokenKind::NotEqual, 2, 8 },
        { TokenKind::Real, 2, 11 },
        { TokenKind::Then, 2, 17 },
        { TokenKind::EndOfFile, 2, 21 },
    };
    for (size_t i = 0; i < tokens.size(); ++i) {
        EXPECT_EQ(tokens[i].kind, expected[i].kind) << i;
        EXPECT_EQ(tokens[i].pos.row, expected[i].row) << i;
        EXPECT_EQ(tokens[i].pos.col, expected[i].col) << i;
    }
    EXPECT_EQ(tokens[7].real, 25.0);
}

TEST(LexerTest, CommentsAndDirectivesAreSkippedAcrossLines)
{
    // The comment opened on row 3 closes on row 4, so f is found at row 4, column 3; \r\n counts
    // as one line break.
    const auto tokens = lex(QStringLiteral("{$H+} a // b\r\n(* c\n d *) { e\n} f"));
    ASSERT_EQ(tokens.size(), 3u);
    EXPECT_EQ(tokens[0].text, QStringLiteral("a"));
    EXPECT_EQ(tokens[1].text, QStringLiteral("f"));
    EXPECT_EQ(tokens[1].pos.row, 4);
    EXPECT_EQ(tokens[1].pos.col, 3);
}

TEST(LexerTest, StringsJoinQuotedPartsAndCharacterCodes)
{
    // Quoted parts and # codes without a gap form one token: '' gives one quote, #$41 is
    // hexadecimal for A, and #128512 lies above U+FFFF, so it takes two UTF-16 units.
    const auto tokens = lex(QStringLiteral("'it''s'#13#10'x'#$41#128512"));
    ASSERT_EQ(tokens.size(), 2u);
    EXPECT_EQ(tokens[0].kind, TokenKind::String);
    EXPECT_EQ(tokens[0].text, QStringLiteral("it's\r\nxA") + QString::fromUcs4(U"\U0001F600", 1));
}

TEST(LexerTest, NumbersKeepTheirValue)
{
    // Sixteen f digits fill all 64 bits and read as -1. 9223372036854775808 is one more than the
    // largest qint64 and becomes a Real. In 1..2 the first dot must not be taken as a decimal
    // point.
    const auto tokens = lex(QStringLiteral("$FF009900 $ffffffffffffffff 12 9223372036854775808 1.5 3e2 1..2"));
    EXPECT_EQ(tokens[0].integer, 4278229248LL);
    EXPECT_EQ(tokens[1].integer, -1);
    EXPECT_EQ(tokens[2].integer, 12);
    EXPECT_EQ(tokens[3].kind, TokenKind::Real);
    EXPECT_EQ(tokens[4].real, 1.5);
    EXPECT_EQ(tokens[5].real, 300.0);
    EXPECT_EQ(tokens[6].kind, TokenKind::Integer);
    EXPECT_EQ(tokens[7].kind, TokenKind::DotDot);
    EXPECT_EQ(tokens[8].kind, TokenKind::Integer);
}

TEST(LexerTest, KeywordsIgnoreLetterCase)
{
    const auto tokens = lex(QStringLiteral("BEGIN Begin begin eNd"));
    EXPECT_EQ(tokens[0].kind, TokenKind::Begin);
    EXPECT_EQ(tokens[1].kind, TokenKind::Begin);
    EXPECT_EQ(tokens[2].kind, TokenKind::Begin);
    EXPECT_EQ(tokens[3].kind, TokenKind::End);
}

} // namespace
} // namespace kirn::script
