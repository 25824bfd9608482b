#include "proposal/option_item_cache.h"

#include "model/area_item_class_mappings.h"
#include "model/ibf_area_item.h"
#include "model/model_services.h"
#include "proposal/recommended_item.h"

namespace kirn {

OptionItemFacts ReadOptionItemFacts(const QString &itemText)
{
    OptionItemFacts facts;
    const RecommendedItem item(itemText);
    if (!item)
        return facts;
    // The hash the item would be saved with, worked out without setting it: a tracked setter would
    // mark the open file as changed, and reading an item changes nothing.
    facts.decoded = true;
    facts.name = item.item()->Name();
    facts.classIdentifier = item.item()->ClassIdentifier();
    facts.hash = GModelServices().GetObjectHash(*item.item());
    facts.materialCost = item.item()->MaterialCost().valueOr(0.0);
    facts.laborCost = item.item()->LaborCost().valueOr(0.0);
    return facts;
}

OptionItemCache &OptionItemCache::Shared()
{
    static OptionItemCache cache;
    return cache;
}

OptionItemFacts OptionItemCache::FactsOf(const QString &itemText)
{
    {
        std::lock_guard lock(m_factsMutex);
        dropIfOutOfDate();
        const auto found = m_facts.find(itemText);
        if (found != m_facts.end())
            return found->second;
    }
    // Read outside the lock: a reader thread may be filling the cache at the same time.
    const quint64 generation = areaItemClassMappings.Generation();
    OptionItemFacts facts = ReadOptionItemFacts(itemText);
    keep(itemText, facts, generation);
    return facts;
}

void OptionItemCache::Retain(const std::unordered_set<QString> &itemTexts)
{
    std::lock_guard lock(m_factsMutex);
    std::erase_if(m_facts, [&itemTexts](const auto &entry) { return !itemTexts.contains(entry.first); });
}

bool OptionItemCache::Holds(const QString &itemText)
{
    std::lock_guard lock(m_factsMutex);
    dropIfOutOfDate();
    return m_facts.contains(itemText);
}

void OptionItemCache::Clear()
{
    std::lock_guard lock(m_factsMutex);
    m_facts.clear();
}

void OptionItemCache::dropIfOutOfDate()
{
    const quint64 current = areaItemClassMappings.Generation();
    if (current == m_generation)
        return;
    m_facts.clear();
    m_generation = current;
}

void OptionItemCache::keep(const QString &itemText, OptionItemFacts facts, quint64 generation)
{
    std::lock_guard lock(m_factsMutex);
    dropIfOutOfDate();
    // Facts read while the mappings were rebuilt may carry the old hash: they are not kept.
    if (generation == m_generation)
        m_facts.insert_or_assign(itemText, std::move(facts));
}

} // namespace kirn
