// The items and replacement options as the inventory screen redraws them after every edit:
//  - one area of 100 items with two exchanges each, collected and flattened: first on a file whose
//    recommended items nobody has read yet, then on a file whose items were read ahead when it
//    was opened (a first draw must fit in a frame, 16 ms), and again after an edit; against
//    decoding and hashing its 200 recommended items once. The read-ahead's own time, spent on its
//    thread, is reported beside it;
//  - the whole file's case-wide items over 50 areas of 40 items (4,000 options from 100
//    transformations), against decoding and hashing those 100 recommended items once (the list
//    should stay within twice that).
// Recommended items are of a mapped class with 20 columns, so that hashing costs what it does in
// the field. Each measured benchmark reports its time as a multiple of its baseline ("x_baseline").
#include "helpers/guid_text.h"
#include "model/area_item_class_mappings.h"
#include "model/ibf_area.h"
#include "model/ibf_area_item.h"
#include "model/ibf_class_mapping.h"
#include "model/ibf_file.h"
#include "model/model_registration.h"
#include "model/store_mapping.h"
#include "model/veltrin_object_manager.h"
#include "orm/area_item_text.h"
#include "platform/mapper/database.h"
#include "platform/mapper/database_manager.h"
#include "proposal/engine_application.h"
#include "proposal/measures_engine.h"
#include "proposal/option_item_cache.h"
#include "proposal/option_item_read_ahead.h"
#include "proposal/recommended_item.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace kirn;

namespace {

// A store whose only definitions map the class "Lamp" with 20 columns.
struct MappedStore {
    MappedStore()
        : database(folder.filePath(QStringLiteral("bench.sdb")))
        , manager(database)
    {
        RegisterModelClasses();
        mapper::DatabaseManager(database, StoreMappings().tables()).buildDatabase();
        auto *module = new TIBF_AreaItemClassMappingModule;
        module->SetMappingModule(QStringLiteral("Lighting"));
        auto *mapping = new TIBF_AreaItemClassMapping;
        mapping->SetClassIdentifier(QStringLiteral("Lamp"));
        mapping->SetTargetType(QStringLiteral("ZAZ_AreaItem"));
        for (int n = 1; n <= 10; ++n) {
            for (const char *family : { "S100_", "F" }) {
                auto *property = new TIBF_MappingProperty;
                property->SetColumnName(QStringLiteral("%1%2").arg(QLatin1String(family)).arg(n));
                property->SetName(QStringLiteral("%1 column %2").arg(QLatin1String(family)).arg(n));
                mapping->Properties().append(property);
            }
        }
        module->ClassMappings().append(mapping);
        manager.Save(module);
        manager.Flush();
        RebuildClassMappings(manager);
    }
    QTemporaryDir folder;
    mapper::Database database;
    TVeltrinObjectManager manager;
};

QString areaKey(int n)
{
    return QStringLiteral("{%1-0000-0000-0000-00000000000A}").arg(n, 8, 10, QLatin1Char('0'));
}

QString recommendedItemText(int number)
{
    TIBF_AreaItem item;
    item.SetName(QStringLiteral("LED fixture %1").arg(number));
    item.SetClassIdentifier(QStringLiteral("Lamp"));
    item.SetMaterialCost(40 + number);
    for (int n = 1; n <= 10; ++n) {
        item.SetS100(n, QStringLiteral("value %1 of %2").arg(n).arg(number));
        item.SetF(n, n * 2.5 + number);
    }
    return AreaItemToJSONBase64(&item);
}

// A file of the areas and items, and measures whose exchange k concerns the items of hash
// "H<k / 2>", recommends item k and lies in every area that holds that hash with count 2.
struct OptionsCase {
    OptionsCase(int areas, int itemsPerArea, int hashes)
    {
        file = std::make_unique<TIBF_File>();
        for (int a = 0; a < areas; ++a) {
            auto *area = new TIBF_Area;
            area->SetName(QStringLiteral("Area %1").arg(a));
            area->SetCompareID(TextToGuid(areaKey(a)));
            area->SetAreaCount(a % 3 + 1);
            area->Set_File(file.get());
            file->Areas().append(area);
            for (int i = 0; i < itemsPerArea; ++i) {
                auto *item = new TIBF_AreaItem;
                item->SetName(QStringLiteral("Item %1").arg(i));
                item->SetClassIdentifier(QStringLiteral("Lamp"));
                item->SetAreaItemHashID(QStringLiteral("H%1").arg((a + i) % hashes));
                item->SetItemCount(i % 4 + 1);
                item->SetArea(area);
                area->AreaItems().append(item);
            }
        }
        QJsonArray transformations;
        for (int k = 0; k < 2 * hashes; ++k) {
            const int hash = k / 2;
            QJsonArray targets;
            for (int a = 0; a < areas; ++a) {
                // Area a holds the hashes a … a + itemsPerArea - 1 (wrapping).
                if ((hash - a + hashes) % hashes < itemsPerArea)
                    targets.append(QJsonObject { { "areaCompareID", areaKey(a) }, { "count", 2 } });
            }
            const QString text = recommendedItemText(k);
            itemTexts.append(text);
            transformations.append(QJsonObject { { "id", QStringLiteral("X%1").arg(k) }, { "operation", "exchange" },
                { "filter",
                    QJsonObject { { "filterMode", "hash" }, { "filterHash", QStringLiteral("H%1").arg(hash) } } },
                { "actionV1",
                    QJsonObject { { "jsonObject", text }, { "unitItemCost", 0 }, { "unitItemPrice", 12 },
                        { "targets", targets } } } });
        }
        const QJsonObject measures { { "items",
            QJsonArray { QJsonObject { { "id", "M1" }, { "transformations", transformations } } } } };
        file->SetFileMeasures(QString::fromUtf8(QJsonDocument(measures).toJson(QJsonDocument::Compact)));
        engine.SetFile(file.get());
    }

