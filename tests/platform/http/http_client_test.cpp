// The synchronous HTTP layer against a cpp-httplib server on 127.0.0.1 in this process: raw bytes
// and status lines come back as sent, a redirect is not followed, a silent server ends in a
// time-out and a dripping one at the deadline, compressed answers are unpacked within the answer
// limit, a request is cancelled from another thread, requests work on a worker thread, and the
// address rules and query encoding hold.
#include "platform/http/http_client.h"

#include "fixtures/compressed_bytes.h"
#include "fixtures/qt_print.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <QElapsedTimer>
#include <QThread>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

namespace kirn::http {
namespace {

// Runs an HTTP server on a free loopback port and sends requests to it through Send, checking
// bodies, status lines, error messages and the answered, final and cancelled flags. The
// constructor registers the routes, binds the port and waits until the server thread is listening;
// the destructor ends that thread. Routes run outside the test's thread, so the counters and the
// stop flag are atomic, while the answer a test sets with answerWith and the last Accept-Encoding
// seen are guarded by one mutex. A test that uses /encoded or /chunked has to set the answer
// before it sends.
class LocalServer {
public:
    LocalServer()
    {
        server.set_tcp_nodelay(true);
        // Stopping waits for idle kept-alive connections: keep them short.
        server.set_keep_alive_timeout(1);
        server.Get("/bytes", [](const httplib::Request &, httplib::Response &response) {
            // The length is given because the bytes contain a NUL: without it the string would end
            // after "a". The last byte, 0xFF, is not valid UTF-8, so a client that treated the
            // body as text would change it.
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
            // Longer than the 300 ms read time-out of the test that uses this route, so the client
            // gives up first.
            std::this_thread::sleep_for(std::chrono::milliseconds(800));
            response.set_content("late", "text/plain");
        });
        // Announces 200 bytes and breaks off after 10, on every attempt.
        server.Get("/cut", [this](const httplib::Request &, httplib::Response &response) {
            ++cutHits;
            // The provider is called again for the bytes still due. The first call writes 10 of
            // the 200, the second returns false, and the server then drops the connection with the
            // announced length unmet.
            response.set_content_provider(200, "application/json", [](size_t offset, size_t, httplib::DataSink &sink) {
                if (offset == 0)
                    sink.write("[[[[[[[[[[", 10);
                return offset == 0;
            });
        });
        // The headers at once, then one byte every 50 ms for ten seconds.
        server.Get("/drip", [this](const httplib::Request &, httplib::Response &response) {
            response.set_content_provider(
                200, "application/octet-stream", [this](size_t, size_t, httplib::DataSink &sink) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(50));
                    // Returning false ends the answer early, either because the server is being
                    // shut down or because the client has gone. Without the flag, the destructor
                    // could wait for the rest of the ten seconds.
                    return !stopping && sink.write("x", 1);
                });
        });
        // The answer the test put in `encoded`, sent as it is with its "Content-Encoding".
        server.Get("/encoded", [this](const httplib::Request &request, httplib::Response &response) {
            std::lock_guard lock(encodedMutex);
            // Keeps what the client offered in its latest request to this route, for the test to
            // read under the same mutex.
            acceptEncoding = request.get_header_value("Accept-Encoding");
            if (!encoding.empty())
                response.set_header("Content-Encoding", encoding);
            response.set_content(encoded, "application/octet-stream");
        });
        // `encoded` again, in chunks of 64 KiB without a length.
        server.Get("/chunked", [this](const httplib::Request &, httplib::Response &response) {
            {
                // Held for the header only. The content provider below runs after this handler has
                // returned and takes the lock itself for each chunk.
                std::lock_guard lock(encodedMutex);
                if (!encoding.empty())
                    response.set_header("Content-Encoding", encoding);
            }
            response.set_chunked_content_provider(
                "application/octet-stream", [this](size_t offset, httplib::DataSink &sink) {
                    std::lock_guard lock(encodedMutex);
                    if (offset >= encoded.size()) {
                        // Marks the end of the chunked body; returning true then means the answer
                        // is complete, whereas false would break it off.
                        sink.done();
                        return true;
                    }
                    // The last chunk is what is left over: a body of 1 MiB + 1 byte goes out as 16
                    // chunks of 65536 bytes and one of a single byte.
                    return sink.write(encoded.data() + offset, std::min<size_t>(65536, encoded.size() - offset));
                });
        });
        // Names every header line the request carried.
        server.Put("/headers", [this](const httplib::Request &request, httplib::Response &response) {
            ++headerHits;
            std::string names;
            for (const auto &header : request.headers)
                names += header.first + "=" + header.second + "\n";
            response.set_content(names, "text/plain");
        });
        server.Put("/echo", [](const httplib::Request &request, httplib::Response &response) {
            // An error status on purpose: a 409 must still reach the caller as an answer with its
            // body, not as a failed request.
            response.status = 409;
            response.set_content(request.get_header_value("Content-Type") + "|" + request.body, "text/plain");
        });
        // Binding comes before the thread starts, so the port is already known to url(). Listening
        // blocks until the server is stopped, which is why it gets a thread of its own.
        port = server.bind_to_any_port("127.0.0.1");
        thread = std::thread([this] { server.listen_after_bind(); });
        // A request sent, or a stop asked for, before the server runs would come too early, so the
        // constructor returns only once it is running.
        while (!server.is_running())
            std::this_thread::yield();
    }
    ~LocalServer()
    {
        // The flag comes first so that a dripping answer ends, then the server is stopped, and
        // last the thread is joined: a std::thread destroyed while still joinable ends the
        // program.
        stopping = true;
        server.stop();
        thread.join();
    }
    void answerWith(const QByteArray &bytes, const char *contentEncoding)
    {
        std::lock_guard lock(encodedMutex);
        // Copied with its length, since compressed bytes may contain NULs.
        encoded.assign(bytes.constData(), size_t(bytes.size()));
        // An empty string means that no Content-Encoding header is sent.
        encoding = contentEncoding;
    }
    QString url(const char *path) const
    {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(port).arg(QLatin1String(path));
    }

