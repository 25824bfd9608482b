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

class Interpreter {
public:
    Interpreter();
    ~Interpreter();
    Interpreter(const Interpreter &) = delete;
    Interpreter &operator=(const Interpreter &) = delete;

    // What scripts can reach. A name published again replaces the earlier entry.
    void addFunction(const QString &name, HostFunction function);
    bool removeFunction(const QString &name);
    void addObject(const QString &name, std::shared_ptr<ScriptObject> object);
    void addConstant(const QString &name, const Value &value);
    void addClass(std::shared_ptr<const ScriptClass> scriptClass);

    void setLimits(const ExecutionLimits &limits);
    const ExecutionLimits &limits() const { return m_limits; }

    // Forgets the source text and the compiled script (the cache of compiled texts stays).
    void clear();
    void setSource(const QString &source);
    const QString &source() const { return m_source; }

    // Compiles the source text unless it is compiled; raises CompileError with line and column.
    void compile();
    bool isCompiled() const { return m_evaluator != nullptr; }

    // A routine of the script by name (letter case ignored), compiling first; invalid when missing.
    Routine findRoutine(const QString &name);
    // Runs a routine; raises RuntimeError with line and column. A function gives its result, a
    // procedure an empty value.
    Value call(const Routine &routine, std::span<const Value> args = {});
    // Runs the main block "begin … end." of the script, if it has one.
    void run();

private:
    void hostChanged(bool namesChanged);

    HostTable m_host;
    ExecutionLimits m_limits;
    QString m_source;
    std::shared_ptr<Program> m_program;
    std::shared_ptr<Evaluator> m_evaluator; // shared: a running call keeps it
    QHash<QString, std::shared_ptr<Program>> m_cache;
};

} // namespace kirn::script
