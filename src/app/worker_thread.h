// A one-shot background job: a job runs on a thread made for it alone, and once the job has
// returned its end handler runs on the main thread while the thread waits; then the thread object
// releases itself. There is no pool and no queue: every request makes a new thread.
#pragma once

#include <QThread>

#include <functional>

namespace kirn {

class TWorkerThread;

// The job; it gets the thread that runs it.
using TWorkerMethod = std::function<void(TWorkerThread *threadReference)>;
// The end handler; the sender is the thread that ran the job.
using TWorkerDoneEvent = std::function<void(TWorkerThread *sender)>;

class TWorkerThread : public QThread {
    Q_OBJECT
public:
    // Starts at once; the object deletes itself after the end handler has run.
    TWorkerThread(TWorkerMethod workerMethod, TWorkerDoneEvent doOnTerminate);

    // The thread's stop request (QThread::requestInterruption), which a job may look at.
    bool Terminated() const { return isInterruptionRequested(); }

protected:
    void run() override;

private:
    void Execute();

    TWorkerMethod workerMethod;
    TWorkerDoneEvent FOnTerminate;
};

class TWorkerThreads {
public:
    // The returned thread is already running; it stays valid until its end handler has returned.
    static TWorkerThread *ScheduleThread(TWorkerMethod workerMethod, TWorkerDoneEvent doOnTerminate);
};

} // namespace kirn
