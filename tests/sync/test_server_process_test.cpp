// The test server's held answers, which the kill tests use to find the moment at which a client
// waits for the server: a delayed request is listed while its answer is held back, and clearing
// the faults lets the answer go at once. Its photo resource keeps the newest bytes of a name.
#include "test_server_process.h"

#include "rest_session.h"
#include "sync/vlx_files.h"

#include <httplib.h>

#include <QElapsedTimer>
#include <QThread>

#include <gtest/gtest.h>

#include <future>

namespace kirn {
namespace {

TEST(TestServerProcessTest, AHeldAnswerIsListedUntilTheFaultsAreCleared)
{
    TestServerProcess server;
    ASSERT_TRUE(server.isListening());
    server.addFault({ { "method", "GET" }, { "path", "/vlx/v1/Files/File" }, { "delayMs", 600000 }, { "times", 1 } });
    EXPECT_TRUE(server.heldRequests().empty());

    QElapsedTimer answered;
    answered.start();
    std::future<int> status = std::async(std::launch::async, [port = server.port()] {
        httplib::Client client("127.0.0.1", port);
        client.set_read_timeout(120, 0);
        const auto result = client.Get("/vlx/v1/Files/File?id=x");
        return result ? result->status : -1;
    });
    QElapsedTimer waited;
    waited.start();
    std::vector<nlohmann::json> held;
    while (held.empty() && waited.elapsed() < 60000) {
        held = server.heldRequests();
        if (held.empty())
            QThread::msleep(20);
    }
    ASSERT_EQ(held.size(), 1u);
    EXPECT_EQ(held.front().value("method", ""), "GET");
    EXPECT_EQ(held.front().value("path", ""), "/vlx/v1/Files/File");
    EXPECT_EQ(status.wait_for(std::chrono::milliseconds(0)), std::future_status::timeout) << "answered while held";

    server.clearFaults();
    // The ordinary answer (no token: refused), long before the delay would have ended.
    EXPECT_EQ(status.get(), 401);
    EXPECT_LT(answered.elapsed(), 120000);
    EXPECT_TRUE(server.heldRequests().empty());
}

TEST(TestServerProcessTest, APhotoSentAgainIsAnswered409UnlessItsBytesChanged)
{
    RestSession rest;
    rest.login();
    TVLXPhotos photos(*rest.session);
    const QByteArray seed = rest.server.photo(QStringLiteral("file1_agreement.pdf"));
    ASSERT_FALSE(seed.isEmpty());
    const struct {
        const char *what;
        const char *name;
        QByteArray bytes;
        int status;
    } sends[] = {
        { "the server's own copy", "file1_agreement.pdf", seed, 409 },
        { "signed on the device", "file1_agreement.pdf", seed + "% signed", 200 },
        { "the signed copy again", "file1_agreement.pdf", seed + "% signed", 409 },
        { "a new name", "new.jpg", "new", 200 },
    };
    for (const auto &send : sends) {
        SCOPED_TRACE(send.what);
        const QString sentName = QString::fromLatin1(send.name);
        rest.server.clearRequests();
        QString error;
        EXPECT_TRUE(photos.PutPhoto(sentName, error, send.bytes)) << error.toStdString();
        EXPECT_TRUE(error.isEmpty());
        const std::vector<nlohmann::json> requests = rest.server.requests();
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(requests.front().value("status", 0), send.status);
        EXPECT_EQ(rest.server.photo(sentName), send.bytes);
    }
}

} // namespace
} // namespace kirn
