/*
 * Tells whether an item's class is a control by looking its identifier up in the process-wide
 * mapping table; a class without a mapping is none.
 */
#include "model/area_item_class_mapping_helper.h"

#include "model/area_item_class_mappings.h"
#include "model/ibf_area_item.h"

namespace kirn {

bool TAreaItemClassMappingHelper::IsControl(const TIBF_AreaItem &item) const
{
    return IsControl(item.ClassIdentifier());
}

bool TAreaItemClassMappingHelper::IsControl(const QString &classIdentifier) const
{
    const auto mapping = areaItemClassMappings.GetMapping(classIdentifier);
    return mapping && mapping->IsControl;
}

} // namespace kirn
