#include "proposal/option_item_cache.h"

#include "model/ibf_area_item.h"
#include "proposal/engine_application.h"
#include "proposal/recommended_item.h"

namespace kirn {

const OptionItemFacts &OptionItemCache::FactsOf(const QString &itemText)
{
    const auto found = m_facts.find(itemText);
    if (found != m_facts.end())
        return found->second;
    OptionItemFacts facts;
    const RecommendedItem item(itemText);
    if (item) {
        GEngineApplication().UpdateHash(*item.item());
        facts.decoded = true;
        facts.name = item.item()->Name();
        facts.classIdentifier = item.item()->ClassIdentifier();
        facts.hash = item.item()->AreaItemHashID();
        facts.materialCost = item.item()->MaterialCost().valueOr(0.0);
        facts.laborCost = item.item()->LaborCost().valueOr(0.0);
    }
    return m_facts.emplace(itemText, std::move(facts)).first->second;
}

} // namespace kirn
