// The local server of the report page on port 31500 of 127.0.0.1: "/report/*" and "/photos/*".
#pragma once

#include "platform/http/local_server.h"
#include "platform/http/router.h"
#include "webservices/main_thread_hand_over.h"
#include "webservices/report_server_environment.h"

#include <memory>

namespace kirn {

class TReportRESTServer {
public:
    static constexpr int kReportPort = 31500;

    // Nothing listens yet. `port` 0 lets the system choose one (tests). Made on the main thread:
    // the resources hand their work on the file to the thread it is made on.
    explicit TReportRESTServer(
        const ReportServerEnvironment &environment, int port = kReportPort, http::ConnectionTimes times = {});
    ~TReportRESTServer();

    // Raises kirn::Error when the port cannot be bound.
    void StartServer();
    // Requests waiting for the main thread answer 503 at once; then the listener closes and the
    // answers under way end. The server can be started again.
    void StopServer();
    int port() const { return m_server->port(); }
    // What the program's report page sends so that its requests are told from other pages'.
    QByteArray PageToken() const { return m_server->PageToken(); }
    // The answer to a whole request as the listener gives it, without a socket: 403 for a
    // request from a foreign page, else the routes' reply (the fuzz target's way in).
    http::RouteReply Answer(const http::RouteRequest &request) const;

private:
    MainThreadHandOver m_mainThread;
    http::Router m_router;
    std::unique_ptr<http::LocalServer> m_server;
};

} // namespace kirn
