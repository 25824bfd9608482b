// The proposal screen's other costs, report page and documents over a real store and a real report
// server on 127.0.0.1: the two additional grids with their add row and the deferred refresh; edits
// acting on the item a dialog was opened for while the page deletes others; a document from the
// page refused with 409 while a dialog is open; "tempReport.html" written byte for byte without a
// byte-order mark, loaded once for two quick choices, and its totals read in the browser.
#include "proposal_screen_case.h"

#include "app/controls/veltrin_number_box.h"
#include "app/data_folders.h"
#include "attachments/sub_controller_document.h"
#include "fixtures/run_events_until.h"
#include "model/json/json_marshaller.h"
#include "model/json/measure_result_dtos.h"
#include "model/json/proposals.h"
#include "model/json/signable_documents.h"
#include "proposal/measures_engine.h"
#include "screens/proposal/sub_controller_proposal_incentive.h"
#include "screens/proposal/sub_controller_proposal_item_cost.h"
#include "webservices/rest_service_model.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTcpServer>
#include <QWebEnginePage>

#include <httplib.h>

#include <atomic>
#include <limits>
#include <thread>

using namespace kirn;

namespace {

struct Reply {
    int status = 0;
    std::string body;
};

// A request of the report page, sent from a thread of its own while this thread turns its events
// (documents are handed to the main thread).
Reply send(int port, const std::string &method, const std::string &path, const std::string &body = {})
{
    Reply reply;
    std::atomic<bool> done = false;
    std::thread client([&] {
        httplib::Client http("127.0.0.1", port);
        http.set_read_timeout(60, 0); // a loaded machine may answer slowly
        httplib::Request request;
        request.method = method;
        request.path = path;
        request.body = body;
        if (!body.empty())
            request.set_header("Content-Type", "application/json");
        if (const httplib::Result result = http.send(request))
            reply = { result->status, result->body };
        done = true;
    });
    // The client's own time limits end the request.
    RunEventsUntil([&done] { return done.load(); }, std::numeric_limits<int>::max());
    client.join();
    return reply;
}

// The page reads the projection with jQuery, draws it with Chart.js (neither is included by the
// page) and leaves the totals in `window.kirnTotals`.
QString totalsPage(int port)
{
    return QStringLiteral(R"(<!DOCTYPE html><html><head><meta charset="utf-8"><title>Übersicht €</title></head>
<body><h1>Kosten – Übersicht €</h1><p id="totals">…</p><canvas id="chart" width="600" height="200"></canvas>
<script>
$(function () {
  $.getJSON('http://127.0.0.1:%1/report/resultProjections', function (p) {
    var f = p.fileProjection;
    window.kirnTotals = { item: f.totalItemCost.totalCost, installation: f.totalInstallationCost.totalCost,
      additional: f.proposalTotalAdditonalCosts.totalCost,
      allocation: f.proposalFundingSourceIncentiveAmount.totalCost, proposal: p.proposalName, chart: typeof Chart };
    $('#totals').text('Items ' + window.kirnTotals.item + ', installation ' + window.kirnTotals.installation);
    new Chart(document.getElementById('chart'), { type: 'bar', options: { animation: false },
      data: { labels: ['Items', 'Installation', 'Additional'],
        datasets: [{ label: 'Cost', data: [f.totalItemCost.totalCost, f.totalInstallationCost.totalCost,
          f.proposalTotalAdditonalCosts.totalCost] }] } });
  }).fail(function (request, status, error) { window.kirnTotals = { failed: status + ' ' + error }; });
});
</script></body></html>)")
        .arg(port);
}

class ProposalReportTest : public ProposalScreenFixture {
protected:
    QStringList costTitles()
    {
        QStringList titles;
        for (const auto &item : controller().currentProposal()->additionalCosts)
            titles << QStringLiteral("%1=%2").arg(item->title).arg(item->cost);
        return titles;
    }
    // The deferred refresh has run when the grid shows that many rows.
    static void waitForRows(TProposalGrid *grid, int rows) { QTRY_COMPARE(grid->model()->rowCount(), rows); }
    // Entered, with the first report page loaded: each load restarts the report server, which
    // answers a request waiting for the screen with 503, so requests are sent after it.
    void enterAndLoadTheReport()
    {
        enter();
        QTRY_COMPARE_WITH_TIMEOUT(controller().reportLoadCount(), 1, 10000);
    }

