/*
 * Parses a file's stored texts into object trees and answers lookups as plain pointers into them,
 * so such a pointer lasts only until its element is removed or the engine is bound again. SetFile
 * parses, fills in missing handling and records baselines; UpdateFile compares against those
 * baselines and writes what differs. Measures are found through GetMeasure, which ignores letter
 * case, while some of the inner comparisons are exact. The proposal queries build on a depth-first
 * dependency walk, and the note queries share one filtered walk over the collector measures.
 */
#include "proposal/measures_engine.h"

#include "proposal/document_items.h"

#include "app/unique_areas.h"
#include "helpers/guid_text.h"
#include "model/ibf_area.h"
#include "model/ibf_area_item.h"
#include "model/ibf_file.h"
#include "model/json/column_document.h"
#include "model/json/json_marshaller.h"
#include "model/json/measure_result_dtos.h"
#include "proposal/recommended_item.h"
#include "proposal/text_compare.h"

namespace kirn {

namespace {

QString areaCompareText(const TIBF_Area *area)
{
    // An area without a compare identifier takes the text of a null QUuid, so all such areas share
    // one text.
    return GuidToText(area->CompareID().valueOr(QUuid()));
}

template <typename T> T *firstWithId(const JsonArray<T> &items, const QString &id, Qt::CaseSensitivity cs)
{
    // A linear search in list order: with duplicate identifiers the first wins. The caller chooses
    // whether letter case counts, and the element stays owned by the list.
    for (T *item : Items(items)) {
        if (cs == Qt::CaseSensitive ? item->id == id : SameTextIgnoringCase(item->id, id))
            return item;
    }
    return nullptr;
}

} // namespace

// Starts with an empty projection rather than a null pointer, so ResultProjection can be read
// before anything has been calculated.
TMeasuresEngine::TMeasuresEngine()
    : resultProjections(std::make_shared<const ProposalResultProjections>())
{
}

TMeasuresEngine::~TMeasuresEngine() = default;

// ---- Life cycle ---------------------------------------------------------------------------------

void TMeasuresEngine::SetFile(TIBF_File *theFile)
{
    // The view item data refers to the documents and areas of the file bound before.
    areaViewItemDataCollections.clear();
    // These are bare Measure pointers that own nothing, so they are dropped before the document is
    // freed.
    analyzedMeasures.clear();
    uniqueAreas.reset();
    fileMeasures.reset();
    m_measuresAsRead.reset();
    fileProposals.reset();
    fileConfigItems.reset();
    // Points into fileConfigItems, which the line before has just freed.
    configItem = nullptr;
    lastFileStageID = 0;
    // UpdateFile tests this pointer alone: while it is null nothing is written, whether no file
    // was given or a parse below throws.
    m_fileRef = nullptr;
    if (!theFile)
        return;

    // Everything is read before anything is kept: a text that cannot be read leaves the engine
    // unbound rather than holding an empty document that UpdateFile would write over it.
    auto measures = FromMeasureString(theFile->FileMeasures().valueOrDefault());
    auto proposals = FromProposalsString(theFile->FileProposals().valueOrDefault());
    // The configuration is only read (the flattened mark and the last stage) and never written
    // back: one that cannot be read counts as none, so that the measures stay usable.
    std::unique_ptr<JSONModel_FileConfigItems> config;
    try {
        config = JSONModel_FileConfigItems::FromString(theFile->Configuration().valueOrDefault());
    } catch (const Error &error) {
        LogBadColumnJson(
            theFile->GetClassInfo().name(), theFile->ID(), QStringLiteral("Configuration"), error.message());
        config = JSONModel_FileConfigItems::FromString(QString());
    }

    m_fileRef = theFile;
    fileMeasures = std::move(measures);
    fileProposals = std::move(proposals);
    fileConfigItems = std::move(config);
    lastFileStageID = fileConfigItems->GetLastStageID();
    configItem = &fileConfigItems->GetEnsuredStage(lastFileStageID);
    uniqueAreas = std::make_unique<TUniqueAreas>(theFile);

    m_defaultScopeHandling.clear();
    m_defaultClassHandling.clear();
    for (Measure *measure : Items(fileMeasures->items)) {
        // A measure stored without handling gets a default object, and its identifier is noted so
        // that measuresTextForFile can leave the default out again. One stored with the very same
        // values is not noted and keeps them in the text.
        if (!measure->scopeHandling) {
            measure->scopeHandling = std::make_unique<MeasureScopeHandling>();
            measure->scopeHandling->allowExistingItems = true;
            measure->scopeHandling->allowItemsFromMultipleMeasures = false;
            m_defaultScopeHandling.insert(measure->id);
        }
        if (!measure->areaItemClassHandling) {
            measure->areaItemClassHandling = std::make_unique<MeasureAreaItemClassHandling>();
            measure->areaItemClassHandling->allowAreaItems = true;
            measure->areaItemClassHandling->allowControls = false;
            m_defaultClassHandling.insert(measure->id);
        }
    }
    // Taken with the defaults given above, so that they are no change of their own.
    m_measuresAsRead = std::make_unique<TMeasures>();
    // The round trip through JSON makes a deep copy, so later edits to fileMeasures do not reach
    // this snapshot.
    JsonToObject(ObjectToJson(*fileMeasures), *m_measuresAsRead);
    // The baselines are serialised here rather than taken from the stored texts, which may differ
    // in spacing or key order. measuresTextForFile relies on the two identifier sets, so this has
    // to follow the loop that fills them.
    m_measuresWritten = measuresTextForFile();
    m_proposalsWritten = ToProposalsString(fileProposals.get());
}

void TMeasuresEngine::UpdateFile()
{
    if (!m_fileRef)
        return;
    // What the engine read, in its own spelling and with the defaults it fills in, is no change:
    // the file's texts stay as they were stored until their meaning changes.
    const QString measures = measuresTextForFile();
    if (measures != m_measuresWritten) {
        m_fileRef->SetFileMeasures(measures);
        // Moved on only after the setter has returned: a second call without edits writes nothing,
        // and a setter that throws leaves the difference to be found next time.
        m_measuresWritten = measures;
    }
    const QString proposals = ToProposalsString(fileProposals.get());
    if (proposals != m_proposalsWritten) {
        m_fileRef->SetFileProposals(proposals);
        m_proposalsWritten = proposals;
    }
}

QString TMeasuresEngine::measuresTextForFile()
{
    if (!fileMeasures)
        return QString();
    // Taken out of their measures while the text is written, and given back after.
    struct Taken {
        // The handling objects are moved out and back, not copied, so they keep their addresses
        // and pointers to them stay good. While they are out the measures hold null, so nothing
        // may use the document until this method returns.
        std::vector<std::pair<Measure *, std::unique_ptr<MeasureScopeHandling>>> scopes;
        std::vector<std::pair<Measure *, std::unique_ptr<MeasureAreaItemClassHandling>>> classes;
        // Runs after the return value has been built, and also when serialising throws, so no
        // measure is left without its handling.
        ~Taken()
        {
            for (auto &[measure, handling] : scopes)
                measure->scopeHandling = std::move(handling);
            for (auto &[measure, handling] : classes)
                measure->areaItemClassHandling = std::move(handling);
        }
    } taken;
    for (Measure *measure : Items(fileMeasures->items)) {
        const MeasureScopeHandling *scope = measure->scopeHandling.get();
        // It takes both a noted identifier and unchanged default values to leave the handling out.
        // If allowItemsFromMultipleMeasures was set to true on a defaulted measure, the last test
        // fails and the handling is written.
        if (scope && m_defaultScopeHandling.contains(measure->id) && scope->allowExistingItems
            && !scope->allowItemsFromMultipleMeasures)
            taken.scopes.emplace_back(measure, std::move(measure->scopeHandling));
        const MeasureAreaItemClassHandling *classes = measure->areaItemClassHandling.get();
        if (classes && m_defaultClassHandling.contains(measure->id) && classes->allowAreaItems
            && !classes->allowControls)
            taken.classes.emplace_back(measure, std::move(measure->areaItemClassHandling));
    }
    return ToMeasureString(fileMeasures.get());
}

// ---- Text forms ---------------------------------------------------------------------------------

std::unique_ptr<TMeasures> TMeasuresEngine::FromMeasureString(const QString &text)
{
    return DocumentFromColumnText<TMeasures>(text);
}

std::unique_ptr<Proposals> TMeasuresEngine::FromProposalsString(const QString &text)
{
    return DocumentFromColumnText<Proposals>(text);
}

QString TMeasuresEngine::ToMeasureString(const TMeasures *document)
{
    return document ? ObjectToJsonString(*document) : QString();
}

QString TMeasuresEngine::ToProposalsString(const Proposals *document)
{
    return document ? ObjectToJsonString(*document) : QString();
}

// ---- Lookups ------------------------------------------------------------------------------------

Measure *TMeasuresEngine::GetMeasure(const QString &measureID) const
{
    if (!fileMeasures)
        return nullptr;
    return firstWithId(fileMeasures->items, measureID, Qt::CaseInsensitive);
}

Proposal *TMeasuresEngine::GetProposal(const QString &id) const
{
    if (!fileProposals)
        return nullptr;
    return firstWithId(fileProposals->items, id, Qt::CaseInsensitive);
}

TransformationV1 *TMeasuresEngine::GetTransformation(const QString &measureID, const QString &transformationID) const
{
    // The search stays inside this one measure, so the same transformation identifier in another
    // measure is not found.
    const Measure *measure = GetMeasure(measureID);
    return measure ? firstWithId(measure->transformations, transformationID, Qt::CaseInsensitive) : nullptr;
}

AreaTarget *TMeasuresEngine::GetOccurence(
    const QString &transformationID, const QString &measureID, const QString &areaID) const
{
    const TransformationV1 *transformation = GetTransformation(measureID, transformationID);
    if (!transformation || !transformation->actionV1)
        return nullptr;
    for (AreaTarget *target : Items(transformation->actionV1->targets)) {
        // Deleted occurrences stay in the list and are passed over: with a deleted entry and then
        // a live one for the same area, the live one is returned.
        if (!target->isDeleted && SameTextIgnoringCase(target->areaCompareID, areaID))
            return target;
    }
    return nullptr;
}

Measure *TMeasuresEngine::GetMeasureForTransformation(const QString &transformationID) const
{
    if (!fileMeasures)
        return nullptr;
    // When several measures hold a transformation of this identifier, the first in document order
    // is returned; a caller that knows the measure should use GetTransformation.
    for (Measure *measure : Items(fileMeasures->items)) {
        if (firstWithId(measure->transformations, transformationID, Qt::CaseInsensitive))
            return measure;
    }
    return nullptr;
}

TIBF_Area *TMeasuresEngine::GetAreaForID(const QString &areaID) const
{
    if (!m_fileRef)
        return nullptr;
    TIBF_Area *found = nullptr;
    // There is no early exit, which is what makes the last match win. GetAreaNameForGUID stops at
    // the first, so for a shared identifier the two can speak of different areas.
    for (TIBF_Area *area : m_fileRef->Areas()) {
        if (SameTextIgnoringCase(areaCompareText(area), areaID))
            found = area;
    }
    return found;
}

QString TMeasuresEngine::GetAreaNameForGUID(const QString &theGUID) const
{
    if (!m_fileRef)
        return QString();
    for (const TIBF_Area *area : m_fileRef->Areas()) {
        if (SameTextIgnoringCase(areaCompareText(area), theGUID))
            return area->Name();
    }
    return QString();
}

bool TMeasuresEngine::TryGetTransformationForAreaItem(
    const QString &measureID, const QString &areaItemHash, QString &transformationID) const
{
    transformationID.clear();
    const Measure *measure = GetMeasure(measureID);
    if (!measure)
        return false;
    for (const TransformationV1 *transformation : Items(measure->transformations)) {
        // The hash has to match exactly, but neither the operation nor filterMode is looked at.
        // FindChangeCountTransformation is the stricter search: it wants both of them right as
        // well.
        if (transformation->filter && transformation->filter->filterHash == areaItemHash) {
            transformationID = transformation->id;
            return true;
        }
    }
    return false;
}

bool TMeasuresEngine::TryGetMeasureForAreaItem(const QString &areaItemHash, QString &measureID, int &measureCount) const
{
    measureID.clear();
    measureCount = 0;
    if (!fileMeasures)
        return false;
    for (const Measure *measure : Items(fileMeasures->items)) {
        QString transformationID;
        if (!TryGetTransformationForAreaItem(measure->id, areaItemHash, transformationID))
            continue;
        // Keeps the first measure while the count goes on, and a measure counts once however many
        // of its transformations match. If measure A has two matches and measure C one, the answer
        // is A with a count of 2.
        if (measureCount == 0)
            measureID = measure->id;
        ++measureCount;
    }
    return measureCount > 0;
}

QList<TransformationV1 *> TMeasuresEngine::FindAssociatedItems(
    const QString &searchMeasureID, const QString &associatedTransformationID, const QString &areaID) const
{
    QList<TransformationV1 *> found;
    const Measure *measure = GetMeasure(searchMeasureID);
    if (!measure)
        return found;
    for (TransformationV1 *transformation : Items(measure->transformations)) {
        // Only an "associated" transformation tied by its filter to the given transformation
        // passes, and that identifier is compared exactly. The null tests on filter and actionV1
        // come before their use here and in the loop below.
        if (transformation->operation != QLatin1String("associated") || !transformation->filter
            || transformation->filter->filterMode != QLatin1String("transformation")
            || transformation->filter->transformationID != associatedTransformationID || !transformation->actionV1)
            continue;
        for (const AreaTarget *target : Items(transformation->actionV1->targets)) {
            // An empty areaID accepts a live occurrence in any area, but a transformation whose
            // occurrences are all deleted is still left out.
            if (!target->isDeleted && (areaID.isEmpty() || target->areaCompareID == areaID)) {
                found.append(transformation);
                // One matching occurrence is enough; going on would list the transformation once
                // per occurrence.
                break;
            }
        }
    }
    return found;
}

QString TMeasuresEngine::FindChangeCountTransformation(const QString &itemHash, const QString &measureID) const
{
    const Measure *measure = GetMeasure(measureID);
    if (!measure)
        return QString();
    for (const TransformationV1 *transformation : Items(measure->transformations)) {
        if (transformation->operation == QLatin1String("changeCount") && transformation->filter
            && transformation->filter->filterMode == QLatin1String("hash")
            && transformation->filter->filterHash == itemHash)
            return transformation->id;
    }
    // The empty text stands for a missing measure and for no match alike.
    return QString();
}

Measure *TMeasuresEngine::FindMeasureForIncentive(const QString &incentiveID) const
{
    if (!fileMeasures)
        return nullptr;
    // Manual incentives of all measures are searched before any calculated one. If the first
    // measure has the identifier on a calculated incentive and the second on a manual one, the
    // second is returned.
    for (Measure *measure : Items(fileMeasures->items)) {
        if (firstWithId(measure->manualIncentives, incentiveID, Qt::CaseSensitive))
            return measure;
    }
    for (Measure *measure : Items(fileMeasures->items)) {
        if (firstWithId(measure->calculatedIncentives, incentiveID, Qt::CaseSensitive))
            return measure;
    }
    return nullptr;
}

ManualIncentive *TMeasuresEngine::GetMeasureIncentiveManual(const QString &measureID, const QString &itemID) const
{
    const Measure *measure = GetMeasure(measureID);
    // Letter case of the incentive identifier is ignored here, whereas FindMeasureForIncentive
    // wants it exact.
    return measure ? firstWithId(measure->manualIncentives, itemID, Qt::CaseInsensitive) : nullptr;
}

CalculatedIncentive *TMeasuresEngine::GetMeasureIncentiveCalculated(
    const QString &measureID, const QString &itemID) const
{
    const Measure *measure = GetMeasure(measureID);
    return measure ? firstWithId(measure->calculatedIncentives, itemID, Qt::CaseInsensitive) : nullptr;
}

QList<ManualIncentive *> TMeasuresEngine::GetMeasureIncentivesForProposalManual(const QString &proposalID) const
{
    QList<ManualIncentive *> incentives;
    const Proposal *proposal = GetProposal(proposalID);
    if (!proposal)
        return incentives;
    // Follows the proposal's own list without adding dependencies. An identifier with no measure
    // is skipped, and one listed twice contributes its incentives twice.
    for (const QString &measureID : proposal->measureIDs) {
        if (const Measure *measure = GetMeasure(measureID)) {
            for (ManualIncentive *incentive : Items(measure->manualIncentives))
                incentives.append(incentive);
        }
    }
    return incentives;
}

QList<CalculatedIncentive *> TMeasuresEngine::GetMeasureIncentivesForProposalCalculated(const QString &proposalID) const
{
    QList<CalculatedIncentive *> incentives;
    const Proposal *proposal = GetProposal(proposalID);
    if (!proposal)
        return incentives;
    for (const QString &measureID : proposal->measureIDs) {
        if (const Measure *measure = GetMeasure(measureID)) {
            for (CalculatedIncentive *incentive : Items(measure->calculatedIncentives))
                incentives.append(incentive);
        }
    }
    return incentives;
}

ManualIncentive *TMeasuresEngine::GetAdditionalProposalIncentive(const QString &proposalID, const QString &itemID) const
{
    const Proposal *proposal = GetProposal(proposalID);
    // The proposal is found in any letter case, but the incentive's identifier has to match
    // exactly.
    return proposal ? firstWithId(proposal->additionalProposalIncentives, itemID, Qt::CaseSensitive) : nullptr;
}

AdditionalCostItem *TMeasuresEngine::GetAddtionalProposalItem(const QString &proposalID, const QString &itemID) const
{
    const Proposal *proposal = GetProposal(proposalID);
    return proposal ? firstWithId(proposal->additionalCosts, itemID, Qt::CaseSensitive) : nullptr;
}

// ---- Dependency order ---------------------------------------------------------------------------

void TMeasuresEngine::visitDependencies(
    const QString &measureID, QList<Measure *> &result, QList<Measure *> &path) const
{
    // Walks depth first and appends a measure only after its dependencies. If A needs B and C, and
    // both need D, the result is D, B, C, A. An identifier without a measure is passed over, so a
    // dangling dependency does not stop the walk.
    Measure *measure = GetMeasure(measureID);
    // A measure on the current path counts as visited, so that a cycle of dependencies ends.
    if (!measure || result.contains(measure) || path.contains(measure))
        return;
    // The path holds measures whose dependencies are still being followed, the result those that
    // are finished. With A needing B and B needing A, a walk from A meets A again on the path,
    // turns back and gives B, A.
    path.append(measure);
    for (const QString &dependencyID : measure->scopeMeasureIDs)
        visitDependencies(dependencyID, result, path);
    path.removeLast();
    result.append(measure);
}

QList<Measure *> TMeasuresEngine::GetMeasureDependencyList(const QString &measureID) const
{
    QList<Measure *> result;
    QList<Measure *> path;
    // The requested measure comes last in its own list; an unknown identifier leaves the list
    // empty.
    visitDependencies(measureID, result, path);
    return result;
}

QList<Measure *> TMeasuresEngine::GetMeasuresForProposal(const QString &proposalID) const
{
    QList<Measure *> result;
    const Proposal *proposal = GetProposal(proposalID);
    if (!proposal)
        return result;
    for (const QString &measureID : proposal->measureIDs) {
        // Merging whole dependency lists keeps the order: if the proposal names A and then B, and
        // A needs B, the first list gives B, A and the second adds nothing.
        for (Measure *measure : GetMeasureDependencyList(measureID)) {
            if (!result.contains(measure))
                result.append(measure);
        }
    }
    return result;
}

QList<Measure *> TMeasuresEngine::GetCollectorMeasures() const
{
    QList<Measure *> collectors;
    if (!fileMeasures)
        return collectors;
    for (Measure *measure : Items(fileMeasures->items)) {
        if (measure->IsCollectorMeasure())
            collectors.append(measure);
    }
    return collectors;
}

bool TMeasuresEngine::CheckProposalOnlyContainsProposalMeasures(const QString &proposalID) const
{
    // Dependencies are checked too, so a measure reached only through scopeMeasureIDs can make the
    // answer false. An unknown proposal or one without measures gives true.
    for (const Measure *measure : GetMeasuresForProposal(proposalID)) {
        if (!measure->IsProposalMeasure())
            return false;
    }
    return true;
}

// ---- Recommended notes --------------------------------------------------------------------------

template <typename Visit> void TMeasuresEngine::forEachRecommendedNote(Visit visit) const
{
    for (const Measure *measure : GetCollectorMeasures()) {
        for (const TransformationV1 *transformation : Items(measure->transformations)) {
            const bool recommends = transformation->operation == QLatin1String("add")
                || transformation->operation == QLatin1String("exchange");
            // Visitors dereference actionV1 without a test of their own, so the null check here
            // must stay.
            if (recommends && transformation->actionV1 && !transformation->actionV1->note.isEmpty())
                visit(*measure, *transformation);
        }
    }
}

int TMeasuresEngine::GetRecommendedNoteCount() const
{
    int count = 0;
    // Counts through the same walk that GetRecommendedNotes uses, so the number agrees with the
    // length of that list as long as the document is unchanged.
    forEachRecommendedNote([&count](const Measure &, const TransformationV1 &) { ++count; });
    return count;
}

std::vector<TRecommendedNoteInfo> TMeasuresEngine::GetRecommendedNotes() const
{
    std::vector<TRecommendedNoteInfo> notes;
    forEachRecommendedNote([&](const Measure &measure, const TransformationV1 &transformation) {
        // The name starts out empty and stays so when the action's JSON yields no item; the note
        // is listed all the same.
        TRecommendedNoteInfo info { measure.id, transformation.id, transformation.actionV1->note, QString() };
        const RecommendedItem item(transformation.actionV1->jsonObject);
        if (item)
            info.recommendedItemName = item.item()->Name();
        notes.push_back(std::move(info));
    });
    return notes;
}

} // namespace kirn
