// Keeps the operating-schedule combo box and the hours-per-year edit of the area, item and
// schedule screens in step: choosing a schedule writes its hours, typing hours selects the
// schedule with exactly those hours (or the first entry, "Manual Entry" where offered).
#pragma once

#include "helpers/nullable.h"

#include <QList>
#include <QString>

class QComboBox;
class QLineEdit;

namespace kirn {

class TIBF_OperatingSchedule;

class TOperatingScheduleUXHelper {
public:
    using Schedules = QList<TIBF_OperatingSchedule *>;

    static void FillComboboxWithOperatingSchedules(QComboBox *combo, QLineEdit *edit, const Schedules &schedules,
        const Nullable<double> &currentValue, bool hasManualEntry);
    // The first schedule whose hours equal exactly; a schedule without hours counts as 0 hours.
    static bool TryGetNameForHoursPerYear(const Schedules &schedules, double hoursPerYear, QString &name);
    static QString GetNameFromHoursPerYear(double hoursPerYear, const Schedules &schedules);
    // False when no schedule has the name or the first one with it has no hours.
    static bool TryGetHoursPerYearForName(const Schedules &schedules, const QString &name, double &hoursPerYear);
    static void OperatingScheduleComboboxChange(const Schedules &schedules, QComboBox *combo, QLineEdit *edit);
    static void OperatingScheduleValueEditorChange(const Schedules &schedules, QComboBox *combo, QLineEdit *edit);
    static bool TryGetValueFromEdit(const QLineEdit *edit, double &value);
    // Tells the user why a typed value cannot be hours per year; says nothing for a good value.
    static void ShowNotAValidValueMessage(const QString &value);
};

} // namespace kirn
