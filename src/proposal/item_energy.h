// An area item's per-unit energy figures as six-fuel arrays in the fuel order of
// CreateAndInitializeFuelConsumptionKeyValuePairArray; a value the item lacks reads as 0.
#pragma once

#include "proposal/view_item_data.h"

namespace kirn {

class TIBF_AreaItem;

// Consumption per unit and operating hour.
TFuelConsumptionArray ItemEnergyConsumptionRates(const TIBF_AreaItem &item);
// Deemed savings per unit and year.
TFuelConsumptionArray ItemDeemedSavings(const TIBF_AreaItem &item);
bool ItemUsesDeemedSavings(const TIBF_AreaItem &item);

} // namespace kirn
