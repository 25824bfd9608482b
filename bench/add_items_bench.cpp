// The inventory screen's add-items page on a file of 2,000 items in 100 areas (one area holding
// 200 of them) with a catalog index of 50,000 lines and a program library of 100 measures: one
// letter typed into the catalog search (both filters and the refill of the list, repainted), the
// area's rows filled for the 200-item area, and Recommend on an existing item (the recommending
// search with the qualification of every file and program measure), against the baseline of the
// same letter typed into a lookup of 50,000 texts alone. Targets: a letter within a 16 ms frame,
// the fill within 50 ms, Recommend within 300 ms.
#include "app/area_item_lookup.h"
#include "app/controls/veltrin_edit.h"
#include "app/data_folders.h"
#include "app/item_lookup.h"
#include "app/presentation_controller.h"
#include "app/screen_frames.h"
#include "components/list_item_simple_control.h"
#include "components/list_view.h"
#include "components/list_view_item.h"
#include "composition/program_composition.h"
#include "fixtures/case_store.h"
#include "helpers/guid_text.h"
#include "model/ibf_program.h"
#include "orm/area_item_text.h"
#include "screens/inventory/add_items_page.h"
#include "screens/inventory/add_items_view.h"
#include "screens/inventory/controller_list_view_display.h"
#include "screens/inventory/list_view_display.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QProcess>

#include <benchmark/benchmark.h>

#include <memory>

using namespace kirn;

namespace {

// Times interactive work on the add-items page with one shared, fully built application case. The
// first benchmark that needs the case builds it: program, file, areas and items are set up, the
// search index is generated and loaded, and the page is opened on the large area. The screen
// benchmarks then drive the page through its own widgets and view, repainting synchronously so
// that painting falls inside the timing. Because they share the case, they hand it on with the
// search box cleared and recommending cancelled. The main function frees it while the application
// object still exists.
constexpr int kAreas = 100;
constexpr int kItemsPerArea = 18;
// Area 0 takes this count and the other 99 areas take kItemsPerArea, so the file holds 200 + 99 *
// 18 = 1,982 items.
constexpr int kBigArea = 200;
constexpr int kIndexLines = 50000;
constexpr int kProgramMeasures = 100;

QString itemText(const QString &name, const QString &classIdentifier)
{
    TIBF_AreaItem item;
    item.SetName(name);
    item.SetClassIdentifier(classIdentifier);
    // The result is pasted into a JSON string literal, where raw line breaks are not allowed. Each
    // CR LF pair therefore becomes the four characters of its JSON escape, which a JSON parser
    // turns back into the line break.
    return AreaItemToJSONBase64(&item).replace(QStringLiteral("\r\n"), QStringLiteral("\\r\\n"));
}

class AddItemsBenchCase {
public:
    AddItemsBenchCase()
    {
        program = new TIBF_Program;
        program->SetTitle(QStringLiteral("Bench Program"));
        program->SetUsesRecommendations(true);
        QStringList measures;
        for (int m = 0; m < kProgramMeasures; ++m)
            measures << QStringLiteral(
                R"({"id":"P%1","title":"Program measure %1","automaticAreaItems":[{"jsonObject":"%2","unitItemCost":5}]})")
                            .arg(m)
                            .arg(itemText(QStringLiteral("Program lamp %1").arg(m), QStringLiteral("Lamp")));
        // The joined measures go in with a single arg call, so their own text is not scanned again
        // for place markers.
        program->SetMeasureLibrary(QStringLiteral(R"({"items":[%1]})").arg(measures.join(QLatin1Char(','))));
        cases.manager().Save(program);
        file = cases.newFile(TEnumFileType::SiteAssessmentData);
        file->Set_Program(program);
        app.SetCurrentFile(file);
        for (int a = 0; a < kAreas; ++a) {
            TIBF_Area *area = cases.newArea(file, QStringLiteral("Area %1").arg(a), 1);
            area->SetCompareID(QUuid::createUuid());
            const int items = a == 0 ? kBigArea : kItemsPerArea;
            for (int k = 0; k < items; ++k) {
                // The number wraps at 400, so areas share names: area 0 holds Lamp 0 to 199 and
                // area 1 holds Lamp 7 to 24. The hash below uses the same number, so equal names
                // have equal hashes.
                TIBF_AreaItem *item = cases.newItem(area, QStringLiteral("Lamp %1").arg((a * 7 + k) % 400), 1 + k % 3);
                item->SetClassIdentifier(QStringLiteral("Lamp"));
                item->SetAreaItemHashID(QStringLiteral("H%1").arg((a * 7 + k) % 400));
            }
        }
        app.SaveAnchor();
        app.InstallPrograms();
        app.SetCurrentProgram(program);
        writeIndex();

        presentation.RegisterViewController(TViewEnum::Home, &home);
        frame
            = static_cast<TListViewDisplay *>(ScreenFrameMakers().at(TViewEnum::ListViewDisplay)(&host, presentation));
        host.resize(768, 1024);
        frame->resize(768, 1024);
        presentation.InitializeControllers();
        host.show();
        presentation.PresentView(TViewEnum::Home);
        presentation.PresentView(TViewEnum::ListViewDisplay);
        frame->Controller().DoAllItemAdd();
        // Area 0 is the one with 200 items, which the fill and Recommend benchmarks rely on.
        frame->Controller().SetAddItemsAreaName(QStringLiteral("Area 0"));
        QCoreApplication::processEvents();
    }
    // The destructor body runs before the members are destroyed, so the frames are cleared while
    // the host widget, the controllers and the application they were made with still exist.
    ~AddItemsBenchCase() { ClearScreenFrames(); }

