#include "platform/http/local_server.h"

#include "helpers/error.h"
#include "helpers/log.h"
#include "platform/http/page_token.h"
#include "platform/http/request_head.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

namespace kirn::http {

namespace {

using Clock = std::chrono::steady_clock;

// How long the answers under way may still take once the server stops.
constexpr std::chrono::milliseconds kStopGrace { 500 };
// After the answer, what the client still sends is read and dropped for this long, so that the
// close does not reset the connection before the client has read the answer.
constexpr std::chrono::milliseconds kLingerTime { 1000 };

QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 100:
        return "Continue";
    case 200:
        return "OK";
    case 204:
        return "No Content";
    case 400:
        return "Bad Request";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 405:
        return "Method Not Allowed";
    case 406:
        return "Not Acceptable";
    case 410:
        return "Gone";
    case 413:
        return "Payload Too Large";
    case 415:
        return "Unsupported Media Type";
    case 431:
        return "Request Header Fields Too Large";
    case 500:
        return "Internal Server Error";
    case 501:
        return "Not Implemented";
    case 503:
        return "Service Unavailable";
    default:
        return status < 400 ? "OK" : "Error";
    }
}

QByteArray serializedReply(const RouteReply &reply)
{
    QByteArray out = "HTTP/1.1 " + QByteArray::number(reply.status) + ' ' + reasonPhrase(reply.status) + "\r\n";
    for (const auto &[name, value] : reply.headers)
        out += name + ": " + value + "\r\n";
    if (!reply.body.isEmpty() || !reply.contentType.isEmpty())
        out += "Content-Type: "
            + (reply.contentType.isEmpty() ? QByteArray("text/plain; charset=UTF-8") : reply.contentType) + "\r\n";
    out += "Content-Length: " + QByteArray::number(reply.body.size()) + "\r\nConnection: close\r\n\r\n";
    out += reply.body;
    return out;
}

// The path of a request target, still percent-encoded (the router decodes parameters after
// splitting segments): without its query, and without scheme and host in the absolute form.
QString targetPath(const QByteArray &target)
{
    QByteArray path = target.left(target.indexOf('?') < 0 ? target.size() : target.indexOf('?'));
    if (path.startsWith("http://")) {
        const qsizetype slash = path.indexOf('/', 7);
        path = slash < 0 ? QByteArray("/") : path.mid(slash);
    }
    return QString::fromUtf8(path);
}

void closeSocket(int fd)
{
    if (fd >= 0)
        ::close(fd);
}

enum class ConnectionState { ReadingHead, ReadingBody, Handling, Writing, Draining };

struct Connection {
    int fd = -1;
    ConnectionState state = ConnectionState::ReadingHead;
    Clock::time_point deadline;
    QByteArray input;
    RequestHead head;
    qsizetype bodyStart = 0;
    QByteArray output;
    qsizetype written = 0;
};

} // namespace

struct LocalServer::Loop {
    Loop(const Router &router, const LocalServerLimits &limits, int listenFd, int port)
        : router(router)
        , limits(limits)
        , listenFd(listenFd)
        , port(port)
    {
        wakeFd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
        thread = std::thread([this] { Run(); });
        for (int i = 0; i < std::max(1, limits.workers); ++i)
            workers.emplace_back([this] { Work(); });
    }

    ~Loop()
    {
        {
            const std::lock_guard<std::mutex> lock(mutex);
            stopping = true;
        }
        jobReady.notify_all();
        Wake();
        thread.join();
        for (std::thread &worker : workers)
            worker.join();
        closeSocket(wakeFd);
    }

    void Wake()
    {
        const quint64 one = 1;
        [[maybe_unused]] const ssize_t ignored = ::write(wakeFd, &one, sizeof one);
    }

    bool Stopping()
    {
        const std::lock_guard<std::mutex> lock(mutex);
        return stopping;
    }

    void Run();
    void Work();
    void Accept(Clock::time_point now);
    void Read(quint64 id, Connection &connection, Clock::time_point now);
    void Write(Connection &connection, Clock::time_point now);
    // Goes on with what has arrived: the head, then the body, then hands the request to a worker.
    void Advance(quint64 id, Connection &connection, Clock::time_point now);
    void Answer(Connection &connection, const RouteReply &reply, Clock::time_point now);
    void Refuse(Connection &connection, int status, const QString &line, Clock::time_point now);
    void TakeAnswers(Clock::time_point now);

