/*
 * Shows a form for one area and, on Done, writes it into the area given in the dto or into a newly
 * created one. CreateFrame fills the widgets and remembers what they showed, since the later steps
 * compare against that state: DoLeave to tell an untouched form, DoOk to tell a look from an edit.
 * DoOk checks the name and numbers before it changes anything, then writes through WriteForm. If
 * the area's default operating hours changed, it asks whether the area's items should follow. A
 * change ends in Finish, which updates the file's hash, saves the anchor and closes.
 */
#include "screens/editors/sub_controller_lv_area_info.h"

#include "app/area_stages.h"
#include "app/controls/palette.h"
#include "app/controls/veltrin_button.h"
#include "app/dialog_service.h"
#include "app/guarded_call.h"
#include "app/nullable_double_text.h"
#include "app/operating_schedule_ux_helper.h"
#include "app/value_lists.h"
#include "app/vo_application.h"
#include "helpers/number_text.h"
#include "model/area_item_class_mappings.h"
#include "model/ibf_area.h"
#include "model/ibf_area_item.h"
#include "model/ibf_file.h"
#include "model/ibf_operating_schedule.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QUuid>
#include <QVBoxLayout>

namespace kirn {

namespace {
// Stands for "no measure group" and must stay the first entry of its combo box: loading and
// WriteForm recognise it by index 0, not by its text.
const QString kNoGroup = QStringLiteral("---");

TVeltrinButton *dialogButton(QWidget *parent, const char *name, const QString &text)
{
    auto *button = new TVeltrinButton(parent);
    button->setObjectName(QString::fromUtf8(name));
    button->setText(text);
    button->SetBackgroundColor(kLightGrey);
    button->SetShowFill(true);
    // The width follows the text with 24 pixels of room but never drops below 64: a 30 pixel text
    // gives 64, a 60 pixel text gives 84.
    button->setFixedSize(qMax(64, button->fontMetrics().horizontalAdvance(text) + 24), 40);
    return button;
}

QLineEdit *lineEdit(QWidget *parent, const char *name)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromUtf8(name));
    return edit;
}

// Dimensions: the numeric keyboard's characters only.
QLineEdit *dimensionEdit(QWidget *parent, const char *name)
{
    QLineEdit *edit = lineEdit(parent, name);
    edit->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    // The validator filters characters only, so texts such as "--" or "1.2.3" can still be typed.
    // Whether the text is a number is decided by readNumber on Done.
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.\\-]*")), edit));
    return edit;
}

// An empty text is no value; any other text must be a number.
bool readNumber(const QLineEdit *edit, Nullable<double> &value)
{
    // The return value separates two kinds of null: an empty field gives null and true, which
    // clears the stored value, while unreadable text gives null and false, which must stop the
    // commit.
    if (edit->text().isEmpty()) {
        value = Nullable<double>();
        return true;
    }
    value = StringToNullableDouble(edit->text());
    return value.hasValue();
}

} // namespace

