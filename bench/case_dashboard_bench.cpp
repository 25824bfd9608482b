// The case dashboard on a file of 500 items in 25 areas, a program of 20 applicable audit steps
// (and 2 for installation files only) and 10 simple to-dos: from the home screen's "View Project"
// to the filled and painted to-do list, and from a click on a step whose script opens nothing to
// the repainted row in its new state. The baselines are the same two paths on a file without
// items or to-dos whose program has a single step, so the ratios show what the file's size adds to
// the screen's own timers. Targets: the filled list within 1 s, the new state within 300 ms.
#include "app/controls/icon_font.h"
#include "app/presentation_controller.h"
#include "app/screen_frames.h"
#include "components/list_item.h"
#include "components/list_item_object.h"
#include "components/list_view.h"
#include "components/list_view_item.h"
#include "components/multi_detail_objects.h"
#include "composition/program_composition.h"
#include "fixtures/case_store.h"
#include "model/ibf_client_info.h"
#include "model/ibf_program.h"
#include "model/ibf_to_do.h"
#include "screens/case/case_data.h"
#include "screens/case/controller_case_data.h"
#include "screens/case/controller_home.h"
#include "screens/case/home.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStackedLayout>
#include <QTest>

#include <benchmark/benchmark.h>

using namespace kirn;

namespace {

QJsonObject script(int number, int order, bool siteAssessment, bool clickToggles)
{
    QStringList lines { QStringLiteral("procedure HandleState;"), QStringLiteral("begin"),
        QStringLiteral("  State.isEnabled := True;"), QStringLiteral("end;") };
    if (clickToggles)
        lines << QStringLiteral("procedure HandleClicked;") << QStringLiteral("begin")
              << QStringLiteral("  State.isCompleted := not State.isCompleted;") << QStringLiteral("end;");
    QJsonObject result;
    result.insert(QStringLiteral("version"), QStringLiteral("1"));
    result.insert(QStringLiteral("order"), order);
    result.insert(QStringLiteral("evaluateOnFTSiteAssessmentData"), siteAssessment);
    result.insert(QStringLiteral("evaluateOnFTInstallationData"), !siteAssessment);
    result.insert(QStringLiteral("script"), lines.join(QLatin1Char('\n')));
    result.insert(QStringLiteral("title"), QStringLiteral("Step %1").arg(number));
    result.insert(QStringLiteral("scriptID"), QStringLiteral("step%1").arg(number));
    return result;
}

// One file on the home screen with its program, opened through "View Project".
class DashboardBenchCase {
public:
    DashboardBenchCase(int areas, int itemsPerArea, int steps, int toDos)
    {
        RegisterIconFont();
        auto *program = new TIBF_Program;
        cases.manager().Save(program);
        QJsonArray scripts;
        for (int i = 0; i < steps; ++i)
            scripts.append(script(i, i == 0 ? 1 : 2 + i % 4, true, i == 0)); // the clicked step stands first
        if (steps > 1) {
            for (int i = steps; i < steps + 2; ++i)
                scripts.append(script(i, 0, false, false));
        }
        QJsonObject list;
        list.insert(QStringLiteral("scripts"), scripts);
        program->SetAuditScriptItems(QString::fromUtf8(QJsonDocument(list).toJson(QJsonDocument::Compact)));

        file = cases.newFile();
        file->Set_Program(program);
        auto *client = new TIBF_ClientInfo;
        client->SetCompany(QStringLiteral("Harbor Bakery"));
        client->SetStreetAddress1(QStringLiteral("12 Quay Street"));
        file->SetClientInfo(client);
        for (int a = 0; a < areas; ++a) {
            TIBF_Area *area = cases.newArea(file, QStringLiteral("Area %1").arg(a), 1);
            for (int k = 0; k < itemsPerArea; ++k)
                cases.newItem(area, QStringLiteral("Item %1 of area %2").arg(k).arg(a), 1 + k % 3);
        }
        for (int i = 0; i < toDos; ++i) {
            auto *toDo = new TIBF_ToDo;
            toDo->SetTask(QStringLiteral("To-do %1").arg(i));
            toDo->SetIsAuditStep(false);
            toDo->SetCompleted(i % 2 == 0);
            toDo->SetBacklink(file);
            file->ToDo().append(toDo);
        }
        rows = steps + toDos;
        app.SaveAnchor();

        auto *layout = new QStackedLayout(&host);
        home = static_cast<THome *>(ScreenFrameMakers().at(TViewEnum::Home)(&host, presentation));
        dashboard = static_cast<TCaseData *>(ScreenFrameMakers().at(TViewEnum::CaseData)(&host, presentation));
        layout->addWidget(home);
        layout->addWidget(dashboard);
        host.resize(900, 1100);
        presentation.InitializeControllers();
        host.show();
        presentation.PresentView(TViewEnum::Home);
        QCoreApplication::processEvents();
    }
    ~DashboardBenchCase() { ClearScreenFrames(); }

