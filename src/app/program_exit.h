// Ending the program while a synchronisation run works: a wish to end (closing the main window,
// SIGTERM, the end of a synchronisation started from the command line) cancels every run, waits
// until each has delivered its end, and then ends the event loop; a run that has not ended after a
// few seconds is not waited for any longer: the process ends at once, and the store, whose writes
// are transactions, keeps what was stored before. Main thread only.
#pragma once

#include <functional>

namespace kirn {

// How long the end of the program waits for the cancelled runs.
inline constexpr int kRunEndWaitMs = 5000;

// Ends the event loop with the exit status at once, or, while runs work, cancels them and ends it
// once the last run has ended (at the latest after kRunEndWaitMs). Of several wishes the highest
// status is kept.
void RequestProgramExit(int exitStatus);
// A run started (`cancel` cuts it short) / ended (after its end handler). A pending wish is
// carried out at the last end.
void SyncRunStarted(const void *run, std::function<void()> cancel);
void SyncRunEnded(const void *run);
bool IsSyncRunActive();
// An end is waiting for the runs (tests).
bool IsProgramExitPending();
// Forgets a pending wish and stops its wait (tests).
void ResetProgramExit();

} // namespace kirn
