// A proposal's calculation as the proposal screen repeats it after every edit: 50 measures over
// 50 areas of 40 items each (every measure exchanges one item in every area and adds one; every
// fifth adds a control of its exchange in ten areas), CalculateViewItemDataForProposal followed by
// CalculateSavingsAndCost; against the baseline of building the view item data alone
// (InitializeViewItemData) on the same file. The screen needs the calculation under 100 ms.
#include "helpers/guid_text.h"
#include "model/ibf_area.h"
#include "model/ibf_area_item.h"
#include "model/ibf_file.h"
#include "model/ibf_utility.h"
#include "model/json/measure_result_dtos.h"
#include "model/local_database.h"
#include "model/model_registration.h"
#include "orm/area_item_text.h"
#include "proposal/engine_application.h"
#include "proposal/measures_engine.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace kirn;

namespace {

// Builds one synthetic file in memory and times the engine on it, first for the view item data
// alone and then for the whole calculation of proposal P1. The areas, the measures and the
// proposal are tied together only by text keys: area keys, item hashes "H<i>", measure ids "M<k>"
// and exchange ids "X<k>". Both benchmarks share one BenchCase, whose engine keeps its file from
// one iteration to the next.
constexpr int kAreas = 50;
constexpr int kItemsPerArea = 40;
constexpr int kMeasures = 50;

class BenchApplication : public EngineApplication {
public:
    // Only the sensors that measuresDocument adds count as controls; its LEDs and fans, and the
    // file's lamps, do not.
    bool IsControl(const TIBF_AreaItem &item) const override { return item.ClassIdentifier() == u"Sensor"; }
};

QString areaKey(int n)
{
    // Pads the number to eight decimal digits, so 7 gives {00000007-0000-0000-0000-00000000000A}.
    // Areas and targets must both take their key from here, or the targets would name no area.
    return QStringLiteral("{%1-0000-0000-0000-00000000000A}").arg(n, 8, 10, QLatin1Char('0'));
}

QString itemText(const char *name, const char *classIdentifier, double electricity)
{
    TIBF_AreaItem item;
    item.SetName(QString::fromLatin1(name));
    item.SetClassIdentifier(QString::fromLatin1(classIdentifier));
    item.SetEnergyConsumptionRateElectricity(electricity);
    return AreaItemToJSONBase64(&item);
}

QJsonObject target(int area, int count)
{
    return { { "areaCompareID", areaKey(area) }, { "count", count }, { "usedInProposal", true } };
}

QJsonObject transformation(const QString &id, const char *operation, const QString &item, QJsonArray targets)
{
    // Sets no filter: an exchange needs one added by the caller, while the additions go without.
    return { { "id", id }, { "operation", operation },
        { "actionV1",
            QJsonObject { { "jsonObject", item }, { "unitItemCost", 10 }, { "unitItemPrice", 12 },
                { "unitInstallationCost", 5 }, { "unitInstallationPrice", 7 }, { "targets", targets } } } };
}

QString measuresDocument()
{
    // Each text is encoded once and reused by all measures, so the document holds many
    // transformations but only three distinct items.
    const QString led = itemText("LED", "Lamp", 0.02);
    const QString fan = itemText("Fan", "Fan", 0.05);
    const QString sensor = itemText("Sensor", "Sensor", 0);
    QJsonArray measures;
    for (int k = 0; k < kMeasures; ++k) {
        QJsonArray all;
        for (int a = 0; a < kAreas; ++a)
            all.append(target(a, 2));
        QJsonObject exchange = transformation(QStringLiteral("X%1").arg(k), "exchange", led, all);
        // The remainder keeps the hash among the 40 that exist: measure 43 exchanges H3, as
        // measure 3 does, so H0 to H9 are each exchanged by two measures.
        exchange["filter"]
            = QJsonObject { { "filterMode", "hash" }, { "filterHash", QStringLiteral("H%1").arg(k % kItemsPerArea) } };
        // The array takes a copy of the exchange, so its filter has to be set before this. The fan
        // goes to area k % 50, which gives each area one fan over the 50 measures.
        QJsonArray transformations { exchange,
            transformation(QStringLiteral("A%1").arg(k), "add", fan, QJsonArray { target(k % kAreas, 1) }) };
        // True for k = 0, 5, … 45: ten measures with ten controlled areas each, 100 control
        // targets in all.
        if (k % 5 == 0) {
            QJsonArray controlled;
            for (int a = 0; a < 10; ++a) {
                QJsonObject one = target(a, 1);
                // Points the control at the exchange of its own measure through that exchange's
                // id, "X5" for measure 5.
                one["controlTargets"] = QJsonArray { QJsonObject { { "controlSavingsPercentage", 20 },
                    { "filter",
                        QJsonObject {
                            { "filterMode", "transformation" }, { "transformationID", exchange["id"] } } } } };
                controlled.append(one);
            }
            transformations.append(transformation(QStringLiteral("C%1").arg(k), "add", sensor, controlled));
        }
        measures.append(QJsonObject { { "id", QStringLiteral("M%1").arg(k) }, { "transformations", transformations },
            { "manualIncentives", QJsonArray { QJsonObject { { "id", "I" }, { "amount", 5 } } } } });
    }
    return QString::fromUtf8(QJsonDocument(QJsonObject { { "items", measures } }).toJson(QJsonDocument::Compact));
}

// Sets up the application answers, the store and the file in that order, and hands the file to the
// engine last, once its areas, measures and proposal are complete.
struct BenchCase {
    BenchCase()
    {
        RegisterModelClasses();
        InstallEngineApplication(&answers);
        QFile config(QDir(documents.path()).filePath(QStringLiteral("config.xml")));
        config.open(QIODevice::WriteOnly);
        config.write("[user]\nkirndir=" + documents.path().toUtf8() + "\n");
        // Closing writes out the buffered text before the database setup is given this folder.
        config.close();
        LocalDatabaseSetup setup;
        setup.configLocations = { documents.path(), QString() };
        setup.applicationTitle = QStringLiteral("KIRN");
        store = std::make_unique<TLocalDatabase>(setup);
        // A plain pointer beside the owning unique_ptr, so the destructor has to reset it.
        objectStore = store.get();

        file = new TIBF_File;
        file->SetDefault_Operating_Schedule(3000);
        auto *power = new TIBF_Utility;
        power->SetFuelType(QStringLiteral("Electricity"));
        power->SetUnitCost(0.2);
        power->Set_File(file);
        file->Utilities().append(power);
        for (int a = 0; a < kAreas; ++a) {
            auto *area = new TIBF_Area;
            area->SetName(QStringLiteral("Area %1").arg(a));
            area->SetCompareID(TextToGuid(areaKey(a)));
            area->SetAreaCount(a % 3 + 1);
            area->Set_File(file);
            file->Areas().append(area);
            for (int i = 0; i < kItemsPerArea; ++i) {
                auto *item = new TIBF_AreaItem;
                item->SetName(QStringLiteral("Item %1").arg(i));
                item->SetClassIdentifier(QStringLiteral("Lamp"));
                // Hashes are assigned by hand to match the filters. They repeat in every area, so
                // a filter on H7 matches 50 items, one per area.
                item->SetAreaItemHashID(QStringLiteral("H%1").arg(i));
                item->SetItemCount(i % 4 + 1);
                item->SetOperating_Schedule(2000 + i);
                item->SetOperating_ScheduleInPeak(500);
                item->SetEnergyConsumptionRateElectricity(0.06);
                item->SetArea(area);
                area->AreaItems().append(item);
            }
        }
        QJsonArray ids;
        for (int k = 0; k < kMeasures; ++k)
            ids.append(QStringLiteral("M%1").arg(k));
        file->SetFileMeasures(measuresDocument());
        // P1 lists M0 to M49, so calculating it takes in every measure of the document.
        file->SetFileProposals(QString::fromUtf8(QJsonDocument(
            QJsonObject { { "items", QJsonArray { QJsonObject { { "id", "P1" }, { "measureIDs", ids } } } } })
                                                     .toJson(QJsonDocument::Compact)));
        engine.SetFile(file);
    }
    ~BenchCase()
    {
        // Runs before the members are destroyed, so neither global pointer outlives the object it
        // points to.
        InstallEngineApplication(nullptr);
        objectStore = nullptr;
    }

