// The inventory screen on a file of 2,000 items in 100 areas with 300 recommended items: entering
// the screen up to the filled list, one search keystroke in each view of the list (history
// tracking included) and one switch, each from the event to the repainted list, against the
// baseline of the same filter on a lookup of 2,000 names alone. Targets: entering within 500 ms, a
// keystroke within a 16 ms frame, a switch within 100 ms.
#include "app/controls/search_header.h"
#include "app/controls/veltrin_edit.h"
#include "app/item_lookup.h"
#include "app/presentation_controller.h"
#include "app/screen_frames.h"
#include "components/list_view.h"
#include "composition/program_composition.h"
#include "fixtures/case_store.h"
#include "helpers/guid_text.h"
#include "model/json/stage_models.h"
#include "orm/area_item_text.h"
#include "screens/inventory/controller_list_view_display.h"
#include "screens/inventory/inventory_switch.h"
#include "screens/inventory/list_view_display.h"

#include <QApplication>
#include <QCheckBox>

#include <benchmark/benchmark.h>

using namespace kirn;

namespace {

constexpr int kAreas = 100;
constexpr int kItemsPerArea = 20;
constexpr int kRecommendations = 300;

// Gives each of the 400 kinds its own name, although the words repeat every 64 numbers and the
// ending every 50: 8 gives lamp boiler 8 and 72 gives lamp boiler 22.
QString itemName(int number)
{
    static const char *words[] = { "lamp", "boiler", "window", "pump", "fan", "heater", "meter", "door" };
    return QStringLiteral("%1 %2 %3")
        .arg(QLatin1String(words[number % 8]), QLatin1String(words[(number / 8) % 8]))
        .arg(number % 50);
}

// Pads the number to eight digits, so 7 gives {00000007-0000-0000-0000-0000000000BB}. The same
// text serves as the area's compare ID and as the target in the exchanges, so both must come from
// here.
QString areaKey(int n)
{
    return QStringLiteral("{%1-0000-0000-0000-0000000000BB}").arg(n, 8, 10, QLatin1Char('0'));
}

// The file: item k of area a has hash "H<(a*20+k) % 400>", so 400 kinds spread over the areas; the
// first 300 kinds get one exchange each, in every area that holds them.
class InventoryBenchCase {
public:
    explicit InventoryBenchCase(TEnumFileType type)
    {
        file = cases.newFile(type);
        app.SetCurrentFile(file);
        std::vector<QStringList> areasOfKind(400);
        for (int a = 0; a < kAreas; ++a) {
            TIBF_Area *area = cases.newArea(file, QStringLiteral("Area %1").arg(a), 1 + a % 3);
            area->SetCompareID(TextToGuid(areaKey(a)));
            for (int k = 0; k < kItemsPerArea; ++k) {
                // Area 1 holds kinds 20 to 39 and area 20 starts again at 0, so each kind occurs
                // in five areas, once in each: kind 25 is item 5 of areas 1, 21, 41, 61 and 81.
                const int kind = (a * kItemsPerArea + k) % 400;
                TIBF_AreaItem *item = cases.newItem(area, itemName(kind), 1 + k % 4);
                item->SetAreaItemHashID(QStringLiteral("H%1").arg(kind));
                JSONModel_AreaItemHistoryItems history;
                // Half of the items of each area, those with odd k, are marked installed at the
                // file's last stage and the other half not installed.
                history.GetEnsuredStage(app.GetLastFileStageID()).state
                    = k % 2 ? JSONModel_AreaItemHistoryItemState::hisInstalled
                            : JSONModel_AreaItemHistoryItemState::hisNotInstalled;
                item->SetHistory(history.ToString());
                if (!areasOfKind[size_t(kind)].contains(areaKey(a)))
                    areasOfKind[size_t(kind)] << areaKey(a);
            }
        }
        QStringList transformations;
        // Kinds 0 to 299 get an exchange with five targets each, 1,500 in all; the 500 items of
        // kinds 300 to 399 get none.
        for (int kind = 0; kind < kRecommendations; ++kind) {
            TIBF_AreaItem led;
            led.SetName(QStringLiteral("LED for %1").arg(itemName(kind)));
            // A JSON string may not hold raw line breaks, so each one in the encoded text is
            // replaced by its escaped form.
            const QString text = AreaItemToJSONBase64(&led).replace(QStringLiteral("\r\n"), QStringLiteral("\\r\\n"));
            QStringList targets;
            for (const QString &area : areasOfKind[size_t(kind)])
                targets << QStringLiteral(R"({"areaCompareID":"%1","count":1,"availableIndicator":%2})")
                               .arg(area)
                               .arg(kind % 2);
            // The number fills %1 first, giving X25 and H25 for kind 25. H25 is also the hash set
            // on the items of that kind, which ties the exchange to them.
            transformations << QStringLiteral(
                R"({"id":"X%1","operation":"exchange","filter":{"filterMode":"hash","filterHash":"H%1"},"actionV1":{"jsonObject":"%2","targets":[%3]}})")
                                   .arg(kind)
                                   .arg(text, targets.join(QLatin1Char(',')));
        }
        file->SetFileMeasures(
            QStringLiteral(R"({"items":[{"id":"M1","transformations":[%1]}]})").arg(transformations.join(QLatin1Char(','))));
        app.SaveAnchor();
        presentation.RegisterViewController(TViewEnum::Home, &home);
        frame = static_cast<TListViewDisplay *>(ScreenFrameMakers().at(TViewEnum::ListViewDisplay)(&host, presentation));
        host.resize(768, 1024);
        frame->resize(768, 1024);
        presentation.InitializeControllers();
        host.show();
        presentation.PresentView(TViewEnum::Home);
    }
    // The frames go first, while host, the application and the store still exist.
    ~InventoryBenchCase() { ClearScreenFrames(); }

