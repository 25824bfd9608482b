// Program entry: sets up the log, shows the main window and runs the event loop.
#include "app/controller_main.h"
#include "app/dialog_service.h"
#include "app/guarded_call.h"
#include "app/icon_font.h"
#include "app/main_view_application.h"
#include "app/presentation_controller.h"
#include "app/shell_services.h"
#include "app/signal_quit.h"
#include "app/view_main.h"
#include "helpers/log.h"
#include "helpers/version_strings.h"
#include "platform/web/web_process.h"

#include <QApplication>

namespace {

// The application side of the main window: the presentation controller and the start-up, which
// prepares the screens and shows the first one.
class ProgramApplication : public kirn::MainViewApplication {
public:
    kirn::TPresentationController &PresentationController() override { return m_presentation; }
    void InitializeMainView(QWidget *, kirn::TControllerMain *controllerMain) override
    {
        m_presentation.controllerMain = controllerMain;
    }
    void SetPopover(QWidget *) override { }
    void SetIdleTickTime(const QDateTime &) override { }
    void Startup() override
    {
        m_presentation.InitializeControllers();
        m_presentation.PresentView(kirn::TViewEnum::Welcome);
    }

private:
    kirn::TPresentationController m_presentation;
};

} // namespace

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
    kirn::SetExceptionReporter([](const QString &message) { kirn::GDialogService().ShowMessage(message); });

    ProgramApplication program;
    kirn::TViewMain window(program);
    kirn::ShellServices &services = kirn::GetShellServices();
    services.presentHome = [&program] { program.PresentationController().Home(); };
    services.imageListPicture = [&window](int index) { return window.ImageListPicture(index); };
    window.show();

    const int result = QApplication::exec();
    kirn::SetExceptionReporter({});
    services = {};
    kirn::Log(kirn::ltInfo, QStringLiteral("KIRN ended"));
    kirn::FinalizeLog();
    return result;
}
