#include "platform/script/interpreter.h"

#include "platform/script/ast.h"
#include "platform/script/core_library.h"
#include "platform/script/lexer.h"
#include "platform/script/parser.h"
#include "platform/script/resolver.h"
#include "platform/script/system_library.h"

namespace kirn::script {

namespace {

// Compiled texts kept per interpreter; the rules engine cycles through a handful of scripts.
constexpr int kCacheSize = 64;

// Tells the handler; raises the silent abort when it cleared the flag.
void tellHandler(Interpreter &sender, const ScriptErrorHandler &handler, const ScriptError &error)
{
    if (!handler)
        return;
    bool showException = true;
    handler(sender, error.message(), error.row(), error.col(), showException);
    if (!showException)
        throw ScriptAbort(error.message(), error.pos(), error.limit());
}

} // namespace

template <typename Function> auto Interpreter::reported(Function &&function)
{
    if (m_reporting)
        return function();
    struct Reporting {
        bool &flag;
        explicit Reporting(bool &f)
            : flag(f)
        {
            flag = true;
        }
        ~Reporting() { flag = false; }
    } reporting(m_reporting);
    try {
        return function();
    } catch (const CompileError &error) {
        tellHandler(*this, m_onCompileError, error);
        throw;
    } catch (const RuntimeError &error) {
        tellHandler(*this, m_onRuntimeError, error);
        throw;
    }
}

template <typename Function> Value Interpreter::releasingAfterLimit(Function &&function)
{
    try {
        return function();
    } catch (const RuntimeError &error) {
        // The script's global variables may hold what the limit was about: the next call starts
        // with fresh ones, and what they held is freed once the failed call has unwound.
        if (error.limit())
            m_evaluator.reset();
        throw;
    }
}

QString Routine::name() const
{
    return m_routine ? m_routine->name : QString();
}
int Routine::parameterCount() const
{
    return m_routine ? int(m_routine->params.size()) : 0;
}
bool Routine::isFunction() const
{
    return m_routine && m_routine->isFunction;
}

namespace {

// The libraries hold no state of their own, so every interpreter starts from one copy of them,
// made once; a copy shares the names until it publishes or removes one.
const HostTable &libraryHost()
{
    static const HostTable host = [] {
        HostTable libraries;
        addCoreLibrary(libraries);
        addSystemLibrary(libraries);
        return libraries;
    }();
    return host;
}

} // namespace

Interpreter::Interpreter()
    : m_host(libraryHost())
{
}

Interpreter::Interpreter(const HostTable &host)
    : m_host(host)
{
}

Interpreter::~Interpreter() = default;

void Interpreter::hostChanged(bool namesChanged)
{
    if (!namesChanged)
        return;
    // Bindings of compiled scripts point at host entries by name; bind again from the text.
    m_cache.clear();
    m_evaluator.reset();
    m_program.reset();
}

void Interpreter::addFunction(const QString &name, HostFunction function)
{
    hostChanged(m_host.addFunction(name, std::move(function)));
}

bool Interpreter::removeFunction(const QString &name)
{
    const bool removed = m_host.remove(name);
    hostChanged(removed);
    return removed;
}

void Interpreter::addObject(const QString &name, std::shared_ptr<ScriptObject> object)
{
    hostChanged(m_host.addValue(name, Value::object(std::move(object))));
}

void Interpreter::addConstant(const QString &name, const Value &value)
{
    hostChanged(m_host.addValue(name, value));
}

void Interpreter::addClass(std::shared_ptr<const ScriptClass> scriptClass)
{
    hostChanged(m_host.addClass(std::move(scriptClass)));
}

void Interpreter::setLimits(const ExecutionLimits &limits)
{
    m_limits = limits;
    m_evaluator.reset();
}

void Interpreter::clear()
{
    m_source.clear();
    m_evaluator.reset();
    m_program.reset();
}

void Interpreter::setSource(const QString &source)
{
    m_source = source;
    m_evaluator.reset();
    m_program.reset();
}

void Interpreter::compile()
{
    reported([this] { compileUnreported(); });
}

void Interpreter::compileUnreported()
{
    if (m_evaluator)
        return;
    const LimitScope limits(m_limits);
    if (!m_program) {
        auto cached = m_cache.constFind(m_source);
        if (cached != m_cache.constEnd()) {
            m_program = *cached;
        } else {
            std::shared_ptr<Program> program = Parser(Lexer(m_source).tokenize()).parseProgram();
            Resolver(m_host).resolve(*program);
            if (m_cache.size() >= kCacheSize)
                m_cache.clear();
            m_cache.insert(m_source, program);
            m_program = std::move(program);
        }
    }
    m_evaluator = std::make_shared<Evaluator>(*m_program, m_host, m_limits);
}

Routine Interpreter::findRoutine(const QString &name)
{
    compile();
    if (!m_program)
        return Routine();
    for (const auto &routine : m_program->routines) {
        if (routine->name.compare(name, Qt::CaseInsensitive) == 0)
            return Routine(m_program.get(), routine->body ? routine.get() : routine->implementation);
    }
    return Routine();
}

Value Interpreter::call(const Routine &routine, std::span<const Value> args)
{
    return reported([&] {
        compileUnreported();
        if (!routine.isValid())
            throw RuntimeError(QStringLiteral("Routine not found"), SourcePos {});
        if (routine.m_program != m_program.get())
            throw RuntimeError(
                QStringLiteral("Routine '%1' belongs to another script").arg(routine.name()), SourcePos {});
        if (args.size() > size_t(routine.m_routine->params.size()) || int(args.size()) < routine.m_routine->minArgs)
            throw RuntimeError(QStringLiteral("Wrong number of arguments for '%1'").arg(routine.m_routine->name),
                routine.m_routine->pos);
        // Keep the compiled script alive while it runs, even if the host sets a new text meanwhile.
        std::shared_ptr<Program> program = m_program;
        std::shared_ptr<Evaluator> evaluator = m_evaluator;
        return releasingAfterLimit([&] { return evaluator->call(*routine.m_routine, args); });
    });
}

void Interpreter::run()
{
    reported([this] {
        compileUnreported();
        std::shared_ptr<Program> program = m_program;
        std::shared_ptr<Evaluator> evaluator = m_evaluator;
        releasingAfterLimit([&] {
            evaluator->runMain();
            return Value();
        });
    });
}

} // namespace kirn::script
