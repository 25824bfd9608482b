// Binds every name of a parsed script to a frame slot, a global, a constant, a routine or a host
// entry, once, and checks what Pascal checks before running: variables are declared, routines are
// called with a fitting number of arguments, var arguments are variables, constants are constant.
#pragma once

#include "platform/script/ast.h"
#include "platform/script/host_table.h"

#include <QHash>

#include <vector>

namespace kirn::script {

class Resolver {
public:
    explicit Resolver(const HostTable &host);

    // Raises CompileError at the first offending name.
    void resolve(Program &program);

private:
    struct Symbol {
        enum class Kind { Variable, VarParam, Global, Constant, Routine };
        Symbol(Kind k, int l = 0, int s = 0)
            : kind(k)
            , level(l)
            , slot(s)
        {
        }
        Kind kind;
        int level = 0;
        int slot = 0;
        DeclaredType declared = DeclaredType::Variant;
        Value constant;
        RoutineDecl *routine = nullptr;
    };
    struct Scope {
        int level = 0;
        RoutineDecl *routine = nullptr; // null for the program and the main block
        QHash<QString, Symbol> symbols;
    };

    void declare(const QString &name, SourcePos pos, Symbol symbol);
    const Symbol *lookup(const QString &name, int *scopeIndex = nullptr) const;
    int allocateSlot();

    void declareConsts(std::vector<ConstDecl> &consts);
    void declareRoutines(std::vector<std::unique_ptr<RoutineDecl>> &routines, RoutineDecl *parent);
    void resolveRoutine(RoutineDecl &routine);
    Value constantValue(Expr &expression);

    void resolveStatements(std::vector<StmtPtr> &statements);
    void resolveStatement(Stmt &statement);
    void resolveExpr(Expr &expression, bool asMemberBase = false);
    void resolveName(NameExpr &name, bool asMemberBase);
    void resolveCall(CallExpr &call);
    void resolveAssignTarget(Expr &target);
    // A class the host published (the standard exception classes among them).
    const ScriptClass *classNamed(const QString &name, SourcePos pos) const;
    void checkArguments(const CallExpr &call, int minArgs, int maxArgs, quint32 varParams);

    const HostTable &m_host;
    Program *m_program = nullptr;
    std::vector<Scope> m_scopes;
    std::vector<int> m_exceptionSlots; // slots of the except blocks the current statement is in
    std::vector<WithSlot> m_withSlots;
    int *m_frameSize = nullptr; // of the routine (or main block) being resolved
    int m_loopDepth = 0;
    int m_level = 0;
};

} // namespace kirn::script
