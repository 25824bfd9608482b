// Ends the event loop cleanly when the process is asked to stop (SIGTERM, SIGINT), so that the log
// is closed and nothing is left half-written; a synchronisation run is waited for.
#pragma once

#include <functional>

namespace kirn {

void InstallQuitOnTerminationSignals();
// What a signal does from now on in place of ending the event loop at once (the running program
// leaves its current screen first, as closing its window does); none: end the event loop.
void SetTerminationSignalAction(std::function<void()> action);

} // namespace kirn
