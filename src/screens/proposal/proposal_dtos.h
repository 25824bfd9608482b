// The view model behind the proposal screen's three grids: the options of the shown proposal as one
// flat list across the file (option groups) and area by area, and the additional cost and savings
// rows. The lookups answer only the rows that pass the class and word filters; an index of those
// rows is kept and rebuilt on every filter or model change, so a lookup is one step, not a count
// from the first row.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

namespace kirn {

class FundingSourceCost;
struct TAreaItemsAndOptions;
struct TAssociatedItem;
struct TAssociationSimilarityInstance;
struct TOptionalFileReplacementSimilarityInstanceItem;
struct TOptionalReplacement;

enum class TProposalDTOGrouping { grpnone, grpByArea, grpByName };

// One row of the flat list: one option of one case-wide existing item, or one item associated
// with such an option.
struct TProposalItemCostDTO {
    bool use = false;
    bool useNot = false;
    bool wasUsed = false;
    bool wasNotUsed = false;
    QString proposedItemName;
    qint32 quantity = 0;
    double priceMaterial = 0;
    double priceLabor = 0;
    double materialTax = 0;
    double installationTax = 0;
    double costMaterial = 0;
    double costLabor = 0;
    bool hasOptions = false;
    bool isFirstOption = false;
    // The chosen allocation's cost item of this row; not owned.
    const FundingSourceCost *fundingSourceItem = nullptr;
    QString fundingSourceName;
    // Owned by the engine's items-and-options object of the file.
    QList<TOptionalFileReplacementSimilarityInstanceItem *> instances;
    bool isAssociatedItem = false;
    bool isAssociatedToExisting = false;
    QList<TAssociationSimilarityInstance *> associatedInstances;
    QString classIdentifier;
};

// The options of one existing item in their order, or the single row of one associated item.
struct TProposedItemCostOptionsDTO {
    std::vector<std::unique_ptr<TProposalItemCostDTO>> options;
};

// One row of the by-area list.
struct TGroupedByAreaItem {
    bool isValidRow = false;
    bool isArea = false;
    QString areaCompareID;
    QString areaName;
    QString itemName;
    bool isReplaced = false;
    bool isAdded = false;
    bool isAssociated = false;
    QString transformationID;
    QString measureID;
    qint32 count = 0;
    double costMaterial = 0;
    double costLabor = 0;
    double priceMaterial = 0;
    double priceLabor = 0;
    double taxMaterial = 0;
    double taxInstallation = 0;
    QString fundingSourceName;
    bool usedInProposal = false;
    bool wasUsedInProposal = false;
    // The engine's objects the row was made from; not owned.
    TOptionalReplacement *replacementItem = nullptr;
    TAssociatedItem *associatedItem = nullptr;
    QString classIdentifier;
};

// One row of the additional costs or of the additional savings grid.
struct TAdditionalCostDTO {
    QString costTypeName;
    double cost = 0;
    QString proposalID;
    QString itemID;
};
using TAdditionalIncentiveDTO = TAdditionalCostDTO;

class TProposalDTOs {
public:
    TProposalDTOs();
    ~TProposalDTOs();
    TProposalDTOs(const TProposalDTOs &) = delete;
    TProposalDTOs &operator=(const TProposalDTOs &) = delete;

    std::vector<std::unique_ptr<TProposedItemCostOptionsDTO>> proposedItemCostOptionsDTO;
    std::vector<TAdditionalCostDTO> additionalCostDTO;
    std::vector<TAdditionalIncentiveDTO> additionalIncentiveDTO;
    QString fundingSourceName;
    TProposalDTOGrouping grouping = TProposalDTOGrouping::grpnone;
    bool isAmbiguous = false;
    std::vector<std::unique_ptr<TAreaItemsAndOptions>> areaCollections;
    std::vector<TGroupedByAreaItem> areaCollectionItems;

    // The class identifiers (empty: every class) and the lower-cased words (empty: no search) a
    // shown row must match; rebuilds the index of shown rows.
    void SetFilters(const QStringList &classes, const QStringList &words);
    // After the rows were rebuilt: the index of shown rows again.
    void RowsChanged();

    // The flat-list row at a grid row among the shown ones; none beyond them.
    TProposalItemCostDTO *GetProposalItemCostDTOByRow(int row) const;
    int GetTotalItemCostOptionsCount() const;
    // The by-area row with the 1-based number among the shown ones; none beyond them.
    TGroupedByAreaItem *GetAreaCollectionItemByRow(int number);
    int GetAreaCollectionItemCount() const;
    // The group holding the row (by identity); none when it is not in the flat list.
    TProposedItemCostOptionsDTO *GetOptionsGroupByOption(const TProposalItemCostDTO *data) const;
    // Every flat-list row, shown or not, in order.
    std::vector<TProposalItemCostDTO *> AllItemCostRows() const;

    // Builds areaCollectionItems from areaCollections in one pass; areaName gives an area's name by
    // its ID.
    void CreateAreaCollectionByRow(const std::function<QString(const QString &areaID)> &areaName);
    int GetAreaCollectionItemCountInt() const;
    // The row with the 1-based number over all areas, without its area's name; a number beyond
    // the last row gives a record that is not a valid row.
    TGroupedByAreaItem GetAreaCollectionItemByRowInt(int number) const;

    // Whether a row of that class and name passes the filters.
    bool PassesFilters(const QString &classIdentifier, const QString &name) const;

private:
    // Visits every by-area row in order until the visitor answers false.
    template <typename Visit> void forEachAreaRow(Visit visit) const;

    QStringList m_classes;
    QStringList m_words;
    // The shown flat-list rows with their groups, and the shown by-area rows' positions.
    std::vector<std::pair<TProposalItemCostDTO *, TProposedItemCostOptionsDTO *>> m_shownItemCosts;
    std::vector<int> m_shownAreaRows;
};

} // namespace kirn
