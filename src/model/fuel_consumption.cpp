/*
 * Builds the zeroed per-fuel list that sums can start from, returned by value so each caller fills
 * its own copy.
 */
#include "model/fuel_consumption.h"

namespace kirn {

std::vector<TFuelConsumptionKeyValuePair> CreateAndInitializeFuelConsumptionKeyValuePairArray()
{
    return {
        { QStringLiteral("Electricity"), 0 },
        { QStringLiteral("Gas"), 0 },
        { QStringLiteral("Oil"), 0 },
        { QStringLiteral("Water"), 0 },
        { QStringLiteral("Propane"), 0 },
        { QStringLiteral("Other"), 0 },
    };
}

} // namespace kirn
