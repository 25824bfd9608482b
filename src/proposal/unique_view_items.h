// Each distinct item of the view item data once for the whole file: the entries a transformation
// changed, or the untouched entries of one item hash, with one occurrence per area and, for
// changed items, the sum of their records over the areas. A snapshot that refers to the entries.
#pragma once

#include "proposal/view_item_data.h"

#include <QList>
#include <QString>

#include <memory>
#include <vector>

namespace kirn {

class ControlTarget;

class TUniqueItemOccurence {
public:
    QString areaID;
    // Existing units in one area of the entry (its count without the area multiplicity).
    qint32 count = 0;
    // Units after the measures in one area (the entry's multiplier; count when untouched).
    qint32 replaceCount = 0;
    // The control targets of a control entry; they belong to the measures document.
    QList<ControlTarget *> controlTargets;
    qint32 availableIndicator = 0;
    QString installationDateTime;
    bool hasOperatingSchedule = false;
    double originalOperatingSchedule = 0;
    double originalOperatingScheduleInPeak = 0;
    // The entry the occurrence stands for; none for an occurrence copied from another group.
    const TProposalViewItemData *entry = nullptr;
};

class TUniqueVIDItem {
public:
    // The first entry of the group; owned by its collection, or by ownedItem.
    TProposalViewItemData *item = nullptr;
    std::vector<std::unique_ptr<TUniqueItemOccurence>> occurences;
    TCostAndSavingsValues totalMeasureCostAndSavings;
    // A representative made for this projection alone (display post-processing, unresolved items).
    std::unique_ptr<TProposalViewItemData> ownedItem;
};

class TFileVIDProjection {
public:
    std::vector<std::unique_ptr<TUniqueVIDItem>> items;
};

} // namespace kirn
