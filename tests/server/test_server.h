// The organisation's REST service as the system's tests need it, on 127.0.0.1: every resource
// below "/vlx/v1/" with the statuses the client must handle, tokens checked on every call, and
// five resources for tests: "/_test/faults" (answers to inject per method and path; deleting them
// also lets go of the answers held back by a delay or dripping; a fault may apply to one "id" only),
// "/_test/held" (the requests whose answer a delay holds back right now, so that a test knows its
// client waits for that answer),
// "/_test/requests" (every request as a JSON line, token masked), "/_test/state" and
// "/_test/photo?name=" (the bytes of a photo it holds).
#pragma once

#include "organisation_state.h"

#include <httplib.h>

#include <atomic>
#include <condition_variable>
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
    // > 0: the answer's headers come at once and its body one byte at each such interval, until
    // the body is sent or the faults are cleared.
    int dripMs = 0;
    // The body's content type ("application/json" when empty); a compressed body sent as it is
    // names a type the server does not compress again, such as "application/octet-stream".
    std::string contentType;
    // More headers of the answer ("Content-Encoding", "Location").
    std::vector<std::pair<std::string, std::string>> headers;
    std::string id; // not empty: only requests whose "id" parameter is this one match
};

class TestServer {
public:
    TestServer(httplib::Server &server, OrganisationState &state);
    // Lets go of every answer a delay holds back, so that the server can stop at once.
    void releaseHeld();

private:
    void routeTokens();
    void routeUsers();
    void routeDefinitions();
    void routePrograms();
    void routeFiles();
    void routePhotos();
    void routeActivitiesAndEmail();
    void routeTestResources();
    // The body of the file the request's "id" names, as the server holds it now; 404 for none.
    void answerFile(const httplib::Request &request, httplib::Response &response);
    // Runs the handler only for a valid token; 401 otherwise.
    httplib::Server::Handler authorized(
        std::function<void(const httplib::Request &, httplib::Response &, const std::string &userId)> handler);
    bool applyFault(const httplib::Request &request, httplib::Response &response);
    void logRequest(const httplib::Request &request, const httplib::Response &response);

    httplib::Server &m_server;
    OrganisationState &m_state;
    std::mutex m_faultsMutex; // guards m_faults, m_held and m_releases
    std::vector<Fault> m_faults;
    std::vector<std::pair<std::string, std::string>> m_held; // method and path of each held request
    int m_releases = 0; // counts releaseHeld calls: a held request ends its delay when it changes
    std::condition_variable m_heldReleased;
    std::mutex m_requestLogMutex; // guards m_requestLog
    std::vector<std::string> m_requestLog;
    // Off: the answers carry no "Date", as behind a proxy that drops it.
    std::atomic<bool> m_sendsDate { true };
};

// The path below "/vlx/v1/" of every resource.
inline constexpr const char *kServicePrefix = "/vlx/v1/";

} // namespace kirn::testserver
