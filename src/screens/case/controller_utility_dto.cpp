/*
 * Copies a utility record into plain values that can be changed without touching the record, and
 * copies them back on request. Both factories fill jsonData, which WriteTo dereferences.
 */
#include "screens/case/controller_utility_dto.h"

#include "model/ibf_utility.h"
#include "model/json/json_marshaller.h"

namespace kirn {

std::unique_ptr<TControllerUtilityDTO> TControllerUtilityDTO::CreateNew()
{
    auto dto = std::make_unique<TControllerUtilityDTO>();
    dto->isAddNewUtility = true;
    dto->jsonData = TJSONUtilityData::CreateEmpty();
    return dto;
}

std::unique_ptr<TControllerUtilityDTO> TControllerUtilityDTO::FromUtility(TIBF_Utility *utility)
{
    auto dto = std::make_unique<TControllerUtilityDTO>();
    // Borrowed pointer: the copy does not keep the record alive.
    dto->sourceUtility = utility;
    dto->providerName = utility->Name();
    dto->fuelType = utility->FuelType();
    dto->accountNumber = utility->AccountNumber().valueOrDefault();
    dto->annualUsage = utility->Usage().valueOrDefault();
    // Null is lost from here on: a null cost becomes 0, and WriteTo then stores 0, not null.
    dto->annualCost = utility->Cost().valueOrDefault();
    dto->annualCostPeak = utility->CostPeak().valueOrDefault();
    dto->unitCost = utility->UnitCost().valueOrDefault();
    dto->unitCostPeak = utility->UnitCostPeak().valueOrDefault();
    dto->fuelUnit = utility->FuelUnit().valueOrDefault();
    // Only a failure in the monthly data is caught, so the fields copied above stay usable.
    try {
        dto->jsonData = TJSONUtilityData::FromJSONString(utility->JSONData().valueOrDefault());
    } catch (const Error &error) {
        LogBadColumnJson(utility->GetClassInfo().name(), utility->ID(), QStringLiteral("JSONData"), error.message());
        dto->jsonData = TJSONUtilityData::CreateEmpty();
        // Tells these substitute months from stored ones that really are zero.
        dto->monthlyDataRead = false;
    }
    return dto;
}

void TControllerUtilityDTO::WriteTo(TIBF_Utility *utility) const
{
    utility->SetName(providerName);
    utility->SetCost(annualCost);
    utility->SetUsage(annualUsage);
    utility->SetCostPeak(annualCostPeak);
    utility->SetUnitCost(unitCost);
    utility->SetUnitCostPeak(unitCostPeak);
    utility->SetAccountNumber(accountNumber);
    utility->SetFuelType(fuelType);
    utility->SetFuelUnit(fuelUnit);
    // monthlyDataRead is not consulted here: a caller that wants to keep stored text that did not
    // parse must put it back after this call.
    utility->SetJSONData(jsonData->ToJSONString());
}

} // namespace kirn