// Creates the widgets and their layout only; values, list entries and signal connections come from
// CreateFrame.
TSubViewFrmLVAreaInfo::TSubViewFrmLVAreaInfo(QWidget *parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("TSubViewFrmLVAreaInfo"));
    // The selector uses the object name set just above, so the background applies to this frame
    // and is not inherited by the labels and fields inside it.
    setStyleSheet(QStringLiteral("QFrame#TSubViewFrmLVAreaInfo { background: %1; }").arg(StyleSheetColor(kFrameGrey)));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(16, 10, 16, 16);

    auto *top = new QHBoxLayout;
    top->addStretch(1);
    btnDone = dialogButton(this, "btnDone", QStringLiteral("Done"));
    btnCancel = dialogButton(this, "btnCancel", QStringLiteral("Cancel"));
    btnCancel->SetTextColor(kRed);
    top->addWidget(btnDone);
    top->addWidget(btnCancel);
    column->addLayout(top);

    lblTitle = new QLabel(QStringLiteral("Area Info"), this);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    QFont titleFont = lblTitle->font();
    titleFont.setPixelSize(18);
    lblTitle->setFont(titleFont);
    column->addWidget(lblTitle);

    auto *form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // The fixed label width with word wrap keeps long captions such as "Allowed Measure Group"
    // from pushing the fields to the right.
    auto row = [this, form](const char *label, QWidget *field) {
        auto *text = new QLabel(QString::fromUtf8(label), this);
        text->setFixedWidth(120);
        text->setWordWrap(true);
        form->addRow(text, field);
    };
    cbAreaType = new QComboBox(this);
    cbAreaType->setObjectName(QStringLiteral("cbAreaType"));
    row("Area Type", cbAreaType);
    edtAreaName = lineEdit(this, "edtAreaName");
    row("Area Name", edtAreaName);
    edtWidth = dimensionEdit(this, "edtWidth");
    row("Width", edtWidth);
    // Display only: WriteForm takes nothing from this label, and typing a new width or length does
    // not recalculate it.
    lblSquareFootage = new QLabel(this);
    lblSquareFootage->setObjectName(QStringLiteral("lblSquareFootage"));
    row("Square Footage", lblSquareFootage);
    edtHeight = dimensionEdit(this, "edtHeight");
    row("Height", edtHeight);
    // The area's Depth is called "Length" towards the user, here and in the message of
    // ReadTypedValues.
    edtDepth = dimensionEdit(this, "edtDepth");
    row("Length", edtDepth);
    // Hours and schedule name share one row because they are two ways to enter one value;
    // WriteForm stores only the number from the hours field.
    auto *schedule = new QWidget(this);
    auto *scheduleColumn = new QVBoxLayout(schedule);
    scheduleColumn->setContentsMargins(0, 0, 0, 0);
    // This field has no validator, unlike the dimensions, so any text can reach ReadTypedValues,
    // which has a separate message for it.
    edtHoursPerYear = lineEdit(schedule, "edtHoursPerYear");
    cbOperatingSchedules = new QComboBox(schedule);
    cbOperatingSchedules->setObjectName(QStringLiteral("cbOperatingSchedules"));
    scheduleColumn->addWidget(edtHoursPerYear);
    scheduleColumn->addWidget(cbOperatingSchedules);
    row("Operating Schedule", schedule);
    lblAreaCount = new QLabel(this);
    lblAreaCount->setObjectName(QStringLiteral("lblAreaCount"));
    row("Identical Area Count", lblAreaCount);
    cbMeasureGroup = new QComboBox(this);
    cbMeasureGroup->setObjectName(QStringLiteral("cbMeasureGroup"));
    row("Allowed Measure Group", cbMeasureGroup);
    column->addLayout(form);
    column->addStretch(1);
}

TSubControllerLVAreaInfo::TSubControllerLVAreaInfo(QObject *parent)
    : TSubDialog(parent)
{
}

