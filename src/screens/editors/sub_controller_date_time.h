// The two small date-and-time dialogs: the assessment date and time of the open file, stored in
// its last stage as UTC, and an item's installation date and time, handed back to the opener.
#pragma once

#include "app/controls/sub_dialog.h"
#include "helpers/date_time.h"

#include <QFrame>

class QDateEdit;
class QLabel;
class QTimeEdit;

namespace kirn {

class TVeltrinButton;

struct TSubControllerAssessmentDateTimeDTO {
    DateTime assessmentDateTime; // UTC
};

class TSubViewFrmFileAssessmentDateTime : public QFrame {
    Q_OBJECT
public:
    explicit TSubViewFrmFileAssessmentDateTime(QWidget *parent);

    QLabel *lblTitle;
    QDateEdit *DateEdit1;
    QTimeEdit *TimeEdit1;
    TVeltrinButton *btnDone;
};

class TSubControllerAssessmentDateTime : public TSubDialog {
    Q_OBJECT
public:
    explicit TSubControllerAssessmentDateTime(QObject *parent = nullptr);

    TSubControllerAssessmentDateTimeDTO dto;

    // Stores the picked local time as UTC in the file's last stage and commits.
    void DoOk() override;
    TSubViewFrmFileAssessmentDateTime *View() const { return view; }

protected:
    QWidget *CreateFrame(QWidget *overlay) override;
    QSize FrameSize(const QSize &overlay) const override { return overlay / 2; }

private:
    TSubViewFrmFileAssessmentDateTime *view = nullptr;
    // The local time the dialog opened with.
    DateTime shown;
};

struct TSubControllerInstallationDateTimeDTO {
    DateTime installationDateTime; // as the opener keeps it; no zone is converted
    QString caption;
    // True after Done, false after Cancel.
    bool doChange = false;
};

class TSubViewFrmInstallationDateTime : public QFrame {
    Q_OBJECT
public:
    explicit TSubViewFrmInstallationDateTime(QWidget *parent);

    QLabel *lblTitle;
    QDateEdit *DEInstallationDate;
    QTimeEdit *TEInstallationTime;
    TVeltrinButton *btnNow;
    TVeltrinButton *btnDone;
    TVeltrinButton *btnCancel;
};

class TSubControllerInstallationDateTime : public TSubDialog {
    Q_OBJECT
public:
    explicit TSubControllerInstallationDateTime(QObject *parent = nullptr);

    TSubControllerInstallationDateTimeDTO dto;

    void DoOk() override;
    void DoCancel() override;
    void DoNow();
    TSubViewFrmInstallationDateTime *View() const { return view; }

protected:
    QWidget *CreateFrame(QWidget *overlay) override;

private:
    TSubViewFrmInstallationDateTime *view = nullptr;
    // The date and time as shown: Done with them kept hands back no change.
    DateTime shown;
};

} // namespace kirn
