// The home screen on a device with 500 files of 50 items each: entering the screen up to the
// filled list, with the files in memory and after the object manager was replaced (every file
// read again from the store, as after a synchronisation); one scrolled frame of the list; one
// filter keystroke up to the repainted list. Baselines in the same process: a frame of a plain
// QListView of 500 rows and the same filter on a lookup of the 500 names alone. Targets: entering
// within 2 s, a frame and a keystroke each within a 16 ms frame.
#include "app/controls/veltrin_edit.h"
#include "app/item_lookup.h"
#include "app/presentation_controller.h"
#include "app/screen_frames.h"
#include "components/list_view.h"
#include "composition/program_composition.h"
#include "fixtures/case_store.h"
#include "model/ibf_client_info.h"
#include "model/json/stage_models.h"
#include "screens/case/home.h"

#include <QApplication>
#include <QListView>
#include <QPainter>
#include <QScrollBar>
#include <QStringListModel>

#include <benchmark/benchmark.h>

using namespace kirn;

namespace {

// 500 files of 5 areas with 10 items each make 25,000 items in the store.
constexpr int kFiles = 500;
constexpr int kAreasPerFile = 5;
constexpr int kItemsPerArea = 10;
constexpr int kWidth = 768;
constexpr int kHeight = 1024;
constexpr int kStep = 7;

// The two words follow the last two digits of the number in base eight, and the number itself
// keeps each name unique: 8 gives Acme Birch 8 and 9 gives Birch Birch 9. Of the 500 names, eight
// start with Acme B.
QString companyName(int number)
{
    static const char *words[] = { "Acme", "Birch", "Cedar", "Delta", "Elm", "Fir", "Grove", "Harbor" };
    return QStringLiteral("%1 %2 %3")
        .arg(QLatin1String(words[number % 8]), QLatin1String(words[(number / 8) % 8]))
        .arg(number);
}

class HomeBenchCase {
public:
    HomeBenchCase()
    {
        for (int f = 0; f < kFiles; ++f) {
            TIBF_File *file = cases.newFile(TEnumFileType::SiteAssessmentData, 0);
            JSONModel_FileConfigItems configuration;
            auto &stage = configuration.GetEnsuredStage(1);
            stage.fileType = TEnumFileType::SiteAssessmentData;
            // The day stays at 28 or below, so it exists in every month: file 27 gets month 4 and
            // day 28.
            stage.assessmentDateTime = DateTime::fromParts(2026, 1 + f % 12, 1 + f % 28, 9, 0);
            file->SetConfiguration(configuration.ToString());
            // Files 0, 3, 6 and so on are New, 167 of them, and the other 333 are InProgress.
            file->SetFileState(f % 3 == 0 ? TEnumFileState::New : TEnumFileState::InProgress);
            auto *client = new TIBF_ClientInfo;
            client->SetCompany(companyName(f));
            client->SetStreetAddress1(QStringLiteral("%1 Main Street").arg(f));
            client->SetCity(QStringLiteral("Springfield"));
            client->SetZip(QStringLiteral("%1").arg(10000 + f));
            file->SetClientInfo(client);
            for (int a = 0; a < kAreasPerFile; ++a) {
                TIBF_Area *area = cases.newArea(file, QStringLiteral("Area %1").arg(a), 1);
                for (int i = 0; i < kItemsPerArea; ++i)
                    cases.newItem(area, QStringLiteral("Item %1").arg(i), 1 + i % 3);
            }
        }
        // The files have to be in the store before the benchmarks start, as one of them reads them
        // back from there.
        app.SaveAnchor();
        // Welcome and CaseData get bare base controllers, so that going there brings no screen of
        // their own into the measurement.
        presentation.RegisterViewController(TViewEnum::Welcome, &welcome);
        presentation.RegisterViewController(TViewEnum::CaseData, &dashboard);
        // The cast is unchecked, so the maker registered under Home must give a THome.
        frame = static_cast<THome *>(ScreenFrameMakers().at(TViewEnum::Home)(&host, presentation));
        host.resize(kWidth, kHeight);
        frame->resize(kWidth, kHeight);
        presentation.InitializeControllers();
        host.show();
        presentation.PresentView(TViewEnum::Welcome);
    }
    // Clears the frames before the members are destroyed, while host and the application are still
    // there.
    ~HomeBenchCase() { ClearScreenFrames(); }

    void enter()
    {
        presentation.PresentView(TViewEnum::Home);
        // repaint paints at once, where update would only queue an event, so drawing the list
        // falls within the measured time.
        frame->VOListView1->repaint();
    }
    void leave() { presentation.PresentView(TViewEnum::Welcome); }

