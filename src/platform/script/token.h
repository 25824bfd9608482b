// The tokens of the Pascal script syntax.
#pragma once

#include "platform/script/script_error.h"

#include <QString>

namespace kirn::script {

enum class TokenKind {
    EndOfFile,
    Identifier,
    Integer,
    Real,
    String,
    // symbols
    Plus,
    Minus,
    Star,
    Slash,
    Equal,
    NotEqual,
    Less,
    LessEqual,
    Greater,
    GreaterEqual,
    LeftParen,
    RightParen,
    LeftBracket,
    RightBracket,
    Comma,
    Semicolon,
    Colon,
    Assign,
    Dot,
    DotDot,
    Caret,
    At,
    // keywords
    And,
    Array,
    As,
    Begin,
    Case,
    Const,
    Div,
    Do,
    Downto,
    Else,
    End,
    Except,
    Finally,
    For,
    Function,
    If,
    In,
    Is,
    Mod,
    Nil,
    Not,
    Of,
    Or,
    Procedure,
    Program,
    Raise,
    Repeat,
    Shl,
    Shr,
    Then,
    To,
    Try,
    Type,
    Until,
    Uses,
    Var,
    While,
    With,
    Xor,
};

// A default-constructed token has kind EndOfFile, empty text and zero in both number fields. A
// zero in integer or real therefore does not show that a number was read, so look at kind before
// using either field.
struct Token {
    TokenKind kind = TokenKind::EndOfFile;
    SourcePos pos;
    QString text; // identifier as written, string value, or number text
    // As wide as the integers a Value holds, so a number moves from here into a script value
    // without narrowing.
    qint64 integer = 0;
    double real = 0;
};

QString tokenKindText(TokenKind kind);

} // namespace kirn::script
