// The program's report server: the local HTTP server of the report page on 127.0.0.1, serving
// the application object's served model, current file, settings and photo folder. It listens
// from the program's start to its end; the proposal screen restarts it before each report load.
#pragma once

#include <memory>

namespace kirn {

class TReportRESTServer;
class TVOApplication;

class ProgramReportServer {
public:
    // Starts listening on the port (0: one the system chooses). A port that cannot be bound is
    // logged with the warning the user gets, and the server stays stopped.
    ProgramReportServer(TVOApplication &application, int port);
    // Stops the server and frees the served model.
    ~ProgramReportServer();
    ProgramReportServer(const ProgramReportServer &) = delete;
    ProgramReportServer &operator=(const ProgramReportServer &) = delete;

    TReportRESTServer &server() { return *m_server; }
    // Whether the last start bound the port.
    bool isListening() const { return m_listening; }
    // Stops and starts again, as before each report load; false when the port could not be bound.
    bool Restart();

private:
    TVOApplication &m_application;
    std::unique_ptr<TReportRESTServer> m_server;
    bool m_listening = false;
};

} // namespace kirn