    std::unique_ptr<TIBF_File> file;
    QStringList itemTexts;
    TMeasuresEngine engine;
};

MappedStore &mappedStore()
{
    static MappedStore store;
    return store;
}

OptionsCase &oneArea()
{
    mappedStore();
    static OptionsCase cases(1, 100, 100);
    return cases;
}

OptionsCase &wholeFile()
{
    mappedStore();
    static OptionsCase cases(50, 40, 50);
    return cases;
}

// Every recommended item decoded and hashed once, as the lists need at least.
void decodeAndHash(const QStringList &texts)
{
    for (const QString &text : texts) {
        const RecommendedItem item(text);
        GEngineApplication().UpdateHash(*item.item());
        benchmark::DoNotOptimize(item.item()->AreaItemHashID());
    }
}

double oneAreaBaselineSeconds = 0;
double wholeFileBaselineSeconds = 0;

// Times what the body does (not what it leaves out), reports it as the iteration's time and adds
// it up, so that a benchmark can state its mean beside its baseline's.
class IterationClock {
public:
    template <typename Body> void time(benchmark::State &state, Body body)
    {
        QElapsedTimer timer;
        timer.start();
        body();
        const double seconds = double(timer.nsecsElapsed()) * 1e-9;
        state.SetIterationTime(seconds);
        m_total += seconds;
    }
    double mean(const benchmark::State &state) const { return m_total / double(state.iterations()); }

private:
    double m_total = 0;
};

void reportAgainst(benchmark::State &state, const IterationClock &clock, double baselineSeconds)
{
    state.counters["ms"] = clock.mean(state) * 1e3;
    if (baselineSeconds > 0)
        state.counters["x_baseline"] = clock.mean(state) / baselineSeconds;
}

void BM_OneAreaBaseline_DecodeAndHash200Items(benchmark::State &state)
{
    OptionsCase &cases = oneArea();
    IterationClock clock;
    for (auto _ : state)
        clock.time(state, [&] { decodeAndHash(cases.itemTexts); });
    oneAreaBaselineSeconds = clock.mean(state);
}
BENCHMARK(BM_OneAreaBaseline_DecodeAndHash200Items)->UseManualTime()->Unit(benchmark::kMillisecond);

size_t collectAndFlattenArea(TMeasuresEngine &engine)
{
    const auto aio = engine.CollectItemsAndReplacementOptionsForArea(areaKey(0), false, QString(), QString());
    return engine.FlattenItemsAndReplacementOptionsForArea(*aio).size();
}

// The first draw of a file whose recommended items nobody has read: every one is read here.
void BM_OneArea_FirstDrawWithoutReadAhead(benchmark::State &state)
{
    OptionsCase &cases = oneArea();
    IterationClock clock;
    size_t rows = 0;
    for (auto _ : state) {
        OptionItemCache::Shared().Clear();
        cases.engine.SetFile(cases.file.get());
        clock.time(state, [&] { rows = collectAndFlattenArea(cases.engine); });
    }
    state.counters["rows"] = double(rows);
    reportAgainst(state, clock, oneAreaBaselineSeconds);
}
BENCHMARK(BM_OneArea_FirstDrawWithoutReadAhead)->UseManualTime()->Unit(benchmark::kMillisecond);

// The first draw of a screen's new engine once the file's items were read ahead on their thread
// (the time between opening a file and tapping its items is far longer than the reading).
void BM_OneArea_FirstDrawAfterReadAhead(benchmark::State &state)
{
    OptionsCase &cases = oneArea();
    OptionItemReadAhead readAhead;
    IterationClock clock;
    double readAheadSeconds = 0;
    size_t rows = 0;
    for (auto _ : state) {
        OptionItemCache::Shared().Clear();
        QElapsedTimer reading;
        reading.start();
        readAhead.Start(cases.file->FileMeasures().valueOrDefault());
        readAhead.WaitUntilDone();
        readAheadSeconds += double(reading.nsecsElapsed()) * 1e-9;
        TMeasuresEngine engine;
        engine.SetFile(cases.file.get());
        clock.time(state, [&] { rows = collectAndFlattenArea(engine); });
    }
    state.counters["rows"] = double(rows);
    state.counters["read_ahead_ms"] = readAheadSeconds / double(state.iterations()) * 1e3;
    reportAgainst(state, clock, oneAreaBaselineSeconds);
}
BENCHMARK(BM_OneArea_FirstDrawAfterReadAhead)->UseManualTime()->Unit(benchmark::kMillisecond);

// A redraw after an edit on the same engine: the items read before are not read again.
void BM_OneArea_RedrawOf100ItemsWithTwoOptions(benchmark::State &state)
{
    OptionsCase &cases = oneArea();
    cases.engine.SetFile(cases.file.get());
    collectAndFlattenArea(cases.engine);
    IterationClock clock;
    for (auto _ : state)
        clock.time(state, [&] { collectAndFlattenArea(cases.engine); });
    reportAgainst(state, clock, oneAreaBaselineSeconds);
}
BENCHMARK(BM_OneArea_RedrawOf100ItemsWithTwoOptions)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_WholeFileBaseline_DecodeAndHash100Items(benchmark::State &state)
{
    OptionsCase &cases = wholeFile();
    IterationClock clock;
    for (auto _ : state)
        clock.time(state, [&] { decodeAndHash(cases.itemTexts); });
    wholeFileBaselineSeconds = clock.mean(state);
}
BENCHMARK(BM_WholeFileBaseline_DecodeAndHash100Items)->UseManualTime()->Unit(benchmark::kMillisecond);

size_t countOptions(const TFileItemsAndOptionsForProposal &file)
{
    size_t options = 0;
    for (const auto &item : file.itemsAndOptions) {
        for (const auto &instance : item->similarityInstances)
            options += instance->items.size();
    }
    return options;
}

// The case-wide items of a file whose items nobody has read: each of the 100 items read once.
void BM_WholeFile_CaseWideItems50AreasOf40Items(benchmark::State &state)
{
    OptionsCase &cases = wholeFile();
    IterationClock clock;
    size_t items = 0;
    size_t options = 0;
    for (auto _ : state) {
        OptionItemCache::Shared().Clear();
        cases.engine.SetFile(cases.file.get());
        clock.time(state, [&] {
            const auto file = cases.engine.CollectItemsAndReplacementOptionsForFile(false, QString(), true);
            items = file->itemsAndOptions.size();
            options = countOptions(*file);
        });
    }
    state.counters["case_wide_items"] = double(items);
    state.counters["options"] = double(options);
    reportAgainst(state, clock, wholeFileBaselineSeconds);
}
BENCHMARK(BM_WholeFile_CaseWideItems50AreasOf40Items)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_WholeFile_CaseWideItemsAgain(benchmark::State &state)
{
    OptionsCase &cases = wholeFile();
    cases.engine.SetFile(cases.file.get());
    cases.engine.CollectItemsAndReplacementOptionsForFile(false, QString(), true);
    IterationClock clock;
    for (auto _ : state)
        clock.time(state, [&] { cases.engine.CollectItemsAndReplacementOptionsForFile(false, QString(), true); });
    reportAgainst(state, clock, wholeFileBaselineSeconds);
}
BENCHMARK(BM_WholeFile_CaseWideItemsAgain)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