    const Router &router;
    LocalServerLimits limits;
    int listenFd;
    int port;
    int wakeFd = -1;
    std::thread thread;
    std::vector<std::thread> workers;

    // Guards jobs, answers and stopping.
    std::mutex mutex;
    std::condition_variable jobReady;
    std::deque<std::pair<quint64, RouteRequest>> jobs;
    std::vector<std::pair<quint64, RouteReply>> answers;
    bool stopping = false;

    // The loop thread's own.
    std::map<quint64, Connection> connections;
    quint64 nextId = 1;
};

void LocalServer::Loop::Work()
{
    for (;;) {
        std::pair<quint64, RouteRequest> job;
        {
            std::unique_lock<std::mutex> lock(mutex);
            jobReady.wait(lock, [this] { return stopping || !jobs.empty(); });
            // Requests already read are answered also when the server stops.
            if (jobs.empty())
                return;
            job = std::move(jobs.front());
            jobs.pop_front();
        }
        const QString line = QString::fromLatin1(job.second.method) + QLatin1Char(' ') + job.second.path;
        RouteReply reply;
        try {
            reply = router.dispatch(std::move(job.second));
        } catch (...) {
            reply = RouteReply();
            reply.status = 500;
        }
        // Bad requests leave a trace; the answers of a working page stay out of the log.
        if (reply.status >= 400)
            Log(ltExcept, QStringLiteral("Report server: %1 answered %2").arg(line).arg(reply.status));
        {
            const std::lock_guard<std::mutex> lock(mutex);
            answers.emplace_back(job.first, std::move(reply));
        }
        Wake();
    }
}

void LocalServer::Loop::Run()
{
    std::vector<pollfd> polled;
    std::vector<quint64> polledIds;
    for (;;) {
        Clock::time_point now = Clock::now();
        if (Stopping()) {
            if (listenFd >= 0) {
                closeSocket(listenFd);
                listenFd = -1;
                // Requests not yet read are dropped; answers under way get a short while.
                for (auto at = connections.begin(); at != connections.end();) {
                    Connection &connection = at->second;
                    if (connection.state == ConnectionState::ReadingHead
                        || connection.state == ConnectionState::ReadingBody) {
                        closeSocket(connection.fd);
                        at = connections.erase(at);
                        continue;
                    }
                    connection.deadline = std::min(connection.deadline, now + kStopGrace);
                    ++at;
                }
            }
            if (connections.empty())
                return;
        }

        polled.clear();
        polledIds.clear();
        polled.push_back({ wakeFd, POLLIN, 0 });
        polledIds.push_back(0);
        const bool accepting = listenFd >= 0 && int(connections.size()) < limits.maxConnections;
        if (accepting) {
            polled.push_back({ listenFd, POLLIN, 0 });
            polledIds.push_back(0);
        }
        Clock::time_point wakeAt = Clock::time_point::max();
        for (const auto &[id, connection] : connections) {
            if (connection.state == ConnectionState::Handling)
                continue;
            const short events = connection.state == ConnectionState::Writing ? POLLOUT : POLLIN;
            polled.push_back({ connection.fd, events, 0 });
            polledIds.push_back(id);
            wakeAt = std::min(wakeAt, connection.deadline);
        }
        int timeout = -1;
        if (wakeAt != Clock::time_point::max())
            timeout = int(std::clamp<qint64>(
                std::chrono::duration_cast<std::chrono::milliseconds>(wakeAt - now).count() + 1, 0, 60000));
        const int ready = ::poll(polled.data(), nfds_t(polled.size()), timeout);
        if (ready < 0 && errno != EINTR)
            Log(ltExcept, QStringLiteral("Report server: poll failed: %1").arg(errno));
        now = Clock::now();

        if (polled[0].revents & POLLIN) {
            quint64 count = 0;
            [[maybe_unused]] const ssize_t ignored = ::read(wakeFd, &count, sizeof count);
        }
        TakeAnswers(now);
        if (accepting && (polled[1].revents & POLLIN))
            Accept(now);
        for (size_t at = accepting ? 2 : 1; at < polled.size(); ++at) {
            if (polled[at].revents == 0)
                continue;
            const auto found = connections.find(polledIds[at]);
            if (found == connections.end())
                continue;
            Connection &connection = found->second;
            if (connection.state == ConnectionState::Writing)
                Write(connection, now);
            else if (connection.state != ConnectionState::Handling)
                Read(found->first, connection, now);
        }
        // Connections past their time, and connections that are done, are closed.
        for (auto at = connections.begin(); at != connections.end();) {
            Connection &connection = at->second;
            const bool done = connection.fd < 0;
            const bool late = connection.state != ConnectionState::Handling && connection.deadline <= now;
            if (done || late) {
                closeSocket(connection.fd);
                at = connections.erase(at);
            } else {
                ++at;
            }
        }
    }
}