    // Public, so that a test can stop the server itself and leave its port closed.
    httplib::Server server;
    int port = 0;
    std::atomic<int> targetHits { 0 };
    std::atomic<int> cutHits { 0 };
    std::atomic<int> headerHits { 0 };
    std::atomic<bool> stopping { false };
    std::mutex encodedMutex; // guards encoded, encoding and acceptEncoding
    std::string encoded;
    std::string encoding;
    std::string acceptEncoding;
    std::thread thread;
};

// A JSON text of that many bytes, almost all one repeated letter: it packs a thousand to one.
QByteArray JsonOfSize(qint64 size)
{
    QByteArray text = "{\"notes\":\"";
    // The frame takes 12 bytes, 10 before the letters and 2 after them, so a size of 1000 gets 988
    // letters. The size has to be at least 12 for the result to have the length asked for.
    text += QByteArray(size - text.size() - 2, 'a');
    text += "\"}";
    return text;
}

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
    // Compared with an explicit length, so the bytes after the NUL count too.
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
    // The 302 alone would not prove it: the counter shows that the client did not request the
    // target behind the caller's back.
    EXPECT_EQ(server.targetHits, 0);
}

// A header value taken from outside (a version the server named) is one value or nothing: a line
// break or another control character in it refuses the request before anything is sent, for good.
TEST(HttpClientTest, AHeaderValueThatIsNotOneLineOfTextIsNeverSent)
{
    LocalServer server;
    // The two header fields are tried one at a time, the other left empty. The NUL row gives its
    // length of 5 because the literal would otherwise end at the NUL and pass as harmless text.
    const struct {
        const char *name;
        QByteArray ifMatch;
        QByteArray accept;
    } refused[] = {
        { "CR LF and a header line", "\"v1\"\r\nX-Kirn-Injected: yes", {} },
        { "a lone line feed", "\"v1\"\nX-Kirn-Injected: yes", {} },
        { "a NUL", QByteArray("\"v1\0\"", 5), {} },
        { "in another header", {}, "application/json\r\nX-Kirn-Injected: yes" },
    };
    for (const auto &c : refused) {
        SCOPED_TRACE(c.name);
        Request request;
        request.method = "PUT";
        request.url = server.url("/headers");
        request.ifMatch = c.ifMatch;
        request.accept = c.accept;
        const Response response = Send(request, {});
        EXPECT_FALSE(response.answered);
        // Final tells the caller not to try again: the same value would be refused each time.
        EXPECT_TRUE(response.final);
        EXPECT_TRUE(response.errorMessage.contains(QStringLiteral("line break"))) << response.errorMessage.toStdString();
    }
    // None of the four requests reached the server, not even with the value cut at the line break.
    EXPECT_EQ(server.headerHits, 0);

    Request plain;
    plain.method = "PUT";
    plain.url = server.url("/headers");
    // The counterpart: a value on one line goes out unchanged, its quotes included. The check
    // below looks for the line end behind it as well, so nothing may be appended.
    plain.ifMatch = "\"2026-11-02T09:30:00.000Z\"";
    const Response sent = Send(plain, {});
    ASSERT_TRUE(sent.answered) << sent.errorMessage.toStdString();
    EXPECT_TRUE(sent.body.contains("If-Match=\"2026-11-02T09:30:00.000Z\"\n")) << sent.body.toStdString();
}

