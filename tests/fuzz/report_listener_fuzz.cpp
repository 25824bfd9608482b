// libFuzzer target of the report server through its socket listener: any bytes go over a real
// loopback connection into the running local server (request line, headers, a body plain or
// chunked), which answers through its real gate and routes on a real store, as in the report
// requests' target. One server serves every input, each on a connection of its own; its connection
// times are short (a read may wait 40 ms, the request line and headers may take 120 ms together)
// so that inputs reach them quickly.
//
// In the bytes "{token}" stands for the server's page token, "{host}" for its "127.0.0.1:port" and
// "{port}" for its port; "{pause}" waits 20 ms before the rest is sent (a slow client, well within
// the read time-out, but a few of them outlast the header deadline); and "{hold}" at the end keeps
// the connection open after the last byte instead of closing the sending side.
//
// Whatever comes, nothing may crash; the server ends every connection, within the header deadline
// when the headers do not arrive in time; an answer is one HTTP/1.1 status line with a status of
// 200-599 (after any interim "100 Continue"); a plainly written request from a foreign page is never
// answered with success; and the checks of every answered request hold (see report_served.h).
#include "report_served.h"

#include <QCoreApplication>

#include <cctype>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <optional>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

using namespace kirn;
using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

constexpr http::ConnectionTimes kTimes { milliseconds(40), milliseconds(120) };
constexpr milliseconds kPause { 20 };
constexpr int kMostPauses = 16;
// How late the server may close a connection after it should have: a loaded machine and a
// sanitizer build answer slowly.
constexpr milliseconds kSlack { 1500 };
// Any connection must end within this after the last byte was sent.
constexpr milliseconds kLongestWait { 5000 };

fuzz::Served &served()
{
    static int argc = 1;
    static char name[] = "report_listener_fuzz";
    static char *argv[] = { name, nullptr };
    static QCoreApplication application(argc, argv);
    static fuzz::Served made(true, kTimes);
    return made;
}