    void enter()
    {
        presentation.PresentView(TViewEnum::ListViewDisplay);
        // Paints at once instead of queueing a paint event, so the filled list is drawn within the
        // measured time.
        frame->lvAllItems->repaint();
    }
    void leaveWithoutCommit()
    {
        presentation.PresentView(TViewEnum::Home);
    }

    // Must stay first: app, composition and presentation depend on it, and it has to outlive them.
    CaseStore cases;
    TVOApplication &app = cases.app;
    ProgramComposition composition { app };
    TIBF_File *file = nullptr;
    TPresentationController &presentation = app.PresentationController();
    TViewControllerBaseImpl home;
    QWidget host;
    TListViewDisplay *frame = nullptr;
};

void BM_BaselineLookupFilter(benchmark::State &state)
{
    std::vector<QString> texts;
    // The same 400 names as in the file, five times each.
    for (int i = 0; i < kAreas * kItemsPerArea; ++i)
        texts.push_back(itemName(i % 400));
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

void BM_EnterToFilledList(benchmark::State &state)
{
    // Each run builds its own store, outside the loop; the fixed five passes below keep the
    // library from running the function again to find a count.
    InventoryBenchCase c(TEnumFileType::InstallationData);
    for (auto _ : state) {
        c.enter();
        state.PauseTiming();
        c.leaveWithoutCommit();
        state.ResumeTiming();
    }
    state.counters["rows"] = c.frame->lvAllItems->ItemCount();
}
BENCHMARK(BM_EnterToFilledList)->Unit(benchmark::kMillisecond)->Iterations(5);

// 0 existing, 1 existing and recommended, 2 areas (all in an installation file), 3 existing under
// history tracking (an installation file without transformations).
void BM_FilterKeystroke(benchmark::State &state)
{
    const int view = int(state.range(0));
    // Views 0 to 2 use one file type and differ only in the switches set below; view 1 leaves both
    // switches as entering left them.
    InventoryBenchCase c(view == 3 ? TEnumFileType::InstallationDataNoTransformations : TEnumFileType::InstallationData);
    c.enter();
    TListViewDisplay *frame = c.frame;
    if (view == 0)
        frame->swAllShowRecommended->SetIsChecked(false);
    if (view == 2)
        frame->swAllShowArea->SetIsChecked(true);
    // Ticked where this view shows it, before the loop, so that it is already set in each timed
    // pass.
    QCheckBox *hide = frame->SearchHeader1->chbAdditional;
    if (hide->isVisibleTo(frame))
        hide->setChecked(true);
    // View 2 lists areas, which are named Area 0 to Area 99, so it needs another search text than
    // the item names.
    const QString longer = view == 2 ? QStringLiteral("area 1") : QStringLiteral("lamp b");
    const QString shorter = view == 2 ? QStringLiteral("area ") : QStringLiteral("lamp ");
    frame->SearchHeader1->edtSearch->setText(shorter);
    bool typed = true;
    for (auto _ : state) {
        frame->SearchHeader1->edtSearch->setText(typed ? longer : shorter);
        frame->lvAllItems->repaint();
        typed = !typed;
    }
    state.counters["rows"] = frame->lvAllItems->ItemCount();
}
BENCHMARK(BM_FilterKeystroke)->Arg(0)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMicrosecond);

void BM_Switch(benchmark::State &state)
{
    InventoryBenchCase c(TEnumFileType::InstallationData);
    c.enter();
    TInventorySwitch *toggle = c.frame->swAllShowRecommended;
    for (auto _ : state) {
        // Every pass flips the switch, so the result is a mean over turning it on and turning it
        // off.
        toggle->SetIsChecked(!toggle->IsChecked());
        c.frame->lvAllItems->repaint();
    }
}
BENCHMARK(BM_Switch)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // Set ahead of QApplication, which reads it when made; a platform chosen by the caller stays.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
