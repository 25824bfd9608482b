#include "platform/http/head_deadline_server.h"

#include <sys/socket.h>
#include <unistd.h>

namespace kirn::http {

thread_local HeadDeadlineServer::Current HeadDeadlineServer::s_current;

HeadDeadlineServer::HeadDeadlineServer(std::chrono::milliseconds deadline)
    : m_deadline(deadline)
    , m_watcher([this] { watch(); })
{
}

HeadDeadlineServer::~HeadDeadlineServer()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_changed.notify_all();
    m_watcher.join();
    for (Watched &watched : m_watched)
        ::close(watched.connection);
}

bool HeadDeadlineServer::process_and_close_socket(socket_t sock)
{
    const int duplicate = ::dup(sock);
    if (duplicate < 0)
        return Server::process_and_close_socket(sock);
    WatchList::iterator entry;
    {
        std::lock_guard lock(m_mutex);
        entry = m_watched.insert(m_watched.end(), { duplicate, std::chrono::steady_clock::now() + m_deadline });
    }
    m_changed.notify_all();
    s_current = { this, entry };
    const bool kept = Server::process_and_close_socket(sock);
    if (s_current.server) // the headers never came
        forget(entry);
    s_current = {};
    return kept;
}

void HeadDeadlineServer::HeadersArrived()
{
    if (!s_current.server)
        return;
    s_current.server->forget(s_current.entry);
    s_current.server = nullptr;
}

void HeadDeadlineServer::forget(WatchList::iterator entry)
{
    std::lock_guard lock(m_mutex);
    ::close(entry->connection);
    m_watched.erase(entry);
}

void HeadDeadlineServer::watch()
{
    std::unique_lock lock(m_mutex);
    while (!m_stopping) {
        const auto now = std::chrono::steady_clock::now();
        auto next = std::chrono::steady_clock::time_point::max();
        for (Watched &watched : m_watched) {
            if (watched.shut)
                continue;
            if (watched.deadline <= now) {
                // Ends the worker's read at once; the worker closes the connection.
                ::shutdown(watched.connection, SHUT_RDWR);
                watched.shut = true;
            } else if (watched.deadline < next) {
                next = watched.deadline;
            }
        }
        if (next == std::chrono::steady_clock::time_point::max())
            m_changed.wait(lock);
        else
            m_changed.wait_until(lock, next);
    }
}

} // namespace kirn::http
