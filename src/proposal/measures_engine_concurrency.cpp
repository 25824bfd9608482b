// Whether a measure works on items that a proposal's measures already work on, and where.
#include "proposal/measures_engine.h"

#include "proposal/document_items.h"

#include "model/ibf_area_item.h"
#include "proposal/recommended_item.h"
#include "proposal/text_compare.h"

namespace kirn {

namespace {

// The first live occurrence of the measure's transformation whose area a live occurrence of the
// proposal's transformation shares; none when they work on different items or areas.
const AreaTarget *sharedOccurrence(const TransformationV1 &measures, const TransformationV1 &proposals)
{
    // The comparisons below dereference both filters and both actions, so a transformation missing
    // either part counts as sharing nothing.
    if (!measures.filter || !proposals.filter || !measures.actionV1 || !proposals.actionV1)
        return nullptr;
    // Hash and class must both agree exactly. The same hash under another class identifier is
    // treated as a different item, and the areas are then not looked at.
    if (measures.filter->filterHash != proposals.filter->filterHash
        || measures.filter->classIdentifier != proposals.filter->classIdentifier)
        return nullptr;
    // Deleted occurrences are passed over on both sides. With live areas A and B in the measure
    // and live B and C in the proposal, A finds no partner and the occurrence of B is returned.
    for (const AreaTarget *target : Items(measures.actionV1->targets)) {
        if (target->isDeleted)
            continue;
        for (const AreaTarget *other : Items(proposals.actionV1->targets)) {
            if (!other->isDeleted && SameTextIgnoringCase(target->areaCompareID, other->areaCompareID))
                return target;
        }
    }
    return nullptr;
}

} // namespace

// Compares each transformation of the measure with those of the proposal's measures and adds a
// readable line for each one that overlaps. The list is emptied first, so an unknown proposal or
// measure gives false and an empty list.
bool TMeasuresEngine::IsMeasureConcurrentWithProposal(
    const QString &proposalID, const QString &measureID, QStringList &concurrencies) const
{
    concurrencies.clear();
    const Proposal *proposal = GetProposal(proposalID);
    const Measure *measure = GetMeasure(measureID);
    if (!proposal || !measure)
        return false;
    // The transformations of the proposal's measures are gathered once into a flat list, because
    // they are searched again for each transformation of the measure. Identifiers that lead to no
    // measure are passed over.
    QList<const TransformationV1 *> proposalTransformations;
    for (const QString &id : proposal->measureIDs) {
        if (const Measure *proposalMeasure = GetMeasure(id)) {
            for (const TransformationV1 *transformation : Items(proposalMeasure->transformations))
                proposalTransformations.append(transformation);
        }
    }
    bool concurrent = false;
    for (const TransformationV1 *transformation : Items(measure->transformations)) {
        // An added item replaces or changes nothing that exists, so it cannot compete for an
        // existing item.
        if (transformation->operation == QLatin1String("add"))
            continue;
        for (const TransformationV1 *other : proposalTransformations) {
            const AreaTarget *target = sharedOccurrence(*transformation, *other);
            if (!target)
                continue;
            // The action can be dereferenced here because sharedOccurrence returns a target only
            // when both actions exist.
            const RecommendedItem item(transformation->actionV1->jsonObject);
            // The flat list does not keep which measure a transformation came from, so the owner
            // is looked up again for the text.
            const Measure *owner = GetMeasureForTransformation(other->id);
            // The three texts are filled in by one call, so a percent sign followed by a digit in
            // an item or area name is not taken for a placeholder.
            concurrencies.append(QStringLiteral("\"%1\" in Area \"%2\" (from Measure \"%3\".)")
                                     .arg(item ? item.item()->Name() : QString(),
                                         GetAreaNameForGUID(target->areaCompareID), owner ? owner->title : QString()));
            concurrent = true;
            // One line per transformation is enough: the first overlap found ends the search, even
            // if further proposal transformations share the item.
            break;
        }
    }
    return concurrent;
}

void TMeasuresEngine::IsMeasureApplicableForPreCondition(const Measure &, const QList<TIBF_AreaItem *> &)
{
    throw Error(QStringLiteral("Method needs to be converted to class identifiers"));
}

void TMeasuresEngine::IsMeasureApplicableForPreConditionAndSpecificAreaItem(const Measure &, TIBF_AreaItem *)
{
    throw Error(QStringLiteral("Method needs to be converted to class identifiers"));
}

} // namespace kirn