QWidget *TSubControllerLVAreaInfo::CreateFrame(QWidget *overlay)
{
    view = new TSubViewFrmLVAreaInfo(overlay);
    TIBF_File *file = GApplication->CurrentFile();
    // The list is a member because the two change handlers below use it long after this method
    // returns. It is appended to, so building the frame twice would list each schedule twice.
    for (TIBF_OperatingSchedule *schedule : file->Operating_Schedules())
        schedules.append(schedule);

    bool manualEntries = false;
    QStringList areaTypes = GetValueListStrings(file->_Program(), QStringLiteral("ZAZ_AreaType"), manualEntries);
    areaTypes.sort();
    view->cbAreaType->addItems(areaTypes);
    view->cbAreaType->setEnabled(manualEntries || !areaTypes.isEmpty());
    // Filling an empty combo box selects its first entry. Resetting to -1 keeps that type from
    // looking chosen and from being written by WriteForm.
    view->cbAreaType->setCurrentIndex(-1);

    view->cbMeasureGroup->addItem(kNoGroup);
    view->cbMeasureGroup->addItems(areaItemClassMappings.GetModuleNames());
    view->cbMeasureGroup->setCurrentIndex(0);

    TIBF_Area *area = dto.area;
    if (area) {
        view->edtAreaName->setText(area->Name());
        view->edtWidth->setText(NullableDoubleToString(area->Width()));
        view->edtDepth->setText(NullableDoubleToString(area->Depth()));
        view->edtHeight->setText(NullableDoubleToString(area->Height()));
        view->lblSquareFootage->setText(NullableDoubleToString(area->SquareFeet()));
        // A stored type that is not in the list gives index -1: the box stays blank and WriteForm
        // leaves the stored type alone.
        view->cbAreaType->setCurrentIndex(view->cbAreaType->findText(area->AreaType(), Qt::MatchExactly));
        // A missing count or one below 1 is shown as 1.
        view->lblAreaCount->setText(QString::number(qMax(1, int(area->AreaCount().valueOrDefault()))));
        TOperatingScheduleUXHelper::FillComboboxWithOperatingSchedules(
            view->cbOperatingSchedules, view->edtHoursPerYear, schedules, area->Default_Operating_Schedule(), true);
        // Taken from the area, not from the form, for the comparison in DoOk. For a new area it is
        // not set, so no question about items follows there.
        oldOperatingScheduleValue = area->Default_Operating_Schedule();
        if (const Nullable<QString> group = area->AllowedClassMappingModule(); group.hasValue()) {
            // findText gives -1 for an unlisted group, and index 0 is the "---" entry; both end on
            // "---".
            const int index = view->cbMeasureGroup->findText(group.value(), Qt::MatchExactly);
            view->cbMeasureGroup->setCurrentIndex(index > 0 ? index : 0);
        }
    } else {
        view->edtAreaName->setText(dto.areaName);
        view->lblSquareFootage->setText(QStringLiteral("0"));
        view->lblAreaCount->setText(QStringLiteral("1"));
        TOperatingScheduleUXHelper::FillComboboxWithOperatingSchedules(
            view->cbOperatingSchedules, view->edtHoursPerYear, schedules, file->Default_Operating_Schedule(), true);
    }
    // Kept as text now because the box will show the new schedule by the time DoOk words its
    // question.
    oldOperatingScheduleName = view->cbOperatingSchedules->currentText();

    // The activated signal here and textEdited below fire only on user input, not when code sets
    // the widgets. The helper can therefore update one from the other without the two handlers
    // triggering each other.
    connect(view->cbOperatingSchedules, &QComboBox::activated, this, [this] {
        GuardedCall(QStringLiteral("TSubControllerLVAreaInfo.OperatingScheduleComboboxChange"), [this] {
            TOperatingScheduleUXHelper::OperatingScheduleComboboxChange(
                schedules, view->cbOperatingSchedules, view->edtHoursPerYear);
        });
    });
    connect(view->edtHoursPerYear, &QLineEdit::textEdited, this, [this] {
        GuardedCall(QStringLiteral("TSubControllerLVAreaInfo.OperatingScheduleValueEditorChange"), [this] {
            TOperatingScheduleUXHelper::OperatingScheduleValueEditorChange(
                schedules, view->cbOperatingSchedules, view->edtHoursPerYear);
        });
    });
    connect(view->btnDone, &QAbstractButton::clicked, this,
        [this] { GuardedCall(QStringLiteral("TSubControllerLVAreaInfo.DoOk"), [this] { DoOk(); }); });
    connect(view->btnCancel, &QAbstractButton::clicked, this,
        [this] { GuardedCall(QStringLiteral("TSubControllerLVAreaInfo.DoCancel"), [this] { DoCancel(); }); });
    if (area) {
        // What Done writes with nothing typed (the numbers in the form's spelling, a measure group
        // the mappings do not list left empty, a name without blanks) is what the form shows.
        shown.Watch(file);
        shown.Watch(area);
        // Must come after all fields are filled, because the callback reads the widgets. It uses
        // the same WriteForm as Done, so both produce the same spelling of unchanged values.
        shown.TakeAsShownFrom([this, area] {
            TypedValues values;
            if (ReadTypedValues(values))
                WriteForm(*area, view->edtAreaName->text().trimmed(), values);
        });
    }
    // Taken last, so that the filling above does not count as input when DoLeave compares.
    formShown = InputsShownIn(view);
    return view;
}

