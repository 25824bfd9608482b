// Runs a resolved script: a tree walker over the bound syntax tree. Names are reached by slot or
// index; host members through the class descriptions, cached per node.
#pragma once

#include "platform/script/ast.h"
#include "platform/script/host_table.h"
#include "platform/script/run_meter.h"
#include "platform/script/sandbox.h"

#include <optional>
#include <span>
#include <vector>

namespace kirn::script {

// Ends a script however it handles exceptions: a limit of the sandbox was reached.
class ExecutionLimitError : public RuntimeError {
public:
    ExecutionLimitError(const QString &message, SourcePos pos, LimitKind kind)
        : RuntimeError(message, pos, {}, kind)
    {
    }
    ExecutionLimitError(const LimitError &error, SourcePos pos)
        : ExecutionLimitError(error.message(), pos, error.kind())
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
        const Frame *caller = nullptr; // the frame of the routine that called this one
        int slotCount = 0;
    };
    // Makes a routine's frame the top of the call chain while the routine runs, so that the memory
    // its variables hold is counted.
    struct CallChainLink {
        CallChainLink(Evaluator &evaluator, Frame &frame, int slotCount)
            : m_evaluator(evaluator)
            , m_frame(frame)
        {
            frame.caller = evaluator.m_topFrame;
            frame.slotCount = slotCount;
            evaluator.m_topFrame = &frame;
        }
        ~CallChainLink() { m_evaluator.m_topFrame = m_frame.caller; }
        CallChainLink(const CallChainLink &) = delete;
        CallChainLink &operator=(const CallChainLink &) = delete;
        Evaluator &m_evaluator;
        const Frame &m_frame;
    };
    enum class Flow { Normal, Break, Continue, Exit };
    struct OuterCall; // counts steps and stack for one call from the host
    // Runs a call from the host on the thread's script stack.
    template <typename Function> void runOnScriptStack(Function &&function);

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
    // The kinds of node eval does not handle itself; kept apart so that eval stays small.
    [[gnu::noinline]] Value evalOther(const Expr &expression, Frame &frame);
    Value evalBinary(const BinaryExpr &binary, Frame &frame);
    // A condition of if, while or repeat; comparisons of integers give their answer without a value.
    bool evalCondition(const Expr &condition, Frame &frame);
    // The operands of a binary node, read in place where they are plain variables or literals. The
    // left one is copied when the right one could change it.
    void operands(const BinaryExpr &binary, Frame &frame, Value &leftCopy, Value &rightCopy, const Value *&left,
        const Value *&right);
    Value evalBinaryCopied(const BinaryExpr &binary, Frame &frame);
    // Integers without binaryOperation where they do not overflow.
    [[gnu::always_inline]] inline static Value combine(BinaryOp op, const Value &left, const Value &right);
    // An operand read in place, or an expression of integer steps, computed on plain integers. False,
    // having changed nothing, when an operand holds no integer or the arithmetic needs the general
    // rules (overflow, division by zero); `wide` tells Int64 as binaryOperation would type it.
    bool integerOperand(const Expr &expression, Frame &frame, qint64 &result, bool &wide);
    [[gnu::always_inline]] inline bool runIntegerCode(
        const std::vector<IntegerStep> &code, Frame &frame, qint64 &result, bool &wide);
    [[gnu::always_inline]] inline bool integerStepOperand(
        const IntegerOperand &operand, Frame &frame, const qint64 *partials, qint64 &number, bool &wide);
    // The value of a literal, constant or plain variable without a copy; null for any other node.
    const Value *peek(const Expr &expression, Frame &frame)
    {
        switch (expression.access) {
        case OperandAccess::None:
            return nullptr;
        case OperandAccess::Fixed:
            return expression.fixedValue;
        case OperandAccess::Local:
            return &frame.locals[static_cast<const NameExpr &>(expression).index];
        case OperandAccess::Variable:
            break;
        }
        return plainSlot(static_cast<const NameExpr &>(expression), frame);
    }
    // The slot of a plain variable (no with-object around it), or null.
    Value *plainSlot(const NameExpr &name, Frame &frame)
    {
        if (!name.withSlots.empty())
            return nullptr;
        switch (name.binding) {
        case Binding::Local:
            return &frameAt(frame, name.depth).locals[name.index];
        case Binding::VarParam:
            return frameAt(frame, name.depth).refs[name.index];
        case Binding::Global:
            return &m_globals[size_t(name.index)];
        default:
            return nullptr;
        }
    }
    Value evalName(const NameExpr &name, Frame &frame);
    Value evalCall(const CallExpr &call, Frame &frame);
    Value evalMember(const MemberExpr &member, Frame &frame);
    Value evalIndex(const IndexExpr &index, Frame &frame);
    Value evalIn(const InExpr &in, Frame &frame);
    Value evalClassTest(const ClassTestExpr &test, Frame &frame);
    // A hard typecast and the "as" operator: the object itself when it is of the class (or nil).
    Value castToClass(Value value, const ScriptClass &scriptClass, SourcePos valuePos, SourcePos pos);

