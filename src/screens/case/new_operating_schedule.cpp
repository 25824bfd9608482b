/*
 * Builds the form for a new operating schedule and holds the controller that checks the input and
 * adds the schedule to the current file. PrepareView has to run before BeforeEnterView, which uses
 * the tool header part made there and clears the form. A schedule is added either by DoOk or, when
 * the person leaves another way with a valid form, by BeforeLeaveView; both go through Create. The
 * flags cancel and created are shared by these paths: once either is set, the leave hooks neither
 * check the form nor add a schedule.
 */
#include "screens/case/new_operating_schedule.h"

#include "app/controls/controller_part_tool_header.h"
#include "app/controls/tool_header.h"
#include "app/controls/veltrin_button.h"
#include "app/guarded_call.h"
#include "app/operating_schedule_ux_helper.h"
#include "app/presentation_controller.h"
#include "app/vo_application.h"
#include "components/ui_font.h"
#include "helpers/number_text.h"
#include "helpers/version_strings.h"
#include "model/ibf_file.h"
#include "model/ibf_operating_schedule.h"
#include "screens/case/create_form_footer.h"
#include "screens/case/screen_rows.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include <cmath>

namespace kirn {

// Needs both a successful conversion and a text that is not just blanks; infinite and not-a-number
// results are refused too. The output is written even when the result is false, so callers may use
// it only after true.
bool ReadHoursPerYear(const QLineEdit *edit, double &hours)
{
    bool ok = false;
    hours = TextToFloat(edit->text(), &ok);
    return ok && !edit->text().trimmed().isEmpty() && std::isfinite(hours);
}

QLineEdit *NewNumberEdit(QWidget *parent, const QString &name, const QString &prompt)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setPlaceholderText(prompt);
    edit->setFont(UiFont(16));
    edit->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    // With only digits and "." accepted, neither a minus sign nor an exponent can be typed. The
    // pattern still admits texts such as "1.2.3", which is why ReadHoursPerYear has to check the
    // conversion as well. The edit is the validator's parent and deletes it.
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.]*")), edit));
    return edit;
}

TNewOperatingSchedule::TNewOperatingSchedule(
    QWidget *parent, TPresentationController &presentation, TVOApplication &application)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("NewOperatingSchedule"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    ToolHeader1 = AddToolHeaderRow(this, layout);

    QVBoxLayout *form = AddCreateForm(this, layout, QStringLiteral("New Operating Schedule"));
    edtScheduleName = AddLabelledEdit(
        this, form, QStringLiteral("Schedule Name"), NewTextEdit(this, QStringLiteral("edtScheduleName")));
    edtHoursPerYear = AddLabelledEdit(this, form, QStringLiteral("Hours Per Year"),
        NewNumberEdit(this, QStringLiteral("edtHoursPerYear"), QString()));

    layoutError = new QWidget(this);
    layoutError->setObjectName(QStringLiteral("layoutError"));
    auto *errorRow = new QHBoxLayout(layoutError);
    errorRow->setContentsMargins(0, 0, 0, 0);
    lblError = new QLabel(layoutError);
    lblError->setObjectName(QStringLiteral("lblError"));
    lblError->setFont(UiFont(15));
    lblError->setWordWrap(true);
    lblError->setStyleSheet(QStringLiteral("color: #DC143C;"));
    errorRow->addWidget(lblError);
    form->addWidget(layoutError);

    const CreateFormFooter footer = AddCreateFormFooter(this, form, QStringLiteral("This Creates a New Operating Schedule in the File"));
    btnCancel = footer.cancel;
    btnContinue = footer.create;
    lblBuildNumber = footer.buildNumber;

    // Made after the widgets, because the controller reaches them through the view's public
    // pointers. The presentation controller gets a plain pointer; the unique_ptr of the view
    // remains the owner.
    m_controller = std::make_unique<TControllerNewOperatingSchedule>(*this, presentation, application);
    presentation.RegisterViewController(TViewEnum::NewOperatingSchedule, m_controller.get());
}

// Defined here because deleting through the unique_ptr needs the complete controller type, which
// the header declares only after this class.
TNewOperatingSchedule::~TNewOperatingSchedule() = default;

TControllerNewOperatingSchedule::TControllerNewOperatingSchedule(
    TNewOperatingSchedule &view_, TPresentationController &presentation, TVOApplication &application)
    : view(view_)
    , m_presentation(presentation)
    , m_application(application)
{
}

TControllerNewOperatingSchedule::~TControllerNewOperatingSchedule() = default;

// Meant to run once per controller: a second call would connect the buttons again, and one click
// would then run DoOk or DoBack twice.
void TControllerNewOperatingSchedule::PrepareView()
{
    cpToolHeader = std::make_unique<TControllerPartToolHeader>(view.ToolHeader1);
    QObject::connect(view.btnCancel, &QAbstractButton::clicked, view.btnCancel,
        [this] { GuardedCall(QStringLiteral("TControllerNewOperatingSchedule.DoBack"), [this] { DoBack(); }); });
    QObject::connect(view.btnContinue, &QAbstractButton::clicked, view.btnContinue,
        [this] { GuardedCall(QStringLiteral("TControllerNewOperatingSchedule.DoOk"), [this] { DoOk(); }); });
}

