// The add-items page of the inventory screen: the user types or picks an area, sees its items with
// their recommendations, adds catalog and file items with counts, records replacements and
// additional measures, changes counts and removes items. It works on the inventory controller's
// engine, flags, pop-ups and dialog slot; adding commits at once, most other changes reach the
// store when the screen is left.
#pragma once

#include "orm/object_graph.h"
#include "proposal/items_and_options.h"
#include "screens/inventory/add_items_models.h"
#include "screens/inventory/controller_list_view_display.h"

#include <QString>

#include <functional>
#include <memory>

class QListWidgetItem;
class QTimer;

namespace kirn {

class AddItemsPage;
class JSONDynamicUIConfiguration;
class Measure;
class TIBF_Area;
class TIBF_AreaItem;
class TIBF_File;
class TPresentationController;
class TUniqueFileItems;
class TVOApplication;
class TVOListItemSimpleControl;
class TVOListView;
class TVOListViewItem;
class TransformationV1;
struct AreaTarget;

struct TAddItemModeData {
    TAddItemMode mode = TAddItemMode::aiModeAddExisting;
    TIBF_Area *currentArea = nullptr;
    std::unique_ptr<TAreaItemsAndOptions> areaItemCollection;
    TFlattenedAreaItemsAndOptionsList flattenedAreaItemCollection;
    TIBF_AreaItem *areaItemExisting = nullptr;
    int lvIndexSelected = -1;
    // A copy of the picked search row: the rows of the search are rebuilt while it is in use.
    std::unique_ptr<TViewModelReplacementTableData> itemReplacement;
};

// A request for the item dialog once the count pop-up has closed.
struct TAddItemItemInfoRequest {
    QString areaItemHash;
    QStringList areaIDs;
    bool isForceShowRecommendation = false;
};

// A request for the recommended-item dialog once the count pop-up has closed.
struct TAutomationDataRecommended {
    QString jsonString;
    QString measureID;
    QString tranformationID;
    QString note;
    TIBF_AreaItem *existingItem = nullptr;
};

class AddItemsView {
public:
    AddItemsView(TControllerListViewDisplay &owner, AddItemsPage &page, TPresentationController &presentation,
        TVOApplication &application);
    ~AddItemsView();

    // ---- Life cycle, called by the inventory controller ----
    void PrepareView();
    void BeforeEnterView();
    // The list's buttons by file kind and what the file's user-interface configuration asks.
    void AfterEnterView(const JSONDynamicUIConfiguration &configuration);
    // The page opens: a new view model, the handlers attached, the rows of the typed area.
    void Open();
    // Puts the name into the area box, which shows that area.
    void SetAreaName(const QString &name);
    void AfterLeaveView();

    void SetAddItemMode(TAddItemMode mode);

    // ---- Area panel and the area's items ----
    void DoAddAreaChange();
    void DoAreaEditEnter();
    void DoAreaEditExit();
    void DoSelectLBAreasItem(QListWidgetItem *entry);
    void FilterListboxAreas(const QString &filter);
    void UpdateNoAreaHandling();
    void DoAddAreaMore();
    void DoAddItemBack();
    void FillAddAreaItems();
    // The first area of the file whose name, lower-cased, equals the lower-cased text (no
    // trimming, deleted areas included).
    TIBF_Area *FindAreaOfName(const QString &text) const;

    // ---- Search ----
    void SetupAddItemsSearch(bool recommending);
    void FillAddItemSearchExisting();
    void FillAddItemSearchRecommend();
    void DoAddSearchChange();
    void DoAddItemsSearchButtonClick(TVOListViewItem *row, TVOListItemSimpleControl *object);

    // ---- Adding ----
    void DoAddItemCountDone();
    void DeferredCloseItemCount();
    bool DoesItemExists(TIBF_AreaItem *item, TIBF_Area *area) const;
    TIBF_AreaItem *FindSimilarExistingItemInArea(TIBF_AreaItem *item, TIBF_Area *area) const;
    void MakeAreaItemNameUniqueInArea(TIBF_AreaItem *item, TIBF_Area *area);

    // ---- Recommendations ----
    void DoAddItemReplacementCountDone();

