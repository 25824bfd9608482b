// Program entry: sets up the log, shows the main window and runs the event loop.
#include "app/controller_main.h"
#include "app/controls/icon_font.h"
#include "app/controls/shell_services.h"
#include "app/dialog_service.h"
#include "app/guarded_call.h"
#include "app/presentation_controller.h"
#include "app/program_exit.h"
#include "app/signal_quit.h"
#include "app/view_main.h"
#include "app/vo_application.h"
#include "components/ui_font.h"
#include "composition/program_composition.h"
#include "helpers/log.h"
#include "helpers/version_strings.h"
#include "model/vo_settings.h"
#include "platform/web/web_process.h"
#include "screens/case/sync_at_start.h"
#include "webservices/report_rest_server.h"

#include <QApplication>
#include <QCommandLineParser>

// Startup runs in a fixed order: log and fonts, then the options, then the window and the services
// that refer to it, then the event loop. The exit status is the event loop's result, or 2 when
// --sync names an unknown run, in which case neither the window nor the loop is started.
int main(int argc, char *argv[])
{
    kirn::web::PrepareWebProcess();
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("KIRN"));
    kirn::InstallQuitOnTerminationSignals();

    kirn::InitializeLog();
    kirn::Log(kirn::ltInfo, QStringLiteral("KIRN started, version %s (%s)"),
        { kirn::GetVersionString(), kirn::GetBuildString() });
    if (kirn::web::RunsAsRoot())
        kirn::Log(kirn::ltInfo, QStringLiteral("Running as root: the web engine's sandbox is off"));
    kirn::RegisterUiFont();
    kirn::RegisterIconFont();
    kirn::SetExceptionReporter([](const QString &message) { kirn::GDialogService().ShowMessage(message); });

    // Declared ahead of the composition and the window, which both receive it by reference. Locals
    // are destroyed in reverse order, so it outlives them.
    kirn::TVOApplication program;
    // "--server-url URL" replaces the settings' server address at start; Qt's own options pass.
    QCommandLineParser options;
    const QCommandLineOption serverUrl(
        QStringLiteral("server-url"), QStringLiteral("Server address"), QStringLiteral("URL"));
    options.addOption(serverUrl);
    // "--sync all|files|programs" opens the synchronisation screen at start and presses that button;
    // "--quit-after-sync" ends the program after the run: status 0 when it succeeded, else 1.
    const QCommandLineOption sync(
        QStringLiteral("sync"), QStringLiteral("Synchronise at start"), QStringLiteral("RUN"));
    const QCommandLineOption quitAfterSync(QStringLiteral("quit-after-sync"), QStringLiteral("End after the run"));
    options.addOption(sync);
    options.addOption(quitAfterSync);
    // parse() only reports unknown options through its return value, while process() would end the
    // program on them.
    options.parse(QCoreApplication::arguments());
    // Without --server-url the value is an empty text.
    program.StartupObject().serverUrlOverride = options.value(serverUrl);
    if (options.isSet(sync)) {
        const std::optional<kirn::TSyncRunKind> kind = kirn::SyncRunKindOfOption(options.value(sync));
        if (!kind) {
            kirn::Log(kirn::ltInfo, QStringLiteral("Unknown --sync run: %s"), { options.value(sync) });
            qCritical("--sync takes all, files or programs");
            return 2;
        }
        // Read only inside this branch, so --quit-after-sync has no effect here unless --sync is
        // given too.
        const bool quitAfter = options.isSet(quitAfterSync);
        // The run is only stored here and starts when the callback is invoked. The kind and the
        // flag are captured by value because they belong to this block and are gone by then; the
        // program lives until main returns.
        program.onStarted = [&program, kind, quitAfter] {
            kirn::SyncAtStart(program.PresentationController(), *kind, [quitAfter](bool success) {
                if (quitAfter)
                    kirn::RequestProgramExit(success ? 0 : 1);
            });
        };
    }
    // The report page's local server listens on 127.0.0.1 from here to the end.
    const kirn::ProgramComposition composition(program, kirn::TReportRESTServer::kReportPort);
    kirn::TViewMain window(program);
    // This is a reference to shared services, not a copy. The functions set below capture the
    // local program and window by reference, so they must be cleared before main returns.
    kirn::ShellServices &services = kirn::GetShellServices();
    services.presentHome = [&program] { program.PresentationController().Home(); };
    // Settings may be null; the user name is then empty.
    services.userName = [&program] { return program.Settings() ? program.Settings()->Username() : QString(); };
    services.imageListPicture = [&window](int index) { return window.ImageListPicture(index); };
    window.show();

    const int result = QApplication::exec();
    kirn::SetExceptionReporter({});
    // Drops the functions that refer to the program and the window while both still exist, as they
    // are destroyed only after the return.
    services = {};
    kirn::Log(kirn::ltInfo, QStringLiteral("KIRN ended"));
    kirn::FinalizeLog();
    return result;
}
