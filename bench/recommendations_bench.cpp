// The recommendations dialog of an existing item on a file of 2,000 lamps in 100 areas whose
// measures hold 300 exchanges, over a catalog of 50,000 entries: one keystroke in the dialog's
// search box (the candidates and the catalog filtered, the search list refilled and repainted)
// against the baseline of the same filter on a lookup of 2,000 names alone, and the four candidate
// passes that every pick or deletion reruns, alone and with everything a pick refills. Target: a
// keystroke within a 16 ms frame.
#include "app/area_item_lookup.h"
#include "app/data_folders.h"
#include "app/item_lookup.h"
#include "components/list_item_simple_control.h"
#include "components/list_view.h"
#include "components/list_view_item.h"
#include "components/multi_detail_objects.h"
#include "composition/program_composition.h"
#include "fixtures/case_store.h"
#include "helpers/guid_text.h"
#include "orm/area_item_text.h"
#include "proposal/measures_engine.h"
#include "screens/editors/recommendation_candidates.h"
#include "screens/editors/sub_controller_all_items_existing_recommend.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLineEdit>

#include <benchmark/benchmark.h>

using namespace kirn;

namespace {

constexpr int kAreas = 100;
constexpr int kItemsPerArea = 20;
constexpr int kKinds = 400;
constexpr int kRecommendations = 300;
constexpr int kCatalogEntries = 50000;

QString itemName(int number)
{
    static const char *words[] = { "lamp", "boiler", "window", "pump", "fan", "heater", "meter", "door" };
    return QStringLiteral("%1 %2 %3")
        .arg(QLatin1String(words[number % 8]), QLatin1String(words[(number / 8) % 8]))
        .arg(number % 50);
}

QString areaKey(int n)
{
    return QStringLiteral("{%1-0000-0000-0000-0000000000CC}").arg(n, 8, 10, QLatin1Char('0'));
}

// Item k of area a is of kind (a*20+k) % 400 with hash "H<kind>"; the first 300 kinds get one
// exchange each in every area that holds them. The dialog is opened for kind 0.
class RecommendBenchCase {
public:
    RecommendBenchCase()
    {
        file = cases.newFile();
        app.SetCurrentFile(file);
        std::vector<QStringList> areasOfKind(kKinds);
        for (int a = 0; a < kAreas; ++a) {
            TIBF_Area *area = cases.newArea(file, QStringLiteral("Area %1").arg(a));
            area->SetCompareID(TextToGuid(areaKey(a)));
            for (int k = 0; k < kItemsPerArea; ++k) {
                const int kind = (a * kItemsPerArea + k) % kKinds;
                TIBF_AreaItem *item = cases.newItem(area, itemName(kind), 1 + k % 4);
                item->SetAreaItemHashID(QStringLiteral("H%1").arg(kind));
                item->SetClassIdentifier(QStringLiteral("Lamp"));
                if (!areasOfKind[size_t(kind)].contains(areaKey(a)))
                    areasOfKind[size_t(kind)] << areaKey(a);
            }
        }
        QStringList transformations;
        for (int kind = 0; kind < kRecommendations; ++kind) {
            TIBF_AreaItem led;
            led.SetName(QStringLiteral("LED for %1").arg(itemName(kind)));
            led.SetClassIdentifier(QStringLiteral("Lamp"));
            const QString text = AreaItemToJSONBase64(&led).replace(QStringLiteral("\r\n"), QStringLiteral("\\r\\n"));
            QStringList targets;
            for (const QString &area : areasOfKind[size_t(kind)])
                targets << QStringLiteral(R"({"areaCompareID":"%1","count":1})").arg(area);
            transformations << QStringLiteral(
                R"({"id":"X%1","operation":"exchange","filter":{"filterMode":"hash","filterHash":"H%1"},"actionV1":{"jsonObject":"%2","targets":[%3]}})")
                                   .arg(kind)
                                   .arg(text, targets.join(QLatin1Char(',')));
        }
        file->SetFileMeasures(QStringLiteral(R"({"items":[{"id":"M1","programID":"P","transformations":[%1]}]})")
                                  .arg(transformations.join(QLatin1Char(','))));
        app.SaveAnchor();
        engine.SetFile(file);
        writeCatalog();

        row.name = itemName(0);
        row.isExistingItem = true;
        row.itemHash = QStringLiteral("H0");
        row.occurenceAreas = areasOfKind[0];
        host.resize(768, 1024);
        host.show();
        dialog.dto.existingItem = row;
        dialog.dto.measureEngine = &engine;
        dialog.Present(&host);
    }

