// The proposal screen on a file whose flat item list has 2,000 option rows (500 kinds of existing
// item in 50 areas, each kind with four exchanges): a usage click, a search keystroke and a scroll
// step, each from the event to the repainted grid, against the baseline of repainting a plain
// table of the same size after a scroll step (target: each within a 16 ms frame); and the full
// refresh (CompleteProposalUpdate) against the engine's own calculation of the proposal plus the
// rules step it runs first (target: at most 1.5 times that).
#include "app/presentation_controller.h"
#include "app/screen_frames.h"
#include "composition/program_composition.h"
#include "fixtures/case_store.h"
#include "helpers/guid_text.h"
#include "orm/area_item_text.h"
#include "proposal/measures_engine.h"
#include "screens/proposal/controller_proposal_new.h"
#include "screens/proposal/proposal_grid.h"
#include "screens/proposal/proposal_view_new.h"
#include "webservices/rest_service_model.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTableView>

#include <benchmark/benchmark.h>

using namespace kirn;

namespace {

constexpr int kAreas = 50;
constexpr int kKinds = 500;
constexpr int kOptionsPerKind = 4;

// The number fills the first group as eight decimal digits, so area 7 gets
// {00000007-0000-0000-0000-0000000000CC}. The areas' compare identifiers and the targets in the
// measures' JSON both come from here, which is how an exchange finds its areas.
QString areaKey(int n)
{
    return QStringLiteral("{%1-0000-0000-0000-0000000000CC}").arg(n, 8, 10, QLatin1Char('0'));
}

// Kind 7 with option 0 is "LED 12W type 7". The watts run from 5 to 64 and repeat every 60 kinds,
// so, ignoring case, "led 12" occurs in the names of 9 kinds and "led 1" in those of 90. The
// option is an index into four words, so kOptionsPerKind can't grow without more of them.
QString optionName(int kind, int option)
{
    static const char *words[] = { "LED", "Panel", "Tube", "Bulb" };
    return QStringLiteral("%1 %2W type %3").arg(QLatin1String(words[option])).arg(5 + kind % 60).arg(kind);
}

// Kind k stands in the areas k % 50 and (k + 25) % 50.
class ProposalBenchCase {
public:
    // Builds the data first (areas, items, measures), saves it, and then opens the screen on it.
    // The screen is shown and painted once before the constructor ends, so no benchmark pays for
    // the first display.
    ProposalBenchCase()
    {
        file = cases.newFile();
        app.SetCurrentFile(file);
        std::vector<TIBF_Area *> areas;
        for (int a = 0; a < kAreas; ++a) {
            TIBF_Area *area = cases.newArea(file, QStringLiteral("Area %1").arg(a), 1 + a % 2);
            area->SetCompareID(TextToGuid(areaKey(a)));
            areas.push_back(area);
        }
        QStringList transformations;
        for (int kind = 0; kind < kKinds; ++kind) {
            const int first = kind % kAreas;
            // Half the number of areas further on, wrapped around, so the two areas always differ:
            // kind 7 stands in 7 and 32, kind 30 in 30 and 5. Each area ends up with 20 items.
            const int second = (kind + kAreas / 2) % kAreas;
            for (int a : { first, second }) {
                TIBF_AreaItem *item
                    = cases.newItem(areas[size_t(a)], QStringLiteral("Lamp %1").arg(kind), 1 + kind % 5);
                // Both items of a kind share this identifier, and the exchange's filterHash below
                // repeats it. The count of 1 + kind % 5 is repeated in the targets in the same
                // way.
                item->SetAreaItemHashID(QStringLiteral("H%1").arg(kind));
                item->SetClassIdentifier(QStringLiteral("Lamp"));
            }
            for (int option = 0; option < kOptionsPerKind; ++option) {
                // A temporary item, needed just long enough to be turned into the text that the
                // exchange carries.
                TIBF_AreaItem recommended;
                recommended.SetName(optionName(kind, option));
                recommended.SetClassIdentifier(QStringLiteral("Lamp"));
                // The line breaks in the Base64 text are turned into JSON escapes, because a JSON
                // string may not contain raw control characters.
                const QString text
                    = AreaItemToJSONBase64(&recommended).replace(QStringLiteral("\r\n"), QStringLiteral("\\r\\n"));
                // Each arg() replaces the lowest-numbered placeholder left, at every place it
                // occurs, so the calls must keep the order of the numbers; %7 fills the count of
                // both targets. Base64 has no percent sign, so the inserted text can't be mistaken
                // for a later placeholder. Option 3 costs 43 and sells for 63.
                transformations << QStringLiteral(
                    R"({"id":"X%1_%2","operation":"exchange","filter":{"filterMode":"hash","filterHash":"H%1"},)"
                    R"("actionV1":{"jsonObject":"%3","unitItemCost":%4,"unitInstallationCost":20,"unitItemPrice":%5,)"
                    R"("unitInstallationPrice":30,"targets":[{"areaCompareID":"%6","count":%7},{"areaCompareID":"%8","count":%7}]}})")
                                       .arg(kind)
                                       .arg(option)
                                       .arg(text)
                                       .arg(40 + option)
                                       .arg(60 + option)
                                       .arg(areaKey(first))
                                       .arg(1 + kind % 5)
                                       .arg(areaKey(second));
            }
        }
        // The 2,000 exchanges are joined into one measure, which gives the proposal its 2,000
        // option rows.
        file->SetFileMeasures(QStringLiteral(R"({"items":[{"id":"M1","transformations":[%1]}]})")
                                  .arg(transformations.join(QLatin1Char(','))));
        app.SaveAnchor();
        presentation.RegisterViewController(TViewEnum::Home, &home);
        frame
            = static_cast<TProposalViewNew *>(ScreenFrameMakers().at(TViewEnum::EditProposalNew)(&host, presentation));
        host.resize(1280, 800);
        frame->resize(1280, 800);
        presentation.InitializeControllers();
        host.show();
        // Home comes first, so the proposal screen is entered by a change of view, as in the
        // program.
        presentation.PresentView(TViewEnum::Home);
        presentation.PresentView(TViewEnum::EditProposalNew);
        // Handles the events that showing the screen has queued, then paints the grid, so that the
        // first timed step starts from a settled screen.
        QCoreApplication::processEvents();
        frame->sgProposedItems->viewport()->repaint();
    }
    // The body of a destructor runs before the members are destroyed, so the frames are cleared
    // while the host, the presentation controller and the application still exist.
    ~ProposalBenchCase() { ClearScreenFrames(); }

