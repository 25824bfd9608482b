#include "proposal/option_item_cache.h"

#include "model/ibf_area_item.h"
#include "model/json/transformation.h"
#include "proposal/engine_application.h"
#include "proposal/recommended_item.h"

namespace kirn {

const OptionItemFacts &OptionItemCache::FactsOf(const TransformationV1 &transformation)
{
    const auto found = m_facts.constFind(&transformation);
    if (found != m_facts.constEnd())
        return *found;
    OptionItemFacts facts;
    if (transformation.actionV1) {
        const RecommendedItem item(transformation.actionV1->jsonObject);
        if (item) {
            GEngineApplication().UpdateHash(*item.item());
            facts.decoded = true;
            facts.name = item.item()->Name();
            facts.classIdentifier = item.item()->ClassIdentifier();
            facts.hash = item.item()->AreaItemHashID();
            facts.materialCost = item.item()->MaterialCost().valueOr(0.0);
            facts.laborCost = item.item()->LaborCost().valueOr(0.0);
        }
    }
    return *m_facts.insert(&transformation, facts);
}

} // namespace kirn
