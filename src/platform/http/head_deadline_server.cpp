/*
 * Arms a deadline on the connection's stream as a request begins and lifts it from a separate
 * function once the headers are in. The two meet through a thread-local pointer, so HeadersArrived
 * must run on the thread that is processing the request, and it reaches only that thread's stream.
 */
#include "platform/http/head_deadline_server.h"

#include "platform/http/deadline_socket_stream.h"

#include <httplib.h>

#include <sys/socket.h>
#include <unistd.h>

namespace kirn::http {

namespace {

// The stream of the request this worker thread is reading, while its headers are awaited.
thread_local DeadlineSocketStream *t_awaitingHeaders = nullptr;

class HeadDeadlineServer : public httplib::Server {
public:
    explicit HeadDeadlineServer(std::chrono::milliseconds deadline)
        : m_deadline(deadline)
    {
    }

private:
    // The library's connection loop, over a stream that holds the headers' deadline.
    bool process_and_close_socket(socket_t sock) override
    {
        DeadlineSocketStream stream(sock, std::chrono::seconds(read_timeout_sec_)
                + std::chrono::microseconds(read_timeout_usec_),
            std::chrono::seconds(write_timeout_sec_) + std::chrono::microseconds(write_timeout_usec_));
        bool answered = false;
        // Counts down so that the last permitted request, at 1, is processed with the flag that
        // closes the connection.
        for (size_t left = keep_alive_max_count_; left > 0; --left) {
            if (!stream.WaitForRequest(std::chrono::seconds(keep_alive_timeout_sec_), [this] {
                    return svr_sock_ == INVALID_SOCKET;
                }))
                break;
            // Set only after the first bytes are there, so idle time between requests does not
            // count; each request gets a new deadline.
            stream.SetDeadline(std::chrono::steady_clock::now() + m_deadline);
            t_awaitingHeaders = &stream;
            bool connectionClosed = false;
            answered = process_request(stream, left == 1, connectionClosed, nullptr);
            // The stream is local to this call, so the pointer must not outlast it, even when
            // HeadersArrived was not called.
            t_awaitingHeaders = nullptr;
            if (!answered || connectionClosed)
                break;
        }
        ::shutdown(sock, SHUT_RDWR);
        ::close(sock);
        return answered;
    }

    const std::chrono::milliseconds m_deadline;
};

} // namespace

std::unique_ptr<httplib::Server> MakeHeadDeadlineServer(std::chrono::milliseconds deadline)
{
    return std::make_unique<HeadDeadlineServer>(deadline);
}

void HeadersArrived()
{
    // Null when no request is being processed here or its headers were already reported; a
    // repeated call does nothing.
    if (t_awaitingHeaders)
        t_awaitingHeaders->ClearDeadline();
    t_awaitingHeaders = nullptr;
}

} // namespace kirn::http
