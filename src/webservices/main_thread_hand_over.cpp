/*
 * Runs work on the main thread for a caller on another thread, which blocks until the job is done
 * or cancelled. The caller, the queued job and CancelPending meet in one shared state, whose mutex
 * guards the job states, the open flag and the list of pending jobs.
 */
#include "webservices/main_thread_hand_over.h"

#include <QCoreApplication>
#include <QThread>

#include <algorithm>

namespace kirn {

struct MainThreadHandOver::Job {
    enum class State { Waiting, Running, Done, Cancelled };
    std::function<void()> work;
    State state = State::Waiting;
    std::exception_ptr error;
    // Kept apart from the state because cancelling a running job overwrites Running with
    // Cancelled.
    bool started = false;
};

// Outlives the hand-over while a posted job still refers to it.
struct MainThreadHandOver::Shared {
    std::mutex mutex;
    std::condition_variable changed;
    bool open = true;
    std::vector<std::shared_ptr<Job>> pending;
};

MainThreadHandOver::MainThreadHandOver()
    : m_shared(std::make_shared<Shared>())
    , m_mainThreadObject(QCoreApplication::instance())
{
}

MainThreadHandOver::~MainThreadHandOver()
{
    CancelPending();
}

void MainThreadHandOver::CancelPending()
{
    std::lock_guard<std::mutex> lock(m_shared->mutex);
    m_shared->open = false;
    // The list also holds a job that is already running, since it is removed only when its work
    // ends. Its caller is released too, while the work carries on.
    for (const auto &job : m_shared->pending)
        job->state = Job::State::Cancelled;
    m_shared->pending.clear();
    m_shared->changed.notify_all();
}

void MainThreadHandOver::Open()
{
    std::lock_guard<std::mutex> lock(m_shared->mutex);
    m_shared->open = true;
}

bool MainThreadHandOver::run(std::function<void()> work, bool *started)
{
    if (started)
        *started = false;
    QObject *target = m_mainThreadObject.data();
    // Queuing from the main thread would block the very loop that must run the job. This direct
    // path ignores the open flag, and exceptions pass straight to the caller.
    if (!target || QThread::currentThread() == target->thread()) {
        if (started)
            *started = true;
        work();
        return true;
    }
    auto job = std::make_shared<Job>();
    job->work = std::move(work);
    const std::shared_ptr<Shared> shared = m_shared;
    {
        std::lock_guard<std::mutex> lock(shared->mutex);
        // Test and insertion share one lock, so no job can slip in behind CancelPending and wait
        // unnoticed.
        if (!shared->open)
            return false;
        shared->pending.push_back(job);
    }
    QMetaObject::invokeMethod(
        target,
        [shared, job] {
            {
                std::lock_guard<std::mutex> lock(shared->mutex);
                if (job->state == Job::State::Cancelled)
                    return;
                job->state = Job::State::Running;
                job->started = true;
            }
            std::exception_ptr error;
            try {
                // The mutex is not held during the work, so CancelPending need not wait for it.
                job->work();
            } catch (...) {
                error = std::current_exception();
            }
            std::lock_guard<std::mutex> lock(shared->mutex);
            // After a cancellation the error is dropped, because the caller no longer waits for
            // it.
            if (job->state == Job::State::Running) {
                job->error = error;
                job->state = Job::State::Done;
            }
            std::erase(shared->pending, job);
            shared->changed.notify_all();
        },
        Qt::QueuedConnection);
    std::unique_lock<std::mutex> lock(shared->mutex);
    shared->changed.wait(lock, [&] { return job->state == Job::State::Done || job->state == Job::State::Cancelled; });
    if (started)
        *started = job->started;
    if (job->state == Job::State::Cancelled)
        return false;
    if (job->error)
        std::rethrow_exception(job->error);
    return true;
}

} // namespace kirn
