// The dialog in which the user gives a group of items new annual operating hours and peak hours,
// picked from the current file's named schedules or typed; it only hands the two numbers back.
#pragma once

#include "app/controls/sub_dialog.h"

#include <QFrame>
#include <QList>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;

namespace kirn {

class TIBF_OperatingSchedule;
class TVeltrinButton;

struct TSubControllerOperatingScheduleDTO {
    double operatingHoursPerYear = 0;
    double operatingHoursPerYearInPeak = 0;
    QString caption;
    // True after Done on a value the person changed, false after Cancel or Done on what was shown.
    bool doChange = false;
    // Which of the two numbers the person changed: only those are written back, so that a number
    // the item does not hold stays unset.
    bool hoursChanged = false;
    bool inPeakChanged = false;
    // A note of the opener shown under the fields.
    QString comment;
};

class TSubViewFrmOperatingSchedule : public QFrame {
    Q_OBJECT
public:
    explicit TSubViewFrmOperatingSchedule(QWidget *parent);

    QLabel *lblTitle;
    QComboBox *cbOperatingSchedules;
    QLineEdit *edtHoursPerYear;
    QLineEdit *edtPeakHoursPerYear;
    QPlainTextEdit *memComment;
    TVeltrinButton *btnDone;
    TVeltrinButton *btnCancel;
};

class TSubControllerOperatingSchedule : public TSubDialog {
    Q_OBJECT
public:
    explicit TSubControllerOperatingSchedule(QObject *parent = nullptr);

    TSubControllerOperatingScheduleDTO dto;

    void DoOk() override;
    void DoCancel() override;
    TSubViewFrmOperatingSchedule *View() const { return view; }

protected:
    QWidget *CreateFrame(QWidget *overlay) override;

private:
    void DoOPEdtHoursPerYearChange();
    void DoOPCBHoursPerYearChange();

    TSubViewFrmOperatingSchedule *view = nullptr;
    QList<TIBF_OperatingSchedule *> schedules;
    // The texts of the two numbers as the dialog showed them.
    QString hoursShown;
    QString inPeakShown;
};

} // namespace kirn