    // The page's totals once the page has them (null while it has not).
    QJsonObject pageTotals()
    {
        QJsonObject totals;
        bool answered = false;
        controller().webCostAndSavings()->page()->runJavaScript(
            QStringLiteral("JSON.stringify(window.kirnTotals || { state: typeof $ + ' ' + location.href + ' ' + "
                           "window.__kirnLibrariesLoaded })"),
            [&](const QVariant &result) {
                totals = QJsonDocument::fromJson(result.toString().toUtf8()).object();
                answered = true;
            });
        for (int wait = 0; wait < 400 && !answered; ++wait)
            QTest::qWait(25);
        return totals;
    }
    QJsonObject waitForTotals(const QString &proposal)
    {
        QJsonObject totals;
        for (int attempt = 0; attempt < 200; ++attempt) {
            totals = pageTotals();
            if (totals.contains(QStringLiteral("failed"))
                || (totals.value(QStringLiteral("proposal")).toString() == proposal
                    && totals.contains(QStringLiteral("item"))))
                return totals;
            QTest::qWait(50);
        }
        return totals;
    }
};

TEST_F(ProposalReportTest, TheAddRowAddsAfterTheDeferralAndTheGlyphDeletes)
{
    enter();
    frame->tcProposalView->setCurrentIndex(1);
    TProposalGrid *costs = frame->sgAdditionalCosts;
    TProposalGrid *savings = frame->sgAdditionalSavings;
    EXPECT_EQ(costs->model()->rowCount(), 1);
    EXPECT_EQ(cell(costs, 0, 0), QStringLiteral("c"));
    EXPECT_EQ(savings->model()->rowCount(), 1);

    QElapsedTimer sinceClick;
    sinceClick.start();
    clickCell(costs, 0, 0);
    // In the engine at once, in the grid after the deferral (unless a loaded machine let it pass).
    EXPECT_EQ(costTitles(), QStringList({ "New Cost Item=0" }));
    if (sinceClick.elapsed() < 80) {
        EXPECT_EQ(costs->model()->rowCount(), 1);
    }
    waitForRows(costs, 2);
    EXPECT_EQ(column(costs, 1), QStringList({ "New Cost Item", "" }));
    EXPECT_EQ(column(costs, 2), QStringList({ "$0.00", "" }));
    EXPECT_EQ(column(costs, 0), QStringList({ "$", "c" }));
    clickCell(savings, 0, 0);
    waitForRows(savings, 2);
    EXPECT_EQ(column(savings, 1), QStringList({ "New Savings Item", "" }));

    // Three items, named through the dialog; deleting the first leaves the other two in order.
    for (int row = 1; row <= 2; ++row) {
        clickCell(costs, row, 0);
        waitForRows(costs, row + 2);
    }
    for (int row = 0; row < 3; ++row) {
        clickCell(costs, row, 1);
        auto *dialog = qobject_cast<TSubControllerProposalIncentive *>(controller().tempSubController());
        ASSERT_NE(dialog, nullptr);
        dialog->View()->edtTitle->setText(QStringLiteral("Item %1").arg(row + 1));
        dialog->View()->edtIncentive->setValue(100 * (row + 1));
        click(dialog->View()->btnDone);
        QTRY_COMPARE(controller().tempSubController(), nullptr);
    }
    EXPECT_EQ(column(costs, 1), QStringList({ "Item 1", "Item 2", "Item 3", "" }));
    EXPECT_EQ(column(costs, 2), QStringList({ "$100.00", "$200.00", "$300.00", "" }));
    picture(frame, "proposal_screen_other_costs");
    clickCell(costs, 0, 0);
    waitForRows(costs, 3);
    EXPECT_EQ(column(costs, 1), QStringList({ "Item 2", "Item 3", "" }));
    EXPECT_EQ(costTitles(), QStringList({ "Item 2=200", "Item 3=300" }));
    // The totals of the proposal follow.
    EXPECT_DOUBLE_EQ(
        controller().measureEngine()->ResultProjection()->fileProjection->proposalTotalAdditonalCosts->totalCost, 500);

    leave();
    EXPECT_EQ(stored(QStringLiteral("SELECT group_concat(json_extract(c.value, '$.title')) FROM ZAZ_FILE f, "
                                    "json_each(f.FILE_PROPOSALS, '$.items[0].additionalCosts') c")),
        QStringLiteral("Item 2,Item 3"));
}

TEST_F(ProposalReportTest, TheDialogChangesItsOwnItemWhileThePageDeletesAnother)
{
    enterAndLoadTheReport();
    frame->tcProposalView->setCurrentIndex(1);
    TProposalGrid *costs = frame->sgAdditionalCosts;
    clickCell(costs, 0, 0);
    waitForRows(costs, 2);
    clickCell(costs, 1, 0);
    waitForRows(costs, 3);
    const QString first = controller().currentProposal()->additionalCosts.at(0)->id;
    const QString second = controller().currentProposal()->additionalCosts.at(1)->id;

    clickCell(costs, 1, 1);
    auto *dialog = qobject_cast<TSubControllerProposalIncentive *>(controller().tempSubController());
    ASSERT_NE(dialog, nullptr);
    // Meanwhile the page deletes the first item.
    const Reply deleted = send(serverPort(), "DELETE", "/report/additionalCostItems/" + first.toStdString());
    ASSERT_EQ(deleted.status, 200) << deleted.body;
    dialog->View()->edtTitle->setText(QStringLiteral("Permit"));
    dialog->View()->edtIncentive->setValue(250);
    click(dialog->View()->btnDone);
    QTRY_COMPARE(controller().tempSubController(), nullptr);
    ASSERT_EQ(controller().currentProposal()->additionalCosts.count(), 1);
    EXPECT_EQ(controller().currentProposal()->additionalCosts.at(0)->id, second);
    EXPECT_EQ(costTitles(), QStringList({ "Permit=250" }));
    EXPECT_EQ(column(costs, 1), QStringList({ "Permit", "" }));

    // An item the page deleted while its dialog was open is left alone; the rows follow the page.
    clickCell(costs, 0, 1);
    dialog = qobject_cast<TSubControllerProposalIncentive *>(controller().tempSubController());
    ASSERT_NE(dialog, nullptr);
    ASSERT_EQ(send(serverPort(), "DELETE", "/report/additionalCostItems/" + second.toStdString()).status, 200);
    dialog->View()->edtTitle->setText(QStringLiteral("Gone"));
    click(dialog->View()->btnDone);
    QTRY_COMPARE(controller().tempSubController(), nullptr);
    EXPECT_TRUE(costTitles().isEmpty());
    EXPECT_EQ(costs->model()->rowCount(), 1);
}

TEST_F(ProposalReportTest, ADocumentFromThePageIsRefusedWhileADialogIsOpen)
{
    enterAndLoadTheReport();
    const std::string photo
        = R"({"identifier":"Sketch","pages":[")" + QByteArray("jpeg bytes").toBase64().toStdString() + "\"]}";
    clickCell(frame->sgProposedItems, 0, 4);
    TSubDialog *open = controller().tempSubController();
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(send(serverPort(), "POST", "/photos/photo", photo).status, 409);
    EXPECT_EQ(controller().tempSubController(), open);
    EXPECT_FALSE(open->IsClosed());
    click(static_cast<TSubControllerProposalItemCost *>(open)->View()->btnCancel);
    QTRY_COMPARE(controller().tempSubController(), nullptr);

