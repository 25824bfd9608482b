// The view item data of the bound file: built from the inventory, read per area and per hash.
#include "proposal/measures_engine.h"

#include "app/area_item_details.h"
#include "app/area_visibility.h"
#include "app/case_finders.h"
#include "app/unique_area_items.h"
#include "app/unique_areas.h"
#include "model/ibf_area.h"
#include "model/ibf_area_item.h"
#include "proposal/engine_application.h"
#include "proposal/item_energy.h"
#include "proposal/text_compare.h"

#include <limits>

namespace kirn {

namespace {

// The first area of the group that is not marked deleted; the items of a deleted area stay hidden.
const TIBF_Area *firstVisibleArea(const TUniqueArea &group)
{
    for (const TIBF_Area *area : group.areas) {
        if (IsAreaVisible(area))
            return area;
    }
    // With every area of the group deleted there is none to show, and the caller leaves the group
    // out.
    return nullptr;
}

// Turns one group of equal items into an untouched entry. The first item speaks for the group in
// name, details, class and energy, while the count is that of the whole group. The group must hold
// at least one item, as the first is read unchecked.
std::unique_ptr<TProposalViewItemData> inventoryEntry(const TUniqueAreaItem &unique)
{
    const TIBF_AreaItem &first = *unique.areaItems.first();
    const QStringList details = GetAreaItemDetails(first);
    auto entry
        = std::make_unique<TProposalViewItemData>(unique.GetCount(), TProposalViewItemType::original, first.Name(),
            TMeasuresEngine::GetDetail(details, 0), TMeasuresEngine::GetDetail(details, 1), unique.hash, QString(),
            QString(), ItemEnergyConsumptionRates(first), TUniqueAreaItems::GetOperatingScheduleCountPairs(&unique),
            false, 1.0, GEngineApplication().IsControl(first), TMeasuresEngine::GetControlSavings(first));
    entry->ClassIdentifier = first.ClassIdentifier();
    entry->originalMeasureID = first.MeasureID().valueOrDefault();
    entry->areaMultiplicty = unique.areaMultiplicity;

    // The state before any measure.
    auto record = std::make_unique<TCostAndSavingsValueAfterMeasure>();
    // EntrySavings compares an entry's first and last records, so this one has to go in before any
    // measure adds its own. While it is the only record, it is both first and last.
    record->itemCount = entry->itemCount;
    record->energyConsumptionRatePerItem = entry->originalEnergyConsumption;
    record->deemedSavings = entry->modifiedDeemedSavings;
    record->useDeemedSavings = entry->useDeemedSavings;
    // Each pair brings its own hours and count: 3 units at 2000 hours and 2 units at 4000 hours
    // are added by two calls, not as 5 units at one schedule.
    for (const auto &pair : entry->osAndCountPairs)
        record->AddConsumption(pair->operatingSchedule, pair->operatingScheduleInPeak, pair->count);
    entry->measureCostAndSavings.push_back(std::move(record));
    return entry;
}

} // namespace

void TMeasuresEngine::InitializeViewItemData()
{
    // Cleared before the check for areas, so that nothing of an earlier inventory stays behind
    // when there are none. This destroys the old entries: lists and projections handed out before
    // must not be used afterwards.
    analyzedMeasures.clear();
    areaViewItemDataCollections.clear();
    if (!uniqueAreas)
        return;
    for (const auto &group : uniqueAreas->Items) {
        const TIBF_Area *area = firstVisibleArea(*group);
        if (!area)
            continue;
        // An area without CompareID is named by the all-zero identifier, as the grouping names it.
        const QString areaID = AreaCompareIDText(area);
        // A count that is not set, 0 or negative becomes 1, while a count of 4 stays 4: a visible
        // area stands at least for itself.
        const qint32 multiplicity = std::max(area->AreaCount().valueOr(0), 1);
        auto collection = std::make_unique<TAreaViewItemDataCollection>(areaID, multiplicity);
        const TUniqueAreaItems items(area);
        for (const auto &unique : items.Items)
            collection->AddItem(inventoryEntry(*unique));
        areaViewItemDataCollections.push_back(std::move(collection));
    }
}

// Compares the identifier exactly, letter case included. The list belongs to the collection and
// lasts until the view item data is built again; null means no visible area has that identifier.
TProposalViewItemDataList *TMeasuresEngine::GetAreaViewItemData(const QString &areaID) const
{
    for (const auto &collection : areaViewItemDataCollections) {
        if (collection->areaID == areaID)
            return &collection->items;
    }
    return nullptr;
}

// The same lookup without regard to letter case, for identifiers that may be spelled differently
// from the stored one.
TProposalViewItemDataList *TMeasuresEngine::GetViewItemDataForArea(const QString &areaID) const
{
    for (const auto &collection : areaViewItemDataCollections) {
        if (SameTextIgnoringCase(collection->areaID, areaID))
            return &collection->items;
    }
    return nullptr;
}

// Gives one projection for each area that holds an untouched entry of the hash, in collection
// order. The projections are the caller's, but the entries in them still belong to the
// collections.
std::vector<std::unique_ptr<TAreaVIDProjection>> TMeasuresEngine::GetViewItemDataListForHash(const QString &hash) const
{
    std::vector<std::unique_ptr<TAreaVIDProjection>> projections;
    for (const auto &collection : areaViewItemDataCollections) {
        TAreaVIDProjection *projection = nullptr;
        for (const auto &entry : collection->items) {
            // Entries that a measure has changed are passed over even when their original hash
            // matches.
            if (entry->itemType != TProposalViewItemType::original || entry->originalItemHash != hash)
                continue;
            // Made at the first match, so an area without one adds no empty projection.
            if (!projection) {
                projections.push_back(std::make_unique<TAreaVIDProjection>());
                projection = projections.back().get();
                projection->areaID = collection->areaID;
            }
            projection->items.append(entry.get());
        }
    }
    return projections;
}

double TMeasuresEngine::GetControlSavings(const TIBF_AreaItem &areaItem)
{
    // Infinity is a mark here, not an amount: sums with it stay infinite, and subtracting it from
    // itself gives NaN, so code that calculates with the value has to test for it.
    return GEngineApplication().IsControl(areaItem) ? std::numeric_limits<double>::infinity() : 0.0;
}

QString TMeasuresEngine::GetDetail(const QStringList &details, int index)
{
    // Only the first two details can be asked for. A list of one gives an empty text for index 1,
    // and index 2 is empty however long the list is.
    return index >= 0 && index < 2 && index < details.size() ? details.at(index) : QString();
}

} // namespace kirn
