// The local server over real sockets on 127.0.0.1: request heads read whole or refused, a client
// that sends slowly closed after the head time-out without holding up others, bodies that arrive
// in pieces, and the page rules (Origin, Host and the run's page token).
#include "platform/http/local_server.h"

#include "platform/http/page_token.h"
#include "platform/http/request_head.h"

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace kirn::http {
namespace {

using namespace std::chrono_literals;

// Opens a blocking TCP connection to the loopback address and hands the descriptor to the caller,
// who has to close it. When the connection is refused the descriptor is closed here and -1 comes
// back, which exchange() turns into a text that no status line equals.
int connectTo(int port)
{
    const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_port = htons(quint16(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(socket, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0) {
        ::close(socket);
        return -1;
    }
    return socket;
}

// MSG_NOSIGNAL matters because the server may already have closed its end: without it, such a send
// would raise SIGPIPE and end the whole test process. The result is dropped, so a send cut short
// shows only in what is read afterwards.
void sendText(int socket, const std::string &text)
{
    (void)::send(socket, text.data(), text.size(), MSG_NOSIGNAL);
}

// Everything the server sends until it closes the connection (or the limit passes).
std::string readAll(int socket, int seconds = 30)
{
    // The limit holds for each recv() on its own, not for the whole answer, so the wait starts
    // anew after every chunk.
    const timeval limit { seconds, 0 };
    ::setsockopt(socket, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    std::string answer;
    char buffer[4096];
    // recv() gives 0 on an orderly close and -1 on an error or time-out. Either ends the loop and
    // keeps what came before, so an empty result means that no byte arrived.
    for (ssize_t got; (got = ::recv(socket, buffer, sizeof buffer, 0)) > 0;)
        answer.append(buffer, size_t(got));
    return answer;
}

// The request's text, sent in the given pieces, and the answer's status line.
std::string exchange(int port, const std::vector<std::string> &pieces)
{
    const int socket = connectTo(port);
    if (socket < 0)
        return "not connected";
    for (const std::string &piece : pieces) {
        sendText(socket, piece);
        // The pause gives each piece the chance to reach the server as a read of its own; sent
        // back to back, TCP could join them. Five pieces add about 100 ms, which must stay below
        // the 300 ms head time-out set in SetUp().
        std::this_thread::sleep_for(20ms);
    }
    const std::string answer = readAll(socket);
    ::close(socket);
    // Without a line end, find() returns npos and substr() keeps the whole text, so an unanswered
    // request yields "".
    return answer.substr(0, answer.find("\r\n"));
}

// Gives each test a fresh running server with one fixed answer and one route that echoes the body,
// which shows whether pieces were put together in order.
class LocalServerTest : public testing::Test {
protected:
    void SetUp() override
    {
        router.mount(QStringLiteral("/report"),
            { { "GET", QStringLiteral("/answer"), {}, {},
                  [](const RouteRequest &, RouteReply &reply) { reply.setText("yes"); } },
                { "POST", QStringLiteral("/echo"), {}, {},
                    [](const RouteRequest &request, RouteReply &reply) { reply.setText(request.body); } } });
        // The limits are filled in before the server is built from them. The 1000 bytes lie
        // between the 10-byte body that must pass and the declared 5000 that must be refused.
        limits.headTimeout = 300ms;
        limits.maxBodyBytes = 1000;
        // Port 0 leaves the choice of a free port to the system, so the real number is read back
        // only after Start().
        server = std::make_unique<LocalServer>(router, 0, limits);
        server->Start();
        port = server->port();
        // Ends with its own line break, so tests can append further headers and then the blank
        // line that closes the head.
        host = "Host: 127.0.0.1:" + std::to_string(port) + "\r\n";
    }

    Router router;
    LocalServerLimits limits;
    // Declared after the router it was built with, so it is destroyed first.
    std::unique_ptr<LocalServer> server;
    int port = 0;
    std::string host;
};

TEST(RequestHeadTest, ReadsTheRequestLineAndHeadersOrRefusesThem)
{
    // The last three fields count only where ok is true. The PUT row shows that header names match
    // in any letter case and that blanks around a value are dropped: "  12 " is read as 12. Two
    // differing lengths, a negative one and "5x" are refused rather than guessed at.
    const struct {
        const char *head;
        bool ok;
        const char *method;
        const char *target;
        qint64 length;
    } table[] = {
        { "GET /report/file?x=1 HTTP/1.1\r\nHost: a\r\nAccept: */*", true, "GET", "/report/file?x=1", 0 },
        { "PUT /a HTTP/1.1\r\ncontent-LENGTH:  12 \r\nContent-Type: application/json", true, "PUT", "/a", 12 },
        { "GET /a HTTP/1.0", true, "GET", "/a", 0 },
        { "GET /a", false, "", "", 0 },
        { "GET  /a HTTP/1.1", false, "", "", 0 },
        { "GET /a SPDY/3", false, "", "", 0 },
        { "G(T /a HTTP/1.1", false, "", "", 0 },
        { "GET /a HTTP/1.1\r\nNo colon here", false, "", "", 0 },
        { "GET /a HTTP/1.1\r\nContent-Length: -1", false, "", "", 0 },
        { "GET /a HTTP/1.1\r\nContent-Length: 5\r\nContent-Length: 6", false, "", "", 0 },
        { "GET /a HTTP/1.1\r\nContent-Length: 5x", false, "", "", 0 },
    };
    for (const auto &c : table) {
        RequestHead head;
        // The head is passed without the blank line that ends it on the wire.
        EXPECT_EQ(ParseRequestHead(QByteArray(c.head), head), c.ok) << c.head;
        if (!c.ok)
            continue;
        EXPECT_EQ(head.method, QByteArray(c.method)) << c.head;
        EXPECT_EQ(head.target, QByteArray(c.target)) << c.head;
        EXPECT_EQ(head.contentLength, c.length) << c.head;
    }
    RequestHead chunked;
    // The coding is found inside a comma-separated list and regardless of its capital letter.
    ASSERT_TRUE(ParseRequestHead("POST /a HTTP/1.1\r\nTransfer-Encoding: gzip, Chunked", chunked));
    EXPECT_TRUE(chunked.chunked);
}

TEST_F(LocalServerTest, HeadsAndBodiesArriveInPiecesOrAreRefused)
{
    const std::string get = "GET /report/answer HTTP/1.1\r\n" + host;
    // The second row splits the closing line breaks between "\r" and "\n", so the end of the head
    // must be recognised across reads. The echo body is 5 + 4 + 1 = 10 bytes, matching its
    // Content-Length. The row with 5000 sends no body at all, so its 413 has to come from the head
    // alone.
    const struct {
        const char *what;
        std::vector<std::string> pieces;
        const char *status;
    } table[] = {
        { "whole", { get + "\r\n" }, "HTTP/1.1 200 OK" },
        { "a byte at a time", { "G", "ET /report/answer HTTP/1.1\r\n", host, "\r", "\n" }, "HTTP/1.1 200 OK" },
        { "a body in pieces",
            { "POST /report/echo HTTP/1.1\r\n" + host + "Content-Length: 10\r\n\r\nhello", " you", "!" },
            "HTTP/1.1 200 OK" },
        { "no request line", { "hello\r\n\r\n" }, "HTTP/1.1 400 Bad Request" },
        { "a head without end", { get + "X-Fill: " + std::string(70 * 1024, 'x') },
            "HTTP/1.1 431 Request Header Fields Too Large" },
        { "a chunked body",
            { "POST /report/echo HTTP/1.1\r\n" + host + "Transfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n0\r\n\r\n" },
            "HTTP/1.1 501 Not Implemented" },
        { "a body too large", { "POST /report/echo HTTP/1.1\r\n" + host + "Content-Length: 5000\r\n\r\n" },
            "HTTP/1.1 413 Payload Too Large" },
        { "an unknown path", { "GET /report/nothing HTTP/1.1\r\n" + host + "\r\n" }, "HTTP/1.1 404 Not Found" },
    };
    for (const auto &c : table)
        EXPECT_EQ(exchange(port, c.pieces), c.status) << c.what;

    // Read by hand because exchange() keeps only the status line, while headers and body are
    // checked here.
    const int socket = connectTo(port);
    sendText(socket, "POST /report/echo HTTP/1.1\r\n" + host + "Content-Length: 10\r\n\r\nhello you!");
    const std::string answer = readAll(socket);
    ::close(socket);
    EXPECT_NE(answer.find("Connection: close\r\n"), std::string::npos) << answer;
    // The body is exactly ten characters long, so the answer's last ten must be all of it.
    EXPECT_EQ(answer.substr(answer.size() - 10), "hello you!");
}

TEST_F(LocalServerTest, ASlowClientIsClosedAfterTheHeadTimeOutAndHoldsUpNobody)
{
    // Sixteen clients that never finish their heads, and one that sends a byte now and then.
    std::vector<int> slow;
    // Each head stops in the middle of a header name, so none of these requests can be dispatched.
    for (int i = 0; i < 16; ++i) {
        slow.push_back(connectTo(port));
        sendText(slow.back(), "GET /report/answer HTTP/1.1\r\nHo");
    }
    const int trickle = connectTo(port);
    sendText(trickle, "G");
    // Others are answered meanwhile, while every slow client is still connected.
    EXPECT_EQ(exchange(port, { "GET /report/answer HTTP/1.1\r\n" + host + "\r\n" }), "HTTP/1.1 200 OK");
    // Three bytes 50 ms apart take about 150 ms, so they are sent while the 300 ms time-out is
    // still running.
    for (int i = 0; i < 3; ++i) {
        std::this_thread::sleep_for(50ms);
        sendText(trickle, "E");
    }
    // Past the head time-out, each slow connection is closed unanswered.
    for (const int socket : slow) {
        EXPECT_EQ(readAll(socket, 10), "");
        ::close(socket);
    }
    EXPECT_EQ(readAll(trickle, 10), "");
    ::close(trickle);
    EXPECT_EQ(exchange(port, { "GET /report/answer HTTP/1.1\r\n" + host + "\r\n" }), "HTTP/1.1 200 OK");

    // A stop does not wait for a slow client.
    const int lingering = connectTo(port);
    // Leaves a request half read, so that Stop() meets a connection still waiting for the rest of
    // its head.
    sendText(lingering, "GET /report/an");
    server->Stop();
    EXPECT_FALSE(server->isRunning());
    EXPECT_EQ(readAll(lingering, 10), "");
    ::close(lingering);
}

// The report page is loaded from a file, so its origin is "null", which any page can send from a
// sandboxed frame: only the run's page token tells the program's page apart.
TEST_F(LocalServerTest, OnlyThePagesOwnRequestsAreServed)
{
    const std::string token = PageToken().toStdString();
    const std::string withToken = "/report/answer?" + kPageTokenParameter.toStdString() + "=" + token;
    const struct {
        std::string target;
        std::string headers;
        const char *status;
    } table[] = {
        { "/report/answer", host, "HTTP/1.1 200 OK" },
        { withToken, host + "Origin: null\r\n", "HTTP/1.1 200 OK" },
        { "/report/answer", host + "Origin: null\r\n", "HTTP/1.1 403 Forbidden" },
        { "/report/answer?" + kPageTokenParameter.toStdString() + "=0123", host + "Origin: null\r\n",
            "HTTP/1.1 403 Forbidden" },
        { withToken, host + "Origin: file://\r\n", "HTTP/1.1 403 Forbidden" },
        { withToken, host + "Origin: http://evil.example\r\n", "HTTP/1.1 403 Forbidden" },
        { "/report/answer", host + "Origin: http://127.0.0.1:8080\r\n", "HTTP/1.1 403 Forbidden" },
        { "/report/answer", "Host: localhost:" + std::to_string(port) + "\r\n", "HTTP/1.1 200 OK" },
        { "/report/answer", "Host: evil.example:" + std::to_string(port) + "\r\n", "HTTP/1.1 403 Forbidden" },
        { "/report/answer", "", "HTTP/1.1 403 Forbidden" },
    };
    for (const auto &c : table) {
        EXPECT_EQ(exchange(port, { "GET " + c.target + " HTTP/1.1\r\n" + c.headers + "\r\n" }), c.status)
            << c.target << " " << c.headers;
    }
    EXPECT_EQ(PageToken().size(), 32);
    // The token must stay the same between calls, since the one put into the request is compared
    // with the server's.
    EXPECT_EQ(PageToken(), PageToken());
}

} // namespace
} // namespace kirn::http
