// A start and the end of a first synchronisation on a busy worker's store (500 files of 50
// items, tests/server/load_store.h): what the program does from its start to the home screen
// (settings, class mappings, the store's graph, the rehash) and from the first synchronisation's
// "Done..." to the home screen (the store read anew, mappings, rehash; the screen's own one-second
// pause left out), each against the baseline of reading the store's graph alone in the same run.
// A rehash that finds every hash current writes nothing; the rehash of a store whose hashes are
// all out of date (after a change of the class mappings) is measured beside them. Each runs on a
// store of random identifiers (argument 0) and on one whose identifiers share a pattern, as a
// server issues them that numbers objects case by case (argument 1): the two should cost alike.
// The removal of every file after an upload of them all is measured on both too.
#include "app/file_state_marks.h"
#include "app/vo_application.h"
#include "load_store.h"
#include "model/area_item_class_mappings.h"
#include "model/ibf_file.h"
#include "model/ibf_user_extension.h"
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
    explicit BusyStore(bool patternedIds)
    {
        fileName = WriteLoadStore(m_documents.path(), { kFiles, kItemsPerFile, 25, patternedIds });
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

// The store of random identifiers for argument 0, of patterned ones for 1.
const BusyStore &busyStore(const benchmark::State &state)
{
    static const BusyStore random(false);
    static const BusyStore patterned(true);
    return state.range(0) ? patterned : random;
}

void labelled(benchmark::internal::Benchmark *benchmark)
{
    benchmark->ArgName("patterned")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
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
        auto program = std::make_unique<OpenedProgram>(busyStore(state).setup);
        state.ResumeTiming();
        program->application->StartupObject().CheckSettings();
        program->application->StartupObject().CheckAnchorObject();
        state.PauseTiming();
        program.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ReadTheStoresGraph)->Apply(labelled)->Iterations(3);

// From the start to the home screen: settings, mappings, graph, rehash.
void BM_StartToHome(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto program = std::make_unique<OpenedProgram>(busyStore(state).setup);
        state.ResumeTiming();
        program->application->StartupObject().StartWorkingAction();
        state.PauseTiming();
        if (program->shown != TStartupScreen::Home)
            state.SkipWithError("the start did not come to the home screen");
        program.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StartToHome)->Apply(labelled)->Iterations(3);

// What the welcome screen does between the first synchronisation's "Done..." and the home screen:
// the store read anew, the mappings rebuilt, every file rehashed, the mappings rebuilt again.
void BM_FirstSynchronisationDoneToHome(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto program = std::make_unique<OpenedProgram>(busyStore(state).setup);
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
BENCHMARK(BM_FirstSynchronisationDoneToHome)->Apply(labelled)->Iterations(3);

// A start whose rehash must change every item: the hashes of a store written before a change of
// the class mappings.
void BM_StartToHomeWithEveryHashOutOfDate(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir folder;
        const LocalDatabaseSetup setup = busyStore(state).copy(folder);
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
BENCHMARK(BM_StartToHomeWithEveryHashOutOfDate)->Apply(labelled)->Iterations(2);

// What the upload of every file does once the server has them all: each file and its state
// leave the store in one removal, and the anchor is committed.
void BM_RemoveEveryUploadedFile(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir folder;
        auto program = std::make_unique<OpenedProgram>(busyStore(state).copy(folder));
        TStartupObject &startup = program->application->StartupObject();
        startup.CheckSettings();
        startup.CheckAnchorObject();
        TIBF_UserExtension *anchor = startup.anchorObject;
        const std::vector<TIBF_File *> files(anchor->TransferFiles().begin(), anchor->TransferFiles().end());
        state.ResumeTiming();
        TVeltrinObjectManager *manager = objectStore->ObjectManager();
        std::vector<TBOBaseObject *> removed;
        for (TIBF_File *file : files) {
            if (TVOFileState *fileState = RemoveFileStateObjectForFile(file))
                removed.push_back(fileState);
            anchor->TransferFiles().remove(file);
            removed.push_back(file);
        }
        objectStore->DisableForeignKeys();
        manager->RemoveAll(removed);
        objectStore->EnableForeignKeys();
        program->application->SaveAnchor();
        state.PauseTiming();
        if (!anchor->TransferFiles().isEmpty())
            state.SkipWithError("files were left");
        program.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_RemoveEveryUploadedFile)->Apply(labelled)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
