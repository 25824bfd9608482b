// Downloading 20 case files of 500 items each from the test server with the synchronisation's file
// download (login, the list of assigned files, every file, and storing them in one transaction),
// against the baseline of the object-graph reader and one flush of the same documents into an
// empty store, in the same process. The download should stay within 1.5 times the baseline.
#include "app/vo_application.h"
#include "fixtures/store_folder.h"
#include "helpers/guid_text.h"
#include "model/ibf_file.h"
#include "model/local_database.h"
#include "model/reflection.h"
#include "model/value.h"
#include "model/veltrin_object_manager.h"
#include "model/vo_settings.h"
#include "orm/json_value.h"
#include "orm/object_graph_reader.h"
#include "platform/mapper/statement.h"
#include "platform/mapper/transaction.h"
#include "sync/vlx_sync_thread.h"

#include "organisation_state.h"
#include "test_server.h"

#include <benchmark/benchmark.h>
#include <httplib.h>

#include <QCoreApplication>
#include <QUuid>

#include <memory>
#include <string>
#include <thread>

using namespace kirn;

namespace {

constexpr int kFiles = 20;
constexpr int kAreas = 10;
constexpr int kItemsPerArea = 50; // 500 items per file

// A GUID as the server makes them (random-looking), the same for the same kind, file and number.
std::string guid(char kind, int file, int number)
{
    // A version 5 UUID is a hash of its name, so "E-3-157" gives the same identifier in each run.
    // The letter in front keeps a file, an area and an item with equal numbers apart.
    const QUuid id
        = QUuid::createUuidV5(QUuid(), QStringLiteral("%1-%2-%3").arg(QLatin1Char(kind)).arg(file).arg(number));
    // The text has 38 characters, braces included; DownloadServer cuts the braces off where it
    // needs the bare 36.
    return id.toString(QUuid::WithBraces).toUpper().toStdString();
}

// One case file as the server sends it: areas with their items, each item about the size of a
// surveyed lamp or fixture.
std::string fileDocument(int file)
{
    using Json = testserver::Json;
    Json document = { { "$typename", "ZAZ_File" }, { "$id", 1 }, { "$selfcontained", true },
        { "ID", guid('F', file, 0) }, { "FileID", "BENCH-" + std::to_string(file) },
        { "FileType", "SiteAssessmentData" }, { "FileState", "InProgress" } };
    // Number 1 is taken by the document itself, which the areas refer to as their File, so
    // counting goes on from 2.
    int nextId = 2;
    Json areas = Json::array();
    for (int a = 0; a < kAreas; ++a) {
        // Kept in a variable because nextId moves on with the items, which must all refer back to
        // this area. The first area gets 2 and its items 3 to 52, so the second area gets 53.
        const int areaRef = nextId++;
        Json area = { { "$typename", "ZAZ_Area" }, { "$id", areaRef }, { "ID", guid('A', file, a) },
            { "Name", "Area " + std::to_string(a) }, { "AreaCount", 1 }, { "File", { { "$ref", 1 } } } };
        Json items = Json::array();
        for (int i = 0; i < kItemsPerArea; ++i) {
            items.push_back({ { "$typename", "ZAZ_AreaItem" }, { "$id", nextId++ },
                { "ID", guid('E', file, a * kItemsPerArea + i) }, { "Name", "Lamp " + std::to_string(i) },
                { "ClassIdentifier", i % 2 ? "Lamp" : "Fixture" }, { "ItemCount", 1 + i % 4 }, { "MaterialCost", 20.5 },
                { "LaborCost", 10.25 }, { "Operating_Schedule", 3000.0 }, { "Operating_ScheduleInPeak", 1200.0 },
                { "AreaItemHashID", "h" + std::to_string(i) }, { "Area", { { "$ref", areaRef } } } });
        }
        area["AreaItems"] = items;
        areas.push_back(area);
    }
    document["Areas"] = areas;
    return document.dump();
}

// The project's test server in this process: the seed's organisation with its files replaced by
// the 20 generated ones, assigned to the installer.
struct DownloadServer {
    // The routes are built on the server and the state, so both must be declared before them;
    // members are initialised in the order of their declaration, whatever the order written here.
    DownloadServer()
        : state(KIRN_TEST_SERVER_SEED)
        , routes(server, state)
    {
        state.files.clear();
        state.fileOrder.clear();
        for (int f = 1; f <= kFiles; ++f) {
            testserver::SeedFile file;
            // Drops the braces: 36 characters from position 1 of the 38. The ID inside the
            // document keeps them.
            file.id = guid('F', f, 0).substr(1, 36);
            file.descriptor = { { "id", file.id },
                { "fileInfo",
                    { { "fileId", file.id }, { "fileType", "SiteAssessmentData" }, { "SiteAssessmentDate", "" } } } };
            file.body = fileDocument(f);
            file.assignedTo = { "u-installer-1" };
            // The body is copied for the baseline before the file is moved into the state below,
            // so both benchmarks read the same bytes.
            documents.push_back(QByteArray::fromStdString(file.body));
            state.fileOrder.push_back(file.id);
            state.files[file.id] = std::move(file);
        }
        server.set_tcp_nodelay(true);
        // Binding comes before the thread starts, so the port is already known when url() is first
        // asked for.
        port = server.bind_to_any_port("127.0.0.1");
        thread = std::thread([this] { server.listen_after_bind(); });
        // Waits until the server is listening, so that the first login of a run does not meet a
        // closed door.
        while (!server.is_running())
            std::this_thread::yield();
    }
    ~DownloadServer()
    {
        // Stopping makes the listening call return, which lets the join end. A thread still
        // joinable when its object is destroyed would end the program.
        server.stop();
        thread.join();
    }
    QString url() const { return QStringLiteral("http://127.0.0.1:%1").arg(port); }

