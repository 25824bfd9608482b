// The report page's reads of the served projection (50 unique items) from the report server:
// 1,000 GETs of /report/resultProjections on one kept-alive connection against the same GETs each
// on a new connection, and against the baseline of a bare cpp-httplib server in this process that
// sends the same text ready-made. Each run reports the 25th percentile and the median of one
// request; bursts of 200 requests at once and a request beside 16 slow clients report their own
// figures; the kept-alive median should not be above the new-connection median, and its 25th
// percentile should stay well under 5 ms. The restart of the server (as before each report load)
// with the page's kept-alive connection idle is set against a restart without any connection.
#include "fixtures/slow_clients.h"
#include "model/json/measure_result_dtos.h"
#include "model/model_registration.h"
#include "orm/kirn_json.h"
#include "webservices/report_rest_server.h"
#include "webservices/rest_service_model.h"
#include "webservices/restful_report_component.h"

#include <benchmark/benchmark.h>
#include <httplib.h>

#include <QCoreApplication>

#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>

namespace {

using namespace kirn;
using Clock = std::chrono::steady_clock;

constexpr int kRequests = 1000;
const char kPath[] = "/report/resultProjections";

std::shared_ptr<ProposalResultProjections> projection()
{
    auto made = std::make_shared<ProposalResultProjections>();
    made->proposalID = QStringLiteral("{AB12}");
    made->proposalName = QStringLiteral("Lighting retrofit");
    for (int i = 0; i < 50; ++i) {
        auto &item = made->uniqueItemProjections.appendNew();
        item.name = QStringLiteral("LED tube %1").arg(i);
        item.classIdentifier = QStringLiteral("LED");
        item.count = i + 1;
        item.materialCost = 12.5 * i;
        item.installationCost = 4.25 * i;
        item.totalCost = 16.75 * i;
        item.simplePaybackYears = 1.0 + i / 10.0;
        item.existingNote = QStringLiteral("Existing fixture in the hall, ceiling height 4 m");
        for (int j = 0; j < 3; ++j) {
            auto &occurrence = item.occurences.appendNew();
            occurrence.area = QStringLiteral("Hall %1").arg(j);
            occurrence.existingCount = j + 1;
            occurrence.recommendedCount = j + 1;
            occurrence.operatingSchedule = 3120;
        }
    }
    made->fileProjection = std::make_unique<ProposalResultProjectionToFile>();
    return made;
}

struct ServedReport {
    ServedReport()
    {
        RegisterModelClasses();
        environment.servedModel = &slot;
        server = std::make_unique<TReportRESTServer>(environment, 0);
        server->StartServer();
        auto model = std::make_unique<TRESTServiceModel>();
        model->resultProjections = projection();
        PublishRESTData(slot, std::move(model));
    }
    ~ServedReport()
    {
        server.reset();
        ClearRESTData(slot);
    }
    TRESTServiceModel *slot = nullptr;
    ReportServerEnvironment environment;
    std::unique_ptr<TReportRESTServer> server;
};

ServedReport &served()
{
    static ServedReport report;
    return report;
}

// A bare server that sends the served text ready-made.
struct BareServer {
    BareServer()
    {
        httplib::Client reader("127.0.0.1", served().server->port());
        body = reader.Get(kPath)->body;
        server.set_tcp_nodelay(true);
        server.Get(kPath, [this](const httplib::Request &, httplib::Response &response) {
            response.set_content(body, "application/json; charset=UTF-8");
        });
        port = server.bind_to_any_port("127.0.0.1");
        thread = std::thread([this] { server.listen_after_bind(); });
        while (!server.is_running())
            std::this_thread::yield();
    }
    ~BareServer()
    {
        server.stop();
        thread.join();
    }
    std::string body;
    httplib::Server server;
    int port = 0;
    std::thread thread;
};

BareServer &bareServer()
{
    static BareServer server;
    return server;
}

// Milliseconds of each request, then the percentiles as counters.
void reportPercentiles(benchmark::State &state, std::vector<double> &milliseconds)
{
    if (milliseconds.empty())
        return;
    std::sort(milliseconds.begin(), milliseconds.end());
    state.counters["p25_ms"] = milliseconds[milliseconds.size() / 4];
    state.counters["median_ms"] = milliseconds[milliseconds.size() / 2];
    state.counters["p90_ms"] = milliseconds[milliseconds.size() * 9 / 10];
}

void getMany(benchmark::State &state, int port, bool keepAlive)
{
    std::vector<double> milliseconds;
    for (auto _ : state) {
        httplib::Client kept("127.0.0.1", port);
        kept.set_keep_alive(true);
        for (int i = 0; i < kRequests; ++i) {
            const Clock::time_point start = Clock::now();
            const httplib::Result result = keepAlive ? kept.Get(kPath) : httplib::Client("127.0.0.1", port).Get(kPath);
            milliseconds.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
            if (!result || result->status != 200)
                state.SkipWithError("request failed");
        }
    }
    reportPercentiles(state, milliseconds);
}

void BM_BaselineBareServerKeptAlive(benchmark::State &state)
{
    getMany(state, bareServer().port, true);
}
BENCHMARK(BM_BaselineBareServerKeptAlive)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ReportServerKeptAlive(benchmark::State &state)
{
    getMany(state, served().server->port(), true);
}
BENCHMARK(BM_ReportServerKeptAlive)->Unit(benchmark::kMillisecond)->Iterations(3);

// How the time splits: writing the served projection's JSON alone, as the route does it.
void BM_ProjectionJsonOnly(benchmark::State &state)
{
    const auto served = projection();
    for (auto _ : state)
        benchmark::DoNotOptimize(TKIRNJson::ObjectToJsonString(*served, TKIRNJsonConverterMethod::cmNull));
}
BENCHMARK(BM_ProjectionJsonOnly)->Unit(benchmark::kMillisecond);

// The route's whole answer without the network: lock, JSON, secrets blanked.
void BM_ProjectionRouteOnly(benchmark::State &state)
{
    http::Router router;
    router.mount(QStringLiteral("/report"), TRestfulReportComponent::Routes(served().environment));
    http::RouteRequest request;
    request.method = "GET";
    request.path = QString::fromLatin1(kPath);
    for (auto _ : state)
        benchmark::DoNotOptimize(router.dispatch(request));
}
BENCHMARK(BM_ProjectionRouteOnly)->Unit(benchmark::kMillisecond);

void BM_ReportServerNewConnections(benchmark::State &state)
{
    getMany(state, served().server->port(), false);
}
BENCHMARK(BM_ReportServerNewConnections)->Unit(benchmark::kMillisecond)->Iterations(3);

// Stop and start again, with or without the page's kept-alive connection idle meanwhile.
void restart(benchmark::State &state, bool withIdleConnection)
{
    TRESTServiceModel *slot = nullptr;
    ReportServerEnvironment environment;
    environment.servedModel = &slot;
    TReportRESTServer server(environment, 0);
    server.StartServer();
    std::vector<double> milliseconds;
    for (auto _ : state) {
        state.PauseTiming();
        httplib::Client page("127.0.0.1", server.port());
        page.set_keep_alive(true);
        if (withIdleConnection && !page.Get(kPath))
            state.SkipWithError("request failed");
        state.ResumeTiming();
        const Clock::time_point start = Clock::now();
        server.StopServer();
        server.StartServer();
        milliseconds.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    reportPercentiles(state, milliseconds);
}

void BM_BaselineRestartWithoutConnection(benchmark::State &state)
{
    restart(state, false);
}
BENCHMARK(BM_BaselineRestartWithoutConnection)->Unit(benchmark::kMillisecond)->Iterations(50);

void BM_RestartWithIdleKeptAliveConnection(benchmark::State &state)
{
    restart(state, true);
}
BENCHMARK(BM_RestartWithIdleKeptAliveConnection)->Unit(benchmark::kMillisecond)->Iterations(50);

// 200 requests at once, each on its own connection (a page loading its pictures and data), against
// the bare server with the library's defaults (a backlog of 5, a worker per core). Reports the 95th
// percentile and the slowest of one request.
void burst(benchmark::State &state, int port)
{
    constexpr int kAtOnce = 200;
    std::vector<double> milliseconds;
    for (auto _ : state) {
        std::vector<double> taken(kAtOnce, -1);
        std::vector<std::thread> clients;
        for (int i = 0; i < kAtOnce; ++i) {
            clients.emplace_back([&taken, i, port] {
                const Clock::time_point start = Clock::now();
                httplib::Client client("127.0.0.1", port);
                client.set_read_timeout(60, 0);
                const httplib::Result result = client.Get(kPath);
                if (result && result->status == 200)
                    taken[size_t(i)] = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
            });
        }
        for (std::thread &client : clients)
            client.join();
        for (double one : taken) {
            if (one < 0)
                state.SkipWithError("a request of the burst failed");
            milliseconds.push_back(one);
        }
    }
    std::sort(milliseconds.begin(), milliseconds.end());
    if (!milliseconds.empty()) {
        state.counters["p95_ms"] = milliseconds[milliseconds.size() * 95 / 100];
        state.counters["max_ms"] = milliseconds.back();
    }
}

void BM_BaselineBareServerBurstOf200(benchmark::State &state)
{
    burst(state, bareServer().port);
}
BENCHMARK(BM_BaselineBareServerBurstOf200)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void BM_ReportServerBurstOf200(benchmark::State &state)
{
    burst(state, served().server->port());
}
BENCHMARK(BM_ReportServerBurstOf200)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// One request of the page while 16 clients send their requests a byte every 200 ms, against the
// same request with no slow client.
void requestBeside(benchmark::State &state, int slowClients)
{
    const int port = served().server->port();
    const SlowClients slow(port, slowClients);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    for (auto _ : state) {
        httplib::Client page("127.0.0.1", port);
        page.set_read_timeout(60, 0);
        const httplib::Result result = page.Get(kPath);
        if (!result || result->status != 200)
            state.SkipWithError("request failed");
    }
}

void BM_BaselineRequestAlone(benchmark::State &state)
{
    requestBeside(state, 0);
}
BENCHMARK(BM_BaselineRequestAlone)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

void BM_RequestBeside16SlowClients(benchmark::State &state)
{
    requestBeside(state, 16);
}
BENCHMARK(BM_RequestBeside16SlowClients)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
