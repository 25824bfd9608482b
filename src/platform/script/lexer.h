// Splits script text into tokens. Letter case of identifiers and keywords does not matter; the three
// comment forms ("//", "{ }", "(* *)") are skipped, compiler directives such as "{$H+}" with them.
#pragma once

#include "platform/script/token.h"

#include <vector>

namespace kirn::script {

class Lexer {
public:
    explicit Lexer(const QString &source);

    // All tokens, the last one EndOfFile. Raises CompileError at the offending character.
    std::vector<Token> tokenize();

private:
    QChar peek(int ahead = 0) const;
    void advance();
    void skipSpaceAndComments();
    Token readNumber();
    Token readHexNumber();
    Token readString();
    Token readIdentifier();
    [[noreturn]] void fail(const QString &message, SourcePos pos) const;

    const QString &m_source;
    int m_index = 0;
    int m_row = 1;
    int m_col = 1;
};

} // namespace kirn::script
