/*
 * Turns SIGTERM and SIGINT into ordinary work on the event loop. The handler writes one byte to a
 * socket pair; a notifier at the other end wakes the loop, which runs the stored action or else
 * requests the program's exit. The application object must exist before the installation, as it is
 * the notifier's parent.
 */
#include "app/signal_quit.h"

#include "app/program_exit.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace kirn {

namespace {

int signalPipe[2] = {-1, -1};

// What a signal does in place of ending the event loop at once; none: end it.
std::function<void()> &terminationAction()
{
    static std::function<void()> action;
    return action;
}

void onSignal(int)
{
    const char byte = 1;
    // Only async-signal-safe calls such as write may stand here; locking or allocating could
    // deadlock.
    [[maybe_unused]] const auto written = ::write(signalPipe[1], &byte, 1);
}

} // namespace

void InstallQuitOnTerminationSignals()
{
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, signalPipe) != 0)
        return;
    auto *notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, QCoreApplication::instance(), [] {
        char byte = 0;
        [[maybe_unused]] const auto read = ::read(signalPipe[0], &byte, 1);
        // Works on a copy, so an action that replaces the stored one does not destroy itself while
        // it runs.
        if (const std::function<void()> action = terminationAction()) {
            action();
            return;
        }
        // A synchronisation run ends first.
        RequestProgramExit(0);
    });
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}

void SetTerminationSignalAction(std::function<void()> action)
{
    terminationAction() = std::move(action);
}

} // namespace kirn
