#include "app/program_exit.h"

#include "helpers/log.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <cstdlib>
#include <utility>
#include <vector>

namespace kirn {

namespace {

struct ActiveRun {
    const void *run;
    std::function<void()> cancel;
};

std::vector<ActiveRun> activeRuns;
bool exitPending = false;
int pendingStatus = 0;
QPointer<QTimer> waitForRuns;

// The runs did not end in time: the process ends without them. The store's open transaction, if
// any, is rolled back when it is opened next; the log is closed first.
void EndWithoutTheRuns()
{
    if (!exitPending || activeRuns.empty())
        return;
    Log(ltInfo, QStringLiteral("The synchronisation did not end in time; the program ends without it"));
    FinalizeLog();
    std::_Exit(pendingStatus);
}

} // namespace

void RequestProgramExit(int exitStatus)
{
    if (activeRuns.empty()) {
        QCoreApplication::exit(exitStatus);
        return;
    }
    pendingStatus = exitPending ? std::max(pendingStatus, exitStatus) : exitStatus;
    if (exitPending)
        return;
    exitPending = true;
    Log(ltInfo, QStringLiteral("Program end waits for the synchronisation to end"));
    // A copy: a run may end (and leave the list) while it is cancelled.
    const std::vector<ActiveRun> runs = activeRuns;
    for (const ActiveRun &run : runs)
        if (run.cancel)
            run.cancel();
    if (!waitForRuns) {
        waitForRuns = new QTimer(QCoreApplication::instance());
        waitForRuns->setSingleShot(true);
        QObject::connect(waitForRuns, &QTimer::timeout, &EndWithoutTheRuns);
    }
    waitForRuns->start(kRunEndWaitMs);
}

void SyncRunStarted(const void *run, std::function<void()> cancel)
{
    activeRuns.push_back({ run, std::move(cancel) });
    // A run started while the program ends ends at once too.
    if (exitPending && activeRuns.back().cancel)
        activeRuns.back().cancel();
}

void SyncRunEnded(const void *run)
{
    const auto found = std::find_if(
        activeRuns.begin(), activeRuns.end(), [run](const ActiveRun &active) { return active.run == run; });
    if (found != activeRuns.end())
        activeRuns.erase(found);
    if (activeRuns.empty() && exitPending) {
        exitPending = false;
        if (waitForRuns)
            waitForRuns->stop();
        QCoreApplication::exit(pendingStatus);
    }
}

bool IsSyncRunActive()
{
    return !activeRuns.empty();
}

bool IsProgramExitPending()
{
    return exitPending;
}

void ResetProgramExit()
{
    exitPending = false;
    pendingStatus = 0;
    if (waitForRuns)
        waitForRuns->stop();
}

} // namespace kirn
