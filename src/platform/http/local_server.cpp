#include "platform/http/local_server.h"

#include "helpers/error.h"
#include "helpers/log.h"
#include "platform/http/head_deadline_server.h"

#include <httplib.h>

#include <QRandomGenerator>

#include <atomic>

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

namespace kirn::http {

namespace {

constexpr size_t kMaxBodyBytes = 64 * 1024 * 1024;
// Connections waiting to be accepted: a page loads its pictures and data at once, and the
// library's 5 made a burst of connections wait for the system's retries (seconds).
constexpr int kListenBacklog = 256;
// Threads answering connections: a few clients that send their request slowly must not hold every
// one of them while the page's requests wait.
constexpr size_t kWorkerThreads = 64;

// SO_REUSEADDR alone: the library's default adds SO_REUSEPORT, which lets a second server bind
// the same port silently.
void reuseAddressOnly(socket_t sock)
{
    int yes = 1;
    setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
}

QByteArray newPageToken()
{
    quint32 words[8];
    QRandomGenerator::system()->fillRange(words);
    return QByteArray(reinterpret_cast<const char *>(words), sizeof(words)).toHex();
}

// Compares in a time that does not depend on where the texts differ.
bool sameToken(const QByteArray &given, const QByteArray &expected)
{
    if (given.size() != expected.size())
        return false;
    unsigned char difference = 0;
    for (qsizetype i = 0; i < given.size(); ++i)
        difference |= static_cast<unsigned char>(given.at(i) ^ expected.at(i));
    return difference == 0;
}

// The method, path and headers; the body only once it has been read. Of a repeated header the
// first counts, as for the library's own look-up.
RouteRequest toRouteRequest(const httplib::Request &request)
{
    RouteRequest result;
    result.method = QByteArray::fromStdString(request.method);
    // The path as sent, still encoded: the router decodes parameters after splitting segments.
    const std::string &target = request.target.empty() ? request.path : request.target;
    const size_t query = target.find('?');
    result.path = QString::fromUtf8(QByteArray::fromStdString(target.substr(0, query)));
    for (const auto &[name, value] : request.headers) {
        const QByteArray lowerName = QByteArray::fromStdString(name).toLower();
        if (!result.headers.contains(lowerName))
            result.headers.insert(lowerName, QByteArray::fromStdString(value));
    }
    result.body = QByteArray::fromStdString(request.body);
    return result;
}

void fillResponse(const RouteReply &reply, httplib::Response &response)
{
    response.status = reply.status;
    for (const auto &[name, value] : reply.headers)
        response.set_header(name.toStdString(), value.toStdString());
    if (!reply.body.isEmpty() || !reply.contentType.isEmpty())
        response.set_content(reply.body.toStdString(),
            reply.contentType.isEmpty() ? "text/plain; charset=UTF-8" : reply.contentType.toStdString());
}

} // namespace

LocalServer::LocalServer(const Router &router, int port, ConnectionTimes times)
    : m_router(router)
    , m_port(port)
    , m_times(times)
    , m_pageToken(newPageToken())
{
}

LocalServer::~LocalServer()
{
    Stop();
}

bool LocalServer::IsAllowedOrigin(const QByteArray &origin)
{
    // The report page is a local file: the program's browser sends "file://" for it, or "null" once
    // its request was sent on to the port the server listens on.
    return origin.isEmpty() || origin == "null" || origin == "file://";
}

bool LocalServer::IsAllowedHost(const QByteArray &host, int port)
{
    const QByteArray portText = QByteArray::number(port);
    return host == "127.0.0.1:" + portText || host == "localhost:" + portText;
}

bool LocalServer::IsAllowedRequest(const QByteArray &origin, const QByteArray &token, const QByteArray &method) const
{
    if (!IsAllowedOrigin(origin))
        return false;
    if (origin.isEmpty() || method == "OPTIONS")
        return true;
    return sameToken(token, m_pageToken);
}

bool LocalServer::Admits(const RouteRequest &head) const
{
    const QByteArray token = head.header(QByteArray(kPageTokenHeader).toLower());
    return IsAllowedRequest(head.header("origin"), token, head.method) && head.headers.contains("host")
        && IsAllowedHost(head.header("host"), m_boundPort);
}

RouteReply LocalServer::Answer(RouteRequest request) const
{
    try {
        return m_router.dispatch(std::move(request));
    } catch (...) {
        RouteReply failed;
        failed.status = 500;
        return failed;
    }
}

void LocalServer::Start()
{
    Stop();
    std::unique_ptr<httplib::Server> server = MakeHeadDeadlineServer(m_times.requestHead);
    server->set_tcp_nodelay(true);
    // One request per connection, answered with "Connection: close": no idle kept-alive connection
    // holds up a stop. A new connection's request gets a second to arrive, as a loaded device needs
    // (a connection the browser had not yet written to was otherwise closed unanswered).
    server->set_keep_alive_max_count(1);
    server->set_keep_alive_timeout(1);
    server->set_payload_max_length(kMaxBodyBytes);
    server->set_read_timeout(m_times.read);
    server->new_task_queue = [] { return new httplib::ThreadPool(kWorkerThreads); };
    // The page's Origin, token and Host are checked before a body is read.
    server->set_pre_routing_handler([this](const httplib::Request &request, httplib::Response &response) {
        HeadersArrived();
        if (Admits(toRouteRequest(request)))
            return httplib::Server::HandlerResponse::Unhandled;
        Log(ltExcept, QStringLiteral("Report server: request from a foreign page refused"));
        response.status = 403;
        return httplib::Server::HandlerResponse::Handled;
    });
    const httplib::Server::Handler answer = [this](const httplib::Request &request, httplib::Response &response) {
        RouteRequest routed = toRouteRequest(request);
        const QString line = QString::fromLatin1(routed.method) + QLatin1Char(' ') + routed.path;
        try {
            fillResponse(Answer(std::move(routed)), response);
        } catch (...) {
            response.status = 500;
        }
        // Bad requests leave a trace; the answers of a working page stay out of the log.
        if (response.status >= 400)
            Log(ltExcept, QStringLiteral("Report server: %1 answered %2").arg(line).arg(response.status));
    };
    const std::string everyPath = ".*";
    server->Get(everyPath, answer);
    server->Post(everyPath, answer);
    server->Put(everyPath, answer);
    server->Delete(everyPath, answer);
    server->Options(everyPath, answer);
    server->Patch(everyPath, answer);
    // The listening socket is remembered when it is made, to give it a longer backlog once bound.
    socket_t listening = INVALID_SOCKET;
    server->set_socket_options([&listening](socket_t sock) {
        reuseAddressOnly(sock);
        listening = sock;
    });
    const int port = m_port == 0 ? server->bind_to_any_port("127.0.0.1") : m_port;
    if (m_port == 0 ? port <= 0 : !server->bind_to_port("127.0.0.1", m_port))
        throw Error(QStringLiteral("The local port %1 could not be bound.").arg(m_port));
    // Listening again on a listening socket only changes its backlog.
    if (listening != INVALID_SOCKET)
        ::listen(listening, kListenBacklog);
    m_boundPort = port;
    m_server = std::move(server);
    httplib::Server *raw = m_server.get();
    auto finished = std::make_shared<std::atomic<bool>>(false);
    m_worker = std::thread([raw, finished] {
        raw->listen_after_bind();
        *finished = true;
    });
    // A stop before the worker has started listening would not reach it.
    while (!raw->is_running() && !*finished)
        std::this_thread::yield();
}

void LocalServer::Stop()
{
    if (!m_server)
        return;
    m_server->stop();
    if (m_worker.joinable())
        m_worker.join();
    m_server.reset();
    m_boundPort = 0;
}

} // namespace kirn::http
