// The project's test server as a child process on a port of its own, with the test resources
// ("/_test/faults", "/_test/held", "/_test/requests", "/_test/state", "/_test/photo",
// "/_test/file", "/_test/date") at hand.
#pragma once

#include <nlohmann/json.hpp>

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <vector>

namespace kirn {

class TestServerProcess {
public:
    // Starts the server (extra arguments such as "--tls CERT KEY") and waits for its address.
    explicit TestServerProcess(const QStringList &extraArguments = {});
    ~TestServerProcess();

    bool isListening() const { return m_port > 0; }
    int port() const { return m_port; }
    // "http://127.0.0.1:PORT" (https with TLS).
    QString url() const;

    // Adds an injected answer (members of "/_test/faults": method, path, status, body,
    // bodyBase64, contentType, headers, delayMs, dripMs, cutAfter, times, skip, and id for the
    // requests of one "id" only).
    void addFault(const nlohmann::json &fault);
    // Removes every fault and lets go of the answers a delay holds back.
    void clearFaults();
    // Whether the answers carry the "Date" header (they do from the start); without it the server
    // stands behind a proxy that drops it.
    void setSendsDate(bool sends);
    // The requests ("method", "path") whose answer a delay holds back at this moment.
    std::vector<nlohmann::json> heldRequests();
    std::vector<nlohmann::json> requests();
    void clearRequests();
    nlohmann::json state();
    // The bytes of a photo the server holds; empty when it holds none of that name.
    QByteArray photo(const QString &name);
    // The object-graph text of a file as the server holds it; empty when it holds no file of that ID.
    QByteArray file(const QString &id);

private:
    QProcess m_process;
    int m_port = 0;
    bool m_tls = false;
};

} // namespace kirn
