#include "app/program_exit.h"

#include "helpers/log.h"

#include <QCoreApplication>

#include <algorithm>

namespace kirn {

namespace {

int activeRuns = 0;
bool exitPending = false;
int pendingStatus = 0;

} // namespace

void RequestProgramExit(int exitStatus)
{
    if (activeRuns == 0) {
        QCoreApplication::exit(exitStatus);
        return;
    }
    if (!exitPending)
        Log(ltInfo, QStringLiteral("Program end waits for the synchronisation to finish"));
    pendingStatus = exitPending ? std::max(pendingStatus, exitStatus) : exitStatus;
    exitPending = true;
}

void SyncRunStarted()
{
    ++activeRuns;
}

void SyncRunEnded()
{
    activeRuns = std::max(0, activeRuns - 1);
    if (activeRuns == 0 && exitPending) {
        exitPending = false;
        QCoreApplication::exit(pendingStatus);
    }
}

bool IsSyncRunActive()
{
    return activeRuns > 0;
}

bool IsProgramExitPending()
{
    return exitPending;
}

void ResetProgramExit()
{
    exitPending = false;
    pendingStatus = 0;
}

} // namespace kirn
