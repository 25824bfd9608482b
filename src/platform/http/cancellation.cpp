#include "platform/http/cancellation.h"

namespace kirn::http {

void Cancellation::cancel()
{
    std::lock_guard lock(m_waitingMutex);
    m_cancelled = true;
    // Queued: the request's own thread aborts it, inside the loop that waits for it. Should that
    // loop end first, its context goes and the queued call with it.
    if (m_context && m_abort)
        QMetaObject::invokeMethod(m_context, m_abort, Qt::QueuedConnection);
}

CancellationWatch::CancellationWatch(Cancellation *cancellation, QObject *context, std::function<void()> abort)
    : m_cancellation(cancellation)
{
    if (!m_cancellation)
        return;
    std::lock_guard lock(m_cancellation->m_waitingMutex);
    m_cancellation->m_context = context;
    m_cancellation->m_abort = std::move(abort);
    // Cancelled before the watch began: the request ends as soon as its loop runs.
    if (m_cancellation->m_cancelled)
        QMetaObject::invokeMethod(context, m_cancellation->m_abort, Qt::QueuedConnection);
}

CancellationWatch::~CancellationWatch()
{
    if (!m_cancellation)
        return;
    std::lock_guard lock(m_cancellation->m_waitingMutex);
    m_cancellation->m_context = nullptr;
    m_cancellation->m_abort = nullptr;
}

} // namespace kirn::http