// An untouched form for a new area is dropped, without complaining about its name or creating
// anything. An existing area goes through DoOk, which itself detects that nothing was typed.
void TSubControllerLVAreaInfo::DoLeave()
{
    if (dto.area == nullptr && InputsShownIn(view) == formShown)
        DoCancel();
    else
        DoOk();
}

// Expects a name already trimmed. The edited area is skipped by pointer, so it may keep its own
// name; for a new area dto.area is null and all areas are compared. Typing "kitchen" collides with
// a stored " Kitchen ".
bool TSubControllerLVAreaInfo::IsNameTaken(const QString &name) const
{
    // Deleted areas count too; the add-items box finds areas ignoring letter case, and a name
    // stored with blanks around it before they were trimmed is the same name.
    for (const TIBF_Area *other : GApplication->CurrentFile()->Areas()) {
        if (other != dto.area && other->Name().trimmed().compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// Reports the first unreadable field to the user and returns false. The fields before it are
// already filled in then, so the caller must discard the values. No area is touched here.
bool TSubControllerLVAreaInfo::ReadTypedValues(TypedValues &values) const
{
    const struct {
        const QLineEdit *edit;
        Nullable<double> *value;
        const char *name;
    } dimensions[] = {
        { view->edtWidth, &values.width, "Width" },
        { view->edtHeight, &values.height, "Height" },
        { view->edtDepth, &values.depth, "Length" },
    };
    for (const auto &dimension : dimensions) {
        if (!readNumber(dimension.edit, *dimension.value)) {
            GDialogService().ShowMessage(
                QStringLiteral("The value for %1 is not a valid number.").arg(QString::fromUtf8(dimension.name)));
            return false;
        }
    }
    if (!readNumber(view->edtHoursPerYear, values.hours)) {
        TOperatingScheduleUXHelper::ShowNotAValidValueMessage(view->edtHoursPerYear->text());
        return false;
    }
    return true;
}

// All refusals come first and leave the form open and the file unchanged. After them the values
// are written, and the method ends by closing or by asking about the items' schedule.
void TSubControllerLVAreaInfo::DoOk()
{
    if (IsClosed())
        return;
    // Blanks around a name are not seen in the lists: "Kitchen " would stand as a second "Kitchen".
    const QString name = view->edtAreaName->text().trimmed();
    if (name.isEmpty()) {
        GDialogService().ShowMessage(QStringLiteral("Please enter an area name."));
        return;
    }
    if (IsNameTaken(name)) {
        GDialogService().ShowMessage(QStringLiteral("The Area name is not unique. Please enter a different name."));
        return;
    }
    // A text that is no number would otherwise erase the stored value.
    TypedValues values;
    if (!ReadTypedValues(values))
        return;
    // Locked only after the checks, so a refused form stays usable. From here the dialog may wait
    // for an answer, and a second Done must not commit again.
    view->btnDone->setEnabled(false);
    Background()->setEnabled(false);

    TIBF_File *file = GApplication->CurrentFile();
    if (dto.area) {
        // Writes all fields first; WriteBack then sorts out what the person really changed, and
        // when that is nothing, no hash is updated.
        WriteForm(*dto.area, name, values);
        // Only what was typed stays; with nothing typed Done was a look.
        if (!shown.WriteBack()) {
            GApplication->SaveAnchor();
            Close();
            return;
        }
    } else {
        auto *area = new TIBF_Area;
        area->SetCompareID(QUuid::createUuid());
        file->Areas().append(area);
        area->Set_File(file);
        SetupNewAreaStage(area, GApplication->GetLastFileStageID());
        // The code after this branch works on dto.area, so from here a new area is handled like an
        // existing one.
        dto.area = area;
        GApplication->UpdateHash(file, false, true);
        GApplication->SaveAnchor();
        WriteForm(*area, name, values);
    }
    TIBF_Area *area = dto.area;
    GApplication->UpdateHash(area, false, true);
    const Nullable<double> hours = area->Default_Operating_Schedule();
    // Asks only when both values are known and differ: 2000 to 3000 asks, while no value to 3000,
    // or another schedule name with the same 2000 hours, goes straight to Finish.
    if (hours.isNull() || oldOperatingScheduleValue.isNull() || oldOperatingScheduleValue.value() == hours.value()) {
        Finish();
        return;
    }
    // Plain copies for the callback, which must not depend on locals of this method still existing
    // when the answer arrives.
    const double oldValue = oldOperatingScheduleValue.value();
    const double newValue = hours.value();
    SetWaitingForAnswer(true);
    GDialogService().MessageDialog(
        QStringLiteral(
            "The default operating schedule has changed from \r\n%1 (%2)\r\nto\r\n%3 (%4)\r\n\r\nDo you want "
            "to apply this change to all items in this Area that used the old operating schedule?")
            .arg(oldOperatingScheduleName, FloatToText(oldValue), view->cbOperatingSchedules->currentText(),
                FloatToText(newValue)),
        QMessageBox::Question, QMessageBox::Yes | QMessageBox::No, QMessageBox::NoButton,
        [this, oldValue, newValue](QMessageBox::StandardButton answer) {
            GuardedCall(QStringLiteral("TSubControllerLVAreaInfo.ScheduleAnswer"), [&] {
                SetWaitingForAnswer(false);
                // The area already holds the new hours; No merely leaves the items as they are.
                // Either answer goes on to Finish, so the dialog closes.
                if (answer == QMessageBox::Yes)
                    ApplyScheduleToItems(oldValue, newValue);
                Finish();
            });
        });
}

// Serves both the comparison state in CreateFrame and the commit in DoOk. A field added to the
// form needs its line here to be covered by both.
void TSubControllerLVAreaInfo::WriteForm(TIBF_Area &area, const QString &name, const TypedValues &values) const
{
    area.SetName(name);
    area.SetWidth(values.width);
    area.SetDepth(values.depth);
    area.SetHeight(values.height);
    // Without a selection the stored type stays, unlike the dimensions and hours, where an empty
    // field clears the value.
    if (view->cbAreaType->currentIndex() >= 0)
        area.SetAreaType(view->cbAreaType->currentText());
    area.SetAllowedClassMappingModule(view->cbMeasureGroup->currentIndex() <= 0
            ? Nullable<QString>()
            : Nullable<QString>(view->cbMeasureGroup->currentText()));
    area.SetDefault_Operating_Schedule(values.hours);
}

// With 2000 changed to 3000, an item at 2000 moves to 3000 and one at 2500 keeps its own hours.
// The exact comparison works because oldValue is the area's stored number, not one read back from
// text.
void TSubControllerLVAreaInfo::ApplyScheduleToItems(double oldValue, double newValue)
{
    for (TIBF_AreaItem *item : dto.area->AreaItems()) {
        if (item->Operating_Schedule().valueOrDefault() == oldValue)
            item->SetOperating_Schedule(newValue);
    }
}

// Runs after the items were changed, so the file's hash is updated with them included before the
// anchor is saved.
void TSubControllerLVAreaInfo::Finish()
{
    GApplication->UpdateHash(GApplication->CurrentFile(), false, true);
    GApplication->SaveAnchor();
    Close();
}

// Commits nothing. A new area is created only in DoOk, so there is none to remove here.
void TSubControllerLVAreaInfo::DoCancel()
{
    if (IsClosed())
        return;
    Close();
}

} // namespace kirn