// A connection of the client side: sends, waits and reads while the main thread's event loop
// turns (the routes hand their work on the file to the main thread).
class Connection {
public:
    explicit Connection(int port)
    {
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_port = htons(quint16(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // A loaded machine may find the listener's short backlog full for a moment: a connection is
        // refused for good only when it stays refused for the longest wait.
        const auto giveUp = Clock::now() + kLongestWait;
        for (;;) {
            m_socket = ::socket(AF_INET, SOCK_STREAM, 0);
            if (m_socket < 0)
                fuzz::fail("no socket can be made");
            if (::connect(m_socket, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0)
                break;
            ::close(m_socket);
            if (Clock::now() > giveUp)
                fuzz::fail("the server does not accept a connection");
            ::usleep(20'000);
        }
        int yes = 1;
        ::setsockopt(m_socket, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
        ::fcntl(m_socket, F_SETFL, ::fcntl(m_socket, F_GETFL) | O_NONBLOCK);
    }
    ~Connection() { ::close(m_socket); }

    // False once the server has closed the connection.
    bool send(const QByteArray &bytes)
    {
        qsizetype sent = 0;
        while (sent < bytes.size() && !m_closed) {
            const ssize_t written
                = ::send(m_socket, bytes.constData() + sent, size_t(bytes.size() - sent), MSG_NOSIGNAL);
            if (written > 0) {
                sent += written;
                continue;
            }
            if (written < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
                closedNow();
                break;
            }
            turn(milliseconds(1), POLLOUT);
        }
        return !m_closed;
    }

    void closeSending() { ::shutdown(m_socket, SHUT_WR); }

    // Reads what comes for `span`, or until the server closes the connection.
    void wait(milliseconds span)
    {
        const Clock::time_point until = Clock::now() + span;
        while (!m_closed && Clock::now() < until)
            turn(milliseconds(1), POLLIN);
    }

    bool closed() const { return m_closed; }
    Clock::time_point closedAt() const { return m_closedAt; }
    const QByteArray &received() const { return m_received; }

private:
    void turn(milliseconds span, short events)
    {
        QCoreApplication::processEvents();
        pollfd watched { m_socket, short(events | POLLIN), 0 };
        if (::poll(&watched, 1, int(span.count())) <= 0)
            return;
        if (watched.revents & (POLLIN | POLLHUP | POLLERR))
            receive();
    }
    void receive()
    {
        char buffer[65536];
        for (;;) {
            const ssize_t got = ::recv(m_socket, buffer, sizeof buffer, 0);
            if (got > 0) {
                m_received.append(buffer, got);
                continue;
            }
            if (got == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR))
                closedNow();
            return;
        }
    }
    void closedNow()
    {
        if (!m_closed)
            m_closedAt = Clock::now();
        m_closed = true;
    }

    int m_socket = -1;
    bool m_closed = false;
    Clock::time_point m_closedAt;
    QByteArray m_received;
};

struct Answer {
    int status = 0; // 0: no answer; -1: text that is no HTTP/1.1 answer
    QByteArray body;
};

// The final answer, after interim 1xx answers.
Answer finalAnswer(const QByteArray &received)
{
    qsizetype at = 0;
    for (;;) {
        if (at == received.size())
            return {};
        const qsizetype end = received.indexOf("\r\n\r\n", at);
        bool ok = false;
        const int status = received.mid(at + 9, 3).toInt(&ok);
        if (!received.mid(at).startsWith("HTTP/1.1 ") || received.size() < at + 13 || !ok || received.at(at + 12) != ' '
            || end < 0)
            return { -1, {} };
        if (status >= 200)
            return { status, received.mid(end + 4) };
        at = end + 4;
    }
}

bool isTokenText(const QByteArray &text)
{
    if (text.isEmpty())
        return false;
    for (const char c : text)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '-'))
            return false;
    return true;
}

bool isPlainValue(const QByteArray &text)
{
    for (const char c : text)
        if (static_cast<unsigned char>(c) < 0x21 && c != ' ')
            return false;
    return !text.contains('%') && text.trimmed() == text && !text.isEmpty();
}

// The request line and headers when each is written plainly (lines ending in CR LF, header names
// of letters, digits and dashes, values without control characters, percent signs or blanks
// around them): the request the listener reads too. None for anything else.
std::optional<http::RouteRequest> plainHead(const QByteArray &stream)
{
    const qsizetype end = stream.indexOf("\r\n\r\n");
    if (end < 0)
        return std::nullopt;
    const QList<QByteArray> lines = stream.left(end).split('\n');
    http::RouteRequest request;
    const QList<QByteArray> words = lines.first().chopped(lines.first().endsWith('\r') ? 1 : 0).split(' ');
    if (words.size() != 3 || !isTokenText(words[0]) || !words[2].startsWith("HTTP/1."))
        return std::nullopt;
    request.method = words[0];
    request.path = QString::fromUtf8(words[1]);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        QByteArray line = lines[i];
        if (i + 1 < lines.size()) {
            if (!line.endsWith('\r'))
                return std::nullopt;
            line.chop(1);
        }
        const qsizetype colon = line.indexOf(':');
        const QByteArray name = line.left(colon);
        if (colon < 0 || !isTokenText(name) || !line.mid(colon + 1).startsWith(' '))
            return std::nullopt;
        const QByteArray value = line.mid(colon + 2);
        if (!isPlainValue(value))
            return std::nullopt;
        if (!request.headers.contains(name.toLower()))
            request.headers.insert(name.toLower(), value);
    }
    return request;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::Served &state = served();
    QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
    const bool hold = input.endsWith("{hold}");
    if (hold)
        input.chop(6);
    input.replace("{token}", state.server->PageToken())
        .replace("{host}", state.host())
        .replace("{port}", QByteArray::number(state.server->port()));
    QList<QByteArray> segments = input.split('{');
    // Rejoin the braces that are no pause; pauses beyond the last allowed one are left out.
    QList<QByteArray> pieces { segments.takeFirst() };
    int pauses = 0;
    for (const QByteArray &segment : segments) {
        if (segment.startsWith("pause}")) {
            if (pauses++ < kMostPauses)
                pieces.append(segment.mid(6));
            else
                pieces.last() += segment.mid(6);
        } else {
            pieces.last() += '{' + segment;
        }
    }
    const QByteArray stream = pieces.join();
    const QString before = state.state();

    Connection connection(state.server->port());
    std::optional<Clock::time_point> firstByte;
    Clock::time_point lastSent = Clock::now();
    qsizetype sentBytes = 0;
    const qsizetype headEnd = stream.indexOf("\r\n\r\n");
    std::optional<Clock::time_point> headSent;
    for (qsizetype i = 0; i < pieces.size() && !connection.closed(); ++i) {
        if (i > 0)
            connection.wait(kPause);
        if (pieces[i].isEmpty())
            continue;
        if (!firstByte)
            firstByte = Clock::now();
        if (!connection.send(pieces[i]))
            break;
        sentBytes += pieces[i].size();
        lastSent = Clock::now();
        if (!headSent && headEnd >= 0 && sentBytes >= headEnd + 4)
            headSent = lastSent;
    }
    if (!hold)
        connection.closeSending();
    connection.wait(kLongestWait);
    if (!connection.closed())
        fuzz::fail("the server held a connection after the client had sent everything");

    // Headers that had not all arrived by the deadline end the connection then, or a read time-out
    // after the last byte, whichever comes first.
    if (firstByte && (!headSent || *headSent > *firstByte + kTimes.requestHead)) {
        const Clock::time_point due = std::min(*firstByte + kTimes.requestHead, lastSent + kTimes.read);
        if (connection.closedAt() > due + kSlack)
            fuzz::fail("a connection outlived the header deadline");
    }

    const Answer answer = finalAnswer(connection.received());
    if (answer.status < 0 || answer.status > 599 || (answer.status > 0 && answer.status < 200))
        fuzz::fail("the answer is no HTTP/1.1 answer");
    const std::optional<http::RouteRequest> head = plainHead(stream);
    if (head && answer.status >= 200 && answer.status < 300
        && !fuzz::FromReportPage(*head, state.server->PageToken(), state.host()))
        fuzz::fail("a request from a foreign page was answered");
    fuzz::CheckAfterRequest(
        state, head ? head->method : QByteArray(), head ? head->path : QString(), answer.status, answer.body, before);
    state.resetWhenChanged(before);
    return 0;
}