    // "View Project" on the file's row, then the events until the dashboard shows its filled list.
    void viewProject()
    {
        TVOListView *files = home->VOListView1;
        TVOListItemObject *button = files->GetItem(0)->Objects().FindObject(QStringLiteral("ButtonRight"));
        // The object's rectangle is in the list's coordinates.
        QTest::mouseClick(files, Qt::LeftButton, Qt::NoModifier, button->LocalRect().center().toPoint());
        while (dashboard->lvAuditSteps->ItemCount() < rows)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        dashboard->repaint();
    }
    void backHome()
    {
        presentation.PresentView(TViewEnum::Home);
        dashboard->lvAuditSteps->ClearItems();
        QCoreApplication::processEvents();
    }

    TAlphaColor firstRowColour() const
    {
        auto *background = dashboard->lvAuditSteps->GetItem(0)->Objects().FindObjectT<TVOListItemBackground>(
            QStringLiteral("Background"));
        return background && background->InstanceData() ? background->InstanceData()->Color : 0;
    }
    // A click on the first step, whose script toggles its completion, until the row shows it.
    void clickFirstStep()
    {
        const TAlphaColor before = firstRowColour();
        TVOListViewItem *row = dashboard->lvAuditSteps->GetItem(0);
        dashboard->Controller().DoAuditStepButtonClick(row,
            dynamic_cast<TVOListItemSimpleControl *>(row->Objects().ObjectByName(QStringLiteral("ButtonMiddleRight"))));
        while (dashboard->lvAuditSteps->ItemCount() < rows || firstRowColour() == before)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        dashboard->repaint();
    }

    CaseStore cases;
    TVOApplication &app = cases.app;
    TPresentationController &presentation = app.PresentationController();
    ProgramComposition composition { app };
    TIBF_File *file = nullptr;
    int rows = 0;
    QWidget host;
    THome *home = nullptr;
    TCaseData *dashboard = nullptr;
};

// 0: the baseline file (no items, no to-dos, one step); 1: 500 items, 20 steps, 10 to-dos.
std::unique_ptr<DashboardBenchCase> makeCase(int size)
{
    return size == 0 ? std::make_unique<DashboardBenchCase>(0, 0, 1, 0)
                     : std::make_unique<DashboardBenchCase>(25, 20, 20, 10);
}

void BM_ViewProjectToFilledList(benchmark::State &state)
{
    auto c = makeCase(int(state.range(0)));
    for (auto _ : state) {
        c->viewProject();
        state.PauseTiming();
        c->backHome();
        state.ResumeTiming();
    }
    state.counters["rows"] = c->rows;
}
BENCHMARK(BM_ViewProjectToFilledList)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

void BM_StepClickToNewState(benchmark::State &state)
{
    auto c = makeCase(int(state.range(0)));
    c->viewProject();
    for (auto _ : state)
        c->clickFirstStep();
    state.counters["rows"] = c->rows;
}
BENCHMARK(BM_StepClickToNewState)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