    // Without a dialog the pages open in the document page dialog; the browser waits behind it.
    EXPECT_EQ(send(serverPort(), "POST", "/photos/photo", photo).status, 200);
    auto *document = qobject_cast<TSubControllerDocument *>(controller().tempSubController());
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(send(serverPort(), "POST", "/photos/photo", photo).status, 409);
    document->DoCancel();
    QTRY_COMPARE(controller().tempSubController(), nullptr);

    // A signed PDF goes into the file's documents, signed, and is committed.
    app.currentSignableDocument = QStringLiteral(R"({"name":"Contract","pages":["c.pdf"],"isPDF":true})");
    EXPECT_TRUE(app.SendSignableDocumentReceived());
    EXPECT_EQ(stored(QStringLiteral("SELECT json_extract(SIGNABLE_DOCUMENTS, '$.documents[0].name') || ',' || "
                                    "json_extract(SIGNABLE_DOCUMENTS, '$.documents[0].isSigned') FROM ZAZ_FILE")),
        QStringLiteral("Contract,1"));
}

TEST_F(ProposalReportTest, TheReportPageIsWrittenByteForByteAndTwoQuickChoicesLoadOnce)
{
    const QString page
        = QStringLiteral("<html><head><meta charset=\"utf-8\"></head><body>Übersicht – 5 € ✓</body></html>");
    setReports({ { "Summary", page }, { "Details", QStringLiteral("<html><body>Details</body></html>") } });
    app.InstallPrograms();
    enter();
    QTRY_COMPARE(controller().reportLoadCount(), 1);
    QFile written(QDir(GetHTMLTempPath()).filePath(QStringLiteral("tempReport.html")));
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QByteArray bytes = written.readAll();
    written.close();
    EXPECT_FALSE(bytes.startsWith("\xEF\xBB\xBF"));
    EXPECT_EQ(bytes, page.toUtf8());
    EXPECT_FALSE(controller().webCostAndSavings()->isHidden());

    frame->cbReports->setCurrentIndex(1);
    frame->cbReports->setCurrentIndex(0);
    QTRY_COMPARE(controller().reportLoadCount(), 2);
    QTest::qWait(300);
    EXPECT_EQ(controller().reportLoadCount(), 2);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), page.toUtf8());
}