    // Generates the index with a Python script, then loads it. The wait keeps processing events,
    // in slices of at most 20 ms, until the lookup stops initializing or two minutes have passed.
    void writeIndex()
    {
        QDir().mkpath(GetCSVPath());
        QProcess python;
        python.start(QStringLiteral("python3"),
            { QStringLiteral(KIRN_FIXTURES "/write_search_index.py"), GetCSVFileName(QStringLiteral("searchIndex")),
                QString::number(kIndexLines), QStringLiteral("0") });
        python.waitForFinished(120000);
        TAreaItemLookup &lookup = *app.areaItemlookup;
        lookup.Initialize();
        const QDeadlineTimer deadline(120000);
        while (lookup.GetIsInitializing() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }

    AddItemsView &view() { return frame->Controller().AddItems(); }
    AddItemsPage &page() { return *frame->addItemsPage; }

    // Declared first and so destroyed last: the references and the composition below depend on the
    // application inside it.
    CaseStore cases;
    TVOApplication &app = cases.app;
    ProgramComposition composition { app };
    TIBF_Program *program = nullptr;
    TIBF_File *file = nullptr;
    TPresentationController &presentation = app.PresentationController();
    TViewControllerBaseImpl home;
    QWidget host;
    TListViewDisplay *frame = nullptr;
};

// Made by the first benchmark that needs it and freed before the application ends.
std::unique_ptr<AddItemsBenchCase> sharedCase;

AddItemsBenchCase &benchCase()
{
    if (!sharedCase)
        sharedCase = std::make_unique<AddItemsBenchCase>();
    return *sharedCase;
}

void BM_BaselineLookupLetter(benchmark::State &state)
{
    std::vector<QString> texts;
    texts.reserve(kIndexLines);
    for (int i = 0; i < kIndexLines; ++i)
        texts.push_back(QStringLiteral("Lamp item %1 alpha").arg(i));
    // The pointers are taken once the vector is complete, since growing it would move the strings
    // and leave them dangling.
    QList<QString *> objects;
    for (QString &text : texts)
        objects.append(&text);
    TItemLookup<QString> lookup;
    lookup.SetOnItemLookupObjectToString([](const QString *text) { return *text; });
    lookup.SetItems(objects, false);
    lookup.Filter(QStringLiteral("item 1"));
    bool typed = true;
    for (auto _ : state) {
        // Alternates between narrowing and widening, so the reported time is the mean of both. Of
        // the texts, 11,111 contain "item 1" and 1,111 contain "item 12". The filter set before
        // the loop makes the first timed call a narrowing one.
        lookup.Filter(typed ? QStringLiteral("item 12") : QStringLiteral("item 1"));
        benchmark::DoNotOptimize(lookup.GetFilterCount());
        typed = !typed;
    }
}
BENCHMARK(BM_BaselineLookupLetter)->Unit(benchmark::kMicrosecond);

// One letter typed and taken back in turn: the view's lookup and the catalog filtered, the list
// refilled and repainted.
void BM_CatalogSearchLetter(benchmark::State &state)
{
    AddItemsBenchCase &c = benchCase();
    TVeltrinEdit *box = c.page().edtAddSearchCatalog;
    box->setText(QStringLiteral("item 1"));
    bool typed = true;
    for (auto _ : state) {
        box->setText(typed ? QStringLiteral("item 12") : QStringLiteral("item 1"));
        c.page().lvAddItemsSearch->repaint();
        typed = !typed;
    }
    // Rows left by the last text typed: "item 12" after an odd number of iterations, "item 1"
    // after an even one.
    state.counters["rows"] = c.page().lvAddItemsSearch->ItemCount();
    // Later benchmarks use the same page, so the search text must not stay behind.
    box->clear();
}
BENCHMARK(BM_CatalogSearchLetter)->Unit(benchmark::kMillisecond);

void BM_FillAddAreaItems200(benchmark::State &state)
{
    AddItemsBenchCase &c = benchCase();
    for (auto _ : state) {
        c.view().FillAddAreaItems();
        c.page().lvAddItemsInArea->repaint();
    }
    state.counters["rows"] = c.page().lvAddItemsInArea->ItemCount();
}
BENCHMARK(BM_FillAddAreaItems200)->Unit(benchmark::kMillisecond);

// Recommend on the area's first item; Cancel (untimed) returns to adding.
void BM_Recommend(benchmark::State &state)
{
    AddItemsBenchCase &c = benchCase();
    TVOListView *list = c.page().lvAddItemsInArea;
    // Looks the row and its button up at each tap, so no pointer to them is held while the lists
    // change.
    const auto tapRecommend = [&] {
        TVOListViewItem *row = list->GetItem(0);
        auto *button
            = dynamic_cast<TVOListItemSimpleControl *>(row->Objects().FindObject(QStringLiteral("ButtonMiddleRight")));
        c.view().DoAddItemsInAreaButtonClick(row, button);
    };
    list->repaint();
    for (auto _ : state) {
        tapRecommend();
        c.page().lvAddItemsSearch->repaint();
        state.PauseTiming();
        // The same button now acts as Cancel. The two taps must stay paired, or the next timed tap
        // would cancel instead of recommend.
        tapRecommend();
        state.ResumeTiming();
    }
    // Read after the last Cancel, so this is the list as it stands back in adding, not the number
    // of recommendations.
    state.counters["rows"] = c.page().lvAddItemsSearch->ItemCount();
}
BENCHMARK(BM_Recommend)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

int main(int argc, char **argv)
{
    // Must come before the QApplication, which chooses its platform plugin when constructed. A
    // value already set in the environment is kept, so the benchmark can also run on a real
    // display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Left to static destruction, the widgets would outlive the QApplication, which is local to
    // this function.
    sharedCase.reset();
    return 0;
}
