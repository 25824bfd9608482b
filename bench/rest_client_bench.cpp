// Downloading a file of 200 KB 500 times through TVLXFiles::GetFile against the baseline of the
// same requests by a bare cpp-httplib client, both to one cpp-httplib server in this process.
// The client should reach at least half the baseline's speed. The HTTP layer alone, without the
// client's check and keeping of the bodies, shows how the time splits.
#include "platform/http/http_client.h"
#include "sync/plain_sync_device.h"
#include "sync/vlx_files.h"

#include <benchmark/benchmark.h>
#include <httplib.h>

#include <QCoreApplication>

#include <string>
#include <thread>

namespace {

// Requests in one benchmark iteration; the byte totals below multiply by it, so the reported rate
// stays right if it changes.
constexpr int kRequests = 500;

// A file document of about 200 KB.
std::string fileBody()
{
    std::string body = R"({"$typename":"ZAZ_File","$id":1,"Areas":[)";
    // The size is tested before each area is added, so the loop ends with the first area that
    // brings the text to 204,800 bytes or more. Area ids are i + 2 because the file itself has id
    // 1: the first area gets 2, the second 3.
    for (int i = 0; body.size() < 200 * 1024; ++i) {
        if (i > 0)
            body += ',';
        body += R"({"$typename":"ZAZ_Area","$id":)" + std::to_string(i + 2) + R"(,"Name":"Area )" + std::to_string(i)
            + R"(","AreaCount":1,"Notes":"Lighting and controls of the area"})";
    }
    return body + "]}";
}

// The route's handler captures this and reads body at each request, so the object must stay in
// place while the server runs.
struct FileServer {
    FileServer()
        : body(fileBody())
    {
        server.set_tcp_nodelay(true);
        // Both clients keep one connection for all their requests.
        server.set_keep_alive_max_count(100000);
        server.Get("/vlx/v1/Files/File", [this](const httplib::Request &, httplib::Response &response) {
            response.set_content(body, "application/json; charset=utf-8");
        });
        // Binding comes before the thread starts, so the port the system picked is known here;
        // listen_after_bind then blocks its thread until stop().
        port = server.bind_to_any_port("127.0.0.1");
        thread = std::thread([this] { server.listen_after_bind(); });
        // Without this wait a benchmark could begin, or the destructor call stop(), before the
        // server is running.
        while (!server.is_running())
            std::this_thread::yield();
    }
    // stop() lets the listening thread return; it must be joined before the members go, as
    // destroying a joinable std::thread ends the program.
    ~FileServer()
    {
        server.stop();
        thread.join();
    }

    std::string body;
    httplib::Server server;
    int port = 0;
    std::thread thread;
};

FileServer &fileServer()
{
    static FileServer server;
    return server;
}

void BM_BaselineBareHttplibClient(benchmark::State &state)
{
    // The first fileServer() call builds the document and starts the server, here outside the
    // timed loop.
    httplib::Client client("127.0.0.1", fileServer().port);
    client.set_tcp_nodelay(true);
    client.set_keep_alive(true);
    const std::string path = "/vlx/v1/Files/File?accessToken=t&id=F1&enableMultiInstallerMode=false";
    for (auto _ : state) {
        for (int i = 0; i < kRequests; ++i) {
            const auto result = client.Get(path);
            // Comparing sizes makes a shortened body count as a failure too.
            if (!result || result->status != 200 || result->body.size() != fileServer().body.size())
                state.SkipWithError("bare request failed");
        }
    }
    // Body bytes only, without headers: 500 bodies of about 200 KB make roughly 100 MB an
    // iteration.
    state.SetBytesProcessed(int64_t(state.iterations()) * kRequests * int64_t(fileServer().body.size()));
}
BENCHMARK(BM_BaselineBareHttplibClient)->Unit(benchmark::kMillisecond);

void BM_TVLXFilesGetFile(benchmark::State &state)
{
    // Declared before the session that gets its address, so it is destroyed after it.
    kirn::PlainSyncDevice device;
    kirn::TVLXToken session(QStringLiteral("http://127.0.0.1:%1").arg(fileServer().port), &device);
    kirn::TVLXFiles files(session);
    int status = 0;
    QString error;
    for (auto _ : state) {
        for (int i = 0; i < kRequests; ++i) {
            if (!files.GetFile(QStringLiteral("F1"), QStringLiteral("SiteAssessmentData"), status, error))
                state.SkipWithError("GetFile failed");
        }
        // Dropping the kept files after each round stops them piling up over the iterations; the
        // clearing is part of the measured time.
        files.files.clear();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kRequests * int64_t(fileServer().body.size()));
}
BENCHMARK(BM_TVLXFilesGetFile)->Unit(benchmark::kMillisecond);

void BM_HttpLayerSendOnly(benchmark::State &state)
{
    kirn::http::Request request;
    request.url = QStringLiteral("http://127.0.0.1:%1/vlx/v1/Files/File?accessToken=t&id=F1&enableMultiInstallerMode=false")
                      .arg(fileServer().port);
    const kirn::http::ClientSettings settings;
    for (auto _ : state) {
        for (int i = 0; i < kRequests; ++i) {
            const kirn::http::Response response = kirn::http::Send(request, settings);
            // The cast avoids comparing Qt's signed size with the unsigned one of std::string.
            if (response.statusCode != 200 || response.body.size() != qsizetype(fileServer().body.size()))
                state.SkipWithError("HTTP layer request failed");
        }
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kRequests * int64_t(fileServer().body.size()));
}
BENCHMARK(BM_HttpLayerSendOnly)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
