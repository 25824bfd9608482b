// Runs the body of a Qt slot, timer or event handler so that no exception leaves it: an exception
// is logged with ltExcept and handed to the reporter (the message dialog once the shell has one).
#pragma once

#include <QString>

#include <functional>

namespace kirn {

using ExceptionReporter = std::function<void(const QString &message)>;

// Returns true when the action ran to its end.
bool GuardedCall(const QString &place, const std::function<void()> &action);

// The shell sets this once it can show messages; an empty reporter only logs.
void SetExceptionReporter(ExceptionReporter reporter);

} // namespace kirn
