// libFuzzer target of the HTTP client's reading of an answer: any bytes are what a server on
// 127.0.0.1 writes back on the connection, status line and headers included, before it closes it:
// plain, chunked or with a Content-Length, compressed or not, with any ETag and Date. The client
// ends in bounded time with an answer or a failure that says why; an answer's body never holds more
// than the program's answer limit; the ETag and Date values then go through the readers the
// synchronisation uses, and a version it would keep is one header value, never more.
#include "platform/http/http_client.h"
#include "sync/server_clock.h"
#include "sync/vlx_files.h"

#include <QCoreApplication>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <mutex>
#include <string>
#include <thread>

namespace {

void fail(const std::string &what)
{
    std::cerr << what << "\n";
    std::abort();
}

// Answers every connection with the bytes of the current input, after reading the request's head.
class RawServer {
public:
    RawServer()
    {
        m_socket = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (m_socket < 0 || ::bind(m_socket, reinterpret_cast<sockaddr *>(&address), length) != 0
            || ::listen(m_socket, 8) != 0
            || ::getsockname(m_socket, reinterpret_cast<sockaddr *>(&address), &length) != 0)
            fail("no listening socket");
        port = ntohs(address.sin_port);
        m_thread = std::thread([this] { serve(); });
    }

    void answerWith(std::string bytes)
    {
        std::lock_guard lock(m_mutex);
        m_answer = std::move(bytes);
    }

    int port = 0;

private:
    void serve()
    {
        for (;;) {
            const int connection = ::accept(m_socket, nullptr, nullptr);
            if (connection < 0)
                continue;
            std::string head;
            char buffer[4096];
            while (head.find("\r\n\r\n") == std::string::npos && head.size() < 65536) {
                const ssize_t got = ::recv(connection, buffer, sizeof buffer, 0);
                if (got <= 0)
                    break;
                head.append(buffer, size_t(got));
            }
            std::string answer;
            {
                std::lock_guard lock(m_mutex);
                answer = m_answer;
            }
            size_t sent = 0;
            while (sent < answer.size()) {
                const ssize_t wrote = ::send(connection, answer.data() + sent, answer.size() - sent, MSG_NOSIGNAL);
                if (wrote <= 0)
                    break;
                sent += size_t(wrote);
            }
            ::shutdown(connection, SHUT_RDWR);
            ::close(connection);
        }
    }

    int m_socket = -1;
    std::mutex m_mutex; // guards m_answer
    std::string m_answer;
    std::thread m_thread;
};

struct World {
    World()
    {
        static int argc = 1;
        static char name[] = "http_answer_fuzz";
        static char *argv[] = { name, nullptr };
        application = new QCoreApplication(argc, argv);
        // The server thread serves until the process ends.
        server = new RawServer;
        settings.connectTimeoutMs = 2000;
        settings.readTimeoutMs = 1000;
        settings.deadlineMs = 3000;
        settings.largeDeadlineMs = 3000;
    }
    QCoreApplication *application = nullptr;
    RawServer *server = nullptr;
    kirn::http::ClientSettings settings;
};

World &world()
{
    static World *made = new World;
    return *made;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    World &w = world();
    w.server->answerWith(std::string(reinterpret_cast<const char *>(data), size));
    kirn::http::Request request;
    request.url = QStringLiteral("http://127.0.0.1:%1/vlx/v1/Files/File?id=1").arg(w.server->port);
    const kirn::http::Response response = kirn::http::Send(request, w.settings);
    if (!response.answered) {
        if (response.errorMessage.isEmpty())
            fail("a failure that says nothing");
        return 0;
    }
    if (response.body.size() > kirn::http::kMaxAnswerBytes)
        fail("a body beyond the answer limit");

    const QString version = kirn::VersionOfEntityTag(response.etag);
    if (kirn::IsUsableVersion(version)) {
        for (const QChar c : version)
            if (c.unicode() < 0x20 || c.unicode() >= 0x7F)
                fail("a kept version with a character no header takes");
        if (version.size() > kirn::kMaxVersionLength)
            fail("a kept version longer than the limit");
    }
    const QDateTime date = kirn::ParseHttpDate(response.date);
    if (date.isValid() && (date.date().year() < 1 || date.date().year() > 9999))
        fail("a server clock out of any range");
    return 0;
}