TEST(HttpClientTest, ASilentServerEndsInATimeOutAndAClosedPortInAFailure)
{
    LocalServer server;
    ClientSettings quick;
    // Both limits are well below the 800 ms the slow route takes, and they keep the closed port
    // from holding up the test.
    quick.connectTimeoutMs = 300;
    quick.readTimeoutMs = 300;
    const Response late = Send(get(server.url("/slow")), quick);
    EXPECT_FALSE(late.answered);
    EXPECT_EQ(late.errorMessage, QStringLiteral("The server did not answer in time"));

    const int closedPort = server.port;
    // The port was in use a moment ago and has no listener now, so connecting to it must fail. The
    // wording comes from the platform, so only its presence is checked.
    server.server.stop();
    const Response refused = Send(get(QStringLiteral("http://127.0.0.1:%1/bytes").arg(closedPort)), quick);
    EXPECT_FALSE(refused.answered);
    EXPECT_FALSE(refused.errorMessage.isEmpty());
}

TEST(HttpClientTest, AnAnswerThatDripsInEndsAtItsDeadline)
{
    LocalServer server;
    const struct {
        const char *name;
        bool large;
    } kinds[] = { { "ordinary request", false }, { "large transfer", true } };
    for (const auto &kind : kinds) {
        SCOPED_TRACE(kind.name);
        ClientSettings settings;
        // Every byte comes well within the pause the client waits for the next one.
        settings.readTimeoutMs = 2000;
        // The deadline for the other kind of request is set to 60 seconds. If the client picked
        // the wrong one, the drip would run for its full ten seconds and miss the five-second
        // bound below.
        settings.deadlineMs = kind.large ? 60000 : 700;
        settings.largeDeadlineMs = kind.large ? 700 : 60000;
        Request request = get(server.url("/drip"));
        request.large = kind.large;
        QElapsedTimer timer;
        timer.start();
        const Response dripped = Send(request, settings);
        EXPECT_LT(timer.elapsed(), 5000) << "the answer took its ten seconds";
        EXPECT_FALSE(dripped.answered);
        // The message states the deadline that applied: 700 ms reads as 0.7 seconds. This also
        // tells it apart from the time-out for a silent server.
        EXPECT_EQ(dripped.errorMessage, QStringLiteral("The server's answer did not arrive within 0.7 seconds"));
        EXPECT_FALSE(dripped.final) << "a slow network may do better on the next try";
    }
}

