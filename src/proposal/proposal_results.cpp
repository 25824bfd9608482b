/*
 * Turns computed proposal results into JSON text in two forms, where the converter method passed
 * settles how numbers that are not finite are written.
 */
#include "proposal/proposal_results.h"

#include "model/json/measure_result_dtos.h"
#include "orm/kirn_json.h"

namespace kirn {

QString StoredProposalResultsText(const AllProposalResults &results)
{
    return TKIRNJson::ObjectToJsonString(results, TKIRNJsonConverterMethod::cm999999);
}

QString ServedProposalResultText(const ProposalResultProjections &projection)
{
    return TKIRNJson::ObjectToJsonString(projection, TKIRNJsonConverterMethod::cmNull);
}

} // namespace kirn
