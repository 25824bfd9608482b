// The unique view items of the bound file: the entries one transformation changed, or the
// untouched entries of one item hash, with their occurrences per area.
#include "proposal/measures_engine.h"

#include "app/area_item_details.h"
#include "app/unique_area_items.h"
#include "model/ibf_area_item.h"
#include "proposal/engine_application.h"
#include "proposal/item_energy.h"
#include "proposal/text_compare.h"
#include "proposal/unit_counts.h"

#include <cmath>

namespace kirn {

namespace {

// Halves to even, as the rounding of the counts everywhere in the engine.
qint32 roundedCount(double value)
{
    // Under the default floating-point rounding mode 2.5 becomes 2 and 3.5 becomes 4, where
    // std::round would give 3 for the first. Keep the same call wherever such counts are compared,
    // since the display step tests them for equality.
    return qint32(std::nearbyint(value));
}

// Turns one view item entry into its occurrence in an area. Both counts are for a single copy of
// the area; the multiplicity is applied later, when addRecords sums the records.
std::unique_ptr<TUniqueItemOccurence> occurrenceOf(const TProposalViewItemData &entry, const QString &areaID)
{
    auto occurrence = std::make_unique<TUniqueItemOccurence>();
    occurrence->areaID = areaID;
    // An item count of 12 in an area with multiplicity 3 gives 4 per copy. The lower bound of 1
    // keeps a multiplicity of zero from dividing by zero.
    occurrence->count = entry.itemCount / std::max(entry.areaMultiplicty, 1);
    // An untouched entry reports its whole count here; a changed one reports its rounded
    // multiplier, so 0.4 becomes 0, which the display step reads as nothing exchanged in this
    // area.
    occurrence->replaceCount
        = entry.itemType == TProposalViewItemType::original ? occurrence->count : roundedCount(entry.multiplier);
    occurrence->availableIndicator = entry.availableIndicator;
    occurrence->installationDateTime = entry.installationDateTime;
    occurrence->hasOperatingSchedule = !entry.osAndCountPairs.empty();
    if (occurrence->hasOperatingSchedule) {
        // Only the first schedule pair is shown as the original one; reading it relies on the
        // emptiness check just above.
        occurrence->originalOperatingSchedule = entry.osAndCountPairs.front()->operatingSchedule;
        occurrence->originalOperatingScheduleInPeak = entry.osAndCountPairs.front()->operatingScheduleInPeak;
    }
    if (entry.isControl)
        occurrence->controlTargets = entry.controlTargets;
    // A plain pointer into the engine's collection, not a copy, so the occurrence must not be used
    // after that entry is gone.
    occurrence->entry = &entry;
    return occurrence;
}

// Adds fuel by fuel and stops at the shortest of the two arrays and the given fuel count, so
// arrays of different length are never read past their end.
void addTimes(TFuelConsumptionArray &sum, const TFuelConsumptionArray &values, size_t fuels, double factor)
{
    for (size_t l = 0; l < fuels && l < sum.size() && l < values.size(); ++l)
        sum[l].value += values[l].value * factor;
}

// Adds a changed entry's records, position by position, to its group's sum records.
void addRecords(TUniqueVIDItem &group, const TProposalViewItemData &entry, const TUniqueItemOccurence &occurrence)
{
    // Sum records are created on demand: if the first entry has two records and a later one three,
    // the third sum takes its unit costs and prices from the later entry. These per-unit values
    // are copied once and not added up; only the counts and energy totals below accumulate.
    TCostAndSavingsValues &sums = group.totalMeasureCostAndSavings;
    while (sums.size() < entry.measureCostAndSavings.size()) {
        const TCostAndSavingsValueAfterMeasure &source = *entry.measureCostAndSavings[sums.size()];
        auto sum = std::make_unique<TCostAndSavingsValueAfterMeasure>();
        sum->responsibleMeasureID = source.responsibleMeasureID;
        sum->itemCost = source.itemCost;
        sum->itemPrice = source.itemPrice;
        sum->installationCost = source.installationCost;
        sum->installationPrice = source.installationPrice;
        sum->maintenanceItemCost = source.maintenanceItemCost;
        sum->maintenanceLaborCost = source.maintenanceLaborCost;
        sum->maintenanceOtherCost = source.maintenanceOtherCost;
        sum->energyConsumptionRatePerItem = source.energyConsumptionRatePerItem;
        sum->deemedSavings = source.deemedSavings;
        sum->useDeemedSavings = source.useDeemedSavings;
        sums.push_back(std::move(sum));
    }
    const qint32 m = entry.areaMultiplicty;
    for (size_t k = 0; k < entry.measureCostAndSavings.size(); ++k) {
        const TCostAndSavingsValueAfterMeasure &record = *entry.measureCostAndSavings[k];
        TCostAndSavingsValueAfterMeasure &sum = *sums[k];
        // A record without a responsible measure counts the units present, one with a measure the
        // units replaced. With 10 present, 4 replaced and multiplicity 3, the call gets 10 or 4
        // together with the 3.
        sum.itemCount = AddUnitCount(sum.itemCount,
            record.responsibleMeasureID.isEmpty() ? occurrence.count : occurrence.replaceCount, m, entry.title);
        // The non-peak consumption array of the record sets the fuel limit for all six sums. Its
        // values are per single area, hence the multiplicity as factor.
        const size_t fuels = record.energyConsumptionTotalPerSingleAreaNonPeak.size();
        addTimes(sum.energyConsumptionTotalPerSingleAreaNonPeak, record.energyConsumptionTotalPerSingleAreaNonPeak,
            fuels, m);
        addTimes(sum.energyConsumptionTotalPerSingleAreaAfterControlSavingsNonPeak,
            record.energyConsumptionTotalPerSingleAreaAfterControlSavingsNonPeak, fuels, m);
        addTimes(sum.energySavingsTotalForControlNonPeak, record.energySavingsTotalForControlNonPeak, fuels, m);
        addTimes(
            sum.energyConsumptionTotalPerSingleAreaInPeak, record.energyConsumptionTotalPerSingleAreaInPeak, fuels, m);
        addTimes(sum.energyConsumptionTotalPerSingleAreaAfterControlSavingsInPeak,
            record.energyConsumptionTotalPerSingleAreaAfterControlSavingsInPeak, fuels, m);
        addTimes(sum.energySavingsTotalForControlInPeak, record.energySavingsTotalForControlInPeak, fuels, m);
    }
}

// The first entry of a group becomes its representative, and later entries are matched against
// that entry's identifier or hash. The group doesn't own it. The returned reference survives
// further appends, because the list holds pointers and only those move.
TUniqueVIDItem &appendGroup(TFileVIDProjection &projection, TProposalViewItemData *representative)
{
    projection.items.push_back(std::make_unique<TUniqueVIDItem>());
    projection.items.back()->item = representative;
    return *projection.items.back();
}

bool isOriginal(const TProposalViewItemData &entry)
{
    return entry.itemType == TProposalViewItemType::original;
}

} // namespace

// Builds the groups in two passes, changed entries first and untouched ones after them, each in
// order of first appearance. The groups point into the engine's area collections, so the result
// must be dropped before those entries are rebuilt or removed.
std::unique_ptr<TFileVIDProjection> TMeasuresEngine::GetUniqueViewItemData(bool onlyModifiedItems) const
{
    auto projection = std::make_unique<TFileVIDProjection>();
    // Changed entries: one group per transformation, whatever the letter case of its identifier.
    for (const auto &collection : areaViewItemDataCollections) {
        for (const auto &entry : collection->items) {
            if (isOriginal(*entry))
                continue;
            TUniqueVIDItem *group = nullptr;
            for (const auto &each : projection->items) {
                if (SameTextIgnoringCase(each->item->transformationID, entry->transformationID)) {
                    group = each.get();
                    break;
                }
            }
            if (!group)
                group = &appendGroup(*projection, entry.get());
            group->occurences.push_back(occurrenceOf(*entry, collection->areaID));
            // Runs after the occurrence is appended because it takes the per-area counts from it.
            // Untouched groups skip this step and get no sum records.
            addRecords(*group, *entry, *group->occurences.back());
        }
    }
    if (onlyModifiedItems)
        return projection;
    // Untouched entries: one group per item hash.
    const size_t modifiedGroups = projection->items.size();
    for (const auto &collection : areaViewItemDataCollections) {
        for (const auto &entry : collection->items) {
            if (!isOriginal(*entry))
                continue;
            TUniqueVIDItem *group = nullptr;
            // The search starts behind the changed groups. A changed entry can carry the same item
            // hash as an untouched one, and starting at zero would mix the untouched occurrences
            // into its group.
            for (size_t i = modifiedGroups; i < projection->items.size(); ++i) {
                if (projection->items[i]->item->originalItemHash == entry->originalItemHash) {
                    group = projection->items[i].get();
                    break;
                }
            }
            if (!group)
                group = &appendGroup(*projection, entry.get());
            group->occurences.push_back(occurrenceOf(*entry, collection->areaID));
        }
    }
    return projection;
}

// Finds the changed group of a transformation and extends it, in place, with the areas where the
// same item stays untouched. Returns null if no changed group matches. The pointer belongs to the
// projection, and a projection built with only modified items has no untouched groups to add from.
TUniqueVIDItem *TMeasuresEngine::GetUniqueVIDItemsForTransformationAndHash(
    TFileVIDProjection &projection, const QString &transformationID) const
{
    TUniqueVIDItem *result = nullptr;
    for (const auto &each : projection.items) {
        if (!isOriginal(*each->item) && SameTextIgnoringCase(each->item->transformationID, transformationID)) {
            result = each.get();
            break;
        }
    }
    if (!result)
        return nullptr;
    const QString hash = result->item->originalItemHash;
    for (const auto &group : projection.items) {
        if (!isOriginal(*group->item) || group->item->originalItemHash != hash)
            continue;
        for (const auto &occurrence : group->occurences) {
            // An area already listed is not added again, so a second call with the same identifier
            // adds nothing. The list being extended is never the one being looped over, as the
            // result is a changed group and the source an untouched one.
            const bool present = std::any_of(result->occurences.begin(), result->occurences.end(),
                [&](const auto &own) { return SameTextIgnoringCase(own->areaID, occurrence->areaID); });
            if (present)
                continue;
            // The copy carries no replace count, schedule or entry pointer; code that reads the
            // occurrences must allow for a missing entry.
            auto copy = std::make_unique<TUniqueItemOccurence>();
            copy->areaID = occurrence->areaID;
            copy->count = occurrence->count;
            copy->availableIndicator = occurrence->availableIndicator;
            copy->installationDateTime = occurrence->installationDateTime;
            if (group->item->isControl)
                copy->controlTargets = group->item->controlTargets;
            result->occurences.push_back(std::move(copy));
        }
    }
    return result;
}

// Narrows the projection to one area. Only the occurrences are filtered: the summed costs and
// energy of a changed group still cover every area it was built from.
void TMeasuresEngine::PostProcessUniqueViewItemDataForAreaMeasure(
    TFileVIDProjection &projection, const QString &selectedAreaID) const
{
    for (const auto &group : projection.items) {
        std::erase_if(group->occurences, [&](const auto &occurrence) { return occurrence->areaID != selectedAreaID; });
    }
    // Changed groups stay even without an occurrence in the area.
    std::erase_if(
        projection.items, [](const auto &group) { return isOriginal(*group->item) && group->occurences.empty(); });
}

// For exchanged and count-change groups, adds a group with the original item for the areas where
// the change has no effect: nothing exchanged, or a new count equal to the old one. An exchange
// with counts 8 and 0 qualifies, one with 8 and 3 doesn't. The changed group keeps its
// occurrences, so a second call would append the same groups again.
void TMeasuresEngine::PostProcessUniqueViewItemDataForDisplay(TFileVIDProjection &projection) const
{
    // The size is fixed before the loop because new groups are appended to the same list and must
    // not be visited themselves.
    const size_t present = projection.items.size();
    for (size_t i = 0; i < present; ++i) {
        const TUniqueVIDItem &group = *projection.items[i];
        const TProposalViewItemType type = group.item->itemType;
        if (type != TProposalViewItemType::exchanged && type != TProposalViewItemType::changeCount)
            continue;
        TUniqueVIDItem *remainder = nullptr;
        bool searched = false;
        const size_t occurrences = group.occurences.size();
        for (size_t k = 0; k < occurrences; ++k) {
            const TUniqueItemOccurence &occurrence = *projection.items[i]->occurences[k];
            const bool qualifies = type == TProposalViewItemType::exchanged
                ? occurrence.replaceCount == 0
                : occurrence.replaceCount == occurrence.count;
            if (!qualifies)
                continue;
            // The lookup goes through the items of the whole file, so it runs at most once per
            // group and only when an occurrence qualifies. The new group owns the item it finds,
            // unlike the groups that point into the engine's collections.
            if (!searched) {
                searched = true;
                if (auto original = FindOriginalItem(projection.items[i]->item->originalItemHash)) {
                    projection.items.push_back(std::make_unique<TUniqueVIDItem>());
                    remainder = projection.items.back().get();
                    remainder->ownedItem = std::move(original);
                    remainder->item = remainder->ownedItem.get();
                }
            }
            // Without an original item there is nothing to attach occurrences to, and the
            // remaining ones would fail the same way.
            if (!remainder)
                break;
            auto copy = std::make_unique<TUniqueItemOccurence>();
            copy->areaID = occurrence.areaID;
            copy->count = occurrence.count;
            copy->replaceCount = occurrence.replaceCount;
            copy->availableIndicator = occurrence.availableIndicator;
            copy->installationDateTime = occurrence.installationDateTime;
            remainder->occurences.push_back(std::move(copy));
        }
    }
}

// Rebuilds an untouched entry from the bound file rather than from the view item data, which may
// hold only the changed form of the item. The caller owns the result; it is null without a file or
// a matching hash.
std::unique_ptr<TProposalViewItemData> TMeasuresEngine::FindOriginalItem(const QString &hash) const
{
    if (!m_fileRef)
        return nullptr;
    const TUniqueFileItems fileItems(m_fileRef, true);
    for (const auto &group : fileItems.Items) {
        if (group->hash != hash)
            continue;
        const TIBF_AreaItem &first = *group->areaItems.first();
        const QStringList details = GetAreaItemDetails(first);
        // The first item of the group supplies name, details, rates and control data, while the
        // count is that of the whole group.
        auto entry = std::make_unique<TProposalViewItemData>(group->GetCount(), TProposalViewItemType::original,
            first.Name(), GetDetail(details, 0), GetDetail(details, 1), hash, QString(), QString(),
            ItemEnergyConsumptionRates(first), TOperatingScheduleAndCountPairs(), false, 1.0,
            GEngineApplication().IsControl(first), GetControlSavings(first));
        entry->ClassIdentifier = first.ClassIdentifier();
        return entry;
    }
    return nullptr;
}

} // namespace kirn
