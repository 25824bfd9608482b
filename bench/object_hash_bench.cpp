// The object hash of 10,000 area items of one mapped class (40 mapped columns of text, numbers,
// integers and Booleans), against the baseline of MD5 alone over the same bytes of each item.
#include "model/area_item_class_mappings.h"
#include "model/ibf_area_item.h"
#include "model/ibf_class_mapping.h"
#include "model/object_hash.h"
#include "model/store_mapping.h"
#include "model/veltrin_object_manager.h"
#include "platform/mapper/database.h"
#include "platform/mapper/database_manager.h"

#include <QCryptographicHash>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace kirn;

namespace {

constexpr int kItems = 10000;

// A store whose only definitions are one mapped class, and the mapping tables built from it.
struct MappedStore {
    MappedStore()
        : database(folder.filePath(QStringLiteral("bench.sdb")))
        , manager(database)
    {
        // The tables have to exist before the manager saves the module into them.
        mapper::DatabaseManager(database, StoreMappings().tables()).buildDatabase();
        auto *module = new TIBF_AreaItemClassMappingModule;
        module->SetMappingModule(QStringLiteral("Lighting"));
        auto *mapping = new TIBF_AreaItemClassMapping;
        mapping->SetClassIdentifier(QStringLiteral("ZAZ_LightingFixture"));
        // Adds one mapping property per column, numbered from 1: ("S100_", 10) gives S100_1 to
        // S100_10. The four calls below make 10 + 20 + 5 + 5 = 40 columns, and mappedItems() fills
        // the same slots, so the two must change together.
        const auto addColumns = [mapping](const char *family, int count) {
            for (int n = 1; n <= count; ++n) {
                auto *property = new TIBF_MappingProperty;
                property->SetColumnName(QStringLiteral("%1%2").arg(QLatin1String(family)).arg(n));
                property->SetName(QStringLiteral("%1 column %2").arg(QLatin1String(family)).arg(n));
                mapping->Properties().append(property);
            }
        };
        addColumns("S100_", 10);
        addColumns("F", 20);
        addColumns("I", 5);
        addColumns("B", 5);
        module->ClassMappings().append(mapping);
        manager.Save(module);
        // The rebuild works from the manager, so the module is saved and flushed before it.
        manager.Flush();
        RebuildClassMappings(manager);
    }
    // The order of the members matters: the database's path lies in the folder, and the manager is
    // constructed on the database. They are destroyed in reverse, so the folder is removed after
    // both have gone.
    QTemporaryDir folder;
    mapper::Database database;
    TVeltrinObjectManager manager;
};

std::vector<std::unique_ptr<TIBF_AreaItem>> mappedItems()
{
    std::vector<std::unique_ptr<TIBF_AreaItem>> items;
    for (int number = 0; number < kItems; ++number) {
        auto item = std::make_unique<TIBF_AreaItem>();
        // The same identifier as in MappedStore, which ties the items to the mapped columns.
        item->SetClassIdentifier(QStringLiteral("ZAZ_LightingFixture"));
        item->SetName(QStringLiteral("Fixture %1").arg(number));
        for (int n = 1; n <= 10; ++n)
            item->SetS100(n, QStringLiteral("text %1 of %2").arg(n).arg(number));
        for (int n = 1; n <= 20; ++n)
            item->SetF(n, n * 1.25 + number / 3.0);
        for (int n = 1; n <= 5; ++n)
            item->SetI(n, n * number);
        for (int n = 1; n <= 5; ++n)
            item->SetB(n, (n + number) % 2 == 0);
        items.push_back(std::move(item));
    }
    return items;
}

// Baseline: MD5 with upper-case hexadecimal output over each item's bytes, prepared beforehand.
void BM_BaselineMd5OfTheSameBytes(benchmark::State &state)
{
    // Not used by name, but it must be made before the first hash input is built, because its
    // constructor sets up the class mappings. It stays alive for the whole benchmark.
    MappedStore store;
    std::vector<QByteArray> inputs;
    qint64 bytes = 0;
    for (const auto &item : mappedItems()) {
        // The bytes are kept and the items are dropped after this loop, so the timed part touches
        // nothing but prepared input.
        inputs.push_back(GetObjectHashInput(*item));
        bytes += inputs.back().size();
    }
    for (auto _ : state) {
        // One iteration covers all 10,000 inputs, so the reported time is for the whole set and
        // not for one hash.
        for (const QByteArray &input : inputs)
            benchmark::DoNotOptimize(
                QString::fromLatin1(QCryptographicHash::hash(input, QCryptographicHash::Md5).toHex().toUpper()));
    }
    state.SetBytesProcessed(state.iterations() * bytes);
}
BENCHMARK(BM_BaselineMd5OfTheSameBytes)->Unit(benchmark::kMillisecond);

void BM_GetObjectHashOf10000MappedItems(benchmark::State &state)
{
    MappedStore store;
    const auto items = mappedItems();
    qint64 bytes = 0;
    for (const auto &item : items)
        bytes += GetObjectHashInput(*item).size();
    for (auto _ : state) {
        for (const auto &item : items)
            benchmark::DoNotOptimize(GetObjectHash(*item));
    }
    state.SetBytesProcessed(state.iterations() * bytes);
}
BENCHMARK(BM_GetObjectHashOf10000MappedItems)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
