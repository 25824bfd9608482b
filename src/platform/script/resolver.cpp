/*
 * Binds the names of a parsed script to slots, constants, routines and host entries, and writes
 * the results into the syntax tree for the evaluator. resolve() declares globals and routine
 * headings first, then walks the routine bodies and finally the main block. Declarations live in a
 * stack of scopes, which resolveName searches from the inside out before it asks the host table.
 * The current frame, nesting level, loop depth and open with and except blocks are shared state,
 * so whatever opens a routine, loop or block has to restore them when it leaves. Errors found here
 * surface as CompileError with a source position.
 */
#include "platform/script/resolver.h"

#include "platform/script/value_operators.h"

namespace kirn::script {

namespace {

[[noreturn]] void fail(const QString &message, SourcePos pos)
{
    throw CompileError(message, pos);
}

[[noreturn]] void failUndeclared(const QString &name, SourcePos pos)
{
    fail(QStringLiteral("Undeclared identifier: '%1'").arg(name), pos);
}

// Static arrays beyond this many elements are refused rather than allocated.
constexpr qint64 kMaxStaticArray = 1 << 20;

// Needs variable.declared to be filled in beforehand, because a variable without bounds takes its
// starting value from that type.
void setInitialValue(VarDecl &variable)
{
    if (!variable.hasBounds) {
        variable.initialValue = initialValueOf(variable.declared);
        return;
    }
    // Both bounds are inclusive: 1..3 gives 3 - 1 + 1 = 3 elements, and 5..4 gives 0, which passes
    // here as an empty array. A count of exactly kMaxStaticArray, 1048576, is still accepted.
    const qint64 count = variable.arrayHigh - variable.arrayLow + 1;
    if (count < 0 || count > kMaxStaticArray)
        throw CompileError(QStringLiteral("Array bounds out of range"), variable.pos);
    // Elements start from typeName and not from variable.declared, which is Variant for an array.
    // The low bound is handed over too, so that an array of 1..3 is indexed from 1.
    variable.initialValue = Value::array(
        std::vector<Value>(size_t(count), initialValueOf(declaredTypeOf(variable.typeName))), variable.arrayLow);
}

// An array variable holds any array; its element type does not convert the variable.
DeclaredType declaredTypeOfVariable(const VarDecl &variable)
{
    return variable.isArray ? DeclaredType::Variant : declaredTypeOf(variable.typeName);
}

// Only meaningful once the expression has been resolved, because a name is judged by its binding.
// Members and indexed elements pass without a look at what they belong to.
bool isAssignable(const Expr &expression)
{
    if (expression.kind == ExprKind::Member || expression.kind == ExprKind::Index)
        return true;
    if (expression.kind != ExprKind::Name)
        return false;
    const auto &name = static_cast<const NameExpr &>(expression);
    switch (name.binding) {
    case Binding::Local:
    case Binding::VarParam:
    case Binding::Global:
        return true;
    // An unbound name can be assigned to only inside a with statement, where it may be a member of
    // one of the objects.
    case Binding::Unresolved:
        return !name.withSlots.empty();
    default:
        return false;
    }
}

} // namespace

Resolver::Resolver(const HostTable &host)
    : m_host(host)
{
}

// Keys are lower case, so Count and COUNT collide. Only the innermost scope is checked: a local
// may hide a global or a variable of an enclosing routine.
void Resolver::declare(const QString &name, SourcePos pos, Symbol symbol)
{
    Scope &scope = m_scopes.back();
    const QString key = name.toLower();
    if (scope.symbols.contains(key))
        fail(QStringLiteral("Identifier redeclared: '%1'").arg(name), pos);
    scope.symbols.insert(key, std::move(symbol));
}

// The nearest declaration wins. The result points into the hash of its scope, so it must not be
// kept across a later declare or the end of that scope. Null means that the script declares no
// such name, and resolveName then goes on to the host table.
const Resolver::Symbol *Resolver::lookup(const QString &name, int *scopeIndex) const
{
    const QString key = name.toLower();
    for (int i = int(m_scopes.size()) - 1; i >= 0; --i) {
        auto it = m_scopes[size_t(i)].symbols.constFind(key);
        if (it != m_scopes[size_t(i)].symbols.constEnd()) {
            if (scopeIndex)
                *scopeIndex = i;
            return &*it;
        }
    }
    return nullptr;
}

// Takes the next index in the frame that m_frameSize points to. Slots are not given back when a
// block ends, so the counter finishes as the size the frame needs. A function with two parameters
// and one local uses slot 0 for the result, 1 and 2 for the parameters and 3 for the local, which
// makes a frame of 4.
int Resolver::allocateSlot()
{
    return (*m_frameSize)++;
}

void Resolver::resolve(Program &program)
{
    m_program = &program;
    m_scopes.clear();
    m_scopes.push_back(Scope {});
    m_level = 0;
    // Slots for with-objects and exceptions of the main block come from this frame. Global
    // variables are numbered apart from it, by globalCount.
    m_frameSize = &program.mainFrameSize;

    declareConsts(program.consts);
    for (VarDecl &variable : program.vars) {
        variable.slot = program.globalCount++;
        variable.declared = declaredTypeOfVariable(variable);
        Symbol symbol { Symbol::Kind::Global };
        symbol.slot = variable.slot;
        symbol.declared = variable.declared;
        declare(variable.name, variable.pos, symbol);
    }
    // A second pass, after all globals are declared: an initializer that names a later variable is
    // found and refused as not constant, instead of being reported as undeclared.
    for (VarDecl &variable : program.vars) {
        if (variable.initializer)
            variable.initialValue = constantValue(*variable.initializer);
        else
            setInitialValue(variable);
    }
    // All headings are declared before the first body is walked, so routines can call each other
    // in either direction without a forward declaration.
    declareRoutines(program.routines, nullptr);
    for (auto &routine : program.routines) {
        if (routine->body)
            resolveRoutine(*routine);
    }
    if (program.main)
        resolveStatements(program.main->body);
}

void Resolver::declareConsts(std::vector<ConstDecl> &consts)
{
    for (ConstDecl &constant : consts) {
        Symbol symbol { Symbol::Kind::Constant };
        // The value is computed before the name is declared, so a constant can build on earlier
        // ones but not on itself. With A = 2 and B = A * 3, B becomes 6.
        symbol.constant = constantValue(*constant.value);
        declare(constant.name, constant.pos, symbol);
    }
}

// Adds the headings to the current scope, joins forward declarations with their bodies and works
// out argument counts. The bodies stay untouched; the caller passes them to resolveRoutine
// afterwards, which relies on the level set here.
void Resolver::declareRoutines(std::vector<std::unique_ptr<RoutineDecl>> &routines, RoutineDecl *parent)
{
    Scope &scope = m_scopes.back();
    for (auto &routine : routines) {
        routine->parent = parent;
        routine->level = m_level + 1;
        const QString key = routine->name.toLower();
        auto it = scope.symbols.find(key);
        // A body completes an earlier forward heading only while that heading has none. A second
        // body falls through to declare and is reported as redeclared, since the symbol then
        // points at the first body.
        if (it != scope.symbols.end() && it->kind == Symbol::Kind::Routine && it->routine->isForward
            && !it->routine->implementation && !routine->isForward) {
            RoutineDecl *forward = it->routine;
            forward->implementation = routine.get();
            // The body may leave out what the forward heading already said. The parameters are
            // moved, not copied, so the forward node ends up without them, and calls have to reach
            // the implementation through the symbol redirected below.
            if (routine->params.empty())
                routine->params = std::move(forward->params);
            if (routine->resultTypeName.isEmpty())
                routine->resultTypeName = forward->resultTypeName;
            routine->isFunction = routine->isFunction || forward->isFunction;
            it->routine = routine.get();
            continue;
        }
        Symbol symbol { Symbol::Kind::Routine };
        symbol.routine = routine.get();
        declare(routine->name, routine->pos, symbol);
    }
    // Needs its own pass, because the body may stand anywhere after the forward heading in the
    // list.
    for (auto &routine : routines) {
        if (routine->isForward && !routine->implementation)
            fail(QStringLiteral("Unsatisfied forward or external declaration: '%1'").arg(routine->name), routine->pos);
    }
    // Argument counts are known before any body refers to a routine.
    for (auto &routine : routines) {
        routine->minArgs = 0;
        routine->hasReferenceParams = false;
        routine->resultType = declaredTypeOf(routine->resultTypeName);
        for (ParamDecl &param : routine->params) {
            param.declared = declaredTypeOf(param.typeName);
            routine->hasReferenceParams = routine->hasReferenceParams || param.byReference;
        }
        // Counting stops at the first default value: for (a, b, c = 1) minArgs is 2, while the
        // size of the parameter list, 3, serves as the upper limit in resolveCall.
        for (const ParamDecl &param : routine->params) {
            if (param.defaultValue)
                break;
            ++routine->minArgs;
        }
    }
}

// Gives the routine a fresh frame, loop depth and with and except lists, and puts the caller's
// back at the end. This matters because nested routines are resolved by recursion while the
// enclosing one is only partly done. The routine must have a body.
void Resolver::resolveRoutine(RoutineDecl &routine)
{
    int *savedFrame = m_frameSize;
    const int savedLevel = m_level;
    const int savedLoops = m_loopDepth;
    auto savedExceptions = std::move(m_exceptionSlots);
    auto savedWith = std::move(m_withSlots);
    m_exceptionSlots.clear();
    m_withSlots.clear();
    m_loopDepth = 0;
    m_level = routine.level;
    m_frameSize = &routine.frameSize;
    routine.frameSize = 0;
    m_scopes.push_back(Scope { routine.level, &routine, {} });

    // The result takes slot 0, ahead of the parameters. The scope is still empty, so a plain
    // insert is enough, and a parameter or local called Result is later reported as redeclared.
    if (routine.isFunction) {
        routine.resultSlot = allocateSlot();
        Symbol result { Symbol::Kind::Variable, routine.level, routine.resultSlot };
        result.declared = routine.resultType;
        m_scopes.back().symbols.insert(QStringLiteral("result"), result);
    }
    // Parameters take slots in their declared order: parameter i gets slot i in a procedure and i
    // + 1 in a function. Anything that allocates a slot before this loop shifts them.
    for (ParamDecl &param : routine.params) {
        Symbol symbol { param.byReference ? Symbol::Kind::VarParam : Symbol::Kind::Variable, routine.level,
            allocateSlot() };
        symbol.declared = param.declared;
        if (param.defaultValue)
            param.defaultConstant = constantValue(*param.defaultValue);
        declare(param.name, param.pos, symbol);
    }
    declareConsts(routine.consts);
    for (VarDecl &variable : routine.vars) {
        variable.slot = allocateSlot();
        variable.declared = declaredTypeOfVariable(variable);
        Symbol symbol { Symbol::Kind::Variable, routine.level, variable.slot };
        symbol.declared = variable.declared;
        declare(variable.name, variable.pos, symbol);
        if (variable.initializer)
            variable.initialValue = constantValue(*variable.initializer);
        else
            setInitialValue(variable);
    }
    // Comes after the parameters and locals, which nested bodies may use, and before the
    // statements, which may call the nested routines.
    declareRoutines(routine.routines, &routine);
    for (auto &nested : routine.routines) {
        if (nested->body)
            resolveRoutine(*nested);
    }
    resolveStatements(routine.body->body);

    m_scopes.pop_back();
    m_frameSize = savedFrame;
    m_level = savedLevel;
    m_loopDepth = savedLoops;
    m_exceptionSlots = std::move(savedExceptions);
    m_withSlots = std::move(savedWith);
}

// Resolves the expression and computes it at once, recursing into the operands. Names qualify only
// if they are bound to a script constant or a host value, and a host value is read at this moment.
// Other kinds of expression, such as calls, end in the error at the bottom.
Value Resolver::constantValue(Expr &expression)
{
    resolveExpr(expression);
    try {
        switch (expression.kind) {
        case ExprKind::Literal:
            return static_cast<LiteralExpr &>(expression).value;
        case ExprKind::Name: {
            auto &name = static_cast<NameExpr &>(expression);
            if (name.binding == Binding::Constant)
                return name.constant;
            if (name.binding == Binding::HostValue)
                return m_host.value(name.index);
            break;
        }
        case ExprKind::Unary: {
            auto &unary = static_cast<UnaryExpr &>(expression);
            return unaryOperation(unary.op, constantValue(*unary.operand));
        }
        // There is no short circuit here: the right side is computed even when the left already
        // decides an and or an or, so both sides have to be constant and valid.
        case ExprKind::Binary:
        case ExprKind::AndThen:
        case ExprKind::OrElse: {
            auto &binary = static_cast<BinaryExpr &>(expression);
            return binaryOperation(binary.op, constantValue(*binary.left), constantValue(*binary.right));
        }
        case ExprKind::ArrayLiteral: {
            std::vector<Value> items;
            for (auto &element : static_cast<ArrayLiteralExpr &>(expression).elements)
                items.push_back(constantValue(*element));
            return Value::array(std::move(items));
        }
        default:
            break;
        }
    } catch (const ValueError &error) {
        // An operator that throws ValueError is reported as a compile error at this expression, so
        // the failure carries a place in the script.
        fail(error.message(), expression.pos);
    }
    fail(QStringLiteral("Constant expression expected"), expression.pos);
}

void Resolver::resolveStatements(std::vector<StmtPtr> &statements)
{
    for (auto &statement : statements)
        resolveStatement(*statement);
}

void Resolver::resolveStatement(Stmt &statement)
{
    switch (statement.kind) {
    case StmtKind::Empty:
        return;
    case StmtKind::Assign: {
        auto &assign = static_cast<AssignStmt &>(statement);
        resolveAssignTarget(*assign.target);
        resolveExpr(*assign.value);
        // Recognizes s := s + x, where the left operand is the very variable being assigned.
        // Binding, index and depth must all agree, since slot 2 at depth 0 and slot 2 at depth 1
        // are different variables. In (s + a) + b the left operand is itself a sum, so it does not
        // match. Inside a with statement the name could mean a member, so the pattern is not
        // looked for.
        if (assign.target->kind == ExprKind::Name && assign.value->kind == ExprKind::Binary) {
            const auto &target = static_cast<const NameExpr &>(*assign.target);
            const auto &sum = static_cast<const BinaryExpr &>(*assign.value);
            if (sum.op == BinaryOp::Add && sum.left->kind == ExprKind::Name && target.withSlots.empty()) {
                const auto &left = static_cast<const NameExpr &>(*sum.left);
                assign.appendsToTarget = (target.binding == Binding::Local || target.binding == Binding::Global
                                             || target.binding == Binding::VarParam)
                    && left.binding == target.binding && left.index == target.index && left.depth == target.depth;
            }
        }
        return;
    }
    case StmtKind::Call: {
        auto &call = static_cast<CallStmt &>(statement);
        if (call.call->kind == ExprKind::Name) {
            auto &name = static_cast<NameExpr &>(*call.call);
            // A name standing alone as a statement is a call without arguments, so variables and
            // constants are refused. Unresolved gets this far only inside a with statement;
            // elsewhere resolveName has already thrown.
            resolveName(name, false);
            if (name.binding != Binding::Routine && name.binding != Binding::HostFunction
                && name.binding != Binding::Unresolved)
                fail(QStringLiteral("Statement expected"), name.pos);
        } else {
            resolveExpr(*call.call);
        }
        return;
    }
    case StmtKind::Compound:
        resolveStatements(static_cast<CompoundStmt &>(statement).body);
        return;
    case StmtKind::If: {
        auto &branch = static_cast<IfStmt &>(statement);
        resolveExpr(*branch.condition);
        resolveStatement(*branch.thenBranch);
        if (branch.elseBranch)
            resolveStatement(*branch.elseBranch);
        return;
    }
    case StmtKind::Case: {
        auto &selection = static_cast<CaseStmt &>(statement);
        resolveExpr(*selection.selector);
        for (CaseBranch &branch : selection.branches) {
            for (SetElement &label : branch.labels) {
                resolveExpr(*label.low);
                if (label.high)
                    resolveExpr(*label.high);
            }
            resolveStatement(*branch.body);
        }
        resolveStatements(selection.elseBody);
        return;
    }
    case StmtKind::For: {
        auto &loop = static_cast<ForStmt &>(statement);
        auto &variable = static_cast<NameExpr &>(*loop.variable);
        resolveName(variable, false);
        if (variable.binding != Binding::Local && variable.binding != Binding::Global
            && variable.binding != Binding::VarParam)
            fail(QStringLiteral("Illegal counter variable"), variable.pos);
        resolveExpr(*loop.from);
        resolveExpr(*loop.to);
        // Raised around the body only and lowered again after it. A counter rather than a flag is
        // needed so that leaving an inner loop still permits Break in the outer one.
        ++m_loopDepth;
        resolveStatement(*loop.body);
        --m_loopDepth;
        return;
    }
    case StmtKind::While: {
        auto &loop = static_cast<WhileStmt &>(statement);
        resolveExpr(*loop.condition);
        ++m_loopDepth;
        resolveStatement(*loop.body);
        --m_loopDepth;
        return;
    }
    case StmtKind::Repeat: {
        auto &loop = static_cast<RepeatStmt &>(statement);
        ++m_loopDepth;
        resolveStatements(loop.body);
        --m_loopDepth;
        resolveExpr(*loop.condition);
        return;
    }
    case StmtKind::TryExcept: {
        auto &block = static_cast<TryExceptStmt &>(statement);
        resolveStatements(block.body);
        // Taken and pushed only after the try body is resolved: a bare raise in that body belongs
        // to an enclosing except block, while one in the handlers or the except part belongs to
        // this one.
        block.exceptionSlot = allocateSlot();
        m_exceptionSlots.push_back(block.exceptionSlot);
        for (ExceptHandler &handler : block.handlers) {
            handler.scriptClass = classNamed(handler.className, handler.pos);
            // Each handler has its own scope, so two handlers can both call their variable E. The
            // scope repeats the current level and routine because Exit and assignments to a
            // function name read the routine from the scope stack, and the variable lives in the
            // current frame.
            m_scopes.push_back(Scope { m_level, m_scopes.back().routine, {} });
            if (!handler.variable.isEmpty()) {
                handler.slot = allocateSlot();
                declare(handler.variable, handler.pos, Symbol { Symbol::Kind::Variable, m_level, handler.slot });
            }
            resolveStatement(*handler.body);
            m_scopes.pop_back();
        }
        resolveStatements(block.exceptBody);
        m_exceptionSlots.pop_back();
        return;
    }
    case StmtKind::TryFinally: {
        auto &block = static_cast<TryFinallyStmt &>(statement);
        resolveStatements(block.body);
        resolveStatements(block.finallyBody);
        return;
    }
    case StmtKind::Raise: {
        auto &raise = static_cast<RaiseStmt &>(statement);
        // Without an expression, raise refers to the innermost except block of the same routine,
        // as resolveRoutine starts each routine with an empty list.
        if (raise.exception)
            resolveExpr(*raise.exception);
        else if (!m_exceptionSlots.empty())
            raise.reraiseSlot = m_exceptionSlots.back();
        return;
    }
    case StmtKind::Exit: {
        auto &exit = static_cast<ExitStmt &>(statement);
        RoutineDecl *routine = m_scopes.back().routine;
        // The value goes to the same slot as Result. The routine is null in the main block, so
        // Exit with a value is refused there as in a procedure.
        if (exit.value) {
            if (!routine || !routine->isFunction)
                fail(QStringLiteral("Procedure cannot return a value"), exit.pos);
            resolveExpr(*exit.value);
            exit.resultSlot = routine->resultSlot;
        }
        return;
    }
    case StmtKind::Break:
    case StmtKind::Continue:
        if (m_loopDepth == 0)
            fail(QStringLiteral("BREAK or CONTINUE outside of loop"), statement.pos);
        return;
    case StmtKind::With: {
        auto &with = static_cast<WithStmt &>(statement);
        // Objects are opened one by one, so in "with A, B" the expression for B can already name a
        // member of A. Each object gets a frame slot of its own, and after the body exactly as
        // many entries are dropped as were added.
        for (auto &object : with.objects) {
            resolveExpr(*object);
            const int slot = allocateSlot();
            with.objectSlots.push_back(slot);
            m_withSlots.push_back(WithSlot { 0, slot });
        }
        resolveStatement(*with.body);
        m_withSlots.resize(m_withSlots.size() - with.objects.size());
        return;
    }
    }
}

void Resolver::resolveAssignTarget(Expr &target)
{
    if (target.kind == ExprKind::Name) {
        auto &name = static_cast<NameExpr &>(target);
        int scopeIndex = -1;
        const Symbol *symbol = lookup(name.name, &scopeIndex);
        // Assigning to the name of a function sets its result, also from a routine nested in it.
        if (symbol && symbol->kind == Symbol::Kind::Routine && symbol->routine->isFunction) {
            // The function name stands for the result only while the function is being resolved,
            // that is, while its scope is on the stack. Elsewhere it falls through, binds as a
            // routine and is refused as a target. From a routine at level 2 inside a function at
            // level 1 the depth is 2 - 1 = 1.
            for (int i = int(m_scopes.size()) - 1; i >= 0; --i) {
                if (m_scopes[size_t(i)].routine == symbol->routine) {
                    name.binding = Binding::Local;
                    name.index = symbol->routine->resultSlot;
                    name.depth = m_level - symbol->routine->level;
                    name.declared = symbol->routine->resultType;
                    name.withSlots.assign(m_withSlots.rbegin(), m_withSlots.rend());
                    return;
                }
            }
        }
        resolveName(name, false);
        if (!isAssignable(name))
            fail(QStringLiteral("Left side cannot be assigned to"), name.pos);
        return;
    }
    resolveExpr(target);
}

// Script declarations come first, then host entries, then the built-in words, so a script can even
// redeclare True. If none fits, the binding is left alone inside a with statement and the name is
// an error outside one.
void Resolver::resolveName(NameExpr &name, bool asMemberBase)
{
    // m_withSlots ends with the innermost object, and reversing it puts that one first. The list
    // is filled even if the name also binds below, and a non-empty list makes setAccess and
    // several checks hold back, because the name may be a member instead.
    name.withSlots.assign(m_withSlots.rbegin(), m_withSlots.rend());
    if (const Symbol *symbol = lookup(name.name)) {
        switch (symbol->kind) {
        case Symbol::Kind::Variable:
            name.binding = Binding::Local;
            name.index = symbol->slot;
            // Counts the routine levels between use and declaration: 0 for a variable of the
            // current routine, 1 when a level 2 routine uses a variable of the level 1 routine
            // around it.
            name.depth = m_level - symbol->level;
            name.declared = symbol->declared;
            return;
        case Symbol::Kind::VarParam:
            name.binding = Binding::VarParam;
            name.index = symbol->slot;
            name.depth = m_level - symbol->level;
            name.declared = symbol->declared;
            return;
        case Symbol::Kind::Global:
            name.binding = Binding::Global;
            name.index = symbol->slot;
            name.declared = symbol->declared;
            return;
        case Symbol::Kind::Constant:
            name.binding = Binding::Constant;
            name.constant = symbol->constant;
            return;
        case Symbol::Kind::Routine:
            name.binding = Binding::Routine;
            name.routine = symbol->routine;
            return;
        }
    }
    if (const HostTable::Entry *entry = m_host.find(name.name)) {
        name.index = entry->index;
        switch (entry->kind) {
        case HostTable::Kind::Function:
            name.binding = Binding::HostFunction;
            return;
        case HostTable::Kind::Value:
            name.binding = Binding::HostValue;
            return;
        case HostTable::Kind::Class:
            // A class name alone is a class reference (o.ClassType = EConvertError).
            name.binding = Binding::Class;
            name.scriptClass = m_host.scriptClass(entry->index);
            return;
        }
    }
    const QString key = name.name.toLower();
    if (key == u"true" || key == u"false") {
        name.binding = Binding::Constant;
        name.constant = Value(key == u"true");
        return;
    }
    if (key == u"null" || key == u"unassigned") {
        name.binding = Binding::Constant;
        name.constant = key == u"null" ? Value::null() : Value();
        return;
    }
    // Known only before a dot or as a call with a single argument. Anywhere else the name counts
    // as undeclared, unless a with-object may supply it.
    if (key == u"exception" && asMemberBase) {
        name.binding = Binding::Class;
        name.scriptClass = &ExceptionObject::exceptionClass();
        return;
    }
    if (!name.withSlots.empty())
        return; // a member of a with-object, found when the statement runs
    failUndeclared(name.name, name.pos);
}

// The host table is asked first, so a host class named Exception takes precedence over the
// built-in one. Script declarations are not consulted.
const ScriptClass *Resolver::classNamed(const QString &name, SourcePos pos) const
{
    const HostTable::Entry *entry = m_host.find(name);
    if (entry && entry->kind == HostTable::Kind::Class)
        return m_host.scriptClass(entry->index);
    if (name.compare(QStringLiteral("Exception"), Qt::CaseInsensitive) == 0)
        return &ExceptionObject::exceptionClass();
    failUndeclared(name, pos);
}

// Both limits are inclusive, and a negative maxArgs means no upper limit. Bit i of varParams marks
// argument i as passed by reference: 5, binary 101, requires arguments 0 and 2 to be assignable.
void Resolver::checkArguments(const CallExpr &call, int minArgs, int maxArgs, quint32 varParams)
{
    const int count = int(call.args.size());
    if (count < minArgs)
        fail(QStringLiteral("Not enough actual parameters"), call.pos);
    if (maxArgs >= 0 && count > maxArgs)
        fail(QStringLiteral("Too many actual parameters"), call.pos);
    // Stops at 32 because the mask has 32 bits and a shift by 32 or more is undefined.
    for (int i = 0; i < count && i < 32; ++i) {
        if ((varParams >> i) & 1u) {
            if (!isAssignable(*call.args[size_t(i)]))
                fail(QStringLiteral("Variable required"), call.args[size_t(i)]->pos);
        }
    }
}

void Resolver::resolveCall(CallExpr &call)
{
    // Has to come before the checks below, since isAssignable looks at the bindings of the
    // arguments.
    for (auto &argument : call.args)
        resolveExpr(*argument);
    // Only the object before the dot is bound here; neither the method name nor its argument count
    // is checked at this stage.
    if (call.callee->kind == ExprKind::Member) {
        resolveExpr(*call.callee, false);
        return;
    }
    auto &name = static_cast<NameExpr &>(*call.callee);
    // One argument after a class name may be a typecast, Exception(E) included.
    resolveName(name, call.args.size() == 1);
    switch (name.binding) {
    case Binding::Class:
        // A hard typecast, TStringList(o): the object itself, taken as that class.
        if (call.args.size() != 1 || !name.withSlots.empty())
            fail(QStringLiteral("Routine expected: '%1'").arg(name.name), name.pos);
        return;
    case Binding::Routine: {
        RoutineDecl &routine = *name.routine;
        quint32 varParams = 0;
        for (size_t i = 0; i < routine.params.size() && i < 32; ++i) {
            if (routine.params[i].byReference)
                varParams |= 1u << i;
        }
        checkArguments(call, routine.minArgs, int(routine.params.size()), varParams);
        // The mask covers the first 32 parameters only, so the remaining ones are checked directly
        // against the declaration.
        if (routine.params.size() > 32) {
            for (size_t i = 32; i < routine.params.size() && i < call.args.size(); ++i) {
                if (routine.params[i].byReference && !isAssignable(*call.args[i]))
                    fail(QStringLiteral("Variable required"), call.args[i]->pos);
            }
        }
        return;
    }
    case Binding::HostFunction: {
        const HostFunction &function = m_host.function(name.index);
        checkArguments(call, function.minArgs, function.maxArgs, function.varParams);
        return;
    }
    case Binding::Unresolved:
        return;
    default:
        if (!name.withSlots.empty())
            return; // may be a method of a with-object
        fail(QStringLiteral("Routine expected: '%1'").arg(name.name), name.pos);
    }
}

namespace {

// Literals, constants and plain variables are read in place by the evaluator.
void setAccess(Expr &expression)
{
    // Accepts only literals and names, as the cast below is unchecked. fixedValue points into the
    // node itself, so the node has to stay alive and in place for as long as the pointer is used.
    if (expression.kind == ExprKind::Literal) {
        expression.access = OperandAccess::Fixed;
        expression.fixedValue = &static_cast<LiteralExpr &>(expression).value;
        return;
    }
    auto &name = static_cast<NameExpr &>(expression);
    // The name may turn out to be a member of a with-object, so it must not be marked for direct
    // reading.
    if (!name.withSlots.empty())
        return;
    switch (name.binding) {
    case Binding::Constant:
        name.access = OperandAccess::Fixed;
        name.fixedValue = &name.constant;
        return;
    case Binding::Local:
        // Local is reserved for slots of the current frame. A variable of an enclosing routine
        // needs its depth as well and is marked Variable.
        name.access = name.depth == 0 ? OperandAccess::Local : OperandAccess::Variable;
        return;
    case Binding::VarParam:
    case Binding::Global:
        name.access = OperandAccess::Variable;
        return;
    default:
        return;
    }
}

// Appends the steps of an integer expression and describes its value as an operand; false when a
// part is something else.
bool appendIntegerCode(const Expr &expression, std::vector<IntegerStep> &code, IntegerOperand &operand)
{
    switch (expression.access) {
    case OperandAccess::None:
        break;
    case OperandAccess::Fixed:
        // A constant that is no integer never computes as one.
        if (!expression.fixedValue->isInteger())
            return false;
        operand = IntegerOperand { .kind = IntegerOperand::Kind::Immediate,
            .wide = expression.fixedValue->type() == ValueType::Int64,
            .number = expression.fixedValue->intValue() };
        return true;
    // A variable is accepted whatever its declared type, so having integer code does not prove
    // that the operands hold integers when the script runs.
    case OperandAccess::Local:
        operand = IntegerOperand { .kind = IntegerOperand::Kind::Local,
            .index = static_cast<const NameExpr &>(expression).index };
        return true;
    case OperandAccess::Variable:
        operand = IntegerOperand { .kind = IntegerOperand::Kind::Variable, .expression = &expression };
        return true;
    }
    if (expression.kind != ExprKind::Binary)
        return false;
    const auto &binary = static_cast<const BinaryExpr &>(expression);
    switch (binary.op) {
    case BinaryOp::Add:
    case BinaryOp::Subtract:
    case BinaryOp::Multiply:
    case BinaryOp::IntDivide:
    case BinaryOp::Modulo:
        break;
    default:
        return false;
    }
    // Operands are appended before their operator, so a step refers only to partial results of
    // earlier steps. For a * b + c * d, step 0 is a * b, step 1 is c * d, and step 2 adds partials
    // 0 and 1.
    IntegerStep step { binary.op, {}, {} };
    if (!appendIntegerCode(*binary.left, code, step.left) || !appendIntegerCode(*binary.right, code, step.right))
        return false;
    // Bounded, so that the evaluator keeps the partial results in a fixed array.
    if (code.size() >= size_t(kMaxIntegerSteps))
        return false;
    code.push_back(step);
    operand = IntegerOperand { .kind = IntegerOperand::Kind::Partial, .index = int(code.size()) - 1 };
    return true;
}

} // namespace

void Resolver::resolveExpr(Expr &expression, bool asMemberBase)
{
    switch (expression.kind) {
    case ExprKind::Literal:
        setAccess(expression);
        return;
    case ExprKind::Name: {
        auto &name = static_cast<NameExpr &>(expression);
        resolveName(name, asMemberBase);
        setAccess(name);
        // A routine named without an argument list gets no arguments, so one with required
        // parameters is refused. Inside a with statement the name may be a member, and the check
        // is skipped.
        if (name.binding == Binding::Routine && name.routine->minArgs > 0 && name.withSlots.empty())
            fail(QStringLiteral("Not enough actual parameters"), name.pos);
        if (name.binding == Binding::HostFunction && m_host.function(name.index).minArgs > 0 && name.withSlots.empty())
            fail(QStringLiteral("Not enough actual parameters"), name.pos);
        return;
    }
    case ExprKind::Call:
        resolveCall(static_cast<CallExpr &>(expression));
        return;
    case ExprKind::Member:
        resolveExpr(*static_cast<MemberExpr &>(expression).base, true);
        return;
    case ExprKind::Index: {
        auto &index = static_cast<IndexExpr &>(expression);
        resolveExpr(*index.base);
        for (auto &i : index.indices)
            resolveExpr(*i);
        return;
    }
    case ExprKind::Unary:
        resolveExpr(*static_cast<UnaryExpr &>(expression).operand);
        return;
    case ExprKind::Binary:
    case ExprKind::AndThen:
    case ExprKind::OrElse: {
        auto &binary = static_cast<BinaryExpr &>(expression);
        resolveExpr(*binary.left);
        resolveExpr(*binary.right);
        // The operands must be resolved first, as appendIntegerCode reads their access. A failed
        // attempt can leave some steps behind, hence the clear. Smaller parts keep their own code:
        // in a * b + 'x' the sum has none, but a * b does.
        IntegerOperand result;
        if (binary.kind == ExprKind::Binary && !appendIntegerCode(binary, binary.integerCode, result))
            binary.integerCode.clear();
        return;
    }
    case ExprKind::In: {
        auto &in = static_cast<InExpr &>(expression);
        resolveExpr(*in.value);
        for (SetElement &element : in.elements) {
            resolveExpr(*element.low);
            if (element.high)
                resolveExpr(*element.high);
        }
        if (in.setValue)
            resolveExpr(*in.setValue);
        return;
    }
    case ExprKind::ArrayLiteral:
        for (auto &element : static_cast<ArrayLiteralExpr &>(expression).elements)
            resolveExpr(*element);
        return;
    case ExprKind::ClassTest: {
        auto &test = static_cast<ClassTestExpr &>(expression);
        resolveExpr(*test.value);
        test.scriptClass = classNamed(test.className, test.classPos);
        return;
    }
    case ExprKind::WidthFormat: {
        auto &formatted = static_cast<WidthFormatExpr &>(expression);
        resolveExpr(*formatted.value);
        resolveExpr(*formatted.width);
        if (formatted.decimals)
            resolveExpr(*formatted.decimals);
        return;
    }
    }
}

} // namespace kirn::script