    TControllerProposalNew &controller() { return frame->Controller(); }
    TProposalGrid *grid() { return frame->sgProposedItems; }

    // The members are initialized in this order, and it must be kept: app refers into cases, and
    // composition and presentation are made from app.
    CaseStore cases;
    TVOApplication &app = cases.app;
    ProgramComposition composition { app };
    TIBF_File *file = nullptr;
    TPresentationController &presentation = app.PresentationController();
    TViewControllerBaseImpl home;
    QWidget host;
    TProposalViewNew *frame = nullptr;
};

// Filled by the two baseline benchmarks, which are registered, and so run, before those compared
// with them. Zero means that the baseline did not run, for example because a filter left it out.
double frameBaselineSeconds = 0;
double calculationBaselineSeconds = 0;

// Times what the body does, reports it as the iteration's time and adds it up, so that a benchmark
// states its mean beside its baseline's ("x_baseline").
class IterationClock {
public:
    // Must be called once per iteration, in benchmarks registered with UseManualTime(), since the
    // library takes its time from SetIterationTime(). Work outside the body, such as flipping the
    // step, is not counted.
    template <typename Body> void time(benchmark::State &state, Body body)
    {
        QElapsedTimer timer;
        timer.start();
        body();
        const double seconds = double(timer.nsecsElapsed()) * 1e-9;
        state.SetIterationTime(seconds);
        m_total += seconds;
    }
    // To be called after the loop, when the number of iterations covers everything that was added
    // up.
    double mean(const benchmark::State &state) const { return m_total / double(state.iterations()); }

private:
    double m_total = 0;
};

void reportAgainst(benchmark::State &state, const IterationClock &clock, double baselineSeconds)
{
    state.counters["ms"] = clock.mean(state) * 1e3;
    // Without a baseline the ratio is left out instead of dividing by zero. A mean of 6 ms against
    // a baseline of 4 ms gives 1.5.
    if (baselineSeconds > 0)
        state.counters["x_baseline"] = clock.mean(state) / baselineSeconds;
}

// Made on the first call, which each benchmark makes before its loop, and shared by them. What one
// leaves behind (search text, chosen options, scroll position) is what the next one finds, so
// those that depend on it set it first.
ProposalBenchCase &benchCase()
{
    static ProposalBenchCase c;
    return c;
}

// A plain table of 2,000 rows and ten text columns of the same size, scrolled one step.
void BM_BaselineTableScrollStep(benchmark::State &state)
{
    QStandardItemModel model(kKinds * kOptionsPerKind, 10);
    for (int row = 0; row < model.rowCount(); ++row) {
        for (int column = 0; column < 10; ++column)
            model.setItem(row, column, new QStandardItem(QStringLiteral("$%1.00").arg(row * 10 + column)));
    }
    QTableView table;
    table.setModel(&model);
    table.resize(1260, 600);
    table.show();
    QCoreApplication::processEvents();
    table.viewport()->repaint();
    QScrollBar *bar = table.verticalScrollBar();
    // Starts in the middle so that a step has room in both directions. The step changes its sign
    // after each round, so the position swings between two places and doesn't run into the end,
    // where nothing would move.
    bar->setValue(bar->maximum() / 2);
    int step = 32;
    IterationClock clock;
    for (auto _ : state) {
        clock.time(state, [&] {
            bar->setValue(bar->value() + step);
            table.viewport()->repaint();
        });
        step = -step;
    }
    frameBaselineSeconds = clock.mean(state);
    state.counters["ms"] = frameBaselineSeconds * 1e3;
    state.counters["rows"] = model.rowCount();
}
BENCHMARK(BM_BaselineTableScrollStep)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_UsageClick(benchmark::State &state)
{
    ProposalBenchCase &c = benchCase();
    // A search text left over would shorten the list, and row 1001 would then be a different row
    // or none.
    c.frame->edtSearch->clear();
    // The clicked rows have to be in view, or the repaint would not include what the click
    // changed.
    c.grid()->scrollTo(c.grid()->model()->index(1001, 0));
    int row = 0;
    IterationClock clock;
    for (auto _ : state) {
        // Options of a kind in the middle of the list, switched on in turn.
        clock.time(state, [&] {
            c.controller().GridProposedItemCostCellClick(1001 + row, 0);
            c.grid()->viewport()->repaint();
        });
        // Clicks go to rows 1001 and 1002 in turn, so a click doesn't repeat the choice made by
        // the one before.
        row = row == 0 ? 1 : 0;
    }
    state.counters["rows"] = c.grid()->model()->rowCount();
    reportAgainst(state, clock, frameBaselineSeconds);
}
BENCHMARK(BM_UsageClick)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_SearchKeystroke(benchmark::State &state)
{
    ProposalBenchCase &c = benchCase();
    bool typed = true;
    // The first timed text is "led 12", so starting from "led 1" makes even the first round a real
    // change.
    c.frame->edtSearch->setText(QStringLiteral("led 1"));
    IterationClock clock;
    for (auto _ : state) {
        clock.time(state, [&] {
            c.frame->edtSearch->setText(typed ? QStringLiteral("led 12") : QStringLiteral("led 1"));
            c.grid()->viewport()->repaint();
        });
        typed = !typed;
    }
    // Read before the search is cleared, so this is the number of rows left by the last text and
    // not the full list.
    state.counters["rows"] = c.grid()->model()->rowCount();
    reportAgainst(state, clock, frameBaselineSeconds);
    // Gives the benchmarks that follow the full list again.
    c.frame->edtSearch->clear();
}
BENCHMARK(BM_SearchKeystroke)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_ScrollStep(benchmark::State &state)
{
    ProposalBenchCase &c = benchCase();
    c.frame->edtSearch->clear();
    QScrollBar *bar = c.grid()->verticalScrollBar();
    // The same start and step as in the baseline's table, so the two can be compared.
    bar->setValue(bar->maximum() / 2);
    int step = 32;
    IterationClock clock;
    for (auto _ : state) {
        clock.time(state, [&] {
            bar->setValue(bar->value() + step);
            c.grid()->viewport()->repaint();
        });
        step = -step;
    }
    state.counters["rows"] = c.grid()->model()->rowCount();
    reportAgainst(state, clock, frameBaselineSeconds);
}
BENCHMARK(BM_ScrollStep)->UseManualTime()->Unit(benchmark::kMillisecond);

// The engine's own calculation of the shown proposal and the rules step before it.
void BM_BaselineEngineCalculation(benchmark::State &state)
{
    ProposalBenchCase &c = benchCase();
    TMeasuresEngine &engine = *c.controller().measureEngine();
    IterationClock clock;
    for (auto _ : state) {
        clock.time(state, [&] {
            // The rules step runs before the lock is taken. The lock then covers the two engine
            // calls and is released at the end of the body, still within the time.
            c.controller().HandleIsEvaluateOnProposalCalculation();
            ReportLockHolder hold;
            engine.CalculateViewItemDataForProposal(c.app.currentProposalID);
            engine.CalculateSavingsAndCost(c.app.currentProposalID);
        });
    }
    // Kept for BM_CompleteProposalUpdate, which divides its own mean by it.
    calculationBaselineSeconds = clock.mean(state);
    state.counters["ms"] = calculationBaselineSeconds * 1e3;
}
BENCHMARK(BM_BaselineEngineCalculation)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_CompleteProposalUpdate(benchmark::State &state)
{
    ProposalBenchCase &c = benchCase();
    IterationClock clock;
    for (auto _ : state) {
        clock.time(state, [&] {
            // Works on the same proposal as the baseline, with the grid's refresh and repaint on
            // top, so the ratio shows what the screen adds to the calculation.
            c.controller().CompleteProposalUpdate();
            c.grid()->viewport()->repaint();
        });
    }
    reportAgainst(state, clock, calculationBaselineSeconds);
}
BENCHMARK(BM_CompleteProposalUpdate)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt requires this attribute to be set before the application object is constructed. The
    // platform variable above has to come first for the same reason.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
