// Errors of scripts: compile and run-time errors carry the 1-based line and column of the token
// where they arose.
#pragma once

#include "helpers/error.h"
#include "platform/script/sandbox.h"
#include "platform/script/value.h"

#include <optional>

namespace kirn::script {

struct SourcePos {
    int row = 0;
    int col = 0;
};

class ScriptError : public kirn::Error {
public:
    ScriptError(const QString &message, SourcePos pos, std::optional<LimitKind> limit = {})
        : kirn::Error(message)
        , m_pos(pos)
        , m_limit(limit)
    {
    }
    int row() const { return m_pos.row; }
    int col() const { return m_pos.col; }
    SourcePos pos() const { return m_pos; }
    // The bound of the sandbox that ended the run, when one did rather than a fault of the script.
    std::optional<LimitKind> limit() const { return m_limit; }

private:
    SourcePos m_pos;
    std::optional<LimitKind> m_limit;
};

class CompileError : public ScriptError {
public:
    using ScriptError::ScriptError;
};

// A run-time error, or an exception that a script raised and nothing caught. The exception object
// the script sees in "on E: Exception do" travels with it.
class RuntimeError : public ScriptError {
public:
    RuntimeError(const QString &message, SourcePos pos, Value exceptionObject = {}, std::optional<LimitKind> limit = {})
        : ScriptError(message, pos, limit)
        , m_exceptionObject(std::move(exceptionObject))
    {
    }
    const Value &exceptionObject() const { return m_exceptionObject; }

private:
    Value m_exceptionObject;
};

// The silent abort: a compile or run-time error whose error handler asked not to show it. The
// handler has reported the error already; the abort only ends the compilation or the run and
// keeps the message, the position and the limit that ended the run for a caller that logs it.
class ScriptAbort : public ScriptError {
public:
    using ScriptError::ScriptError;
};

} // namespace kirn::script