TEST(HttpClientTest, ACompressedAnswerIsUnpackedWithinTheAnswerLimitAndRefusedBeyondIt)
{
    LocalServer server;
    constexpr qint64 kMiB = 1 << 20;
    // Larger than Qt's own unpacking lets through, within the program's limit.
    const QByteArray caseFile = JsonOfSize(12 * kMiB);
    const QByteArray small = JsonOfSize(1000);
    const QByteArray overLimit = JsonOfSize(kMiB + 1);
    // The second argument selects the wrapper, in the manner of zlib's window bits: 31 for gzip,
    // 15 for the zlib wrapper and -15 for bare deflate, as the rows below use it.
    const QByteArray gzip = Compressed(small, 31);
    // Its check value (the CRC-32 before the length at the end) does not match what it unpacks to.
    QByteArray damaged = gzip;
    // The last eight bytes of a gzip text are the check value and the length, four each, so this
    // is the check value's first byte. Flipping all its bits is certain to change it, while the
    // packed data and the length stay intact.
    damaged[damaged.size() - 8] = char(damaged.at(damaged.size() - 8) ^ 0xFF);
    // A row expects either a body or a refusal text. The limit counts unpacked bytes and includes
    // its own value: 1 MiB passes and 1 MiB + 1 byte is refused, even though that text packs to a
    // small fraction of the limit. Two gzip members in a row unpack to both texts joined, so
    // stopping after the first would lose half.
    const struct {
        const char *name;
        const char *path;
        QByteArray sent;
        const char *encoding;
        qint64 limit;
        QByteArray body; // expected; none: refused
        QString refusal;
    } cases[] = {
        { "gzip case file of 12 MiB", "/encoded", Compressed(caseFile, 31), "gzip", kMaxAnswerBytes, caseFile, {} },
        { "gzip in chunks", "/chunked", Compressed(caseFile, 31), "gzip", kMaxAnswerBytes, caseFile, {} },
        { "deflate with its zlib wrapper", "/encoded", Compressed(small, 15), "deflate", kMaxAnswerBytes, small, {} },
        { "bare deflate", "/encoded", Compressed(small, -15), "deflate", kMaxAnswerBytes, small, {} },
        { "two gzip members", "/encoded", gzip + gzip, "gzip", kMaxAnswerBytes, small + small, {} },
        { "plain at the limit", "/encoded", JsonOfSize(kMiB), "", kMiB, JsonOfSize(kMiB), {} },
        { "gzip unpacking past the limit", "/encoded", Compressed(overLimit, 31), "gzip", kMiB, {},
            QStringLiteral("The server's answer is larger than the program accepts (1 MiB at most)") },
        { "plain past the limit, announced", "/encoded", overLimit, "", kMiB, {},
            QStringLiteral("The server's answer is larger than the program accepts (1 MiB at most)") },
        { "plain past the limit, in chunks", "/chunked", overLimit, "", kMiB, {},
            QStringLiteral("The server's answer is larger than the program accepts (1 MiB at most)") },
        { "gzip cut short", "/encoded", gzip.left(gzip.size() / 2), "gzip", kMaxAnswerBytes, {},
            QStringLiteral("The server's compressed answer broke off") },
        { "an encoding not offered", "/encoded", gzip, "br", kMaxAnswerBytes, {},
            QStringLiteral("The server's answer is compressed as \"br\", which the program cannot read") },
        { "damaged gzip", "/encoded", damaged, "gzip", kMaxAnswerBytes, {},
            QStringLiteral("The server's compressed answer is damaged") },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        server.answerWith(c.sent, c.encoding);
        ClientSettings settings;
        settings.maxAnswerBytes = c.limit;
        const Response response = Send(get(server.url(c.path)), settings);
        if (c.refusal.isEmpty()) {
            ASSERT_TRUE(response.answered) << response.errorMessage.toStdString();
            EXPECT_EQ(response.statusCode, 200);
            // Compared inside EXPECT_TRUE, so that a mismatch reports the size and does not print
            // 12 MiB of text.
            EXPECT_TRUE(response.body == c.body) << response.body.size() << " bytes";
        } else {
            EXPECT_FALSE(response.answered);
            EXPECT_EQ(response.errorMessage, c.refusal);
            // Sending it again cannot change it, unless it broke off on its way.
            EXPECT_EQ(response.final, !c.refusal.endsWith(QStringLiteral("broke off")));
            // A refused answer hands over nothing, not even the part unpacked before the limit or
            // the damage was reached.
            EXPECT_TRUE(response.body.isEmpty());
        }
    }
    // The handler writes this value on a server thread, so it is read under the lock even though
    // the requests are done.
    std::lock_guard lock(server.encodedMutex);
    EXPECT_EQ(server.acceptEncoding, "gzip, deflate") << "only what the program unpacks itself";
}

