// The area-info dialog: creates a new area of the open file or edits one, with its type, a name
// unique in the file, its dimensions, its default operating schedule (offering to move the items
// that used the old one) and its allowed measure group. Done commits at once.
#pragma once

#include "app/as_shown_state.h"
#include "app/controls/sub_dialog.h"
#include "helpers/nullable.h"

#include <QFrame>
#include <QList>

class QComboBox;
class QLabel;
class QLineEdit;

namespace kirn {

class TIBF_Area;
class TIBF_OperatingSchedule;
class TVeltrinButton;

struct TSubControllerLVAreaInfoDTO {
    // None for a new area; after Done for a new area, the area made.
    TIBF_Area *area = nullptr;
    // The name proposed for a new area.
    QString areaName;
};

class TSubViewFrmLVAreaInfo : public QFrame {
    Q_OBJECT
public:
    explicit TSubViewFrmLVAreaInfo(QWidget *parent);

    TVeltrinButton *btnDone;
    TVeltrinButton *btnCancel;
    QLabel *lblTitle;
    QComboBox *cbAreaType;
    QLineEdit *edtAreaName;
    QLineEdit *edtWidth;
    QLabel *lblSquareFootage;
    QLineEdit *edtHeight;
    QLineEdit *edtDepth;
    QLineEdit *edtHoursPerYear;
    QComboBox *cbOperatingSchedules;
    QLabel *lblAreaCount;
    QComboBox *cbMeasureGroup;
};

class TSubControllerLVAreaInfo : public TSubDialog {
    Q_OBJECT
public:
    explicit TSubControllerLVAreaInfo(QObject *parent = nullptr);

    TSubControllerLVAreaInfoDTO dto;

    void DoOk() override;
    void DoCancel() override;
    // Leaving keeps what is typed as Done does; a new area of whose form nothing was changed is not
    // made (opening the form and leaving it is a look).
    void DoLeave() override;
    TSubViewFrmLVAreaInfo *View() const { return view; }

protected:
    QWidget *CreateFrame(QWidget *overlay) override;

private:
    // The typed values, checked before anything is written.
    struct TypedValues {
        Nullable<double> width;
        Nullable<double> height;
        Nullable<double> depth;
        Nullable<double> hours;
    };
    bool ReadTypedValues(TypedValues &values) const;
    // What the form holds, written into the area.
    void WriteForm(TIBF_Area &area, const QString &name, const TypedValues &values) const;
    bool IsNameTaken(const QString &name) const;
    void ApplyScheduleToItems(double oldValue, double newValue);
    void Finish();

    TSubViewFrmLVAreaInfo *view = nullptr;
    // The file as stored and the area as the form shows it: Done writes only what was typed.
    AsShownState shown;
    QList<TIBF_OperatingSchedule *> schedules;
    QString oldOperatingScheduleName;
    Nullable<double> oldOperatingScheduleValue;
    QStringList formShown;
};

} // namespace kirn
