/*
 * Passes the before-delete call on to the rules engine without an existing item and drops the list
 * of written properties on return.
 */
#include "rules/rules_case_engines.h"

#include "model/ibf_area_item.h"
#include "rules/expression_engine.h"

namespace kirn {

void RulesCaseEngines::HandleOnBeforeItemDeleting(TIBF_File *file, TIBF_Area *area, TIBF_AreaItem *item)
{
    TModifiedProperties written;
    TExpressionEngine::HandleOnBeforeItemDeleting(file, area, item, nullptr, written);
}

} // namespace kirn
