/*
 * Runs a parsed script by walking its tree. The host enters through runMain or call, which both
 * move to the script stack and open an OuterCall that sets up the budgets; from there exec and
 * execList run statements and hand back a Flow, while eval and its helpers compute a Value for
 * each expression. Variables live in m_globals, in the main slots and in the frames of running
 * routines, and heldMemory walks these to measure the script. Errors without a position are caught
 * near the expression or statement that met them and rethrown with one: a RuntimeError can be
 * handled by the script, an ExecutionLimitError passes through its except blocks. Integer
 * expressions have a fast path that gives up without side effects, so the general path can start
 * over.
 */
#include "platform/script/evaluator.h"
#include "platform/script/class_reference.h"

#include "platform/script/memory_tally.h"
#include "platform/script/script_stack.h"
#include "platform/script/value_operators.h"
#include "platform/script/write_format.h"

#include <cstddef>
#include <limits>
#include <memory>
#include <optional>

namespace kirn::script {

namespace {

// Frames up to this size live on the native stack; larger ones on the heap.
constexpr int kInlineSlots = 8;

// Native stack left below the deepest script call for the host routines it calls.
constexpr size_t kHostStackMargin = 1024 * 1024;

// The message goes in twice: as the text of the C++ error and inside an exception object. The
// object is what execTryExcept compares with the classes of its handlers, so the kind chosen here
// decides which handler of the script matches.
RuntimeError wrapError(const QString &message, SourcePos pos, ExceptionKind kind = ExceptionKind::Exception)
{
    return RuntimeError(message, pos, ExceptionObject::create(kind, message));
}

// Keeps the kind of the ValueError, so a handler for that particular class of exception still
// matches after the position has been added.
RuntimeError wrapError(const ValueError &error, SourcePos pos)
{
    return wrapError(error.message(), pos, error.kind());
}

// Finds the text for a raised object: "Exception" for nil, the stored message for an
// ExceptionObject, else what the getter of a member named Message returns. An object without such
// a getter is reported by its class name, so there is some text in each case.
QString messageOf(const Value &exception)
{
    ScriptObject *object = exception.objectValue();
    if (!object)
        return QStringLiteral("Exception");
    if (auto *script = dynamic_cast<ExceptionObject *>(object))
        return script->message();
    // A member called Message that has no getter, a method for instance, is passed over and the
    // class name below is used.
    if (const ScriptMember *member = object->scriptClass().findMember(QStringLiteral("Message"))) {
        if (member->getter)
            return member->getter(*object, {}).toString();
    }
    return object->scriptClass().name();
}

// Depends on the order of the enum: Equal and whatever follows it count as comparisons. A new
// arithmetic or logical operator must be declared before Equal, or integerComparison would treat
// it as ">=".
bool isComparison(BinaryOp op)
{
    return op >= BinaryOp::Equal;
}

// Decides the type of integer results as well as the width of a division: 2147483647 still fits
// and gives an ordinary integer, 2147483648 does not and becomes an Int64 value.
bool fitsInt32(qint64 value)
{
    return value >= std::numeric_limits<qint32>::min() && value <= std::numeric_limits<qint32>::max();
}

// div and mod of integers (y is neither 0 nor -1); 32-bit division where both fit, as it is much
// faster than 64-bit division on many processors.
qint64 quotient(qint64 x, qint64 y)
{
    // Both casts are lossless after the test. The one 32-bit quotient that would not fit,
    // -2147483648 / -1, cannot occur because y is not -1. Division cuts toward zero: -7 div 2 is
    // -3, and remainder gives -1 to match.
    return fitsInt32(x) && fitsInt32(y) ? qint32(x) / qint32(y) : x / y;
}

qint64 remainder(qint64 x, qint64 y)
{
    return fitsInt32(x) && fitsInt32(y) ? qint32(x) % qint32(y) : x % y;
}

// + - * div mod of two integers as binaryOperation computes them; false leaves overflow, division by
// zero and the other operators to it.
[[gnu::always_inline]] inline bool integerArithmetic(BinaryOp op, qint64 x, qint64 y, qint64 &result)
{
    switch (op) {
    // The builtins return true on overflow, hence the negation. They store the wrapped number even
    // then, so a caller must not use result after false.
    case BinaryOp::Add:
        return !__builtin_add_overflow(x, y, &result);
    case BinaryOp::Subtract:
        return !__builtin_sub_overflow(x, y, &result);
    case BinaryOp::Multiply:
        return !__builtin_mul_overflow(x, y, &result);
    case BinaryOp::IntDivide:
        // Dividing the smallest qint64 by -1 has no representable result and is undefined in C++,
        // for the remainder too. Every division by -1 is left to binaryOperation, which spares a
        // test of x here.
        if (y == 0 || y == -1)
            return false;
        result = quotient(x, y);
        return true;
    case BinaryOp::Modulo:
        if (y == 0 || y == -1)
            return false;
        result = remainder(x, y);
        return true;
    default:
        return false;
    }
}

bool integerComparison(BinaryOp op, qint64 x, qint64 y)
{
    switch (op) {
    case BinaryOp::Equal:
        return x == y;
    case BinaryOp::NotEqual:
        return x != y;
    case BinaryOp::Less:
        return x < y;
    case BinaryOp::LessEqual:
        return x <= y;
    case BinaryOp::Greater:
        return x > y;
    // Stands for GreaterEqual. Callers make sure with isComparison that no other operator gets
    // here.
    default:
        return x >= y;
    }
}

} // namespace

// Runs a piece of work and gives a position to whatever error leaves it. The order of the clauses
// matters: the specific errors come before the general ones, since the first clause that fits is
// taken. The function has to return a Value; callers with nothing to return give an empty one, and
// those with a yes or no wrap it as a boolean Value.
template <typename Function> Value Evaluator::guarded(SourcePos pos, Function &&function)
{
    try {
        return function();
    } catch (const RuntimeError &) {
        // Already has a position, from deeper in the script and so closer to the cause; wrapping
        // it again would replace that position and the exception object it carries.
        throw;
    } catch (const LimitError &error) {
        throw ExecutionLimitError(error, pos);
    } catch (const ValueError &error) {
        throw wrapError(error, pos);
    } catch (const kirn::Error &error) {
        throw wrapError(error.message(), pos);
    } catch (const std::bad_alloc &) {
        // Has to stand before the std::exception clause, which would turn running out of memory
        // into a RuntimeError that the script could catch and carry on from.
        throw;
    } catch (const std::exception &error) {
        throw wrapError(QString::fromUtf8(error.what()), pos);
    }
}

// Host code can take long or make much at once: the call and what it gives count as work and memory.
template <typename Function> Value Evaluator::fromHost(SourcePos pos, Function &&function)
{
    // The charge comes after guarded has returned and so needs its own translation of LimitError.
    // A result that exceeds a limit is dropped here, before the script can store it.
    Value result = guarded(pos, std::forward<Function>(function));
    try {
        m_meter.chargeHostResult(result);
    } catch (const LimitError &error) {
        throw ExecutionLimitError(error, pos);
    }
    return result;
}

// Steps, time and native stack are counted from the outermost call of the host; the memory the
// script holds, over all calls.
struct Evaluator::OuterCall {
    explicit OuterCall(Evaluator &evaluator)
        : m_evaluator(evaluator)
    {
        // The test sees the count before the increment, so just the outermost call starts new
        // budgets. When a host routine calls back into the script, the inner OuterCall merely
        // raises the count and goes on spending what is left.
        if (m_evaluator.m_outerCalls++ == 0) {
            m_evaluator.m_stepsLeft = m_evaluator.m_limits.maxSteps;
            m_evaluator.m_meter.start(m_evaluator.m_limits);
            char marker = 0;
            // Must be zero before setStackLimit runs, which subtracts it from the stack budget.
            // The address of marker serves as the base of the first segment.
            m_evaluator.m_stackBytesBefore = 0;
            m_evaluator.setStackLimit(&marker);
            m_evaluator.m_depth = 0;
            m_evaluator.m_topFrame = nullptr;
            m_scope.emplace(m_evaluator.m_limits);
            m_meterScope.emplace(m_evaluator.m_meter);
        }
    }
    // An event whose budget is spent runs no further script.
    void checkBudget(SourcePos pos)
    {
        // Kept out of the constructor because it can throw: once the object is complete its
        // destructor runs and lowers m_outerCalls, which would not happen if the constructor
        // itself were left by an exception.
        if (m_evaluator.m_outerCalls == 1)
            m_evaluator.checkTime(pos);
    }
    ~OuterCall() { --m_evaluator.m_outerCalls; }
    Evaluator &m_evaluator;
    std::optional<LimitScope> m_scope;
    std::optional<MeterScope> m_meterScope;
};

// The meter receives a callback that captures this and measures the script through heldMemory. The
// evaluator must therefore stay at its address for as long as the meter may call back.
Evaluator::Evaluator(const Program &program, const HostTable &host, const ExecutionLimits &limits)
    : m_program(program)
    , m_host(host)
    , m_limits(limits)
    , m_meter([this] { return heldMemory(); })
{
    // The vector gets its full size here and is not resized later in this code. addressOf and
    // execFor hold plain pointers into it while script code runs, and growing it would leave them
    // dangling.
    m_globals.resize(size_t(program.globalCount));
    for (const VarDecl &variable : program.vars)
        m_globals[size_t(variable.slot)] = variable.initialValue;
    // m_mainFrame keeps a raw pointer to these slots, so they too must keep their size. The main
    // program is level 0 and has neither var parameters nor an enclosing frame, hence the two null
    // pointers.
    m_mainSlots.resize(size_t(program.mainFrameSize));
    m_mainFrame = Frame { m_mainSlots.data(), nullptr, nullptr, 0 };
}

// Does not return. Several callers rely on that: evalName ends with it instead of a return
// statement, and others go on to use a pointer they have just tested.
void Evaluator::fail(const QString &message, SourcePos pos)
{
    throw wrapError(message, pos);
}

// Like the other limits, this is thrown as ExecutionLimitError, which execTryExcept passes on
// untouched. A script therefore cannot go on past its budget by wrapping a loop in try-except.
void Evaluator::stepLimitReached(SourcePos pos)
{
    throw ExecutionLimitError(
        QStringLiteral("Script step limit exceeded (%1 steps)").arg(m_limits.maxSteps), pos, LimitKind::Steps);
}

void Evaluator::checkTime(SourcePos pos)
{
    if (m_meter.timeIsUp())
        throw ExecutionLimitError(m_meter.timeLimitMessage(), pos, LimitKind::Time);
}

// Adds up the globals, the slots of the main program and the slots of each running routine with a
// single tally. The main slots need their own loop because runMain executes in m_mainFrame without
// linking it into the chain that starts at m_topFrame.
qint64 Evaluator::heldMemory() const
{
    MemoryTally tally;
    for (const Value &value : m_globals)
        tally.addValue(value);
    for (const Value &value : m_mainSlots)
        tally.addValue(value);
    // Follows caller rather than staticLink: the static link leads to the enclosing routines alone
    // and would skip other calls that are still running and still hold values.
    for (const Frame *frame = m_topFrame; frame; frame = frame->caller) {
        for (int i = 0; i < frame->slotCount; ++i)
            tally.addValue(frame->locals[i]);
    }
    return tally.bytes();
}

// A call from the host runs on the script stack; after the outermost one its deep pages go back.
template <typename Function> void Evaluator::runOnScriptStack(Function &&function)
{
    // The destructor does its work after function has ended, normally or by an exception. The
    // OuterCall inside function is gone by then, so a count of zero means that the outermost call
    // is over; during a nested call the pages are still in use and are kept.
    struct Release {
        Evaluator &evaluator;
        ~Release()
        {
            if (evaluator.m_outerCalls == 0)
                releaseScriptStack();
        }
    } release { *this };
    // A host routine called by the script may call the script again. It is on the script stack
    // already, so the inner call continues there instead of opening another segment.
    if (script::onScriptStack())
        function();
    else
        runOnNewStackSegment(function);
}

void Evaluator::runMain()
{
    if (!m_program.main)
        return;
    runOnScriptStack([&] {
        OuterCall outer(*this);
        outer.checkBudget(m_program.main->pos);
        // The Flow is dropped on purpose: an Exit in the main program has done its job once
        // execList returns.
        execList(m_program.main->body, m_mainFrame);
    });
}

// Calls a routine with ready values instead of argument expressions, which is why args and caller
// are null in the call of invoke. Changes to var parameters stay in temporaries and do not reach
// the host; missing arguments take their defaults.
Value Evaluator::call(const RoutineDecl &routine, std::span<const Value> args)
{
    Value result;
    runOnScriptStack([&] {
        OuterCall outer(*this);
        outer.checkBudget(routine.pos);
        try {
            result = invoke(routine, nullptr, args, nullptr, routine.pos);
        } catch (const ValueError &error) {
            // An argument of the host or the result that does not convert to its declared type.
            throw wrapError(error, routine.pos);
        } catch (const LimitError &error) {
            throw ExecutionLimitError(error, routine.pos);
        }
    });
    return result;
}

// The stack ends where the budget of the limits ends, or earlier where the segment would leave too
// little for the host routines a script calls; the script then goes on on a new segment.
void Evaluator::setStackLimit(const char *segmentBase)
{
    m_segmentBase = segmentBase;
    // The stack grows toward lower addresses, so the limit is an address below the base. With a
    // budget of 8 MiB and 3 MiB used on earlier segments, 5 MiB are left and byBudget lies 5 MiB
    // under segmentBase. The subtraction is guarded because size_t would wrap to a huge number
    // once the budget is used up.
    const size_t budget = m_limits.maxStackBytes;
    const size_t left = budget > m_stackBytesBefore ? budget - m_stackBytesBefore : 0;
    // If the budget is larger than the address itself, the subtraction would run past zero. The
    // null pointer then means no limit, since no address compares below it.
    const char *byBudget = uintptr_t(segmentBase) > left ? segmentBase - left : nullptr;
    const char *floor = stackFloor(kHostStackMargin);
    // Of the two addresses the higher one is reached first. The flag remembers which it was,
    // because invokeDeeper must stop the script in the one case and may open a new segment in the
    // other. Without a known floor the budget alone counts.
    m_budgetEndsFirst = !floor || byBudget >= floor;
    m_stackLimit = m_budgetEndsFirst ? byBudget : floor;
}

// Called by invoke when the current segment has been used down to its limit. Either the budget
// itself is spent and the script ends, or the same call is started over on a new segment with the
// bytes used so far carried along.
Value Evaluator::invokeDeeper(const RoutineDecl &routine, const std::vector<ExprPtr> *args,
    std::span<const Value> values, Frame *caller, SourcePos pos)
{
    if (m_budgetEndsFirst)
        throw ExecutionLimitError(
            QStringLiteral("Script stack limit exceeded (%1 bytes)").arg(qulonglong(m_limits.maxStackBytes)), pos,
            LimitKind::Stack);
    char marker = 0;
    // Puts the old segment back in force when the deeper call ends, also by an exception. The byte
    // count is restored first because setStackLimit computes the limit from it.
    struct Restore {
        Evaluator &evaluator;
        const char *segmentBase;
        size_t bytesBefore;
        ~Restore()
        {
            evaluator.m_stackBytesBefore = bytesBefore;
            evaluator.setStackLimit(segmentBase);
        }
    } restore { *this, m_segmentBase, m_stackBytesBefore };
    // What this segment has used is the distance from its base down to marker. Adding it to the
    // earlier segments keeps one budget over all of them, so opening a new segment does not give
    // the script more stack.
    m_stackBytesBefore += size_t(m_segmentBase - &marker);
    Value result;
    runOnNewStackSegment([&] {
        // Marks the base of the new segment. The limit must be moved before invoke runs, because
        // invoke compares its own address with m_stackLimit first of all and would otherwise
        // measure against the old segment.
        char top = 0;
        setStackLimit(&top);
        result = invoke(routine, args, values, caller, pos);
    });
    return result;
}

// Converts a local value before touching the slot, so the variable keeps its old content when the
// number does not convert to the declared type and convertToDeclared throws.
void Evaluator::storeConvertedInteger(Value &slot, qint64 result, bool wide, DeclaredType declared)
{
    Value value = wide ? Value::int64(result) : Value(result);
    convertToDeclared(value, declared);
    slot = std::move(value);
}

// Entry of each routine call, from an expression or from the host. It checks native stack, steps
// and call depth in that order and then picks one of two ways to build the frame. A call passes
// either args together with the caller's frame, or values with both of these null.
Value Evaluator::invoke(const RoutineDecl &declared, const std::vector<ExprPtr> *args, std::span<const Value> values,
    Frame *caller, SourcePos pos)
{
    // The address of a local variable tells roughly how deep the native stack is. The test comes
    // before the step and the depth are counted, since invokeDeeper calls invoke again and both
    // would be counted twice.
    char marker = 0;
    const char *here = &marker;
    if (here < m_stackLimit)
        return invokeDeeper(declared, args, values, caller, pos);
    // A routine declared ahead of its body points to the declaration that has one. From here on
    // parameters, slots and body all come from that one.
    const RoutineDecl &routine = declared.body ? declared : *declared.implementation;
    step(pos);
    // With a limit of 100 the 100th nested call still runs and the 101st fails. The guard that
    // lowers the count does not exist yet at this point, so the failing branch has to take back
    // its own increment.
    if (++m_depth > m_limits.maxCallDepth) {
        --m_depth;
        throw ExecutionLimitError(
            QStringLiteral("Script call depth limit exceeded (%1 calls)").arg(m_limits.maxCallDepth), pos,
            LimitKind::CallDepth);
    }
    struct DepthGuard {
        int &depth;
        ~DepthGuard() { --depth; }
    } depthGuard { m_depth };
    // Calls that fit the simple case skip the handling of references, defaults and heap frames.
    // Arguments that are expressions need a frame to be evaluated in, so caller must not be null
    // whenever args is given.
    if (args && !routine.hasReferenceParams && args->size() == routine.params.size()
        && routine.frameSize <= kInlineSlots)
        return invokeByValue(routine, *args, *caller);
    return invokeGeneral(routine, args, values, caller);
}

// The common call: a small frame on the native stack, every argument given and by value. The
// arguments are built in their slots; the routine takes no var parameters, so it needs no references.
Value Evaluator::invokeByValue(const RoutineDecl &routine, const std::vector<ExprPtr> &args, Frame &caller)
{
    // Raw storage, not an array of Value: just the slots in use are constructed, which saves
    // building and destroying all eight on each call.
    alignas(Value) std::byte inlineSlots[kInlineSlots * sizeof(Value)];
    Value *locals = reinterpret_cast<Value *>(inlineSlots);
    // count says how many slots hold a live Value. If the third argument throws, the two slots
    // before it are destroyed and the raw memory behind them is left alone.
    struct SlotsGuard {
        Value *first;
        int count;
        ~SlotsGuard() { std::destroy_n(first, count); }
    } built { locals, 0 };
    // Slot 0 of a function holds its result and the parameters follow; a procedure starts with its
    // parameters at slot 0.
    if (routine.isFunction)
        new (&locals[built.count++]) Value();
    for (size_t i = 0; i < args.size(); ++i) {
        // While the argument is evaluated its slot is still raw and not counted. Once it is built,
        // the count goes up before convertToDeclared is entered, so a failing conversion still has
        // the new value destroyed.
        new (&locals[built.count]) Value(evalArgument(*args[i], caller));
        convertToDeclared(locals[built.count++], routine.params[i].declared);
    }
    for (; built.count < routine.frameSize; ++built.count)
        new (&locals[built.count]) Value();
    // These are assignments and need a live Value on the left, so the loop above has to come
    // first. Slots that belong to no declared variable stay empty.
    for (const VarDecl &variable : routine.vars)
        locals[variable.slot] = variable.initialValue;

    Frame frame { locals, nullptr, nullptr, routine.level };
    // A nested routine needs the frame of the routine that encloses it, which has level - 1. From
    // a caller at level 3, a routine of level 2 finds it 3 - 1 = 2 links up; a caller at level 1
    // that calls its own nested routine is that frame itself, 0 links up. Routines of level 1 use
    // no enclosing frame.
    if (routine.level > 1)
        frame.staticLink = &frameAt(caller, caller.level - (routine.level - 1));
    // Linked after all slots are built, because heldMemory reads each slot of a linked frame and
    // may run while arguments are evaluated. As it is declared last, it is also undone first,
    // before the slots are destroyed.
    const CallChainLink link(*this, frame, routine.frameSize);
    execList(routine.body->body, frame);
    return resultOf(routine, locals);
}

// Handles what invokeByValue does not: calls from the host, var parameters, left out arguments and
// frames of more than kInlineSlots slots. Slots and references sit in inline arrays or in vectors;
// locals and refs point to whichever is used.
Value Evaluator::invokeGeneral(
    const RoutineDecl &routine, const std::vector<ExprPtr> *args, std::span<const Value> values, Frame *caller)
{
    // Only the slots the routine uses are made (and destroyed).
    alignas(Value) std::byte inlineSlots[kInlineSlots * sizeof(Value)];
    Value *inlineRefs[kInlineSlots];
    std::vector<Value> heapSlots;
    std::vector<Value *> heapRefs;
    Value *locals = reinterpret_cast<Value *>(inlineSlots);
    Value **refs = inlineRefs;
    int inlineCount = 0;
    // A large frame leaves inlineCount at 0, so the guard below destroys nothing and the vector
    // cleans up its own values. A small frame does the reverse.
    if (routine.frameSize > kInlineSlots) {
        heapSlots.resize(size_t(routine.frameSize));
        heapRefs.resize(size_t(routine.frameSize));
        locals = heapSlots.data();
        refs = heapRefs.data();
    } else {
        inlineCount = routine.frameSize;
        std::uninitialized_default_construct_n(locals, inlineCount);
    }
    struct InlineSlotsGuard {
        Value *first;
        int count;
        ~InlineSlotsGuard() { std::destroy_n(first, count); }
    } inlineSlotsGuard { locals, inlineCount };

    const size_t paramCount = routine.params.size();
    const int firstParam = routine.isFunction ? 1 : 0;
    // Var arguments that are not plain variables are copied in and written back after the call.
    std::optional<ReferenceArguments> referenceArguments;
    // The same condition as in invoke without the frame size. Small frames have been taken by
    // invokeByValue already, so this branch serves the large ones.
    if (args && !routine.hasReferenceParams && args->size() == paramCount) {
        // The common call: every argument given, by value.
        for (size_t i = 0; i < paramCount; ++i) {
            locals[firstParam + int(i)] = evalArgument(*(*args)[i], *caller);
            convertToDeclared(locals[firstParam + int(i)], routine.params[i].declared);
        }
    } else {
        // Must exist before bindArguments, which uses it without a test for each var parameter.
        if (routine.hasReferenceParams)
            referenceArguments.emplace(paramCount);
        bindArguments(routine, args, values, caller, locals, refs, referenceArguments);
    }
    for (const VarDecl &variable : routine.vars)
        locals[variable.slot] = variable.initialValue;

    Frame frame { locals, refs, nullptr, routine.level };
    // A call from the host has no caller frame to start from, so its static link stays null.
    if (caller && routine.level > 1)
        frame.staticLink = &frameAt(*caller, caller->level - (routine.level - 1));
    const CallChainLink link(*this, frame, routine.frameSize);
    execList(routine.body->body, frame);
    // The result is taken out before the write-backs, which can run setters and index expressions,
    // and before the guards destroy the slots.
    Value result = resultOf(routine, locals);
    // Reached when the body has ended normally; if the routine raises an exception, arguments that
    // were copied in keep their old values. Plain variables were changed directly through refs and
    // need nothing here.
    if (referenceArguments) {
        for (auto &[target, value] : referenceArguments->writeBacks)
            assign(*target, std::move(value), *caller);
    }
    return result;
}

// A parameter adds at most one entry to one of the two lists, so room for paramCount entries in
// each is enough and neither has to move its elements.
Evaluator::ReferenceArguments::ReferenceArguments(size_t paramCount)
{
    // Reserved up front: references into these stay valid while the routine runs.
    writeBacks.reserve(paramCount);
    temporaries.reserve(paramCount);
}

// Tries the integer code first, without going through eval. When that fails, for a text operand or
// an overflow, eval computes the whole argument again; this is harmless because integer code just
// reads variables.
Value Evaluator::evalArgument(const Expr &argument, Frame &caller)
{
    if (argument.kind == ExprKind::Binary) {
        const auto &code = static_cast<const BinaryExpr &>(argument).integerCode;
        qint64 result = 0;
        bool wide = false;
        if (!code.empty() && runIntegerCode(code, caller, result, wide))
            return wide ? Value::int64(result) : Value(result);
    }
    return eval(argument, caller);
}

// Fills the parameter slots from one of three sources: the default of a parameter that got no
// argument, a value of the host, or an expression evaluated in the caller's frame. By-value
// parameters go to locals and are converted to their declared type. Var parameters go to refs as
// an address and are not converted.
void Evaluator::bindArguments(const RoutineDecl &routine, const std::vector<ExprPtr> *args,
    std::span<const Value> values, Frame *caller, Value *locals, Value **refs,
    std::optional<ReferenceArguments> &referenceArguments)
{
    const size_t paramCount = routine.params.size();
    const int firstParam = routine.isFunction ? 1 : 0;
    const size_t given = args ? args->size() : values.size();
    for (size_t i = 0; i < paramCount; ++i) {
        const ParamDecl &param = routine.params[i];
        const int slot = firstParam + int(i);
        // A var parameter needs something to point to even without an argument, so its default is
        // copied to a temporary. The routine may change the copy; the constant in the program
        // stays as it is.
        if (i >= given) {
            if (param.byReference) {
                referenceArguments->temporaries.push_back(param.defaultConstant);
                refs[slot] = &referenceArguments->temporaries.back();
            } else {
                locals[slot] = param.defaultConstant;
                convertToDeclared(locals[slot], param.declared);
            }
            continue;
        }
        if (!args) {
            if (param.byReference) {
                referenceArguments->temporaries.push_back(values[i]);
                refs[slot] = &referenceArguments->temporaries.back();
            } else {
                locals[slot] = values[i];
                convertToDeclared(locals[slot], param.declared);
            }
            continue;
        }
        const Expr &argument = *(*args)[i];
        if (!param.byReference) {
            locals[slot] = eval(argument, *caller);
            convertToDeclared(locals[slot], param.declared);
            continue;
        }
        // A plain variable is passed by its own address, so the routine's changes show at once.
        // For anything else, such as a[i] or obj.Count, the value is read now into writeBacks, the
        // routine works on that copy, and invokeGeneral assigns it to the expression afterwards.
        Value *address = argument.kind == ExprKind::Name ? addressOf(argument, *caller) : nullptr;
        if (!address) {
            referenceArguments->writeBacks.emplace_back(&argument, eval(argument, *caller));
            address = &referenceArguments->writeBacks.back().second;
        }
        refs[slot] = address;
    }
}

// Stops at the first statement that does not end normally and passes its Flow up. Break and
// Continue travel to the nearest loop, Exit to the routine, whose caller code drops it.
Evaluator::Flow Evaluator::execList(const std::vector<StmtPtr> &statements, Frame &frame)
{
    for (const StmtPtr &statement : statements) {
        const Flow flow = exec(*statement, frame);
        if (flow != Flow::Normal)
            return flow;
    }
    return Flow::Normal;
}

Evaluator::Flow Evaluator::exec(const Stmt &first, Frame &frame)
{
    // The branch an if takes, or the one statement of a compound, runs in this same call.
    const Stmt *current = &first;
    // current is declared outside the try so that the handlers can use it: an error takes the
    // position of the statement reached in the end, not that of the if or compound leading to it.
    try {
        for (;;) {
            const Stmt &statement = *current;
            switch (statement.kind) {
            case StmtKind::Empty:
                return Flow::Normal;
            case StmtKind::Assign: {
                const auto &assignment = static_cast<const AssignStmt &>(statement);
                if (assignment.target->kind == ExprKind::Name) {
                    const auto &name = static_cast<const NameExpr &>(*assignment.target);
                    // Without a plain slot, control drops to the general assignment below, which
                    // also deals with members, elements and other targets.
                    if (Value *slot = plainSlot(name, frame)) {
                        if (assignment.appendsToTarget && slot->isString() && appendInPlace(assignment, frame))
                            return Flow::Normal;
                        if (assignment.value->kind == ExprKind::Binary) {
                            // Integer arithmetic reads only plain variables: the slot stays where it is.
                            const auto &code = static_cast<const BinaryExpr &>(*assignment.value).integerCode;
                            qint64 result = 0;
                            bool wide = false;
                            if (!code.empty() && runIntegerCode(code, frame, result, wide)) {
                                storeInteger(*slot, result, wide, name.declared);
                                return Flow::Normal;
                            }
                        }
                        // Evaluated and converted in a local, so an error in either step leaves
                        // the variable unchanged.
                        Value value = eval(*assignment.value, frame);
                        convertToDeclared(value, name.declared);
                        // The slot is looked up again: the value may have come from a routine that ran.
                        *plainSlot(name, frame) = std::move(value);
                        return Flow::Normal;
                    }
                }
                if (assignment.appendsToTarget && appendInPlace(assignment, frame))
                    return Flow::Normal;
                // The right side runs completely before assign looks at the target. In a[f()] :=
                // g() this calls g first and f second.
                assign(*assignment.target, eval(*assignment.value, frame), frame);
                return Flow::Normal;
            }
            case StmtKind::Call:
                eval(*static_cast<const CallStmt &>(statement).call, frame);
                return Flow::Normal;
            case StmtKind::Compound: {
                const auto &compound = static_cast<const CompoundStmt &>(statement);
                // An empty compound goes through execList too, which has nothing to run and
                // returns Normal; front() below is reached with exactly one statement.
                if (compound.body.size() != 1)
                    return execList(compound.body, frame);
                current = compound.body.front().get();
                continue;
            }
            case StmtKind::If: {
                const auto &branch = static_cast<const IfStmt &>(statement);
                current = evalCondition(*branch.condition, frame) ? branch.thenBranch.get() : branch.elseBranch.get();
                // An if whose condition is false and that has no else leaves a null pointer here,
                // and the statement is done.
                if (!current)
                    return Flow::Normal;
                continue;
            }
            case StmtKind::Case:
                return execCase(static_cast<const CaseStmt &>(statement), frame);
            case StmtKind::For:
                return execFor(static_cast<const ForStmt &>(statement), frame);
            case StmtKind::While: {
                const auto &loop = static_cast<const WhileStmt &>(statement);
                // A step is counted per round, so a loop with an empty body still uses up the
                // budget. Continue needs no test of its own: it has already ended the body, and
                // the next round begins with the condition.
                while (evalCondition(*loop.condition, frame)) {
                    step(loop.pos);
                    const Flow flow = exec(*loop.body, frame);
                    if (flow == Flow::Break)
                        break;
                    if (flow == Flow::Exit)
                        return flow;
                }
                return Flow::Normal;
            }
            case StmtKind::Repeat: {
                const auto &loop = static_cast<const RepeatStmt &>(statement);
                // The body runs before the condition is tested, thus at least once. Continue goes
                // on to the condition, while Break leaves without evaluating it.
                for (;;) {
                    step(loop.pos);
                    const Flow flow = execList(loop.body, frame);
                    if (flow == Flow::Break)
                        break;
                    if (flow == Flow::Exit)
                        return flow;
                    if (evalCondition(*loop.condition, frame))
                        break;
                }
                return Flow::Normal;
            }
            case StmtKind::TryExcept:
                return execTryExcept(static_cast<const TryExceptStmt &>(statement), frame);
            case StmtKind::TryFinally:
                return execTryFinally(static_cast<const TryFinallyStmt &>(statement), frame);
            case StmtKind::Raise:
                // Throws in each case, so control does not run on into the Exit case.
                execRaise(static_cast<const RaiseStmt &>(statement), frame);
            case StmtKind::Exit: {
                const auto &exit = static_cast<const ExitStmt &>(statement);
                // Exit with a value first stores it in the result slot of this frame, where
                // resultOf finds it. Without a value the result set so far stands.
                if (exit.value)
                    frame.locals[exit.resultSlot] = eval(*exit.value, frame);
                return Flow::Exit;
            }
            case StmtKind::Break:
                return Flow::Break;
            case StmtKind::Continue:
                return Flow::Continue;
            case StmtKind::With:
                return execWith(static_cast<const WithStmt &>(statement), frame);
            }
            return Flow::Normal;
        }
    } catch (const ValueError &error) {
        // A conversion of a condition or of an assigned value; errors of inner nodes come wrapped.
        throw wrapError(error, current->pos);
    } catch (const LimitError &error) {
        throw ExecutionLimitError(error, current->pos);
    }
}

// "s := s + t" on a text variable appends in place, so building a long text stays linear.
bool Evaluator::appendInPlace(const AssignStmt &assignment, Frame &frame)
{
    Value *target = addressOf(*assignment.target, frame);
    if (!target || !target->isString())
        return false;
    const auto &sum = static_cast<const BinaryExpr &>(*assignment.value);
    Value right = eval(*sum.right, frame);
    // The right side may have changed the variable; check again.
    if (!target->isString() || !right.isString()) {
        // Finishes with the ordinary addition, using the right value already computed and the
        // variable as it is now.
        Value left = eval(*sum.left, frame);
        try {
            assign(*assignment.target, binaryOperation(BinaryOp::Add, left, right), frame);
        } catch (const ValueError &error) {
            throw wrapError(error, sum.pos);
        }
        return true;
    }
    try {
        // All checks come before the change, so a text that would exceed a limit leaves the
        // variable as it was. For example, 10 characters plus 5 make a length of 15; with room for
        // 12 the text must move, which is charged as 15 units of work and 30 bytes at two bytes a
        // character.
        const QString &text = target->stringValue();
        const qint64 length = qint64(text.size()) + right.stringValue().size();
        checkTextLength(length);
        // The text is copied when another value shares it or it has no room left; appending in
        // place costs no more than the right side, which was counted when it was made.
        if (!text.isDetached() || text.capacity() < length) {
            m_meter.chargeWork(length);
            m_meter.chargeMemory(length * qint64(sizeof(QChar)));
        }
    } catch (const LimitError &error) {
        throw ExecutionLimitError(error, sum.pos);
    }
    target->appendString(right.stringValue());
    return true;
}

// Counts in a local qint64 and copies it to the loop variable at the start of each round. An
// assignment to the variable in the body therefore lasts until the next round and does not change
// how often the loop runs.
Evaluator::Flow Evaluator::execFor(const ForStmt &loop, Frame &frame)
{
    Value *variable = addressOf(*loop.variable, frame);
    if (!variable)
        fail(QStringLiteral("Illegal counter variable"), loop.variable->pos);
    // Both bounds are evaluated once, before the first round; changing a variable used in them
    // does not move the end. An empty range returns before the loop variable is written.
    const qint64 first = eval(*loop.from, frame).toInt64();
    const qint64 last = eval(*loop.to, frame).toInt64();
    if (loop.downto ? first < last : first > last)
        return Flow::Normal;
    for (qint64 i = first;; loop.downto ? --i : ++i) {
        step(loop.pos);
        variable->setInteger(i);
        const Flow flow = exec(*loop.body, frame);
        if (flow == Flow::Break)
            break;
        if (flow == Flow::Exit)
            return flow;
        // The end is tested before the counter moves, so a loop up to the largest qint64 does not
        // overflow. "for i := 1 to 3" runs with 1, 2 and 3 and stops at 3, which also remains in
        // the variable. Continue arrives here like a normal end of the body.
        if (i == last)
            break;
    }
    return Flow::Normal;
}

// The selector is evaluated once and the labels in their written order until one fits, so later
// labels do not run. A range includes both ends: 4 matches 3..5 as 4 >= 3 and 4 <= 5. The branch's
// Flow is handed on, so a Break inside it ends the surrounding loop.
Evaluator::Flow Evaluator::execCase(const CaseStmt &selection, Frame &frame)
{
    const Value selector = eval(*selection.selector, frame);
    for (const CaseBranch &branch : selection.branches) {
        for (const SetElement &label : branch.labels) {
            bool match;
            if (label.high) {
                match = binaryOperation(BinaryOp::GreaterEqual, selector, eval(*label.low, frame)).boolValue()
                    && binaryOperation(BinaryOp::LessEqual, selector, eval(*label.high, frame)).boolValue();
            } else {
                match = valuesEqual(selector, eval(*label.low, frame));
            }
            if (match)
                return exec(*branch.body, frame);
        }
    }
    return execList(selection.elseBody, frame);
}

// Handles script errors alone. ExecutionLimitError is rethrown first, and other C++ exceptions
// such as std::bad_alloc are not caught at all.
Evaluator::Flow Evaluator::execTryExcept(const TryExceptStmt &block, Frame &frame)
{
    try {
        return execList(block.body, frame);
    } catch (const ExecutionLimitError &) {
        throw;
    } catch (const RuntimeError &error) {
        Value exception = error.exceptionObject();
        // Gives an error without an object a plain exception made from its message. The code below
        // reads the class of the object without testing for nil.
        if (!exception.isObject() || !exception.objectValue())
            exception = ExceptionObject::create(error.message());
        // Kept in the frame for the time of the handler, where a raise without an operand can pick
        // it up again through its reraiseSlot.
        frame.locals[block.exceptionSlot] = exception;
        if (block.handlers.empty())
            return execList(block.exceptBody, frame);
        const ScriptClass &raisedClass = exception.objectValue()->scriptClass();
        // The first handler that fits wins, in the order written. One for a base class therefore
        // hides a later one for a class derived from it. A negative slot means that the handler
        // gives the exception no name.
        for (const ExceptHandler &handler : block.handlers) {
            if (raisedClass.inheritsFrom(*handler.scriptClass)) {
                if (handler.slot >= 0)
                    frame.locals[handler.slot] = exception;
                return exec(*handler.body, frame);
            }
        }
        if (block.hasElse)
            return execList(block.exceptBody, frame);
        // No handler took it, so the original error goes on with its own position and object.
        throw;
    }
}

Evaluator::Flow Evaluator::execTryFinally(const TryFinallyStmt &block, Frame &frame)
{
    Flow flow;
    try {
        flow = execList(block.body, frame);
    } catch (...) {
        // Runs for each kind of exception, exceeded limits included. The Flow is ignored, so an
        // Exit or Break in the finally part does not swallow the error; an exception raised there
        // takes its place.
        execList(block.finallyBody, frame);
        throw;
    }
    // Without an error, the finally part has the last word when it ends with a jump: if the body
    // ended with Exit and this part with Break, the result is Break. Otherwise the Flow of the
    // body counts.
    const Flow finallyFlow = execList(block.finallyBody, frame);
    return finallyFlow != Flow::Normal ? finallyFlow : flow;
}

// Throws on every path. With no operand it raises the exception kept by the surrounding handler
// again: the object is the same, the position is that of this raise statement.
void Evaluator::execRaise(const RaiseStmt &raise, Frame &frame)
{
    if (!raise.exception) {
        if (raise.reraiseSlot < 0)
            fail(QStringLiteral("Re-raising an exception only allowed in exception handler"), raise.pos);
        const Value exception = frame.locals[raise.reraiseSlot];
        throw RuntimeError(messageOf(exception), raise.pos, exception);
    }
    Value exception = eval(*raise.exception, frame);
    // A raise with a plain value, a text for instance, gets an exception object whose message is
    // that value as text.
    if (!exception.isObject())
        exception = ExceptionObject::create(exception.toString());
    if (!exception.objectValue())
        fail(QStringLiteral("Object reference is nil"), raise.pos);
    throw RuntimeError(messageOf(exception), raise.pos, exception);
}

// Stores each object before evaluating the next, so in "with a, b do" the name b can already be
// looked up in a. The objects are evaluated once; the body then finds them through their slots.
// objectOf is called for its checks alone.
Evaluator::Flow Evaluator::execWith(const WithStmt &with, Frame &frame)
{
    for (size_t i = 0; i < with.objects.size(); ++i) {
        Value object = eval(*with.objects[i], frame);
        objectOf(object, with.objects[i]->pos);
        frame.locals[with.objectSlots[i]] = std::move(object);
    }
    return exec(*with.body, frame);
}

// Returns a reference to the object that the value refers to. Callers that computed the value keep
// it in a local variable for as long as they use the reference.
ScriptObject &Evaluator::objectOf(const Value &value, SourcePos pos)
{
    if (!value.isObject())
        fail(QStringLiteral("Object required"), pos);
    if (!value.objectValue())
        fail(QStringLiteral("Object reference is nil"), pos);
    return *value.objectValue();
}

// A cache of one entry, kept in the expression node itself. As long as the node meets objects of
// the same class the lookup by name is skipped; another class replaces the entry. A missing member
// is remembered as well, as a null pointer.
const ScriptMember *Evaluator::memberOf(
    const ScriptObject &object, const QString &name, const ScriptClass *&cachedClass, const ScriptMember *&cachedMember)
{
    const ScriptClass &scriptClass = object.scriptClass();
    if (cachedClass != &scriptClass) {
        cachedMember = scriptClass.findMember(name);
        cachedClass = &scriptClass;
    }
    return cachedMember;
}

// Tries the objects of the surrounding with statements in the order of withSlots and takes the
// first that has the member. A with may belong to an enclosing routine, hence frameAt. Slots
// without an object are skipped. On false the two output parameters are left as they were.
bool Evaluator::findWithMember(const NameExpr &name, Frame &frame, ScriptObject *&object, const ScriptMember *&member)
{
    for (const WithSlot &with : name.withSlots) {
        const Value &value = frameAt(frame, with.depth).locals[with.slot];
        if (!value.isObject() || !value.objectValue())
            continue;
        if (const ScriptMember *found
            = memberOf(*value.objectValue(), name.name, name.cachedClass, name.cachedMember)) {
            object = value.objectValue();
            member = found;
            return true;
        }
    }
    return false;
}

// Callers ask this for unresolved names alone, so a built-in member does not hide a variable or
// routine that the script has declared.
bool Evaluator::withBuiltinMember(const NameExpr &name, Frame &frame, Value &result)
{
    for (const WithSlot &with : name.withSlots) {
        const Value &value = frameAt(frame, with.depth).locals[with.slot];
        if (value.isObject() && value.objectValue() && builtinMember(*value.objectValue(), name.name, result))
            return true;
    }
    return false;
}

bool Evaluator::builtinMember(ScriptObject &object, const QString &name, Value &result)
{
    return objectBuiltin(object, name, {}, result);
}

bool Evaluator::builtinCall(
    ScriptObject &object, const QString &name, const std::vector<ExprPtr> &args, Frame &frame, Value &result)
{
    // Compared before the arguments are evaluated, so a call that fits no built-in has run none of
    // its arguments when false is returned.
    if (builtinArgumentCount(name) != int(args.size()))
        return false;
    std::vector<Value> values;
    for (const ExprPtr &arg : args)
        values.push_back(eval(*arg, frame));
    return objectBuiltin(object, name, values, result);
}

// Values that already exist are fetched by peek and copied; names, calls and binary operations are
// handled here and the rest by evalOther. An error gets the position of the innermost expression
// that catches it, since the outer levels no longer see a ValueError or LimitError.
Value Evaluator::eval(const Expr &expression, Frame &frame)
{
    if (const Value *value = peek(expression, frame))
        return *value;
    try {
        switch (expression.kind) {
        case ExprKind::Name:
            return evalName(static_cast<const NameExpr &>(expression), frame);
        case ExprKind::Call: {
            const auto &call = static_cast<const CallExpr &>(expression);
            // A script routine by name outside any with, the most common call.
            if (call.callee->kind == ExprKind::Name) {
                const auto &name = static_cast<const NameExpr &>(*call.callee);
                // Inside a with statement the name might mean a member of the object, so that case
                // takes the longer way through evalCall.
                if (name.binding == Binding::Routine && name.withSlots.empty())
                    return invoke(*name.routine, &call.args, {}, &frame, name.pos);
            }
            return evalCall(call, frame);
        }
        case ExprKind::Binary:
            return evalBinary(static_cast<const BinaryExpr &>(expression), frame);
        default:
            break;
        }
    } catch (const ValueError &error) {
        throw wrapError(error, expression.pos);
    } catch (const LimitError &error) {
        throw ExecutionLimitError(error, expression.pos);
    }
    return evalOther(expression, frame);
}

Value Evaluator::evalOther(const Expr &expression, Frame &frame)
{
    try {
        switch (expression.kind) {
        case ExprKind::Literal:
            return static_cast<const LiteralExpr &>(expression).value;
        case ExprKind::Name:
            return evalName(static_cast<const NameExpr &>(expression), frame);
        case ExprKind::Call:
            return evalCall(static_cast<const CallExpr &>(expression), frame);
        case ExprKind::Member:
            return evalMember(static_cast<const MemberExpr &>(expression), frame);
        case ExprKind::Index:
            return evalIndex(static_cast<const IndexExpr &>(expression), frame);
        case ExprKind::Unary: {
            const auto &unary = static_cast<const UnaryExpr &>(expression);
            return unaryOperation(unary.op, eval(*unary.operand, frame));
        }
        case ExprKind::Binary:
            return evalBinary(static_cast<const BinaryExpr &>(expression), frame);
        case ExprKind::AndThen: {
            const auto &binary = static_cast<const BinaryExpr &>(expression);
            const Value left = eval(*binary.left, frame);
            // Stops early for a Boolean false alone. With any other left operand, integers for
            // instance, the right side is evaluated and binaryOperation decides what And means.
            // OrElse mirrors this with true.
            if (left.type() == ValueType::Boolean && !left.boolValue())
                return left;
            return binaryOperation(BinaryOp::And, left, eval(*binary.right, frame));
        }
        case ExprKind::OrElse: {
            const auto &binary = static_cast<const BinaryExpr &>(expression);
            const Value left = eval(*binary.left, frame);
            if (left.type() == ValueType::Boolean && left.boolValue())
                return left;
            return binaryOperation(BinaryOp::Or, left, eval(*binary.right, frame));
        }
        case ExprKind::In:
            return evalIn(static_cast<const InExpr &>(expression), frame);
        case ExprKind::ArrayLiteral: {
            const auto &array = static_cast<const ArrayLiteralExpr &>(expression);
            std::vector<Value> items;
            items.reserve(array.elements.size());
            for (const ExprPtr &element : array.elements)
                items.push_back(eval(*element, frame));
            return Value::array(std::move(items));
        }
        case ExprKind::ClassTest:
            return evalClassTest(static_cast<const ClassTestExpr &>(expression), frame);
        case ExprKind::WidthFormat: {
            const auto &formatted = static_cast<const WidthFormatExpr &>(expression);
            const Value value = eval(*formatted.value, frame);
            const qint64 width = eval(*formatted.width, frame).toInt64();
            if (!formatted.decimals)
                return Value(writeFormat(value, width));
            return Value(writeFormat(value, width, eval(*formatted.decimals, frame).toInt64()));
        }
        }
    } catch (const ValueError &error) {
        throw wrapError(error, expression.pos);
    } catch (const LimitError &error) {
        throw ExecutionLimitError(error, expression.pos);
    }
    return {};
}

// Supplies both operands by pointer and copies just what has to be copied. A left variable is
// copied if the right side must be evaluated, as a routine called there could change it: in "x <
// f(x)" the old x is compared. A right variable stays a pointer and so shows what the left side
// changed. The pointers may refer to leftCopy and rightCopy, which must outlive them.
void Evaluator::operands(
    const BinaryExpr &binary, Frame &frame, Value &leftCopy, Value &rightCopy, const Value *&left, const Value *&right)
{
    left = peek(*binary.left, frame);
    right = peek(*binary.right, frame);
    if (!left) {
        leftCopy = eval(*binary.left, frame);
        left = &leftCopy;
    } else if (!right) {
        leftCopy = *left;
        left = &leftCopy;
    }
    if (!right) {
        rightCopy = eval(*binary.right, frame);
        right = &rightCopy;
    }
}

// Reads an operand as an integer without running any routine. After false the caller can evaluate
// the same expression again in the general way without repeating a side effect.
bool Evaluator::integerOperand(const Expr &expression, Frame &frame, qint64 &result, bool &wide)
{
    if (const Value *value = peek(expression, frame)) {
        if (!value->isInteger())
            return false;
        result = value->intValue();
        wide = value->type() == ValueType::Int64;
        return true;
    }
    if (expression.kind != ExprKind::Binary)
        return false;
    const auto &code = static_cast<const BinaryExpr &>(expression).integerCode;
    return !code.empty() && runIntegerCode(code, frame, result, wide);
}

// Fetches one operand of a step. wide is only ever switched on, so it collects over all operands
// of the code. Partial results leave it alone because runIntegerCode has already taken their width
// into account.
bool Evaluator::integerStepOperand(
    const IntegerOperand &operand, Frame &frame, const qint64 *partials, qint64 &number, bool &wide)
{
    const Value *value;
    switch (operand.kind) {
    case IntegerOperand::Kind::Immediate:
        number = operand.number;
        wide |= operand.wide;
        return true;
    case IntegerOperand::Kind::Partial:
        number = partials[operand.index];
        return true;
    case IntegerOperand::Kind::Local:
        value = &frame.locals[operand.index];
        break;
    default:
        // The result is used without a test for null: operands of this kind must be ones that peek
        // can resolve.
        value = peek(*operand.expression, frame);
        break;
    }
    if (!value->isInteger())
        return false;
    number = value->intValue();
    wide |= value->type() == ValueType::Int64;
    return true;
}

// Runs a whole integer expression as a list of steps, each storing its result in partials. For (a
// + 2) * b with a = 3 and b = 4, step 0 stores 5, step 1 multiplies partial 0 by b and stores 20,
// which is the result. The list must not be empty nor longer than kMaxIntegerSteps, and a step may
// refer to earlier ones alone.
bool Evaluator::runIntegerCode(const std::vector<IntegerStep> &code, Frame &frame, qint64 &result, bool &wide)
{
    // The result is Int64 when any operand or any partial result is, as binaryOperation types each step.
    qint64 partials[kMaxIntegerSteps];
    bool anyWide = false;
    const size_t count = code.size();
    for (size_t n = 0; n < count; ++n) {
        const IntegerStep &step = code[n];
        qint64 x = 0;
        qint64 y = 0;
        // Gives up on the first operand that is not an integer, on overflow and on a zero divisor.
        // Nothing but local state has changed by then, and result and wide are still untouched.
        if (!integerStepOperand(step.left, frame, partials, x, anyWide)
            || !integerStepOperand(step.right, frame, partials, y, anyWide)
            || !integerArithmetic(step.op, x, y, partials[n]))
            return false;
        // Once a partial result has left the 32-bit range the final one is Int64 even if it is
        // small again: 2147483647 + 1 - 2147483647 gives 1 as an Int64.
        anyWide |= !fitsInt32(partials[n]);
    }
    result = partials[count - 1];
    wide = anyWide;
    return true;
}

Value Evaluator::evalBinary(const BinaryExpr &binary, Frame &frame)
{
    qint64 result = 0;
    bool wide = false;
    if (!binary.integerCode.empty() && runIntegerCode(binary.integerCode, frame, result, wide))
        return wide ? Value::int64(result) : Value(result);
    return evalBinaryCopied(binary, frame);
}

Value Evaluator::evalBinaryCopied(const BinaryExpr &binary, Frame &frame)
{
    const Value *left = peek(*binary.left, frame);
    const Value *right = peek(*binary.right, frame);
    if (left && right)
        return combine(binary.op, *left, *right);
    // The left operand is copied before the right one runs, which could change it.
    const Value leftCopy = left ? *left : eval(*binary.left, frame);
    // right still points to the variable itself, so a change made while the left side ran is seen
    // here, as left-to-right evaluation requires.
    if (right)
        return combine(binary.op, leftCopy, *right);
    const Value rightCopy = eval(*binary.right, frame);
    return combine(binary.op, leftCopy, rightCopy);
}

// Handles two integers directly and leaves the rest to binaryOperation, including overflow and
// division by zero. The result is Int64 if an operand was or if it needs more than 32 bits.
Value Evaluator::combine(BinaryOp op, const Value &left, const Value &right)
{
    qint64 result = 0;
    if (left.isInteger() && right.isInteger()) {
        if (isComparison(op))
            return Value(integerComparison(op, left.intValue(), right.intValue()));
        if (integerArithmetic(op, left.intValue(), right.intValue(), result))
            return left.type() == ValueType::Int64 || right.type() == ValueType::Int64 || !fitsInt32(result)
                ? Value::int64(result)
                : Value(result);
    }
    return binaryOperation(op, left, right);
}

// Compares integers without building a boolean Value, trying the cheapest way first: two variables
// or constants, then integer code on both sides, then general evaluation. Conditions that are not
// comparisons go through eval and are converted to a boolean.
bool Evaluator::evalCondition(const Expr &condition, Frame &frame)
{
    if (condition.kind != ExprKind::Binary || !isComparison(static_cast<const BinaryExpr &>(condition).op))
        return eval(condition, frame).toBool();
    const auto &binary = static_cast<const BinaryExpr &>(condition);
    // Two integer variables or constants ("n < 2", "i <> j"), the most common condition.
    if (binary.left->access != OperandAccess::None && binary.right->access != OperandAccess::None) {
        // An access other than None promises that peek finds a value, so the pointers are used
        // without a test.
        const Value *left = peek(*binary.left, frame);
        const Value *right = peek(*binary.right, frame);
        if (left->isInteger() && right->isInteger())
            return integerComparison(binary.op, left->intValue(), right->intValue());
    }
    qint64 x = 0;
    qint64 y = 0;
    bool wide = false;
    // If the left side succeeds and the right one fails, the left is computed again below. That
    // changes nothing, as neither attempt runs script code.
    if (integerOperand(*binary.left, frame, x, wide) && integerOperand(*binary.right, frame, y, wide))
        return integerComparison(binary.op, x, y);
    Value leftCopy;
    Value rightCopy;
    const Value *left = nullptr;
    const Value *right = nullptr;
    operands(binary, frame, leftCopy, rightCopy, left, right);
    if (left->isInteger() && right->isInteger())
        return integerComparison(binary.op, left->intValue(), right->intValue());
    try {
        return binaryOperation(binary.op, *left, *right).toBool();
    } catch (const ValueError &error) {
        throw wrapError(error, condition.pos);
    } catch (const LimitError &error) {
        throw ExecutionLimitError(error, condition.pos);
    }
}

// Looks a name up from the inside out: members of with objects first, then built-in members if the
// name is otherwise unresolved, then what the parser bound it to. A method or routine named
// without parentheses is called with no arguments.
Value Evaluator::evalName(const NameExpr &name, Frame &frame)
{
    if (!name.withSlots.empty()) {
        ScriptObject *object = nullptr;
        const ScriptMember *member = nullptr;
        if (findWithMember(name, frame, object, member)) {
            if (member->kind == ScriptMember::Kind::Property) {
                if (member->indexCount > 0)
                    fail(QStringLiteral("Not enough indices for property '%1'").arg(member->name), name.pos);
                return fromHost(name.pos, [&] { return member->getter(*object, {}); });
            }
            static const std::vector<ExprPtr> noArgs;
            return callMethod(*object, *member, noArgs, frame, name.pos);
        }
        Value result;
        if (name.binding == Binding::Unresolved && withBuiltinMember(name, frame, result))
            return result;
    }
    switch (name.binding) {
    case Binding::Local:
        return frameAt(frame, name.depth).locals[name.index];
    case Binding::VarParam:
        return *frameAt(frame, name.depth).refs[name.index];
    case Binding::Global:
        return m_globals[size_t(name.index)];
    case Binding::Constant:
        return name.constant;
    case Binding::HostValue:
        return m_host.value(name.index);
    case Binding::Routine: {
        static const std::vector<ExprPtr> noArgs;
        // The pointer to an empty list is not the same as null: it marks a call from the script,
        // with a caller frame, and missing arguments take their defaults.
        return invoke(*name.routine, &noArgs, {}, &frame, name.pos);
    }
    case Binding::HostFunction: {
        static const std::vector<ExprPtr> noArgs;
        return callHost(m_host.function(name.index), noArgs, frame, name.pos);
    }
    case Binding::Class:
        return ClassReference::of(*name.scriptClass);
    case Binding::Unresolved:
        break;
    }
    fail(QStringLiteral("Undeclared identifier: '%1'").arg(name.name), name.pos);
}

// Evaluates the arguments into an array, lets the host function work on it and then assigns var
// arguments back. If the function throws, nothing is written back. A negative maxArgs means that
// there is no upper limit.
Value Evaluator::callHost(const HostFunction &function, const std::vector<ExprPtr> &args, Frame &frame, SourcePos pos)
{
    const int count = int(args.size());
    if (count < function.minArgs || (function.maxArgs >= 0 && count > function.maxArgs))
        fail(count < function.minArgs ? QStringLiteral("Not enough actual parameters")
                                      : QStringLiteral("Too many actual parameters"),
            pos);
    Value inlineValues[kInlineSlots];
    std::vector<Value> heapValues;
    Value *values = inlineValues;
    if (count > kInlineSlots) {
        heapValues.resize(size_t(count));
        values = heapValues.data();
    }
    // Reading long texts is work too (a search, a conversion to a number).
    qint64 work = 0;
    for (int i = 0; i < count; ++i) {
        values[i] = eval(*args[size_t(i)], frame);
        if (values[i].isString())
            work += values[i].stringValue().size();
    }
    // The charge is made inside the guarded call, before the function starts, so an exceeded limit
    // gets the position of the call. Two texts of 1000 and 500 characters cost 1500.
    Value result = fromHost(pos, [&] {
        m_meter.chargeWork(work);
        return function.function(std::span<Value>(values, size_t(count)));
    });
    // Bit i of varParams marks argument i as a var argument: the value 5, binary 101, writes back
    // arguments 0 and 2. The mask has 32 bits, and shifting by more than that would be undefined,
    // hence the second bound.
    for (int i = 0; i < count && i < 32; ++i) {
        if ((function.varParams >> i) & 1u) {
            // What the routine wrote into a var argument is new, like its result.
            fromHost(pos, [&] { return values[i]; });
            assign(*args[size_t(i)], std::move(values[i]), frame);
        }
    }
    return result;
}

// Presents a method of an object as a HostFunction so that callHost can do the counting, charging
// and writing back. The lambda holds references to object and member, which is enough because it
// is used during this call alone.
Value Evaluator::callMethod(
    ScriptObject &object, const ScriptMember &member, const std::vector<ExprPtr> &args, Frame &frame, SourcePos pos)
{
    if (member.kind != ScriptMember::Kind::Method) {
        fail(QStringLiteral("Method expected: '%1'").arg(member.name), pos);
    }
    HostFunction function;
    function.minArgs = member.minArgs;
    function.maxArgs = member.maxArgs;
    function.varParams = member.varParams;
    function.function = [&object, &member](std::span<Value> values) { return member.method(object, values); };
    return callHost(function, args, frame, pos);
}

Value Evaluator::callClassMethod(
    const ScriptClass &scriptClass, const QString &name, const std::vector<ExprPtr> &args, Frame &frame, SourcePos pos)
{
    const ScriptMember *member = scriptClass.findMember(name);
    // A member that needs an instance does not count here. The built-in class methods are tried
    // next, and again the arguments are evaluated only if their number fits.
    if (!member || member->kind != ScriptMember::Kind::ClassMethod) {
        if (builtinArgumentCount(name) == int(args.size())) {
            std::vector<Value> values;
            for (const ExprPtr &arg : args)
                values.push_back(eval(*arg, frame));
            Value result;
            if (guarded(pos, [&] { return classBuiltin(scriptClass, name, values, result); }).toBool())
                return result;
        }
        fail(QStringLiteral("Unknown class method '%1' of class %2").arg(name, scriptClass.name()), pos);
    }
    HostFunction function;
    function.minArgs = member->minArgs;
    function.maxArgs = member->maxArgs;
    function.function = member->classMethod;
    return callHost(function, args, frame, pos);
}

// Sorts calls by what stands before the parentheses: a class, an object with a member, or a bare
// name. Members that the class declares come before built-in ones, and members of a with object
// before the routine or function of the same name.
Value Evaluator::evalCall(const CallExpr &call, Frame &frame)
{
    if (call.callee->kind == ExprKind::Member) {
        const auto &member = static_cast<const MemberExpr &>(*call.callee);
        if (member.base->kind == ExprKind::Name) {
            const auto &base = static_cast<const NameExpr &>(*member.base);
            if (base.binding == Binding::Class && base.withSlots.empty())
                return callClassMethod(*base.scriptClass, member.name, call.args, frame, member.pos);
        }
        const Value target = eval(*member.base, frame);
        ScriptObject &object = objectOf(target, member.base->pos);
        const ScriptMember *found = memberOf(object, member.name, member.cachedClass, member.cachedMember);
        if (!found) {
            Value result;
            if (guarded(member.pos, [&] {
                    return builtinCall(object, member.name, call.args, frame, result);
                }).toBool())
                return result;
            fail(QStringLiteral("Unknown member '%1' of class %2").arg(member.name, object.scriptClass().name()),
                member.pos);
        }
        return callMethod(object, *found, call.args, frame, member.pos);
    }
    // The cast relies on the parser: a callee that is not a member expression has to be a name.
    const auto &name = static_cast<const NameExpr &>(*call.callee);
    if (!name.withSlots.empty()) {
        ScriptObject *object = nullptr;
        const ScriptMember *member = nullptr;
        if (findWithMember(name, frame, object, member))
            return callMethod(*object, *member, call.args, frame, name.pos);
        Value result;
        if (name.binding == Binding::Unresolved && call.args.empty() && withBuiltinMember(name, frame, result))
            return result;
    }
    switch (name.binding) {
    case Binding::Routine:
        return invoke(*name.routine, &call.args, {}, &frame, name.pos);
    case Binding::HostFunction:
        return callHost(m_host.function(name.index), call.args, frame, name.pos);
    case Binding::Class:
        // A class name used like a function is a cast, as in TItem(x). It reads the first argument
        // without a test, so the parser must have made sure there is one.
        return castToClass(eval(*call.args.front(), frame), *name.scriptClass, call.args.front()->pos, name.pos);
    default:
        fail(QStringLiteral("Undeclared identifier: '%1'").arg(name.name), name.pos);
    }
}

// Reads obj.Name: a property through its getter, a method by calling it without arguments. A name
// that is a class is sent to callClassMethod, unless a with statement around it could give the
// name another meaning.
Value Evaluator::evalMember(const MemberExpr &member, Frame &frame)
{
    if (member.base->kind == ExprKind::Name) {
        const auto &base = static_cast<const NameExpr &>(*member.base);
        if (base.binding == Binding::Class && base.withSlots.empty()) {
            static const std::vector<ExprPtr> noArgs;
            return callClassMethod(*base.scriptClass, member.name, noArgs, frame, member.pos);
        }
    }
    const Value target = eval(*member.base, frame);
    ScriptObject &object = objectOf(target, member.base->pos);
    const ScriptMember *found = memberOf(object, member.name, member.cachedClass, member.cachedMember);
    if (!found) {
        Value result;
        if (builtinMember(object, member.name, result))
            return result;
        fail(QStringLiteral("Unknown member '%1' of class %2").arg(member.name, object.scriptClass().name()),
            member.pos);
    }
    if (found->kind == ScriptMember::Kind::Property) {
        if (found->indexCount > 0)
            fail(QStringLiteral("Not enough indices for property '%1'").arg(found->name), member.pos);
        return fromHost(member.pos, [&] { return found->getter(object, {}); });
    }
    static const std::vector<ExprPtr> noArgs;
    return callMethod(object, *found, noArgs, frame, member.pos);
}

Value Evaluator::evalIndex(const IndexExpr &index, Frame &frame)
{
    std::vector<Value> indices;
    indices.reserve(index.indices.size());
    // An indexed property: obj.Items[i], or Items[i] inside "with obj do".
    ScriptObject *owner = nullptr;
    if (const ScriptMember *property = indexedProperty(*index.base, frame, owner)) {
        // The number of indices is compared after all of them have been evaluated, and before the
        // getter sees them.
        for (const ExprPtr &i : index.indices)
            indices.push_back(eval(*i, frame));
        if (int(indices.size()) != property->indexCount)
            fail(QStringLiteral("Wrong number of indices for property '%1'").arg(property->name), index.pos);
        return fromHost(index.pos, [&] { return property->getter(*owner, indices); });
    }
    Value container = eval(*index.base, frame);
    for (const ExprPtr &i : index.indices)
        indices.push_back(eval(*i, frame));
    if (container.isObject()) {
        ScriptObject &object = objectOf(container, index.base->pos);
        // The brackets follow an object directly, as in list[i], so the default property of its
        // class gets all indices at once.
        const ScriptMember *property = object.scriptClass().defaultProperty();
        if (!property)
            fail(QStringLiteral("Class %1 has no default property").arg(object.scriptClass().name()), index.pos);
        return fromHost(index.pos, [&] { return property->getter(object, indices); });
    }
    // Each index takes one level off: a[1, 2] fetches element 1 of a and then element 2 of that.
    // Positions in a text start at 1, so index 2 of 'abc' reads at(1) and gives 'b' as a text of
    // one character.
    for (const Value &i : indices) {
        if (container.isArray()) {
            // The element is moved through a local of its own, because it comes from inside the
            // array that the assignment to container gives up.
            Value element = container.arrayValue().at(i.toInt64());
            container = std::move(element);
        } else if (container.isString()) {
            const qint64 position = i.toInt64();
            if (position < 1 || position > container.stringValue().size())
                throw wrapError(QStringLiteral("Index out of bounds"), index.pos, ExceptionKind::ERangeError);
            container = Value(QString(container.stringValue().at(position - 1)));
        } else {
            fail(QStringLiteral("Array type required"), index.pos);
        }
    }
    return container;
}

// Tells whether an indexed expression names a property that takes indices; null sends the caller
// to ordinary indexing. owner may have been set even then, so it counts only together with a
// member that was found.
const ScriptMember *Evaluator::indexedProperty(const Expr &base, Frame &frame, ScriptObject *&owner)
{
    const ScriptMember *found = nullptr;
    if (base.kind == ExprKind::Member) {
        const auto &member = static_cast<const MemberExpr &>(base);
        if (member.base->kind == ExprKind::Name
            && static_cast<const NameExpr &>(*member.base).binding == Binding::Class)
            return nullptr;
        const Value target = eval(*member.base, frame);
        if (!target.isObject() || !target.objectValue())
            return nullptr;
        owner = target.objectValue();
        found = memberOf(*owner, member.name, member.cachedClass, member.cachedMember);
    } else if (base.kind == ExprKind::Name) {
        const auto &name = static_cast<const NameExpr &>(base);
        if (name.withSlots.empty() || !findWithMember(name, frame, owner, found))
            return nullptr;
    } else {
        return nullptr;
    }
    if (found && found->kind == ScriptMember::Kind::Property && found->indexCount > 0)
        return found;
    return nullptr;
}

// The right side is either a value, which must turn out to be an array, or a list of elements in
// the source. The list is evaluated from left to right until one fits: for 4 in [1, 3..5], 1 is
// not equal, then 4 >= 3 and 4 <= 5 give true.
Value Evaluator::evalIn(const InExpr &in, Frame &frame)
{
    const Value value = eval(*in.value, frame);
    if (in.setValue) {
        const Value set = eval(*in.setValue, frame);
        if (!set.isArray())
            fail(QStringLiteral("Set or array expected"), in.setValue->pos);
        for (const Value &item : set.arrayValue().items) {
            // Items of another kind (a text beside numbers) are simply not equal.
            try {
                if (valuesEqual(value, item))
                    return Value(true);
            } catch (const ValueError &) {
            }
        }
        return Value(false);
    }
    for (const SetElement &element : in.elements) {
        if (element.high) {
            if (binaryOperation(BinaryOp::GreaterEqual, value, eval(*element.low, frame)).boolValue()
                && binaryOperation(BinaryOp::LessEqual, value, eval(*element.high, frame)).boolValue())
                return Value(true);
        } else if (valuesEqual(value, eval(*element.low, frame))) {
            return Value(true);
        }
    }
    return Value(false);
}

// Serves both the cast and the test of an object's class. The test answers false for nil and for
// an empty value, but raises an error for something that is no object at all, such as a number.
Value Evaluator::evalClassTest(const ClassTestExpr &test, Frame &frame)
{
    Value value = eval(*test.value, frame);
    if (test.isCast)
        return castToClass(std::move(value), *test.scriptClass, test.value->pos, test.pos);
    const ScriptObject *object = value.objectValue();
    if (!object) {
        // nil is no instance of any class.
        if (!value.isObject() && !value.isEmpty())
            fail(QStringLiteral("Object required"), test.value->pos);
        return Value(false);
    }
    return Value(object->scriptClass().inheritsFrom(*test.scriptClass));
}

// Returns the value it was given. Two positions are needed because the errors point to different
// places: a value that is no object is reported at the value, a wrong class at the cast.
Value Evaluator::castToClass(Value value, const ScriptClass &scriptClass, SourcePos valuePos, SourcePos pos)
{
    const ScriptObject *object = value.objectValue();
    if (!object) {
        // nil casts to nil.
        if (!value.isObject() && !value.isEmpty())
            fail(QStringLiteral("Object required"), valuePos);
        return value;
    }
    // The object is not converted; one of another class stops here rather than misbehave later.
    if (!object->scriptClass().inheritsFrom(scriptClass))
        throw wrapError(QStringLiteral("Invalid class typecast"), pos, ExceptionKind::EInvalidCast);
    return value;
}

// Returns where a variable is stored, or null for anything that is not a plain variable; callers
// then evaluate the expression and assign to it instead. A name that a with object has as a member
// is no variable here, even if a variable of that name exists. For a var parameter it is the
// address of what the caller passed.
Value *Evaluator::addressOf(const Expr &expression, Frame &frame)
{
    if (expression.kind != ExprKind::Name)
        return nullptr;
    const auto &name = static_cast<const NameExpr &>(expression);
    if (!name.withSlots.empty()) {
        ScriptObject *object = nullptr;
        const ScriptMember *member = nullptr;
        if (findWithMember(name, frame, object, member))
            return nullptr;
    }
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

// Stores a value in any expression that may stand on the left side. Properties need a setter and
// no indices; built-in members are not looked up, so they cannot be assigned to.
void Evaluator::assign(const Expr &target, Value value, Frame &frame)
{
    switch (target.kind) {
    case ExprKind::Name: {
        const auto &name = static_cast<const NameExpr &>(target);
        if (!name.withSlots.empty()) {
            ScriptObject *object = nullptr;
            const ScriptMember *member = nullptr;
            if (findWithMember(name, frame, object, member)) {
                if (member->kind != ScriptMember::Kind::Property || !member->setter || member->indexCount > 0)
                    fail(QStringLiteral("Cannot assign to '%1'").arg(member->name), name.pos);
                guarded(name.pos, [&] {
                    member->setter(*object, {}, value);
                    return Value();
                });
                return;
            }
        }
        Value *address = addressOf(name, frame);
        if (!address)
            fail(QStringLiteral("Undeclared identifier: '%1'").arg(name.name), name.pos);
        // Converted while still a local copy, so a value that does not fit the declared type
        // leaves the variable as it was. The error has no position yet; exec adds it for an
        // assignment statement.
        convertToDeclared(value, name.declared);
        *address = std::move(value);
        return;
    }
    case ExprKind::Member: {
        const auto &member = static_cast<const MemberExpr &>(target);
        const Value base = eval(*member.base, frame);
        ScriptObject &object = objectOf(base, member.base->pos);
        const ScriptMember *found = memberOf(object, member.name, member.cachedClass, member.cachedMember);
        if (!found)
            fail(QStringLiteral("Unknown member '%1' of class %2").arg(member.name, object.scriptClass().name()),
                member.pos);
        if (found->kind != ScriptMember::Kind::Property || !found->setter || found->indexCount > 0)
            fail(QStringLiteral("Cannot assign to '%1'").arg(found->name), member.pos);
        guarded(member.pos, [&] {
            found->setter(object, {}, value);
            return Value();
        });
        return;
    }
    case ExprKind::Index:
        assignIndexed(static_cast<const IndexExpr &>(target), std::move(value), frame);
        return;
    default:
        fail(QStringLiteral("Left side cannot be assigned to"), target.pos);
    }
}

// Distinguishes three targets: an indexed property, whose setter gets all indices; a variable,
// which is changed in place; and any other container, which is copied, changed and assigned back.
void Evaluator::assignIndexed(const IndexExpr &target, Value value, Frame &frame)
{
    std::vector<Value> indices;
    indices.reserve(target.indices.size());
    ScriptObject *owner = nullptr;
    if (const ScriptMember *property = indexedProperty(*target.base, frame, owner)) {
        for (const ExprPtr &i : target.indices)
            indices.push_back(eval(*i, frame));
        if (!property->setter)
            fail(QStringLiteral("Cannot assign to '%1'").arg(property->name), target.base->pos);
        if (int(indices.size()) != property->indexCount)
            fail(QStringLiteral("Wrong number of indices for property '%1'").arg(property->name), target.pos);
        guarded(target.pos, [&] {
            property->setter(*owner, indices, value);
            return Value();
        });
        return;
    }
    // The indices come before the address is taken. An index can call a routine that assigns to
    // the same variable, and the test for an object below has to see what is there afterwards.
    for (const ExprPtr &i : target.indices)
        indices.push_back(eval(*i, frame));
    if (Value *address = addressOf(*target.base, frame)) {
        if (address->isObject()) {
            ScriptObject &object = objectOf(*address, target.base->pos);
            const ScriptMember *property = object.scriptClass().defaultProperty();
            if (!property || !property->setter)
                fail(QStringLiteral("Class %1 has no default property").arg(object.scriptClass().name()), target.pos);
            guarded(target.pos, [&] {
                property->setter(object, indices, value);
                return Value();
            });
            return;
        }
        storeIndexed(*address, indices, std::move(value), target.pos);
        return;
    }
    // The container is not a variable (an element of an array, a property): change a copy and
    // store it back.
    Value container = eval(*target.base, frame);
    if (container.isObject()) {
        ScriptObject &object = objectOf(container, target.base->pos);
        const ScriptMember *property = object.scriptClass().defaultProperty();
        if (!property || !property->setter)
            fail(QStringLiteral("Class %1 has no default property").arg(object.scriptClass().name()), target.pos);
        guarded(target.pos, [&] {
            property->setter(object, indices, value);
            return Value();
        });
        return;
    }
    storeIndexed(container, indices, std::move(value), target.pos);
    assign(*target.base, std::move(container), frame);
}

// Walks down one level per index and replaces what place points to at the end. With indices 2 and
// 1 it goes to element 2, then to element 1 of that, and stores the value there. Errors of the
// array access and of the limits leave without a position.
void Evaluator::storeIndexed(Value &container, std::span<const Value> indices, Value value, SourcePos pos)
{
    Value *place = &container;
    for (size_t n = 0; n < indices.size(); ++n) {
        const Value &i = indices[n];
        if (place->isArray()) {
            // Each level is asked for its array in changeable form, since the value stored at the
            // end is written into the innermost one.
            place = &place->mutableArray().at(i.toInt64());
        } else if (place->isString() && n + 1 == indices.size()) {
            const qint64 position = i.toInt64();
            if (position < 1 || position > place->stringValue().size())
                throw wrapError(QStringLiteral("Index out of bounds"), pos, ExceptionKind::ERangeError);
            const QString replacement = value.toString();
            if (replacement.size() != 1)
                throw wrapError(QStringLiteral("Character expected"), pos);
            // The character changes in place; a text that another value shares is copied first.
            QString &text = place->mutableString();
            // Charged before the write, because the non-const access below makes QString copy
            // shared text. If a limit is reached here, the text is still unchanged.
            if (!text.isDetached()) {
                chargeWork(text.size());
                chargeMemory(qint64(text.size()) * qint64(sizeof(QChar)));
            }
            text[position - 1] = replacement.at(0);
            return;
        } else {
            throw wrapError(QStringLiteral("Array type required"), pos);
        }
    }
    *place = std::move(value);
}

} // namespace kirn::script
