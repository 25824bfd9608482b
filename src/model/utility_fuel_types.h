// A file may hold more than one utility of one fuel type (two meters of electricity): each is kept.
// Where a calculation takes one utility per fuel type, it takes the first and says in the log that
// the file holds another.
#pragma once

#include <Qt>
#include <QString>

namespace kirn {

class TIBF_File;
class TIBF_Utility;

// The first utility of the file whose fuel type is `fuelType` (compared as told); none without.
// Each later utility of that fuel type, letter case ignored, is named in the log for `usedBy` (the
// calculation, "Savings").
TIBF_Utility *FirstUtilityOfFuelType(
    const TIBF_File &file, const QString &fuelType, Qt::CaseSensitivity sensitivity, const QString &usedBy);

// Logs, for `usedBy`, that the file holds `other` beside `used`, the utility of that fuel type
// the calculation takes.
void LogOtherUtilityOfFuelType(
    const TIBF_File &file, const TIBF_Utility &used, const TIBF_Utility &other, const QString &usedBy);

} // namespace kirn
