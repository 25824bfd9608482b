// The report page in a real browser (QtWebEngine, offscreen): a page loaded from a local file, as
// the proposal screen loads "tempReport.html", reads the served projection and adds a cost item;
// a page of any other origin is refused and changes nothing.
#include "webservices/report_rest_server.h"

#include "fixtures/log_capture.h"
#include "model/ibf_file.h"
#include "model/json/measure_result_dtos.h"
#include "model/model_registration.h"
#include "platform/web/local_port_redirect.h"
#include "proposal/engine_test_application.h"
#include "proposal/measures_engine.h"
#include "webservices/rest_service_model.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineSettings>
#include <QWebEngineView>

#include <httplib.h>

#include <thread>

#include <gtest/gtest.h>

namespace kirn {
namespace {

const char kProposals[] = R"({"items":[{"id":"{AB12}","title":"Lighting","additionalCosts":[],
    "additionalProposalIncentives":[],"measureIDs":[]}]})";

// What the page does: read the projection, then add a cost item; each step's outcome lands in
// `window.steps`.
QString pageHtml(int port)
{
    return QStringLiteral(R"(<html><body><script>
window.steps = [];
const server = 'http://127.0.0.1:%1/report/';
fetch(server + 'resultProjections')
  .then(reply => reply.json())
  .then(projection => {
    steps.push('read ' + projection.proposalName);
    return fetch(server + 'additionalCostItems', { method: 'PUT', headers: { 'Content-Type': 'application/json' },
      body: JSON.stringify({ title: 'Crane', cost: 300, marginPercent: 12.5 }) });
  })
  .then(() => steps.push('sent'), error => steps.push('failed ' + error))
  .finally(() => steps.push('done'));
</script></body></html>)")
        .arg(port);
}

class ReportPageTest : public testing::Test {
protected:
    void SetUp() override
    {
        RegisterModelClasses();
        file.SetFileProposals(QString::fromUtf8(kProposals));
        engine.SetFile(&file);
        environment.servedModel = &slot;
        server = std::make_unique<TReportRESTServer>(environment, 0);
        server->StartServer();
        auto model = std::make_unique<TRESTServiceModel>();
        auto projection = std::make_shared<ProposalResultProjections>();
        projection->proposalID = QStringLiteral("{AB12}");
        projection->proposalName = QStringLiteral("Lighting");
        model->resultProjections = projection;
        model->measureEngine = &engine;
        PublishRESTData(slot, std::move(model));
        // As the report browser is set up: its local page reaches the local server.
        view.settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, true);
    }
    void TearDown() override
    {
        server.reset();
        ClearRESTData(slot);
    }

    // The page's steps once it is done (or the time is up).
    QStringList steps()
    {
        QStringList result;
        for (int i = 0; i < 400 && !result.contains(QStringLiteral("done")); ++i) {
            bool answered = false;
            view.page()->runJavaScript(
                QStringLiteral("window.steps ? window.steps.join('|') : ''"), [&](const QVariant &value) {
                    result = value.toString().split(QLatin1Char('|'), Qt::SkipEmptyParts);
                    answered = true;
                });
            for (int wait = 0; wait < 100 && !answered; ++wait)
                QTest::qWait(10);
            if (!result.contains(QStringLiteral("done")))
                QTest::qWait(25);
        }
        return result;
    }

    const Proposal &proposal() { return *engine.GetProposal(QStringLiteral("{AB12}")); }

    // The report page for this server as a local file in the folder; its path.
    QString writePage(const QTemporaryDir &folder)
    {
        const QString page = QDir(folder.path()).filePath(QStringLiteral("tempReport.html"));
        QFile out(page);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(pageHtml(server->port()).toUtf8());
        return page;
    }

    LogCapture log;
    TestEngineApplication application;
    TIBF_File file;
    TMeasuresEngine engine;
    TRESTServiceModel *slot = nullptr;
    ReportServerEnvironment environment;
    std::unique_ptr<TReportRESTServer> server;
    QWebEngineView view;
};

TEST_F(ReportPageTest, TheLocalReportPageReadsAndEdits)
{
    QTemporaryDir folder;
    const QString page = writePage(folder);
    // As the program's report browser: its page's requests carry the server's token.
    auto *access = new web::LocalPortRedirect(view.page());
    access->SetPorts(server->port(), server->port());
    access->SetPageToken(http::kPageTokenHeader, server->PageToken());
    view.page()->setUrlRequestInterceptor(access);
    view.load(QUrl::fromLocalFile(page));

    EXPECT_TRUE(steps().startsWith(QStringLiteral("read Lighting")));
    ASSERT_EQ(proposal().additionalCosts.count(), 1);
    EXPECT_EQ(proposal().additionalCosts.at(0)->title, QStringLiteral("Crane"));
    EXPECT_EQ(proposal().additionalCosts.at(0)->cost, 300.0);
    EXPECT_EQ(proposal().additionalCosts.at(0)->marginPercent, 12.5);
}

// The same page opened from a file by any other browser, or a sandboxed frame of a web site, lacks
// the token: nothing is read, nothing is changed.
TEST_F(ReportPageTest, ALocalPageOutsideTheProgramsBrowserIsRefused)
{
    QTemporaryDir folder;
    const QString page = writePage(folder);
    view.load(QUrl::fromLocalFile(page));

    const QStringList outcome = steps();
    EXPECT_TRUE(outcome.contains(QStringLiteral("done")));
    EXPECT_FALSE(outcome.contains(QStringLiteral("read Lighting")));
    EXPECT_TRUE(proposal().additionalCosts.isEmpty());
    EXPECT_TRUE(log.lines().join(QLatin1Char('\n')).contains(QStringLiteral("request from a foreign page refused")));
}

TEST_F(ReportPageTest, APageOfAnotherOriginIsRefused)
{
    // Another local web site the user opens: its script sends its own origin.
    httplib::Server site;
    site.set_keep_alive_max_count(1);
    const std::string html = pageHtml(server->port()).toStdString();
    site.Get(
        "/", [&](const httplib::Request &, httplib::Response &response) { response.set_content(html, "text/html"); });
    const int sitePort = site.bind_to_any_port("127.0.0.1");
    std::thread listener([&] { site.listen_after_bind(); });
    view.load(QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(sitePort)));

    const QStringList outcome = steps();
    site.stop();
    listener.join();
    EXPECT_TRUE(outcome.contains(QStringLiteral("done")));
    EXPECT_FALSE(outcome.contains(QStringLiteral("read Lighting")));
    EXPECT_TRUE(proposal().additionalCosts.isEmpty());
    EXPECT_TRUE(log.lines().join(QLatin1Char('\n')).contains(QStringLiteral("request from a foreign page refused")));
}

} // namespace
} // namespace kirn
