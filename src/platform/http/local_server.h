// The local HTTP server of the report page: listens on 127.0.0.1 only and answers every request
// through a Router. One thread reads and writes every connection without waiting on any (a client
// that sends its request slowly, or reads its answer slowly, holds no thread); a request whose
// head and body have arrived goes to a small pool of workers, which are never taken by a slow
// client. Each connection carries one request and its answer says "Connection: close".
// Only the report page is served: a foreign Origin or Host gets 403, and a page whose origin is
// "null" (as a page loaded from a file is) must carry the run's page token.
#pragma once

#include "platform/http/router.h"

#include <QString>

#include <chrono>
#include <memory>

namespace kirn::http {

struct LocalServerLimits {
    // The request line and headers must have arrived within this time after the connection was
    // accepted; then the connection is closed.
    std::chrono::milliseconds headTimeout { 5000 };
    // The body, after the head; the answer, after the request was handled.
    std::chrono::milliseconds bodyTimeout { 30000 };
    std::chrono::milliseconds writeTimeout { 30000 };
    qsizetype maxHeadBytes = 64 * 1024;
    qint64 maxBodyBytes = 64 * 1024 * 1024;
    // Connections beyond this wait in the listen queue.
    int maxConnections = 512;
    int backlog = 512;
    int workers = 4;
};

class LocalServer {
public:
    // `port` 0 lets the system choose (tests); the router must outlive the server.
    LocalServer(const Router &router, int port, LocalServerLimits limits = {});
    ~LocalServer();
    LocalServer(const LocalServer &) = delete;
    LocalServer &operator=(const LocalServer &) = delete;

    // Binds on the calling thread, so a port in use is reported here: raises kirn::Error.
    void Start();
    // Closes the listener and the connections still being read, and waits for the answers under
    // way. Nothing when not started.
    void Stop();
    bool isRunning() const;
    // The bound port while running.
    int port() const { return m_boundPort; }

    // Whether a request from a browser page may be served: no Origin (not sent by a page script)
    // or "null" with the run's page token in the target's query; and the Host of this server.
    static bool IsAllowedOrigin(const QByteArray &origin, const QByteArray &target);
    static bool IsAllowedHost(const QByteArray &host, int port);

private:
    struct Loop;
    const Router &m_router;
    int m_port;
    LocalServerLimits m_limits;
    int m_boundPort = 0;
    std::unique_ptr<Loop> m_loop;
};

} // namespace kirn::http
