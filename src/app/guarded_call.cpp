/*
 * Turns an exception thrown by an action into a log line, a call of the reporter and a false
 * result. GuardedCall picks the texts by exception type, and report passes them on to the log and
 * to one reporter shared by the whole program.
 */
#include "app/guarded_call.h"

#include "app/error_text.h"
#include "helpers/error.h"
#include "helpers/log.h"

#include <exception>

namespace kirn {

namespace {

// Built on first use, so a guarded call made before SetExceptionReporter finds an empty reporter.
ExceptionReporter &reporter()
{
    static ExceptionReporter instance;
    return instance;
}

// The log keeps the error's own message; the person is told what it means for them.
void report(const QString &place, const QString &message, const QString &shown)
{
    Log(ltExcept, QStringLiteral("%s: %s"), { place, message });
    if (reporter()) {
        // A reporter that throws would otherwise send its exception out of GuardedCall's own
        // handler.
        try {
            reporter()(shown);
        } catch (...) {
            Log(ltExcept, QStringLiteral("%s: the error could not be shown"), { place });
        }
    }
}

} // namespace

bool GuardedCall(const QString &place, const std::function<void()> &action)
{
    try {
        action();
        // Error must be caught before its base std::exception, so that its QString message is used
        // without a conversion from local 8-bit text.
        return true;
    } catch (const Error &error) {
        report(place, error.message(), ErrorTextForPeople(error));
    } catch (const std::exception &error) {
        report(place, QString::fromLocal8Bit(error.what()), ErrorTextForPeople(error));
    } catch (...) {
        report(place, QStringLiteral("unknown exception"), QStringLiteral("unknown exception"));
    }
    return false;
}

void SetExceptionReporter(ExceptionReporter reporter)
{
    // The qualified name is needed because the parameter hides the function.
    kirn::reporter() = std::move(reporter);
}

} // namespace kirn