void LocalServer::Loop::Accept(Clock::time_point now)
{
    while (int(connections.size()) < limits.maxConnections) {
        const int fd = ::accept4(listenFd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0)
            return;
        const int yes = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
        Connection connection;
        connection.fd = fd;
        connection.deadline = now + limits.headTimeout;
        connections.emplace(nextId++, std::move(connection));
    }
}

void LocalServer::Loop::Read(quint64 id, Connection &connection, Clock::time_point now)
{
    char buffer[16384];
    for (;;) {
        const ssize_t got = ::recv(connection.fd, buffer, sizeof buffer, 0);
        if (got > 0) {
            if (connection.state != ConnectionState::Draining)
                connection.input.append(buffer, got);
            // A head that keeps growing without end is answered at once.
            if (connection.state == ConnectionState::ReadingHead && connection.input.size() > limits.maxHeadBytes)
                break;
            continue;
        }
        if (got == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) {
            // The client closed (or lost) the connection: nothing more can be answered.
            closeSocket(connection.fd);
            connection.fd = -1;
            return;
        }
        if (errno == EINTR)
            continue;
        break;
    }
    if (connection.state == ConnectionState::ReadingHead || connection.state == ConnectionState::ReadingBody)
        Advance(id, connection, now);
}

void LocalServer::Loop::Advance(quint64 id, Connection &connection, Clock::time_point now)
{
    if (connection.state == ConnectionState::ReadingHead) {
        const qsizetype end = connection.input.indexOf("\r\n\r\n");
        if (end < 0 || end > limits.maxHeadBytes) {
            if (connection.input.size() > limits.maxHeadBytes || end > limits.maxHeadBytes)
                Refuse(connection, 431, QStringLiteral("a request head"), now);
            return;
        }
        RequestHead &head = connection.head;
        if (!ParseRequestHead(connection.input.left(end), head))
            return Refuse(connection, 400, QStringLiteral("a request head"), now);
        const QString line = QString::fromLatin1(head.method) + QLatin1Char(' ') + targetPath(head.target);
        // The page's Origin and Host are checked before a body is read.
        if (!IsAllowedOrigin(head.header("origin"), head.target) || !IsAllowedHost(head.header("host"), port)) {
            Log(ltExcept, QStringLiteral("Report server: request from a foreign page refused"));
            RouteReply refused;
            refused.status = 403;
            return Answer(connection, refused, now);
        }
        if (head.chunked)
            return Refuse(connection, 501, line, now);
        if (head.contentLength > limits.maxBodyBytes)
            return Refuse(connection, 413, line, now);
        connection.bodyStart = end + 4;
        connection.state = ConnectionState::ReadingBody;
        connection.deadline = now + limits.bodyTimeout;
        const bool bodyPending = connection.input.size() - connection.bodyStart < head.contentLength;
        if (bodyPending && head.header("expect").toLower() == "100-continue") {
            static const QByteArray goOn = "HTTP/1.1 100 Continue\r\n\r\n";
            [[maybe_unused]] const ssize_t sent
                = ::send(connection.fd, goOn.constData(), size_t(goOn.size()), MSG_NOSIGNAL);
        }
    }
    if (connection.state != ConnectionState::ReadingBody)
        return;
    const RequestHead &head = connection.head;
    if (connection.input.size() - connection.bodyStart < head.contentLength)
        return;
    RouteRequest request;
    request.method = head.method;
    request.path = targetPath(head.target);
    request.headers = head.headers;
    request.body = connection.input.mid(connection.bodyStart, qsizetype(head.contentLength));
    connection.input.clear();
    connection.state = ConnectionState::Handling;
    {
        const std::lock_guard<std::mutex> lock(mutex);
        jobs.emplace_back(id, std::move(request));
    }
    jobReady.notify_one();
}

