// How long each installer worked on one item of the current file: a time record per installer and
// entry with hours, minutes and the day. The records live in the item's history for the current
// stage or, for a recommended item of a file in forced-installer mode, in the item's area target in
// the file's measures.
#pragma once

#include "app/controls/sub_dialog.h"
#include "helpers/date_time.h"
#include "model/json/json_members.h"

#include <QFrame>

#include <memory>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QTableWidget;

namespace kirn {

class AreaTarget;
class JSONModel_AreaItemHistoryItems;
class JSONModel_FileConfigItems;
class JSONModel_InstallerIDs;
class JSONModel_TimeRecord;
class TIBF_AreaItem;
class TIBF_File;
class TMeasuresEngine;
class TVeltrinButton;

struct TSubControllerInstallerTimesDTO {
    TIBF_File *currentFile = nullptr;
    TIBF_AreaItem *currentAreaItem = nullptr;
    bool isTransformation = false;
    AreaTarget *target = nullptr; // the recommended item's target in its area
    QString name; // the recommended item's display name
    // The opener's engine that holds target: Done writes it into the file.
    TMeasuresEngine *measureEngine = nullptr;
};

class TSubViewInstallerTimes : public QFrame {
    Q_OBJECT
public:
    enum Column { scName, scDuration, scDurationMinutes, scDate };

    explicit TSubViewInstallerTimes(QWidget *parent);

    TVeltrinButton *btnDone;
    TVeltrinButton *btnAddTime;
    QLabel *lblTitle;
    QTableWidget *sgItems;
    QWidget *rectEditor;
    QComboBox *cbEditName;
    QDateEdit *deEditDate;
    QLineEdit *edtEditMinutes;
    QLineEdit *edtEditHours;
    TVeltrinButton *btnEditCancel;
    TVeltrinButton *btnEditOk;

protected:
    void resizeEvent(QResizeEvent *event) override;
};

class TSubControllerInstallerTimes : public TSubDialog {
    Q_OBJECT
public:
    explicit TSubControllerInstallerTimes(QObject *parent = nullptr);
    ~TSubControllerInstallerTimes() override;

    TSubControllerInstallerTimesDTO dto;

    void DoOk() override;
    void DoCancel() override { }
    TSubViewInstallerTimes *View() const { return view; }

    QString GetNameForID(const QString &installerID) const;
    void DoAddTime();
    void DoOnSGItemCellClick(int column, int row);
    void DoEditOk();
    void DoEditCancel();

protected:
    // Reads the configuration and the records; raises before anything is shown when they do not read.
    void Prepare() override;
    QWidget *CreateFrame(QWidget *overlay) override;
    TOverlayTap OverlayTap() const override { return TOverlayTap::Nothing; }

private:
    void FillGrid();
    void ShowEditor();

    TSubViewInstallerTimes *view = nullptr;
    std::unique_ptr<JSONModel_FileConfigItems> fileConfigItems;
    std::unique_ptr<JSONModel_InstallerIDs> ownInstallerIDs;
    const JSONModel_InstallerIDs *installerIDs = nullptr;
    std::unique_ptr<JSONModel_AreaItemHistoryItems> aiHistory;
    JsonArray<JSONModel_TimeRecord> *timeRecords = nullptr;
    bool recordsInTarget = false;
    bool isCallbackFileNoTransformations = false;
    bool isTransformationFile = false;
    QString editInstallerID;
    double editHours = 0;
    double editMinutes = 0;
    DateTime editDate;
    bool editAddItem = false;
    int editRow = -1;
};

} // namespace kirn
