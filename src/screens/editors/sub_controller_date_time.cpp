/*
 * Builds two dialogs that edit a date and a time, and lets Done act only on a value that was
 * really changed. The opener fills dto first, because CreateFrame copies it into the edits and
 * then remembers in shown what those edits give back. DoOk reads the edits the same way and
 * compares the result with shown. From there the paths part: the assessment dialog converts to UTC
 * and writes into the current file's configuration itself, while the installation dialog touches
 * no file and leaves its result in dto for the opener to read after closing.
 */
#include "screens/editors/sub_controller_date_time.h"

#include "app/controls/palette.h"
#include "app/controls/veltrin_button.h"
#include "app/dialog_service.h"
#include "app/guarded_call.h"
#include "app/vo_application.h"
#include "helpers/log.h"
#include "model/ibf_file.h"
#include "model/json/json_marshaller.h"
#include "model/json/stage_models.h"

#include <QCalendarWidget>
#include <QDateEdit>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace kirn {

namespace {

const QString kUnreadableConfiguration
    = QStringLiteral("The configuration of this file cannot be read. The assessment date was not changed.");

TVeltrinButton *dialogButton(QWidget *parent, const char *name, const QString &text)
{
    auto *button = new TVeltrinButton(parent);
    button->setObjectName(QString::fromUtf8(name));
    button->setText(text);
    button->SetBackgroundColor(kLightGrey);
    button->SetShowFill(true);
    // The width follows the text but never drops below 80 pixels: a text 70 pixels wide gives 94,
    // one 40 pixels wide gives 80 rather than 64.
    button->setFixedSize(qMax(80, button->fontMetrics().horizontalAdvance(text) + 24), 40);
    return button;
}

QLabel *titleLabel(QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QStringLiteral("lblTitle"));
    QFont font = label->font();
    font.setPixelSize(18);
    label->setFont(font);
    label->setWordWrap(true);
    return label;
}

// The style rule selects by object name, so the background applies to this frame alone. Without
// the selector it would also reach the labels, edits and buttons inside. The object name and the
// name in the rule must therefore stay the same.
void styleFrame(QFrame *frame, const char *name)
{
    frame->setObjectName(QString::fromUtf8(name));
    frame->setStyleSheet(
        QStringLiteral("QFrame#%1 { background: %2; }").arg(QString::fromUtf8(name), StyleSheetColor(kFrameGrey)));
}

// The receiver is the context of the connection, so the action, which captures the dialog, is not
// run once the dialog is destroyed. The lambda keeps only the pointer place, not a copy of its
// text: pass a string literal or something else that outlives the connection.
void connectGuarded(QAbstractButton *button, QObject *receiver, const char *place, std::function<void()> action)
{
    QObject::connect(button, &QAbstractButton::clicked, receiver,
        [place, action] { GuardedCall(QString::fromUtf8(place), action); });
}

DateTime editedValue(const QDateEdit *date, const QTimeEdit *time)
{
    return DateTime::fromDateAndTime(date->date(), time->time());
}

// The date edit's lowest value stands for "no date": it shows as an empty field. The zero date
// (30 Dec 1899) is that value, so no date of the data ever looks like one.
const QDate kNoDate(1899, 12, 30);

