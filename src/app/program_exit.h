// Ending the program while a synchronisation run works would leave files half sent or half
// stored: a wish to end (closing the main window, SIGTERM, the end of a synchronisation started
// from the command line) waits until every run has delivered its end. Main thread only.
#pragma once

namespace kirn {

// Ends the event loop with the exit status at once, or, while a run works, once the last run has
// ended. Of several wishes the highest status is kept.
void RequestProgramExit(int exitStatus);
// A run started / ended (after its end handler). A pending wish is carried out at the last end.
void SyncRunStarted();
void SyncRunEnded();
bool IsSyncRunActive();
// An end is waiting for the runs (tests).
bool IsProgramExitPending();
// Forgets a pending wish (tests).
void ResetProgramExit();

} // namespace kirn
