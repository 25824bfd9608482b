// The inventory screen's controller. Entering binds a measures engine to the current file and
// builds the all-items list; the row buttons and the "more" menu act on areas, existing items and
// recommendations; leaving aligns every proposal with the collector measures, writes the engine
// back, rehashes the file and commits: everything the handlers changed in memory reaches the store
// there. Closing the main window goes back and so leaves the screen too.
#pragma once

#include "app/controls/sub_dialog.h"
#include "app/item_lookup.h"
#include "app/view_controller_base_impl.h"
#include "screens/inventory/all_items_rows.h"
#include "screens/inventory/file_kind_flags.h"
#include "screens/inventory/item_count.h"
#include "screens/inventory/more_menu_entry.h"

#include <QHash>
#include <QPointer>
#include <QRectF>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class QTimer;

namespace kirn {

class AddItemsView;
class AreaTarget;
class JSONModel_FileConfigItem;
class JSONModel_FileConfigItems;
class JSONModel_FileHistoryItem;
class JSONModel_FileHistoryItems;
class TFundingSourceHelper;
class TIBF_Area;
class TListViewDisplay;
class TMeasuresEngine;
class TPresentationController;
class TUniqueFileItems;
class TVOApplication;
class TVOListItemSimpleControl;
class TVOListView;
class TVOListViewItem;
class TransformationV1;
struct TFileItemsAndOptionsForProposal;
struct TFileTransformationItem;
struct TFileTransformationItems;

enum class TAddItemMode { aiModeAddExisting, aiModeRecommend, aiModeRecommendAdditional, aiModeAssociatedRecommendation };

// What the all-items list shows, by its switches.
enum class TAllItemsMode { Area, ExistingAndRecommended, Existing, Recommended };

class TControllerListViewDisplay : public TViewControllerBaseImpl {
    // The add-items page works on the screen's engine, flags, pop-ups and dialog slots.
    friend class AddItemsView;

public:
    TControllerListViewDisplay(TListViewDisplay &view, TPresentationController &presentation, TVOApplication &application);
    ~TControllerListViewDisplay() override;

    void PrepareView() override;
    void BeforeEnterView() override;
    void AfterEnterView() override;
    void BeforeLeaveView() override;
    void AfterLeaveView() override;
    bool CanLeaveView() override { return true; }

    // ---- Frame and page switch ----
    void DoBack();
    // Opens the add-items page (the add-items view fills it).
    void DoAllItemAdd();
    // The area the add-items page works on; the add-items view shows it in its area box.
    const QString &AddItemsAreaName() const { return addItemsAreaName; }
    void SetAddItemsAreaName(const QString &name);
    AddItemsView &AddItems() const { return *addItemsView; }
    void AllItemsSaveSelection();
    void AllItemsRestoreSelection();

    // ---- All-items list ----
    void DoUpdateView();
    void SetupAllItems(bool addExistingItems, bool addRecommendedItems);
    void SetupAllAreas();
    void FillAllItems();
    void DoAllItemsSwitch();
    TAllItemsMode AllItemsMode() const;

    // ---- Row actions ----
    void DoAllItemsButtonClick(TVOListViewItem *row, TVOListItemSimpleControl *object);

    // ---- Shared pop-ups ----
    void CreateMoreMenu(const std::vector<TMoreMenuEntry> &entries);
    void DoMoreMenuClose();
    void ShowDialog(const QString &title, const QString &text, std::function<void()> okHandler,
        std::function<void()> cancelHandler);
    void ShowItemCountAt(TVOListView *listView, const QRectF &itemRect, std::function<void()> doneEvent,
        std::function<void()> editEvent, int initialCountValue, bool isShortcutDialog);
    void CloseItemCount();
    // Before the screen is left by any way (back, Home, a tile, the window's close, the program's
    // end): an open count pop-up the person changed, or one that asks for an add, is kept with the
    // count it shows, as its Done keeps it; one only looked at keeps nothing.
    void KeepOpenItemCount();
    void ShowOperatingScheduleAt(std::function<void()> doneEvent, double initialoperatingSchedule,
        double initialpeakoperatingSchedule, const QString &caption, const QString &comment);
    // The first area of the current file (deleted ones included) whose compare ID as GUID text is
    // exactly compareID.
    TIBF_Area *GetArea(const QString &compareID) const;

    // What tests and the add-items view look at.
    const TInventoryFileKind &Kind() const { return kind; }
    TMeasuresEngine *MeasureEngine() const { return measureEngine.get(); }
    // Writes the measures into the file with the proposals' copies of what changed in them, so
    // that a commit stores an item and every measure and copy that names it together. Nothing when
    // the measures do not read.
    void CommitMeasures();
    TfrmItemCount *ItemCountDialog() const { return itemCountDialog; }
    TSubDialog *OpenDialog() const { return tempSubControllerUsesARC; }
    TSubDialog *OpenPhotoDialog() const { return tempSubControllerUsesUNSAFE; }
    const TItemLookup<TExistingAndRecommendedDTO> &ItemLookupAllItems() const { return itemLookupAllItems; }

private:
    // Runs a handler of the screen inside GuardedCall.
    std::function<void()> guarded(const char *place, std::function<void()> action);
    void readFileDocuments();
    void configurePage();
    void readDynamicUIConfiguration();

