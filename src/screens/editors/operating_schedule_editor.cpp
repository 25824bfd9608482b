/*
 * Builds the pair of schedule box and hours edit, fills it from the edited object and keeps both
 * halves in step. Each half has its own handler, which finds the property binding by the composite
 * editor, not by the box or edit inside it. The handler writes through boEditorAdapter, remembers
 * the change, sets the other half, and then has the adapter update changed editors and the group
 * status refreshed.
 */
#include "screens/editors/operating_schedule_editor.h"

#include "app/controls/veltrin_edit.h"
#include "app/operating_schedule_ux_helper.h"
#include "helpers/number_text.h"
#include "model/area_item_class_mappings.h"
#include "model/ibf_area.h"
#include "model/ibf_area_item.h"
#include "model/ibf_file.h"
#include "model/ibf_operating_schedule.h"
#include "screens/editors/generated_editor_adapter.h"
#include "screens/editors/layout_strategy_one_column.h"

#include <QComboBox>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace kirn {

namespace {

// TOperatingScheduleEditor::kHeight relies on this height: two editors of 28 and the spacing of 10
// make 66, so the three numbers must change together.
void ApplyScheduleTextStyle(QWidget *editor)
{
    QFont font = editor->font();
    font.setPixelSize(16);
    font.setBold(true);
    editor->setFont(font);
    editor->setFixedHeight(TLayoutStrategyOneColumn::kEditorHeight);
}

} // namespace

TOperatingScheduleEditor::TOperatingScheduleEditor(QWidget *parent)
    : QWidget(parent)
    , comboBox(new QComboBox(this))
    , numberEdit(new TVeltrinEdit(this))
{
    setObjectName(QStringLiteral("operatingScheduleEditor"));
    comboBox->setObjectName(QStringLiteral("comboBox"));
    numberEdit->setObjectName(QStringLiteral("numberEdit"));
    // Lets through digits, points and minus signs in any order, so "1-2." can be typed; whether
    // the text is a number is decided later by TryGetValueFromEdit.
    numberEdit->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.-]*")), numberEdit));
    ApplyScheduleTextStyle(comboBox);
    ApplyScheduleTextStyle(numberEdit);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    column->addWidget(comboBox);
    column->addWidget(numberEdit);
    setFixedHeight(kHeight);
}

// The named schedules of the file of the edited item's area; none for any other object.
QList<TIBF_OperatingSchedule *> TLayoutStrategyOneColumn::SchedulesOfEditedItem(ReflectedObject *object) const
{
    QList<TIBF_OperatingSchedule *> schedules;
    // The cast gives null for a null object as well as for one of another class, and each later
    // step passes the null on, so the list is then empty.
    auto *item = dynamic_cast<TIBF_AreaItem *>(object);
    TIBF_Area *area = item ? item->Area() : nullptr;
    TIBF_File *file = area ? area->_File() : nullptr;
    if (file) {
        for (TIBF_OperatingSchedule *schedule : file->Operating_Schedules())
            schedules.append(schedule);
    }
    return schedules;
}

