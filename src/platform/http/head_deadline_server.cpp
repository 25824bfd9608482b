#include "platform/http/head_deadline_server.h"

// The library keeps its per-connection step private; a subclass must wrap it, so this file sees
// it as protected (the layout is the same). Built outside the unity batches for that reason.
#define private protected
#include <httplib.h>
#undef private

#include <condition_variable>
#include <list>
#include <mutex>
#include <thread>

#include <sys/socket.h>
#include <unistd.h>

namespace kirn::http {

namespace {

class HeadDeadlineServer : public httplib::Server {
public:
    explicit HeadDeadlineServer(std::chrono::milliseconds deadline);
    ~HeadDeadlineServer() override;

    static void HeadersArrived();

protected:
    bool process_and_close_socket(socket_t sock) override;

private:
    struct Watched {
        int connection; // a duplicate of the socket, so that it names this connection to the end
        std::chrono::steady_clock::time_point deadline;
        bool shut = false;
    };
    using WatchList = std::list<Watched>;
    // The connection that this worker thread answers while its headers are awaited.
    struct Current {
        HeadDeadlineServer *server = nullptr;
        WatchList::iterator entry;
    };
    static thread_local Current s_current;

    void watch();
    void forget(WatchList::iterator entry);

    const std::chrono::milliseconds m_deadline;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    WatchList m_watched;
    bool m_stopping = false;
    std::thread m_watcher;
};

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

} // namespace

std::unique_ptr<httplib::Server> MakeHeadDeadlineServer(std::chrono::milliseconds deadline)
{
    return std::make_unique<HeadDeadlineServer>(deadline);
}

void HeadersArrived()
{
    HeadDeadlineServer::HeadersArrived();
}

} // namespace kirn::http