    // ---- Row menu, counts and removals ----
    void DoAddItemsInAreaButtonClick(TVOListViewItem *row, TVOListItemSimpleControl *object);
    void DoAddItemsBtnUpDown();

    // What tests look at.
    AddItemsPage &Page() const { return page; }
    const TAddItemModeData &ModeData() const { return addItemModeData; }
    TViewModelAddItems *ViewModel() const { return vmAddItem.get(); }
    // Lookup rows shown before the catalog entries in the search list.
    int LookupRowCount() const;

private:
    friend class AddItemsViewTestAccess;

    std::function<void()> guarded(const char *place, std::function<void()> action);
    TIBF_File *file() const;
    bool measuresReadable() const { return owner.measuresReadable; }
    const TInventoryFileKind &kind() const { return owner.kind; }
    std::unique_ptr<JSONDynamicUIConfiguration> dynamicConfiguration() const;
    // The catalog search narrowed as the table of calls says.
    enum class CatalogCall { Entering, AddingSetup, RecommendingSetup, TextChange, AfterCount };
    void filterCatalog(CatalogCall call);
    bool fundingByKind() const;
    QString allowedClassModule() const;
    // The area list's buttons by file kind: the check box wherever progress is tracked, the
    // recommend button where recommendations can be made.
    void setUpAreaList();
    void attachAreaHandler();
    void attachSearchHandler();
    void setSearchTextQuietly(const QString &text);
    void showBackButton();
    // The count pop-up closes; 10 ms later the back button shows and a pending dialog opens.
    void closeItemCount();
    void openCountPopup(
        TVOListView *list, TVOListViewItem *row, std::function<void()> done, int initial, bool shortcut);
    // The rows refilled for adding in the same area, as after every add.
    void refillForAdding();
    // The search list set up for adding again, still filtered by the text in the search box.
    void refillSearchForAdding();
    void collectAreaItems(TIBF_Area *area);
    void addAreaRow(const TFlattenedAreaItemsAndOptions &entry);
    void setCheckbox(TVOListViewItem *row, const TFlattenedAreaItemsAndOptions &entry);
    AreaTarget *areaTargetOf(TransformationV1 *transformation) const;
    void setRecommendLook(TVOListViewItem *row, bool cancel);

    // Adding.
    TIBF_Area *findOrMakeArea(const QString &typedName, double schedule, bool restoreDeleted);
    TIBF_AreaItem *appendClone(TIBF_AreaItem *source, TIBF_Area *area, int count, double schedule);
    // Initialises the graph's item, appends it to the area and hands the graph to the store.
    TIBF_AreaItem *appendGraph(ObjectGraph graph, TIBF_Area *area, int count, double schedule);
    void runItemAddedRules(TIBF_Area *area, TIBF_AreaItem *item);
    void requestItemInfo(TIBF_AreaItem *item, bool forceRecommendation);
    void spreadRecommendations(TIBF_AreaItem *item);
    // An existing item's hash that its commit worked out anew (one this device did not compute):
    // the measures, proposal copies and notes that named it by the old one follow it.
    void followItemHash(TIBF_AreaItem &item, const QString &oldHash);
    // An item the area has already, counted again: its count grows by count and the counts that
    // stood with it follow.
    void raiseCount(TIBF_AreaItem &item, int count);

    // Recommendations.
    struct TResolvedRecommendation {
        QString json;
        // The measure that takes the new transformation, unless the custom measure or a copy of a
        // program measure does.
        QString measureID;
        bool useCustomMeasure = false;
        const Measure *programTemplate = nullptr;
    };
    Measure *GetGetOrUseCustomMeasure();
    TIBF_Area *areaOfID(const QString &areaID) const;
    // The item text and measure of a search row; false (nothing changed) when it cannot be had.
    bool resolveRecommendation(const TViewModelReplacementTableData &row, TResolvedRecommendation &resolved);
    bool createRecommendation(TViewModelReplacementTableData &row, TResolvedRecommendation &resolved,
        const QString &areaID, int count, const QString &existingHash, bool exchange);
    bool IsAddItemChanged(QString &json, const QString &areaID, TIBF_AreaItem *existing);
    // The item-added rules, then a name unique among the area's recommendations; true when the
    // text changed.
    bool IsItemAddable(QString &json, const QString &areaID);
    // Why a recommendation of the area's rows already has that hash; empty when none has.
    QString IsSameHash(const QString &hash) const;
    void RemoveItemRecommendationInArea(const TAreaItemWithOptions &item);
    void removeRecommendation(
        const QString &transformationID, const QString &measureID, const QString &areaID, bool withAssociated);

