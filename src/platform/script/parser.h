// Builds the syntax tree of a script from its tokens. Syntax errors raise CompileError at the token
// where the parser found something it did not expect.
#pragma once

#include "platform/script/ast.h"
#include "platform/script/token.h"

#include <QHash>

#include <memory>
#include <vector>

namespace kirn::script {

class Parser {
public:
    explicit Parser(std::vector<Token> tokens);

    std::unique_ptr<Program> parseProgram();

private:
    const Token &current() const { return m_tokens[m_index]; }
    const Token &peekToken(int ahead = 1) const;
    bool at(TokenKind kind) const { return current().kind == kind; }
    bool atWord(const char16_t *word) const; // an identifier spelled so, in any case
    bool accept(TokenKind kind);
    const Token &expect(TokenKind kind);
    QString expectIdentifier();
    [[noreturn]] void failExpected(const QString &what) const;

    void parseDeclarations(std::vector<VarDecl> &vars, std::vector<ConstDecl> &consts,
        std::vector<std::unique_ptr<RoutineDecl>> &routines);
    void parseConstSection(std::vector<ConstDecl> &consts);
    void parseVarSection(std::vector<VarDecl> &vars);
    void parseTypeSection(std::vector<ConstDecl> &consts);
    QString parseType(VarDecl *declaration);
    std::unique_ptr<RoutineDecl> parseRoutine();
    void parseParams(RoutineDecl &routine);

    std::unique_ptr<CompoundStmt> parseCompound();
    std::vector<StmtPtr> parseStatementList(TokenKind end1, TokenKind end2 = TokenKind::EndOfFile);
    StmtPtr parseStatement();
    StmtPtr parseIf();
    StmtPtr parseCase();
    StmtPtr parseFor();
    StmtPtr parseWhile();
    StmtPtr parseRepeat();
    StmtPtr parseTry();
    StmtPtr parseRaise();
    StmtPtr parseWith();
    StmtPtr parseSimpleStatement();

    ExprPtr parseExpression();
    ExprPtr parseSimpleExpression();
    ExprPtr parseTerm();
    ExprPtr parseFactor();
    ExprPtr parsePostfix(ExprPtr base);
    std::vector<SetElement> parseSetElements();
    ExprPtr parseClassTest(ExprPtr value, SourcePos pos, bool isCast);

    std::vector<Token> m_tokens;
    size_t m_index = 0;
    // Declared types by lower-case name: what a variable of that type starts as.
    struct TypeAlias {
        QString typeName;
        bool isArray = false;
        bool hasBounds = false;
        qint64 arrayLow = 0;
        qint64 arrayHigh = -1;
    };
    QHash<QString, TypeAlias> m_types;
    int m_depth = 0; // nesting, bounded so that hostile input cannot exhaust the stack
};

} // namespace kirn::script
