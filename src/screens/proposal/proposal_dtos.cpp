/*
 * Turns the areas' nested items and options into flat rows and answers row lookups through an
 * index of those that pass the filters. One private walk, forEachAreaRow, defines the by-area
 * order, and the list builder and both Int methods use it, so their numbering agrees. SetFilters
 * and CreateAreaCollectionByRow rebuild the index themselves; after any other change to the row
 * containers the caller must call RowsChanged before the next lookup.
 */
#include "screens/proposal/proposal_dtos.h"

#include "proposal/items_and_options.h"

namespace kirn {

namespace {

// The by-area record of one option or associated item of an area.
TGroupedByAreaItem itemRow(const QString &areaID, const TReplacementValues &values)
{
    TGroupedByAreaItem row;
    row.isValidRow = true;
    row.areaCompareID = areaID;
    row.itemName = values.title;
    row.count = values.count;
    row.costMaterial = values.costMaterial;
    row.costLabor = values.costLabor;
    row.priceMaterial = values.priceMaterial;
    row.priceLabor = values.priceLabor;
    row.taxMaterial = values.taxMaterial;
    row.taxInstallation = values.taxInstallation;
    row.fundingSourceName = values.fundingSourceName;
    row.usedInProposal = values.usedInProposal;
    // Starts equal to usedInProposal, so a later change of that flag can be told from the state at
    // building time.
    row.wasUsedInProposal = values.usedInProposal;
    row.classIdentifier = values.classIdentifier;
    return row;
}

} // namespace

// Constructor and destructor are defined here, where the included engine header is available,
// because the class owns areas that its own header only forward-declares.
TProposalDTOs::TProposalDTOs() = default;
TProposalDTOs::~TProposalDTOs() = default;

void TProposalDTOs::SetFilters(const QStringList &classes, const QStringList &words)
{
    m_classes = classes;
    m_words = words;
    RowsChanged();
}

bool TProposalDTOs::PassesFilters(const QString &classIdentifier, const QString &name) const
{
    // The class must equal one of the listed ones, ignoring case; an empty list lets every class
    // through.
    if (!m_classes.isEmpty() && !m_classes.contains(classIdentifier, Qt::CaseInsensitive))
        return false;
    if (m_words.isEmpty())
        return true;
    // Only the name is lowered, so a word containing capitals would never match. All words must
    // occur, in any order and also inside longer words: "led" and "tube" both match "LED Tubes",
    // while "led" and "panel" do not.
    const QString lowerName = name.toLower();
    for (const QString &word : m_words) {
        if (!lowerName.contains(word))
            return false;
    }
    return true;
}

void TProposalDTOs::RowsChanged()
{
    // The index holds raw pointers to options and groups, which dangle once those are replaced.
    // For the area rows it holds positions, which go wrong when that vector changes.
    m_shownItemCosts.clear();
    for (const auto &group : proposedItemCostOptionsDTO) {
        for (const auto &option : group->options) {
            if (PassesFilters(option->classIdentifier, option->proposedItemName))
                m_shownItemCosts.emplace_back(option.get(), group.get());
        }
    }
    m_shownAreaRows.clear();
    for (size_t i = 0; i < areaCollectionItems.size(); ++i) {
        const TGroupedByAreaItem &row = areaCollectionItems[i];
        // Area headings stay even when none of their items is shown.
        if (row.isArea || PassesFilters(row.classIdentifier, row.itemName))
            m_shownAreaRows.push_back(int(i));
    }
}

TProposalItemCostDTO *TProposalDTOs::GetProposalItemCostDTOByRow(int row) const
{
    if (row < 0 || size_t(row) >= m_shownItemCosts.size())
        return nullptr;
    return m_shownItemCosts[size_t(row)].first;
}

int TProposalDTOs::GetTotalItemCostOptionsCount() const
{
    return int(m_shownItemCosts.size());
}

TGroupedByAreaItem *TProposalDTOs::GetAreaCollectionItemByRow(int number)
{
    // Numbers start at 1, unlike the flat list's rows. With shown positions 0, 2 and 5, number 2
    // returns areaCollectionItems[2]. The pointer is valid only until that vector is rebuilt.
    if (number < 1 || size_t(number) > m_shownAreaRows.size())
        return nullptr;
    return &areaCollectionItems[size_t(m_shownAreaRows[size_t(number - 1)])];
}

int TProposalDTOs::GetAreaCollectionItemCount() const
{
    return int(m_shownAreaRows.size());
}

TProposedItemCostOptionsDTO *TProposalDTOs::GetOptionsGroupByOption(const TProposalItemCostDTO *data) const
{
    for (const auto &group : proposedItemCostOptionsDTO) {
        for (const auto &option : group->options) {
            if (option.get() == data)
                return group.get();
        }
    }
    return nullptr;
}

std::vector<TProposalItemCostDTO *> TProposalDTOs::AllItemCostRows() const
{
    std::vector<TProposalItemCostDTO *> rows;
    for (const auto &group : proposedItemCostOptionsDTO) {
        for (const auto &option : group->options)
            rows.push_back(option.get());
    }
    return rows;
}

// Order is the area heading, then each option followed directly by its associated items. An area
// with two options, the first having one associated item, gives heading 1, option 2, associated
// item 3, option 4. The visitor gets a temporary row it may change or move from; returning false
// ends the whole walk, not just the inner loop.
template <typename Visit> void TProposalDTOs::forEachAreaRow(Visit visit) const
{
    for (const auto &area : areaCollections) {
        TGroupedByAreaItem heading;
        heading.isValidRow = true;
        heading.isArea = true;
        heading.areaCompareID = area->areaID;
        if (!visit(heading))
            return;
        for (const auto &item : area->itemsAndOptions) {
            for (const auto &option : item->optionalReplacements) {
                TGroupedByAreaItem row = itemRow(area->areaID, *option);
                row.transformationID = option->transformationID;
                row.measureID = option->responsibleMeasureID;
                row.isAdded = option->itemType == TProposalViewItemType::added;
                row.isReplaced = option->itemType == TProposalViewItemType::exchanged;
                // An option can itself be of the associated type, so this flag does not tell the
                // two kinds of row apart. The pointer that is set does: replacementItem here,
                // associatedItem below.
                row.isAssociated = option->itemType == TProposalViewItemType::associated;
                row.replacementItem = option.get();
                if (!visit(row))
                    return;
                for (const auto &associated : option->associatedItems) {
                    TGroupedByAreaItem associatedRow = itemRow(area->areaID, *associated);
                    associatedRow.transformationID = associated->associatedTransformationID;
                    associatedRow.measureID = associated->associatedMeasureID;
                    associatedRow.isAssociated = true;
                    associatedRow.associatedItem = associated.get();
                    if (!visit(associatedRow))
                        return;
                }
            }
        }
    }
}

void TProposalDTOs::CreateAreaCollectionByRow(const std::function<QString(const QString &areaID)> &areaName)
{
    areaCollectionItems.clear();
    forEachAreaRow([&](TGroupedByAreaItem &row) {
        if (row.isArea)
            row.areaName = areaName(row.areaCompareID);
        areaCollectionItems.push_back(std::move(row));
        return true;
    });
    RowsChanged();
}

// Counts headings too and ignores the filters, since it walks areaCollections rather than the
// built rows.
int TProposalDTOs::GetAreaCollectionItemCountInt() const
{
    int count = 0;
    forEachAreaRow([&](TGroupedByAreaItem &) {
        ++count;
        return true;
    });
    return count;
}

TGroupedByAreaItem TProposalDTOs::GetAreaCollectionItemByRowInt(int number) const
{
    TGroupedByAreaItem found;
    int current = 0;
    forEachAreaRow([&](TGroupedByAreaItem &row) {
        // Counting up before comparing makes the numbers start at 1. Zero, a negative number or
        // one past the end never matches, so the default row with isValidRow false is returned.
        if (++current != number)
            return true;
        found = std::move(row);
        return false;
    });
    return found;
}

} // namespace kirn
