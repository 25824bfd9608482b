/*
 * Builds the form for the application's current operating schedule and moves its name and yearly
 * hours between the boxes and the model. The frame's constructor lays out the widgets, then makes
 * and registers the controller. PrepareView creates the header part that BeforeEnterView
 * initialises, and AfterEnterView fills the boxes and records the state as shown. CanLeaveView
 * writes the boxes back through WriteForm, refuses to leave on invalid hours and stores the file.
 * If the hours differ, it also asks whether items should follow, and handles the answer in a
 * closure that does not depend on the screen.
 */
#include "screens/case/view_edit_operating_schedule.h"

#include "app/as_shown_state.h"

#include "app/controls/content_header.h"
#include "app/controls/controller_part_tool_header.h"
#include "app/controls/nav_header_client_info.h"
#include "app/controls/navigation_header.h"
#include "app/controls/palette.h"
#include "app/controls/sidebar.h"
#include "app/controls/tool_header.h"
#include "app/controls/veltrin_image_button.h"
#include "app/dialog_service.h"
#include "app/guarded_call.h"
#include "app/operating_schedule_ux_helper.h"
#include "app/presentation_controller.h"
#include "app/vo_application.h"
#include "components/ui_font.h"
#include "helpers/number_text.h"
#include "model/ibf_file.h"
#include "model/ibf_operating_schedule.h"
#include "screens/case/controller_operating_schedules.h"
#include "screens/case/new_operating_schedule.h"
#include "screens/case/screen_rows.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace kirn {

TViewEditOperatingSchedule::TViewEditOperatingSchedule(
    QWidget *parent, TPresentationController &presentation, TVOApplication &application)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("ViewEditOperatingSchedule"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    ToolHeader1 = AddToolHeaderRow(this, layout);
    NavigationHeader1 = AddNavigationHeaderRow(this, layout);
    const EditScreenBody body = AddEditScreenBody(this, layout, 8);
    Sidebar1 = body.sidebar;
    ContentHeader1 = body.contentHeader;
    edtScheduleName = AddLabelledEdit(
        this, body.form, QStringLiteral("Schedule Name"), NewTextEdit(this, QStringLiteral("edtScheduleName")));
    edtHoursPerYear = AddLabelledEdit(this, body.form, QStringLiteral("Hours Per Year"),
        NewNumberEdit(this, QStringLiteral("edtHoursPerYear"), QString()));
    body.form->addStretch(1);

    // The controller comes last because it is given the finished frame. Registration passes a
    // plain pointer and the frame keeps ownership, so the registered pointer is valid only as long
    // as the frame lives.
    m_controller = std::make_unique<TControllerViewEditOperatingSchedule>(*this, presentation, application);
    presentation.RegisterViewController(TViewEnum::ViewEditOperatingSchedule, m_controller.get());
}

TViewEditOperatingSchedule::~TViewEditOperatingSchedule() = default;

TControllerViewEditOperatingSchedule::TControllerViewEditOperatingSchedule(
    TViewEditOperatingSchedule &view_, TPresentationController &presentation, TVOApplication &application)
    : view(view_)
    , m_presentation(presentation)
    , m_application(application)
{
}

TControllerViewEditOperatingSchedule::~TControllerViewEditOperatingSchedule() = default;

void TControllerViewEditOperatingSchedule::PrepareView()
{
    // Must run before BeforeEnterView, which dereferences cpToolHeader without a check.
    cpToolHeader = std::make_unique<TControllerPartToolHeader>(view.ToolHeader1);
    ConnectBackButton(
        view.NavigationHeader1, QStringLiteral("TControllerViewEditOperatingSchedule.DoBack"), [this] { DoBack(); });
    view.ContentHeader1->Setup(
        QStringLiteral("View/Edit an Operating Schedule"), QString(), QStringLiteral("D"), kFrameGrey);
}

void TControllerViewEditOperatingSchedule::BeforeEnterView()
{
    cpToolHeader->Initialize();
    FillNavHeaderWithClientInfo(view.NavigationHeader1, m_application.CurrentFile());
}