    testserver::OrganisationState state;
    httplib::Server server;
    testserver::TestServer routes;
    QList<QByteArray> documents;
    int port = 0;
    std::thread thread;
};

// The server is built at the first call and shared by both benchmarks. They call this before their
// timed loops, so generating the documents is not measured.
DownloadServer &downloadServer()
{
    static DownloadServer server;
    return server;
}

// An empty store with the installer's settings row and the application object on it.
struct EmptyStore {
    explicit EmptyStore(const QString &url)
        : store(folder.setup)
    {
        // The global pointer refers to a member of this object, so two of these stores must not be
        // alive at once: the second would take over the pointer, and the first to go would clear
        // it.
        objectStore = &store;
        auto *settings = new TVOSettings;
        settings->SetAppID(QStringLiteral("{00000000-0000-4000-8000-000000000099}"));
        settings->SetKIRNDir(folder.documentsFolder());
        settings->SetPortalURL(url);
        settings->SetSyncState(new TVOSyncState);
        settings->SetUserData(new TVOUserData);
        store.ObjectManager()->Save(settings);
        // The settings must be flushed before the object manager is cleared, and both must happen
        // before the application is made and checks its settings.
        store.ObjectManager()->Flush();
        store.ClearObjectManager();
        app = std::make_unique<TVOApplication>();
        app->StartupObject().CheckSettings();
        app->StartupObject().CheckAnchorObject();
    }
    // The application goes first, while the global pointer and the store are still valid. The
    // pointer is then cleared so that it does not outlive the store.
    ~EmptyStore()
    {
        app.reset();
        objectStore = nullptr;
    }
    // Counts in the table itself, so objects that were never flushed do not count. Without a
    // result row it returns -1, which can never equal the expected 10,000.
    int storedItems()
    {
        mapper::Statement count(store.SQLiteAdapter(), QStringLiteral("SELECT COUNT(*) FROM ZAZ_AREA_ITEM"));
        return count.step() ? int(count.columnInt64(0)) : -1;
    }

