// Grouping the 2,000 area items of one file (1,000 hashes, each met twice, in three schedules),
// against the baseline of putting the same 2,000 item hashes into a hash table once.
#include "app/unique_area_items.h"
#include "helpers/date_time.h"
#include "model/ibf_area.h"
#include "model/ibf_area_item.h"
#include "model/ibf_file.h"

#include <QHash>

#include <benchmark/benchmark.h>

using namespace kirn;

namespace {

constexpr int kAreas = 20;
constexpr int kItemsPerArea = 100;
constexpr int kHashes = 1000;

// A file held in memory only: 20 areas of 100 items each.
struct CaseFile {
    // The file and the areas hold plain pointers to objects owned by the two vectors. Those
    // objects sit on the heap, so their addresses stay good while the vectors grow.
    TIBF_File file;
    std::vector<std::unique_ptr<TIBF_Area>> areas;
    std::vector<std::unique_ptr<TIBF_AreaItem>> items;

    explicit CaseFile(int areaCount = kAreas, int itemsPerArea = kItemsPerArea)
    {
        const QDateTime start(QDate(2026, 5, 1), QTime(8, 0));
        for (int a = 0; a < areaCount; ++a) {
            areas.push_back(std::make_unique<TIBF_Area>());
            TIBF_Area *area = areas.back().get();
            area->SetName(QStringLiteral("Area %1").arg(a));
            area->SetAreaCount(1 + a % 3);
            // The link is set in both directions, here and in the file's list, as it is for items
            // and their area below.
            area->Set_File(&file);
            file.Areas().append(area);
            for (int i = 0; i < itemsPerArea; ++i) {
                const int number = a * itemsPerArea + i;
                items.push_back(std::make_unique<TIBF_AreaItem>());
                TIBF_AreaItem *item = items.back().get();
                item->SetName(QStringLiteral("Item %1").arg(number));
                // The hash is the number modulo 1,000 as 32 hexadecimal digits padded with zeros.
                // Items 5 and 1005 both end in 5, and with 100 items per area they lie in areas 0
                // and 10.
                item->SetAreaItemHashID(QStringLiteral("%1").arg(number % kHashes, 32, 16, QLatin1Char('0')));
                item->SetItemCount(1 + number % 4);
                // Two items with one hash never share a schedule, since their numbers differ by
                // 1,000, which is no multiple of 3: item 5 gets 6,240 hours and item 1005 gets
                // 2,080.
                item->SetOperating_Schedule(2080.0 * (1 + number % 3));
                item->SetOperating_ScheduleInPeak(1040.0 * (1 + number % 3));
                // Each item is one second younger than the one before, so no two dates are equal.
                item->SetLastModifiedDate(DateTime::fromQDateTime(start.addSecs(number)));
                item->SetArea(area);
                area->AreaItems().append(item);
            }
        }
    }
};

void BM_BaselineHashingTheItemsOnce(benchmark::State &state)
{
    const CaseFile cases;
    for (auto _ : state) {
        // A new table for each iteration, so its growth and its release are part of the baseline.
        QHash<QString, int> seen;
        for (const auto &item : cases.items)
            ++seen[item->AreaItemHashID()];
        benchmark::DoNotOptimize(seen.size());
    }
    state.SetItemsProcessed(state.iterations() * qint64(cases.items.size()));
}
BENCHMARK(BM_BaselineHashingTheItemsOnce)->Unit(benchmark::kMicrosecond);

void BM_FileItemsBySchedule(benchmark::State &state)
{
    const CaseFile cases;
    for (auto _ : state) {
        // False here and true in the next benchmark is the sole difference between the two.
        const TUniqueFileItems groups(&cases.file, false);
        benchmark::DoNotOptimize(groups.Items.size());
    }
    state.SetItemsProcessed(state.iterations() * qint64(cases.items.size()));
}
BENCHMARK(BM_FileItemsBySchedule)->Unit(benchmark::kMicrosecond);

void BM_FileItemsByHash(benchmark::State &state)
{
    const CaseFile cases;
    for (auto _ : state) {
        const TUniqueFileItems groups(&cases.file, true);
        benchmark::DoNotOptimize(groups.Items.size());
    }
    state.SetItemsProcessed(state.iterations() * qint64(cases.items.size()));
}
BENCHMARK(BM_FileItemsByHash)->Unit(benchmark::kMicrosecond);

// All 2,000 items in one area.
void BM_OneAreaOf2000Items(benchmark::State &state)
{
    // Both items of a hash now lie in the same area, while hashes, counts and schedules stay as in
    // the file of 20 areas.
    const CaseFile cases(1, kAreas * kItemsPerArea);
    for (auto _ : state) {
        const TUniqueAreaItems groups(cases.areas.front().get());
        benchmark::DoNotOptimize(groups.Items.size());
    }
    state.SetItemsProcessed(state.iterations() * qint64(cases.items.size()));
}
BENCHMARK(BM_OneAreaOf2000Items)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
