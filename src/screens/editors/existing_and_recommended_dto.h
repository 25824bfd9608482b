// The row model of the inventory's all-items list in its item modes: an existing item of the file,
// one of its options, or an item an option brings. The inventory screen makes the rows; the
// recommendations dialog of an existing item is handed one.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace kirn {

class TFileItemWithOptions;

struct TExistingAndRecommendedDTO {
    QString name;
    QString mainDetail;
    bool isExistingItem = false;
    bool hasRecommendation = false;
    bool isAddedItem = false;
    bool isAssociatedItem = false;
    bool isAssociatedToExisting = false;
    qint32 optionCount = 0;
    qint32 optionIndex = 0;
    qint32 associationIndex = 0;
    qint32 itemCount = 0;
    QString itemHash;
    // Owned by the file's items and options the entry was made from; none for an item without options.
    const TFileItemWithOptions *optionItem = nullptr;
    // The compare IDs (GUID text) of the areas where the row occurs and its pieces in each.
    QStringList occurenceAreas;
    QList<qint32> occurenceCount;
};

struct TExistingAndRecommendedDTOs {
    std::vector<std::unique_ptr<TExistingAndRecommendedDTO>> items;
};

} // namespace kirn
