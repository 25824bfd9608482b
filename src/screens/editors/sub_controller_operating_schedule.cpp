/*
 * Takes annual hours and peak hours from the user and hands them back through dto. CreateFrame
 * fills the fields from dto and the current file's schedules, then keeps the two texts as shown.
 * While the dialog is open, TOperatingScheduleUXHelper handles edits of the hours and choices in
 * the schedule box. DoOk compares the texts with those kept and writes back only the numbers whose
 * text differs; DoCancel clears the change flags.
 */
#include "screens/editors/sub_controller_operating_schedule.h"

#include "app/controls/palette.h"
#include "app/controls/veltrin_button.h"
#include "app/guarded_call.h"
#include "app/nullable_double_text.h"
#include "app/operating_schedule_ux_helper.h"
#include "app/vo_application.h"
#include "model/ibf_file.h"
#include "model/ibf_operating_schedule.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace kirn {

namespace {
constexpr TAlphaColor kCrimson = 0xFFDC143C;

// The validator belongs to the edit and goes with it. Its pattern also accepts an empty text, so
// the field can be cleared. It restrains typing only: a text set by the code is shown even if it
// holds a decimal point.
QLineEdit *hoursEdit(QWidget *parent, const QString &name, const QString &prompt)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setPlaceholderText(prompt);
    edit->setInputMethodHints(Qt::ImhDigitsOnly);
    // Whole hours only: the key filter lets digits through and nothing else.
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edit));
    return edit;
}

// The typed hours; 0 for an empty text or one that is not a number.
double hoursOf(const QLineEdit *edit)
{
    double value = 0;
    if (!TOperatingScheduleUXHelper::TryGetValueFromEdit(edit, value))
        return 0;
    return value;
}

} // namespace

