// An HTTP server whose connections have one deadline for their request line and headers as a
// whole. The library's read time-out bounds each read alone: a client that sends a byte within
// each time-out holds its worker thread for as long as it likes, and as many such clients as
// workers keep every other request waiting. Here a connection whose headers are not in by the
// deadline is shut, which ends its reads and frees its worker.
#pragma once

#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <list>
#include <mutex>
#include <thread>

namespace kirn::http {

class HeadDeadlineServer : public httplib::Server {
public:
    explicit HeadDeadlineServer(std::chrono::milliseconds deadline);
    ~HeadDeadlineServer() override;

    // Called once the request's headers are in (the pre-routing handler does): the connection
    // being answered on this thread is no longer watched.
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

} // namespace kirn::http
