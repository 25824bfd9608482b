// Giving up the requests of a connection from another thread: the request in flight ends at once
// as cancelled, and every later one fails without being sent. A synchronisation that the person
// cancels, or that the program's end cuts short, stops this way wherever it waits.
#pragma once

#include <QObject>

#include <atomic>
#include <functional>
#include <mutex>

namespace kirn::http {

class Cancellation {
public:
    // Any thread; once cancelled it stays so.
    void cancel();
    bool isCancelled() const { return m_cancelled.load(); }

private:
    friend class CancellationWatch;
    std::mutex m_waitingMutex; // guards m_context and m_abort
    // The waiting request's loop; the watch clears it before the loop goes.
    QObject *m_context = nullptr;
    std::function<void()> m_abort;
    std::atomic<bool> m_cancelled = false;
};

// While it lives, a cancellation runs `abort` in the thread of `context` (the waiting request's
// event loop). Without a cancellation it does nothing.
class CancellationWatch {
public:
    CancellationWatch(Cancellation *cancellation, QObject *context, std::function<void()> abort);
    ~CancellationWatch();
    CancellationWatch(const CancellationWatch &) = delete;
    CancellationWatch &operator=(const CancellationWatch &) = delete;

private:
    Cancellation *m_cancellation;
};

} // namespace kirn::http
