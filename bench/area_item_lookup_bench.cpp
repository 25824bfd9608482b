// One keystroke in the catalog search box over 50,000 catalog entries, against the baseline of
// looking for the same word in the same 50,000 lower-case texts held in a plain array.
#include "app/area_item_lookup.h"
#include "model/ibf_program.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <vector>

namespace {

// Measures text filtering over a synthetic catalog that is written as a CSV file, loaded through
// the real lookup and shared by the lookup benchmarks. The baseline scans equivalent lower-case
// texts without the lookup. The filter keeps state between calls, so each benchmark first brings
// it to a known level, outside the timing where that step is not what is measured.
constexpr int kEntries = 50000;
const char *const kWords[] = { "alpha", "beta", "gamma", "delta", "epsilon", "zeta", "lamp", "motor" };

// The two words run through all 64 pairs: 13 gives "Item 13 zeta beta series 13". Only "zeta" has
// a z, so 11,717 of the 50,000 texts contain one.
QString filterText(int i)
{
    return QStringLiteral("Item %1 %2 %3 series %4").arg(i).arg(kWords[i % 8]).arg(kWords[(i / 8) % 8]).arg(i % 97);
}

// The catalog of the benchmark, loaded once.
struct Catalog {
    QTemporaryDir folder;
    kirn::TAreaItemLookup lookup;
    kirn::TIBF_Program program;

    Catalog()
    {
        const QString path = folder.filePath(QStringLiteral("searchIndex.csv"));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            qFatal("cannot write the index");
        for (int i = 0; i < kEntries; ++i) {
            // The number fills both ends of the identifier in hexadecimal, which keeps it unique:
            // 255 gives {000000ff-0000-4000-8000-0000000000ff}. The item name is quoted because it
            // contains a comma.
            const QString line = QStringLiteral(
                "%1,Class%2,{%3-0000-4000-8000-%4},False,\"Item %5, size 1\",h%5,%6,,False,False,False\n")
                                     .arg(filterText(i))
                                     .arg(i % 20)
                                     .arg(i, 8, 16, QLatin1Char('0'))
                                     .arg(i, 12, 16, QLatin1Char('0'))
                                     .arg(i)
                                     .arg(i % 2 == 0 ? QStringLiteral("False") : QStringLiteral("True"));
            file.write(line.toUtf8());
        }
        // Closing flushes the buffered lines, so the lookup reads a complete file.
        file.close();
        kirn::TAreaItemLookupServices services;
        // The path is captured by value because the function object may be called after this
        // constructor's local is gone.
        services.searchIndexPath = [path] { return path; };
        lookup.SetServices(services);
        lookup.Initialize();
        const QDeadlineTimer deadline(60000);
        while (lookup.GetIsInitializing() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        // Stops the run on a late or partial load, which would otherwise be timed as a smaller
        // catalog.
        if (!lookup.GetIsListAvailable() || lookup.GetTotalCount() != kEntries)
            qFatal("the index did not load");
    }
    // Fixes every argument but the text, so successive calls differ in the typed text alone.
    void filter(const QString &text)
    {
        lookup.Filter(text, &program, {}, true, true, {}, {}, nullptr, {}, false, false);
    }
};

Catalog &catalog()
{
    // Built on first use, which is inside a benchmark and so after main has created the
    // application whose events the load processes.
    static Catalog instance;
    return instance;
}

void BM_BaselineContainsOverTexts(benchmark::State &state)
{
    std::vector<QString> texts;
    for (int i = 0; i < kEntries; ++i)
        texts.push_back((filterText(i) + QStringLiteral(" Class") + QString::number(i % 20)).toLower());
    std::vector<const QString *> passing;
    for (auto _ : state) {
        // Clearing keeps the capacity, so after the first pass the loop does not pay for
        // allocation.
        passing.clear();
        for (const QString &text : texts)
            if (text.contains(QLatin1String("z")))
                passing.push_back(&text);
        benchmark::DoNotOptimize(passing.data());
    }
    state.SetItemsProcessed(state.iterations() * kEntries);
}
BENCHMARK(BM_BaselineContainsOverTexts)->Unit(benchmark::kMillisecond);

// The first letter typed: every entry of the program is tested.
void BM_FirstKeystroke(benchmark::State &state)
{
    Catalog &c = catalog();
    c.filter(QString());
    for (auto _ : state) {
        c.filter(QStringLiteral("z"));
        benchmark::DoNotOptimize(c.lookup.GetFilterCount());
        state.PauseTiming();
        c.filter(QString());
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kEntries);
}
BENCHMARK(BM_FirstKeystroke)->Unit(benchmark::kMillisecond);

// A further letter: only the previous level's entries are tested.
void BM_NextKeystroke(benchmark::State &state)
{
    Catalog &c = catalog();
    for (auto _ : state) {
        state.PauseTiming();
        c.filter(QString());
        c.filter(QStringLiteral("z"));
        state.ResumeTiming();
        // Every z comes from "zeta", so "ze" matches the same 11,717 texts as "z" and the
        // narrowing removes none.
        c.filter(QStringLiteral("ze"));
        benchmark::DoNotOptimize(c.lookup.GetFilterCount());
    }
    // Counts the whole catalog rather than the previous level, so the rate is on the same scale as
    // in the other benchmarks.
    state.SetItemsProcessed(state.iterations() * kEntries);
}
BENCHMARK(BM_NextKeystroke)->Unit(benchmark::kMillisecond);

// A changed program filter: every entry is tested and copied again before the text is applied.
void BM_ProgramFilterRebuild(benchmark::State &state)
{
    Catalog &c = catalog();
    for (auto _ : state) {
        // The filter arguments are the same each time, so this call stands in for the changed
        // program filter; its cost is timed too.
        c.lookup.ClearFilter();
        c.filter(QString());
        benchmark::DoNotOptimize(c.lookup.GetFilterCount());
    }
    state.SetItemsProcessed(state.iterations() * kEntries);
}
BENCHMARK(BM_ProgramFilterRebuild)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