TSubViewFrmOperatingSchedule::TSubViewFrmOperatingSchedule(QWidget *parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("TSubViewFrmOperatingSchedule"));
    // Limited to the dialog's own object name, so that the child widgets keep their backgrounds.
    setStyleSheet(QStringLiteral("QFrame#TSubViewFrmOperatingSchedule { background: white; }"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);

    lblTitle = new QLabel(this);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    QFont titleFont = lblTitle->font();
    titleFont.setPointSize(18);
    lblTitle->setFont(titleFont);
    lblTitle->setWordWrap(true);
    column->addWidget(lblTitle);

    column->addWidget(new QLabel(QStringLiteral("Operating Schedule"), this));
    cbOperatingSchedules = new QComboBox(this);
    cbOperatingSchedules->setObjectName(QStringLiteral("cbOperatingSchedules"));
    column->addWidget(cbOperatingSchedules);

    column->addWidget(new QLabel(QStringLiteral("Total Annual Hours"), this));
    edtHoursPerYear = hoursEdit(this, QStringLiteral("edtHoursPerYear"), QStringLiteral("Total Hours per Year"));
    column->addWidget(edtHoursPerYear);

    column->addWidget(new QLabel(QStringLiteral("Total Annual Peak Hours"), this));
    edtPeakHoursPerYear
        = hoursEdit(this, QStringLiteral("edtPeakHoursPerYear"), QStringLiteral("Total Peak Hours per Year"));
    column->addWidget(edtPeakHoursPerYear);

    memComment = new QPlainTextEdit(this);
    memComment->setObjectName(QStringLiteral("memComment"));
    memComment->setReadOnly(true);
    memComment->setFrameShape(QFrame::NoFrame);
    // A line longer than the dialog is wide (a tablet with larger type) wraps rather than bringing
    // a horizontal scroll bar.
    memComment->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    memComment->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    SetFontColor(memComment, kCrimson);
    // The stretch gives the note the spare height, and the fields above keep their natural size.
    column->addWidget(memComment, 1);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    btnDone = new TVeltrinButton(this);
    btnDone->setObjectName(QStringLiteral("btnDone"));
    btnDone->setText(QStringLiteral("Done"));
    btnDone->setFixedSize(100, 40);
    btnCancel = new TVeltrinButton(this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnCancel->setText(QStringLiteral("Cancel"));
    btnCancel->SetTextColor(kRed);
    btnCancel->setFixedSize(100, 40);
    buttons->addWidget(btnDone);
    buttons->addWidget(btnCancel);
    column->addLayout(buttons);
}

TSubControllerOperatingSchedule::TSubControllerOperatingSchedule(QObject *parent)
    : TSubDialog(parent)
{
}

QWidget *TSubControllerOperatingSchedule::CreateFrame(QWidget *overlay)
{
    view = new TSubViewFrmOperatingSchedule(overlay);
    view->lblTitle->setText(QStringLiteral("Operating Schedule for ") + dto.caption);
    view->memComment->setPlainText(dto.comment);
    view->edtPeakHoursPerYear->setText(NullableDoubleToString(dto.operatingHoursPerYearInPeak));

    // Without a current file the list of schedules stays empty and hours can still be typed.
    TIBF_File *file = GApplication ? GApplication->CurrentFile() : nullptr;
    // The list holds plain pointers and the dialog deletes none of them. The same list goes to the
    // helper when the box is filled and on later changes.
    if (file) {
        for (TIBF_OperatingSchedule *schedule : file->Operating_Schedules())
            schedules.append(schedule);
    }
    // Fills the box with "Manual Entry" first and writes the hours into the edit.
    TOperatingScheduleUXHelper::FillComboboxWithOperatingSchedules(
        view->cbOperatingSchedules, view->edtHoursPerYear, schedules, dto.operatingHoursPerYear, true);

    // Read back after both edits are filled. Taken earlier, hoursShown would be empty and an
    // untouched 4000 would come back as a change.
    hoursShown = view->edtHoursPerYear->text();
    inPeakShown = view->edtPeakHoursPerYear->text();

    connect(view->btnDone, &QAbstractButton::clicked, this,
        [this] { GuardedCall(QStringLiteral("TSubControllerOperatingSchedule.DoOk"), [this] { DoOk(); }); });
    connect(view->btnCancel, &QAbstractButton::clicked, this,
        [this] { GuardedCall(QStringLiteral("TSubControllerOperatingSchedule.DoCancel"), [this] { DoCancel(); }); });
    // textEdited reports typing and not setText, so hours written by the code do not run this
    // handler.
    connect(view->edtHoursPerYear, &QLineEdit::textEdited, this, [this] {
        GuardedCall(QStringLiteral("TSubControllerOperatingSchedule.DoOPEdtHoursPerYearChange"),
            [this] { DoOPEdtHoursPerYearChange(); });
    });
    // activated reports a choice by the user and not a change of index made by the code, so the
    // two handlers do not set each other off.
    connect(view->cbOperatingSchedules, &QComboBox::activated, this, [this] {
        GuardedCall(QStringLiteral("TSubControllerOperatingSchedule.DoOPCBHoursPerYearChange"),
            [this] { DoOPCBHoursPerYearChange(); });
    });
    return view;
}

void TSubControllerOperatingSchedule::DoOPEdtHoursPerYearChange()
{
    TOperatingScheduleUXHelper::OperatingScheduleValueEditorChange(
        schedules, view->cbOperatingSchedules, view->edtHoursPerYear);
}

// Hours that the helper puts into the edit count as a change just like typed ones, because DoOk
// looks at the text and not at how it got there.
void TSubControllerOperatingSchedule::DoOPCBHoursPerYearChange()
{
    TOperatingScheduleUXHelper::OperatingScheduleComboboxChange(
        schedules, view->cbOperatingSchedules, view->edtHoursPerYear);
}

void TSubControllerOperatingSchedule::DoOk()
{
    // A second Done after closing must not work out the flags again.
    if (IsClosed())
        return;
    view->btnDone->setEnabled(false);
    // A number left as it was shown is no change, whatever its spelling.
    dto.hoursChanged = view->edtHoursPerYear->text() != hoursShown;
    // Each number has its own flag. If the hours go from 4000 to 4200 and the peak hours are left
    // alone, hoursChanged and doChange are true, inPeakChanged is false, and
    // operatingHoursPerYearInPeak keeps the value it came with.
    dto.inPeakChanged = view->edtPeakHoursPerYear->text() != inPeakShown;
    dto.doChange = dto.hoursChanged || dto.inPeakChanged;
    // A field the user emptied differs from a shown number, so it counts as changed and is handed
    // back as 0.
    if (dto.hoursChanged)
        dto.operatingHoursPerYear = hoursOf(view->edtHoursPerYear);
    if (dto.inPeakChanged)
        dto.operatingHoursPerYearInPeak = hoursOf(view->edtPeakHoursPerYear);
    Close();
}

void TSubControllerOperatingSchedule::DoCancel()
{
    if (IsClosed())
        return;
    // The two numbers need no restoring, since DoOk is the one place here that writes them.
    dto.doChange = false;
    dto.hoursChanged = false;
    dto.inPeakChanged = false;
    Close();
}

} // namespace kirn
