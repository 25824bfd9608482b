/*
 * Puts poll-bounded waits in front of a socket's receives and sends, and serves reads out of a
 * small buffer. A read takes buffered bytes first; only when none are left does it wait, for the
 * read time-out or the rest of the deadline, whichever is shorter, and then receive a new chunk.
 * Because the buffer outlives a request, bytes that arrived early are still there for the next
 * one, and both waiting methods look there before they ask the socket.
 */
#include "platform/http/deadline_socket_stream.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>

namespace kirn::http {

namespace {

// Numeric flags keep this from looking up names, which could block. On failure `ip` and `port`
// stay as the caller set them.
void addressText(const sockaddr_storage &address, socklen_t length, std::string &ip, int &port)
{
    char host[NI_MAXHOST] = {};
    char service[NI_MAXSERV] = {};
    if (::getnameinfo(reinterpret_cast<const sockaddr *>(&address), length, host, sizeof host, service,
            sizeof service, NI_NUMERICHOST | NI_NUMERICSERV)
        != 0)
        return;
    ip = host;
    port = std::atoi(service);
}

} // namespace

DeadlineSocketStream::DeadlineSocketStream(
    socket_t sock, std::chrono::microseconds readTimeout, std::chrono::microseconds writeTimeout)
    : m_socket(sock)
    , m_readTimeout(readTimeout)
    , m_writeTimeout(writeTimeout)
{
}

bool DeadlineSocketStream::pollFor(short events, std::chrono::microseconds timeout) const
{
    // A fixed end time, so that a wait restarted after a signal gets only what is left of it.
    const auto until = Clock::now() + timeout;
    for (;;) {
        // Rounded up: 0.4 ms left waits 1 ms, where rounding down would give up early. The clamp
        // below matters because a negative time-out makes poll wait without end.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(until - Clock::now());
        pollfd watched { m_socket, events, 0 };
        const int ready = ::poll(&watched, 1, static_cast<int>(std::max<std::chrono::milliseconds::rep>(left.count(), 0)));
        if (ready > 0)
            return (watched.revents & (events | POLLHUP | POLLERR)) != 0 && (watched.revents & POLLNVAL) == 0;
        if (ready == 0 || errno != EINTR)
            return false;
    }
}

bool DeadlineSocketStream::WaitForRequest(std::chrono::microseconds idle, const std::function<bool()> &stopping)
{
    if (m_bufferStart < m_bufferEnd)
        return true;
    // The idle time is cut into slices so that `stopping` is asked between them: 250 ms waits 100,
    // 100 and then 50.
    const auto until = Clock::now() + idle;
    constexpr std::chrono::microseconds slice = std::chrono::milliseconds(100);
    while (!stopping()) {
        const auto left = std::chrono::duration_cast<std::chrono::microseconds>(until - Clock::now());
        if (left <= std::chrono::microseconds::zero())
            return false;
        if (pollFor(POLLIN, std::min(left, slice))) {
            char byte = 0;
            // A peer that closed makes the socket readable too; it sends no request.
            return ::recv(m_socket, &byte, 1, MSG_PEEK) > 0;
        }
    }
    return false;
}

bool DeadlineSocketStream::is_readable() const
{
    if (m_bufferStart < m_bufferEnd)
        return true;
    // With a read time-out of 5 s and a deadline 2 s away, the wait is 2 s; once the deadline has
    // passed, it fails without polling.
    auto timeout = m_readTimeout;
    if (m_deadline != Clock::time_point::max()) {
        const auto left = std::chrono::duration_cast<std::chrono::microseconds>(m_deadline - Clock::now());
        if (left <= std::chrono::microseconds::zero())
            return false;
        timeout = std::min(timeout, left);
    }
    return pollFor(POLLIN, timeout);
}

bool DeadlineSocketStream::is_writable() const
{
    return pollFor(POLLOUT, m_writeTimeout);
}

ssize_t DeadlineSocketStream::read(char *ptr, size_t size)
{
    if (m_bufferStart == m_bufferEnd) {
        if (!is_readable())
            return -1;
        ssize_t received = 0;
        do {
            received = ::recv(m_socket, m_buffer.data(), m_buffer.size(), 0);
        } while (received < 0 && errno == EINTR);
        // Zero (the peer closed) and errors go back as they are, and the buffer stays empty.
        if (received <= 0)
            return received;
        m_bufferStart = 0;
        m_bufferEnd = static_cast<size_t>(received);
    }
    // May be less than `size`: with 10 bytes left, a read of 50 returns 10 without waiting for
    // more.
    const size_t taken = std::min(size, m_bufferEnd - m_bufferStart);
    std::memcpy(ptr, m_buffer.data() + m_bufferStart, taken);
    m_bufferStart += taken;
    return static_cast<ssize_t>(taken);
}

ssize_t DeadlineSocketStream::write(const char *ptr, size_t size)
{
    if (!is_writable())
        return -1;
    // May send only part of the data; the count returned tells how much.
    ssize_t sent = 0;
    do {
        sent = ::send(m_socket, ptr, size, MSG_NOSIGNAL);
    } while (sent < 0 && errno == EINTR);
    return sent;
}

void DeadlineSocketStream::get_remote_ip_and_port(std::string &ip, int &port) const
{
    sockaddr_storage address {};
    socklen_t length = sizeof address;
    if (::getpeername(m_socket, reinterpret_cast<sockaddr *>(&address), &length) == 0)
        addressText(address, length, ip, port);
}

void DeadlineSocketStream::get_local_ip_and_port(std::string &ip, int &port) const
{
    sockaddr_storage address {};
    socklen_t length = sizeof address;
    if (::getsockname(m_socket, reinterpret_cast<sockaddr *>(&address), &length) == 0)
        addressText(address, length, ip, port);
}

} // namespace kirn::http
