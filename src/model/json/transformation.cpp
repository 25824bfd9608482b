/*
 * Expands the model definition macro for the filter, target, action and transformation classes
 * whose member lists stand in the header.
 */
#include "model/json/transformation.h"

namespace kirn {

KIRN_DEFINE_JSON_MODEL(FilterPropertyItemRange)
KIRN_DEFINE_JSON_MODEL(FilterPropertyItem)
KIRN_DEFINE_JSON_MODEL(FilterPropertiesV1)
KIRN_DEFINE_JSON_MODEL(Filter)
KIRN_DEFINE_JSON_MODEL(ControlTarget)
KIRN_DEFINE_JSON_MODEL(AreaTarget)
KIRN_DEFINE_JSON_MODEL(TransformationActionV1)
KIRN_DEFINE_JSON_MODEL(TransformationV1)

} // namespace kirn
