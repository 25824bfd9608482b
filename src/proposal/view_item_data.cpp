/*
 * Builds the entries of the measures engine, accumulates consumption in their records and reads
 * savings per unit back out of them. AddConsumption fills the totals of a record; the two
 * GetEnergySavings methods then compare the first and last record of an entry through one shared
 * helper, so the order of measureCostAndSavings decides the result. An entry made from another
 * entry is built through the constructor that takes plain values.
 */
#include "proposal/view_item_data.h"

#include "model/json/transformation.h"

#include <algorithm>

namespace kirn {

namespace {

// The list holds its pairs by owning pointers and can't be copied as a whole, so a new pair is
// built from each, in the same order.
TOperatingScheduleAndCountPairs copyPairs(const TOperatingScheduleAndCountPairs &pairs)
{
    TOperatingScheduleAndCountPairs copy;
    copy.reserve(pairs.size());
    for (const auto &pair : pairs)
        copy.push_back(std::make_unique<TOperatingScheduleAndCountPair>(pair.get()));
    return copy;
}

// The match is exact and case-sensitive. Any other text, "Add" for instance, gives original, and
// perUnitSavings then returns an empty array for the entry.
TProposalViewItemType typeForOperation(const QString &operation)
{
    if (operation == QLatin1String("remove"))
        return TProposalViewItemType::removed;
    if (operation == QLatin1String("add"))
        return TProposalViewItemType::added;
    if (operation == QLatin1String("exchange"))
        return TProposalViewItemType::exchanged;
    if (operation == QLatin1String("changeCount"))
        return TProposalViewItemType::changeCount;
    if (operation == QLatin1String("associated"))
        return TProposalViewItemType::associated;
    return TProposalViewItemType::original;
}

// Per fuel of the last record: its total per unit, less the first record's per unit unless the
// last one stands for deemed savings.
TFuelConsumptionArray perUnitSavings(const TProposalViewItemData &entry,
    TFuelConsumptionArray TCostAndSavingsValueAfterMeasure::*totals, bool zeroWithDeemedSavings)
{
    // The result here has no elements, rather than one zero per fuel, so callers must check its
    // size before indexing it by fuel.
    if (entry.itemType == TProposalViewItemType::original || entry.measureCostAndSavings.empty())
        return {};
    const TCostAndSavingsValueAfterMeasure &first = *entry.measureCostAndSavings.front();
    const TCostAndSavingsValueAfterMeasure &last = *entry.measureCostAndSavings.back();
    TFuelConsumptionArray result((last.*totals).size());
    for (size_t i = 0; i < result.size(); ++i) {
        if (last.useDeemedSavings) {
            // AddConsumption puts deemed savings into the non-peak totals only, so the in-peak
            // caller asks for a plain zero.
            result[i].value = zeroWithDeemedSavings ? 0.0 : (last.*totals)[i].value / last.itemCount;
        } else {
            // Each total is divided by the count of its own record, since the counts may differ.
            // 1000 over 10 units before and 480 over 8 after give 60 - 100 = -40, so a drop in
            // consumption is negative. A fuel the first record lacks counts as 0 before.
            const double before = i < (first.*totals).size() ? (first.*totals)[i].value / first.itemCount : 0.0;
            result[i].value = (last.*totals)[i].value / last.itemCount - before;
        }
    }
    return result;
}

} // namespace

TCostAndSavingsValueAfterMeasure::TCostAndSavingsValueAfterMeasure()
    : energyConsumptionRatePerItem(CreateAndInitializeFuelConsumptionKeyValuePairArray())
    , energyConsumptionTotalPerSingleAreaNonPeak(CreateAndInitializeFuelConsumptionKeyValuePairArray())
    , energyConsumptionTotalPerSingleAreaAfterControlSavingsNonPeak(
          CreateAndInitializeFuelConsumptionKeyValuePairArray())
    , energySavingsTotalForControlNonPeak(CreateAndInitializeFuelConsumptionKeyValuePairArray())
    , energyConsumptionTotalPerSingleAreaInPeak(CreateAndInitializeFuelConsumptionKeyValuePairArray())
    , energyConsumptionTotalPerSingleAreaAfterControlSavingsInPeak(
          CreateAndInitializeFuelConsumptionKeyValuePairArray())
    , energySavingsTotalForControlInPeak(CreateAndInitializeFuelConsumptionKeyValuePairArray())
    , deemedSavings(CreateAndInitializeFuelConsumptionKeyValuePairArray())
{
}

void TCostAndSavingsValueAfterMeasure::AddConsumption(double schedule, double inPeak, qint32 count)
{
    const size_t fuels
        = std::min(energyConsumptionRatePerItem.size(), energyConsumptionTotalPerSingleAreaNonPeak.size());
    for (size_t i = 0; i < fuels; ++i) {
        if (useDeemedSavings) {
            const double deemed = i < deemedSavings.size() ? deemedSavings[i].value : 0.0;
            // The deemed amount is per unit and ignores the schedule: 120 with count 4 adds 480 on
            // each call.
            energyConsumptionTotalPerSingleAreaNonPeak[i].value += deemed * count;
        } else {
            const double rate = energyConsumptionRatePerItem[i].value;
            energyConsumptionTotalPerSingleAreaNonPeak[i].value += rate * (schedule - inPeak) * count;
            energyConsumptionTotalPerSingleAreaInPeak[i].value += rate * inPeak * count;
        }
    }
    // The after-control totals are overwritten by every call, so control savings may be taken off
    // them only after the last call.
    energyConsumptionTotalPerSingleAreaAfterControlSavingsNonPeak = energyConsumptionTotalPerSingleAreaNonPeak;
    energyConsumptionTotalPerSingleAreaAfterControlSavingsInPeak = energyConsumptionTotalPerSingleAreaInPeak;
}

// One consumption array seeds both the original and the modified rates, and one percentage both
// control values, so a new entry starts without a change. The entry takes over the pairs in
// osPairs.
TProposalViewItemData::TProposalViewItemData(qint32 itemCount, TProposalViewItemType itemType, const QString &title,
    const QString &detail1, const QString &detail2, const QString &itemHash, const QString &transformationID,
    const QString &tag, const TFuelConsumptionArray &energyConsumption, TOperatingScheduleAndCountPairs osPairs,
    bool hasPhotos, double multiplier, bool isControl, double controlSavingsPercentage)
    : itemCount(itemCount)
    , itemType(itemType)
    , title(title)
    , detail1(detail1)
    , detail2(detail2)
    , originalItemHash(itemHash)
    , originalTitle(title)
    , transformationID(transformationID)
    , Tag(tag)
    , originalEnergyConsumption(energyConsumption)
    , modifiedEnergyConsumption(energyConsumption)
    , modifiedDeemedSavings(CreateAndInitializeFuelConsumptionKeyValuePairArray())
    , multiplier(multiplier)
    , hasPhotos(hasPhotos)
    , osAndCountPairs(std::move(osPairs))
    , isControl(isControl)
    , controlSavingsPercentageOriginal(controlSavingsPercentage)
    , controlSavingsPercentageProposal(controlSavingsPercentage)
{
}

// Takes the source's original hash, consumption and control percentage, so modified values of the
// source don't carry over. The last parameter is unused, and measureID stays empty.
TProposalViewItemData::TProposalViewItemData(
    const TProposalViewItemData &source, const QString &transformationID, const QString &operation, const QString &)
    : TProposalViewItemData(source.itemCount, typeForOperation(operation), source.title, source.detail1, source.detail2,
        source.originalItemHash, transformationID, source.Tag, source.originalEnergyConsumption,
        copyPairs(source.osAndCountPairs), source.hasPhotos, source.multiplier, source.isControl,
        source.controlSavingsPercentageOriginal)
{
    associatedMeasureID = source.associatedMeasureID;
    associatedTransformationID = source.associatedTransformationID;
}

TFuelConsumptionArray TProposalViewItemData::GetEnergySavingsKWh() const
{
    return perUnitSavings(*this, &TCostAndSavingsValueAfterMeasure::energyConsumptionTotalPerSingleAreaNonPeak, false);
}

TFuelConsumptionArray TProposalViewItemData::GetEnergySavingsKWhInPeak() const
{
    return perUnitSavings(*this, &TCostAndSavingsValueAfterMeasure::energyConsumptionTotalPerSingleAreaInPeak, true);
}

// Installation values go to the labor fields and item values to the material fields, which
// GetTotalCost and GetTotalPrice add up. Consumption and deemed savings stay as they are.
void CopyActionUnitValues(const TransformationActionV1 &action, TProposalViewItemData &entry)
{
    entry.modifiedLaborCost = action.unitInstallationCost;
    entry.modifiedLaborPrice = action.unitInstallationPrice;
    entry.modifiedMaterialCost = action.unitItemCost;
    entry.modifiedMaterialPrice = action.unitItemPrice;
    entry.modifiedMaintenanceItemCost = action.unitMaintenanceItemCost;
    entry.modifiedMaintenanceLaborCost = action.unitMaintenanceLaborCost;
    entry.modifiedMaintenanceOtherCost = action.unitMaintenanceOtherCost;
    entry.modifiedMaterialTax = action.unitMaterialTax;
    entry.modifiedInstallationTax = action.unitInstallationTax;
    entry.estimatedLifetimeYears = action.estimatedUnitLifetimeYears;
}

// The entry keeps ownership; the pointer survives growth of the list, which holds owning pointers,
// but not removal of the record.
const TCostAndSavingsValueAfterMeasure *TProposalViewItemData::FirstRecord() const
{
    return measureCostAndSavings.empty() ? nullptr : measureCostAndSavings.front().get();
}

const TCostAndSavingsValueAfterMeasure *TProposalViewItemData::LastRecord() const
{
    return measureCostAndSavings.empty() ? nullptr : measureCostAndSavings.back().get();
}

} // namespace kirn
