// The local HTTP server of the report page: listens on 127.0.0.1 only, on one worker thread that
// hands each connection to a pool of threads, and answers every request through a Router.
// Only requests from the report page are served: a foreign Origin or Host gets 403. The report page
// is a local file, whose requests carry the Origin "file://" or "null" that any other local page,
// or a sandboxed frame of any web site, sends too; so a browser request with such an Origin must
// also carry the page token, a random text of this server that the program's own browser adds to
// the page's requests.
#pragma once

#include "platform/http/router.h"

#include <QString>

#include <chrono>
#include <memory>
#include <thread>

namespace httplib {
class Server;
}

namespace kirn::http {

// How long a connection may take to send its request. A request line and headers from this
// machine arrive at once; a client that stops sending is dropped after `read`, freeing its thread,
// and one that sends them a byte at a time, each within `read`, is dropped after `requestHead`.
struct ConnectionTimes {
    std::chrono::milliseconds read { 1000 };
    std::chrono::milliseconds requestHead { 3000 };
};

class LocalServer {
public:
    // `port` 0 lets the system choose (tests); the router must outlive the server. Shorter times
    // let a fuzz target reach the time-outs quickly.
    LocalServer(const Router &router, int port, ConnectionTimes times = {});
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

    // This server's page token (made once per server), sent in the header kPageTokenHeader.
    QByteArray PageToken() const { return m_pageToken; }
    // Whether a request with these Origin, token and method may be answered: requests from a
    // browser page ("file://", "null") need the token, except a CORS preflight, which carries no
    // headers of the page and is answered with no data. Requests without an Origin come from
    // programs of this machine, not from a web page.
    bool IsAllowedRequest(const QByteArray &origin, const QByteArray &token, const QByteArray &method) const;

    // The two steps every request takes, free of the socket so that the fuzz target drives them as
    // the listener does. Whether a request whose head has arrived (header names in lower case, the
    // first of repeated ones) is let through: its Origin, page token and Host; checked before
    // the body is read.
    bool Admits(const RouteRequest &head) const;
    // The router's reply to an admitted request; 500 for anything that escapes it.
    RouteReply Answer(RouteRequest request) const;

private:
    const Router &m_router;
    int m_port;
    const ConnectionTimes m_times;
    int m_boundPort = 0;
    const QByteArray m_pageToken;
    std::unique_ptr<httplib::Server> m_server;
    std::thread m_worker;
};

} // namespace kirn::http
