// How long the program has run: the time from the process's start (as the kernel counts it, so the
// loading of the libraries before main is included) to now, for the log lines that time a start.
#pragma once

#include <QtGlobal>

namespace kirn {

// Milliseconds since the process started; -1 where the system does not say.
qint64 ProgramUptimeMilliseconds();

} // namespace kirn
