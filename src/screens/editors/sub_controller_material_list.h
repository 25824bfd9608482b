// The material list of a file for its current stage: the materials planned for the stage, a tick
// per material the installer checks off (kept per device), and per material the quantity lost with
// its reason and the quantity used (kept in the file's history). The planned materials are only
// read.
#pragma once

#include "app/as_shown_state.h"
#include "app/controls/sub_dialog.h"

#include <QFrame>

#include <memory>

class QLabel;
class QLineEdit;
class QTableWidget;

namespace kirn {

class JSONModel_FileConfigItems;
class JSONModel_FileHistoryItems;
class JSONModel_LostMaterials;
class Rectangle;
class TIBF_File;
class TMaterialCheckStates;
class TVeltrinButton;

struct TSubControllerMaterialListDTO {
    TIBF_File *currentFile = nullptr;
};

class TSubViewMaterialList : public QFrame {
    Q_OBJECT
public:
    enum Column { scCheck, scQty, scUnit, scName, scLoc, scSKU, scLocation, scLostQty, scLostReason, scUsedQty };

    explicit TSubViewMaterialList(QWidget *parent);

    TVeltrinButton *btnDone;
    QLabel *lblTitle;
    QTableWidget *sgItems;
    QWidget *rectDetail;
    Rectangle *rectDetailBackground;
    QLineEdit *edtDetailName;
    QLineEdit *EdtDetailBinLocation;
    QLineEdit *EdtDetailLocation;
    QLineEdit *EdtDetailSKU;
    QLineEdit *EdtDetailUnit;
    QLineEdit *edtDetailQuantity;
    QLineEdit *EdtDetailQuantityUsed;
    QLineEdit *EdtDetailReason;
    QLineEdit *EdtDetailLostQuantity;
    QLabel *lblEditable;
    TVeltrinButton *btnCloseDetail;

protected:
    void resizeEvent(QResizeEvent *event) override;
};

class TSubControllerMaterialList : public TSubDialog {
    Q_OBJECT
public:
    explicit TSubControllerMaterialList(QObject *parent = nullptr);
    ~TSubControllerMaterialList() override;

    TSubControllerMaterialListDTO dto;

    void DoOk() override;
    void DoCancel() override { }
    TSubViewMaterialList *View() const { return view; }

    void ItemsCellClick(int column, int row);
    void DoDetailCloseClick();

protected:
    QWidget *CreateFrame(QWidget *overlay) override;
    TOverlayTap OverlayTap() const override { return TOverlayTap::Nothing; }

private:
    QString Cell(int row, int column) const;
    void SetCell(int row, int column, const QString &text);
    // The grid written into the ticks of this device and the file's history; false, with the
    // message, when a quantity is not a number. showing: what Done would write unchanged (no
    // messages, no new device state).
    bool WriteGrid(bool showing);

    TSubViewMaterialList *view = nullptr;
    std::unique_ptr<TMaterialCheckStates> checkStates;
    std::unique_ptr<JSONModel_FileHistoryItems> fileHistoryItems;
    std::unique_ptr<JSONModel_FileConfigItems> fileConfigItems;
    // The history stage's list (owned by fileHistoryItems).
    JSONModel_LostMaterials *lostMaterials = nullptr;
    int currentRow = -1;
    // The file and its device state as stored and as the list shows them.
    AsShownState shown;
    // The ticks as shown: a file without a device state gets one only for a tick.
    QString ticksAsShown;
};

} // namespace kirn
