// The bounds a script runs within, so that a script from the server can neither freeze nor exhaust
// the program: steps, wall-clock time, call depth, native stack, the sizes of texts and arrays, and
// the memory a run holds. Library routines check sizes against the limits of the run in progress on
// their thread.
#pragma once

#include "helpers/error.h"

#include <QtGlobal>

#include <cstddef>

namespace kirn::script {

struct ExecutionLimits {
    qint64 maxSteps = 100'000'000; // loop iterations and routine calls of one call from the host
    qint64 maxMilliseconds = 5000; // wall-clock time of one call from the host; 0: no limit
    // Nested script routine calls: ten thousand and a fifth. The script stack allows far more, but a
    // runaway recursion must reach the cap well within the wall-clock limit in any build.
    int maxCallDepth = 12'000;
    // Native stack used by nested script calls, on the stack scripts run on (script_stack.h): it
    // bounds calls that take unusually much of it before they reach the depth.
    size_t maxStackBytes = size_t(128) * 1024 * 1024;
    qint64 maxTextLength = 16 * 1024 * 1024; // characters of one text
    qint64 maxArrayLength = 1024 * 1024; // elements of one array
    // Texts, arrays and string lists that a script holds at once; 0: no limit. A program's scripts
    // hold a few kilobytes: this bound is there for the script that piles up copies of long texts.
    qint64 maxMemoryBytes = qint64(256) * 1024 * 1024;
};

// Which bound ended a run.
enum class LimitKind : quint8 { Steps, Time, Memory, CallDepth, Stack, TextLength, ArrayLength, Regex };

// A limit was reached. It ends the run: a script's try … except does not catch it.
class LimitError : public kirn::Error {
public:
    LimitError(const QString &message, LimitKind kind)
        : kirn::Error(message)
        , m_kind(kind)
    {
    }
    LimitKind kind() const { return m_kind; }

private:
    LimitKind m_kind;
};

// Makes `limits` the limits of this thread while it lives; scopes nest.
class LimitScope {
public:
    explicit LimitScope(const ExecutionLimits &limits);
    ~LimitScope();
    LimitScope(const LimitScope &) = delete;
    LimitScope &operator=(const LimitScope &) = delete;

private:
    const ExecutionLimits *m_previous;
};

// The limits of this thread's run in progress, or the defaults outside a run.
const ExecutionLimits &activeLimits();

// Raise LimitError when a text or an array of that size would exceed the active limits.
void checkTextLength(qint64 length);
void checkArrayLength(qint64 length);

} // namespace kirn::script