TEST_F(ProposalReportTest, ThePagesTotalsFollowTheMarginTheAdditionalCostsAndTheAllocationIncentive)
{
    setReports({ { "Summary", totalsPage(serverPort()) } });
    app.InstallPrograms();
    enter();
    frame->tcProposalView->setCurrentIndex(2);
    QTRY_COMPARE(controller().reportLoadCount(), 1);
    // LED 9W in 11 units: material price 80, labour price 60.
    QJsonObject totals = waitForTotals(QStringLiteral("Proposal 1"));
    EXPECT_FALSE(totals.contains(QStringLiteral("failed"))) << QJsonDocument(totals).toJson().toStdString();
    EXPECT_DOUBLE_EQ(totals.value(QStringLiteral("item")).toDouble(), 11 * 80.0);
    EXPECT_DOUBLE_EQ(totals.value(QStringLiteral("installation")).toDouble(), 11 * 60.0);
    EXPECT_DOUBLE_EQ(totals.value(QStringLiteral("additional")).toDouble(), 0);
    EXPECT_DOUBLE_EQ(totals.value(QStringLiteral("allocation")).toDouble(), 0);
    EXPECT_EQ(totals.value(QStringLiteral("chart")).toString(), QStringLiteral("function"));
    QTest::qWait(300);
    picture(frame, "proposal_screen_analysis");

    // A permit of 200 at a 10 % margin added by the page, margin 15 on material and labour, an
    // allocation incentive of 5 %.
    const Reply added = send(
        serverPort(), "PUT", "/report/additionalCostItems", R"({"title":"Permit","cost":200,"marginPercent":10})");
    ASSERT_EQ(added.status, 200) << added.body;
    frame->tcProposalView->setCurrentIndex(0);
    dialogs.answer = QMessageBox::Yes;
    frame->cbMarginSelector->setCurrentIndex(0);
    click(frame->btnEditPrice);
    click(frame->btnApplyMargin);
    frame->edtFundingSourceIncentivePercentage->setText(QStringLiteral("5"));
    click(frame->btnApplyFundingSourceIncentivePercentage);
    frame->tcProposalView->setCurrentIndex(2);
    QTRY_COMPARE_WITH_TIMEOUT(controller().reportLoadCount(), 2, 5000);
    const double item = 11 * 100 * 1.15;
    totals = waitForTotals(QStringLiteral("Proposal 1"));
    for (int attempt = 0; attempt < 100 && totals.value(QStringLiteral("additional")).toDouble() == 0; ++attempt) {
        QTest::qWait(50);
        totals = pageTotals();
    }
    EXPECT_NEAR(totals.value(QStringLiteral("item")).toDouble(), item, 1e-9);
    EXPECT_NEAR(totals.value(QStringLiteral("installation")).toDouble(), 11 * 50 * 1.15, 1e-9);
    EXPECT_NEAR(totals.value(QStringLiteral("additional")).toDouble(), 200 * 1.1, 1e-9);
    EXPECT_NEAR(totals.value(QStringLiteral("allocation")).toDouble(), item * 5 / 100, 1e-9);
    EXPECT_EQ(frame->lblFundingSourceIncentiveAmkount->text(), QStringLiteral("$63.25"));
}

