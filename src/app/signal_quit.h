// Ends the event loop cleanly when the process is asked to stop (SIGTERM, SIGINT), so that the log
// is closed and nothing is left half-written; a synchronisation run is waited for.
#pragma once

namespace kirn {

void InstallQuitOnTerminationSignals();

} // namespace kirn
