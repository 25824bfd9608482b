// Editing the proposals of the bound file: creating and deleting them, their copies of the collector
// measures and the alignment of those copies, prices carried over, cost lines and incentives, and the
// stamp of the last change. Every change stays in memory until UpdateFile.
#include "proposal/measures_engine.h"

#include "proposal/document_items.h"

#include "helpers/guid_text.h"
#include "model/ibf_area_item.h"
#include "model/json/json_marshaller.h"
#include "proposal/engine_application.h"
#include "proposal/local_date_time_text.h"
#include "proposal/recommended_item.h"
#include "proposal/text_compare.h"

#include <QDateTime>
#include <QSet>

namespace kirn {

namespace {

// GUID text used as the identity of the proposals, measures, cost lines and incentives created
// here.
QString newId()
{
    return GuidToText(NewGuid());
}

// A complete, independent copy made through the JSON text, as the documents store it.
template <typename T> std::unique_ptr<T> copyThroughText(const T &object)
{
    // The text is parsed into a fresh object, so nested records are new ones and can be edited or
    // removed without touching the source. Only what the marshaller writes to the text comes
    // across.
    auto copy = std::make_unique<T>();
    JsonToObject(TextToJson(ObjectToJsonString(object)), *copy);
    return copy;
}

// Position of the first entry whose id matches including case, or -1. The callers test for a
// negative result before indexing or removing.
template <typename T> qsizetype indexOfExactId(const JsonArray<T> &items, const QString &id)
{
    for (qsizetype i = 0; i < items.count(); ++i) {
        if (items.at(i)->id == id)
            return i;
    }
    return -1;
}

// Used where ids may differ only in case. The returned pointer still belongs to the list and is
// gone once that entry is removed; null when nothing matches.
template <typename T> T *firstWithIdIgnoringCase(const JsonArray<T> &items, const QString &id)
{
    for (T *item : Items(items)) {
        if (SameTextIgnoringCase(item->id, id))
            return item;
    }
    return nullptr;
}

// Whether two records hold the same values: a record read from text writes itself in the form it
// was read in, a copy of it whole, so both are compared as copies.
template <typename T> bool sameContent(const T &a, const T &b)
{
    return ObjectToJsonString(*copyThroughText(a)) == ObjectToJsonString(*copyThroughText(b));
}

// Skips deleted occurrences, so an area whose only occurrence was deleted counts as missing here,
// and alignment then appends a new one instead of reviving the old.
AreaTarget *liveTargetOfArea(const TransformationActionV1 &action, const QString &areaID)
{
    for (AreaTarget *target : Items(action.targets)) {
        if (!target->isDeleted && SameTextIgnoringCase(target->areaCompareID, areaID))
            return target;
    }
    return nullptr;
}

// Decides whether an id names a current collector measure: used to spot stale proposal entries,
// removed collectors and dependencies that still point at the inventory.
bool isCollectorID(const QList<Measure *> &collectors, const QString &id)
{
    for (const Measure *collector : collectors) {
        if (SameTextIgnoringCase(collector->id, id))
            return true;
    }
    return false;
}

// The occurrence takes over the collector's state of the item in that area.
void takeOccurrenceState(AreaTarget &target, const AreaTarget &collectorTarget)
{
    // Neither the count nor usedInProposal is copied here. The caller sets both, because the
    // choice of an occurrence belongs to the proposal.
    target.availableIndicator = collectorTarget.availableIndicator;
    target.installationDateTime = collectorTarget.installationDateTime;
    target.isOperatingScheduleChanged = collectorTarget.isOperatingScheduleChanged;
    target.newOperatingSchedule = collectorTarget.newOperatingSchedule;
    target.newOperatingScheduleInPeak = collectorTarget.newOperatingScheduleInPeak;
    target.inspectionState = collectorTarget.inspectionState;
    target.inspectionDate = collectorTarget.inspectionDate;
    target.monitorInspectionState = collectorTarget.monitorInspectionState;
    target.monitorInspectionDate = collectorTarget.monitorInspectionDate;
    // Emptied first, so a repeated alignment replaces the records instead of piling them up. The
    // new ones are copies, because each list owns its entries.
    target.timeRecords.clear();
    for (const auto &record : collectorTarget.timeRecords)
        target.timeRecords.append(copyThroughText(*record));
    // A deletion in the collector travels this way too: once set, liveTargetOfArea no longer finds
    // this occurrence in the copy.
    target.isDeleted = collectorTarget.isDeleted;
    target.controlTargets.clear();
    for (const auto &control : collectorTarget.controlTargets)
        target.controlTargets.append(TMeasuresEngine::CloneControlTarget(*control));
}

} // namespace

std::unique_ptr<ControlTarget> TMeasuresEngine::CloneControlTarget(const ControlTarget &controlTarget)
{
    return copyThroughText(controlTarget);
}

// ---- Proposals ----------------------------------------------------------------------------------

QString TMeasuresEngine::AddProposal(const QString &title, const QString &assumptions)
{
    // Without bound proposals nothing is created, and the empty id tells the caller so.
    if (!fileProposals)
        return QString();
    Proposal &proposal = fileProposals->items.appendNew();
    proposal.id = newId();
    proposal.title = title;
    proposal.assumptions = assumptions;
    // The steps below find the proposal by its id, so it must already be in the list with its id
    // set before they run.
    const QString id = proposal.id;
    UpdateLastChanged(id);
    AddCollectorMeasureClonesToProposal(id);
    return id;
}

void TMeasuresEngine::DeleteProposal(const QString &id)
{
    // An unknown id, or no bound proposals, leaves the document unchanged.
    if (!fileProposals)
        return;
    const qsizetype index = indexOfExactId(fileProposals->items, id);
    if (index < 0)
        return;
    // A separate list of the ids, because DeleteMeasure may take entries out of the proposal's own
    // list while the loop is still running.
    const QStringList measureIDs = fileProposals->items.at(index)->measureIDs.values();
    // Only the proposal's own copies go; a collector or template it names stays for the inventory.
    for (const QString &measureID : measureIDs) {
        const Measure *measure = GetMeasure(measureID);
        if (measure && measure->IsProposalMeasure())
            DeleteMeasure(measure->id);
    }
    // DeleteMeasure changed only entries of the list, never the list of proposals.
    fileProposals->items.removeAt(indexOfExactId(fileProposals->items, id));
}

// Appends a full copy of the measure and returns its new id, or an empty string when no measures
// are bound. The flag decides whether the copy becomes a proposal's own measure or a new collector
// measure made from a template.
QString TMeasuresEngine::AddMeasure(const Measure &theMeasure, bool useForProposal)
{
    if (!fileMeasures)
        return QString();
    // Kept as the link back to the source, since the copy's own id is replaced next.
    const QString sourceID = theMeasure.id;
    Measure *copy = fileMeasures->items.append(copyThroughText(theMeasure));
    copy->id = newId();
    // Incentives get fresh ids, but transformations keep theirs on purpose: alignCopy and
    // CopyProposalCostAndPricing pair the transformations of different copies by that shared id.
    for (ManualIncentive *incentive : Items(copy->manualIncentives))
        incentive->id = newId();
    for (CalculatedIncentive *incentive : Items(copy->calculatedIncentives))
        incentive->id = newId();
    // collectorMeasureID is the link proposalCopyOf searches by. Without it, alignment would not
    // recognise the copy and would make another one.
    if (useForProposal) {
        copy->collectorMeasureID = sourceID;
        copy->usage = QString::fromLatin1(Measure::kUsageProposal);
    } else {
        copy->templateMeasureID = sourceID;
        copy->usage = QString::fromLatin1(Measure::kUsageCollection);
    }
    return copy->id;
}

void TMeasuresEngine::AddMeasureToProposal(const QString &proposalID, const QString &measureID)
{
    // The id is appended only when both proposal and measure exist. Duplicates are not looked for,
    // so a caller that may run more than once has to check first, as the alignment methods do.
    Proposal *proposal = GetProposal(proposalID);
    if (proposal && GetMeasure(measureID))
        proposal->measureIDs.append(measureID);
}

void TMeasuresEngine::AddCollectorMeasureClonesToProposal(const QString &proposalID)
{
    if (!GetProposal(proposalID))
        return;
    // Makes one new copy per collector without looking for copies the proposal already has.
    for (const Measure *collector : GetCollectorMeasures())
        AddMeasureToProposal(proposalID, AddMeasure(*collector, true));
    // Has to wait until all copies exist. If A depends on B and A is copied first, A's copy still
    // names the collector B, and B's copy can only be put in its place once it is made.
    NameProposalCopiesInDependencies(proposalID);
}

// The proposal's first measure made from the given collector, found through collectorMeasureID.
// Entries that name no measure are skipped; null means the proposal has no such copy.
Measure *TMeasuresEngine::proposalCopyOf(const Proposal &proposal, const QString &collectorID) const
{
    for (const QString &measureID : proposal.measureIDs) {
        Measure *measure = GetMeasure(measureID);
        if (measure && SameTextIgnoringCase(measure->collectorMeasureID, collectorID))
            return measure;
    }
    return nullptr;
}

void TMeasuresEngine::NameProposalCopiesInDependencies(const QString &proposalID)
{
    // Turns dependencies on collector measures into dependencies on this proposal's copies of
    // them. Running it again does no harm, because an id already replaced no longer names a
    // collector.
    const Proposal *proposal = GetProposal(proposalID);
    if (!proposal)
        return;
    const QList<Measure *> collectors = GetCollectorMeasures();
    for (const QString &measureID : proposal->measureIDs) {
        Measure *copy = GetMeasure(measureID);
        // Only proposal copies are rewritten. A collector or template listed in the proposal is
        // shared with the inventory and must keep its own dependencies.
        if (!copy || !copy->IsProposalMeasure())
            continue;
        // Taken by reference, so the assignment below changes the id inside the measure itself.
        for (QString &dependencyID : copy->scopeMeasureIDs.values()) {
            if (!isCollectorID(collectors, dependencyID))
                continue;
            // When the proposal has no copy of that collector, the dependency keeps the
            // collector's id.
            if (const Measure *dependencyCopy = proposalCopyOf(*proposal, dependencyID))
                dependencyID = dependencyCopy->id;
        }
    }
}

// ---- Alignment ----------------------------------------------------------------------------------

void TMeasuresEngine::EqualizeProposalMeasures(const QString &proposalID)
{
    Proposal *proposal = GetProposal(proposalID);
    if (!proposal)
        return;
    // A list of its own, so the copies appended to the measures below do not change what is being
    // walked.
    const QList<Measure *> collectors = GetCollectorMeasures();

    // Missing copies; entries that name no measure are dropped on the way.
    for (const Measure *collector : collectors) {
        QStringList &entries = proposal->measureIDs.values();
        bool found = false;
        // Walked from the end so that a removal does not shift entries still to be visited. The
        // walk stops at the first copy found, so entries before it are not checked in this round.
        for (qsizetype i = entries.size() - 1; i >= 0; --i) {
            const Measure *measure = GetMeasure(entries.at(i));
            if (!measure) {
                entries.removeAt(i);
                continue;
            }
            if (SameTextIgnoringCase(measure->collectorMeasureID, collector->id)) {
                found = true;
                break;
            }
        }
        if (!found)
            AddMeasureToProposal(proposal->id, AddMeasure(*collector, true));
    }

    // Stale entries leave the list; their measures stay in the document.
    QStringList &entries = proposal->measureIDs.values();
    // Each collector has at least one entry by now, so equal counts mean exactly one each and
    // nothing stale. With 3 collectors and 4 entries there is one too many; it goes only if its
    // collector is gone, while a second copy of a current collector stays.
    if (entries.size() != collectors.size()) {
        for (qsizetype i = entries.size() - 1; i >= 0; --i) {
            const Measure *measure = GetMeasure(entries.at(i));
            if (!measure || !isCollectorID(collectors, measure->collectorMeasureID))
                entries.removeAt(i);
        }
    }

    for (const Measure *collector : collectors) {
        if (Measure *copy = proposalCopyOf(*proposal, collector->id))
            alignCopy(*copy, *collector);
    }
    // Comes last, because copies added above still name collector measures in their dependencies.
    NameProposalCopiesInDependencies(proposal->id);
}

bool TMeasuresEngine::AlignProposalsWithChanges()
{
    // Carries over to the proposals only what changed in the collector measures since the copy in
    // m_measuresAsRead was taken. Returns false when nothing differs, and true when something did,
    // even if no proposal had to be touched.
    if (!fileMeasures || !fileProposals)
        return false;
    const QList<Measure *> collectors = GetCollectorMeasures();
    QList<const Measure *> changed;
    QSet<QString> made;
    for (const Measure *collector : collectors) {
        // With no earlier state to compare with, each collector counts as both new and changed.
        const Measure *asRead
            = m_measuresAsRead ? firstWithIdIgnoringCase(m_measuresAsRead->items, collector->id) : nullptr;
        // Ids are stored in lower case because the set compares exactly, while ids are otherwise
        // matched ignoring case. The lookups below lower them too.
        if (!asRead)
            made.insert(collector->id.toLower());
        if (!asRead || !sameContent(*asRead, *collector))
            changed << collector;
    }
    // Measures that were collectors when read and are not among the collectors now.
    QSet<QString> removed;
    if (m_measuresAsRead) {
        for (const Measure *asRead : Items(m_measuresAsRead->items)) {
            if (asRead->IsCollectorMeasure() && !isCollectorID(collectors, asRead->id))
                removed.insert(asRead->id.toLower());
        }
    }
    if (changed.isEmpty() && removed.isEmpty())
        return false;
    for (Proposal *proposal : Items(fileProposals->items)) {
        bool touched = false;
        for (const Measure *collector : changed) {
            // A changed collector the proposal has no copy of is passed over unless it is new: it
            // already existed while the proposal went without it, so it is not forced back in.
            if (Measure *copy = proposalCopyOf(*proposal, collector->id)) {
                alignCopy(*copy, *collector, true);
                touched = true;
            } else if (made.contains(collector->id.toLower())) {
                // A measure the person made is chosen in every proposal it reaches.
                Measure *copy = GetMeasure(AddMeasure(*collector, true));
                for (TransformationV1 *transformation : Items(copy->transformations)) {
                    if (transformation->actionV1) {
                        for (AreaTarget *target : Items(transformation->actionV1->targets))
                            target->usedInProposal = true;
                    }
                }
                AddMeasureToProposal(proposal->id, copy->id);
                touched = true;
            }
        }
        QStringList &entries = proposal->measureIDs.values();
        // Only the entry leaves the proposal; the measure itself stays in the document. Walking
        // backwards keeps the remaining positions valid.
        for (qsizetype i = entries.size() - 1; i >= 0; --i) {
            const Measure *measure = GetMeasure(entries.at(i));
            if (measure && removed.contains(measure->collectorMeasureID.toLower())) {
                entries.removeAt(i);
                touched = true;
            }
        }
        // New copies still name collectors in their dependencies, so a touched proposal gets them
        // replaced once its list is final.
        if (touched)
            NameProposalCopiesInDependencies(proposal->id);
    }
    // What is aligned now is what the next changes are told by.
    m_measuresAsRead = copyThroughText(*fileMeasures);
    return true;
}

// Brings the copy's transformations in line with the collector's in three steps: add missing ones,
// remove surplus ones, then align the pairs. With changesOnly, differences that already existed
// when the collector was read are respected. If the collector was read with T1 and T2, the copy
// has only T1, and the collector now has T3 as well, then T3 is added and T2 stays out.
void TMeasuresEngine::alignCopy(Measure &copy, const Measure &collector, bool changesOnly)
{
    const Measure *collectorAsRead
        = m_measuresAsRead ? firstWithIdIgnoringCase(m_measuresAsRead->items, collector.id) : nullptr;
    const auto asRead = [collectorAsRead](const QString &transformationID) -> const TransformationV1 * {
        return collectorAsRead ? firstWithIdIgnoringCase(collectorAsRead->transformations, transformationID) : nullptr;
    };
    for (const TransformationV1 *transformation : Items(collector.transformations)) {
        if (firstWithIdIgnoringCase(copy.transformations, transformation->id))
            continue;
        // A transformation the collector already had when the copy came without it stays out.
        if (changesOnly && asRead(transformation->id))
            continue;
        auto added = CloneTransformation(*transformation);
        // What the alignment copies into the proposal is chosen there.
        if (added->actionV1) {
            for (AreaTarget *target : Items(added->actionV1->targets))
                target->usedInProposal = true;
        }
        AppendTransformation(&copy, std::move(added));
    }
    // In a full alignment each collector transformation has its match by now, so equal counts mean
    // the copy holds no extras.
    if (copy.transformations.count() != collector.transformations.count()) {
        for (qsizetype i = copy.transformations.count() - 1; i >= 0; --i) {
            const QString id = copy.transformations.at(i)->id;
            if (firstWithIdIgnoringCase(collector.transformations, id))
                continue;
            // Only one the collector lost since is taken out.
            if (changesOnly && !asRead(id))
                continue;
            copy.transformations.removeAt(i);
        }
    }
    // Runs after adding and removing, so new transformations pass through it as well. One that was
    // deliberately left out above has no counterpart here and is skipped.
    for (const TransformationV1 *collectorTransformation : Items(collector.transformations)) {
        TransformationV1 *transformation = firstWithIdIgnoringCase(copy.transformations, collectorTransformation->id);
        // alignTransformation dereferences both actions without testing them, so pairs lacking one
        // must stop here.
        if (!transformation || !transformation->actionV1 || !collectorTransformation->actionV1)
            continue;
        alignTransformation(
            copy, *transformation, *collectorTransformation, asRead(collectorTransformation->id), changesOnly);
    }
}

namespace {

// The occurrence of the area as the collector had it when read, unchanged since.
bool sameAsRead(const TransformationActionV1 *asRead, const AreaTarget &target)
{
    // With no earlier state the occurrence counts as changed and is aligned.
    if (!asRead)
        return false;
    for (const AreaTarget *read : Items(asRead->targets)) {
        // Area and deletion state must both match before contents are compared. An occurrence
        // deleted since the reading therefore finds no partner and counts as changed, as does one
        // whose count went from 2 to 3.
        if (SameTextIgnoringCase(read->areaCompareID, target.areaCompareID) && read->isDeleted == target.isDeleted)
            return sameContent(*read, target);
    }
    return false;
}

} // namespace

// Weighs three states: the collector as read, the collector now, and the copy. If the collector's
// unitItemCost was 100 and still is, a 120 typed in the proposal stays; if the collector moved to
// 110, the copy becomes 110. Both transformations must have an action.
void TMeasuresEngine::alignTransformation(Measure &copy, TransformationV1 &transformation,
    const TransformationV1 &collector, const TransformationV1 *collectorAsRead, bool changesOnly)
{
    TransformationActionV1 &action = *transformation.actionV1;
    const TransformationActionV1 &collectorAction = *collector.actionV1;
    // Null when the earlier state is unknown; each member tested below then counts as changed and
    // follows the collector.
    const TransformationActionV1 *collectorActionAsRead = collectorAsRead ? collectorAsRead->actionV1.get() : nullptr;
    // The item the collector names, by its hash, when that changed since: the copy names it too.
    if (collector.filter
        && (!collectorAsRead || !collectorAsRead->filter || !sameContent(*collectorAsRead->filter, *collector.filter))
        && (!transformation.filter || !sameContent(*transformation.filter, *collector.filter)))
        transformation.filter = copyThroughText(*collector.filter);
    // A member of the collector that changed since the file was bound reaches the copy; one that
    // did not leaves the copy's own value, which may have been typed in the proposal.
    const auto changed = [&](auto member) {
        return !collectorActionAsRead || collectorActionAsRead->*member != collectorAction.*member;
    };
    // Decided once and used twice, for the costs inside the item text and for the action's own
    // fields, so the two follow the same choice.
    const bool installationCostFollows = changed(&TransformationActionV1::unitInstallationCost);
    const bool itemCostFollows = changed(&TransformationActionV1::unitItemCost);
    const bool maintenanceCostFollows = changed(&TransformationActionV1::unitMaintenanceItemCost);
    if (changed(&TransformationActionV1::jsonObject) && action.jsonObject != collectorAction.jsonObject) {
        // The collector's item, with the costs the copy's item holds where the copy keeps its costs.
        const RecommendedItem taken(collectorAction.jsonObject);
        const RecommendedItem held(action.jsonObject);
        // Merging is needed only when both texts yield an item and at least one cost stays with
        // the copy. If only the installation cost changed in the collector, the result is the
        // collector's item with its labor cost, but with the material and maintenance costs the
        // copy held.
        if (taken && held && !(installationCostFollows && itemCostFollows && maintenanceCostFollows)) {
            if (!installationCostFollows)
                taken.item()->SetLaborCost(held.item()->LaborCost());
            if (!itemCostFollows)
                taken.item()->SetMaterialCost(held.item()->MaterialCost());
            if (!maintenanceCostFollows)
                taken.item()->SetMaintenanceCostPerYear(held.item()->MaintenanceCostPerYear());
            action.jsonObject = taken.ToText();
        } else {
            action.jsonObject = collectorAction.jsonObject;
        }
    }
    // Only costs and the note follow the collector here. unitInstallationPrice and unitItemPrice
    // are not written, so prices set in the proposal survive.
    if (installationCostFollows)
        action.unitInstallationCost = collectorAction.unitInstallationCost;
    if (itemCostFollows)
        action.unitItemCost = collectorAction.unitItemCost;
    if (maintenanceCostFollows)
        action.unitMaintenanceItemCost = collectorAction.unitMaintenanceItemCost;
    if (changed(&TransformationActionV1::note))
        action.note = collectorAction.note;

    for (qsizetype i = collectorAction.targets.count() - 1; i >= 0; --i) {
        const AreaTarget &collectorTarget = *collectorAction.targets.at(i);
        // An occurrence the collector holds as it was read leaves the copy's as it is.
        if (changesOnly && sameAsRead(collectorActionAsRead, collectorTarget))
            continue;
        const QString areaID = collectorTarget.areaCompareID;
        bool copiedHere = false;
        // The count is set here because takeOccurrenceState does not carry it.
        if (AreaTarget *target = liveTargetOfArea(action, areaID)) {
            target->count = collectorTarget.count;
        } else {
            AppendAreaTargetCount(transformation.id, copy.id, areaID, collectorTarget.count);
            copiedHere = true;
        }
        // Looked up again by ids, so one path serves both an occurrence found above and one just
        // appended.
        if (AreaTarget *occurrence = GetOccurence(transformation.id, copy.id, areaID)) {
            takeOccurrenceState(*occurrence, collectorTarget);
            // An occurrence the proposal already had keeps the user's choice of it.
            if (copiedHere)
                occurrence->usedInProposal = true;
        }
    }
    // The counts include deleted occurrences. When they differ, the copy loses its entries for
    // areas where the collector has no live occurrence.
    if (action.targets.count() != collectorAction.targets.count()) {
        for (qsizetype i = action.targets.count() - 1; i >= 0; --i) {
            const QString areaID = action.targets.at(i)->areaCompareID;
            if (liveTargetOfArea(collectorAction, areaID))
                continue;
            // Only an occurrence the collector lost since is taken out.
            if (changesOnly && !(collectorActionAsRead && liveTargetOfArea(*collectorActionAsRead, areaID)))
                continue;
            action.targets.removeAt(i);
        }
    }
}

// ---- Prices and choices -------------------------------------------------------------------------

void TMeasuresEngine::CopyProposalCostAndPricing(const QString &fromProposalID, const QString &toProposalID)
{
    // The two proposals hold different copies, so measures are paired through the collector both
    // were made from, and their transformations by the id they share. Whatever has no partner in
    // the target proposal is skipped.
    const Proposal *from = GetProposal(fromProposalID);
    const Proposal *to = GetProposal(toProposalID);
    if (!from || !to)
        return;
    for (const QString &measureID : from->measureIDs) {
        const Measure *source = GetMeasure(measureID);
        if (!source)
            continue;
        const Measure *target = proposalCopyOf(*to, source->collectorMeasureID);
        if (!target)
            continue;
        for (const TransformationV1 *sourceTransformation : Items(source->transformations)) {
            TransformationV1 *targetTransformation = GetTransformation(target->id, sourceTransformation->id);
            if (!targetTransformation || !targetTransformation->actionV1 || !sourceTransformation->actionV1)
                continue;
            const TransformationActionV1 &values = *sourceTransformation->actionV1;
            TransformationActionV1 &action = *targetTransformation->actionV1;
            // These four values overwrite the target's, zeros included. Maintenance cost, note and
            // item text stay as the target has them.
            action.unitInstallationCost = values.unitInstallationCost;
            action.unitInstallationPrice = values.unitInstallationPrice;
            action.unitItemCost = values.unitItemCost;
            action.unitItemPrice = values.unitItemPrice;
        }
    }
}

void TMeasuresEngine::UpdateLastChanged(const QString &proposalID)
{
    // Of the methods here, only AddProposal calls this itself. An unknown proposal is ignored.
    Proposal *proposal = GetProposal(proposalID);
    if (!proposal)
        return;
    // Local time, not UTC.
    proposal->lastChanged = LocalDateTimeText(QDateTime::currentDateTime());
    proposal->lastChangedUserOID = GEngineApplication().UserID();
}

// ---- Cost lines and incentives ------------------------------------------------------------------

AdditionalCostItem *TMeasuresEngine::AddAddtionalProposalItem(const QString &proposalID)
{
    // Returns the new line for the caller to fill in, or null when no proposal has exactly this
    // id. The proposal keeps ownership, so the pointer must not be deleted or used after the line
    // is removed.
    if (!fileProposals)
        return nullptr;
    const qsizetype index = indexOfExactId(fileProposals->items, proposalID);
    if (index < 0)
        return nullptr;
    AdditionalCostItem &item = fileProposals->items.at(index)->additionalCosts.appendNew();
    // DeleteAddtionalProposalItem finds the line by this id.
    item.id = newId();
    return &item;
}

void TMeasuresEngine::DeleteAddtionalProposalItem(const QString &proposalID, const QString &itemID)
{
    Proposal *proposal = GetProposal(proposalID);
    if (!proposal)
        return;
    // An id the proposal does not have leaves its cost lines as they are.
    const qsizetype index = indexOfExactId(proposal->additionalCosts, itemID);
    if (index >= 0)
        proposal->additionalCosts.removeAt(index);
}

ManualIncentive *TMeasuresEngine::AddAdditionalProposalIncentive(const QString &proposalID)
{
    // Works like the cost lines: null when the proposal is not found, otherwise an incentive that
    // the proposal owns and the caller fills in.
    if (!fileProposals)
        return nullptr;
    const qsizetype index = indexOfExactId(fileProposals->items, proposalID);
    if (index < 0)
        return nullptr;
    ManualIncentive &incentive = fileProposals->items.at(index)->additionalProposalIncentives.appendNew();
    incentive.id = newId();
    return &incentive;
}

void TMeasuresEngine::DeleteAdditionalProposalIncentive(const QString &proposalID, const QString &itemID)
{
    Proposal *proposal = GetProposal(proposalID);
    if (!proposal)
        return;
    // Searches only the incentives attached to the proposal itself; those held by its measures are
    // not touched.
    const qsizetype index = indexOfExactId(proposal->additionalProposalIncentives, itemID);
    if (index >= 0)
        proposal->additionalProposalIncentives.removeAt(index);
}

} // namespace kirn
