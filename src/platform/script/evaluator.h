// Runs a resolved script: a tree walker over the bound syntax tree. Names are reached by slot or
// index; host members through the class descriptions, cached per node.
#pragma once

#include "platform/script/ast.h"
#include "platform/script/host_table.h"
#include "platform/script/sandbox.h"

#include <chrono>
#include <span>
#include <vector>

namespace kirn::script {

// Ends a script however it handles exceptions: a limit of the sandbox was reached.
class ExecutionLimitError : public RuntimeError {
public:
    ExecutionLimitError(const QString &message, SourcePos pos)
        : RuntimeError(message, pos)
    {
    }
};

class Evaluator {
public:
    Evaluator(const Program &program, const HostTable &host, const ExecutionLimits &limits);

    // Both raise RuntimeError with the position of the failing node.
    void runMain();
    Value call(const RoutineDecl &routine, std::span<const Value> args);

private:
    struct Frame {
        Value *locals;
        Value **refs;
        Frame *staticLink;
        int level;
    };
    enum class Flow { Normal, Break, Continue, Exit };
    struct OuterCall; // counts steps and stack for one call from the host

    Flow execList(const std::vector<StmtPtr> &statements, Frame &frame);
    Flow exec(const Stmt &statement, Frame &frame);
    Flow execFor(const ForStmt &loop, Frame &frame);
    bool appendInPlace(const AssignStmt &assignment, Frame &frame);
    Flow execTryExcept(const TryExceptStmt &block, Frame &frame);
    Flow execTryFinally(const TryFinallyStmt &block, Frame &frame);
    [[noreturn]] void execRaise(const RaiseStmt &raise, Frame &frame);
    Flow execCase(const CaseStmt &selection, Frame &frame);
    Flow execWith(const WithStmt &with, Frame &frame);

    Value eval(const Expr &expression, Frame &frame);
    Value evalName(const NameExpr &name, Frame &frame);
    Value evalCall(const CallExpr &call, Frame &frame);
    Value evalMember(const MemberExpr &member, Frame &frame);
    Value evalIndex(const IndexExpr &index, Frame &frame);
    Value evalIn(const InExpr &in, Frame &frame);

    Value invoke(const RoutineDecl &routine, const std::vector<ExprPtr> *args, std::span<const Value> values,
        Frame *caller, SourcePos pos);
    Value callHost(const HostFunction &function, const std::vector<ExprPtr> &args, Frame &frame, SourcePos pos);
    Value callMethod(ScriptObject &object, const ScriptMember &member, const std::vector<ExprPtr> &args, Frame &frame,
        SourcePos pos);
    Value callClassMethod(const ScriptClass &scriptClass, const QString &name, const std::vector<ExprPtr> &args,
        Frame &frame, SourcePos pos);
    // Built-in members every object has: ClassName, Free.
    bool builtinMember(ScriptObject &object, const QString &name, Value &result);
    bool withBuiltinMember(const NameExpr &name, Frame &frame, Value &result);

    // A with-object's member of this name, innermost with first.
    bool findWithMember(const NameExpr &name, Frame &frame, ScriptObject *&object, const ScriptMember *&member);
    const ScriptMember *memberOf(const ScriptObject &object, const QString &name, const ScriptClass *&cachedClass,
        const ScriptMember *&cachedMember);
    ScriptObject &objectOf(const Value &value, SourcePos pos);

    // The indexed property "base" names (obj.Items, or Items of a with-object), or null.
    const ScriptMember *indexedProperty(const Expr &base, Frame &frame, ScriptObject *&owner);
    // Runs host code; its errors become run-time errors at the given position.
    template <typename Function> Value guarded(SourcePos pos, Function &&function);

    Value *addressOf(const Expr &expression, Frame &frame);
    void assign(const Expr &target, Value value, Frame &frame);
    void assignIndexed(const IndexExpr &target, Value value, Frame &frame);
    static void storeIndexed(Value &container, std::span<const Value> indices, Value value, SourcePos pos);
    Frame &frameAt(Frame &frame, int depth);

    void step(SourcePos pos);
    void checkTime(SourcePos pos);
    [[noreturn]] void fail(const QString &message, SourcePos pos);

    const Program &m_program;
    const HostTable &m_host;
    ExecutionLimits m_limits;
    std::vector<Value> m_globals;
    Frame m_mainFrame {};
    std::vector<Value> m_mainSlots;
    qint64 m_stepsLeft = 0;
    std::chrono::steady_clock::time_point m_deadline;
    int m_depth = 0;
    int m_outerCalls = 0;
    const char *m_stackBase = nullptr;
};

} // namespace kirn::script
