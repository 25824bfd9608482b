#include "app/worker_thread.h"

#include "app/guarded_call.h"
#include "helpers/error.h"
#include "helpers/log.h"

#include <QCoreApplication>

#include <exception>

namespace kirn {

TWorkerThread::TWorkerThread(TWorkerMethod workerMethod, TWorkerDoneEvent doOnTerminate)
    : workerMethod(std::move(workerMethod))
    , FOnTerminate(std::move(doOnTerminate))
{
    connect(this, &QThread::finished, this, &QObject::deleteLater);
}

void TWorkerThread::run()
{
    Execute();
    // The end handler runs on the main thread; this thread waits for it before it ends.
    if (FOnTerminate && QCoreApplication::instance() != nullptr) {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [this] { GuardedCall(QStringLiteral("TWorkerThread.OnTerminate"), [this] { FOnTerminate(this); }); },
            Qt::BlockingQueuedConnection);
    }
}

void TWorkerThread::Execute()
{
    if (!workerMethod)
        return;
    // A job's exception ends the job but not the program. It is logged here and shown nowhere:
    // this is not the main thread.
    try {
        workerMethod(this);
    } catch (const Error &error) {
        Log(ltExcept, QStringLiteral("TWorkerThread.Execute: %s"), { error.message() });
    } catch (const std::exception &error) {
        Log(ltExcept, QStringLiteral("TWorkerThread.Execute: %s"), { QString::fromLocal8Bit(error.what()) });
    } catch (...) {
        Log(ltExcept, QStringLiteral("TWorkerThread.Execute: unknown exception"));
    }
}

TWorkerThread *TWorkerThreads::ScheduleThread(TWorkerMethod workerMethod, TWorkerDoneEvent doOnTerminate)
{
    auto *thread = new TWorkerThread(std::move(workerMethod), std::move(doOnTerminate));
    thread->start();
    return thread;
}

} // namespace kirn
