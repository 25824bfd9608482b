/*
 * Generates the reflection code of the result records from their member lists, and adds up one
 * unique item's yearly cost savings from its entries per energy type.
 */
#include "model/json/measure_result_dtos.h"

namespace kirn {

KIRN_DEFINE_JSON_MODEL(ProposalCostItem)
KIRN_DEFINE_JSON_MODEL(ProposalResultProjectionToFileEnergyKeyValuePair)
KIRN_DEFINE_JSON_MODEL(ProposalResultProjectionToFile)
KIRN_DEFINE_JSON_MODEL(ProposalResultProjectionUniqueItemEnergySavings)
KIRN_DEFINE_JSON_MODEL(ProposalResultProjectionToUniqueItemOccurence)
KIRN_DEFINE_JSON_MODEL(ProposalResultProjectionToUniqueItemPhotoURI)
KIRN_DEFINE_JSON_MODEL(ProposalResultProjectionToUniqueItem)
KIRN_DEFINE_JSON_MODEL(ProposalResultCostItem)
KIRN_DEFINE_JSON_MODEL(ProposalClientInfo)
KIRN_DEFINE_JSON_MODEL(ProposalBuildingInfo)
KIRN_DEFINE_JSON_MODEL(ProposalResultProjections)
KIRN_DEFINE_JSON_MODEL(AllProposalResults)

double ProposalResultProjectionToUniqueItem::GetTotalCostSavingsPerYear() const
{
    double total = 0;
    // The array can hold null pointers, since its append takes whatever it is given, hence the
    // test: 12.5, null and 7.5 give 20.
    for (const auto &savings : energySavingsAndCostPerYear) {
        if (savings)
            total += savings->energyCostSavingsPerYear;
    }
    return total;
}

} // namespace kirn
