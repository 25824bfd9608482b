/*
 * Picks a file's utility for a fuel type in two passes over its utilities: the first finds the one
 * to use, the second hands the others to the log function. When the first finds nothing, nothing
 * is logged.
 */
#include "model/utility_fuel_types.h"

#include "helpers/log.h"
#include "model/ibf_file.h"
#include "model/ibf_utility.h"

namespace kirn {

TIBF_Utility *FirstUtilityOfFuelType(
    const TIBF_File &file, const QString &fuelType, Qt::CaseSensitivity sensitivity, const QString &usedBy)
{
    TIBF_Utility *first = nullptr;
    for (TIBF_Utility *utility : file.Utilities()) {
        if (utility->FuelType().compare(fuelType, sensitivity) == 0) {
            first = utility;
            break;
        }
    }
    if (!first)
        return nullptr;
    // This pass ignores case whatever sensitivity the caller gave: with "Gas" wanted
    // case-sensitively and utilities "Gas" and "GAS", the first is returned and the second logged.
    for (TIBF_Utility *utility : file.Utilities()) {
        if (utility != first && utility->FuelType().compare(fuelType, Qt::CaseInsensitive) == 0)
            LogOtherUtilityOfFuelType(file, *first, *utility, usedBy);
    }
    return first;
}

void LogOtherUtilityOfFuelType(
    const TIBF_File &file, const TIBF_Utility &used, const TIBF_Utility &other, const QString &usedBy)
{
    Log(ltInfo,
        QStringLiteral("%s: file %s holds another utility of fuel type %s, \"%s\"; the first, \"%s\", is used"),
        { usedBy, file.FileID(), used.FuelType(), other.Name(), used.Name() });
}

} // namespace kirn
