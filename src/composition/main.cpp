// Program entry: sets up the log, shows the main window and runs the event loop.
#include "app/data_folder_claim.h"
#include "app/dialog_service.h"
#include "app/guarded_call.h"
#include "app/presentation_controller.h"
#include "app/program_exit.h"
#include "app/qt_message_log.h"
#include "app/signal_quit.h"
#include "composition/running_program.h"
#include "helpers/config_file.h"
#include "helpers/log.h"
#include "helpers/version_strings.h"
#include "model/local_database.h"
#include "model/store_check.h"
#include "platform/web/web_process.h"
#include "screens/case/sync_at_start.h"
#include "webservices/report_rest_server.h"

#include <QApplication>
#include <QCommandLineParser>

#include <cstdio>

#include <sys/stat.h>

int main(int argc, char *argv[])
{
    // What the program writes (the store, its logs, photos, catalogs, reports) holds clients'
    // names and addresses: other accounts of the machine neither read it nor enter its folders.
    ::umask(S_IRWXG | S_IRWXO);

    // "--server-url URL" replaces the settings' server address at start; Qt's own options pass.
    // Read before the application exists, so that "--help" needs no display.
    QCommandLineParser options;
    options.setApplicationDescription(QStringLiteral("KIRN, the field application for energy-efficiency programs."));
    // Only the long form: Qt's own one-dash options ("-stylesheet") would read as a cluster of
    // short ones holding "-h".
    const QCommandLineOption help(QStringLiteral("help"), QStringLiteral("Shows these options and ends"));
    options.addOption(help);
    const QCommandLineOption serverUrl(
        QStringLiteral("server-url"), QStringLiteral("Server address"), QStringLiteral("URL"));
    options.addOption(serverUrl);
    // "--sync all|files|programs" opens the synchronisation screen at start and presses that button;
    // "--quit-after-sync" ends the program after the run with the run's outcome as exit status.
    const QCommandLineOption sync(QStringLiteral("sync"),
        QStringLiteral("Synchronise at start: all, files or programs (the buttons of the synchronisation screen)"),
        QStringLiteral("RUN"));
    const QCommandLineOption quitAfterSync(QStringLiteral("quit-after-sync"),
        QStringLiteral("End after the run of --sync, with exit status 0 when the run stored all it brought, 1 when "
                       "it failed or did not store everything (a file from the server left out, the device's clock "
                       "far from the server's: the log names it), 2 for a --sync run it does not know"));
    options.addOption(sync);
    options.addOption(quitAfterSync);
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    options.parse(arguments);
    if (options.isSet(help)) {
        std::fputs(qPrintable(options.helpText()), stdout);
        return 0;
    }

    kirn::web::PrepareWebProcess();
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("KIRN"));
    kirn::InstallQuitOnTerminationSignals();

    kirn::InitializeLog();
    // The web engine's lines and the report page's console belong in the log, not on the terminal.
    kirn::InstallQtMessageLog();
    kirn::Log(kirn::ltInfo, QStringLiteral("KIRN started, version %s (%s)"),
        { kirn::GetVersionString(), kirn::GetBuildString() });
    if (kirn::web::RunsAsRoot())
        kirn::Log(kirn::ltInfo, QStringLiteral("Running as root: the web engine's sandbox is off"));
    kirn::SetExceptionReporter([](const QString &message) { kirn::GDialogService().ShowMessage(message); });

    std::optional<kirn::TSyncRunKind> syncKind;
    if (options.isSet(sync)) {
        syncKind = kirn::SyncRunKindOfOption(options.value(sync));
        if (!syncKind) {
            kirn::Log(kirn::ltInfo, QStringLiteral("Unknown --sync run: %s"), { options.value(sync) });
            qCritical("--sync takes all, files or programs");
            return 2;
        }
    }

    // Nothing opens the store of a folder this program cannot write or another one works in.
    const kirn::DataFolderClaim claim(kirn::ConfigFile::dataFolder());
    if (!claim.IsHeld()) {
        kirn::SayStartRefused(claim.Problem(), !options.isSet(quitAfterSync));
        kirn::FinalizeLog();
        return 1;
    }
    // The store is checked while the window is built; its opening takes the findings.
    kirn::StartStoreCheckAhead(kirn::TLocalDatabase::FileNameOf(kirn::LocalDatabaseSetup()));

    // The report page's local server listens on 127.0.0.1 from here to the end.
    kirn::RunningProgram running(kirn::TReportRESTServer::kReportPort);
    running.EndOnTerminationSignals();
    kirn::TVOApplication &program = running.application();
    program.StartupObject().serverUrlOverride = options.value(serverUrl);
    if (syncKind) {
        const bool quitAfter = options.isSet(quitAfterSync);
        // A run on a store that replaced a damaged one has not brought the worker's data over.
        kirn::ArrangeSyncAtStart(program, *syncKind, [quitAfter, &program](bool success) {
            if (quitAfter)
                kirn::RequestProgramExit(success && program.DamagedStoreCopy().isEmpty() ? 0 : 1);
        });
    }
    running.window().show();

    const int result = QApplication::exec();
    kirn::SetExceptionReporter({});
    kirn::Log(kirn::ltInfo, QStringLiteral("KIRN ended"));
    kirn::FinalizeLog();
    return result;
}
