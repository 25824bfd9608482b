// The items and replacement options of a whole file: the per-area lists merged so that one
// existing kind of item with the same options becomes one case-wide item with one instance per
// area occurrence, counted and priced once; and the recommended items with their total counts.
// Everything here holds copies of values, no references into the file or the documents.
#pragma once

#include "proposal/view_item_data.h"

#include <QString>

#include <memory>
#include <vector>

namespace kirn {

// One associated item of an option, as the whole file prices it.
struct TAssociationSimilarityItem {
    QString title;
    double costMaterial = 0;
    double costLabor = 0;
    double priceMaterial = 0;
    double priceLabor = 0;
    QString fundingSourceName;
    double taxMaterial = 0;
    double taxInstallation = 0;
    QString measureID;
    QString transformationID;
    QString classIdentifier;
};

// One option, as the whole file prices it.
struct TOptionalFileReplacementSimilarityItem {
    QString title;
    TProposalViewItemType itemType = TProposalViewItemType::exchanged;
    double costMaterial = 0;
    double costLabor = 0;
    double priceMaterial = 0;
    double priceLabor = 0;
    double taxMaterial = 0;
    double taxInstallation = 0;
    QString fundingSourceName;
    QString replacementHash;
    QString measureID;
    QString transformationID;
    std::vector<std::unique_ptr<TAssociationSimilarityItem>> associatedItems;
    QString classIdentifier;
};

// The options every instance of a case-wide item shares, taken from its first occurrence.
struct TOptionalFileReplacementSimilarityGroup {
    std::vector<std::unique_ptr<TOptionalFileReplacementSimilarityItem>> items;
};

struct TAssociationSimilarityInstance {
    QString areaID;
    qint32 areaMultiplicity = 1;
    qint32 count = 0;
    bool usedInProposal = false;
    QString responsibleMeasureID;
    QString transformationID;
};

// One option in one area.
struct TOptionalFileReplacementSimilarityInstanceItem {
    QString areaID;
    qint32 areaMultiplicity = 1;
    qint32 count = 0;
    // 0 for added items.
    qint32 existingItemCount = 0;
    QString responsibleMeasureID;
    QString transformationID;
    bool usedInProposal = false;
    std::vector<std::unique_ptr<TAssociationSimilarityInstance>> associatedItems;
};

// One area occurrence: entry i is the occurrence's option for the group's entry i.
struct TOptionalFileReplacementSimilarityInstance {
    QString areaID;
    std::vector<std::unique_ptr<TOptionalFileReplacementSimilarityInstanceItem>> items;
};

// One case-wide item. Option index i means entry i of the group and of every instance; an index
// beyond an instance's entries raises Error.
class TFileItemWithOptions {
public:
    TFileItemWithOptions();
    ~TFileItemWithOptions();

    qint32 GetInstanceCount(qsizetype index) const;
    // Count times area multiplicity over the instances; with the flag, only where the option is
    // used in the proposal.
    qint32 GetTotalInstanceCount(qsizetype index, bool doNotCountNotUsedItems) const;
    // The existing item's count over the instances that have options (the first option's entry).
    qint32 GetExistingInstanceCount() const;
    qint32 GetTotalExistingInstanceCount() const;
    // The associated items of option replacementIndex of that measure and transformation (and
    // area), count times area multiplicity; identifiers compared ignoring case.
    qint32 GetAssociateInstanceCountForArea(const QString &areaID, qsizetype replacementIndex, const QString &measureID,
        const QString &transformationID) const;
    qint32 GetAssociateTotalInstanceCount(
        qsizetype replacementIndex, const QString &measureID, const QString &transformationID) const;

    QString areaItemTitle;
    QString areaItemDetail;
    QString areaItemHash;
    std::unique_ptr<TOptionalFileReplacementSimilarityGroup> similarityGroup;
    std::vector<std::unique_ptr<TOptionalFileReplacementSimilarityInstance>> similarityInstances;

private:
    qint32 associateCount(const QString *areaID, qsizetype replacementIndex, const QString &measureID,
        const QString &transformationID) const;
};

struct TFileItemsAndOptionsForProposal {
    // Empty for the collector measures.
    QString proposalID;
    // In the order they were made.
    std::vector<std::unique_ptr<TFileItemWithOptions>> itemsAndOptions;
};

// One recommended item with its count over the whole file.
struct TFileTransformationItem {
    QString title;
    qint32 totalCount = 0;
    QString measureID;
    QString transformationID;
};

struct TFileTransformationItems {
    std::vector<std::unique_ptr<TFileTransformationItem>> items;
};

} // namespace kirn
