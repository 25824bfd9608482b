// A start and the end of a first synchronisation on a busy worker's store (500 files of 50
// items, tests/server/load_store.h): what the program does from its start to the home screen
// (the store opened, settings, class mappings, the store's graph, the rehash) and from the first
// synchronisation's "Done..." to the home screen (the store read anew, mappings, rehash; the
// screen's own one-second pause, during which the rehash runs, left out), also when every item's
// hash must be redone (after a
// change of the class mappings). Each runs on a store of random identifiers (argument 0) and on
// one whose identifiers share a pattern, as a server issues them that numbers objects case by case
// (argument 1): the two should cost alike. The removal of every file after an upload of them all
// is measured on both too.
//
// Baselines in the same run: reading every row of the same store with plain statements (what the
// data costs to read at all), and the start on the same worker's store without a file. The check
// of every page that the opening makes to find a damaged store is measured alone as well.
// The budgets are a device's, stated as ratios to the plain read (x_baseline against budget,
// within = 1 when met). On a device the empty start takes about 2.1 s, nearly all of it the
// program's own start (process, window, screens), which no benchmark here builds: the start on
// an empty store measured here is some milliseconds, so "a 500-file start within 1.5 times an
// empty one" means the files may add at most 1.05 s where they added 1.4 to 1.6 s, two thirds of
// their cost before; that cost was 4.8 times the plain read, so the start's budget is 3 times
// it. "Done to home under 3 s": the store is read before "Done..." is shown, and the rehash runs
// during the one-second pause that follows it (from 0.1 s after it on), so with the read two
// fifths of the work, the home screen comes under 3 s after the run's end once the work takes
// under 2.9 s, where 6.5 s were spent with every hash redone. That work was 17 to 19 times the
// plain read, so 2.9 s are 7.6 to 8.5 times it: both ends of a first synchronisation have a
// budget of 7.5 times it.
#include "app/file_state_marks.h"
#include "app/vo_application.h"
#include "load_store.h"
#include "model/area_item_class_mappings.h"
#include "model/ibf_file.h"
#include "model/ibf_user_extension.h"
#include "model/local_database.h"
#include "model/vo_settings.h"
#include "platform/mapper/database.h"
#include "platform/mapper/statement.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <chrono>
#include <map>
#include <string>

#include <benchmark/benchmark.h>

using namespace kirn;

