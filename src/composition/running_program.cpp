#include "composition/running_program.h"

#include "app/controls/icon_font.h"
#include "app/controls/shell_services.h"
#include "app/guarded_call.h"
#include "app/leaving_for_end.h"
#include "app/presentation_controller.h"
#include "app/program_exit.h"
#include "app/signal_quit.h"
#include "components/ui_font.h"
#include "model/vo_settings.h"
#include "platform/web/web_ready_window.h"

#include <QCoreApplication>

namespace kirn {

RunningProgram::RunningProgram(std::optional<int> reportPort)
    : m_composition(m_application, reportPort)
    , m_window(m_application)
{
    ShellServices &services = GetShellServices();
    services.presentHome = [this] { m_application.PresentationController().Home(); };
    services.userName = [this] { return m_application.Settings() ? m_application.Settings()->Username() : QString(); };
    services.imageListPicture = [this](int index) { return m_window.ImageListPicture(index); };
    // The proposal screen's report page comes into the window long after it shows.
    web::PrepareWindowForWebViews(&m_window);
}

bool RunningProgram::registerFonts()
{
    const bool usable = RegisterUiFont();
    RegisterIconFont();
    return usable;
}

void RunningProgram::EndOnTerminationSignals()
{
    SetTerminationSignalAction([this] {
        // A synchronisation run ends first.
        if (!IsSyncRunActive())
            LeaveForProgramEnd();
        RequestProgramExit(0);
    });
}

void RunningProgram::LeaveForProgramEnd()
{
    GuardedCall(QStringLiteral("RunningProgram.LeaveForProgramEnd"),
        [this] { kirn::LeaveForProgramEnd(&m_window, m_application.PresentationController()); });
    m_window.hide();
}

RunningProgram::~RunningProgram()
{
    SetTerminationSignalAction({});
    GetShellServices() = {};
    // Dialogs left at the end were released for later; they go now, while the store whose
    // objects they show is still there, not on a later turn of the event loop after it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace kirn
