/*
 * Snapshots a file's utilities into separate value objects for scripts, so writes to the snapshot
 * don't reach the file and later edits to the file don't reach the snapshot.
 */
#include "rules/data_accessor_utilities.h"

#include "model/ibf_file.h"

namespace kirn {

KIRN_DEFINE_JSON_MODEL(TDataAccessorUtility)
KIRN_DEFINE_JSON_MODEL(TDataAccessorUtilities)

std::unique_ptr<TDataAccessorUtilities> TDataAccessorUtilities::FromFile(TIBF_File *file)
{
    auto utilities = std::make_unique<TDataAccessorUtilities>();
    // Without a file the caller still gets an object with an empty list, not null.
    if (!file)
        return utilities;
    for (TIBF_Utility *utility : file->Utilities()) {
        TDataAccessorUtility &copy = utilities->items.appendNew();
        copy.Name = utility->Name();
        copy.FuelType = utility->FuelType();
        // Once copied, an unset cost and a stored 0 look the same to a script.
        copy.Cost = utility->Cost().valueOrDefault();
        copy.Usage = utility->Usage().valueOrDefault();
        copy.CostPeak = utility->CostPeak().valueOrDefault();
        copy.UsagePeak = utility->UsagePeak().valueOrDefault();
        copy.AccountNumber = utility->AccountNumber().valueOrDefault();
        copy.UnitCost = utility->UnitCost().valueOrDefault();
        copy.UnitCostPeak = utility->UnitCostPeak().valueOrDefault();
        copy.FuelUnit = utility->FuelUnit().valueOrDefault();
    }
    return utilities;
}

} // namespace kirn
