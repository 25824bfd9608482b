// The items of one area with their replacement options, as the inventory screen, its add-items
// view and the item dialogs show them: every existing item with what the measures recommend in
// its place or beside it, then the items the measures add to the area; and the display rows they
// flatten into.
#pragma once

#include "proposal/view_item_data.h"

#include <QString>

#include <memory>
#include <vector>

namespace kirn {

class TIBF_AreaItem;

// What an option and an associated item both carry: the new item and the occurrence that brings it.
struct TReplacementValues {
    QString title;
    qint32 count = 0;
    TProposalViewItemType itemType = TProposalViewItemType::associated;
    QString itemHash;
    double costMaterial = 0;
    double costLabor = 0;
    double priceMaterial = 0;
    double priceLabor = 0;
    double taxMaterial = 0;
    double taxInstallation = 0;
    QString fundingSourceName;
    QString responsibleMeasureID;
    QString transformationID;
    bool usedInProposal = false;
    QString classIdentifier;
};

// An item that an exchange brings along.
struct TAssociatedItem : TReplacementValues {
    // Not filled by the per-area lists.
    QString associatedMeasureID;
    QString associatedTransformationID;
};

// One option for an existing item (exchanged or associated) or one added item (added).
struct TOptionalReplacement : TReplacementValues {
    // Exchanges only.
    std::vector<std::unique_ptr<TAssociatedItem>> associatedItems;
};

// One existing item of the area, or one item a measure adds (then without area item and hash).
struct TAreaItemWithOptions {
    TIBF_AreaItem *areaItem = nullptr; // the file's; not owned
    qint32 areaMultiplicity = 1;
    QString areaID;
    QString itemHash;
    std::vector<std::unique_ptr<TOptionalReplacement>> optionalReplacements;
};

struct TAreaItemsAndOptions {
    QString areaID;
    // Existing items first, in the area's order, then added items.
    std::vector<std::unique_ptr<TAreaItemWithOptions>> itemsAndOptions;
};

enum class TFlattenedAreaItemsAndOptionsType {
    isExisting,
    isExistingWithRecommendation,
    isAssociated,
    isAdded,
    isAssociatedToExisting
};

// One display row.
struct TFlattenedAreaItemsAndOptions {
    TFlattenedAreaItemsAndOptionsType kind = TFlattenedAreaItemsAndOptionsType::isExisting;
    QString name;
    QString detail;
    qint32 itemCount = 1;
    double operatingSchedule = 0;
    double operatingScheduleInPeak = 0;
    QString recommendationName;
    qint32 recommendationCount = 0;
    // Points into the flattened list, which must outlive the rows.
    const TAreaItemWithOptions *itemLink = nullptr;
    qint32 optionIndex = 0;
    qint32 associationIndex = 0;
    QString originalName;
    bool hasOriginalName = false;
    QString classIdentifier;
};

using TFlattenedAreaItemsAndOptionsList = std::vector<std::unique_ptr<TFlattenedAreaItemsAndOptions>>;

} // namespace kirn
