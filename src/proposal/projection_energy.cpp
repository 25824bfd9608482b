/*
 * Works out which fuels the changed entries use, what the file charges for them and how much each
 * entry saves. UsedEnergyTypes yields the fuel names that MissingUtilities checks against the
 * file's utilities, and GetUtilityRates gives the prices for one name. EntrySavings works apart
 * from prices: its arrays hold consumption, matched by position in the fuel order. The functions
 * share no state and change neither the file nor the entries.
 */
#include "proposal/projection_energy.h"

#include "model/ibf_file.h"
#include "model/ibf_utility.h"
#include "model/utility_fuel_types.h"
#include "proposal/text_compare.h"

namespace kirn {

namespace {

void appendUsed(QStringList &used, const TFuelConsumptionArray &values)
{
    for (const TFuelConsumptionKeyValuePair &pair : values) {
        if (pair.value == 0)
            continue;
        const bool known = std::any_of(
            used.begin(), used.end(), [&](const QString &type) { return SameTextIgnoringCase(type, pair.energyType); });
        if (!known)
            used.append(pair.energyType);
    }
}

// result[i] += (a[i] - b[i]) * factor, over the fuels of result.
void addDifference(
    TFuelConsumptionArray &result, const TFuelConsumptionArray *a, const TFuelConsumptionArray *b, double factor)
{
    // A missing or shorter array counts as 0. With a = 100, b = 60 and factor 2 the result grows
    // by 80; without a it falls by 120, which is how added consumption becomes a negative saving.
    for (size_t i = 0; i < result.size(); ++i) {
        const double first = a && i < a->size() ? (*a)[i].value : 0.0;
        const double second = b && i < b->size() ? (*b)[i].value : 0.0;
        result[i].value += (first - second) * factor;
    }
}

} // namespace

QStringList UsedEnergyTypes(const std::vector<std::unique_ptr<TAreaViewItemDataCollection>> &collections)
{
    QStringList used;
    for (const auto &collection : collections) {
        for (const auto &entry : collection->items) {
            if (entry->itemType == TProposalViewItemType::original)
                continue;
            appendUsed(used, entry->originalEnergyConsumption);
            appendUsed(used, entry->modifiedEnergyConsumption);
        }
    }
    return used;
}

QStringList MissingUtilities(const QStringList &usedTypes, const TIBF_File &file)
{
    QStringList missing;
    for (const QString &type : usedTypes) {
        const bool priced
            = std::any_of(file.Utilities().begin(), file.Utilities().end(), [&](const TIBF_Utility *utility) {
                  // A unit cost that is not set counts like 0, as no price.
                  return utility->FuelType() == type && utility->UnitCost().valueOr(0.0) != 0;
              });
        if (!priced)
            missing.append(type);
    }
    return missing;
}

UtilityRates GetUtilityRates(const TIBF_File &file, const QString &energyType)
{
    const TIBF_Utility *utility
        = FirstUtilityOfFuelType(file, energyType, Qt::CaseSensitive, QStringLiteral("Savings of the proposal"));
    if (!utility)
        return {};
    UtilityRates rates;
    rates.base = utility->UnitCost().valueOr(0.0);
    const double peak = utility->UnitCostPeak().valueOr(0.0);
    // A base of 0.12 with a peak price of 0 or none gives 0.12 for both.
    rates.peak = peak != 0 ? peak : rates.base;
    return rates;
}

// addDifference runs over the length of the result and writes only values, so the fuels must be in
// place in each array before anything is added.
EntryEnergySavings::EntryEnergySavings()
    : reductionNonPeak(CreateAndInitializeFuelConsumptionKeyValuePairArray())
    , reductionInPeak(CreateAndInitializeFuelConsumptionKeyValuePairArray())
    , originalNonPeak(CreateAndInitializeFuelConsumptionKeyValuePairArray())
    , originalInPeak(CreateAndInitializeFuelConsumptionKeyValuePairArray())
    , deemed(CreateAndInitializeFuelConsumptionKeyValuePairArray())
    , controlNonPeak(CreateAndInitializeFuelConsumptionKeyValuePairArray())
    , controlInPeak(CreateAndInitializeFuelConsumptionKeyValuePairArray())
{
}

EntryEnergySavings EntrySavings(const TProposalViewItemData &entry)
{
    EntryEnergySavings savings;
    const TCostAndSavingsValueAfterMeasure *first = entry.FirstRecord();
    const TCostAndSavingsValueAfterMeasure *last = entry.LastRecord();
    // An entry without records saves nothing. Past this point there is at least one record, so the
    // last one exists too.
    if (!first)
        return savings;
    // The records hold totals for a single area, so each amount is multiplied by the number of
    // copies.
    const double m = entry.areaMultiplicty;
    // Comes before the switch because an untouched control returns from there, yet may still save
    // energy on the items it controls.
    if (entry.isControl) {
        addDifference(savings.controlNonPeak, &last->energySavingsTotalForControlNonPeak, nullptr, m);
        addDifference(savings.controlInPeak, &last->energySavingsTotalForControlInPeak, nullptr, m);
    }
    const auto nonPeak = &TCostAndSavingsValueAfterMeasure::energyConsumptionTotalPerSingleAreaNonPeak;
    const auto inPeak = &TCostAndSavingsValueAfterMeasure::energyConsumptionTotalPerSingleAreaInPeak;
    switch (entry.itemType) {
    case TProposalViewItemType::original:
        return savings;
    case TProposalViewItemType::removed:
        // The units are gone, so all they used is saved. The last record plays no part, even when
        // it has deemed savings.
        addDifference(savings.reductionNonPeak, &(first->*nonPeak), nullptr, m);
        addDifference(savings.reductionInPeak, &(first->*inPeak), nullptr, m);
        break;
    case TProposalViewItemType::added:
    case TProposalViewItemType::associated:
        // With deemed savings the last record is not consumption to subtract; it is added as a
        // saving after the switch.
        if (last->useDeemedSavings)
            break;
        // Nothing was there before, so the new consumption counts against the savings: 50 in the
        // last record and 2 copies give -100.
        addDifference(savings.reductionNonPeak, nullptr, &(last->*nonPeak), m);
        addDifference(savings.reductionInPeak, nullptr, &(last->*inPeak), m);
        break;
    case TProposalViewItemType::exchanged:
    case TProposalViewItemType::changeCount:
        if (last->useDeemedSavings)
            break;
        // A fuel that falls from 400 to 150 in an area with 3 copies saves 750; one that rises
        // comes out negative.
        addDifference(savings.reductionNonPeak, &(first->*nonPeak), &(last->*nonPeak), m);
        addDifference(savings.reductionInPeak, &(first->*inPeak), &(last->*inPeak), m);
        break;
    }
    // Here the totals of the last record are the saving itself, so they go in with a plus sign: 80
    // and 2 copies give 160. Removals have already been settled from their first record.
    if (last->useDeemedSavings && entry.itemType != TProposalViewItemType::removed) {
        addDifference(savings.reductionNonPeak, &(last->*nonPeak), nullptr, m);
        addDifference(savings.reductionInPeak, &(last->*inPeak), nullptr, m);
        addDifference(savings.deemed, &(last->*nonPeak), nullptr, m);
    }
    // Added and associated items had no units before the measures, so their original consumption
    // stays 0. Untouched entries returned earlier and leave it at 0 as well.
    const bool hasExistingUnits
        = entry.itemType != TProposalViewItemType::added && entry.itemType != TProposalViewItemType::associated;
    if (hasExistingUnits) {
        addDifference(savings.originalNonPeak, &(first->*nonPeak), nullptr, m);
        addDifference(savings.originalInPeak, &(first->*inPeak), nullptr, m);
    }
    return savings;
}

} // namespace kirn
