// The process-wide mapping tables, defined together so that they are made in this order and freed
// in the reverse one.
#include "model/area_item_class_mappings.h"
#include "model/temporary_value_list_overrides.h"
#include "model/value_list_class_mappings.h"

namespace kirn {

TValueListClassMappings valueListClassMappings;
TAreaItemClassMappings areaItemClassMappings;
TTemporaryValueListOverrides temporaryValueListOverrides;

} // namespace kirn