// Opens the calendar of an empty date edit at the current month rather than at Dec 1899.
class NoDateCalendarPage : public QObject {
public:
    // The edit is the parent and deletes this object, which is why callers keep no pointer to it.
    // Calendar popup must already be switched on for the edit, since calendarWidget() returns null
    // before that.
    NoDateCalendarPage(QDateEdit *edit)
        : QObject(edit)
        , m_edit(edit)
    {
        edit->calendarWidget()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Checked at each opening, so an edit that has a date by then keeps its own month. Only
        // the page turns, not the selected date: looking at the calendar and leaving it still
        // counts as no date.
        if (event->type() == QEvent::Show && m_edit->date() == kNoDate) {
            const QDate today = QDate::currentDate();
            static_cast<QCalendarWidget *>(watched)->setCurrentPage(today.year(), today.month());
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QDateEdit *m_edit;
};

} // namespace

TSubViewFrmFileAssessmentDateTime::TSubViewFrmFileAssessmentDateTime(QWidget *parent)
    : QFrame(parent)
{
    styleFrame(this, "TSubViewFrmFileAssessmentDateTime");
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(20, 16, 20, 16);
    lblTitle = titleLabel(this);
    lblTitle->setText(QStringLiteral("Project Assessment Date"));
    column->addWidget(lblTitle);
    DateEdit1 = new QDateEdit(this);
    DateEdit1->setObjectName(QStringLiteral("DateEdit1"));
    DateEdit1->setCalendarPopup(true);
    DateEdit1->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    DateEdit1->setMinimumDate(kNoDate);
    // A single space, because Qt treats an empty special value text as none and would show the
    // date 1899-12-30 itself.
    DateEdit1->setSpecialValueText(QStringLiteral(" "));
    new NoDateCalendarPage(DateEdit1);
    column->addWidget(DateEdit1);
    TimeEdit1 = new QTimeEdit(this);
    TimeEdit1->setObjectName(QStringLiteral("TimeEdit1"));
    TimeEdit1->setDisplayFormat(QStringLiteral("HH:mm"));
    column->addWidget(TimeEdit1);
    column->addStretch(1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    btnDone = dialogButton(this, "btnDone", QStringLiteral("Done"));
    buttons->addWidget(btnDone);
    column->addLayout(buttons);
}

TSubControllerAssessmentDateTime::TSubControllerAssessmentDateTime(QObject *parent)
    : TSubDialog(parent)
{
}

// Shows the stored UTC moment in local time: 22:30 UTC on 1 March appears as 00:30 on 2 March in a
// zone two hours ahead. With a zero date the time edit keeps its initial midnight, which is what
// gets stored if the person then picks a date and leaves the time alone.
QWidget *TSubControllerAssessmentDateTime::CreateFrame(QWidget *overlay)
{
    view = new TSubViewFrmFileAssessmentDateTime(overlay);
    if (dto.assessmentDateTime.isZero()) {
        view->DateEdit1->setDate(kNoDate);
    } else {
        const DateTime local = UtcToLocal(dto.assessmentDateTime);
        view->DateEdit1->setDate(local.date());
        view->TimeEdit1->setTime(local.time());
    }
    // Read back from the edits instead of taken from dto, so anything the edits adjust is the same
    // on both sides when DoOk compares.
    shown = editedValue(view->DateEdit1, view->TimeEdit1);
    // A time without a date has no moment to store: the time is set once a date is picked.
    const auto enableTime = [this] { view->TimeEdit1->setEnabled(view->DateEdit1->date() != kNoDate); };
    // Called once by hand, since the date was set before the signal was connected.
    enableTime();
    connect(view->DateEdit1, &QDateEdit::dateChanged, view, enableTime);
    connectGuarded(view->btnDone, this, "TSubControllerAssessmentDateTime.DoOk", [this] { DoOk(); });
    return view;
}

// Ends in one of three ways: closes with nothing stored, stays open so that another time can be
// chosen, or stores and closes. The checks that can fail all come before the file is marked or
// set, so an early return leaves it as it was.
void TSubControllerAssessmentDateTime::DoOk()
{
    if (IsClosed())
        return;
    // No date picked, or the date shown kept: the file keeps what it had, unmarked.
    if (view->DateEdit1->date() == kNoDate || editedValue(view->DateEdit1, view->TimeEdit1) == shown) {
        Close();
        return;
    }
    // Null for a local time the clocks jump over: where they go from 02:00 to 03:00, 02:30 on that
    // day gives null. The dialog then stays open with the entry still in place.
    const Nullable<DateTime> utc = LocalToUtc(editedValue(view->DateEdit1, view->TimeEdit1));
    if (utc.isNull()) {
        // The hour skipped when daylight-saving time begins has no moment to store.
        GDialogService().ShowMessage(
            QStringLiteral("This time does not exist in the local time zone. Please choose another time."));
        return;
    }
    TIBF_File *file = GApplication->CurrentFile();
    std::unique_ptr<JSONModel_FileConfigItems> configuration;
    try {
        configuration = JSONModel_FileConfigItems::FromString(file->Configuration().valueOrDefault());
    } catch (const JsonReadError &) {
        // A configuration that does not read is left as it is, as the dashboard leaves it: writing
        // the date would put a new one in its place. The dashboard logs it when it reads it again.
        GDialogService().ShowMessage(kUnreadableConfiguration);
        Close();
        return;
    }
    // Changes only the parsed copy. The file gets the date when the whole configuration is written
    // back as text below, and SaveAnchor comes after that so that it runs with the new text in
    // place.
    configuration->GetEnsuredStage(configuration->GetLastStageID()).assessmentDateTime = utc.value();
    GApplication->MarkCurrentFileAsChanged();
    file->SetConfiguration(configuration->ToString());
    GApplication->SaveAnchor();
    Close();
}

TSubViewFrmInstallationDateTime::TSubViewFrmInstallationDateTime(QWidget *parent)
    : QFrame(parent)
{
    styleFrame(this, "TSubViewFrmInstallationDateTime");
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(20, 16, 20, 16);
    // Left without text here, as the title includes the caption from dto and is set in
    // CreateFrame.
    lblTitle = titleLabel(this);
    column->addWidget(lblTitle);
    auto *row = new QHBoxLayout;
    DEInstallationDate = new QDateEdit(this);
    DEInstallationDate->setObjectName(QStringLiteral("DEInstallationDate"));
    DEInstallationDate->setCalendarPopup(true);
    DEInstallationDate->setDisplayFormat(QLocale().dateFormat(QLocale::LongFormat));
    // An item installed without a time shows no date rather than 30 Dec 1899.
    DEInstallationDate->setMinimumDate(kNoDate);
    DEInstallationDate->setSpecialValueText(QStringLiteral(" "));
    new NoDateCalendarPage(DEInstallationDate);
    row->addWidget(DEInstallationDate, 1);
    TEInstallationTime = new QTimeEdit(this);
    TEInstallationTime->setObjectName(QStringLiteral("TEInstallationTime"));
    TEInstallationTime->setDisplayFormat(QStringLiteral("HH:mm"));
    row->addWidget(TEInstallationTime);
    btnNow = dialogButton(this, "btnNow", QStringLiteral("Now"));
    row->addWidget(btnNow);
    column->addLayout(row);
    column->addStretch(1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    btnDone = dialogButton(this, "btnDone", QStringLiteral("Done"));
    btnCancel = dialogButton(this, "btnCancel", QStringLiteral("Cancel"));
    btnCancel->SetTextColor(kRed);
    buttons->addWidget(btnDone);
    buttons->addWidget(btnCancel);
    column->addLayout(buttons);
}

TSubControllerInstallationDateTime::TSubControllerInstallationDateTime(QObject *parent)
    : TSubDialog(parent)
{
}

// Shows the date and time exactly as dto holds them. Unlike the assessment dialog, the time edit
// stays enabled without a date; a time entered alone is dropped in DoOk.
QWidget *TSubControllerInstallationDateTime::CreateFrame(QWidget *overlay)
{
    view = new TSubViewFrmInstallationDateTime(overlay);
    view->lblTitle->setText(QStringLiteral("Installation Date/Time for ") + dto.caption);
    view->DEInstallationDate->setDate(dto.installationDateTime.date());
    view->TEInstallationTime->setTime(dto.installationDateTime.time());
    shown = editedValue(view->DEInstallationDate, view->TEInstallationTime);
    connectGuarded(view->btnNow, this, "TSubControllerInstallationDateTime.DoNow", [this] { DoNow(); });
    connectGuarded(view->btnDone, this, "TSubControllerInstallationDateTime.DoOk", [this] { DoOk(); });
    connectGuarded(view->btnCancel, this, "TSubControllerInstallationDateTime.DoCancel", [this] { DoCancel(); });
    return view;
}

// Fills the edits only. Nothing reaches dto until Done, so Cancel still discards it.
void TSubControllerInstallationDateTime::DoNow()
{
    const DateTime now = DateTime::currentLocal();
    view->DEInstallationDate->setDate(now.date());
    view->TEInstallationTime->setTime(now.time());
}

// Reports through dto, so the opener has to test doChange and not just assume that Done means a
// new value. Opened at 08:00 and closed with Done at 08:00, doChange is false and
// installationDateTime keeps its old value; with 08:15 on the same day it is true and the new
// value is there.
void TSubControllerInstallationDateTime::DoOk()
{
    if (IsClosed())
        return;
    view->btnDone->setEnabled(false);
    // Only a date and time the person picked is handed back to be stored: the one shown kept, or
    // no date, is no change.
    const DateTime picked = editedValue(view->DEInstallationDate, view->TEInstallationTime);
    dto.doChange = view->DEInstallationDate->date() != kNoDate && picked != shown;
    if (dto.doChange)
        dto.installationDateTime = picked;
    Close();
}

// Clears doChange explicitly, so a value set by the opener beforehand cannot pass for a change.
// The edits are not read, and installationDateTime stays as the opener gave it.
void TSubControllerInstallationDateTime::DoCancel()
{
    if (IsClosed())
        return;
    dto.doChange = false;
    Close();
}

} // namespace kirn
