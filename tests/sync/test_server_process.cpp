/*
 * Runs the test server as a child process and steers it over HTTP. The constructor starts the
 * program and learns its port from the first line it prints; after that, control requests go to
 * paths under /_test, through a new client for each call. Requests that change the server's faults
 * or its Date switch throw unless it answers 200, while reads fall back to an empty text when no
 * answer comes. The destructor ends the process.
 */
#include "test_server_process.h"

#include <httplib.h>

#include <QRegularExpression>

#include <sstream>
#include <stdexcept>

namespace kirn {

// Returns without throwing even when the start fails or no port is announced; m_port is then not
// set here.
TestServerProcess::TestServerProcess(const QStringList &extraArguments)
{
    m_tls = extraArguments.contains(QStringLiteral("--tls"));
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // Port 0 lets the system choose a free port, so servers running side by side do not collide.
    m_process.start(QStringLiteral(KIRN_TEST_SERVER_PROGRAM),
        QStringList { QStringLiteral("--port"), QStringLiteral("0") } + extraArguments);
    if (!m_process.waitForStarted(10000))
        return;
    // Output may arrive in pieces, so this waits for a whole line. It ends early when ten seconds
    // bring nothing new or the process exits.
    while (!m_process.canReadLine() && m_process.waitForReadyRead(10000)) { }
    static const QRegularExpression listening(QStringLiteral("^listening on https?://127\\.0\\.0\\.1:(\\d+)"));
    const QRegularExpressionMatch match = listening.match(QString::fromUtf8(m_process.readLine()));
    if (match.hasMatch())
        m_port = match.captured(1).toInt();
}

TestServerProcess::~TestServerProcess()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.terminate();
    if (!m_process.waitForFinished(10000))
        m_process.kill();
    // After a kill the process still has to be waited for, so that m_process is not destroyed
    // while running.
    m_process.waitForFinished(1000);
}

QString TestServerProcess::url() const
{
    return QStringLiteral("%1://127.0.0.1:%2")
        .arg(m_tls ? QStringLiteral("https") : QStringLiteral("http"))
        .arg(m_port);
}

namespace {

// The test resources are always plain HTTP-free of TLS checks: the client of this fixture trusts
// whatever the test server shows. A loaded machine may keep the server from answering for longer than
// the library's five seconds.
template <typename F> auto withClient(int port, bool tls, F call)
{
    // The two clients are different types, so callers pass a generic lambda that is compiled for
    // each; it must return the same type for both.
    if (tls) {
        httplib::SSLClient client("127.0.0.1", port);
        client.enable_server_certificate_verification(false);
        client.set_read_timeout(60, 0);
        return call(client);
    }
    httplib::Client client("127.0.0.1", port);
    client.set_read_timeout(60, 0);
    return call(client);
}

} // namespace

void TestServerProcess::addFault(const nlohmann::json &fault)
{
    const bool ok = withClient(m_port, m_tls, [&](auto &client) {
        const auto result = client.Post("/_test/faults", fault.dump(), "application/json");
        // The result is false when no answer came, so it is tested before its status is read.
        return result && result->status == 200;
    });
    if (!ok)
        throw std::runtime_error("the test server took no fault");
}

void TestServerProcess::clearFaults()
{
    const bool ok = withClient(m_port, m_tls, [&](auto &client) {
        const auto result = client.Delete("/_test/faults");
        return result && result->status == 200;
    });
    if (!ok)
        throw std::runtime_error("the test server kept its faults");
}

void TestServerProcess::setSendsDate(bool sends)
{
    const std::string body = nlohmann::json { { "send", sends } }.dump();
    const bool ok = withClient(m_port, m_tls, [&](auto &client) {
        const auto result = client.Put("/_test/date", body, "application/json");
        return result && result->status == 200;
    });
    if (!ok)
        throw std::runtime_error("the test server did not take the Date switch");
}

std::vector<nlohmann::json> TestServerProcess::heldRequests()
{
    const std::string text = withClient(m_port, m_tls, [&](auto &client) {
        const auto result = client.Get("/_test/held");
        return result ? result->body : std::string();
    });
    // Parsing without exceptions turns an empty or broken answer into a value that is not an
    // array, and so into an empty list.
    const nlohmann::json held = nlohmann::json::parse(text, nullptr, false);
    return held.is_array() ? std::vector<nlohmann::json>(held.begin(), held.end()) : std::vector<nlohmann::json>();
}

// The body holds one JSON document per line. An empty body gives an empty list, and a line that
// does not parse throws.
std::vector<nlohmann::json> TestServerProcess::requests()
{
    const std::string text = withClient(m_port, m_tls, [&](auto &client) {
        const auto result = client.Get("/_test/requests");
        return result ? result->body : std::string();
    });
    std::vector<nlohmann::json> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(nlohmann::json::parse(line));
    return lines;
}

void TestServerProcess::clearRequests()
{
    withClient(m_port, m_tls, [&](auto &client) { return bool(client.Delete("/_test/requests")); });
}

nlohmann::json TestServerProcess::state()
{
    const std::string text = withClient(m_port, m_tls, [&](auto &client) {
        const auto result = client.Get("/_test/state");
        return result ? result->body : std::string();
    });
    // Unlike heldRequests(), this throws on an empty or malformed body.
    return nlohmann::json::parse(text);
}

QByteArray TestServerProcess::photo(const QString &name)
{
    const std::string bytes = withClient(m_port, m_tls, [&](auto &client) {
        const auto result = client.Get("/_test/photo", httplib::Params { { "name", name.toStdString() } }, httplib::Headers {});
        return result && result->status == 200 ? result->body : std::string();
    });
    // The explicit length keeps zero bytes inside the image data.
    return QByteArray(bytes.data(), qsizetype(bytes.size()));
}

QByteArray TestServerProcess::file(const QString &id)
{
    const std::string body = withClient(m_port, m_tls, [&](auto &client) {
        const auto result
            = client.Get("/_test/file", httplib::Params { { "id", id.toStdString() } }, httplib::Headers {});
        return result && result->status == 200 ? result->body : std::string();
    });
    return QByteArray(body.data(), qsizetype(body.size()));
}

} // namespace kirn