    // Fills.
    void FillAllModeArea();
    void FillAllModeExisting();
    void FillAllModeRecommended();
    void FillAllModeExistingAndRecommended();
    void showEmptyText(int total, int filtered, const QString &emptyText);
    // The hide check box is shown and checked.
    bool hideInstalled() const;
    // The measure and transformation behind an option or associated entry; false for an existing one.
    bool transformationIDsOf(const TExistingAndRecommendedDTO &entry, QString &measureID, QString &transformationID) const;
    TransformationV1 *transformationOf(const TExistingAndRecommendedDTO &entry) const;
    bool targetCountsInstalled(const AreaTarget &target) const;
    void countTransformation(TransformationV1 *transformation, qint32 &installed, qint32 &total) const;
    void setTransformationProgressText();
    void setHistoryProgressText();
    TInstallationProgress CountAreaProgress(const TIBF_Area *area) const;

    // Row actions by mode.
    void HandleModeArea(TVOListViewItem *row, const QString &name);
    void HandleModeExisting(TVOListViewItem *row, const QString &name);
    void HandleModeRecommended(TVOListViewItem *row, const QString &name);
    void HandleModeExistingAndRecommended(TVOListViewItem *row, const QString &name);
    // The entry a row stands for: by the row's Tag, which holds its index in the filtered list.
    TIBF_Area *areaOfRow(TVOListViewItem *row) const;
    TExistingAndRecommendedDTO *itemOfRow(TVOListViewItem *row) const;
    TFileTransformationItem *recommendedOfRow(TVOListViewItem *row) const;
    std::vector<TMoreMenuEntry> menuWithHeading(TVOListViewItem *row) const;

    void DoAllItemsAreaInfo(TIBF_Area *area);
    void DoAllItemsItemInfo(const TExistingAndRecommendedDTO &entry);
    void DoAllItemsRemoveArea(const QString &compareID);
    void DoAllItemsRemoveAreaOk();
    void DoAllItemsAreaMultiplicityDone(TIBF_Area *area);
    void DoAllItemsRemoveItem(const TExistingAndRecommendedDTO &entry);
    void DoAllItemsRemoveRecommendedItem(const QString &measureID, const QString &transformationID);
    void DoAllItemsPhotos(const TExistingAndRecommendedDTO &entry);
    void openExistingAreas(const QString &title, const QString &itemHash, const QStringList &areaIDs,
        const QList<qint32> &areaCounts);
    void DoAllItemsExistingAreaClose();
    void openRecommendations(const TExistingAndRecommendedDTO &entry);
    void DoAllItemsRecommendedInfo(const QString &measureID, const QString &transformationID);
    // Close handler of the all-items list's recommended-item dialog: the edited item and its notes go
    // back into their transformation (in memory).
    void DoAllItemsRecommendedInfoClose();
    void DoAllItemsChangeOperatingScheduleExisting(const TExistingAndRecommendedDTO &entry);
    void changeRecommendedSchedule(TransformationV1 *transformation, const QString &itemHash, const QString &caption,
        const QString &measureID, const QString &transformationID);

    // Releases of the pop-up and the sub-dialogs: each by a deferred call of its own.
    void CloseTempSubControllerUsesARC();
    void CloseTempSubControllerUsesUNSAFE();
    void DoDelayCountDone();

    TListViewDisplay &view;
    TPresentationController &m_presentation;
    TVOApplication &m_application;

    std::unique_ptr<TMeasuresEngine> measureEngine;
    // The measures of the file read; when not, the engine stays unbound and writes nothing.
    bool measuresReadable = false;
    std::unique_ptr<TFundingSourceHelper> fundingSourceHelper;
    QString dialogAreaIDForDelete;
    QTimer *delayCountDoneTimer = nullptr;
    std::unique_ptr<JSONModel_FileHistoryItems> fileHistoryItems;
    JSONModel_FileHistoryItem *historyItem = nullptr;
    std::unique_ptr<JSONModel_FileConfigItems> fileConfigItems;
    JSONModel_FileConfigItem *configItem = nullptr;
    qint32 lastStageID = 0;
    bool btnAddItemsBackVisible = true;
    std::unique_ptr<TUniqueFileItems> uniqueFileItems;
    TItemLookup<TExistingAndRecommendedDTO> itemLookupAllItems;
    TItemLookup<TFileTransformationItem> itemLookupRecommended;
    TItemLookup<TIBF_Area> itemLookupAllAreas;
    QPointer<TfrmItemCount> itemCountDialog;
    QString addItemsAreaName;
    std::unique_ptr<TFileItemsAndOptionsForProposal> fileOptionItems;
    std::unique_ptr<TFileTransformationItems> fileTransformationItems;
    std::unique_ptr<TExistingAndRecommendedDTOs> existingAndRecommendedDTOs;
    // Per item hash, computed once per update under history tracking.
    QHash<QString, TInstallationProgress> progressByHash;
    // The file's progress and each visible area's, counted once per update.
    TInstallationProgress fileProgress;
    QHash<const TIBF_Area *, TInstallationProgress> areaProgress;
    QPointer<TSubDialog> tempSubControllerUsesUNSAFE;
    QPointer<TSubDialog> tempSubControllerUsesARC;
    int selectionIndex = -1;
    TInventoryFileKind kind;
    bool entered = false;
    std::unique_ptr<AddItemsView> addItemsView;
};

} // namespace kirn
