// The energy side of a proposal's projection: which energy types the changed items use, what
// the file's utilities charge for them, and what each changed entry saves per year.
#pragma once

#include "proposal/view_item_data.h"

#include <QStringList>

#include <memory>
#include <vector>

namespace kirn {

class TIBF_File;

// The fuel names with a non-zero value (NaN counts) in the original, then the modified
// consumption of every changed entry, each once whatever its letter case; the first spelling met
// stays.
QStringList UsedEnergyTypes(const std::vector<std::unique_ptr<TAreaViewItemDataCollection>> &collections);
// The used types for which no utility of the file with exactly that fuel type has a unit cost.
QStringList MissingUtilities(const QStringList &usedTypes, const TIBF_File &file);

// The price of one unit of an energy type: the first utility of exactly that fuel type sets it
// (the log names the file's other utilities of that fuel); its peak price falls back to the base
// price when it is 0. Both 0 without a utility.
struct UtilityRates {
    double base = 0;
    double peak = 0;
};
UtilityRates GetUtilityRates(const TIBF_File &file, const QString &energyType);

// What one entry saves per year in all copies of its area, per fuel in the six-fuel order.
struct EntryEnergySavings {
    EntryEnergySavings();

    // Consumption saved outside and in peak hours (negative for items that add consumption).
    TFuelConsumptionArray reductionNonPeak;
    TFuelConsumptionArray reductionInPeak;
    // Consumption of the existing units before the measures.
    TFuelConsumptionArray originalNonPeak;
    TFuelConsumptionArray originalInPeak;
    // Deemed savings where they stand for the reduction.
    TFuelConsumptionArray deemed;
    // Saved by the entry as a control on the items it controls.
    TFuelConsumptionArray controlNonPeak;
    TFuelConsumptionArray controlInPeak;
};
// Compares the entry's first and last records before control savings, weighed by its area
// multiplicity: a removal saves the first, an addition costs the last, an exchange or change of
// count saves the difference; a last record with deemed savings saves itself. An untouched entry
// saves nothing (a control's savings aside).
EntryEnergySavings EntrySavings(const TProposalViewItemData &entry);

} // namespace kirn