    void writeCatalog()
    {
        QDir().mkpath(GetCSVPath());
        QFile index(GetCSVFileName(QStringLiteral("searchIndex")));
        if (!index.open(QIODevice::WriteOnly))
            qFatal("cannot write the index");
        for (int i = 0; i < kCatalogEntries; ++i) {
            index.write(
                QStringLiteral("%1 led %2,Lamp,{%3-0000-4000-8000-%4},False,Catalog %1 %5,c%5,True,,True,False,False\n")
                    .arg(itemName(i % kKinds))
                    .arg(i % 97)
                    .arg(i, 8, 16, QLatin1Char('0'))
                    .arg(i, 12, 16, QLatin1Char('0'))
                    .arg(i)
                    .toUtf8());
        }
        index.close();
        TAreaItemLookup &lookup = *app.areaItemlookup;
        lookup.Initialize();
        const QDeadlineTimer deadline(120000);
        while (lookup.GetIsInitializing() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        if (!lookup.GetIsListAvailable())
            qFatal("the catalog did not load");
    }

    CaseStore cases;
    TVOApplication &app = cases.app;
    ProgramComposition composition { app };
    TIBF_File *file = nullptr;
    TMeasuresEngine engine;
    TExistingAndRecommendedDTO row;
    QWidget host;
    TSubControllerAllItemsExistingRecommend dialog;
};

// Made once, in main, and gone before the application object.
std::unique_ptr<RecommendBenchCase> theCase;

RecommendBenchCase &benchCase()
{
    if (!theCase)
        theCase = std::make_unique<RecommendBenchCase>();
    return *theCase;
}

void BM_BaselineLookupFilter(benchmark::State &state)
{
    std::vector<QString> texts;
    for (int i = 0; i < kAreas * kItemsPerArea; ++i)
        texts.push_back(itemName(i % kKinds));
    QList<QString *> objects;
    for (QString &text : texts)
        objects.append(&text);
    TItemLookup<QString> lookup;
    lookup.SetOnItemLookupObjectToString([](const QString *text) { return *text; });
    lookup.SetItems(objects, false);
    bool typed = true;
    for (auto _ : state) {
        lookup.Filter(typed ? QStringLiteral("lamp b") : QStringLiteral("lamp "));
        benchmark::DoNotOptimize(lookup.GetFilterCount());
        typed = !typed;
    }
}
BENCHMARK(BM_BaselineLookupFilter)->Unit(benchmark::kMicrosecond);

// One keystroke, from the text change to the repainted search list.
void BM_SearchKeystroke(benchmark::State &state)
{
    RecommendBenchCase &c = benchCase();
    TSubViewFrmAllItemsExistingRecommend &view = *c.dialog.View();
    view.edtSearch->setText(QStringLiteral("lamp "));
    bool typed = true;
    for (auto _ : state) {
        view.edtSearch->setText(typed ? QStringLiteral("lamp b") : QStringLiteral("lamp "));
        view.lvItems->repaint();
        typed = !typed;
    }
    state.counters["rows"] = view.lvItems->ItemCount();
}
BENCHMARK(BM_SearchKeystroke)->Unit(benchmark::kMicrosecond);

// A pick, from the tap to both lists refilled: the 10 ms deferral, the four candidate passes, the
// catalog's program filter built twice (without and with the candidates left out) and both refills.
void BM_PickToRefilledLists(benchmark::State &state)
{
    RecommendBenchCase &c = benchCase();
    TSubViewFrmAllItemsExistingRecommend &view = *c.dialog.View();
    view.edtSearch->setText(QStringLiteral("lamp b"));
    for (auto _ : state) {
        const int chosen = view.lvOptions->ItemCount();
        TVOListViewItem *row = view.lvItems->GetItem(0);
        view.lvItems->OnButtonClick(view.lvItems, row,
            row->Objects().FindObjectT<TVOListItemActionButton>(QStringLiteral("ButtonMiddleRight")));
        const QDeadlineTimer deadline(10000);
        while (view.lvOptions->ItemCount() == chosen && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    }
}
BENCHMARK(BM_PickToRefilledLists)->Unit(benchmark::kMillisecond)->Iterations(10);

// The four candidate passes for the item, as every pick and deletion reruns them.
void BM_CollectCandidates(benchmark::State &state)
{
    RecommendBenchCase &c = benchCase();
    size_t count = 0;
    for (auto _ : state) {
        all_items_recommend::TReplacementCandidates candidates
            = all_items_recommend::CollectReplacementCandidates(c.engine, c.file, c.row.itemHash);
        count = candidates.size();
        benchmark::DoNotOptimize(count);
    }
    state.counters["candidates"] = double(count);
}
BENCHMARK(BM_CollectCandidates)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    theCase.reset();
    return 0;
}