    // Var arguments that are no plain variables, and var parameters given no variable (defaults,
    // values of the host): kept for the call, the former written back after it.
    struct ReferenceArguments {
        explicit ReferenceArguments(size_t paramCount);
        std::vector<std::pair<const Expr *, Value>> writeBacks;
        std::vector<Value> temporaries;
    };

    void setStackLimit(const char *segmentBase);
    // A call at the stack limit: it goes on on a new stack segment, or ends the run.
    [[gnu::noinline]] Value invokeDeeper(const RoutineDecl &routine, const std::vector<ExprPtr> *args,
        std::span<const Value> values, Frame *caller, SourcePos pos);
    // A function's result in its declared type; a result never set converts from empty.
    [[gnu::always_inline]] inline static Value resultOf(const RoutineDecl &routine, Value *locals)
    {
        if (!routine.isFunction)
            return Value();
        Value result = std::move(locals[routine.resultSlot]);
        convertToDeclared(result, routine.resultType);
        return result;
    }
    // An integer computed for a variable, in the variable's declared type.
    [[gnu::always_inline]] inline static void storeInteger(Value &slot, qint64 result, bool wide, DeclaredType declared)
    {
        if (declared == DeclaredType::Variant)
            slot.setInteger(result, wide);
        else if (declared == DeclaredType::Integer)
            slot.setInteger(qint32(quint32(quint64(result)))); // the low 32 bits, as Delphi keeps them
        else
            storeConvertedInteger(slot, result, wide, declared);
    }
    [[gnu::cold]] static void storeConvertedInteger(Value &slot, qint64 result, bool wide, DeclaredType declared);
    Value invoke(const RoutineDecl &routine, const std::vector<ExprPtr> *args, std::span<const Value> values,
        Frame *caller, SourcePos pos);
    [[gnu::always_inline]] inline Value invokeByValue(
        const RoutineDecl &routine, const std::vector<ExprPtr> &args, Frame &caller);
    Value invokeGeneral(
        const RoutineDecl &routine, const std::vector<ExprPtr> *args, std::span<const Value> values, Frame *caller);
    void bindArguments(const RoutineDecl &routine, const std::vector<ExprPtr> *args, std::span<const Value> values,
        Frame *caller, Value *locals, Value **refs, std::optional<ReferenceArguments> &referenceArguments);
    // A by-value argument; integer arithmetic without a detour through eval.
    Value evalArgument(const Expr &argument, Frame &caller);
    Value callHost(const HostFunction &function, const std::vector<ExprPtr> &args, Frame &frame, SourcePos pos);
    Value callMethod(ScriptObject &object, const ScriptMember &member, const std::vector<ExprPtr> &args, Frame &frame,
        SourcePos pos);
    Value callClassMethod(const ScriptClass &scriptClass, const QString &name, const std::vector<ExprPtr> &args,
        Frame &frame, SourcePos pos);
    // Built-in members every object has: ClassName, ClassType, Free, and InheritsFrom(class) called
    // with its argument.
    bool builtinMember(ScriptObject &object, const QString &name, Value &result);
    bool builtinCall(
        ScriptObject &object, const QString &name, const std::vector<ExprPtr> &args, Frame &frame, Value &result);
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
    // As guarded, for host code that gives a value: the call and the value are charged to the run.
    template <typename Function> Value fromHost(SourcePos pos, Function &&function);

    Value *addressOf(const Expr &expression, Frame &frame);
    void assign(const Expr &target, Value value, Frame &frame);
    void assignIndexed(const IndexExpr &target, Value value, Frame &frame);
    static void storeIndexed(Value &container, std::span<const Value> indices, Value value, SourcePos pos);
    static Frame &frameAt(Frame &frame, int depth)
    {
        Frame *f = &frame;
        while (depth-- > 0)
            f = f->staticLink;
        return *f;
    }

    // Counts a loop iteration or call against the step limit; the clock is read once every 1024 steps
    // (and by the meter after every so much work of the steps).
    void step(SourcePos pos)
    {
        if (--m_stepsLeft < 0)
            stepLimitReached(pos);
        if ((m_stepsLeft & 0x3FF) == 0)
            checkTime(pos);
    }
    [[noreturn]] void stepLimitReached(SourcePos pos);
    void checkTime(SourcePos pos);
    // The bytes that the script's variables hold now, what they share counted once.
    qint64 heldMemory() const;
    [[noreturn]] void fail(const QString &message, SourcePos pos);

    const Program &m_program;
    const HostTable &m_host;
    ExecutionLimits m_limits;
    std::vector<Value> m_globals;
    Frame m_mainFrame {};
    std::vector<Value> m_mainSlots;
    qint64 m_stepsLeft = 0;
    RunMeter m_meter;
    const Frame *m_topFrame = nullptr; // the innermost routine running
    int m_depth = 0;
    int m_outerCalls = 0;
    const char *m_segmentBase = nullptr; // where the run began on the stack segment it runs on
    size_t m_stackBytesBefore = 0; // stack the run used on earlier segments
    const char *m_stackLimit = nullptr; // a call below this address needs a new segment or ends the run
    bool m_budgetEndsFirst = true; // the limit is that of the budget, not of the segment
};

} // namespace kirn::script
