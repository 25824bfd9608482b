// The organisation's REST service as the system's tests need it, on 127.0.0.1: every resource
// below "/vlx/v1/" with the statuses the client must handle, tokens checked on every call, and
// three resources for tests: "/_test/faults" (answers to inject per method and path),
// "/_test/requests" (every request as a JSON line, token masked) and "/_test/state".
#pragma once

#include "organisation_state.h"

#include <httplib.h>

#include <mutex>
#include <string>
#include <vector>

namespace kirn::testserver {

struct Fault {
    std::string method;
    std::string path;
    int status = 0; // 0: the ordinary answer, after the delay
    std::string body; // "bodyBase64" in the request for bytes that are not text
    int delayMs = 0;
    int cutAfter = -1; // >= 0: the answer announces its whole length and breaks off after so many bytes
    int times = -1; // how many requests it applies to; -1: all
    int skip = 0; // how many matching requests are answered normally before it applies
};

class TestServer {
public:
    TestServer(httplib::Server &server, OrganisationState &state);

private:
    void routeTokens();
    void routeUsers();
    void routeDefinitions();
    void routePrograms();
    void routeFiles();
    void routePhotos();
    void routeActivitiesAndEmail();
    void routeTestResources();
    // Runs the handler only for a valid token; 401 otherwise.
    httplib::Server::Handler authorized(
        std::function<void(const httplib::Request &, httplib::Response &, const std::string &userId)> handler);
    bool applyFault(const httplib::Request &request, httplib::Response &response);
    void logRequest(const httplib::Request &request, const httplib::Response &response);

    httplib::Server &m_server;
    OrganisationState &m_state;
    std::mutex m_faultsMutex; // guards m_faults
    std::vector<Fault> m_faults;
    std::mutex m_requestLogMutex; // guards m_requestLog
    std::vector<std::string> m_requestLog;
};

// The path below "/vlx/v1/" of every resource.
inline constexpr const char *kServicePrefix = "/vlx/v1/";

} // namespace kirn::testserver