void TControllerViewEditOperatingSchedule::AfterEnterView()
{
    TIBF_OperatingSchedule *schedule = m_application.currentOperatingSchedule;
    view.edtScheduleName->setText(schedule ? schedule->Name() : QString());
    view.edtHoursPerYear->setText(FloatToText(schedule ? schedule->HoursPerYear().valueOrDefault() : 0));
    // Drops the state of the previous visit first, so that a visit without a schedule or file is
    // not compared with an older one.
    shown.reset();
    if (schedule && m_application.CurrentFile()) {
        shown = std::make_unique<AsShownState>();
        shown->Watch(m_application.CurrentFile());
        shown->Watch(schedule);
        // The callback runs the same WriteForm as leaving does, so what the boxes alone would
        // write, such as 0 for unset hours, can be told apart from what the user typed.
        shown->TakeAsShownFrom([this, schedule] { WriteForm(*schedule); });
    }
}

// Reads the hours before it sets anything: when they cannot be read, the schedule keeps its old
// name as well as its old hours.
bool TControllerViewEditOperatingSchedule::WriteForm(TIBF_OperatingSchedule &schedule)
{
    double hours = 0;
    if (!ReadHoursPerYear(view.edtHoursPerYear, hours))
        return false;
    schedule.SetName(view.edtScheduleName->text());
    schedule.SetHoursPerYear(hours);
    return true;
}

bool TControllerViewEditOperatingSchedule::CanLeaveView()
{
    TIBF_OperatingSchedule *schedule = m_application.currentOperatingSchedule;
    TIBF_File *file = m_application.CurrentFile();
    // Without a schedule or a file there is nothing to store, so leaving is allowed whatever the
    // boxes hold.
    if (!schedule || !file)
        return true;
    // Must be read before WriteForm overwrites the hours; it is both the comparison value and the
    // key for finding the items to change.
    const double oldHours = schedule->HoursPerYear().valueOrDefault();
    if (!WriteForm(*schedule)) {
        TOperatingScheduleUXHelper::ShowNotAValidValueMessage(view.edtHoursPerYear->text());
        return false;
    }
    // A look (nothing typed) stores nothing: unset hours shown "0" stay unset.
    if (shown && !shown->WriteBack())
        return true;
    const double newHours = schedule->HoursPerYear().valueOrDefault();
    // The schedule itself is stored before the question is asked, so answering No, or answering
    // late, does not lose the new name or hours.
    m_application.UpdateHash(file, false, true);
    m_application.SaveAnchor();
    // A change of name alone asks nothing. Going from 2000 to 2500 hours asks, while typing 2000
    // over 2000 compares equal and does not.
    if (newHours != oldHours) {
        // The answer may come after the screen was left: the closure holds what it changes.
        TVOApplication *application = &m_application;
        // Copied by value now, so the closure does not need the schedule when the answer arrives.
        const Nullable<double> hours = schedule->HoursPerYear();
        // CanLeaveView does not wait for the answer: it returns true below, whatever the user
        // chooses later.
        GDialogService().MessageDialog(OperatingScheduleChangeQuestion(oldHours, newHours), QMessageBox::Question,
            QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes,
            [application, file, oldHours, hours](QMessageBox::StandardButton answer) {
                GuardedCall(QStringLiteral("TControllerViewEditOperatingSchedule.CanLeaveView"), [&] {
                    // Any answer but Yes leaves the items at their old hours while the schedule
                    // keeps the new ones.
                    if (answer != QMessageBox::Yes)
                        return;
                    ApplyOperatingScheduleToItems(file, oldHours, hours);
                    // The items changed after the first store, so the hash and the anchor have to
                    // be brought up to date a second time.
                    application->UpdateHash(file, false, true);
                    application->SaveAnchor();
                });
            });
    }
    return true;
}

void TControllerViewEditOperatingSchedule::DoBack()
{
    m_presentation.BackWithWaitMessage(CWaitMessage);
}

} // namespace kirn
