/*
 * Checks that LocalPortRedirect moves requests for one local port to the port a server really
 * listens on, and gives them a page token. The first test asks Target() and IsLocalServer()
 * directly with tables of addresses. The second follows a whole request: a page loaded from a file
 * fetches from an unused port, the interceptor redirects it, an httplib server on a worker thread
 * echoes the headers it received, and the test polls the page until the echo appears.
 */
#include "platform/web/local_port_redirect.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineSettings>
#include <QWebEngineView>

#include <gtest/gtest.h>
#include <httplib.h>

#include <thread>

namespace kirn::web {
namespace {

TEST(LocalPortRedirectTest, OnlyLocalWebAddressesOnTheRedirectedPortMove)
{
    LocalPortRedirect redirect;
    redirect.SetPorts(31500, 40123);
    // A row moves only when scheme, host and port all match. The address without a port means 80,
    // not 31500, and LOCALHOST comes back in lower case because QUrl normalizes hosts.
    const struct {
        const char *requested;
        const char *target;
    } cases[] = {
        { "http://127.0.0.1:31500/report/resultProjections?x=1",
            "http://127.0.0.1:40123/report/resultProjections?x=1" },
        { "http://LOCALHOST:31500/photos/photo/a.jpg", "http://localhost:40123/photos/photo/a.jpg" },
        { "http://127.0.0.1:31501/report/file", "http://127.0.0.1:31501/report/file" },
        { "http://127.0.0.1/report/file", "http://127.0.0.1/report/file" },
        { "http://example.org:31500/report/file", "http://example.org:31500/report/file" },
        { "https://127.0.0.1:31500/report/file", "https://127.0.0.1:31500/report/file" },
        { "file:///tmp/tempReport.html", "file:///tmp/tempReport.html" },
    };
    for (const auto &c : cases)
        EXPECT_EQ(redirect.Target(QUrl(QString::fromLatin1(c.requested))).toString(), QString::fromLatin1(c.target))
            << c.requested;

    // Only the local server's own address is given the page token.
    for (const auto &[address, server] : { std::pair { "http://127.0.0.1:40123/report/file", true },
             std::pair { "http://localhost:40123/photos/a.jpg", true },
             std::pair { "http://example.org:40123/report/file", false },
             std::pair { "http://127.0.0.1:31500/report/file", false },
             std::pair { "file:///tmp/tempReport.html", false } })
        EXPECT_EQ(redirect.IsLocalServer(QUrl(QString::fromLatin1(address))), server) << address;

    // The same port, or a server that is not listening (0), leaves every address alone.
    for (const int to : { 31500, 0 }) {
        redirect.SetPorts(31500, to);
        const QUrl requested(QStringLiteral("http://127.0.0.1:31500/report/file"));
        EXPECT_EQ(redirect.Target(requested), requested) << to;
    }
}

// A port of 127.0.0.1 that nothing listens on now.
int freeLocalPort()
{
    QTcpServer probe;
    // Port 0 lets the system choose a free port; the probe gives it up again when it is destroyed
    // on return.
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

// A local page asks for a port nothing listens on; the server listening on another one answers,
// and the request carries the page token (a browser asks first whether it may send that header).
TEST(LocalPortRedirectTest, ALocalPageReachesTheServerOnItsOwnPortWithItsToken)
{
    httplib::Server server;
    // Answers the browser's preliminary OPTIONS request. Unless the reply allows both the origin
    // and the token header, the GET is not sent.
    server.Options("/answer", [](const httplib::Request &, httplib::Response &response) {
        response.set_header("Access-Control-Allow-Origin", "*");
        response.set_header("Access-Control-Allow-Headers", "X-Page-Token");
    });
    server.Get("/answer", [](const httplib::Request &request, httplib::Response &response) {
        response.set_header("Access-Control-Allow-Origin", "*");
        // Echoes Host, token and Origin in one string, so a single comparison at the end covers
        // the redirect and both headers.
        response.set_content("{\"host\":\"" + request.get_header_value("Host") + " "
                + request.get_header_value("X-Page-Token") + " " + request.get_header_value("Origin") + "\"}",
            "application/json");
    });
    // Binding comes before the thread starts, so the port is already known here; listen_after_bind
    // then blocks its thread until stop().
    const int listening = server.bind_to_any_port("127.0.0.1");
    ASSERT_GT(listening, 0);
    std::thread worker([&] { server.listen_after_bind(); });
    // Picked while the server holds its own port, so the two numbers differ.
    const int addressed = freeLocalPort();

    QTemporaryDir folder;
    const QString page = folder.filePath(QStringLiteral("page.html"));
    QFile file(page);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The text starts as "waiting" and turns into either the echo or "failed" with the error,
    // which lets the polling below tell an unfinished fetch from a finished one.
    file.write(QStringLiteral("<p id='out'>waiting</p><script>fetch('http://127.0.0.1:%1/answer')"
                              ".then(function (r) { return r.json(); })"
                              ".then(function (j) { document.getElementById('out').textContent = j.host; })"
                              ".catch(function (e) { document.getElementById('out').textContent = 'failed ' + e; });"
                              "</script>")
                   .arg(addressed)
                   .toUtf8());
    file.close();

    QWebEngineView view;
    auto *redirect = new LocalPortRedirect(view.page());
    redirect->SetPorts(addressed, listening);
    redirect->SetPageToken("X-Page-Token", "c0ffee");
    // Has to be in place before setUrl, or the page's fetch could go out unredirected.
    view.page()->setUrlRequestInterceptor(redirect);
    // By default a page from a file may not request http addresses.
    view.settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, true);
    view.setUrl(QUrl::fromLocalFile(page));

    QString shown;
    // Empty text means the element does not exist yet. A "failed" text also ends the loop, so the
    // comparison below shows the error.
    for (int attempt = 0; attempt < 400 && (shown.isEmpty() || shown == u"waiting"); ++attempt) {
        bool answered = false;
        view.page()->runJavaScript(QStringLiteral("document.getElementById('out') ? "
                                                  "document.getElementById('out').textContent : ''"),
            [&](const QVariant &value) {
                shown = value.toString();
                answered = true;
            });
        // Gives each script call up to 400 × 10 ms = 4 s to answer.
        for (int wait = 0; wait < 400 && !answered; ++wait)
            QTest::qWait(10);
        QTest::qWait(25);
    }
    // Makes listen_after_bind return; join would otherwise wait forever.
    server.stop();
    worker.join();
    // The page asked for the addressed port, so seeing the listening port in Host proves the move.
    EXPECT_EQ(shown, QStringLiteral("127.0.0.1:%1 c0ffee file://").arg(listening));
}

} // namespace
} // namespace kirn::web
