/*
 * Links a combo box of schedule names with an edit holding hours per year. Filling sets both from
 * a current value; afterwards one change handler carries a chosen name over to the edit and the
 * other carries typed hours back to the combo box. Both directions search the given schedule list
 * from the front and stop at the first match. Nothing is kept between calls, so callers pass the
 * same list each time.
 */
#include "app/operating_schedule_ux_helper.h"

#include "app/dialog_service.h"
#include "helpers/number_text.h"
#include "model/ibf_operating_schedule.h"

#include <QComboBox>
#include <QLineEdit>

namespace kirn {

namespace {

// Serves both as the combo box's optional first entry and as the name returned for hours that
// match no schedule.
const QString kManualEntry = QStringLiteral("Manual Entry");

void selectByText(QComboBox *combo, const QString &text)
{
    // An empty or unknown name falls back to entry 0, which is the manual entry where one was
    // added and otherwise the first schedule.
    const int index = text.isEmpty() ? -1 : combo->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    combo->setCurrentIndex(index >= 0 ? index : 0);
}

} // namespace

void TOperatingScheduleUXHelper::FillComboboxWithOperatingSchedules(QComboBox *combo, QLineEdit *edit,
    const Schedules &schedules, const Nullable<double> &currentValue, bool hasManualEntry)
{
    // Holds back repainting while the list is rebuilt; the combo box's signals are still sent.
    combo->setUpdatesEnabled(false);
    combo->clear();
    if (hasManualEntry)
        combo->addItem(kManualEntry);
    for (const TIBF_OperatingSchedule *schedule : schedules)
        combo->addItem(schedule->Name());
    QString name;
    // A null value is looked up as 0 hours, so it selects a schedule only if one has exactly 0
    // recorded. Otherwise the name stays empty and the first entry is chosen.
    TryGetNameForHoursPerYear(schedules, currentValue.valueOr(0), name);
    selectByText(combo, name);
    combo->setUpdatesEnabled(true);
    if (edit != nullptr)
        edit->setText(currentValue.hasValue() ? FloatToText(currentValue.value()) : QString());
}

bool TOperatingScheduleUXHelper::TryGetNameForHoursPerYear(
    const Schedules &schedules, double hoursPerYear, QString &name)
{
    name.clear();
    // A schedule without hours has none to match, not 0.
    for (const TIBF_OperatingSchedule *schedule : schedules) {
        // The comparison is exact, without tolerance: 8760 finds a schedule of 8760 hours, 8760.5
        // does not.
        if (schedule->HoursPerYear().hasValue() && schedule->HoursPerYear().value() == hoursPerYear) {
            name = schedule->Name();
            return true;
        }
    }
    return false;
}

QString TOperatingScheduleUXHelper::GetNameFromHoursPerYear(double hoursPerYear, const Schedules &schedules)
{
    QString name;
    return TryGetNameForHoursPerYear(schedules, hoursPerYear, name) ? name : kManualEntry;
}

bool TOperatingScheduleUXHelper::TryGetHoursPerYearForName(
    const Schedules &schedules, const QString &name, double &hoursPerYear)
{
    for (const TIBF_OperatingSchedule *schedule : schedules) {
        if (schedule->Name() == name) {
            if (!schedule->HoursPerYear().hasValue())
                return false;
            hoursPerYear = schedule->HoursPerYear().value();
            return true;
        }
    }
    return false;
}

void TOperatingScheduleUXHelper::OperatingScheduleComboboxChange(
    const Schedules &schedules, QComboBox *combo, QLineEdit *edit)
{
    if (combo->currentIndex() < 0)
        return;
    double hours = 0;
    // A name that yields no hours, such as a manual entry no schedule shares, leaves the number in
    // the edit as it was.
    if (TryGetHoursPerYearForName(schedules, combo->currentText(), hours))
        edit->setText(FloatToText(hours));
}

void TOperatingScheduleUXHelper::OperatingScheduleValueEditorChange(
    const Schedules &schedules, QComboBox *combo, QLineEdit *edit)
{
    double hours = 0;
    // Text that is not a number, as can occur halfway through typing, leaves the selection alone.
    if (!TryGetValueFromEdit(edit, hours))
        return;
    QString name;
    // The result can be ignored because the name is cleared on a miss, which makes selectByText
    // choose the first entry.
    TryGetNameForHoursPerYear(schedules, hours, name);
    selectByText(combo, name);
}

bool TOperatingScheduleUXHelper::TryGetValueFromEdit(const QLineEdit *edit, double &value)
{
    bool ok = false;
    const double parsed = TextToFloat(edit->text(), &ok);
    // The caller's value is written only on success.
    if (ok)
        value = parsed;
    return ok;
}

void TOperatingScheduleUXHelper::ShowNotAValidValueMessage(const QString &value)
{
    if (value.isEmpty()) {
        GDialogService().ShowMessage(QStringLiteral("Hours per Year must not be empty"));
        return;
    }
    bool ok = false;
    const double number = TextToFloat(value, &ok);
    // Good values pass through both tests silently: "abc" gives the first message, "0.5" the
    // second, and "1" none.
    if (!ok)
        GDialogService().ShowMessage(QStringLiteral("Hours per Year is not a valid floating point number"));
    else if (number < 1)
        GDialogService().ShowMessage(QStringLiteral("Hours per Year must be greater than or equal 1."));
}

} // namespace kirn