    // Row menu and handlers.
    const TFlattenedAreaItemsAndOptions *entryOfRow(TVOListViewItem *row) const;
    const TFlattenedAreaItemsAndOptions *selectedEntry() const;
    QString areaCompareText() const;
    void showRowMenu(TVOListViewItem *row, const TFlattenedAreaItemsAndOptions &entry);
    void showRowCount(TVOListViewItem *row, const TFlattenedAreaItemsAndOptions &entry);
    void DoAddItemsCheckbox(TVOListViewItem *row, TVOListItemSimpleControl *object);
    void DoAddItemsItemInfo();
    void DoAddItemItemInfoClose();
    void DoAddItemsRecommendedInfo();
    void DoAddItemsRecommendedInfoClose();
    // After a split: the new item's name made unique among the file's recommended items.
    void renameSplitItem(TransformationV1 &split, const QString &newID);
    void DoAddItemsPhotos(bool recommendation);
    void DoAddItemsChangeOperatingSchedule();
    // The schedule of the recommendation a row stands for (its own transformation's occurrence in
    // the area); captionOfRecommendation: the row's recommendation name, else its name.
    void DoAddItemsChangeOperatingScheduleRecommended(bool captionOfRecommendation);
    void DoAddItemsChangeInstallationTime();
    void DoAddItemsOriginalItemInfo();
    void DoAddItemsControlledItemsExisting();
    void DoAddItemsControlledItemsRecommended();
    // The installer-times dialog of the item, or of the recommendation's area target.
    void openInstallerTimes(TIBF_AreaItem *item, AreaTarget *target, const QString &name);
    void DoAddItemsAreaInfoClose();
    void DoAddItemsExistingMultiplicityDone();
    void DoAddItemsAdditionalMultiplicityDone();
    void DoAddItemsAssociatedMultiplicityDone();
    void DoAddItemsAssociatedToExistingMultiplicityDone();
    int countFromPopup() const;
    // A new count of an existing item: its history records it, and the counts of its
    // recommendations in its area (the link's options) that stood with the old count move with it.
    void changeItemCount(TIBF_AreaItem &item, const TAreaItemWithOptions *link, int newCount);
    void afterCountChange();
    void confirmRemoval(const QString &text, std::function<void()> removal);
    void DoAddItemsRemoveItem();
    void DoAddItemsRemoveRecommended();
    void afterRemoval(bool resetMode);

    TControllerListViewDisplay &owner;
    AddItemsPage &page;
    TPresentationController &m_presentation;
    TVOApplication &m_application;

    TAddItemModeData addItemModeData;
    std::unique_ptr<TViewModelAddItems> vmAddItem;
    std::unique_ptr<TUniqueFileItems> uniqueFileItems;
    std::unique_ptr<TViewModelNewItemOriginal> addItemData;
    std::unique_ptr<TAddItemItemInfoRequest> addItemItemInfo;
    std::unique_ptr<TAutomationDataRecommended> automationDataRecommended;
    QTimer *deferredAreaSearchBoxHideTimer = nullptr;
    QTimer *deferredCloseTimer = nullptr;
    bool isShowAddItemRecommendButton = true;
    bool isShowMenuItemRecommendedInfo = true;
    bool isShowMenuItemRecommendedOperatingSchedule = true;
    bool isShowMenuItemRecommendedRemove = true;
    bool isShowExistingItemCountButton = true;
    bool isShowMenuItemPhoto = false;
    bool open = false;
    // The catalog's "not yet available" message is shown once per opening of the page.
    bool catalogMessageShown = false;
    QString checkboxLabel;
    QMetaObject::Connection areaConnection;
    QMetaObject::Connection searchConnection;
};

} // namespace kirn