void TControllerNewOperatingSchedule::BeforeEnterView()
{
    cpToolHeader->Initialize();
    // The error row stays hidden until CheckForm has something to say.
    view.layoutError->hide();
    view.edtScheduleName->clear();
    view.edtHoursPerYear->clear();
    // Each visit starts without the mark of an earlier Cancel or Create.
    cancel = false;
    created = false;
}

bool TControllerNewOperatingSchedule::NameExists(const QString &name) const
{
    // The comparison is exact, so "Night", "night" and "Night " are three different names. The
    // current file is used without a null check; DoOk and both leave hooks test for it before they
    // get here.
    for (const TIBF_OperatingSchedule *schedule : m_application.CurrentFile()->Operating_Schedules()) {
        if (schedule->Name() == name)
            return true;
    }
    return false;
}

void TControllerNewOperatingSchedule::AddOperatingSchedule(const QString &name, double hoursPerYear)
{
    TIBF_File *file = m_application.CurrentFile();
    auto *schedule = new TIBF_OperatingSchedule;
    // Name and hours are set before the append, so code that reads the list finds them filled in;
    // the link to the file follows the append.
    schedule->SetName(name);
    schedule->SetHoursPerYear(hoursPerYear);
    file->Operating_Schedules().append(schedule);
    schedule->Set_File(file);
}

// Stops at the first problem, so one message is shown at a time. Name problems appear in the
// form's error row, a bad number in a message of the helper. The parameter holds the hours to pass
// to Create when the result is true.
bool TControllerNewOperatingSchedule::CheckForm(double &hours)
{
    const QString name = view.edtScheduleName->text();
    if (NameExists(name)) {
        view.lblError->setText(
            QStringLiteral("An operating schedule with the same name already exists. Please choose another name."));
        view.layoutError->show();
        return false;
    }
    if (name.isEmpty()) {
        view.lblError->setText(QStringLiteral("The operating schedule name must not be empty. Please enter a name."));
        view.layoutError->show();
        return false;
    }
    if (!ReadHoursPerYear(view.edtHoursPerYear, hours)) {
        TOperatingScheduleUXHelper::ShowNotAValidValueMessage(view.edtHoursPerYear->text());
        return false;
    }
    return true;
}

bool TControllerNewOperatingSchedule::IsFormEmpty() const
{
    // Blanks are not trimmed: a single blank as name counts as typed, so leaving then runs the
    // full check and is refused for the missing hours.
    return view.edtScheduleName->text().isEmpty() && view.edtHoursPerYear->text().isEmpty();
}

void TControllerNewOperatingSchedule::Create(double hours)
{
    TIBF_File *file = m_application.CurrentFile();
    AddOperatingSchedule(view.edtScheduleName->text(), hours);
    // Set directly after the append and before hashing and saving. Should one of those throw, the
    // schedule is already in the list, and leaving the screen must not append it again.
    created = true;
    m_application.UpdateHash(file, false, true);
    m_application.SaveAnchor();
}

void TControllerNewOperatingSchedule::DoOk()
{
    if (!m_application.CurrentFile())
        return;
    // Drops the mark of an earlier Cancel. If the form is now refused, a later attempt to leave
    // has to check it again instead of passing as cancelled.
    cancel = false;
    double hours = 0;
    if (!CheckForm(hours))
        return;
    // Runs before going back, so that created is already set when the leave hooks look at it.
    Create(hours);
    m_presentation.BackWithWaitMessage(CWaitMessage);
}

void TControllerNewOperatingSchedule::DoBack()
{
    // Set before going back: a leave hook that found it unset would check the typed form and add
    // it as a schedule.
    cancel = true;
    m_presentation.BackWithWaitMessage(CWaitMessage);
}

bool TControllerNewOperatingSchedule::CanLeaveView()
{
    // The file test comes before CheckForm, which reads the schedules of the current file.
    if (cancel || created || !m_application.CurrentFile() || IsFormEmpty())
        return true;
    double hours = 0;
    // For example, the name "Night" without hours shows the message about the value and keeps the
    // screen, while hours without a name show the error row. Nothing is created here; that is left
    // to BeforeLeaveView.
    return CheckForm(hours);
}

void TControllerNewOperatingSchedule::BeforeLeaveView()
{
    double hours = 0;
    // Repeats the conditions of CheckForm without its messages, since the screen is already being
    // left. ReadHoursPerYear also fills the hours that Create takes below, and the file test has
    // to stay ahead of NameExists.
    if (cancel || created || !m_application.CurrentFile() || IsFormEmpty()
        || !ReadHoursPerYear(view.edtHoursPerYear, hours) || view.edtScheduleName->text().isEmpty()
        || NameExists(view.edtScheduleName->text()))
        return;
    Create(hours);
}

} // namespace kirn
