/*
 * Gathers for one area its visible items with the replacements the measures offer, and then the
 * items the measures add. The constructor sorts the transformations once into m_additions and, by
 * item hash, into m_byHash; Collect walks the area's items, and addOptions looks each hash up.
 * Candidates point into the measures, so these must outlive the collector and keep their
 * transformations. Lookups of item texts and of associated transformations are kept in m_itemOf
 * and m_associated, which fill on demand.
 */
#include "proposal/area_options_collector.h"

#include "app/area_visibility.h"
#include "model/ibf_area.h"
#include "model/ibf_area_item.h"
#include "model/ibf_file.h"
#include "proposal/measures_engine.h"
#include "proposal/text_compare.h"

namespace kirn {

namespace {

// The area is compared exactly, case included, unlike the comparisons by SameTextIgnoringCase
// further down.
bool liveIn(const AreaTarget &target, const QString &areaID)
{
    return !target.isDeleted && target.areaCompareID == areaID;
}

} // namespace

AreaOptionsCollector::AreaOptionsCollector(const TMeasuresEngine &engine, OptionItemCache &items,
    const QList<Measure *> &measures, const QString &classIdentifier)
    : m_engine(engine)
    , m_classIdentifier(classIdentifier.toLower())
    , m_items(items)
{
    for (const Measure *measure : measures) {
        for (const auto &transformation : measure->transformations) {
            // Whatever enters m_additions or m_byHash has both a filter and an action, so
            // addOptions and Collect use them without a null check.
            if (!transformation->filter || !transformation->actionV1)
                continue;
            const QString &operation = transformation->operation;
            // An addition replaces no existing item and so has no hash to be found by. Associated
            // transformations whose filter mode is "transformation" are not stored here;
            // associatedTransformations finds them through their exchange.
            if (operation == QLatin1String("add")) {
                m_additions.append({ measure, transformation.get() });
            } else if ((operation == QLatin1String("exchange") || operation == QLatin1String("associated"))
                && transformation->filter->filterMode == QLatin1String("hash")) {
                // Several transformations may share a hash. They stay in the order of the
                // measures, which becomes the order of an item's options.
                m_byHash[transformation->filter->filterHash].append({ measure, transformation.get() });
            }
        }
    }
}

// An empty identifier means no restriction. The constructor has already put the stored one in
// lower case, so only the argument is converted.
bool AreaOptionsCollector::allowedClass(const QString &classIdentifier) const
{
    return m_classIdentifier.isEmpty() || classIdentifier.toLower() == m_classIdentifier;
}

void AreaOptionsCollector::fill(TReplacementValues &values, const Measure &measure,
    const TransformationV1 &transformation, const AreaTarget &target, TProposalViewItemType type)
{
    const TransformationActionV1 &action = *transformation.actionV1;
    values.count = target.count;
    values.itemType = type;
    values.costMaterial = action.unitItemCost;
    values.costLabor = action.unitInstallationCost;
    values.priceMaterial = action.unitItemPrice;
    values.priceLabor = action.unitInstallationPrice;
    values.taxMaterial = action.unitMaterialTax;
    values.taxInstallation = action.unitInstallationTax;
    values.fundingSourceName = action.selectedFundingSourceName;
    values.responsibleMeasureID = measure.id;
    values.transformationID = transformation.id;
    values.usedInProposal = target.usedInProposal;
    const OptionItemFacts &item = itemOf(transformation);
    // The values of the action and the target are set by now. If the item text could not be
    // decoded, title, class and hash keep their defaults and a zero cost stays zero.
    if (!item.decoded)
        return;
    values.title = item.name;
    values.classIdentifier = item.classIdentifier;
    values.itemHash = item.hash;
    // A zero cost in the action means the catalog item's own cost.
    if (values.costMaterial == 0)
        values.costMaterial = item.materialCost;
    // Each cost is tested by itself: with material 40 and labor 0 only the labor cost comes from
    // the item. Prices are never replaced.
    if (values.costLabor == 0)
        values.costLabor = item.laborCost;
}

// Texts are long: each transformation's text is looked up once per call.
const OptionItemFacts &AreaOptionsCollector::itemOf(const TransformationV1 &transformation)
{
    // The key is the transformation's address, so an entry holds only while that object lives. The
    // returned reference points into the cache, and fill is done with it before the next
    // insertion.
    auto found = m_itemOf.constFind(&transformation);
    if (found == m_itemOf.constEnd())
        found = m_itemOf.insert(&transformation, m_items.FactsOf(transformation.actionV1->jsonObject));
    return *found;
}

// Finds the transformations of the measure that hang on the given exchange and have at least one
// live target in the area.
QList<const TransformationV1 *> AreaOptionsCollector::associatedTransformations(
    const Measure &measure, const QString &exchangeID, const QString &areaID)
{
    QList<const TransformationV1 *> found;
    // Looked up by identifier like every other lookup: the first measure of that identifier.
    const Measure *searched = m_engine.GetMeasure(measure.id);
    if (!searched)
        return found;
    // The index by exchange is built once per measure, and an empty one is kept too, so a measure
    // without associated transformations is not searched again.
    auto known = m_associated.find(searched);
    if (known == m_associated.end()) {
        AssociatedByExchange byExchange;
        for (const auto &transformation : searched->transformations) {
            if (transformation->operation == QLatin1String("associated") && transformation->filter
                && transformation->filter->filterMode == QLatin1String("transformation") && transformation->actionV1)
                byExchange[transformation->filter->transformationID].append(transformation.get());
        }
        known = m_associated.insert(searched, byExchange);
    }
    // An exchange with nothing associated gives an empty list, so the loop does not run.
    for (const TransformationV1 *transformation : known->value(exchangeID)) {
        const auto &targets = transformation->actionV1->targets;
        // One live target is enough to keep the transformation. It may have others in other areas,
        // so addOptions filters the targets again.
        if (std::any_of(targets.begin(), targets.end(), [&](const auto &t) { return liveIn(*t, areaID); }))
            found.append(transformation);
    }
    return found;
}

void AreaOptionsCollector::addOptions(TAreaItemWithOptions &item)
{
    const auto candidates = m_byHash.constFind(item.itemHash);
    if (candidates == m_byHash.constEnd())
        return;
    const QString &areaID = item.areaID;
    for (const Candidate &candidate : *candidates) {
        const TransformationV1 &transformation = *candidate.transformation;
        // The constructor put only "exchange" and "associated" into m_byHash, so a candidate that
        // is not an exchange is an associated one. The class restriction here applies to exchanges
        // alone.
        const bool exchange = transformation.operation == QLatin1String("exchange");
        if (exchange && !allowedClass(transformation.filter->classIdentifier))
            continue;
        // Marks where this candidate's options begin. With two options already present and three
        // added, firstNew is 2 and the associated items below go to the indexes 2 to 4 only.
        const size_t firstNew = item.optionalReplacements.size();
        for (const auto &target : transformation.actionV1->targets) {
            if (!liveIn(*target, areaID))
                continue;
            auto option = std::make_unique<TOptionalReplacement>();
            fill(*option, *candidate.measure, transformation, *target,
                exchange ? TProposalViewItemType::exchanged : TProposalViewItemType::associated);
            item.optionalReplacements.push_back(std::move(option));
        }
        // With no new option there is nothing to attach associated items to, so their search is
        // skipped.
        if (!exchange || firstNew == item.optionalReplacements.size())
            continue;
        // Each option of the exchange in this area brings the same associated items.
        for (const TransformationV1 *associated :
            associatedTransformations(*candidate.measure, transformation.id, areaID)) {
            if (!allowedClass(associated->filter->classIdentifier))
                continue;
            for (const auto &target : associated->actionV1->targets) {
                if (target->isDeleted || !SameTextIgnoringCase(target->areaCompareID, areaID))
                    continue;
                for (size_t i = firstNew; i < item.optionalReplacements.size(); ++i) {
                    // Every option owns its associated items through unique_ptr, so each gets an
                    // object of its own: two options and three matching targets make six.
                    auto associatedItem = std::make_unique<TAssociatedItem>();
                    fill(*associatedItem, *candidate.measure, *associated, *target, TProposalViewItemType::associated);
                    item.optionalReplacements[i]->associatedItems.push_back(std::move(associatedItem));
                }
            }
        }
    }
}

std::unique_ptr<TAreaItemsAndOptions> AreaOptionsCollector::Collect(const QString &areaID)
{
    auto result = std::make_unique<TAreaItemsAndOptions>();
    result->areaID = areaID;
    const TIBF_Area *area = m_engine.GetAreaForID(areaID);
    const TIBF_File *file = m_engine.fileRef();
    // The caller still gets a result with its areaID and no items, never a null pointer.
    if (!area || !file || !IsAreaVisible(area))
        return result;
    const qint32 areaCount = area->AreaCount().valueOr(0);
    // A missing, zero or negative count is taken as 1, and a count of 4 stays 4.
    const qint32 multiplicity = areaCount < 1 ? 1 : areaCount;

    for (TIBF_AreaItem *areaItem : area->AreaItems()) {
        if (!IsAreaItemVisible(areaItem, file->FileType(), m_engine.LastFileStageID())
            || !allowedClass(areaItem->GetClassIdentifier()))
            continue;
        auto item = std::make_unique<TAreaItemWithOptions>();
        item->areaItem = areaItem;
        item->areaMultiplicity = multiplicity;
        item->areaID = areaID;
        item->itemHash = areaItem->AreaItemHashID();
        // The item is added to the result even when no measure offers an option for it.
        addOptions(*item);
        result->itemsAndOptions.push_back(std::move(item));
    }

    // Additions come after all existing items, in the order of the measures.
    for (const Candidate &candidate : m_additions) {
        if (!allowedClass(candidate.transformation->filter->classIdentifier))
            continue;
        for (const auto &target : candidate.transformation->actionV1->targets) {
            if (target->isDeleted || !SameTextIgnoringCase(target->areaCompareID, areaID))
                continue;
            // Each matching target becomes an entry of its own with exactly one option, so two
            // targets in this area give two entries. areaItem and itemHash are not set, as no
            // existing item stands behind it.
            auto item = std::make_unique<TAreaItemWithOptions>();
            item->areaMultiplicity = multiplicity;
            item->areaID = areaID;
            auto option = std::make_unique<TOptionalReplacement>();
            fill(*option, *candidate.measure, *candidate.transformation, *target, TProposalViewItemType::added);
            item->optionalReplacements.push_back(std::move(option));
            result->itemsAndOptions.push_back(std::move(item));
        }
    }
    return result;
}

} // namespace kirn
