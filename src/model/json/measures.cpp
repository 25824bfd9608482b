/*
 * Tells collector measures from proposal copies by their usage text. The comparison is exact, so
 * "collection" in lower case, or any other unknown usage, makes both tests false.
 */
#include "model/json/measures.h"

namespace kirn {

KIRN_DEFINE_JSON_MODEL(MeasureAreaItemClassHandling)
KIRN_DEFINE_JSON_MODEL(MeasureScopeHandling)
KIRN_DEFINE_JSON_MODEL(ManualIncentive)
KIRN_DEFINE_JSON_MODEL(CalculatedIncentive)
KIRN_DEFINE_JSON_MODEL(AutomaticAreaItemAccessory)
KIRN_DEFINE_JSON_MODEL(AutomaticAreaItemReplacement)
KIRN_DEFINE_JSON_MODEL(Measure)
KIRN_DEFINE_JSON_MODEL(TMeasures)

bool Measure::IsCollectorMeasure() const
{
    return usage.isEmpty() || usage == QLatin1String(kUsageCollection);
}

bool Measure::IsProposalMeasure() const
{
    return usage == QLatin1String(kUsageProposal);
}

} // namespace kirn