    // Declared before the store, which is opened from its setup, and therefore destroyed after it.
    StoreFolder folder;
    TLocalDatabase store;
    std::unique_ptr<TVOApplication> app;
};

void BM_BaselineReaderAndFlush(benchmark::State &state)
{
    DownloadServer &server = downloadServer();
    for (auto _ : state) {
        // Building and removing the store stay outside the measured time; each iteration needs a
        // fresh one, since the callback below creates objects without looking for existing ones.
        state.PauseTiming();
        auto empty = std::make_unique<EmptyStore>(server.url());
        state.ResumeTiming();
        {
            TVeltrinObjectManager *manager = objectStore->ObjectManager();
            // One transaction spans all 20 documents. The enclosing block ends its life, and the
            // reader's, before the store is taken down.
            mapper::Transaction transaction(objectStore->SQLiteAdapter());
            TVeltrinJsonDeserializer reader;
            reader.SetOnFindObject(
                [manager](TVeltrinJsonDeserializer &, const ClassInfo &objectClass, const QString &id) {
                    auto *entity = static_cast<TBOBaseObject *>(objectClass.createInstance().release());
                    // The key is set before the entity is handed to the manager, so that it is
                    // saved under the document's own identifier. The cast is unchecked: classes
                    // met in a document must derive from TBOBaseObject.
                    objectClass.keyField()->setValue(*entity, Value::guid(TextToGuid(id)));
                    manager->VeltrinSaveWithID(entity);
                    return entity;
                });
            for (const QByteArray &document : server.documents) {
                const std::optional<JsonValue> json = ParseJson(document);
                manager->SaveOrUpdate(reader.FromJson(*json, TIBF_File::staticClassInfo()));
            }
            // The flush has to come before the commit, so that its writes are part of the
            // transaction.
            manager->Flush();
            transaction.commit();
        }
        state.PauseTiming();
        if (empty->storedItems() != kFiles * kAreas * kItemsPerArea)
            state.SkipWithError("not every item was stored");
        empty.reset();
        // The timer must be running again when the iteration ends, because the next one begins by
        // pausing it.
        state.ResumeTiming();
    }
    state.counters["items"] = kFiles * kAreas * kItemsPerArea;
}
BENCHMARK(BM_BaselineReaderAndFlush)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_DownloadFiles(benchmark::State &state)
{
    DownloadServer &server = downloadServer();
    for (auto _ : state) {
        state.PauseTiming();
        auto empty = std::make_unique<EmptyStore>(server.url());
        auto run = std::make_unique<TVLXSyncThread>(
            server.url(), QStringLiteral("ina.installer"), QStringLiteral("Install&Pass+1"));
        // Limits the run to the login and the files, so that no other stage adds to the measured
        // time.
        run->SetStages({ TVLXSyncStage::vlxssConnect, TVLXSyncStage::vlxssGetFiles });
        bool done = false;
        // Set before the run starts, so its end cannot be missed. The flag is captured by
        // reference and must outlive the run, which is reset before the iteration ends.
        run->SetOnDone([&done](TVLXSyncThread *) { done = true; });
        empty->app->SetSynchronizing(true);
        state.ResumeTiming();
        run->Execute();
        // Sleeps until Qt has events for this thread, handles them and looks at the flag again, so
        // waiting does not burn processor time.
        while (!done)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        state.PauseTiming();
        empty->app->SetSynchronizing(false);
        if (!run->Success() || empty->storedItems() != kFiles * kAreas * kItemsPerArea)
            state.SkipWithError("the download failed");
        // The run is destroyed before the store and the application it worked on.
        run.reset();
        empty.reset();
        state.ResumeTiming();
    }
    state.counters["items"] = kFiles * kAreas * kItemsPerArea;
}
BENCHMARK(BM_DownloadFiles)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char **argv)
{
    // Must exist before the benchmarks run, as the download waits in its event loop.
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
