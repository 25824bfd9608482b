// The local HTTP server of the report page: listens on 127.0.0.1 only, on one worker thread that
// hands each connection to a thread of its own, and answers every request through a Router.
// Only requests from the report page are served: a foreign Origin or Host gets 403.
#pragma once

#include "platform/http/router.h"

#include <QString>

#include <memory>
#include <thread>

namespace httplib {
class Server;
}

namespace kirn::http {

class LocalServer {
public:
    // `port` 0 lets the system choose (tests); the router must outlive the server.
    LocalServer(const Router &router, int port);
    ~LocalServer();
    LocalServer(const LocalServer &) = delete;
    LocalServer &operator=(const LocalServer &) = delete;

    // Binds on the calling thread, so a port in use is reported here: raises kirn::Error.
    void Start();
    // Closes the listener and waits for the answers under way. Nothing when not started.
    void Stop();
    bool isRunning() const { return m_worker.joinable(); }
    // The bound port while running.
    int port() const { return m_boundPort; }

    // What the report browser's page sends as Origin and Host; anything else is refused.
    static bool IsAllowedOrigin(const QByteArray &origin);
    static bool IsAllowedHost(const QByteArray &host, int port);

private:
    const Router &m_router;
    int m_port;
    int m_boundPort = 0;
    std::unique_ptr<httplib::Server> m_server;
    std::thread m_worker;
};

} // namespace kirn::http
