// A start and the end of a first synchronisation on a busy worker's store (500 files of 50
// items, tests/server/load_store.h): what the program does from its start to the home screen
// (settings, class mappings, the store's graph, the rehash) and from the first synchronisation's
// "Done..." to the home screen (the store read anew, mappings, rehash; the screen's own one-second
// pause left out), each against the baseline of reading the store's graph alone in the same run.
// A rehash that finds every hash current writes nothing; the rehash of a store whose hashes are
// all out of date (after a change of the class mappings) is measured beside them.
#include "app/vo_application.h"
#include "load_store.h"
#include "model/area_item_class_mappings.h"
#include "model/local_database.h"
#include "model/vo_settings.h"
#include "platform/mapper/database.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace kirn;

namespace {

constexpr int kFiles = 500;
constexpr int kItemsPerFile = 50;

// The generated store, written once per run.
class BusyStore {
public:
    BusyStore()
    {
        fileName = WriteLoadStore(m_documents.path(), { kFiles, kItemsPerFile, 25 });
        setup.configLocations = { m_documents.path(), QString() };
        setup.applicationTitle = QStringLiteral("KIRN");
    }

    // A copy of the store to change, in a folder of its own.
    LocalDatabaseSetup copy(QTemporaryDir &folder) const
    {
        QDir(folder.path()).mkpath(QStringLiteral("KIRN"));
        QFile::copy(fileName, QDir(folder.path()).filePath(QStringLiteral("KIRN/KIRN.sdb")));
        QFile config(QDir(folder.path()).filePath(QStringLiteral("config.xml")));
        config.open(QIODevice::WriteOnly);
        config.write("[user]\nkirndir=" + folder.path().toUtf8() + "\n");
        config.close();
        LocalDatabaseSetup copied = setup;
        copied.configLocations = { folder.path(), QString() };
        return copied;
    }

    LocalDatabaseSetup setup;
    QString fileName;

private:
    QTemporaryDir m_documents;
};

const BusyStore &busyStore()
{
    static const BusyStore store;
    return store;
}

// An opened store with the application object on it, as the program has them at its start.
struct OpenedProgram {
    explicit OpenedProgram(const LocalDatabaseSetup &setup)
        : store(std::make_unique<TLocalDatabase>(setup))
    {
        objectStore = store.get();
        application = std::make_unique<TVOApplication>();
        application->StartupObject().configLocations = setup.configLocations;
        application->StartupObject().presentScreen = [this](TStartupScreen screen) { shown = screen; };
    }
    ~OpenedProgram()
    {
        application.reset();
        store.reset();
        objectStore = nullptr;
    }

    std::unique_ptr<TLocalDatabase> store;
    std::unique_ptr<TVOApplication> application;
    std::optional<TStartupScreen> shown;
};

// Baseline: the settings row and the store's whole graph read from a store opened anew.
void BM_ReadTheStoresGraph(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto program = std::make_unique<OpenedProgram>(busyStore().setup);
        state.ResumeTiming();
        program->application->StartupObject().CheckSettings();
        program->application->StartupObject().CheckAnchorObject();
        state.PauseTiming();
        program.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ReadTheStoresGraph)->Unit(benchmark::kMillisecond)->Iterations(3);

// From the start to the home screen: settings, mappings, graph, rehash.
void BM_StartToHome(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto program = std::make_unique<OpenedProgram>(busyStore().setup);
        state.ResumeTiming();
        program->application->StartupObject().StartWorkingAction();
        state.PauseTiming();
        if (program->shown != TStartupScreen::Home)
            state.SkipWithError("the start did not come to the home screen");
        program.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StartToHome)->Unit(benchmark::kMillisecond)->Iterations(3);

// What the welcome screen does between the first synchronisation's "Done..." and the home screen:
// the store read anew, the mappings rebuilt, every file rehashed, the mappings rebuilt again.
void BM_FirstSynchronisationDoneToHome(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto program = std::make_unique<OpenedProgram>(busyStore().setup);
        TStartupObject &startup = program->application->StartupObject();
        startup.CheckSettings();
        state.ResumeTiming();
        objectStore->ClearObjectManager();
        startup.ReloadSettings();
        startup.CheckAnchorObject();
        RebuildClassMappings();
        program->application->RefreshAnchor();
        program->application->RehashFiles();
        RebuildClassMappings();
        state.PauseTiming();
        program.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FirstSynchronisationDoneToHome)->Unit(benchmark::kMillisecond)->Iterations(3);

// A start whose rehash must change every item: the hashes of a store written before a change of
// the class mappings.
void BM_StartToHomeWithEveryHashOutOfDate(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir folder;
        const LocalDatabaseSetup setup = busyStore().copy(folder);
        {
            mapper::Database database(QDir(folder.path()).filePath(QStringLiteral("KIRN/KIRN.sdb")));
            database.execute(QStringLiteral("UPDATE ZAZ_AREA_ITEM SET AREA_ITEM_HASH_ID = 'OUT-OF-DATE'"));
        }
        auto program = std::make_unique<OpenedProgram>(setup);
        state.ResumeTiming();
        program->application->StartupObject().StartWorkingAction();
        state.PauseTiming();
        program.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StartToHomeWithEveryHashOutOfDate)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace

BENCHMARK_MAIN();