void LocalServer::Loop::Refuse(Connection &connection, int status, const QString &line, Clock::time_point now)
{
    Log(ltExcept, QStringLiteral("Report server: %1 answered %2").arg(line).arg(status));
    RouteReply reply;
    reply.status = status;
    Answer(connection, reply, now);
}

void LocalServer::Loop::Answer(Connection &connection, const RouteReply &reply, Clock::time_point now)
{
    connection.output = serializedReply(reply);
    connection.written = 0;
    connection.input.clear();
    connection.state = ConnectionState::Writing;
    connection.deadline = now + (Stopping() ? kStopGrace : limits.writeTimeout);
    Write(connection, now);
}

void LocalServer::Loop::TakeAnswers(Clock::time_point now)
{
    std::vector<std::pair<quint64, RouteReply>> taken;
    {
        const std::lock_guard<std::mutex> lock(mutex);
        taken.swap(answers);
    }
    for (auto &[id, reply] : taken) {
        const auto found = connections.find(id);
        if (found != connections.end() && found->second.fd >= 0)
            Answer(found->second, reply, now);
    }
}

void LocalServer::Loop::Write(Connection &connection, Clock::time_point now)
{
    while (connection.written < connection.output.size()) {
        const ssize_t sent = ::send(connection.fd, connection.output.constData() + connection.written,
            size_t(connection.output.size() - connection.written), MSG_NOSIGNAL);
        if (sent > 0) {
            connection.written += sent;
            continue;
        }
        if (sent < 0 && errno == EINTR)
            continue;
        if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return;
        closeSocket(connection.fd);
        connection.fd = -1;
        return;
    }
    // All sent: the client reads the answer up to the end of the connection.
    ::shutdown(connection.fd, SHUT_WR);
    connection.output.clear();
    connection.state = ConnectionState::Draining;
    connection.deadline = std::min(connection.deadline, now + kLingerTime);
}

LocalServer::LocalServer(const Router &router, int port, LocalServerLimits limits)
    : m_router(router)
    , m_port(port)
    , m_limits(limits)
{
}

LocalServer::~LocalServer()
{
    Stop();
}

bool LocalServer::IsAllowedOrigin(const QByteArray &origin, const QByteArray &target)
{
    // A page's script always sends its origin; the report page's is "null" (it is loaded from a
    // file), which a sandboxed frame of any page can send as well: only the token tells them apart.
    if (origin.isEmpty())
        return true;
    return origin == "null" && CarriesPageToken(target);
}

bool LocalServer::IsAllowedHost(const QByteArray &host, int port)
{
    const QByteArray portText = QByteArray::number(port);
    return host == "127.0.0.1:" + portText || host == "localhost:" + portText;
}

bool LocalServer::isRunning() const
{
    return m_loop != nullptr;
}

void LocalServer::Start()
{
    Stop();
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // SO_REUSEADDR alone: SO_REUSEPORT would let a second server bind the same port silently.
    const int yes = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_port = htons(quint16(m_port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    const bool bound = fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0
        && ::listen(fd, m_limits.backlog) == 0
        && ::getsockname(fd, reinterpret_cast<sockaddr *>(&address), &length) == 0
        && ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK) == 0;
    if (!bound) {
        closeSocket(fd);
        throw Error(QStringLiteral("The local port %1 could not be bound.").arg(m_port));
    }
    m_boundPort = ntohs(address.sin_port);
    m_loop = std::make_unique<Loop>(m_router, m_limits, fd, m_boundPort);
}

void LocalServer::Stop()
{
    if (!m_loop)
        return;
    m_loop.reset();
    m_boundPort = 0;
}

} // namespace kirn::http
