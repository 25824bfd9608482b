// The recommendations dialog of one existing item of the open file: the replacement options the
// file's measures hold for the item, which the user may delete, and a search list of candidates
// from the measures and the catalog to add new ones. Nothing is written while it is open; Done
// records every pick as an exchange of the item in each area it occurs in (committed) and removes
// the deleted options' occurrences from the engine (reaching the store with its next write-back).
#pragma once

#include "app/bo_search_item.h"
#include "app/controls/sub_dialog.h"
#include "screens/editors/existing_and_recommended_dto.h"
#include "screens/editors/recommendation_candidates.h"

#include <QFrame>
#include <QList>

#include <memory>
#include <vector>

class QLabel;
class QLineEdit;
class QTimer;

namespace kirn {

class TFundingSourceHelper;
class TMeasuresEngine;
class TVeltrinButton;
class TVOListItemSimpleControl;
class TVOListView;
class TVOListViewItem;

struct TSubControllerAllItemsExistingRecommendDTO {
    // The all-items row of the item, a copy; its options are read once, when the dialog is presented.
    TExistingAndRecommendedDTO existingItem;
    // The screen's engine, bound to the current file. Not owned.
    TMeasuresEngine *measureEngine = nullptr;
    // Passed on to the catalog search. Not owned.
    const TFundingSourceHelper *fundingSourceHelper = nullptr;
    QString selectedFundingSources;
    QString classModuleName;
};

enum class TSCRecommendedItemType { ritExisting, ritAdded, ritRemoved };

// One chosen option: one the engine holds, one picked here, or a held one the user deleted (kept,
// hidden, so that Done removes it).
struct TSCRecommendedItem {
    TSCRecommendedItemType itemType = TSCRecommendedItemType::ritAdded;
    QString title;
    qint32 count = 0;
    qint32 similiarityItemIndex = 0;
    all_items_recommend::TViewModelReplacementTableDataType originType
        = all_items_recommend::TViewModelReplacementTableDataType::fromCatalog;
    QString catalogID;
    QString catalogClassName;
    double UnitCost = 0;
    double InstallationCost = 0;
    QString measureID;
    QString transformationID;
    qint32 autoItemIndex = 0;
    double LifetimeYears = 0;
};

class TSubViewFrmAllItemsExistingRecommend : public QFrame {
    Q_OBJECT
public:
    explicit TSubViewFrmAllItemsExistingRecommend(QWidget *parent);

    QLabel *lblTitle;
    TVOListView *lvOptions;
    QLineEdit *edtSearch;
    TVOListView *lvItems;
    TVeltrinButton *btnDone;
};

class TSubControllerAllItemsExistingRecommend : public TSubDialog {
    Q_OBJECT
public:
    explicit TSubControllerAllItemsExistingRecommend(QObject *parent = nullptr);
    ~TSubControllerAllItemsExistingRecommend() override;

    TSubControllerAllItemsExistingRecommendDTO dto;

    // Done, also for a tap beside the frame: writes the choices and calls the close handler.
    void DoOk() override;
    void DoCancel() override { DoOk(); }

    // Taps on the search list's and the chosen list's row buttons.
    void DoItemsButtonClick(TVOListViewItem *row, TVOListItemSimpleControl *object);
    void DoRecommendedButtonClick(TVOListViewItem *row, TVOListItemSimpleControl *object);

    TSubViewFrmAllItemsExistingRecommend *View() const { return view; }
    const std::vector<std::unique_ptr<TSCRecommendedItem>> &RecommendedItems() const { return recommendedItems; }
    const QString &ItemClassName() const { return aiClassName; }

protected:
    QWidget *CreateFrame(QWidget *overlay) override;
    TOverlayTap OverlayTap() const override { return TOverlayTap::Done; }

private:
    // One held option in one area, as the item's options gave it when the dialog opened.
    struct OptionInArea {
        QString areaID;
        QString measureID;
        QString transformationID;
    };

    void SetupAddItemsSearch(const QString &itemHash);
    void FillListview();
    void FillRecommendationOptions();
    void DoUpdateRecommendations();
    // Filters the catalog with the search text; a catalog still loading is said once and lists nothing.
    QList<TBOSearchItem *> FilterCatalog(const QString &text, const QString &classIdentifier);
    QStringList ExcludedCaptions() const;
    std::unique_ptr<TSCRecommendedItem> EntryFromCatalog(const TBOSearchItem &result) const;

    // Done.
    void WriteChoices();
    void RemoveOption(const TSCRecommendedItem &entry);
    void HandleReplaceTransformationCreation(const TSCRecommendedItem &entry, const QString &itemHash);
    void TargetEveryArea(const QString &transformationID, const QString &measureID, const QString &itemHash);
    void SetCosts(const TSCRecommendedItem &entry, const QString &transformationID, const QString &measureID);
    qint32 ExistingCountInArea(const QString &areaID, const QString &itemHash) const;

    TSubViewFrmAllItemsExistingRecommend *view = nullptr;
    QTimer *deferTimer = nullptr;
    std::unique_ptr<all_items_recommend::TViewModelAddItems> vmAddItem;
    std::vector<std::unique_ptr<TSCRecommendedItem>> recommendedItems;
    QString aiClassName;
    // Per area of the item, its options in the order of the similarity group.
    QList<QList<OptionInArea>> optionInstances;
    // What the search list shows, row by row: the candidates, then the catalog rows.
    QList<const all_items_recommend::TViewModelReplacementTableData *> shownCandidates;
    QList<TBOSearchItem> shownCatalogRows;
    bool unavailableCatalogSaid = false;
};

} // namespace kirn
