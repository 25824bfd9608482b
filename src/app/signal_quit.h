// Ends the event loop cleanly when the process is asked to stop (SIGTERM, SIGINT), so that the log
// is closed and nothing is left half-written.
#pragma once

namespace kirn {

void InstallQuitOnTerminationSignals();

} // namespace kirn
