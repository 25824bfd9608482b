/*
 * Turns script text into a list of tokens, each with the row and column where it starts. tokenize
 * skips blanks and comments, picks a reader by the next character and repeats until the text ends;
 * operators it handles itself. All of them share one cursor, and it moves only through advance,
 * which keeps the row and column in step with the index. The first error throws a CompileError, so
 * a caller gets either the whole list or none of it.
 */
#include "platform/script/lexer.h"

#include <QHash>
#include <QLocale>

namespace kirn::script {

namespace {

// Keys are lower case because readIdentifier lowers a word before looking it up. Each kind stands
// here once, which lets tokenKindText search the table backwards for the spelling.
const QHash<QString, TokenKind> &keywords()
{
    static const QHash<QString, TokenKind> table {
        { QStringLiteral("and"), TokenKind::And },
        { QStringLiteral("array"), TokenKind::Array },
        { QStringLiteral("as"), TokenKind::As },
        { QStringLiteral("begin"), TokenKind::Begin },
        { QStringLiteral("case"), TokenKind::Case },
        { QStringLiteral("const"), TokenKind::Const },
        { QStringLiteral("div"), TokenKind::Div },
        { QStringLiteral("do"), TokenKind::Do },
        { QStringLiteral("downto"), TokenKind::Downto },
        { QStringLiteral("else"), TokenKind::Else },
        { QStringLiteral("end"), TokenKind::End },
        { QStringLiteral("except"), TokenKind::Except },
        { QStringLiteral("finally"), TokenKind::Finally },
        { QStringLiteral("for"), TokenKind::For },
        { QStringLiteral("function"), TokenKind::Function },
        { QStringLiteral("if"), TokenKind::If },
        { QStringLiteral("in"), TokenKind::In },
        { QStringLiteral("mod"), TokenKind::Mod },
        { QStringLiteral("is"), TokenKind::Is },
        { QStringLiteral("nil"), TokenKind::Nil },
        { QStringLiteral("not"), TokenKind::Not },
        { QStringLiteral("of"), TokenKind::Of },
        { QStringLiteral("or"), TokenKind::Or },
        { QStringLiteral("procedure"), TokenKind::Procedure },
        { QStringLiteral("program"), TokenKind::Program },
        { QStringLiteral("raise"), TokenKind::Raise },
        { QStringLiteral("repeat"), TokenKind::Repeat },
        { QStringLiteral("shl"), TokenKind::Shl },
        { QStringLiteral("shr"), TokenKind::Shr },
        { QStringLiteral("then"), TokenKind::Then },
        { QStringLiteral("to"), TokenKind::To },
        { QStringLiteral("try"), TokenKind::Try },
        { QStringLiteral("type"), TokenKind::Type },
        { QStringLiteral("until"), TokenKind::Until },
        { QStringLiteral("uses"), TokenKind::Uses },
        { QStringLiteral("var"), TokenKind::Var },
        { QStringLiteral("while"), TokenKind::While },
        { QStringLiteral("with"), TokenKind::With },
        { QStringLiteral("xor"), TokenKind::Xor },
    };
    return table;
}

// ASCII letters and the underscore only: an accented letter is fine inside a string or comment,
// but elsewhere tokenize rejects it as illegal.
bool isIdentifierStart(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'_';
}

// Narrower than QChar::isDigit, which also accepts digits of other scripts; subtracting '0' from
// those would give wrong values.
bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// Value of a hexadecimal digit in either case, so 'b' and 'B' both give 11. The -1 for anything
// else, including the null character from peek at the end of the text, is what stops the digit
// loops.
int hexDigit(QChar c)
{
    if (isDigit(c))
        return c.unicode() - u'0';
    if (c >= u'a' && c <= u'f')
        return c.unicode() - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c.unicode() - u'A' + 10;
    return -1;
}

} // namespace

Lexer::Lexer(const QString &source)
    : m_source(source)
{
}

// Looks ahead without moving. Past the end it gives a null character, which matches no digit,
// letter or quote, so lookahead needs no bounds check. A null character may also stand in the text
// itself, so loops that accept arbitrary characters compare m_index with the size instead.
QChar Lexer::peek(int ahead) const
{
    const int index = m_index + ahead;
    return index < m_source.size() ? m_source.at(index) : QChar(0);
}

// Consumes one character; the caller makes sure that one is left.
void Lexer::advance()
{
    const QChar c = m_source.at(m_index++);
    // The index has already moved, so peek sees the character after c. In a "\r\n" pair the '\r'
    // changes neither row nor column and the '\n' starts the new row, so the pair counts once; a
    // lone '\r' starts a row by itself.
    if (c == u'\n' || (c == u'\r' && peek() != u'\n')) {
        ++m_row;
        m_col = 1;
    } else if (c != u'\r') {
        ++m_col;
    }
}

// Does not return. Callers rely on this and go on without a return or break after it.
void Lexer::fail(const QString &message, SourcePos pos) const
{
    throw CompileError(message, pos);
}

void Lexer::skipSpaceAndComments()
{
    while (m_index < m_source.size()) {
        const QChar c = peek();
        if (c.isSpace()) {
            advance();
        } else if (c == u'/' && peek(1) == u'/') {
            // Stops before the line break, which the next round takes as ordinary space.
            while (m_index < m_source.size() && peek() != u'\n' && peek() != u'\r')
                advance();
        } else if (c == u'{') {
            // Remembered because an unclosed comment runs to the end of the text, and the error
            // should point at its opening. Comments do not nest: the first '}' closes this form,
            // whatever stands in between.
            const SourcePos start { m_row, m_col };
            while (m_index < m_source.size() && peek() != u'}')
                advance();
            if (m_index >= m_source.size())
                fail(QStringLiteral("Unterminated comment"), start);
            advance();
        } else if (c == u'(' && peek(1) == u'*') {
            const SourcePos start { m_row, m_col };
            // Both opening characters go before the search for the end; otherwise the star of
            // "(*)" would serve twice and the comment would close at once.
            advance();
            advance();
            while (m_index < m_source.size() && !(peek() == u'*' && peek(1) == u')'))
                advance();
            if (m_index >= m_source.size())
                fail(QStringLiteral("Unterminated comment"), start);
            advance();
            advance();
        } else {
            return;
        }
    }
}

// The list always ends with one extra token placed just after the last character, even for an
// empty text, so errors about a premature end have a position.
std::vector<Token> Lexer::tokenize()
{
    std::vector<Token> tokens;
    for (;;) {
        skipSpaceAndComments();
        if (m_index >= m_source.size()) {
            Token end;
            end.pos = { m_row, m_col };
            tokens.push_back(end);
            return tokens;
        }
        // The first character alone decides which reader runs. The readers do not check it again,
        // so they must be called with the cursor still on it.
        const QChar c = peek();
        if (isIdentifierStart(c)) {
            tokens.push_back(readIdentifier());
            continue;
        }
        if (isDigit(c)) {
            tokens.push_back(readNumber());
            continue;
        }
        if (c == u'$') {
            tokens.push_back(readHexNumber());
            continue;
        }
        if (c == u'\'' || c == u'#') {
            tokens.push_back(readString());
            continue;
        }
        // What remains is an operator or punctuation. A "//" or "(*" cannot get here, since
        // skipSpaceAndComments has consumed it, so '/' and '(' stand for themselves.
        Token token;
        token.pos = { m_row, m_col };
        const QChar next = peek(1);
        // Number of characters the token takes; the two-character operators below raise it to 2.
        int length = 1;
        switch (c.unicode()) {
        case u'+':
            token.kind = TokenKind::Plus;
            break;
        case u'-':
            token.kind = TokenKind::Minus;
            break;
        case u'*':
            token.kind = TokenKind::Star;
            break;
        case u'/':
            token.kind = TokenKind::Slash;
            break;
        case u'=':
            token.kind = TokenKind::Equal;
            break;
        case u'(':
            token.kind = TokenKind::LeftParen;
            break;
        case u')':
            token.kind = TokenKind::RightParen;
            break;
        case u'[':
            token.kind = TokenKind::LeftBracket;
            break;
        case u']':
            token.kind = TokenKind::RightBracket;
            break;
        case u',':
            token.kind = TokenKind::Comma;
            break;
        case u';':
            token.kind = TokenKind::Semicolon;
            break;
        case u'^':
            token.kind = TokenKind::Caret;
            break;
        case u'@':
            token.kind = TokenKind::At;
            break;
        // The longer operator wins: "<=" becomes one LessEqual, not Less followed by Equal. The
        // same goes for '>', ':' and '.'.
        case u'<':
            if (next == u'>') {
                token.kind = TokenKind::NotEqual;
                length = 2;
            } else if (next == u'=') {
                token.kind = TokenKind::LessEqual;
                length = 2;
            } else {
                token.kind = TokenKind::Less;
            }
            break;
        case u'>':
            if (next == u'=') {
                token.kind = TokenKind::GreaterEqual;
                length = 2;
            } else {
                token.kind = TokenKind::Greater;
            }
            break;
        case u':':
            if (next == u'=') {
                token.kind = TokenKind::Assign;
                length = 2;
            } else {
                token.kind = TokenKind::Colon;
            }
            break;
        case u'.':
            if (next == u'.') {
                token.kind = TokenKind::DotDot;
                length = 2;
            } else {
                token.kind = TokenKind::Dot;
            }
            break;
        default:
            fail(QStringLiteral("Illegal character '%1'").arg(c), token.pos);
        }
        // Moves only now, so token.pos is the operator's first character.
        for (int i = 0; i < length; ++i)
            advance();
        tokens.push_back(token);
    }
}

// The text keeps the spelling of the script, while the keyword lookup ignores case: "Begin" gives
// the Begin kind with the text "Begin".
Token Lexer::readIdentifier()
{
    Token token;
    token.pos = { m_row, m_col };
    const int start = m_index;
    while (m_index < m_source.size() && (isIdentifierStart(peek()) || isDigit(peek())))
        advance();
    token.text = m_source.mid(start, m_index - start);
    token.kind = keywords().value(token.text.toLower(), TokenKind::Identifier);
    return token;
}

// Reads an unsigned decimal literal; a sign in front is a token of its own.
Token Lexer::readNumber()
{
    Token token;
    token.pos = { m_row, m_col };
    const int start = m_index;
    while (isDigit(peek()))
        advance();
    bool isReal = false;
    // A dot belongs to the number only if a digit follows. That keeps ranges intact: "1..5" gives
    // Integer 1, DotDot, Integer 5.
    if (peek() == u'.' && isDigit(peek(1))) {
        isReal = true;
        advance();
        while (isDigit(peek()))
            advance();
    }
    // Looks up to two characters past the 'e' before taking it, so "2e5" and "2e-5" are reals,
    // while in "2e+" the 'e' stays unread and the next check rejects it.
    if ((peek() == u'e' || peek() == u'E')
        && (isDigit(peek(1)) || ((peek(1) == u'+' || peek(1) == u'-') && isDigit(peek(2))))) {
        isReal = true;
        advance();
        if (peek() == u'+' || peek() == u'-')
            advance();
        while (isDigit(peek()))
            advance();
    }
    // A letter or underscore touching the number is an error, so "12abc" does not fall apart into
    // 12 and a name.
    if (isIdentifierStart(peek()))
        fail(QStringLiteral("Illegal character '%1'").arg(peek()), { m_row, m_col });
    token.text = m_source.mid(start, m_index - start);
    bool ok = false;
    if (!isReal) {
        // 9223372036854775807 still converts; one more clears ok and leads to the real branch.
        token.integer = token.text.toLongLong(&ok);
        // A decimal literal beyond the 64-bit range is read as a real, as Pascal compilers do.
        isReal = !ok;
    }
    if (isReal) {
        token.kind = TokenKind::Real;
        // The C locale fixes the dot as decimal separator whatever the user's settings are.
        token.real = QLocale::c().toDouble(token.text, &ok);
    } else {
        token.kind = TokenKind::Integer;
    }
    return token;
}

Token Lexer::readHexNumber()
{
    Token token;
    token.kind = TokenKind::Integer;
    token.pos = { m_row, m_col };
    advance();
    quint64 value = 0;
    int digits = 0;
    while (hexDigit(peek()) >= 0) {
        // Checked before the multiplication, so value cannot overflow its 64 bits. Leading zeros
        // count as digits too.
        if (digits == 16)
            fail(QStringLiteral("Integer constant too large"), token.pos);
        value = value * 16 + quint64(hexDigit(peek()));
        ++digits;
        advance();
    }
    if (digits == 0)
        fail(QStringLiteral("Hexadecimal digit expected"), token.pos);
    // All 64 bits are allowed, so the top bit becomes the sign: $FFFFFFFFFFFFFFFF gives -1.
    token.integer = qint64(value);
    // Unlike in readNumber, the text is not the source spelling but the unsigned value in decimal:
    // "31" for $1F.
    token.text = QString::number(value);
    return token;
}

// Joins quoted pieces and character codes that touch each other into one token: 'a'#13#10'b' is a
// single string of four characters. Anything else, even a space, ends it.
Token Lexer::readString()
{
    Token token;
    token.kind = TokenKind::String;
    token.pos = { m_row, m_col };
    for (;;) {
        if (peek() == u'\'') {
            // Errors point at the piece that is wrong, which may lie well after token.pos.
            const SourcePos start { m_row, m_col };
            advance();
            for (;;) {
                // Strings may not span lines, so a forgotten quote is reported on its own line
                // instead of swallowing the text after it.
                if (m_index >= m_source.size() || peek() == u'\n' || peek() == u'\r')
                    fail(QStringLiteral("Unterminated string"), start);
                if (peek() == u'\'') {
                    // A doubled quote stands for one quote and does not close the string: 'It''s'
                    // gives It's, and '''' gives a single quote.
                    if (peek(1) == u'\'') {
                        token.text += u'\'';
                        advance();
                        advance();
                        continue;
                    }
                    advance();
                    break;
                }
                token.text += peek();
                advance();
            }
        } else if (peek() == u'#') {
            const SourcePos start { m_row, m_col };
            advance();
            quint32 code = 0;
            int digits = 0;
            if (peek() == u'$') {
                advance();
                while (hexDigit(peek()) >= 0) {
                    code = code * 16 + quint32(hexDigit(peek()));
                    // 0x10FFFF is the last Unicode code point. Testing after each digit also keeps
                    // code far from overflowing, however many digits follow.
                    if (code > 0x10FFFF)
                        fail(QStringLiteral("Character code out of range"), start);
                    ++digits;
                    advance();
                }
            } else {
                while (isDigit(peek())) {
                    code = code * 10 + quint32(peek().unicode() - u'0');
                    if (code > 0x10FFFF)
                        fail(QStringLiteral("Character code out of range"), start);
                    ++digits;
                    advance();
                }
            }
            if (digits == 0)
                fail(QStringLiteral("Character code expected"), start);
            // Going through UCS-4 lets codes above 0xFFFF work: #$1F600 is stored as a surrogate
            // pair, two QChars.
            const char32_t ucs4 = code;
            token.text += QString::fromUcs4(&ucs4, 1);
        } else {
            return token;
        }
    }
}

// Names a token kind for messages: symbols and keywords in quotes, the other kinds in plain words.
QString tokenKindText(TokenKind kind)
{
    switch (kind) {
    case TokenKind::EndOfFile:
        return QStringLiteral("end of file");
    case TokenKind::Identifier:
        return QStringLiteral("identifier");
    case TokenKind::Integer:
        return QStringLiteral("integer");
    case TokenKind::Real:
        return QStringLiteral("real");
    case TokenKind::String:
        return QStringLiteral("string");
    case TokenKind::Plus:
        return QStringLiteral("'+'");
    case TokenKind::Minus:
        return QStringLiteral("'-'");
    case TokenKind::Star:
        return QStringLiteral("'*'");
    case TokenKind::Slash:
        return QStringLiteral("'/'");
    case TokenKind::Equal:
        return QStringLiteral("'='");
    case TokenKind::NotEqual:
        return QStringLiteral("'<>'");
    case TokenKind::Less:
        return QStringLiteral("'<'");
    case TokenKind::LessEqual:
        return QStringLiteral("'<='");
    case TokenKind::Greater:
        return QStringLiteral("'>'");
    case TokenKind::GreaterEqual:
        return QStringLiteral("'>='");
    case TokenKind::LeftParen:
        return QStringLiteral("'('");
    case TokenKind::RightParen:
        return QStringLiteral("')'");
    case TokenKind::LeftBracket:
        return QStringLiteral("'['");
    case TokenKind::RightBracket:
        return QStringLiteral("']'");
    case TokenKind::Comma:
        return QStringLiteral("','");
    case TokenKind::Semicolon:
        return QStringLiteral("';'");
    case TokenKind::Colon:
        return QStringLiteral("':'");
    case TokenKind::Assign:
        return QStringLiteral("':='");
    case TokenKind::Dot:
        return QStringLiteral("'.'");
    case TokenKind::DotDot:
        return QStringLiteral("'..'");
    case TokenKind::Caret:
        return QStringLiteral("'^'");
    case TokenKind::At:
        return QStringLiteral("'@'");
    default:
        break;
    }
    // Keywords come from the lexer's own table, so a new one needs no case above. A new symbol
    // does, or it ends up as the bare "token".
    for (auto it = keywords().cbegin(); it != keywords().cend(); ++it) {
        if (it.value() == kind)
            return QStringLiteral("'%1'").arg(it.key());
    }
    return QStringLiteral("token");
}

} // namespace kirn::script
