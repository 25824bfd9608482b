// Per-fuel quantities as the measures engine sums them: a fuel name and a value.
#pragma once

#include <QString>

#include <vector>

namespace kirn {

struct TFuelConsumptionKeyValuePair {
    QString energyType;
    double value = 0;
};

// Six pairs, "Electricity", "Gas", "Oil", "Water", "Propane", "Other", each with value 0.
std::vector<TFuelConsumptionKeyValuePair> CreateAndInitializeFuelConsumptionKeyValuePairArray();

} // namespace kirn
