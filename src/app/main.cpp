// Program entry: sets up the log, shows the main window and runs the event loop.
#include "app/icon_font.h"
#include "app/signal_quit.h"
#include "helpers/log.h"
#include "helpers/version_strings.h"
#include "platform/web/web_process.h"

#include <QApplication>
#include <QMainWindow>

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
    kirn::RegisterIconFont();

    QMainWindow window;
    window.setWindowTitle(QStringLiteral("KIRN"));
    window.resize(1280, 800);
    window.show();

    const int result = QApplication::exec();
    kirn::Log(kirn::ltInfo, QStringLiteral("KIRN ended"));
    kirn::FinalizeLog();
    return result;
}
