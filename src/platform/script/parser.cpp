/*
 * Turns a token list into a syntax tree by recursive descent: the parse methods start at m_index
 * and leave it just past what they read. parseProgram reads declarations and then the main block,
 * statements call on expressions, and expressions descend from parseExpression over
 * parseSimpleExpression and parseTerm to parseFactor and parsePostfix, so that the call order
 * gives the precedence. The methods share m_depth, which bounds nesting, and m_types, which type
 * sections fill and parseType reads. The first error raises CompileError and ends the parse; there
 * is no recovery.
 */
#include "platform/script/parser.h"

namespace kirn::script {

namespace {

// Deeper nesting than any real script needs; it bounds the recursion of every later stage.
constexpr int kMaxNesting = 200;

QString describe(const Token &token)
{
    switch (token.kind) {
    case TokenKind::Identifier:
        return QStringLiteral("identifier '%1'").arg(token.text);
    case TokenKind::Integer:
    case TokenKind::Real:
        return QStringLiteral("number %1").arg(token.text);
    case TokenKind::String:
        return QStringLiteral("string constant");
    default:
        return tokenKindText(token.kind);
    }
}

// Counts one nesting level for as long as the guard's scope lives. It works on the parser's own
// counter, which the operator chains raise as well, so both kinds of depth share one limit: level
// 200 passes, level 201 raises.
struct NestingGuard {
    NestingGuard(int &depth, SourcePos pos)
        : m_depth(depth)
    {
        if (++m_depth > kMaxNesting)
            throw CompileError(QStringLiteral("Nesting too deep"), pos);
    }
    ~NestingGuard() { --m_depth; }
    int &m_depth;
};

// Words such as "set", "on", "out", "forward" and "break" arrive as identifiers, not as token
// kinds of their own. They are recognised here by text and only where the grammar gives them a
// meaning, so elsewhere they can serve as names.
bool isWord(const Token &token, const char16_t *word)
{
    return token.kind == TokenKind::Identifier
        && token.text.compare(QString::fromUtf16(word), Qt::CaseInsensitive) == 0;
}

} // namespace

// The list must close with EndOfFile and must not be empty: peekToken computes size() - 1, which
// would wrap around on an empty vector.
Parser::Parser(std::vector<Token> tokens)
    : m_tokens(std::move(tokens))
{
    if (m_tokens.empty() || m_tokens.back().kind != TokenKind::EndOfFile)
        m_tokens.push_back(Token {});
}

// Looking past the end gives the last token again, so lookahead needs no bounds check at the call
// sites.
const Token &Parser::peekToken(int ahead) const
{
    const size_t index = std::min(m_index + size_t(ahead), m_tokens.size() - 1);
    return m_tokens[index];
}

bool Parser::atWord(const char16_t *word) const
{
    return isWord(current(), word);
}

// EndOfFile is matched but not stepped over, so m_index stays on a valid token however often the
// end is tested.
bool Parser::accept(TokenKind kind)
{
    if (!at(kind))
        return false;
    if (kind != TokenKind::EndOfFile)
        ++m_index;
    return true;
}

// Raises unless the current token is of the given kind. The token is taken before m_index moves
// on; the reference points into m_tokens, so callers can still read its value after the step.
const Token &Parser::expect(TokenKind kind)
{
    if (!at(kind))
        failExpected(tokenKindText(kind));
    const Token &token = current();
    if (kind != TokenKind::EndOfFile)
        ++m_index;
    return token;
}

QString Parser::expectIdentifier()
{
    if (!at(TokenKind::Identifier))
        failExpected(QStringLiteral("identifier"));
    return m_tokens[m_index++].text;
}

void Parser::failExpected(const QString &what) const
{
    throw CompileError(QStringLiteral("%1 expected but %2 found").arg(what, describe(current())), current().pos);
}

// The program name and the uses clause are checked for their form and then dropped; the tree keeps
// variables, constants, routines and the main block.
std::unique_ptr<Program> Parser::parseProgram()
{
    auto program = std::make_unique<Program>();
    if (accept(TokenKind::Program)) {
        expectIdentifier();
        expect(TokenKind::Semicolon);
    }
    if (accept(TokenKind::Uses)) {
        do {
            expectIdentifier();
            // Accepts dotted unit names and a file name after "in", as in "uses A.B, C in
            // 'c.pas';".
            while (accept(TokenKind::Dot))
                expectIdentifier();
            if (accept(TokenKind::In))
                expect(TokenKind::String);
        } while (accept(TokenKind::Comma));
        expect(TokenKind::Semicolon);
    }
    parseDeclarations(program->vars, program->consts, program->routines);
    // The main block is optional, so a script made of declarations alone is accepted and main
    // stays unset. After its "end" a dot, a semicolon or nothing may follow.
    if (at(TokenKind::Begin)) {
        program->main = parseCompound();
        if (!accept(TokenKind::Dot))
            accept(TokenKind::Semicolon);
    }
    // Text after the main block is an error, as is a token that parseDeclarations could not use.
    expect(TokenKind::EndOfFile);
    return program;
}

void Parser::parseDeclarations(
    std::vector<VarDecl> &vars, std::vector<ConstDecl> &consts, std::vector<std::unique_ptr<RoutineDecl>> &routines)
{
    // Sections may come in any order and may repeat. The first token that opens none of them ends
    // the loop without an error; the caller decides whether it fits. Type sections receive the
    // constant list because enumerations declare constants.
    for (;;) {
        if (accept(TokenKind::Const))
            parseConstSection(consts);
        else if (accept(TokenKind::Var))
            parseVarSection(vars);
        else if (accept(TokenKind::Type))
            parseTypeSection(consts);
        else if (at(TokenKind::Procedure) || at(TokenKind::Function))
            routines.push_back(parseRoutine());
        else
            return;
    }
}

void Parser::parseConstSection(std::vector<ConstDecl> &consts)
{
    // A section needs at least one declaration and goes on while an identifier follows; a keyword
    // such as "var" or "begin" ends it.
    do {
        ConstDecl declaration;
        declaration.pos = current().pos;
        declaration.name = expectIdentifier();
        // The type of a constant is checked for its form but not kept; the value alone goes into
        // the tree.
        if (accept(TokenKind::Colon))
            parseType(nullptr);
        expect(TokenKind::Equal);
        declaration.value = parseExpression();
        expect(TokenKind::Semicolon);
        consts.push_back(std::move(declaration));
    } while (at(TokenKind::Identifier));
}

void Parser::parseVarSection(std::vector<VarDecl> &vars)
{
    do {
        // Names before the colon share one type, so they are collected first and completed once
        // the type is known: "a, b: Integer" gives two declarations.
        std::vector<VarDecl> group;
        do {
            VarDecl declaration;
            declaration.pos = current().pos;
            declaration.name = expectIdentifier();
            group.push_back(std::move(declaration));
        } while (accept(TokenKind::Comma));
        VarDecl typed;
        // The type may be left out; the declarations then keep the defaults of typed.
        if (accept(TokenKind::Colon))
            parseType(&typed);
        ExprPtr initializer;
        // Only a single name can take an initial value. In "a, b: Integer = 1" the "=" is left
        // unread, and the semicolon expected next raises the error.
        if (group.size() == 1 && accept(TokenKind::Equal))
            initializer = parseExpression();
        expect(TokenKind::Semicolon);
        for (VarDecl &declaration : group) {
            declaration.typeName = typed.typeName;
            declaration.isArray = typed.isArray;
            declaration.arrayLow = typed.arrayLow;
            declaration.arrayHigh = typed.arrayHigh;
            declaration.hasBounds = typed.hasBounds;
            // Moving inside the loop loses nothing: an initializer exists only when the group has
            // one member, and otherwise a null pointer is moved.
            declaration.initializer = std::move(initializer);
            vars.push_back(std::move(declaration));
        }
    } while (at(TokenKind::Identifier));
}

// Types are what variables of them start as: an alias stands for its type, an array type gives its
// bounds, an enumeration declares its names as the constants 0, 1, 2 … and starts at 0, a subrange
// or set of values starts as its base. Records and classes are not part of the script language.
void Parser::parseTypeSection(std::vector<ConstDecl> &consts)
{
    do {
        const QString name = expectIdentifier();
        expect(TokenKind::Equal);
        VarDecl type;
        if (at(TokenKind::LeftParen)) {
            ++m_index;
            qint64 ordinal = 0;
            do {
                ConstDecl constant;
                constant.pos = current().pos;
                constant.name = expectIdentifier();
                // The names become ordinary constants beside those of const sections: (Red, Green)
                // yields Red = 0 and Green = 1.
                constant.value = std::make_unique<LiteralExpr>(constant.pos, Value(ordinal++));
                consts.push_back(std::move(constant));
            } while (accept(TokenKind::Comma));
            expect(TokenKind::RightParen);
            type.typeName = QStringLiteral("Integer");
        } else if (atWord(u"set")) {
            ++m_index;
            expect(TokenKind::Of);
            if (accept(TokenKind::LeftParen)) {
                do
                    expectIdentifier();
                while (accept(TokenKind::Comma));
                expect(TokenKind::RightParen);
            } else {
                parseType(nullptr);
            }
        } else if (atWord(u"record") || atWord(u"class") || atWord(u"object") || atWord(u"interface")) {
            throw CompileError(
                QStringLiteral("Type declarations of records and classes are not supported"), current().pos);
        } else if (at(TokenKind::Identifier) && m_index + 1 < m_tokens.size()
            && m_tokens[m_index + 1].kind != TokenKind::DotDot) {
            // One token of lookahead separates an alias from a subrange that starts with a named
            // constant: "TId = Integer" has no ".." after the name, "TRange = Low..High" has.
            parseType(&type);
        } else if (at(TokenKind::Array)) {
            parseType(&type);
        } else {
            // A subrange of constants: low..high.
            parseSimpleExpression();
            // The bounds are parsed for their form and thrown away; no range is kept for the type.
            expect(TokenKind::DotDot);
            parseSimpleExpression();
            type.typeName = QStringLiteral("Integer");
        }
        expect(TokenKind::Semicolon);
        // The key is in lower case because parseType looks names up that way. The entry is made
        // after the definition has been read, so a type that mentions itself does not find itself
        // and takes the name as written.
        m_types.insert(name.toLower(), { type.typeName, type.isArray, type.hasBounds, type.arrayLow, type.arrayHigh });
    } while (at(TokenKind::Identifier));
}

// A type is recorded as written; static array bounds are kept so that the variable starts as an
// array of that size.
QString Parser::parseType(VarDecl *declaration)
{
    // There are two results: the returned text describes the whole type, while declaration, if
    // given, receives the element type and the bounds separately. Callers that need only the text
    // or the syntax check pass null.
    if (accept(TokenKind::Array)) {
        if (accept(TokenKind::LeftBracket)) {
            // A bound is an integer literal with an optional minus, which is a token of its own:
            // "-5..5" gives -5 and 5. A named constant is refused here.
            auto bound = [this]() {
                bool negative = accept(TokenKind::Minus);
                const qint64 value = expect(TokenKind::Integer).integer;
                return negative ? -value : value;
            };
            const qint64 low = bound();
            expect(TokenKind::DotDot);
            const qint64 high = bound();
            expect(TokenKind::RightBracket);
            if (declaration) {
                declaration->isArray = true;
                declaration->hasBounds = true;
                declaration->arrayLow = low;
                declaration->arrayHigh = high;
            }
        }
        expect(TokenKind::Of);
        // The element type is read recursively with null, so bounds of inner arrays are not kept:
        // "array[0..3] of array[1..2] of Integer" keeps 0..3 and the element type "array of
        // Integer".
        QString element = parseType(nullptr);
        if (declaration) {
            declaration->isArray = true;
            declaration->typeName = element;
        }
        return QStringLiteral("array of ") + element;
    }
    QString name = expectIdentifier();
    // Qualified names are joined into one text and looked up as a whole, so "Unit1.TRow" does not
    // find an entry "trow".
    while (accept(TokenKind::Dot))
        name += u'.' + expectIdentifier();
    // Replaces a declared name by what it stands for. With "TRow = array[1..3] of Integer", a
    // variable of type TRow becomes an array with bounds 1..3 and element type Integer. Entries
    // were resolved when they were made, so an alias of an alias needs just one lookup.
    const auto declared = m_types.constFind(name.toLower());
    if (declared != m_types.constEnd()) {
        if (declaration) {
            declaration->typeName = declared->typeName;
            declaration->isArray = declared->isArray;
            declaration->hasBounds = declared->hasBounds;
            declaration->arrayLow = declared->arrayLow;
            declaration->arrayHigh = declared->arrayHigh;
        }
        return declared->isArray ? QStringLiteral("array of ") + declared->typeName : declared->typeName;
    }
    if (declaration)
        declaration->typeName = name;
    return name;
}

std::unique_ptr<RoutineDecl> Parser::parseRoutine()
{
    // Routines can contain routines through parseDeclarations, so each one counts as a nesting
    // level.
    NestingGuard guard(m_depth, current().pos);
    auto routine = std::make_unique<RoutineDecl>();
    routine->isFunction = at(TokenKind::Function);
    // Steps over the keyword without a check; the caller must have seen "procedure" or "function"
    // here.
    ++m_index;
    routine->pos = current().pos;
    routine->name = expectIdentifier();
    if (accept(TokenKind::LeftParen)) {
        if (!at(TokenKind::RightParen))
            parseParams(*routine);
        expect(TokenKind::RightParen);
    }
    // The result type of a function may be missing and then stays unset. A colon after a procedure
    // is left unread and fails at the semicolon.
    if (routine->isFunction && accept(TokenKind::Colon))
        routine->resultTypeName = parseType(nullptr);
    expect(TokenKind::Semicolon);
    // A forward declaration ends here without a body. The full declaration that follows later
    // becomes a separate entry in the list; the two are not matched in the parser.
    if (atWord(u"forward")) {
        ++m_index;
        expect(TokenKind::Semicolon);
        routine->isForward = true;
        return routine;
    }
    // The directive is read and dropped; nothing in the tree records it.
    while (atWord(u"overload")) {
        ++m_index;
        expect(TokenKind::Semicolon);
    }
    parseDeclarations(routine->vars, routine->consts, routine->routines);
    if (!at(TokenKind::Begin))
        failExpected(tokenKindText(TokenKind::Begin));
    routine->body = parseCompound();
    expect(TokenKind::Semicolon);
    return routine;
}

void Parser::parseParams(RoutineDecl &routine)
{
    do {
        // Const parameters cannot be changed, so passing them by value is the same to the callee.
        bool byReference = false;
        if (accept(TokenKind::Var)) {
            byReference = true;
        } else if (accept(TokenKind::Const)) {
            // A const parameter takes the same path as one without a modifier: both are passed by
            // value.
            byReference = false;
        } else if (atWord(u"out") && peekToken().kind == TokenKind::Identifier) {
            // "out" is a modifier only if a name follows: in "out x: Integer" it is one, in "out:
            // Integer" it is the name of the parameter.
            ++m_index;
            byReference = true;
        }
        std::vector<ParamDecl> group;
        do {
            ParamDecl param;
            param.pos = current().pos;
            param.name = expectIdentifier();
            param.byReference = byReference;
            group.push_back(std::move(param));
        } while (accept(TokenKind::Comma));
        QString typeName;
        if (accept(TokenKind::Colon))
            typeName = parseType(nullptr);
        ExprPtr defaultValue;
        // As with variables, a default belongs to a single name, which is why the move in the loop
        // below cannot strip a later parameter of its value.
        if (group.size() == 1 && accept(TokenKind::Equal))
            defaultValue = parseExpression();
        for (ParamDecl &param : group) {
            param.typeName = typeName;
            param.defaultValue = std::move(defaultValue);
            routine.params.push_back(std::move(param));
        }
    } while (accept(TokenKind::Semicolon));
}

// Serves the main block, routine bodies and nested blocks alike; the closing "end" is consumed
// here, and what follows it is left to the caller.
std::unique_ptr<CompoundStmt> Parser::parseCompound()
{
    NestingGuard guard(m_depth, current().pos);
    auto compound = std::make_unique<CompoundStmt>(current().pos);
    expect(TokenKind::Begin);
    compound->body = parseStatementList(TokenKind::End);
    expect(TokenKind::End);
    return compound;
}

std::vector<StmtPtr> Parser::parseStatementList(TokenKind end1, TokenKind end2)
{
    std::vector<StmtPtr> list;
    // Stops in front of either end token and leaves it for the caller to consume. Two end kinds
    // are needed for "try", whose body may close with "except" or "finally".
    for (;;) {
        if (at(end1) || at(end2))
            return list;
        // Names the missing end token when the script stops inside a block; without this test
        // parseStatement would complain about a missing statement instead.
        if (at(TokenKind::EndOfFile))
            failExpected(tokenKindText(end1));
        list.push_back(parseStatement());
        // The last statement may omit its semicolon: "a; b end" returns here, "a; b; end" at the
        // top of the next round. Two statements with nothing between them raise.
        if (!accept(TokenKind::Semicolon)) {
            if (at(end1) || at(end2))
                return list;
            failExpected(tokenKindText(TokenKind::Semicolon));
        }
    }
}

StmtPtr Parser::parseStatement()
{
    NestingGuard guard(m_depth, current().pos);
    switch (current().kind) {
    case TokenKind::Begin:
        return parseCompound();
    case TokenKind::If:
        return parseIf();
    case TokenKind::Case:
        return parseCase();
    case TokenKind::For:
        return parseFor();
    case TokenKind::While:
        return parseWhile();
    case TokenKind::Repeat:
        return parseRepeat();
    case TokenKind::Try:
        return parseTry();
    case TokenKind::Raise:
        return parseRaise();
    case TokenKind::With:
        return parseWith();
    case TokenKind::Semicolon:
    case TokenKind::End:
    case TokenKind::Else:
    case TokenKind::Until:
    case TokenKind::Except:
    case TokenKind::Finally:
        // An empty statement consumes nothing; the token belongs to the surrounding construct.
        // This makes "if a then else b" and a doubled semicolon valid.
        return std::make_unique<Stmt>(StmtKind::Empty, current().pos);
    default:
        return parseSimpleStatement();
    }
}

StmtPtr Parser::parseIf()
{
    auto statement = std::make_unique<IfStmt>(current().pos);
    expect(TokenKind::If);
    statement->condition = parseExpression();
    expect(TokenKind::Then);
    statement->thenBranch = parseStatement();
    // An "else" goes to the innermost open "if", since that call sees it first: in "if a then if b
    // then x else y", y belongs to the test of b.
    if (accept(TokenKind::Else))
        statement->elseBranch = parseStatement();
    return statement;
}

StmtPtr Parser::parseCase()
{
    auto statement = std::make_unique<CaseStmt>(current().pos);
    expect(TokenKind::Case);
    statement->selector = parseExpression();
    expect(TokenKind::Of);
    while (!at(TokenKind::Else) && !at(TokenKind::End)) {
        CaseBranch branch;
        // Labels have the form of set elements, so "1, 3..5:" gives a single value and a range for
        // the same branch.
        branch.labels = parseSetElements();
        expect(TokenKind::Colon);
        branch.body = parseStatement();
        statement->branches.push_back(std::move(branch));
        // Without a semicolon this was the last branch, and only "else" or "end" may follow. With
        // one, the loop condition decides whether another branch comes.
        if (!accept(TokenKind::Semicolon))
            break;
    }
    // The else part takes a whole statement list without "begin", unlike the branches, which take
    // one statement each.
    if (accept(TokenKind::Else))
        statement->elseBody = parseStatementList(TokenKind::End);
    expect(TokenKind::End);
    return statement;
}

StmtPtr Parser::parseFor()
{
    auto statement = std::make_unique<ForStmt>(current().pos);
    expect(TokenKind::For);
    // The position is saved first because expectIdentifier moves on. The loop variable must be a
    // plain name; a member or an indexed item fails at the ":=" expected next.
    const SourcePos pos = current().pos;
    statement->variable = std::make_unique<NameExpr>(pos, expectIdentifier());
    expect(TokenKind::Assign);
    statement->from = parseExpression();
    if (accept(TokenKind::Downto))
        statement->downto = true;
    else
        expect(TokenKind::To);
    statement->to = parseExpression();
    expect(TokenKind::Do);
    statement->body = parseStatement();
    return statement;
}

StmtPtr Parser::parseWhile()
{
    auto statement = std::make_unique<WhileStmt>(current().pos);
    expect(TokenKind::While);
    statement->condition = parseExpression();
    expect(TokenKind::Do);
    statement->body = parseStatement();
    return statement;
}

StmtPtr Parser::parseRepeat()
{
    auto statement = std::make_unique<RepeatStmt>(current().pos);
    expect(TokenKind::Repeat);
    // The body is a list that runs up to "until", so several statements need no "begin".
    statement->body = parseStatementList(TokenKind::Until);
    expect(TokenKind::Until);
    statement->condition = parseExpression();
    return statement;
}

StmtPtr Parser::parseTry()
{
    const SourcePos pos = current().pos;
    expect(TokenKind::Try);
    // The body is read before it is known which statement this is; the keyword that ended the list
    // decides between the two node types.
    std::vector<StmtPtr> body = parseStatementList(TokenKind::Except, TokenKind::Finally);
    if (accept(TokenKind::Finally)) {
        auto statement = std::make_unique<TryFinallyStmt>(pos);
        statement->body = std::move(body);
        statement->finallyBody = parseStatementList(TokenKind::End);
        expect(TokenKind::End);
        return statement;
    }
    if (!at(TokenKind::Except))
        failExpected(tokenKindText(TokenKind::Except));
    ++m_index;
    auto statement = std::make_unique<TryExceptStmt>(pos);
    statement->body = std::move(body);
    // Handlers and a plain body exclude each other: if the first word after "except" is "on", the
    // section consists of handlers with an optional "else", otherwise of ordinary statements.
    if (atWord(u"on")) {
        while (atWord(u"on")) {
            ExceptHandler handler;
            handler.pos = current().pos;
            ++m_index;
            // The first name can be the variable or the class, and the colon tells which: "on E:
            // EConvertError do" sets both, "on EConvertError do" sets the class alone.
            QString first = expectIdentifier();
            if (accept(TokenKind::Colon)) {
                handler.variable = first;
                handler.className = expectIdentifier();
            } else {
                handler.className = first;
            }
            expect(TokenKind::Do);
            handler.body = parseStatement();
            statement->handlers.push_back(std::move(handler));
            if (!accept(TokenKind::Semicolon))
                break;
        }
        if (accept(TokenKind::Else)) {
            // The flag is needed because exceptBody may be empty: it separates an "else" without
            // statements from no "else" at all. A plain except body also goes into exceptBody, but
            // leaves the flag unset.
            statement->hasElse = true;
            statement->exceptBody = parseStatementList(TokenKind::End);
        }
    } else {
        statement->exceptBody = parseStatementList(TokenKind::End);
    }
    expect(TokenKind::End);
    return statement;
}

StmtPtr Parser::parseRaise()
{
    auto statement = std::make_unique<RaiseStmt>(current().pos);
    expect(TokenKind::Raise);
    // These tokens can follow a finished statement, so a "raise" in front of one has no operand
    // and exception stays unset.
    if (!at(TokenKind::Semicolon) && !at(TokenKind::End) && !at(TokenKind::Else) && !at(TokenKind::Until)
        && !at(TokenKind::Except) && !at(TokenKind::Finally) && !at(TokenKind::EndOfFile))
        statement->exception = parseExpression();
    return statement;
}

StmtPtr Parser::parseWith()
{
    auto statement = std::make_unique<WithStmt>(current().pos);
    expect(TokenKind::With);
    do {
        // Several objects stay in the order written, in one node with one body.
        statement->objects.push_back(parseExpression());
    } while (accept(TokenKind::Comma));
    expect(TokenKind::Do);
    statement->body = parseStatement();
    return statement;
}

StmtPtr Parser::parseSimpleStatement()
{
    const SourcePos pos = current().pos;
    // "break", "continue" and "exit" are not reserved. If ":=", "." or "[" follows, the word is
    // read as a name, so "exit := 1" is an assignment. An opening parenthesis is not in the list
    // because "Exit(5)" must remain an exit.
    const bool followedByEnd = peekToken().kind != TokenKind::Assign && peekToken().kind != TokenKind::Dot
        && peekToken().kind != TokenKind::LeftBracket;
    if (atWord(u"break") && followedByEnd) {
        ++m_index;
        return std::make_unique<Stmt>(StmtKind::Break, pos);
    }
    if (atWord(u"continue") && followedByEnd) {
        ++m_index;
        return std::make_unique<Stmt>(StmtKind::Continue, pos);
    }
    if (atWord(u"exit") && followedByEnd) {
        ++m_index;
        auto statement = std::make_unique<ExitStmt>(pos);
        // "Exit", "Exit()" and "Exit(5)" are all accepted; only the last sets a value.
        if (accept(TokenKind::LeftParen)) {
            if (!at(TokenKind::RightParen))
                statement->value = parseExpression();
            expect(TokenKind::RightParen);
        }
        return statement;
    }
    if (!at(TokenKind::Identifier) && !at(TokenKind::LeftParen))
        failExpected(QStringLiteral("statement"));
    ExprPtr target = parseExpression();
    if (accept(TokenKind::Assign)) {
        // The target was read as a full expression, so its form is checked afterwards: "a + b :=
        // 1" arrives as a binary node and is refused, while "a", "a.b" and "a[1]" pass.
        if (target->kind != ExprKind::Name && target->kind != ExprKind::Member && target->kind != ExprKind::Index)
            throw CompileError(QStringLiteral("Left side cannot be assigned to"), target->pos);
        ExprPtr value = parseExpression();
        return std::make_unique<AssignStmt>(pos, std::move(target), std::move(value));
    }
    // Only something that can be a call may stand alone: "Foo", "obj.Run" or "Foo(1)". A
    // comparison such as "a = b" is refused here. A bare name is wrapped in a CallStmt just like a
    // call with arguments.
    if (target->kind != ExprKind::Name && target->kind != ExprKind::Member && target->kind != ExprKind::Call)
        throw CompileError(QStringLiteral("Statement expected"), target->pos);
    return std::make_unique<CallStmt>(pos, std::move(target));
}

ExprPtr Parser::parseExpression()
{
    // Comparisons bind loosest, as in Pascal: "a > 0 and b > 0" groups as (a > (0 and b)) > 0, so
    // scripts need parentheses around each comparison.
    NestingGuard guard(m_depth, current().pos);
    ExprPtr left = parseSimpleExpression();
    // Counts how far this loop has raised m_depth. The guard takes back only its own level, so a
    // normal return has to subtract chain as well; otherwise later expressions would inherit the
    // depth.
    int chain = 0;
    for (;;) {
        const SourcePos pos = current().pos;
        BinaryOp op = BinaryOp::Equal;
        switch (current().kind) {
        case TokenKind::Equal:
            op = BinaryOp::Equal;
            break;
        case TokenKind::NotEqual:
            op = BinaryOp::NotEqual;
            break;
        case TokenKind::Less:
            op = BinaryOp::Less;
            break;
        case TokenKind::LessEqual:
            op = BinaryOp::LessEqual;
            break;
        case TokenKind::Greater:
            op = BinaryOp::Greater;
            break;
        case TokenKind::GreaterEqual:
            op = BinaryOp::GreaterEqual;
            break;
        case TokenKind::In:
        case TokenKind::Is:
            // Both build nodes of their own below, so op is not used for them.
            break;
        default:
            m_depth -= chain;
            return left;
        }
        // A long chain builds a deep tree; count it like nesting.
        if (++chain + m_depth > kMaxNesting)
            throw CompileError(QStringLiteral("Nesting too deep"), pos);
        m_depth += 1;
        if (accept(TokenKind::Is)) {
            left = parseClassTest(std::move(left), pos, false);
            continue;
        }
        if (accept(TokenKind::In)) {
            auto in = std::make_unique<InExpr>(pos, std::move(left));
            // A bracketed list is read as set elements, which permits ranges as in "x in [1,
            // 3..5]"; an empty list leaves elements empty. Anything else is an expression kept in
            // setValue.
            if (accept(TokenKind::LeftBracket)) {
                if (!at(TokenKind::RightBracket))
                    in->elements = parseSetElements();
                expect(TokenKind::RightBracket);
            } else {
                in->setValue = parseSimpleExpression();
            }
            left = std::move(in);
            continue;
        }
        ++m_index;
        ExprPtr right = parseSimpleExpression();
        // The tree so far becomes the left operand, which makes operators of one level group from
        // the left: "a = b = c" is (a = b) = c.
        left = std::make_unique<BinaryExpr>(ExprKind::Binary, pos, op, std::move(left), std::move(right));
    }
}

// The class name after "is" or "as".
ExprPtr Parser::parseClassTest(ExprPtr value, SourcePos pos, bool isCast)
{
    auto test = std::make_unique<ClassTestExpr>(pos, std::move(value), isCast);
    // The node carries two positions: pos is that of the operator, classPos that of the class
    // name.
    test->classPos = current().pos;
    test->className = expectIdentifier();
    return test;
}

std::vector<SetElement> Parser::parseSetElements()
{
    std::vector<SetElement> elements;
    do {
        SetElement element;
        element.low = parseExpression();
        // parseExpression stops in front of "..", which is no operator. If high stays unset, the
        // element is a single value.
        if (accept(TokenKind::DotDot))
            element.high = parseExpression();
        elements.push_back(std::move(element));
    } while (accept(TokenKind::Comma));
    return elements;
}

ExprPtr Parser::parseSimpleExpression()
{
    ExprPtr left = parseTerm();
    int chain = 0;
    for (;;) {
        const SourcePos pos = current().pos;
        BinaryOp op = BinaryOp::Equal;
        ExprKind kind = ExprKind::Binary;
        switch (current().kind) {
        case TokenKind::Plus:
            op = BinaryOp::Add;
            break;
        case TokenKind::Minus:
            op = BinaryOp::Subtract;
            break;
        case TokenKind::Or:
            op = BinaryOp::Or;
            // "or" gets a node kind of its own, so that later stages can tell it from the
            // operators sharing Binary; op is set all the same.
            kind = ExprKind::OrElse;
            break;
        case TokenKind::Xor:
            op = BinaryOp::Xor;
            break;
        default:
            m_depth -= chain;
            return left;
        }
        ++m_index;
        if (++chain + m_depth > kMaxNesting) {
            throw CompileError(QStringLiteral("Nesting too deep"), pos);
        }
        m_depth += 1;
        // Operands are whole terms, so products are grouped before sums: "a + b * c" is a + (b *
        // c), and "a - b - c" is (a - b) - c.
        ExprPtr right = parseTerm();
        left = std::make_unique<BinaryExpr>(kind, pos, op, std::move(left), std::move(right));
    }
}

ExprPtr Parser::parseTerm()
{
    ExprPtr left = parseFactor();
    int chain = 0;
    for (;;) {
        const SourcePos pos = current().pos;
        BinaryOp op = BinaryOp::Equal;
        ExprKind kind = ExprKind::Binary;
        switch (current().kind) {
        case TokenKind::Star:
            op = BinaryOp::Multiply;
            break;
        case TokenKind::Slash:
            op = BinaryOp::Divide;
            break;
        case TokenKind::Div:
            op = BinaryOp::IntDivide;
            break;
        case TokenKind::Mod:
            op = BinaryOp::Modulo;
            break;
        case TokenKind::Shl:
            op = BinaryOp::Shl;
            break;
        case TokenKind::Shr:
            op = BinaryOp::Shr;
            break;
        case TokenKind::And:
            op = BinaryOp::And;
            kind = ExprKind::AndThen;
            break;
        case TokenKind::As:
            break;
        default:
            m_depth -= chain;
            return left;
        }
        ++m_index;
        if (++chain + m_depth > kMaxNesting) {
            throw CompileError(QStringLiteral("Nesting too deep"), pos);
        }
        m_depth += 1;
        // The operator was already stepped over, hence the look at the token before m_index. "as"
        // takes a class name instead of a factor, so it cannot share the path below.
        if (m_tokens[m_index - 1].kind == TokenKind::As) {
            left = parseClassTest(std::move(left), pos, true);
            continue;
        }
        ExprPtr right = parseFactor();
        left = std::make_unique<BinaryExpr>(kind, pos, op, std::move(left), std::move(right));
    }
}

ExprPtr Parser::parseFactor()
{
    // "not", the signs and parentheses lead back into this method, so "((((" or "- - - -" would
    // otherwise recurse without a limit.
    NestingGuard guard(m_depth, current().pos);
    const Token &token = current();
    const SourcePos pos = token.pos;
    switch (token.kind) {
    case TokenKind::Integer:
        ++m_index;
        return std::make_unique<LiteralExpr>(pos, Value(token.integer));
    case TokenKind::Real:
        ++m_index;
        return std::make_unique<LiteralExpr>(pos, Value(token.real));
    case TokenKind::String: {
        ++m_index;
        // Text literals can be followed by a suffix, as in 'abc'[1]; number literals return
        // without looking for one.
        return parsePostfix(std::make_unique<LiteralExpr>(pos, Value(token.text)));
    }
    case TokenKind::Nil:
        ++m_index;
        return std::make_unique<LiteralExpr>(pos, Value::nil());
    case TokenKind::Not:
        ++m_index;
        // Takes just the next factor, so "not a = b" means (not a) = b.
        return std::make_unique<UnaryExpr>(pos, UnaryOp::Not, parseFactor());
    case TokenKind::Minus:
        ++m_index;
        // There are no negative literals: -5 becomes a Negate node around 5, and "-a * b" is (-a)
        // * b.
        return std::make_unique<UnaryExpr>(pos, UnaryOp::Negate, parseFactor());
    case TokenKind::Plus:
        ++m_index;
        return std::make_unique<UnaryExpr>(pos, UnaryOp::Plus, parseFactor());
    case TokenKind::LeftParen: {
        ++m_index;
        ExprPtr inner = parseExpression();
        expect(TokenKind::RightParen);
        // Parentheses leave no node; the grouping lives in the shape of the tree. A suffix may
        // follow, as in "(a as TFoo).Name".
        return parsePostfix(std::move(inner));
    }
    case TokenKind::LeftBracket: {
        ++m_index;
        auto array = std::make_unique<ArrayLiteralExpr>(pos);
        if (!at(TokenKind::RightBracket)) {
            do {
                // Elements are plain expressions. Ranges are known only after "in" and in case
                // labels, so "[1..3]" fails here at the "]" expected.
                array->elements.push_back(parseExpression());
            } while (accept(TokenKind::Comma));
        }
        expect(TokenKind::RightBracket);
        return array;
    }
    case TokenKind::Identifier: {
        ++m_index;
        return parsePostfix(std::make_unique<NameExpr>(pos, token.text));
    }
    default:
        failExpected(QStringLiteral("expression"));
    }
}

ExprPtr Parser::parsePostfix(ExprPtr base)
{
    // Each suffix wraps what was read before it: "a.b[1]" becomes an index node around a member
    // node around a. The loop does not recurse but the tree still grows deeper, so its length is
    // checked against the limit; m_depth stays unchanged and needs no reset.
    int chain = 0;
    for (;;) {
        const SourcePos pos = current().pos;
        if (at(TokenKind::Dot) || at(TokenKind::LeftBracket) || at(TokenKind::LeftParen)) {
            if (++chain + m_depth > kMaxNesting)
                throw CompileError(QStringLiteral("Nesting too deep"), pos);
        }
        if (accept(TokenKind::Dot)) {
            const SourcePos namePos = current().pos;
            QString name = expectIdentifier();
            base = std::make_unique<MemberExpr>(namePos, std::move(base), std::move(name));
        } else if (accept(TokenKind::LeftBracket)) {
            auto index = std::make_unique<IndexExpr>(pos, std::move(base));
            // "a[1, 2]" gives one node with two indices, "a[1][2]" two nested nodes.
            do {
                index->indices.push_back(parseExpression());
            } while (accept(TokenKind::Comma));
            expect(TokenKind::RightBracket);
            base = std::move(index);
        } else if (at(TokenKind::LeftParen) && (base->kind == ExprKind::Name || base->kind == ExprKind::Member)) {
            // Only a name or a member can be called. After anything else, as in "f(1)(2)", the
            // loop ends at the parenthesis and the caller has to deal with it.
            ++m_index;
            // Write and WriteLn take field widths: Write(x:10:2).
            const bool takesWidths = base->kind == ExprKind::Name
                && (static_cast<const NameExpr &>(*base).name.compare(u"Write", Qt::CaseInsensitive) == 0
                    || static_cast<const NameExpr &>(*base).name.compare(u"WriteLn", Qt::CaseInsensitive) == 0);
            auto call = std::make_unique<CallExpr>(base->pos, std::move(base));
            // "Foo()" becomes a call without arguments, whereas "Foo" alone remains a name node.
            if (!at(TokenKind::RightParen)) {
                do {
                    ExprPtr argument = parseExpression();
                    // For other routines the colon is left unread and fails at the ")" expected
                    // below. "Write(x:10:2)" sets width 10 and decimals 2; with "x:10" decimals
                    // stays unset.
                    if (takesWidths && accept(TokenKind::Colon)) {
                        auto formatted = std::make_unique<WidthFormatExpr>(argument->pos);
                        formatted->value = std::move(argument);
                        formatted->width = parseExpression();
                        if (accept(TokenKind::Colon))
                            formatted->decimals = parseExpression();
                        argument = std::move(formatted);
                    }
                    call->args.push_back(std::move(argument));
                } while (accept(TokenKind::Comma));
            }
            expect(TokenKind::RightParen);
            base = std::move(call);
        } else {
            return base;
        }
    }
}

} // namespace kirn::script
