/*
 * Copies an item's optional energy figures into six-slot arrays, one for consumption rates and one
 * for deemed savings, and reads the flag for using the latter.
 */
#include "proposal/item_energy.h"

#include "model/ibf_area_item.h"

namespace kirn {

TFuelConsumptionArray ItemEnergyConsumptionRates(const TIBF_AreaItem &item)
{
    // The slots are filled by position, so the assignments must match the fuel order this call
    // sets up; swapping two would credit one fuel's figure to another.
    TFuelConsumptionArray rates = CreateAndInitializeFuelConsumptionKeyValuePairArray();
    rates[0].value = item.EnergyConsumptionRateElectricity().valueOr(0.0);
    rates[1].value = item.EnergyConsumptionRateGas().valueOr(0.0);
    rates[2].value = item.EnergyConsumptionRateOil().valueOr(0.0);
    rates[3].value = item.EnergyConsumptionRateWater().valueOr(0.0);
    rates[4].value = item.EnergyConsumptionRatePropane().valueOr(0.0);
    rates[5].value = item.EnergyConsumptionRateOther().valueOr(0.0);
    return rates;
}

TFuelConsumptionArray ItemDeemedSavings(const TIBF_AreaItem &item)
{
    // The same slot order as for the consumption rates, so that an index means the same fuel in
    // both arrays.
    TFuelConsumptionArray savings = CreateAndInitializeFuelConsumptionKeyValuePairArray();
    savings[0].value = item.DeemedSavingElectricity().valueOr(0.0);
    savings[1].value = item.DeemedSavingGas().valueOr(0.0);
    savings[2].value = item.DeemedSavingOil().valueOr(0.0);
    savings[3].value = item.DeemedSavingWater().valueOr(0.0);
    savings[4].value = item.DeemedSavingPropane().valueOr(0.0);
    savings[5].value = item.DeemedSavingOther().valueOr(0.0);
    return savings;
}

bool ItemUsesDeemedSavings(const TIBF_AreaItem &item)
{
    // An unset flag reads as false, even when the item carries deemed figures.
    return item.UseDeemedSavings().valueOr(false);
}

} // namespace kirn
