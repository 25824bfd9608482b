// The synchronous HTTP layer against a cpp-httplib server on 127.0.0.1 in this process: raw bytes
// and status lines come back as sent, a redirect is not followed, a silent server ends in a
// time-out, requests work on a worker thread, and the address rules and query encoding hold.
#include "platform/http/http_client.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <QThread>

#include <atomic>
#include <chrono>
#include <thread>

namespace kirn::http {
namespace {

class LocalServer {
public:
    LocalServer()
    {
        server.set_tcp_nodelay(true);
        // Stopping waits for idle kept-alive connections: keep them short.
        server.set_keep_alive_timeout(1);
        server.Get("/bytes", [](const httplib::Request &, httplib::Response &response) {
            response.set_content(std::string("a\0b\xff", 4), "application/octet-stream");
        });
        server.Get("/moved", [](const httplib::Request &, httplib::Response &response) {
            response.status = 302;
            response.set_header("Location", "/target");
        });
        server.Get("/target", [this](const httplib::Request &, httplib::Response &response) {
            ++targetHits;
            response.set_content("target", "text/plain");
        });
        server.Get("/slow", [](const httplib::Request &, httplib::Response &response) {
            std::this_thread::sleep_for(std::chrono::milliseconds(800));
            response.set_content("late", "text/plain");
        });
        // Announces 200 bytes and breaks off after 10, on every attempt.
        server.Get("/cut", [this](const httplib::Request &, httplib::Response &response) {
            ++cutHits;
            response.set_content_provider(
                200, "application/json", [](size_t offset, size_t, httplib::DataSink &sink) {
                    if (offset == 0)
                        sink.write("[[[[[[[[[[", 10);
                    return offset == 0;
                });
        });
        server.Put("/echo", [](const httplib::Request &request, httplib::Response &response) {
            response.status = 409;
            response.set_content(request.get_header_value("Content-Type") + "|" + request.body, "text/plain");
        });
        port = server.bind_to_any_port("127.0.0.1");
        thread = std::thread([this] { server.listen_after_bind(); });
        while (!server.is_running())
            std::this_thread::yield();
    }
    ~LocalServer()
    {
        server.stop();
        thread.join();
    }
    QString url(const char *path) const
    {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(port).arg(QLatin1String(path));
    }

    httplib::Server server;
    int port = 0;
    std::atomic<int> targetHits { 0 };
    std::atomic<int> cutHits { 0 };
    std::thread thread;
};

Request get(const QString &url)
{
    Request request;
    request.url = url;
    return request;
}

TEST(HttpClientTest, AnswersComeBackWithTheirStatusLineAndRawBytes)
{
    LocalServer server;
    const Response bytes = Send(get(server.url("/bytes")), {});
    ASSERT_TRUE(bytes.answered) << bytes.errorMessage.toStdString();
    EXPECT_EQ(bytes.statusCode, 200);
    EXPECT_EQ(bytes.statusLine, QStringLiteral("HTTP/1.1 200 OK"));
    EXPECT_EQ(bytes.body, QByteArray("a\0b\xff", 4));

    Request put;
    put.method = "PUT";
    put.url = server.url("/echo");
    put.contentType = "application/json";
    put.body = R"({"a":1})";
    const Response echoed = Send(put, {});
    ASSERT_TRUE(echoed.answered);
    EXPECT_EQ(echoed.statusLine, QStringLiteral("HTTP/1.1 409 Conflict"));
    EXPECT_EQ(echoed.body, QByteArray(R"(application/json|{"a":1})"));
}

TEST(HttpClientTest, ARedirectIsAnAnswerNotAnotherRequest)
{
    LocalServer server;
    const Response moved = Send(get(server.url("/moved")), {});
    ASSERT_TRUE(moved.answered);
    EXPECT_EQ(moved.statusCode, 302);
    EXPECT_EQ(moved.statusLine, QStringLiteral("HTTP/1.1 302 Found"));
    EXPECT_EQ(server.targetHits, 0);
}

TEST(HttpClientTest, ASilentServerEndsInATimeOutAndAClosedPortInAFailure)
{
    LocalServer server;
    ClientSettings quick;
    quick.connectTimeoutMs = 300;
    quick.readTimeoutMs = 300;
    const Response late = Send(get(server.url("/slow")), quick);
    EXPECT_FALSE(late.answered);
    EXPECT_EQ(late.errorMessage, QStringLiteral("The server did not answer in time"));

    const int closedPort = server.port;
    server.server.stop();
    const Response refused = Send(get(QStringLiteral("http://127.0.0.1:%1/bytes").arg(closedPort)), quick);
    EXPECT_FALSE(refused.answered);
    EXPECT_FALSE(refused.errorMessage.isEmpty());
}

// Qt may end such a reply as if it were whole, or send the request again and append the new
// answer to the bytes of the broken one; either way the caller must not get a body.
TEST(HttpClientTest, AnAnswerShorterThanItsAnnouncedLengthIsAFailure)
{
    LocalServer server;
    for (int attempt = 0; attempt < 20; ++attempt) {
        const Response cut = Send(get(server.url("/cut")), {});
        EXPECT_FALSE(cut.answered) << "attempt " << attempt << ": " << cut.body.size() << " bytes";
        EXPECT_FALSE(cut.errorMessage.isEmpty());
        EXPECT_TRUE(cut.body.isEmpty());
    }
    EXPECT_GE(server.cutHits, 20);
    const Response whole = Send(get(server.url("/bytes")), {});
    EXPECT_TRUE(whole.answered) << whole.errorMessage.toStdString();
}

TEST(HttpClientTest, AWorkerThreadSendsThroughItsOwnManager)
{
    LocalServer server;
    Response fromWorker;
    QThread *worker = QThread::create([&] { fromWorker = Send(get(server.url("/bytes")), {}); });
    worker->start();
    ASSERT_TRUE(worker->wait(30000));
    delete worker;
    EXPECT_TRUE(fromWorker.answered) << fromWorker.errorMessage.toStdString();
    EXPECT_EQ(fromWorker.body.size(), 4);
    EXPECT_TRUE(Send(get(server.url("/bytes")), {}).answered);
}

TEST(HttpClientTest, PlainHttpGoesOnlyToLoopbackAndQueryValuesAreEncoded)
{
    const struct {
        const char *host;
        bool loopback;
    } hosts[] = { { "localhost", true }, { "LOCALHOST", true }, { "127.0.0.1", true }, { "127.8.9.10", true },
        { "::1", true }, { "example.org", false }, { "10.0.0.1", false }, { "", false } };
    for (const auto &c : hosts)
        EXPECT_EQ(IsLoopbackHost(QString::fromLatin1(c.host)), c.loopback) << c.host;

    const Response refused = Send(get(QStringLiteral("http://example.org/vlx/v1/Tokens/Token")), {});
    EXPECT_FALSE(refused.answered);
    EXPECT_TRUE(refused.errorMessage.contains(QStringLiteral("loopback"))) << refused.errorMessage.toStdString();

    EXPECT_EQ(EncodeQueryValue(QStringLiteral("a+b&c/d=e f%")), QStringLiteral("a%2Bb%26c%2Fd%3De%20f%25"));
    EXPECT_EQ(EncodeQueryValue(QStringLiteral("Ünï")), QStringLiteral("%C3%9Cn%C3%AF"));
}

} // namespace
} // namespace kirn::http