namespace {

constexpr int kFiles = 500;
constexpr int kItemsPerFile = 50;

// The generated store, written once per run.
class BusyStore {
public:
    explicit BusyStore(bool patternedIds, int files = kFiles)
    {
        fileName = WriteLoadStore(m_documents.path(), { files, kItemsPerFile, 25, patternedIds });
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

// The same logged-in worker's store without a file: what the program reads at every start.
const BusyStore &emptyStore(const benchmark::State &state)
{
    static const BusyStore random(false, 0);
    static const BusyStore patterned(true, 0);
    return state.range(0) ? patterned : random;
}

// The mean of the timed parts of each benchmark run so far, by name, so that a later one can
// state itself as a ratio of its baseline.
std::map<std::string, double> &means()
{
    static std::map<std::string, double> kept;
    return kept;
}

std::string keyOf(const char *name, const benchmark::State &state)
{
    return std::string(name) + (state.range(0) ? "/patterned" : "/random");
}

// Times the parts between the benchmark's own pauses.
class Stopwatch {
public:
    template <typename Part> void time(Part &&part)
    {
        const auto start = std::chrono::steady_clock::now();
        part();
        m_seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        ++m_runs;
    }
    double mean() const { return m_runs ? m_seconds / m_runs : 0.0; }

private:
    double m_seconds = 0.0;
    int m_runs = 0;
};

// Keeps the mean; against a baseline of the run, reports the ratio and whether it is within the
// budget (a ratio too; none for 0).
void report(benchmark::State &state, const char *name, const Stopwatch &watch, const char *baseline = nullptr,
    double budget = 0.0)
{
    means()[keyOf(name, state)] = watch.mean();
    if (!baseline)
        return;
    const auto found = means().find(keyOf(baseline, state));
    if (found == means().end() || found->second <= 0.0)
        return;
    const double ratio = watch.mean() / found->second;
    state.counters["x_baseline"] = ratio;
    if (budget <= 0.0)
        return;
    state.counters["budget"] = budget;
    state.counters["within"] = ratio <= budget ? 1 : 0;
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

// Baseline: every row of every table of the store read with plain statements, each column as a
// value, in one read: what the data itself costs to read, whatever the program makes of it.
void BM_ReadEveryRowPlainly(benchmark::State &state)
{
    Stopwatch watch;
    qint64 rows = 0;
    const BusyStore &store = busyStore(state);
    for (auto _ : state) {
        watch.time([&] {
            mapper::Database database(store.fileName);
            database.execute(QStringLiteral("BEGIN"));
            QStringList tables;
            {
                mapper::Statement names(
                    database, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'"));
                while (names.step())
                    tables << names.columnText(0);
            }
            for (const QString &table : tables) {
                mapper::Statement query(database, QStringLiteral("SELECT * FROM \"%1\"").arg(table));
                const int columns = query.columnCount();
                std::vector<mapper::SqlValue> row(static_cast<size_t>(columns));
                while (query.step()) {
                    for (int i = 0; i < columns; ++i)
                        row[size_t(i)] = query.column(i);
                    ++rows;
                }
            }
            database.execute(QStringLiteral("COMMIT"));
        });
    }
    state.counters["rows"] = double(rows) / double(state.iterations());
    report(state, "plain rows", watch);
}
BENCHMARK(BM_ReadEveryRowPlainly)->Apply(labelled)->Iterations(3);

// What the opening adds to see a damaged store: SQLite's check of every table and index page,
// on a connection of its own. Part of every start below; stated as a ratio to the plain read.
void BM_CheckEveryPageOfTheStore(benchmark::State &state)
{
    Stopwatch watch;
    const BusyStore &store = busyStore(state);
    for (auto _ : state) {
        watch.time([&] {
            mapper::Database database(store.fileName);
            mapper::Statement check(database, QStringLiteral("PRAGMA quick_check"));
            if (!check.step() || check.columnText(0) != QLatin1String("ok"))
                state.SkipWithError("the store does not pass the check");
        });
    }
    report(state, "page check", watch, "plain rows");
}
BENCHMARK(BM_CheckEveryPageOfTheStore)->Apply(labelled)->Iterations(3);

// The settings row and the store's whole graph read from a store opened anew.
void BM_ReadTheStoresGraph(benchmark::State &state)
{
    Stopwatch watch;
    for (auto _ : state) {
        state.PauseTiming();
        auto program = std::make_unique<OpenedProgram>(busyStore(state).setup);
        state.ResumeTiming();
        watch.time([&] {
            program->application->StartupObject().CheckSettings();
            program->application->StartupObject().CheckAnchorObject();
        });
        state.PauseTiming();
        program.reset();
        state.ResumeTiming();
    }
    report(state, "graph", watch);
}
BENCHMARK(BM_ReadTheStoresGraph)->Apply(labelled)->Iterations(3);

// From the start to the home screen: the store opened, settings, mappings, graph, rehash.
void startToHome(benchmark::State &state, const BusyStore &store, Stopwatch &watch)
{
    for (auto _ : state) {
        std::unique_ptr<OpenedProgram> program;
        watch.time([&] {
            program = std::make_unique<OpenedProgram>(store.setup);
            program->application->StartupObject().StartWorkingAction();
        });
        state.PauseTiming();
        if (program->shown != TStartupScreen::Home)
            state.SkipWithError("the start did not come to the home screen");
        program.reset();
        state.ResumeTiming();
    }
}

// The start on the same worker's store without a file.
void BM_StartToHomeOnAnEmptyStore(benchmark::State &state)
{
    Stopwatch watch;
    startToHome(state, emptyStore(state), watch);
    report(state, "empty start", watch);
}
BENCHMARK(BM_StartToHomeOnAnEmptyStore)->Apply(labelled)->Iterations(5);

// Budget: 3 times the plain read.
void BM_StartToHome(benchmark::State &state)
{
    Stopwatch watch;
    startToHome(state, busyStore(state), watch);
    report(state, "start", watch, "plain rows", 3.0);
    const auto empty = means().find(keyOf("empty start", state));
    if (empty != means().end() && empty->second > 0.0)
        state.counters["x_empty_start"] = watch.mean() / empty->second;
}
BENCHMARK(BM_StartToHome)->Apply(labelled)->Iterations(3);

// What the welcome screen does between the first synchronisation's "Done..." and the home screen:
// the store read anew, the mappings rebuilt, every file rehashed, the mappings rebuilt again.
void doneToHome(benchmark::State &state, bool everyHashOutOfDate, Stopwatch &watch)
{
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir folder;
        std::unique_ptr<OpenedProgram> program;
        if (everyHashOutOfDate) {
            const LocalDatabaseSetup setup = busyStore(state).copy(folder);
            {
                mapper::Database database(QDir(folder.path()).filePath(QStringLiteral("KIRN/KIRN.sdb")));
                database.execute(QStringLiteral("UPDATE ZAZ_AREA_ITEM SET AREA_ITEM_HASH_ID = 'OUT-OF-DATE'"));
            }
            program = std::make_unique<OpenedProgram>(setup);
        } else {
            program = std::make_unique<OpenedProgram>(busyStore(state).setup);
        }
        TStartupObject &startup = program->application->StartupObject();
        startup.CheckSettings();
        state.ResumeTiming();
        watch.time([&] {
            objectStore->ClearObjectManager();
            startup.ReloadSettings();
            startup.CheckAnchorObject();
            RebuildClassMappings();
            program->application->RefreshAnchor();
            program->application->RehashFiles();
            RebuildClassMappings();
        });
        state.PauseTiming();
        program.reset();
        state.ResumeTiming();
    }
}

// Budget: 7.5 times the plain read.
void BM_FirstSynchronisationDoneToHome(benchmark::State &state)
{
    Stopwatch watch;
    doneToHome(state, false, watch);
    report(state, "done to home", watch, "plain rows", 7.5);
}
BENCHMARK(BM_FirstSynchronisationDoneToHome)->Apply(labelled)->Iterations(3);

// The same after a change of the class mappings, when every item's hash is redone. Budget: 7.5
// times the plain read.
void BM_FirstSynchronisationDoneToHomeWithEveryHashRedone(benchmark::State &state)
{
    Stopwatch watch;
    doneToHome(state, true, watch);
    report(state, "done to home, every hash", watch, "plain rows", 7.5);
}
BENCHMARK(BM_FirstSynchronisationDoneToHomeWithEveryHashRedone)->Apply(labelled)->Iterations(2);

// A start whose rehash must change every item: the hashes of a store written before a change of
// the class mappings.
void BM_StartToHomeWithEveryHashOutOfDate(benchmark::State &state)
{
    Stopwatch watch;
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir folder;
        const LocalDatabaseSetup setup = busyStore(state).copy(folder);
        {
            mapper::Database database(QDir(folder.path()).filePath(QStringLiteral("KIRN/KIRN.sdb")));
            database.execute(QStringLiteral("UPDATE ZAZ_AREA_ITEM SET AREA_ITEM_HASH_ID = 'OUT-OF-DATE'"));
        }
        state.ResumeTiming();
        std::unique_ptr<OpenedProgram> program;
        watch.time([&] {
            program = std::make_unique<OpenedProgram>(setup);
            program->application->StartupObject().StartWorkingAction();
        });
        state.PauseTiming();
        program.reset();
        state.ResumeTiming();
    }
    report(state, "start, every hash", watch, "plain rows");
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
