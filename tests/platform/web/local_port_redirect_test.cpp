#include "platform/web/local_port_redirect.h"

#include "platform/http/page_token.h"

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

TEST(LocalPortRedirectTest, OnlyLocalWebAddressesOnTheRedirectedPortMoveAndCarryThePageToken)
{
    LocalPortRedirect redirect;
    redirect.SetPorts(31500, 40123);
    const QString token = QStringLiteral("kirnPageToken=") + http::PageToken();
    const struct {
        const char *requested;
        QString target;
    } cases[] = {
        { "http://127.0.0.1:31500/report/resultProjections?x=1",
            "http://127.0.0.1:40123/report/resultProjections?x=1&" + token },
        { "http://LOCALHOST:31500/photos/photo/a.jpg", "http://localhost:40123/photos/photo/a.jpg?" + token },
        { "http://127.0.0.1:40123/report/file", "http://127.0.0.1:40123/report/file?" + token },
        { "http://127.0.0.1:31501/report/file", "http://127.0.0.1:31501/report/file" },
        { "http://127.0.0.1/report/file", "http://127.0.0.1/report/file" },
        { "http://example.org:31500/report/file", "http://example.org:31500/report/file" },
        { "https://127.0.0.1:31500/report/file", "https://127.0.0.1:31500/report/file" },
        { "file:///tmp/tempReport.html", "file:///tmp/tempReport.html" },
    };
    for (const auto &c : cases)
        EXPECT_EQ(redirect.Target(QUrl(QString::fromLatin1(c.requested))).toString(), c.target) << c.requested;
    // An address that carries the token already stays as it is, so a redirect is not redirected again.
    const QUrl carried = redirect.Target(QUrl(QStringLiteral("http://127.0.0.1:31500/report/file")));
    EXPECT_EQ(redirect.Target(carried), carried);

    // The same port gets the token; a server that is not listening (0) leaves every address alone.
    redirect.SetPorts(31500, 31500);
    EXPECT_EQ(redirect.Target(QUrl(QStringLiteral("http://127.0.0.1:31500/report/file"))).toString(),
        "http://127.0.0.1:31500/report/file?" + token);
    redirect.SetPorts(31500, 0);
    const QUrl requested(QStringLiteral("http://127.0.0.1:31500/report/file"));
    EXPECT_EQ(redirect.Target(requested), requested);
}

// A port of 127.0.0.1 that nothing listens on now.
int freeLocalPort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

// A local page asks for a port nothing listens on; the server listening on another one answers.
TEST(LocalPortRedirectTest, ALocalPageReachesTheServerOnItsOwnPort)
{
    httplib::Server server;
    server.Get("/answer", [](const httplib::Request &request, httplib::Response &response) {
        response.set_header("Access-Control-Allow-Origin", "*");
        response.set_content("{\"host\":\"" + request.get_header_value("Host") + "\"}", "application/json");
    });
    const int listening = server.bind_to_any_port("127.0.0.1");
    ASSERT_GT(listening, 0);
    std::thread worker([&] { server.listen_after_bind(); });
    const int addressed = freeLocalPort();

    QTemporaryDir folder;
    const QString page = folder.filePath(QStringLiteral("page.html"));
    QFile file(page);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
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
    view.page()->setUrlRequestInterceptor(redirect);
    view.settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, true);
    view.setUrl(QUrl::fromLocalFile(page));

    QString shown;
    for (int attempt = 0; attempt < 400 && (shown.isEmpty() || shown == u"waiting"); ++attempt) {
        bool answered = false;
        view.page()->runJavaScript(QStringLiteral("document.getElementById('out') ? "
                                                  "document.getElementById('out').textContent : ''"),
            [&](const QVariant &value) {
                shown = value.toString();
                answered = true;
            });
        for (int wait = 0; wait < 400 && !answered; ++wait)
            QTest::qWait(10);
        QTest::qWait(25);
    }
    server.stop();
    worker.join();
    EXPECT_EQ(shown, QStringLiteral("127.0.0.1:%1").arg(listening));
}

} // namespace
} // namespace kirn::web
