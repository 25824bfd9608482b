/*
 * Checks the life of a scheduled worker thread: the job runs, an exception from it is logged, the
 * end handler runs on the main thread, and then the thread object is deleted. The tests schedule
 * jobs and then turn the main event loop, since handlers and deferred deletes run only there.
 * Results come back through locals captured by reference, so a test has to wait for its handlers
 * before it returns.
 */
#include "app/worker_thread.h"

#include "fixtures/log_capture.h"
#include "fixtures/run_events_until.h"
#include "helpers/error.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QPointer>
#include <QSemaphore>

#include <gtest/gtest.h>

#include <atomic>

namespace kirn {
namespace {

// Lets the main thread run the end handlers and deferred deletes until the condition holds.
template <class Condition> bool processEventsUntil(Condition condition)
{
    // The limit is ten seconds; the result is false when the condition did not come true by then.
    return RunEventsUntil(condition, 10000);
}

// Filled by the end handler and read once the thread object is gone, so sender serves only for
// comparing addresses and must not be dereferenced. The false defaults make a handler that never
// ran fail the checks.
struct EndReport {
    bool ran = false;
    bool onMainThread = false;
    bool threadStillRunning = false;
    bool jobHadReturned = false;
    TWorkerThread *sender = nullptr;
};

TEST(WorkerThreadTest, TheEndHandlerRunsOnTheMainThreadAfterTheJobThenTheThreadIsGone)
{
    struct Case {
        const char *name;
        TWorkerMethod job; // sets `returned` itself unless it throws
        QString logged; // "" = nothing may be logged as an exception
    };
    // Written on the worker thread and read in the end handler on the main thread, hence atomic.
    std::atomic<bool> returned { false };
    const Case cases[] = {
        { "a job that returns", [&](TWorkerThread *) { returned = true; }, QString() },
        { "a job that throws the system's error", [](TWorkerThread *) { throw Error(QStringLiteral("index broken")); },
            QStringLiteral("TWorkerThread.Execute: index broken") },
        { "a job that throws another exception", [](TWorkerThread *) { throw std::runtime_error("disk gone"); },
            QStringLiteral("TWorkerThread.Execute: disk gone") },
        { "an empty job", TWorkerMethod(), QString() },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        returned = false;
        EndReport report;
        TWorkerThread *thread = TWorkerThreads::ScheduleThread(c.job, [&](TWorkerThread *sender) {
            report.ran = true;
            report.onMainThread = QThread::currentThread() == QCoreApplication::instance()->thread();
            report.threadStillRunning = sender->isRunning();
            report.jobHadReturned = returned;
            report.sender = sender;
        });
        // A QPointer turns null when its object is destroyed, so waiting for that shows the
        // deletion without touching the thread. It can be set after scheduling, because the thread
        // waits for an end handler that needs the event loop turned below.
        QPointer<TWorkerThread> watch(thread);
        EXPECT_TRUE(processEventsUntil([&] { return watch.isNull(); }));
        EXPECT_TRUE(report.ran);
        EXPECT_TRUE(report.onMainThread);
        // The thread waits for its end handler before it ends.
        EXPECT_TRUE(report.threadStillRunning);
        EXPECT_EQ(report.sender, thread);
        // The throwing jobs and the empty one never set the flag, so only the job that returns can
        // be checked here.
        if (c.job && c.logged.isEmpty()) {
            EXPECT_TRUE(report.jobHadReturned);
        }
        const QStringList exceptions = log.linesWith(QStringLiteral("EXCEPT"));
        if (c.logged.isEmpty()) {
            EXPECT_TRUE(exceptions.isEmpty()) << exceptions.join('\n').toStdString();
        } else {
            // A failing job must leave one exception line, neither none nor a repeat; the check
            // also guards the index below.
            ASSERT_EQ(exceptions.size(), 1);
            EXPECT_TRUE(exceptions[0].contains(c.logged)) << exceptions[0].toStdString();
        }
    }
}

TEST(WorkerThreadTest, TwoRequestsRunAtTheSameTime)
{
    // Each job waits for the other one to have started: serialised jobs would never both finish.
    QSemaphore firstStarted, secondStarted;
    // The jobs write these on their own threads, so they are atomic. The counter can be a plain
    // int because the end handlers run on the main thread.
    std::atomic<bool> firstSawSecond { false }, secondSawFirst { false };
    int ended = 0;
    TWorkerThreads::ScheduleThread(
        [&](TWorkerThread *) {
            firstStarted.release();
            // The wait gives up after ten seconds, so jobs run one after the other yield false
            // here instead of hanging the test.
            firstSawSecond = secondStarted.tryAcquire(1, 10000);
        },
        [&](TWorkerThread *) { ++ended; });
    TWorkerThreads::ScheduleThread(
        [&](TWorkerThread *) {
            secondStarted.release();
            secondSawFirst = firstStarted.tryAcquire(1, 10000);
        },
        [&](TWorkerThread *) { ++ended; });
    // Both end handlers write to a local of this test, so it waits for the two of them before it
    // checks anything.
    EXPECT_TRUE(processEventsUntil([&] { return ended == 2; }));
    EXPECT_TRUE(firstSawSecond);
    EXPECT_TRUE(secondSawFirst);
}

} // namespace
} // namespace kirn
