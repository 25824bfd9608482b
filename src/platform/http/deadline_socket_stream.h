// A connected socket as the HTTP library's stream, whose reads can share one deadline: a read
// that the deadline ends fails as a time-out does. Reads are buffered, as the library reads a
// request's head a byte at a time.
#pragma once

#include <httplib.h>

#include <array>
#include <chrono>
#include <functional>

namespace kirn::http {

class DeadlineSocketStream : public httplib::Stream {
public:
    using Clock = std::chrono::steady_clock;

    DeadlineSocketStream(socket_t sock, std::chrono::microseconds readTimeout, std::chrono::microseconds writeTimeout);

    // Waits up to `idle` for the next request's first bytes; false when none come, the peer closed,
    // or `stopping` turns true (asked a few times a second).
    bool WaitForRequest(std::chrono::microseconds idle, const std::function<bool()> &stopping);
    void SetDeadline(Clock::time_point deadline) { m_deadline = deadline; }
    void ClearDeadline() { m_deadline = Clock::time_point::max(); }

    bool is_readable() const override;
    bool is_writable() const override;
    ssize_t read(char *ptr, size_t size) override;
    ssize_t write(const char *ptr, size_t size) override;
    void get_remote_ip_and_port(std::string &ip, int &port) const override;
    void get_local_ip_and_port(std::string &ip, int &port) const override;
    socket_t socket() const override { return m_socket; }

private:
    bool pollFor(short events, std::chrono::microseconds timeout) const;

    const socket_t m_socket;
    const std::chrono::microseconds m_readTimeout;
    const std::chrono::microseconds m_writeTimeout;
    Clock::time_point m_deadline = Clock::time_point::max();
    std::array<char, 4096> m_buffer {};
    size_t m_bufferStart = 0;
    size_t m_bufferEnd = 0;
};

} // namespace kirn::http