// Without an edited object the editor is returned empty and unconnected, so typing or choosing in
// it writes nothing.
QWidget *TLayoutStrategyOneColumn::GenerateOperatingScheduleEditor(
    const TAreaItemPropertyMappingAccessor *propertyType, QWidget *layout, double &editorHeight)
{
    auto *editor = new TOperatingScheduleEditor(layout);
    SetupEditor(editor, propertyType, layout, editorHeight, true);
    if (!boInstance)
        return editor;
    const Value value = propertyType->GetValue(*boInstance);
    // An empty value stays null instead of becoming 0, so "no hours" and "zero hours" remain
    // different.
    const Nullable<double> hours = value.isEmpty() ? Nullable<double>() : Nullable<double>(value.toDouble());
    auto *item = dynamic_cast<TIBF_AreaItem *>(boInstance);
    if (item && item->Area() && item->Area()->_File()) {
        TOperatingScheduleUXHelper::FillComboboxWithOperatingSchedules(
            editor->comboBox, editor->numberEdit, SchedulesOfEditedItem(boInstance), hours, true);
        // A null value is "Manual Entry" even when a schedule has no hours.
        if (!hours.hasValue())
            editor->comboBox->setCurrentIndex(0);
    } else {
        // Only an item of a file has named schedules: the box stays empty, the hours are typed.
        editor->numberEdit->setText(hours.hasValue() ? FloatToText(hours.value()) : QString());
    }
    // textEdited fires for typing only, not for setText, so the hours put in by
    // OperatingScheduleComboboxChange do not come back as an edit.
    connect(editor->numberEdit, &QLineEdit::textEdited, this, [this, editor] {
        Guarded("OperatingScheduleValueEditorChange", [this, editor] { OperatingScheduleValueEditorChange(editor); });
    });
    connect(editor->numberEdit, &TVeltrinEdit::OnEnterPressed, this,
        [this](QObject *sender) { Guarded("EditorOnChange", [this, sender] { EditorOnChange(sender); }); });
    // activated fires for the user's choice only, not for setCurrentIndex, and also when the
    // current entry is chosen again, which writes its hours once more.
    connect(editor->comboBox, &QComboBox::activated, this, [this, editor] {
        Guarded("OperatingScheduleComboboxChange", [this, editor] { OperatingScheduleComboboxChange(editor); });
    });
    return editor;
}

void TLayoutStrategyOneColumn::OperatingScheduleComboboxChange(QObject *sender)
{
    auto *editor = static_cast<TOperatingScheduleEditor *>(sender);
    if (TBOEditorAdpaterItem *binding = boEditorAdapter->FindByEditor(editor)) {
        const QString name = editor->comboBox->currentIndex() >= 0 ? editor->comboBox->currentText() : QString();
        double hours = 0;
        // "Manual Entry", or a schedule without hours, writes nothing.
        if (TOperatingScheduleUXHelper::TryGetHoursPerYearForName(
                SchedulesOfEditedItem(binding->boInstance), name, hours)) {
            const Value value = Value::number(hours);
            boEditorAdapter->SetBOProperty(binding, value);
            RememberChangedProperty(binding, value);
            editor->numberEdit->setText(FloatToText(hours));
        }
        boEditorAdapter->UpdateChangedEditors();
    }
    UpdateGroupStatus();
}

// Runs at each keystroke: typing 2080 writes 2, 20, 208 and 2080 in turn, and a schedule of 2080
// hours is selected only at the last. Text that is no number, or none at all, writes an empty
// value.
void TLayoutStrategyOneColumn::OperatingScheduleValueEditorChange(QObject *sender)
{
    auto *editor = static_cast<TOperatingScheduleEditor *>(sender);
    if (TBOEditorAdpaterItem *binding = boEditorAdapter->FindByEditor(editor)) {
        double hours = 0;
        const bool isNumber = TOperatingScheduleUXHelper::TryGetValueFromEdit(editor->numberEdit, hours);
        const Value value = isNumber ? Value::number(hours) : Value();
        boEditorAdapter->SetBOProperty(binding, value);
        RememberChangedProperty(binding, value);
        QString name;
        // Keeps the box from signalling while its entry is set to follow the typed hours.
        const QSignalBlocker blocker(editor->comboBox);
        if (isNumber
            && TOperatingScheduleUXHelper::TryGetNameForHoursPerYear(
                SchedulesOfEditedItem(binding->boInstance), hours, name))
            editor->comboBox->setCurrentIndex(editor->comboBox->findText(name, Qt::MatchFixedString));
        else if (editor->comboBox->count() > 0)
            editor->comboBox->setCurrentIndex(0);
        boEditorAdapter->UpdateChangedEditors();
    }
    UpdateGroupStatus();
}

} // namespace kirn
