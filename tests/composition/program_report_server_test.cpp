// The program's report server: started by the composition on 127.0.0.1 only, serving the
// application object's settings and served model, logging a port in use, and gone with the
// composition together with the served model.
#include "composition/program_composition.h"
#include "composition/program_report_server.h"

#include "fixtures/case_store.h"
#include "fixtures/run_events_until.h"
#include "model/json/measure_result_dtos.h"
#include "webservices/report_rest_server.h"
#include "webservices/rest_service_model.h"

#include <QCoreApplication>
#include <QFile>

#include <httplib.h>

#include <atomic>
#include <limits>
#include <thread>

#include <gtest/gtest.h>

using namespace kirn;

namespace {

struct Answer {
    int status = 0;
    std::string body;
};

// The GET on a thread of its own while this thread runs the jobs the server hands to it.
Answer get(int port, const std::string &path)
{
    Answer answer;
    std::atomic<bool> done { false };
    std::thread client([&] {
        httplib::Client http("127.0.0.1", port);
        http.set_read_timeout(60, 0); // a loaded machine may answer slowly
        if (const httplib::Result result = http.Get(path))
            answer = { result->status, result->body };
        done = true;
    });
    // The client's own time limits end the request.
    RunEventsUntil([&done] { return done.load(); }, std::numeric_limits<int>::max());
    client.join();
    return answer;
}

// The local addresses of the listening TCP sockets on the port, as /proc/net/tcp and tcp6 show
// them ("0100007F" is 127.0.0.1).
QStringList listeningAddresses(int port)
{
    QStringList addresses;
    const QString portText = QStringLiteral("%1").arg(port, 4, 16, QLatin1Char('0')).toUpper();
    for (const char *table : { "/proc/net/tcp", "/proc/net/tcp6" }) {
        QFile file(QString::fromLatin1(table));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray &line : file.readAll().split('\n')) {
            const QList<QByteArray> fields = line.simplified().split(' ');
            if (fields.size() > 3 && fields.at(3) == "0A" && fields.at(1).endsWith(":" + portText.toLatin1()))
                addresses << QString::fromLatin1(fields.at(1).left(fields.at(1).indexOf(':')));
        }
    }
    return addresses;
}

TEST(ProgramReportServerTest, ListensOnLoopbackForTheApplicationUntilTheEnd)
{
    CaseStore cases;
    cases.settings().SetUsername(QStringLiteral("ada"));
    auto composition = std::make_unique<ProgramComposition>(cases.app, 0);
    ASSERT_NE(composition->reportServer(), nullptr);
    ASSERT_TRUE(composition->reportServer()->isListening());
    const int port = composition->reportServer()->server().port();
    EXPECT_EQ(listeningAddresses(port), QStringList { QStringLiteral("0100007F") });

    EXPECT_NE(get(port, "/report/configXML").body.find("\"userName\":\"ada\""), std::string::npos);
    auto model = std::make_unique<TRESTServiceModel>();
    auto projection = std::make_shared<ProposalResultProjections>();
    projection->proposalName = QStringLiteral("Lighting retrofit");
    model->resultProjections = projection;
    PublishRESTData(cases.app.currentRESTData, std::move(model));
    EXPECT_NE(get(port, "/report/resultProjections").body.find("Lighting retrofit"), std::string::npos);

    // A second program finds the port taken: it says so in the log and goes on without a server.
    cases.folder.takeLog();
    ProgramReportServer second(cases.app, port);
    EXPECT_FALSE(second.isListening());
    EXPECT_TRUE(StoreFolder::contains(
        cases.folder.takeLog(), QStringLiteral("The local webserver for the report generation was not started.")));

    composition.reset();
    EXPECT_EQ(cases.app.currentRESTData, nullptr);
    EXPECT_TRUE(listeningAddresses(port).isEmpty());
    EXPECT_EQ(get(port, "/report/configXML").status, 0);
}

TEST(ProgramReportServerTest, WithoutAPortThereIsNoServer)
{
    CaseStore cases;
    const ProgramComposition composition(cases.app);
    EXPECT_EQ(composition.reportServer(), nullptr);
}

} // namespace
