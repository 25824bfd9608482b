// The script interpreter: Pascal-syntax scripts whose values are variants. A host publishes
// functions, objects, constants and classes, sets a source text, and calls the script's routines
// by name. Compiled scripts are kept by source text, so setting the same text again costs nothing.
#pragma once

#include "platform/script/evaluator.h"
#include "platform/script/host_table.h"
#include "platform/script/script_class.h"
#include "platform/script/script_error.h"
#include "platform/script/value.h"

#include <QHash>
#include <QString>

#include <functional>
#include <initializer_list>
#include <memory>
#include <span>

namespace kirn::script {

struct Program;
struct RoutineDecl;

// A routine of the compiled script, valid until the source text changes or the script is cleared.
class Routine {
public:
    Routine() = default;
    bool isValid() const { return m_routine != nullptr; }
    explicit operator bool() const { return isValid(); }
    QString name() const;
    int parameterCount() const;
    bool isFunction() const;

private:
    friend class Interpreter;
    Routine(const Program *program, const RoutineDecl *routine)
        : m_program(program)
        , m_routine(routine)
    {
    }
    const Program *m_program = nullptr;
    const RoutineDecl *m_routine = nullptr;
};

class Interpreter;

// Handler of compile and run-time errors: message and 1-based row and column of the error.
// showException starts true; a handler that clears it has dealt with the error, and the
// compilation or run then ends with ScriptAbort instead of the CompileError or RuntimeError.
using ScriptErrorHandler
    = std::function<void(Interpreter &sender, const QString &message, int row, int col, bool &showException)>;

class Interpreter {
public:
    // Starts with the core and system libraries.
    Interpreter();
    // Starts with what another interpreter published (its host()): a host that publishes the same
    // many names for every run builds them once and starts each interpreter from the copy.
    explicit Interpreter(const HostTable &host);
    ~Interpreter();
    Interpreter(const Interpreter &) = delete;
    Interpreter &operator=(const Interpreter &) = delete;

    // What scripts can reach. A name published again replaces the earlier entry. Removing a
    // routine (of the system library, say) makes its name unknown to scripts compiled afterwards;
    // false when there was none of that name.
    void addFunction(const QString &name, HostFunction function);
    bool removeFunction(const QString &name);
    void addObject(const QString &name, std::shared_ptr<ScriptObject> object);
    void addObject(const QString &name, const Value &object) { addConstant(name, object); }
    void addConstant(const QString &name, const Value &value);
    void addClass(std::shared_ptr<const ScriptClass> scriptClass);

    // Every name scripts can reach, in lower case.
    QStringList names() const { return m_host.names(); }
    const HostTable &host() const { return m_host; }

    void setLimits(const ExecutionLimits &limits);
    const ExecutionLimits &limits() const { return m_limits; }

    // Called for every compile error, and for every run-time error that ends a call from the host.
    void setOnCompileError(ScriptErrorHandler handler) { m_onCompileError = std::move(handler); }
    void setOnRuntimeError(ScriptErrorHandler handler) { m_onRuntimeError = std::move(handler); }

    // Forgets the source text and the compiled script (the cache of compiled texts stays).
    void clear();
    void setSource(const QString &source);
    const QString &source() const { return m_source; }

    // Compiles the source text unless it is compiled; raises CompileError with line and column
    // (ScriptAbort when the error handler silenced it).
    void compile();
    bool isCompiled() const { return m_evaluator != nullptr; }

    // A routine of the script by name (letter case ignored), compiling first; invalid when missing,
    // which is no error.
    Routine findRoutine(const QString &name);
    // Runs a routine; raises RuntimeError with line and column (ScriptAbort when the error handler
    // silenced it). A function gives its result, a procedure an empty value.
    Value call(const Routine &routine, std::span<const Value> args = {});
    Value call(const Routine &routine, std::initializer_list<Value> args)
    {
        return call(routine, std::span<const Value>(args.begin(), args.size()));
    }
    // Runs the main block "begin … end." of the script, if it has one.
    void run();

private:
    void hostChanged(bool namesChanged);
    void compileUnreported();
    // Runs a step of the host's and hands its script errors to the handlers.
    template <typename Function> auto reported(Function &&function);
    // Runs a call; one that a limit ended leaves no state behind for the next call.
    template <typename Function> Value releasingAfterLimit(Function &&function);

    HostTable m_host;
    ExecutionLimits m_limits;
    QString m_source;
    std::shared_ptr<Program> m_program;
    std::shared_ptr<Evaluator> m_evaluator; // shared: a running call keeps it
    QHash<QString, std::shared_ptr<Program>> m_cache;
    ScriptErrorHandler m_onCompileError;
    ScriptErrorHandler m_onRuntimeError;
    bool m_reporting = false; // a call from the host is in progress; nested calls do not report
};

} // namespace kirn::script