TEST(HttpClientTest, ACancelledRequestEndsAtOnceAndALaterOneIsNotSent)
{
    LocalServer server;
    Cancellation cancellation;
    Request request = get(server.url("/drip"));
    // The request holds a pointer, so the Cancellation must outlive the call to Send and the
    // thread that cancels it.
    request.cancellation = &cancellation;
    std::thread canceller([&cancellation] {
        // Long enough for the headers and the first bytes of the drip to arrive, so the request is
        // cancelled in the middle of an answer that would take ten seconds.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        cancellation.cancel();
    });
    QElapsedTimer timer;
    timer.start();
    const Response cancelled = Send(request, {});
    canceller.join();
    EXPECT_LT(timer.elapsed(), 3000);
    EXPECT_FALSE(cancelled.answered);
    EXPECT_TRUE(cancelled.cancelled);
    // A cancelled request is final: the caller must not send it again on its own.
    EXPECT_TRUE(cancelled.final);
    EXPECT_EQ(cancelled.errorMessage, QStringLiteral("The request was cancelled"));

    const int before = server.targetHits;
    Request later = get(server.url("/target"));
    // The same Cancellation again: once cancelled it stays so, and the next request that carries
    // it ends without reaching the server.
    later.cancellation = &cancellation;
    EXPECT_TRUE(Send(later, {}).cancelled);
    EXPECT_EQ(server.targetHits, before) << "a cancelled connection sends nothing more";
}

// Qt may end such a reply as if it were whole, or send the request again and append the new
// answer to the bytes of the broken one; either way the caller must not get a body.
TEST(HttpClientTest, AnAnswerShorterThanItsAnnouncedLengthIsAFailure)
{
    LocalServer server;
    // Repeated because the way a broken answer ends may differ from run to run; one good attempt
    // would prove little.
    for (int attempt = 0; attempt < 20; ++attempt) {
        const Response cut = Send(get(server.url("/cut")), {});
        EXPECT_FALSE(cut.answered) << "attempt " << attempt << ": " << cut.body.size() << " bytes";
        EXPECT_FALSE(cut.errorMessage.isEmpty());
        EXPECT_TRUE(cut.body.isEmpty());
    }
    // At least 20 and not exactly 20, since one Send may reach the server more than once.
    EXPECT_GE(server.cutHits, 20);
    const Response whole = Send(get(server.url("/bytes")), {});
    EXPECT_TRUE(whole.answered) << whole.errorMessage.toStdString();
}

TEST(HttpClientTest, AWorkerThreadSendsThroughItsOwnManager)
{
    LocalServer server;
    Response fromWorker;
    // The lambda writes through references to locals of this test, so the worker has to finish
    // before they go. Waiting for it also makes the response readable here without a lock.
    QThread *worker = QThread::create([&] { fromWorker = Send(get(server.url("/bytes")), {}); });
    worker->start();
    ASSERT_TRUE(worker->wait(30000));
    delete worker;
    EXPECT_TRUE(fromWorker.answered) << fromWorker.errorMessage.toStdString();
    EXPECT_EQ(fromWorker.body.size(), 4);
    // The calling thread can still send after the worker and whatever it used for its request are
    // gone.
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

    // A plus sign must be encoded, as many servers read a bare one in a query as a space; the
    // space itself becomes %20. The percent sign is encoded too, or the value would be decoded
    // wrongly.
    EXPECT_EQ(EncodeQueryValue(QStringLiteral("a+b&c/d=e f%")), QStringLiteral("a%2Bb%26c%2Fd%3De%20f%25"));
    // Other letters are encoded as their UTF-8 bytes: "Ü" is C3 9C and "ï" is C3 AF, while the
    // plain "n" between them stays.
    EXPECT_EQ(EncodeQueryValue(QStringLiteral("Ünï")), QStringLiteral("%C3%9Cn%C3%AF"));
}

} // namespace
} // namespace kirn::http
