// The script methods over the recommended items that the file's measures hold in their
// transformations; each call reads the measures afresh and rebuilds the items it needs.
#include "rules/data_accessor.h"

#include "helpers/log.h"
#include "model/area_item_class_mapping_accessor.h"
#include "model/ibf_area_item.h"
#include "model/json/measures.h"
#include "model/json/proposals.h"
#include "model/json/transformation.h"
#include "orm/area_item_text.h"
#include "rules/rules_measures_engine.h"

namespace kirn {

namespace {

// The recommended item of a transformation, rebuilt from its stored text; none when it cannot be.
ObjectGraph rebuildItem(const TransformationV1 &transformation)
{
    // Without an action there is no stored text to parse. The empty graph returned here needs no
    // log line of its own, because the callers test the item they take from it and decide
    // themselves whether a missing one is an error.
    if (!transformation.actionV1)
        return ObjectGraph();
    // This reads the same text that SetPropertyRecommended writes with SerializeAreaItemToString,
    // so the two formats have to stay in step.
    return TDeSerializeStringToAreaItem(TIBF_AreaItem::staticClassInfo())
        .DeSerializeStringToAreaItem(transformation.actionV1->jsonObject);
}

// Gives null when the root is no TIBF_AreaItem, so test the result before use. The item is reached
// through the graph, which is why callers keep the graph in a named local for as long as they work
// with the item.
TIBF_AreaItem *itemOf(const ObjectGraph &graph)
{
    return dynamic_cast<TIBF_AreaItem *>(graph.root());
}

// The targets of the transformation that are not deleted.
std::vector<const AreaTarget *> liveTargets(const TransformationV1 &transformation)
{
    // The pointers are borrowed from the transformation, so the list must not outlive it or a
    // change to its targets. The stored order is kept, which decides the winner when
    // GetPropertyGlobalRecommended takes the first target that matches.
    std::vector<const AreaTarget *> targets;
    // No action means no targets: the item count then comes out as 0 and the list of target IDs as
    // an empty array.
    if (!transformation.actionV1)
        return targets;
    for (const auto &target : transformation.actionV1->targets) {
        if (!target->isDeleted)
            targets.push_back(target.get());
    }
    return targets;
}

// Calls back with each collector transformation whose rebuilt item is of the class (exact).
template <typename Visit> void forEachRecommendedOfClass(TIBF_File *file, const QString &classIdentifier, Visit visit)
{
    // The engine stays in scope for the whole walk because the measures are reached through it.
    // When none can be made, nothing is visited and nothing is logged, so a search simply comes
    // back empty.
    const auto engine = CreateRulesMeasuresEngine(file);
    if (!engine)
        return;
    for (const Measure *measure : engine->GetCollectorMeasures()) {
        for (const auto &transformation : measure->transformations) {
            // Graph and item live for one iteration only. A visitor must copy what it needs and
            // not keep the reference, and a change it made to the item would not reach the stored
            // text.
            const ObjectGraph graph = rebuildItem(*transformation);
            TIBF_AreaItem *item = itemOf(graph);
            // Items that could not be rebuilt are passed over without a log line. Both searches
            // below share this filter and this order, so their results line up position by
            // position as long as the measures do not change in between.
            if (item && item->ClassIdentifier() == classIdentifier)
                visit(*measure, *transformation, *item);
        }
    }
}

} // namespace

// Tries the cheapest source first: the two item counts come straight from the targets, and only
// other names need the item rebuilt and read through its class mapping. A count can therefore be
// read even when the stored item text cannot be turned into an item.
script::Value TDataAccessor::GetPropertyGlobalRecommended(
    const QString &measureID, const QString &transformationID, const QString &propertyName)
{
    // The number 1 is the answer for every read that fails. The early exits also write a log line;
    // a value that cannot be converted in the last step falls back to 1 without one being written
    // here.
    const script::Value notRead(1);
    const auto engine = CreateRulesMeasuresEngine(owner->FFileRef);
    const TransformationV1 *transformation = engine ? engine->GetTransformation(measureID, transformationID) : nullptr;
    if (!transformation) {
        Log(ltScriptError,
            QStringLiteral("Expression Engine GetPropertyGlobalRecommended: transformation not found for property %1, "
                           "measureID %2, transformationID %3")
                .arg(propertyName, measureID, transformationID));
        return notRead;
    }
    // The lowered copy serves only to recognise the fixed names. The class mapping and the log get
    // the name as the script spelled it.
    const QString lower = propertyName.toLower();
    // Adds up the live targets: counts of 2 and 3 beside a deleted target with 4 give 5. With no
    // live target the answer is 0, which is a result and not a failure.
    if (lower == u"transformation.itemcount") {
        qint64 count = 0;
        for (const AreaTarget *target : liveTargets(*transformation))
            count += target->count;
        return script::Value(count);
    }
    // The count of a single target: "transformation.A1.itemcount" splits into three parts, and
    // "A1" is compared with areaCompareID in any case. An ID that itself holds a dot would give
    // four parts and not match. If no target fits, the name goes on to the class mapping like an
    // ordinary property.
    if (lower.startsWith(u"transformation.")) {
        const QStringList parts = propertyName.split(QLatin1Char('.'));
        if (parts.size() == 3 && parts.at(2).compare(QLatin1String("itemcount"), Qt::CaseInsensitive) == 0) {
            // The first live target with the ID decides; counts of further targets with the same
            // ID are not added.
            for (const AreaTarget *target : liveTargets(*transformation)) {
                if (target->areaCompareID.compare(parts.at(1), Qt::CaseInsensitive) == 0)
                    return script::Value(qint64(target->count));
            }
        }
    }
    const ObjectGraph graph = rebuildItem(*transformation);
    TIBF_AreaItem *item = itemOf(graph);
    if (!item) {
        Log(ltScriptError,
            QStringLiteral(
                "Expression Engine GetPropertyGlobalRecommended: cannot deserialize property %1 for measureID "
                "%2, transformationID %3")
                .arg(propertyName, measureID, transformationID));
        return notRead;
    }
    // The mapping follows the class of the rebuilt item, so which property names are valid depends
    // on what the transformation recommends.
    const TAreaItemClassMappingAccessor mapping(item->ClassIdentifier());
    if (!mapping.IsValidMapping()) {
        Log(ltScriptError,
            QStringLiteral("Expression Engine GetPropertyGlobalRecommended: invalid class mapping for %1")
                .arg(item->ClassIdentifier()));
        return notRead;
    }
    const TAreaItemPropertyMappingAccessor *property = mapping.GetPropertyAccessorByString(propertyName);
    // ReflectedProperty is required as well as the accessor, because its type steers the
    // conversion of the value at the end.
    if (!property || !property->ReflectedProperty) {
        Log(ltScriptError,
            QStringLiteral("Expression Engine GetPropertyGlobalRecommended: unknown property %1 for measureID %2, "
                           "transformationID %3, classIdentifier %4")
                .arg(propertyName, measureID, transformationID, item->ClassIdentifier()));
        return notRead;
    }
    return TValueToVariant(property->ReflectedProperty->type(), property->GetValue(*item), false).value_or(notRead);
}

// Transformation, item, mapping and property are all resolved before anything is changed, so each
// logged early exit leaves the stored text as it was.
void TDataAccessor::SetPropertyRecommended(
    const QString &measureID, const QString &transformationID, const QString &propertyName, const script::Value &value)
{
    // The recommended item is rebuilt from its stored text, changed through its class mapping and
    // written back into the transformation; the file's measures then carry it (the caller commits).
    const auto engine = CreateRulesMeasuresEngine(owner->FFileRef);
    TransformationV1 *transformation = engine ? engine->GetTransformation(measureID, transformationID) : nullptr;
    if (!transformation) {
        Log(ltScriptError,
            QStringLiteral("Expression Engine SetPropertyRecommended: transformation not found for property %1, "
                           "measureID %2, transformationID %3")
                .arg(propertyName, measureID, transformationID));
        return;
    }
    // The count is worked out from the targets and is no property of the item, so there is nothing
    // in the item text that could take a new value.
    if (propertyName.compare(QLatin1String("transformation.itemcount"), Qt::CaseInsensitive) == 0) {
        Log(ltScriptError,
            QStringLiteral("Expression Engine SetPropertyRecommended: %1 cannot be set, measureID %2, "
                           "transformationID %3")
                .arg(propertyName, measureID, transformationID));
        return;
    }
    const ObjectGraph graph = rebuildItem(*transformation);
    TIBF_AreaItem *item = itemOf(graph);
    if (!item) {
        Log(ltScriptError,
            QStringLiteral("Expression Engine SetPropertyRecommended: cannot deserialize property %1 for measureID %2, "
                           "transformationID %3")
                .arg(propertyName, measureID, transformationID));
        return;
    }
    const TAreaItemClassMappingAccessor mapping(item->ClassIdentifier());
    if (!mapping.IsValidMapping()) {
        Log(ltScriptError,
            QStringLiteral("Expression Engine SetPropertyRecommended: invalid class mapping for %1")
                .arg(item->ClassIdentifier()));
        return;
    }
    const TAreaItemPropertyMappingAccessor *property = mapping.GetPropertyAccessorByString(propertyName);
    if (!property) {
        Log(ltScriptError,
            QStringLiteral("Expression Engine SetPropertyRecommended: unknown property %1 for measureID %2, "
                           "transformationID %3, classIdentifier %4")
                .arg(propertyName, measureID, transformationID, item->ClassIdentifier()));
        return;
    }
    // The order matters: the value goes into the rebuilt item, the item is turned back into text,
    // and only then is the file updated. The action needs no test here, since a transformation
    // without one has already left at the item check above.
    property->SetValue(*item, value);
    transformation->actionV1->jsonObject = SerializeAreaItemToString(item);
    // The new text so far sits only in the transformation obtained from this call's engine; this
    // step passes it on to the file.
    engine->UpdateFile();
}

// Gives one entry for each item of the class. A property that cannot be read adds null instead of
// being left out, so that entry n still belongs to the n-th pair of IDs from
// SearchGlobalRecommendedItemIDS.
script::Value TDataAccessor::searchRecommended(
    const QString &classIdentifier, const TAreaItemPropertyMappingAccessor &property)
{
    std::vector<script::Value> values;
    forEachRecommendedOfClass(
        owner->FFileRef, classIdentifier, [&](const Measure &, const TransformationV1 &, TIBF_AreaItem &item) {
            const auto value = property.ReflectedProperty
                ? TValueToVariant(property.ReflectedProperty->type(), property.GetValue(item), false)
                : std::nullopt;
            values.push_back(value.value_or(script::Value::null()));
        });
    return script::Value::array(std::move(values));
}

// Returns two parallel arrays, measure IDs and transformation IDs. If measure M1 has the matching
// transformations T1 and T2, and M2 has T3, the result is [[M1, M1, M2], [T1, T2, T3]]. The two
// entries at one index are the pair that GetPropertyGlobalRecommended and SetPropertyRecommended
// expect. Without a match both inner arrays are empty.
script::Value TDataAccessor::SearchGlobalRecommendedItemIDS(const QString &classIdentifier)
{
    std::vector<script::Value> measureIds;
    std::vector<script::Value> transformationIds;
    forEachRecommendedOfClass(owner->FFileRef, classIdentifier,
        [&](const Measure &measure, const TransformationV1 &transformation, TIBF_AreaItem &) {
            measureIds.push_back(script::Value(measure.id));
            transformationIds.push_back(script::Value(transformation.id));
        });
    return script::Value::array(
        { script::Value::array(std::move(measureIds)), script::Value::array(std::move(transformationIds)) });
}

// An empty array can mean two things: the transformation was not found, which is logged, or it has
// no live targets, which is not.
script::Value TDataAccessor::GetRecommendedTargetIDs(const QString &measureid, const QString &transformationID)
{
    const auto engine = CreateRulesMeasuresEngine(owner->FFileRef);
    const TransformationV1 *transformation = engine ? engine->GetTransformation(measureid, transformationID) : nullptr;
    if (!transformation) {
        Log(ltScriptError,
            QStringLiteral("Expression Engine GetRecommendedTargetIDs: transformation not found for measureID %1, "
                           "transformationID %2")
                .arg(measureid, transformationID));
        return script::Value::array({});
    }
    std::vector<script::Value> ids;
    // An ID returned here can serve as the middle part of "transformation.<ID>.itemcount". IDs
    // that occur more than once are kept.
    for (const AreaTarget *target : liveTargets(*transformation))
        ids.push_back(script::Value(target->areaCompareID));
    return script::Value::array(std::move(ids));
}

script::Value TDataAccessor::GetProposalIDs()
{
    std::vector<script::Value> ids;
    const auto engine = CreateRulesMeasuresEngine(owner->FFileRef);
    // A missing engine and missing proposals both lead to an empty array without a log line. The
    // engine is declared outside the condition so that it outlives the proposals read from it.
    if (const Proposals *proposals = engine ? engine->GetProposals() : nullptr) {
        for (const auto &proposal : proposals->items)
            ids.push_back(script::Value(proposal->id));
    }
    return script::Value::array(std::move(ids));
}

} // namespace kirn
