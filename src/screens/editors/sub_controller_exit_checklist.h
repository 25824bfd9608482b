// The exit checklist of the open file, looked at before leaving a site: the item classes the
// program's measures look for that the file lacks, the objects whose data fail the program's
// validators (each opens its own dialog to mend it), and every measure of the program's library
// with whether it qualifies before and after it is applied. It writes nothing itself.
#pragma once

#include "app/controls/sub_dialog.h"
#include "app/item_lookup.h"
#include "proposal/measure_qualification.h"

#include <QFrame>

#include <memory>
#include <vector>

class QCheckBox;
class QLabel;
class QLineEdit;
class QTabWidget;
class QTableWidget;
class QTimer;

namespace kirn {

class Measure;
class Rectangle;
class TBOBaseObject;
class TIBF_AreaItem;
class TMeasureTemplates;
class TMeasuresEngine;
class TSearchInfoHeader;
class TUniqueFileItems;
class TVeltrinButton;
class TVOListItemSimpleControl;
class TVOListView;
class TVOListViewItem;
struct TFileTransformationItems;
struct TSubControllerRecommendedInfoDTO;

struct TSubControllerExitChecklistDTO {
    // The opener's engine (not owned); without one the dialog binds its own to the current file.
    TMeasuresEngine *measureEngine = nullptr;
};

enum class TControllerControllerExitChecklistDTOItemType { itExisting, itRecommended, itBuildingInfo, itClientInfo };

// One row of the missing-detail list.
struct TControllerControllerExitChecklistDTO {
    TControllerControllerExitChecklistDTOItemType itemType = TControllerControllerExitChecklistDTOItemType::itExisting;
    QList<TIBF_AreaItem *> areaItems; // not owned
    QString measureID;
    QString transformationID;
    QString name;
    qint32 totalCount = 0;
    QString jsonString;
    QString note;
    TBOBaseObject *otherObject = nullptr; // not owned
};

class TSubViewFrmExitChecklist : public QFrame {
    Q_OBJECT
public:
    explicit TSubViewFrmExitChecklist(QWidget *parent);

    TVeltrinButton *btnDone;
    QLabel *lblTitle;
    QTabWidget *tcExitChecklist;
    QWidget *TIMissingBuildingObjects;
    QWidget *TIMissingDetailData;
    QWidget *TIQualificationDetails;
    Rectangle *rectBk1;
    QLabel *lblMissingBuildingObjectsDescription;
    QTableWidget *sgMissingBuildingObjects;
    Rectangle *rectBk2;
    QLabel *lblMissingDetailDataDescription;
    TVOListView *lvMissingDetailData;
    TVOListView *lvQualificationDetails;
    QCheckBox *chbApplicableMeasuresOnly;
    Rectangle *rectSearchHeader;
    QLineEdit *edtSearch;
    TVeltrinButton *btnClear;
    QLabel *btnSearchIcon;
    TSearchInfoHeader *SearchInfoHeader1;
};

class TSubControllerExitCheckList : public TSubDialog {
    Q_OBJECT
public:
    explicit TSubControllerExitCheckList(QObject *parent = nullptr);
    ~TSubControllerExitCheckList() override;

    TSubControllerExitChecklistDTO dto;

    void DoOk() override { Close(); }
    void DoCancel() override { Close(); }

    TSubViewFrmExitChecklist *View() const { return view; }
    TMeasuresEngine *Engine() const { return measureEngine; }
    const QStringList &MissingBuildingObjects() const { return missingBuildingObjects; }
    const std::vector<std::unique_ptr<TControllerControllerExitChecklistDTO>> &MissingDetailData() const
    {
        return missingDetailDataObjects;
    }
    // The nested dialog that is open or waiting to be freed.
    TSubDialog *NestedDialog() const { return tempSubController.get(); }

    // The row buttons of the two lists, as a tap on them reports them.
    void DoOnButtonClick(TVOListViewItem *row, TVOListItemSimpleControl *object);
    void DoMissingDetailDataButtonClick(TVOListViewItem *row, TVOListItemSimpleControl *object);

protected:
    QWidget *CreateFrame(QWidget *overlay) override;
    TOverlayTap OverlayTap() const override { return TOverlayTap::Done; }

private:
    void CalculateQualifications();
    void InitializeMeasureLookup();
    void CalculateMissingDetailData();
    void FillListView();
    void FillMissingBuildingObjects();
    void FillMissingDetailData();
    void DoChange();
    void OnChangeShowApplicable();
    void PresentNested(std::unique_ptr<TSubDialog> dialog, std::function<void()> onClose);
    void DoItemInfoClose();
    void DoRecommendedItemInfoClose(const TSubControllerRecommendedInfoDTO &nested);
    void CloseTempSubController();

    TSubViewFrmExitChecklist *view = nullptr;
    std::unique_ptr<TMeasureTemplates> measureTemplates;
    QList<Measure *> testMeasures;
    QList<Measure *> qualifiedMeasures;
    TMeasureQualificationResults preQualificationResults;
    TMeasureQualificationResults postQualificationResults;
    TItemLookup<Measure> itemLookup;
    TMeasuresEngine *measureEngine = nullptr;
    std::unique_ptr<TMeasuresEngine> ownEngine;
    std::unique_ptr<TUniqueFileItems> fileItems;
    std::unique_ptr<TFileTransformationItems> fileTransformationItems;
    QStringList missingBuildingObjects;
    std::vector<std::unique_ptr<TControllerControllerExitChecklistDTO>> missingDetailDataObjects;
    QTimer *deferredCloseTimer = nullptr;
    std::unique_ptr<TSubDialog> tempSubController;
};

} // namespace kirn