    // Members are made in this order and destroyed in reverse: cases comes first because app,
    // composition and presentation all depend on it.
    CaseStore cases;
    TVOApplication &app = cases.app;
    ProgramComposition composition { app };
    TPresentationController &presentation = app.PresentationController();
    TViewControllerBaseImpl welcome;
    TViewControllerBaseImpl dashboard;
    QWidget host;
    THome *frame = nullptr;
};

// Made once, on first use, and ended in main while the application still exists.
std::unique_ptr<HomeBenchCase> g_homeCase;

// The benchmarks share one case, so each of them has to go back to Welcome when it ends; otherwise
// the next enter would not be a change of view.
HomeBenchCase &homeCase()
{
    if (!g_homeCase)
        g_homeCase = std::make_unique<HomeBenchCase>();
    return *g_homeCase;
}

void BM_BaselineLookupFilter(benchmark::State &state)
{
    std::vector<QString> texts;
    for (int f = 0; f < kFiles; ++f)
        texts.push_back(companyName(f));
    // Pointers are taken only after texts is full, since a growing vector would move the strings
    // and leave them dangling.
    QList<QString *> objects;
    for (QString &text : texts)
        objects.append(&text);
    TItemLookup<QString> lookup;
    lookup.SetOnItemLookupObjectToString([](const QString *text) { return *text; });
    lookup.SetItems(objects, false);
    bool typed = true;
    for (auto _ : state) {
        lookup.Filter(typed ? QStringLiteral("acme b") : QStringLiteral("acme "));
        benchmark::DoNotOptimize(lookup.GetFilterCount());
        typed = !typed;
    }
}
BENCHMARK(BM_BaselineLookupFilter)->Unit(benchmark::kMicrosecond);

void BM_BaselineQListViewFrame(benchmark::State &state)
{
    QStringList texts;
    for (int f = 0; f < kFiles; ++f)
        texts << companyName(f);
    QStringListModel model(texts);
    QListView view;
    view.setModel(&model);
    view.setUniformItemSizes(true);
    // Per pixel, so that kStep moves the list by seven pixels and not by seven rows.
    view.setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    view.resize(kWidth, kHeight);
    view.show();
    QImage image(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    QScrollBar *bar = view.verticalScrollBar();
    int position = 0;
    for (auto _ : state) {
        // Wraps round at the end; max keeps the remainder from dividing by zero when there is
        // nothing to scroll.
        position = (position + kStep) % std::max(1, bar->maximum());
        bar->setValue(position);
        view.viewport()->render(&image);
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_BaselineQListViewFrame)->Unit(benchmark::kMicrosecond);

void BM_EnterWithTheFilesInMemory(benchmark::State &state)
{
    HomeBenchCase &c = homeCase();
    int rows = 0;
    for (auto _ : state) {
        c.enter();
        // Counting the rows and leaving are kept out of the time.
        state.PauseTiming();
        rows = c.frame->VOListView1->ItemCount();
        c.leave();
        state.ResumeTiming();
    }
    state.counters["rows"] = rows;
}
BENCHMARK(BM_EnterWithTheFilesInMemory)->Unit(benchmark::kMillisecond)->Iterations(5);

// As after a synchronisation: a new object manager, the settings row and the anchor with its
// files read again, then the home screen.
void BM_EnterAfterTheStoreWasReadAgain(benchmark::State &state)
{
    HomeBenchCase &c = homeCase();
    int rows = 0;
    for (auto _ : state) {
        // After this the settings and then the anchor are loaded before the home screen is entered
        // again. All of these steps count in the time.
        objectStore->ClearObjectManager();
        c.app.StartupObject().ReloadSettings();
        c.app.StartupObject().CheckAnchorObject();
        c.enter();
        state.PauseTiming();
        rows = c.frame->VOListView1->ItemCount();
        c.leave();
        state.ResumeTiming();
    }
    state.counters["rows"] = rows;
}
BENCHMARK(BM_EnterAfterTheStoreWasReadAgain)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_ScrollFrame(benchmark::State &state)
{
    HomeBenchCase &c = homeCase();
    c.enter();
    TVOListView *list = c.frame->VOListView1;
    QImage image(list->width(), list->height(), QImage::Format_ARGB32_Premultiplied);
    int position = 0;
    // Taken once, as the list's content does not change while it scrolls; at least 1, because it
    // is used as a divisor.
    const int maximum = std::max(1, int(list->GetMaxScrollViewPos()));
    for (auto _ : state) {
        position = (position + kStep) % maximum;
        list->SetScrollViewPos(position);
        QPainter painter(&image);
        list->PaintTo(painter, 1);
        // The painter is ended before the pixels are read.
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
    }
    state.counters["rows"] = list->ItemCount();
    c.leave();
}
BENCHMARK(BM_ScrollFrame)->Unit(benchmark::kMicrosecond);

void BM_FilterKeystroke(benchmark::State &state)
{
    HomeBenchCase &c = homeCase();
    c.enter();
    TVeltrinEdit *search = c.frame->edtSearch;
    // Starts with the shorter text, so that the first timed pass already changes it and sets off
    // the filter.
    search->setText(QStringLiteral("acme "));
    bool typed = true;
    for (auto _ : state) {
        search->setText(typed ? QStringLiteral("acme b") : QStringLiteral("acme "));
        c.frame->VOListView1->repaint();
        typed = !typed;
    }
    state.counters["rows"] = c.frame->VOListView1->ItemCount();
    // The case is shared, so the search text must not stay behind for a later benchmark.
    search->clear();
    c.leave();
}
BENCHMARK(BM_FilterKeystroke)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    // Must come before QApplication, which picks its platform plugin when made.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    g_homeCase.reset();
    benchmark::Shutdown();
    return 0;
}
