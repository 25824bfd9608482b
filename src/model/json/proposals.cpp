/*
 * Supplies the JSON support for proposals and their cost lines.
 */
#include "model/json/proposals.h"

namespace kirn {

KIRN_DEFINE_JSON_MODEL(AdditionalCostItem)
KIRN_DEFINE_JSON_MODEL(Proposal)
KIRN_DEFINE_JSON_MODEL(Proposals)

} // namespace kirn
