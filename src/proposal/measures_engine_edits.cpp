// Editing the measures document of the bound file: transformations, their occurrences, costs and
// hashes. Every change stays in memory until UpdateFile.
#include "proposal/measures_engine.h"

#include "proposal/document_items.h"

#include "helpers/guid_text.h"
#include "model/ibf_area_item.h"
#include "model/json/json_marshaller.h"
#include "proposal/engine_application.h"
#include "proposal/recommended_item.h"
#include "proposal/text_compare.h"

namespace kirn {

namespace {

// These texts are compared with the operation and filterMode held in the document, so changing one
// would stop existing transformations from being recognised.
const QLatin1String kAdd("add");
const QLatin1String kExchange("exchange");
const QLatin1String kAssociated("associated");
const QLatin1String kChangeCount("changeCount");
const QLatin1String kRemove("remove");
const QLatin1String kModeHash("hash");
const QLatin1String kModeTransformation("transformation");

QString newId()
{
    return GuidToText(NewGuid());
}

// The index of the first element with that identifier, compared exactly; -1 when none.
template <typename T> qsizetype indexOfId(const JsonArray<T> &items, const QString &id)
{
    // Identifiers are matched in their exact letter case, unlike the area identifiers in
    // targetOfArea. The index, not a pointer, is returned because callers use it to remove the
    // element.
    for (qsizetype i = 0; i < items.count(); ++i) {
        if (items.at(i)->id == id)
            return i;
    }
    return -1;
}

// The first target of that area in any letter case, deleted or not.
AreaTarget *targetOfArea(const TransformationActionV1 &action, const QString &areaID)
{
    for (AreaTarget *target : Items(action.targets)) {
        if (SameTextIgnoringCase(target->areaCompareID, areaID))
            return target;
    }
    return nullptr;
}

// An "associated" transformation that accompanies the named transformation.
bool accompanies(const TransformationV1 &transformation, const QString &transformationID)
{
    // The filter is tested before its fields are read, so a caller that gets true may use the
    // filter without checking it again. Associated items that name an item by hash do not match
    // here.
    return transformation.operation == kAssociated && transformation.filter
        && transformation.filter->filterMode == kModeTransformation
        && SameTextIgnoringCase(transformation.filter->transformationID, transformationID);
}

// True also guarantees that the filter exists, which the hash changes below rely on when they
// write to it. The hash is compared exactly.
bool hasHashFilter(const TransformationV1 &transformation, const QString &areaItemHash)
{
    return transformation.filter && transformation.filter->filterMode == kModeHash
        && transformation.filter->filterHash == areaItemHash;
}

// The item's three costs go into the action; an item that could not be read gives none.
void takeItemCosts(TransformationActionV1 &action, const RecommendedItem &item)
{
    if (!item)
        return;
    // A cost the item does not state becomes 0, so a cost left in the action from an earlier item
    // does not survive next to the new item's costs.
    action.unitInstallationCost = item.item()->LaborCost().valueOr(0.0);
    action.unitItemCost = item.item()->MaterialCost().valueOr(0.0);
    action.unitMaintenanceItemCost = item.item()->MaintenanceCostPerYear().valueOr(0.0);
}

} // namespace

// ---- Appending transformations ------------------------------------------------------------------

std::unique_ptr<TransformationV1> TMeasuresEngine::newTransformation(const QString &operation, const QString &itemJSON)
{
    // Builds a transformation that belongs to no measure yet. The filter and action are created
    // here, so the Append methods can fill in the filter mode without a null check.
    auto transformation = std::make_unique<TransformationV1>();
    transformation->id = newId();
    transformation->operation = operation;
    transformation->filter = std::make_unique<Filter>();
    transformation->actionV1 = std::make_unique<TransformationActionV1>();
    // A changed count keeps the existing item, so there is no item text, cost or lifetime to
    // record.
    if (operation == kChangeCount)
        return transformation;

    TransformationActionV1 &action = *transformation->actionV1;
    action.jsonObject = itemJSON;
    // Set before the item is read, so that an item text that does not read still gets a lifetime.
    action.estimatedUnitLifetimeYears = GEngineApplication().DefaultLifetimeYears();
    // An item text that does not read still records the transformation, at no cost and without
    // class, so that what the user added is not lost.
    const RecommendedItem item(itemJSON);
    if (item) {
        transformation->filter->classIdentifier = item.item()->ClassIdentifier();
        takeItemCosts(action, item);
        // Whether the item is a control is asked of the application. The network flag starts out
        // with the same value.
        action.isControl = GEngineApplication().IsControl(*item.item());
        action.isNetworkControl = action.isControl;
    }
    return transformation;
}

QString TMeasuresEngine::appendNew(std::unique_ptr<TransformationV1> transformation, const QString &measureID)
{
    // The identifier is copied before the move, since the pointer is empty once the transformation
    // has been handed over.
    const QString id = transformation->id;
    AppendTransformation(GetMeasure(measureID), std::move(transformation));
    return id;
}

// An added item refers to no existing item, so its filter gets neither a mode nor a hash. It can
// still carry the class identifier of the new item.
QString TMeasuresEngine::AppendAddItem(const QString &itemJSON, const QString &measureID)
{
    return appendNew(newTransformation(kAdd, itemJSON), measureID);
}

// The filter names the existing item by its hash, while the action holds the text of the item that
// takes its place. ChangeHashInAllTransformations finds the transformation through this filter.
QString TMeasuresEngine::AppendExchangeItem(const QString &itemHash, const QString &itemJSON, const QString &measureID)
{
    auto transformation = newTransformation(kExchange, itemJSON);
    transformation->filter->filterMode = kModeHash;
    transformation->filter->filterHash = itemHash;
    return appendNew(std::move(transformation), measureID);
}

// The new item is tied to another transformation, not to an item. Through this link accompanies()
// finds it, so removing an occurrence or splitting the other transformation takes this one along.
QString TMeasuresEngine::AppendAssociateItem(
    const QString &associatedItemTransformationID, const QString &itemJSON, const QString &measureID)
{
    auto transformation = newTransformation(kAssociated, itemJSON);
    transformation->filter->filterMode = kModeTransformation;
    transformation->filter->transformationID = associatedItemTransformationID;
    return appendNew(std::move(transformation), measureID);
}

// Same operation as AppendAssociateItem, but tied to an existing item by hash. It therefore
// follows hash changes and is not moved when some other transformation is split.
QString TMeasuresEngine::AppendAssociateItemToExistingItem(
    const QString &itemHash, const QString &itemJSON, const QString &measureID)
{
    auto transformation = newTransformation(kAssociated, itemJSON);
    transformation->filter->filterMode = kModeHash;
    transformation->filter->filterHash = itemHash;
    return appendNew(std::move(transformation), measureID);
}

QString TMeasuresEngine::AppendChangeCountItem(const QString &itemHash, const QString &measureID)
{
    // The empty item text is not read for this operation; newTransformation returns before it gets
    // to the item.
    auto transformation = newTransformation(kChangeCount, QString());
    transformation->filter->filterMode = kModeHash;
    transformation->filter->filterHash = itemHash;
    return appendNew(std::move(transformation), measureID);
}

// Takes ownership of the transformation. Identifiers must be unique within one measure only, so a
// collector and its proposal copies may hold transformations with the same identifier.
void TMeasuresEngine::AppendTransformation(Measure *measure, std::unique_ptr<TransformationV1> transformation)
{
    if (!measure || !transformation)
        return;
    // Checked before anything is appended, so the measure is unchanged when this throws. A clone
    // still carrying its original's identifier ends up here.
    if (indexOfId(measure->transformations, transformation->id) >= 0)
        throw Error(QStringLiteral("Transformation with same id detected"));
    TransformationV1 *appended = measure->transformations.append(std::move(transformation));
    // Stamped on each append whatever the transformation held before, so a part split off by
    // cloning carries the current user.
    appended->userID = GEngineApplication().UserID();
}

// ---- Occurrences, costs, lifetimes --------------------------------------------------------------

TransformationV1 *TMeasuresEngine::transformationOf(const QString &measureID, const QString &itemID) const
{
    return GetTransformation(measureID, itemID);
}

void TMeasuresEngine::AppendAreaTargetCount(
    const QString &transformationID, const QString &measureID, const QString &areaID, qint32 newCOunt)
{
    TransformationV1 *transformation = GetTransformation(measureID, transformationID);
    if (!transformation || !transformation->actionV1)
        return;
    // An occurrence that was marked deleted is brought back with the new count instead of getting
    // a second entry for the same area.
    for (AreaTarget *target : Items(transformation->actionV1->targets)) {
        if (target->areaCompareID == areaID) {
            target->isDeleted = false;
            target->count = newCOunt;
            return;
        }
    }
    AreaTarget &target = transformation->actionV1->targets.appendNew();
    target.areaCompareID = areaID;
    target.count = newCOunt;
}

// Changes the count of an occurrence that is already there. Unlike AppendAreaTargetCount it
// neither creates a missing occurrence nor brings back a deleted one.
void TMeasuresEngine::UpdateSpecificItemAreaTargetCount(
    const QString &itemID, const QString &measureID, const QString &areaID, qint32 newCOunt)
{
    const TransformationV1 *transformation = GetTransformation(measureID, itemID);
    if (!transformation || !transformation->actionV1)
        return;
    if (AreaTarget *target = targetOfArea(*transformation->actionV1, areaID))
        target->count = newCOunt;
}

void TMeasuresEngine::UpdateOperatingScheduleInOccurence(const QString &transformationID, const QString &measureID,
    const QString &areaID, bool useOperatingSchedule, double newOperatingSchedule, double newOperatingScheduleInPeak)
{
    const TransformationV1 *transformation = GetTransformation(measureID, transformationID);
    if (!transformation || !transformation->actionV1)
        return;
    if (AreaTarget *target = targetOfArea(*transformation->actionV1, areaID)) {
        // Both schedule values are stored even when the flag is off; the flag alone records
        // whether they are to replace the present schedule.
        target->isOperatingScheduleChanged = useOperatingSchedule;
        target->newOperatingSchedule = newOperatingSchedule;
        target->newOperatingScheduleInPeak = newOperatingScheduleInPeak;
    }
}

// Stores the unit costs, prices, taxes and funding source in the action, then brings the item text
// into line with the three costs it also holds. A removal takes a different path and keeps one
// figure.
void TMeasuresEngine::UpdateItemCosts(const QString &itemID, double unitCost, double installationCost,
    double maintananceItemCost, double maintananceItemInstallationCost, double maintananceItemOtherCost,
    double unitPrice, double installationPrice, double taxMaterial, double taxInstallation, const QString &measureID,
    const QString &fundingSourceName)
{
    TransformationV1 *transformation = transformationOf(measureID, itemID);
    if (!transformation)
        return;
    // A removal puts in no new item. The installation cost passed in is stored as its
    // deinstallation cost, and the other figures are ignored.
    if (transformation->operation == kRemove) {
        transformation->optionalDeinstallationCost = installationCost;
        return;
    }
    if (!transformation->actionV1)
        return;
    TransformationActionV1 &action = *transformation->actionV1;
    action.unitInstallationCost = installationCost;
    action.unitItemCost = unitCost;
    action.unitMaintenanceItemCost = maintananceItemCost;
    action.unitMaintenanceLaborCost = maintananceItemInstallationCost;
    action.unitMaintenanceOtherCost = maintananceItemOtherCost;
    action.unitInstallationPrice = installationPrice;
    action.unitItemPrice = unitPrice;
    action.selectedFundingSourceName = fundingSourceName;
    action.unitMaterialTax = taxMaterial;
    action.unitInstallationTax = taxInstallation;

    // The recommended item carries the same costs; an item text that does not read stays as it is,
    // and so does the text of an item that already holds them (a cost it leaves out is none):
    // written again it would say the same in another form, and the file would count as changed
    // though nobody changed it.
    const RecommendedItem item(action.jsonObject);
    if (!item)
        return;
    // For example, an item with material cost 12.5 and no labor cost, updated with 12.5 and 0,
    // compares equal once its maintenance cost matches too, and its text is not touched. With 13
    // as the material cost the text is written anew.
    const TIBF_AreaItem &held = *item.item();
    if (held.LaborCost().valueOrDefault() == action.unitInstallationCost
        && held.MaterialCost().valueOrDefault() == action.unitItemCost
        && held.MaintenanceCostPerYear().valueOrDefault() == action.unitMaintenanceItemCost)
        return;
    // All three costs are set on the item that was read and the whole text is produced again from
    // it, because the action stores the item as text only.
    item.item()->SetLaborCost(action.unitInstallationCost);
    item.item()->SetMaterialCost(action.unitItemCost);
    item.item()->SetMaintenanceCostPerYear(action.unitMaintenanceItemCost);
    action.jsonObject = item.ToText();
}

void TMeasuresEngine::UpdateItemLifetime(const QString &itemID, double newLifetime, const QString &measureID)
{
    TransformationV1 *transformation = transformationOf(measureID, itemID);
    // A removal has no item whose lifetime could count, so it is left alone even if it has an
    // action.
    if (transformation && transformation->operation != kRemove && transformation->actionV1)
        transformation->actionV1->estimatedUnitLifetimeYears = newLifetime;
}

void TMeasuresEngine::UpdateItemMultiplier(const QString &itemID, double newMultiplier, const QString &measureID)
{
    // Items have no multiplier of their own any more; the transformation is only looked up.
    Q_UNUSED(newMultiplier);
    transformationOf(measureID, itemID);
}

// Replaces all occurrences with the ones passed in and takes ownership of them. A null array
// leaves the present occurrences as they are, while an empty one removes them all.
void TMeasuresEngine::UpdateItemAreaTargets(
    const QString &itemID, const QString &measureID, std::unique_ptr<JsonArray<AreaTarget>> targets)
{
    TransformationV1 *transformation = transformationOf(measureID, itemID);
    if (!transformation || !transformation->actionV1 || !targets)
        return;
    JsonArray<AreaTarget> &own = transformation->actionV1->targets;
    own.clear();
    // Taking from the front each time moves the elements over in their order and leaves the passed
    // array empty, which ends the loop.
    while (!targets->isEmpty())
        own.append(targets->takeAt(0));
}

// Puts another item into an existing transformation. Its identifier, operation, filter and
// occurrences stay, so transformations that accompany it keep their link.
void TMeasuresEngine::ExchangeTransformationItem(
    const QString &itemJSON, const QString &measureID, const QString &transformationID)
{
    const Measure *measure = GetMeasure(measureID);
    if (!measure)
        return;
    const qsizetype index = indexOfId(measure->transformations, transformationID);
    if (index < 0)
        return;
    TransformationV1 *transformation = measure->transformations.at(index);
    // A transformation may have been stored without an action; it gets one here so that the new
    // item has somewhere to go.
    if (!transformation->actionV1)
        transformation->actionV1 = std::make_unique<TransformationActionV1>();
    TransformationActionV1 &action = *transformation->actionV1;
    action.jsonObject = itemJSON;
    takeItemCosts(action, RecommendedItem(itemJSON));
    // The prices were set for the item before this one, so they go back to 0, and the lifetime
    // returns to the default.
    action.unitInstallationPrice = 0;
    action.unitItemPrice = 0;
    action.estimatedUnitLifetimeYears = GEngineApplication().DefaultLifetimeYears();
}

// ---- Removing occurrences -----------------------------------------------------------------------

bool TMeasuresEngine::RemoveOccurence(const QString &transformationID, const QString &measureID, const QString &areaID,
    QStringList &removableAssociatedTransformationIDs)
{
    removableAssociatedTransformationIDs.clear();
    const TransformationV1 *transformation = GetTransformation(measureID, transformationID);
    if (!transformation)
        return false;
    bool removable = false;
    // An occurrence is marked as deleted and stays in the list. The result is true only when the
    // list held no occurrences at all: with one occurrence in the area, the call marks it and
    // returns false. The caller decides whether to delete the transformation.
    if (transformation->actionV1) {
        if (transformation->actionV1->targets.isEmpty())
            removable = true;
        else if (AreaTarget *target = targetOfArea(*transformation->actionV1, areaID))
            target->isDeleted = true;
    }

    // The accompanying items leave the area with the item they accompany.
    const Measure *measure = GetMeasure(measureID);
    if (!measure)
        return removable;
    // Runs whatever the result above was, so accompanying items are marked in this area even when
    // the main transformation has no occurrence there.
    for (const TransformationV1 *other : Items(measure->transformations)) {
        if (!accompanies(*other, transformationID) || !other->actionV1)
            continue;
        const JsonArray<AreaTarget> &targets = other->actionV1->targets;
        // Searched from the end, so if an area appears twice the last entry is the one marked.
        // Only one entry is marked per transformation.
        for (qsizetype i = targets.count() - 1; i >= 0; --i) {
            if (SameTextIgnoringCase(targets.at(i)->areaCompareID, areaID)) {
                targets.at(i)->isDeleted = true;
                break;
            }
        }
    }
    return removable;
}

// Applies RemoveOccurence to each transformation of each measure, deletes those it reports as
// having no occurrences, and then deletes measures left without transformations.
void TMeasuresEngine::RemoveOccurenceInAllTransformations(const QString &areaID)
{
    if (!fileMeasures)
        return;
    // Both loops run backwards because their bodies can remove the element they stand on. Counting
    // down, the elements still to be visited keep their indexes.
    for (qsizetype m = fileMeasures->items.count() - 1; m >= 0; --m) {
        const Measure *measure = fileMeasures->items.at(m);
        const QString measureID = measure->id;
        for (qsizetype t = measure->transformations.count() - 1; t >= 0; --t) {
            // A copy, since deleting the transformation frees the text that would otherwise be
            // referred to.
            const QString transformationID = measure->transformations.at(t)->id;
            QStringList handedOut;
            if (RemoveOccurence(transformationID, measureID, areaID, handedOut))
                DeleteTransformation(transformationID, measureID);
        }
        // Tested after the inner loop, when the measure has lost all it is going to lose. The
        // measure must not be used after this call.
        if (measure->transformations.isEmpty())
            DeleteMeasure(measureID);
    }
}

// Like RemoveOccurenceInAllTransformations, but limited to transformations that name the item by
// this hash, and for several areas at once.
void TMeasuresEngine::RemoveOccurencesForHashInAllTransformations(const QString &areaItemHash, const QStringList &areas)
{
    if (!fileMeasures)
        return;
    for (qsizetype m = fileMeasures->items.count() - 1; m >= 0; --m) {
        Measure *measure = fileMeasures->items.at(m);
        for (qsizetype t = measure->transformations.count() - 1; t >= 0; --t) {
            const TransformationV1 *transformation = measure->transformations.at(t);
            // Accompanying transformations named by identifier do not match here; RemoveOccurence
            // reaches them through the transformation they accompany.
            if (!hasHashFilter(*transformation, areaItemHash))
                continue;
            for (const QString &area : areas) {
                QStringList handedOut;
                if (RemoveOccurence(transformation->id, measure->id, area, handedOut)) {
                    // The transformation is freed here, so the loop over the areas has to end at
                    // once: the next area would read its identifier from freed memory.
                    measure->transformations.removeAt(t);
                    break;
                }
            }
        }
        if (measure->transformations.isEmpty()) {
            const QString measureID = measure->id;
            DeleteMeasure(measureID);
        }
    }
}

// ---- Hash changes -------------------------------------------------------------------------------

void TMeasuresEngine::ChangeHashInAllTransformations(const QString &areaItemHash, const QString &newHash)
{
    if (!fileMeasures)
        return;
    for (const Measure *measure : Items(fileMeasures->items)) {
        for (TransformationV1 *transformation : Items(measure->transformations)) {
            if (hasHashFilter(*transformation, areaItemHash))
                transformation->filter->filterHash = newHash;
            // The items a control controls are named by their hashes too.
            if (!transformation->actionV1)
                continue;
            // Looked through for each transformation, not just those matched above, because a
            // control for one item can list other items as its targets. Deleted occurrences are
            // renamed as well, so one that is brought back names the right hash.
            for (const AreaTarget *target : Items(transformation->actionV1->targets)) {
                for (ControlTarget *control : Items(target->controlTargets)) {
                    if (control->filter && control->filter->filterMode == kModeHash
                        && control->filter->filterHash == areaItemHash)
                        control->filter->filterHash = newHash;
                }
            }
        }
    }
}

namespace {

bool isInAreas(const AreaTarget &target, const QStringList &areas)
{
    return std::any_of(areas.begin(), areas.end(),
        [&target](const QString &area) { return SameTextIgnoringCase(target.areaCompareID, area); });
}

// The identifier of a part split off a transformation: the same in a collector and in each of its
// proposal copies, so that the copies stay copies of it.
QString &splitIdentifier(QHash<QString, QString> &identifiers, const Measure &measure, const QString &transformationID)
{
    // For example, collector M and its proposal copy both hold transformation T. The copy reports
    // M as its owner, so both arrive at the key "m/t": the first call creates the identifier and
    // the second gets the same one. Lower case makes the key independent of letter case.
    const QString owner = measure.IsProposalMeasure() ? measure.collectorMeasureID : measure.id;
    QString &identifier = identifiers[owner.toLower() + QLatin1Char('/') + transformationID.toLower()];
    if (identifier.isEmpty())
        identifier = newId();
    return identifier;
}

} // namespace

void TMeasuresEngine::ChangeHashInSpecificTransformations(
    const QString &areaItemHash, const QString &newHash, const QStringList &areas)
{
    if (!fileMeasures)
        return;
    // Shared by all measures of this one call, since a collector and its copies are visited at
    // different turns and must receive the same identifiers.
    QHash<QString, QString> splitIdentifiers;
    for (Measure *measure : Items(fileMeasures->items)) {
        // The count is taken before the loop because splitOffAreas appends parts to this same
        // list; they already carry their final hash and need no visit.
        const qsizetype count = measure->transformations.count();
        for (qsizetype t = 0; t < count; ++t) {
            TransformationV1 *transformation = measure->transformations.at(t);
            if (!hasHashFilter(*transformation, areaItemHash) || !transformation->actionV1)
                continue;
            // Only live occurrences decide. With live A and B and the change limited to A, both
            // flags are set and A is split off. If B is deleted, only the first is set and the
            // whole transformation takes the new hash.
            bool here = false;
            bool elsewhere = false;
            for (const AreaTarget *target : Items(transformation->actionV1->targets)) {
                if (!target->isDeleted)
                    (isInAreas(*target, areas) ? here : elsewhere) = true;
            }
            // No live occurrence lies in the changed areas, so the transformation keeps the old
            // hash.
            if (!here)
                continue;
            if (!elsewhere)
                transformation->filter->filterHash = newHash;
            else
                splitOffAreas(*measure, *transformation, areas, newHash, splitIdentifiers);
        }
    }
}

// The caller makes sure that the original has a filter and an action and live occurrences both
// inside and outside the areas, so neither half ends up without a live one.
void TMeasuresEngine::splitOffAreas(Measure &measure, TransformationV1 &original, const QStringList &areas,
    const QString &newHash, QHash<QString, QString> &identifiers)
{
    // The other areas keep the item of the old hash: the occurrences in these areas become a part of
    // their own that names the item by its new hash.
    auto part = CloneTransformation(original);
    // Copied, not kept as a reference: further identifiers are added to the hash below, and an
    // insertion can move its entries.
    const QString partID = splitIdentifier(identifiers, measure, original.id);
    part->id = partID;
    part->filter->filterHash = newHash;
    // The clone brought copies of all occurrences. They are dropped so that the original objects
    // can be moved in without doubles.
    part->actionV1->targets.clear();
    JsonArray<AreaTarget> &targets = original.actionV1->targets;
    // The index advances only when nothing was taken, because takeAt shifts the next occurrence
    // into the same position. Deleted occurrences stay with the original even when they lie in
    // these areas.
    for (qsizetype i = 0; i < targets.count();) {
        if (!targets.at(i)->isDeleted && isInAreas(*targets.at(i), areas))
            part->actionV1->targets.append(targets.takeAt(i));
        else
            ++i;
    }
    // The items that accompany the original in these areas accompany the part.
    const qsizetype count = measure.transformations.count();
    // New parts are kept aside until the scan is over, so that the list is not extended while it
    // is being walked.
    std::vector<std::unique_ptr<TransformationV1>> accompanyingParts;
    for (qsizetype x = 0; x < count; ++x) {
        TransformationV1 *accompanying = measure.transformations.at(x);
        if (!accompanies(*accompanying, original.id) || !accompanying->actionV1)
            continue;
        JsonArray<AreaTarget> &accompanyingTargets = accompanying->actionV1->targets;
        // Deleted occurrences count here too, and a transformation without occurrences passes the
        // test. In both cases the existing transformation can simply be pointed at the part, and
        // no clone is needed.
        const bool allHere = std::all_of(accompanyingTargets.begin(), accompanyingTargets.end(),
            [&areas](const auto &target) { return isInAreas(*target, areas); });
        if (allHere) {
            accompanying->filter->transformationID = partID;
            continue;
        }
        auto accompanyingPart = CloneTransformation(*accompanying);
        // The key holds the part's identifier as well, so this differs from the identifier the
        // accompanying transformation would get if it were split itself. The collector and its
        // copies still agree on it, since they share partID.
        accompanyingPart->id = splitIdentifier(identifiers, measure, accompanying->id + QLatin1Char('/') + partID);
        accompanyingPart->filter->transformationID = partID;
        accompanyingPart->actionV1->targets.clear();
        for (qsizetype i = 0; i < accompanyingTargets.count();) {
            if (isInAreas(*accompanyingTargets.at(i), areas))
                accompanyingPart->actionV1->targets.append(accompanyingTargets.takeAt(i));
            else
                ++i;
        }
        // With no occurrence in these areas nothing was moved, so the accompanying transformation
        // stays whole with the original and the empty clone is dropped.
        if (!accompanyingPart->actionV1->targets.isEmpty())
            accompanyingParts.push_back(std::move(accompanyingPart));
    }
    // AppendTransformation throws if the measure already holds an identifier, so each part needed
    // its own before this point.
    AppendTransformation(&measure, std::move(part));
    for (auto &accompanyingPart : accompanyingParts)
        AppendTransformation(&measure, std::move(accompanyingPart));
}

// ---- Splitting ----------------------------------------------------------------------------------

std::unique_ptr<TransformationV1> TMeasuresEngine::CloneTransformation(const TransformationV1 &transformation)
{
    // Writing to JSON and reading back gives a copy that shares no filter, action or occurrence
    // with the source. It still has the source's identifier, which the caller must replace before
    // appending it to the same measure.
    auto copy = std::make_unique<TransformationV1>();
    JsonToObject(ObjectToJson(transformation), *copy);
    return copy;
}

// Gives one area an item of its own: the area's occurrence moves to a new transformation with the
// given item text. Returns the new identifier, or an empty text when the measure or transformation
// is not found.
QString TMeasuresEngine::SplitTransformation(
    const QString &originalTransformationID, const QString &measureID, const QString &areaID, const QString &itemJSON)
{
    Measure *measure = GetMeasure(measureID);
    TransformationV1 *original = GetTransformation(measureID, originalTransformationID);
    if (!measure || !original)
        return QString();

    auto copy = CloneTransformation(*original);
    const QString newID = newId();
    copy->id = newID;
    // Ownership passes to the measure two lines further on; this pointer keeps the new
    // transformation within reach for filling it.
    TransformationV1 *split = copy.get();
    // Counts the present transformations plus the one about to be appended. Clones added by the
    // loop below lie beyond this limit and are not visited.
    const qsizetype visitedCount = measure->transformations.count() + 1;
    AppendTransformation(measure, std::move(copy));

    if (!split->actionV1)
        split->actionV1 = std::make_unique<TransformationActionV1>();
    // The clone's occurrences are copies of those in the original. They go first, so that just the
    // one moved below remains and no area is counted in both.
    split->actionV1->targets.clear();
    split->actionV1->jsonObject = itemJSON;
    if (original->actionV1) {
        JsonArray<AreaTarget> &targets = original->actionV1->targets;
        for (qsizetype i = 0; i < targets.count(); ++i) {
            if (SameTextIgnoringCase(targets.at(i)->areaCompareID, areaID)) {
                // The occurrence is moved, not copied, so its count and schedule go along and the
                // original no longer covers the area. If the area is not found, the new
                // transformation stays without occurrences.
                split->actionV1->targets.append(targets.takeAt(i));
                break;
            }
        }
    }

    // The items that accompany the original in that area now accompany the new transformation.
    for (qsizetype x = 0; x < visitedCount; ++x) {
        TransformationV1 *accompanying = measure->transformations.at(x);
        if (!accompanies(*accompanying, originalTransformationID) || !accompanying->actionV1)
            continue;
        JsonArray<AreaTarget> &targets = accompanying->actionV1->targets;
        for (qsizetype i = targets.count() - 1; i >= 0; --i) {
            if (!SameTextIgnoringCase(targets.at(i)->areaCompareID, areaID))
                continue;
            // With A as its only occurrence, an accompanying transformation is just pointed at the
            // new one. With A and B, a clone takes A and follows the new transformation, while B
            // stays with the original.
            if (targets.count() == 1) {
                accompanying->filter->transformationID = newID;
            } else {
                auto accompanyingCopy = CloneTransformation(*accompanying);
                // The clone needs an identifier of its own, or AppendTransformation would reject
                // it as a duplicate.
                accompanyingCopy->id = newId();
                accompanyingCopy->actionV1->targets.clear();
                accompanyingCopy->actionV1->targets.append(targets.takeAt(i));
                accompanyingCopy->filter->transformationID = newID;
                AppendTransformation(measure, std::move(accompanyingCopy));
            }
            // One occurrence per accompanying transformation is moved. Leaving the loop also
            // avoids going on with a list that has just changed.
            break;
        }
    }
    return newID;
}

// ---- Deleting -----------------------------------------------------------------------------------

void TMeasuresEngine::DeleteTransformation(const QString &itemID, const QString &measureID)
{
    Measure *measure = GetMeasure(measureID);
    if (!measure)
        return;
    // An identifier that is not found changes nothing. Removal frees the transformation, so
    // pointers to it must not be used afterwards.
    const qsizetype index = indexOfId(measure->transformations, itemID);
    if (index >= 0)
        measure->transformations.removeAt(index);
}

void TMeasuresEngine::DeleteMeasure(const QString &id)
{
    if (!fileMeasures)
        return;
    // The text may belong to the measure freed here.
    const QString measureID = id;
    const qsizetype index = indexOfId(fileMeasures->items, measureID);
    if (index >= 0)
        fileMeasures->items.removeAt(index);
    // Proposals and the scopes of other measures refer to measures by identifier, so the entry is
    // taken out of both lists to leave no reference to the measure just removed. This also happens
    // when the measure itself was not found.
    if (fileProposals) {
        for (Proposal *proposal : Items(fileProposals->items))
            proposal->measureIDs.values().removeOne(measureID);
    }
    for (Measure *measure : Items(fileMeasures->items))
        measure->scopeMeasureIDs.values().removeOne(measureID);
}

// The incentive belongs to the measure; the returned pointer is for filling it in and must not be
// deleted by the caller. Null means the measure is not known.
ManualIncentive *TMeasuresEngine::AddMeasureIncentive(const QString &measureID)
{
    Measure *measure = GetMeasure(measureID);
    if (!measure)
        return nullptr;
    ManualIncentive &incentive = measure->manualIncentives.appendNew();
    incentive.id = newId();
    return &incentive;
}

// An incentive can be in either of two lists and the caller does not say which. The manual ones
// are searched first, and the calculated ones only if nothing was found there.
void TMeasuresEngine::DeleteMeasureIncentive(const QString &measureID, const QString &itemID)
{
    Measure *measure = GetMeasure(measureID);
    if (!measure)
        return;
    const qsizetype manual = indexOfId(measure->manualIncentives, itemID);
    if (manual >= 0) {
        measure->manualIncentives.removeAt(manual);
        return;
    }
    const qsizetype calculated = indexOfId(measure->calculatedIncentives, itemID);
    if (calculated >= 0)
        measure->calculatedIncentives.removeAt(calculated);
}

} // namespace kirn
