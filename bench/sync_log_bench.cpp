// A stage event of a synchronisation run as the synchronisation screen handles it (progress line,
// log line, scrolled log) and the repaint of the screen, with the log showing 5,000 lines, against
// the same event on an empty log, in the same process. With 5,000 lines it must stay within a
// 16 ms frame. The run is a real one of the screen, held at its login by the test server in this
// process, so that the events reach the screen's own handlers while nothing else happens.
#include "app/controls/icon_font.h"
#include "app/controls/shell_services.h"
#include "app/presentation_controller.h"
#include "app/screen_frames.h"
#include "app/vo_application.h"
#include "composition/program_composition.h"
#include "fixtures/store_folder.h"
#include "model/local_database.h"
#include "model/vo_settings.h"
#include "screens/case/controller_synchronize.h"
#include "screens/case/synchronize.h"
#include "sync/vlx_sync_thread.h"

#include "organisation_state.h"
#include "test_server.h"

#include <benchmark/benchmark.h>
#include <httplib.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include <memory>
#include <thread>

using namespace kirn;

namespace {

constexpr int kLogLines = 5000;

struct HeldRunScreen {
    HeldRunScreen()
        : organisation(KIRN_TEST_SERVER_SEED)
        , routes(server, organisation)
        , store(folder.setup)
    {
        server.set_tcp_nodelay(true);
        port = server.bind_to_any_port("127.0.0.1");
        serverThread = std::thread([this] { server.listen_after_bind(); });
        while (!server.is_running())
            std::this_thread::yield();
        // The entry's check logs in; the run's own login is held until the end and then refused.
        httplib::Client("127.0.0.1", port)
            .Post("/_test/faults",
                R"({"method":"POST","path":"/vlx/v1/Tokens/Token","status":401,"delayMs":600000,"skip":1,"times":1})",
                "application/json");

        objectStore = &store;
        auto *settings = new TVOSettings;
        settings->SetAppID(QStringLiteral("{00000000-0000-4000-8000-000000000088}"));
        settings->SetKIRNDir(folder.documentsFolder());
        settings->SetPortalURL(QStringLiteral("http://127.0.0.1:%1").arg(port));
        settings->SetUsername(QStringLiteral("ina.installer"));
        settings->SetSyncState(new TVOSyncState);
        settings->SetUserData(new TVOUserData);
        store.ObjectManager()->Save(settings);
        store.ObjectManager()->Flush();
        store.ClearObjectManager();
        app = std::make_unique<TVOApplication>();
        app->StartupObject().CheckSettings();
        app->StartupObject().CheckAnchorObject();
        app->Settings()->SetPassword(QStringLiteral("Install&Pass+1"));

        RegisterIconFont();
        GetShellServices().userName = [this] { return app->Settings()->Username(); };
        composition = std::make_unique<ProgramComposition>(*app);
        TPresentationController &presentation = app->PresentationController();
        presentation.RegisterViewController(TViewEnum::Home, &home);
        host = std::make_unique<QWidget>();
        auto *layout = new QVBoxLayout(host.get());
        layout->setContentsMargins(0, 0, 0, 0);
        frame = static_cast<TSynchronize *>(ScreenFrameMakers().at(TViewEnum::Synchronize)(host.get(), presentation));
        layout->addWidget(frame);
        host->resize(768, 1024);
        presentation.InitializeControllers();
        host->show();
        presentation.PresentView(TViewEnum::Home);
        presentation.PresentView(TViewEnum::Synchronize);
        QCoreApplication::processEvents();
        held = frame->Controller().PressRunButton(TSyncRunKind::All) && waitUntilTheLoginIsHeld();
    }

    ~HeldRunScreen()
    {
        // The held login is refused: the run stops and delivers its end.
        httplib::Client("127.0.0.1", port).Delete("/_test/faults");
        QElapsedTimer timer;
        timer.start();
        while (!frame->Controller().CanLeaveView() && timer.elapsed() < 60000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        app->PresentationController().PresentView(TViewEnum::Home);
        // The screen (and its run, which logs out) goes first, while store and server are there.
        host.reset();
        ClearScreenFrames();
        GetShellServices() = {};
        composition.reset();
        app.reset();
        objectStore = nullptr;
        server.stop();
        serverThread.join();
    }

    // The run handed its first stage start to the screen and now waits inside its login.
    bool waitUntilTheLoginIsHeld()
    {
        httplib::Client client("127.0.0.1", port);
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < 60000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            const auto result = client.Get("/_test/held");
            if (result && result->body.find("Tokens/Token") != std::string::npos)
                return true;
        }
        return false;
    }

    // One progress event of the stage the run is in (its login), handed over as a stage body hands
    // it, and the repaint.
    void stageEvent()
    {
        frame->Controller().SyncThread()->StageProgress(
            TVLXSyncStage::vlxssConnect, QStringLiteral("(17 of 40)"), true);
        frame->repaint();
    }

    testserver::OrganisationState organisation;
    httplib::Server server;
    testserver::TestServer routes;
    int port = 0;
    std::thread serverThread;
    StoreFolder folder;
    TLocalDatabase store;
    std::unique_ptr<TVOApplication> app;
    std::unique_ptr<ProgramComposition> composition;
    TViewControllerBaseImpl home;
    std::unique_ptr<QWidget> host;
    TSynchronize *frame = nullptr;
    bool held = false;
};

std::unique_ptr<HeldRunScreen> screen;

HeldRunScreen &heldRunScreen()
{
    if (!screen)
        screen = std::make_unique<HeldRunScreen>();
    return *screen;
}

QString logOfLines(int count)
{
    QStringList lines;
    for (int i = 0; i < count; ++i)
        lines << QStringLiteral("Getting Photos and Documents: (%1 of %2)").arg(i + 1).arg(count);
    return lines.join(QLatin1Char('\n'));
}

void BM_BaselineStageEventOnAnEmptyLog(benchmark::State &state)
{
    HeldRunScreen &shown = heldRunScreen();
    if (!shown.held) {
        state.SkipWithError("the run was not held at its login");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        shown.frame->memStatus->clear();
        state.ResumeTiming();
        shown.stageEvent();
    }
}
BENCHMARK(BM_BaselineStageEventOnAnEmptyLog)->Unit(benchmark::kMicrosecond)->Iterations(200);

void BM_StageEventOnALogOf5000Lines(benchmark::State &state)
{
    HeldRunScreen &shown = heldRunScreen();
    if (!shown.held) {
        state.SkipWithError("the run was not held at its login");
        return;
    }
    // The log grows by one line per event: from 5,000 to 5,200 lines.
    shown.frame->memStatus->setPlainText(logOfLines(kLogLines));
    for (auto _ : state)
        shown.stageEvent();
    state.counters["lines"] = shown.frame->memStatus->blockCount();
}
BENCHMARK(BM_StageEventOnALogOf5000Lines)->Unit(benchmark::kMicrosecond)->Iterations(200);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    screen.reset();
    return 0;
}