// The test server's summary page, as the demo shows it, on a proposal that saves nothing yet (the
// building has no utilities): no payback, shown as a bare "none", not as a number of years.
TEST_F(ProposalReportTest, TheServersSummaryPageShowsNoPaybackWhileNothingIsSaved)
{
    QFile seed(QStringLiteral(KIRN_TEST_SERVER_SEED "/proposal_report.html"));
    ASSERT_TRUE(seed.open(QIODevice::ReadOnly));
    QString page = QString::fromUtf8(seed.readAll());
    ASSERT_TRUE(page.contains(QStringLiteral("127.0.0.1:31500")));
    page.replace(QStringLiteral("127.0.0.1:31500"), QStringLiteral("127.0.0.1:%1").arg(serverPort()));
    setReports({ { "Proposal summary", page } });
    app.InstallPrograms();
    enter();
    frame->tcProposalView->setCurrentIndex(2);
    QTRY_COMPARE(controller().reportLoadCount(), 1);
    const auto shown = [&](const char *id) {
        QString text;
        bool answered = false;
        controller().webCostAndSavings()->page()->runJavaScript(
            QStringLiteral("(document.getElementById('%1') || {}).textContent || ''").arg(QLatin1String(id)),
            [&](const QVariant &result) {
                text = result.toString();
                answered = true;
            });
        for (int wait = 0; wait < 400 && !answered; ++wait)
            QTest::qWait(25);
        return text;
    };
    QTRY_COMPARE_WITH_TIMEOUT(shown("reportState"), QStringLiteral("loaded"), 20000);
    EXPECT_EQ(shown("savingsPerYear"), QStringLiteral("$0.00"));
    EXPECT_EQ(shown("paybackYears"), QStringLiteral("none"));
}

// Another program holds the report port when the screen is made: each opening of the screen tries
// again, the user is told once, and once the port is free the page finds the shown proposal.
TEST_F(ProposalReportTest, ATakenReportPortIsTriedAgainOnEachOpeningAndReportedOnce)
{
    const int port = serverPort();
    composition.reportServer()->server().StopServer();
    QTcpServer otherProgram;
    ASSERT_TRUE(otherProgram.listen(QHostAddress(QStringLiteral("127.0.0.1")), quint16(port)));
    const QString warning = QStringLiteral("The local webserver for the report generation was not started.\r\n"
                                           "Another application already uses the local port.\r\nReport generation "
                                           "will not work until the other application is closed.");

    enter();
    QTRY_COMPARE_WITH_TIMEOUT(controller().reportLoadCount(), 1, 10000);
    EXPECT_FALSE(controller().isWebservicePortAvailable());
    EXPECT_EQ(dialogs.texts.count(warning), 1);
    leave();
    enter();
    QTRY_COMPARE_WITH_TIMEOUT(controller().reportLoadCount(), 2, 10000);
    EXPECT_EQ(dialogs.texts.count(warning), 1);

    otherProgram.close();
    leave();
    enter();
    QTRY_COMPARE_WITH_TIMEOUT(controller().reportLoadCount(), 3, 10000);
    EXPECT_TRUE(controller().isWebservicePortAvailable());
    EXPECT_EQ(dialogs.texts.count(warning), 1);
    const Reply served = send(port, "GET", "/report/resultProjections");
    EXPECT_EQ(served.status, 200);
    EXPECT_NE(served.body.find("fileProjection"), std::string::npos) << served.body;
}

} // namespace