    // Members are destroyed in reverse order: the engine goes before the store, and the store
    // before the temporary folder and the answers.
    BenchApplication answers;
    QTemporaryDir documents;
    std::unique_ptr<TLocalDatabase> store;
    TIBF_File *file = nullptr;
    TMeasuresEngine engine;
};

BenchCase &benchCase()
{
    // Built on the first call, which both benchmarks make ahead of their loop, so the setup is not
    // timed.
    static BenchCase cases;
    return cases;
}

void BM_InitializeViewItemDataAlone(benchmark::State &state)
{
    BenchCase &cases = benchCase();
    for (auto _ : state)
        cases.engine.InitializeViewItemData();
}
BENCHMARK(BM_InitializeViewItemDataAlone)->Unit(benchmark::kMillisecond);

void BM_ProposalCalculation(benchmark::State &state)
{
    BenchCase &cases = benchCase();
    for (auto _ : state) {
        cases.engine.CalculateViewItemDataForProposal(QStringLiteral("P1"));
        cases.engine.CalculateSavingsAndCost(QStringLiteral("P1"));
    }
    // Read after the loop, so it describes the result left by the last iteration.
    state.counters["unique_items"] = double(cases.engine.ResultProjection()->uniqueItemProjections.count());
}
BENCHMARK(BM_ProposalCalculation)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
