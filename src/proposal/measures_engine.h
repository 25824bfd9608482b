// The measures and proposal engine of one file: reads the file's measures and proposals documents,
// answers lookups into them, edits them in memory, and writes them back with UpdateFile. A caller
// creates one, binds it with SetFile, works, calls UpdateFile, commits and frees it; nobody shares
// an engine between files or threads.
#pragma once

#include "model/ibf_file.h"
#include "model/json/measures.h"
#include "model/json/proposals.h"
#include "model/json/stage_models.h"
#include "proposal/file_items_and_options.h"
#include "proposal/items_and_options.h"
#include "proposal/measure_qualification.h"
#include "proposal/unique_view_items.h"
#include "proposal/view_item_data.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace kirn {

class ProposalResultProjections;
class TExpressionEngine;
class TIBF_Area;
class TIBF_AreaItem;
class TIBF_File;
class TUniqueAreas;

// One note of a recommended item.
struct TRecommendedNoteInfo {
    QString measureID;
    QString transformationID;
    QString note;
    QString recommendedItemName;
};

class TMeasuresEngine {
public:
    TMeasuresEngine();
    ~TMeasuresEngine();
    TMeasuresEngine(const TMeasuresEngine &) = delete;
    TMeasuresEngine &operator=(const TMeasuresEngine &) = delete;

    // ---- Life cycle -----------------------------------------------------------------------------

    // Binds the engine to the file and reads its documents and stage configuration; every measure
    // gets the default scope and item-class handling it lacks. Does not mark the file changed.
    // Raises JsonReadError when a document or the configuration cannot be read: the engine is then
    // left unbound, so that nothing it holds can be written over the stored text.
    void SetFile(TIBF_File *theFile);
    // Writes each document whose meaning changed since it was read or last written into the bound
    // file through its tracked setters; nothing when unbound.
    void UpdateFile();

    TIBF_File *fileRef() const { return m_fileRef; }
    // The engine's own documents (none before SetFile); callers may change them in place.
    TMeasures *GetMeasures() const { return fileMeasures.get(); }
    Proposals *GetProposals() const { return fileProposals.get(); }
    JSONModel_FileConfigItems *FileConfigItems() const { return fileConfigItems.get(); }
    JSONModel_FileConfigItem *ConfigItem() const { return configItem; }
    qint32 LastFileStageID() const { return lastFileStageID; }

    // ---- Text forms of the documents --------------------------------------------------------------

    // Blank text and "null" give an empty document; raises JsonReadError for other unreadable text.
    static std::unique_ptr<TMeasures> FromMeasureString(const QString &text);
    static std::unique_ptr<Proposals> FromProposalsString(const QString &text);
    // The empty text for no document.
    static QString ToMeasureString(const TMeasures *document);
    static QString ToProposalsString(const Proposals *document);

    // ---- Lookups: references into the documents, none when not found ----------------------------

    Measure *GetMeasure(const QString &measureID) const;
    Proposal *GetProposal(const QString &id) const;
    TransformationV1 *GetTransformation(const QString &measureID, const QString &transformationID) const;
    // The first live occurrence of the transformation in that area.
    AreaTarget *GetOccurence(const QString &transformationID, const QString &measureID, const QString &areaID) const;
    Measure *GetMeasureForTransformation(const QString &transformationID) const;
    // When several areas share the identifier, the last of them.
    TIBF_Area *GetAreaForID(const QString &areaID) const;
    // When several areas share the identifier, the name of the first of them.
    QString GetAreaNameForGUID(const QString &theGUID) const;
    bool TryGetTransformationForAreaItem(
        const QString &measureID, const QString &areaItemHash, QString &transformationID) const;
    bool TryGetMeasureForAreaItem(const QString &areaItemHash, QString &measureID, int &measureCount) const;
    QList<TransformationV1 *> FindAssociatedItems(
        const QString &searchMeasureID, const QString &associatedTransformationID, const QString &areaID) const;
    QString FindChangeCountTransformation(const QString &itemHash, const QString &measureID) const;
    Measure *FindMeasureForIncentive(const QString &incentiveID) const;
    ManualIncentive *GetMeasureIncentiveManual(const QString &measureID, const QString &itemID) const;
    CalculatedIncentive *GetMeasureIncentiveCalculated(const QString &measureID, const QString &itemID) const;
    QList<ManualIncentive *> GetMeasureIncentivesForProposalManual(const QString &proposalID) const;
    QList<CalculatedIncentive *> GetMeasureIncentivesForProposalCalculated(const QString &proposalID) const;
    ManualIncentive *GetAdditionalProposalIncentive(const QString &proposalID, const QString &itemID) const;
    AdditionalCostItem *GetAddtionalProposalItem(const QString &proposalID, const QString &itemID) const;

    // The measure after every measure it depends on ("scopeMeasureID"), each once.
    QList<Measure *> GetMeasureDependencyList(const QString &measureID) const;
    // The proposal's measures, each after its dependencies, each once.
    QList<Measure *> GetMeasuresForProposal(const QString &proposalID) const;
    QList<Measure *> GetCollectorMeasures() const;
    bool CheckProposalOnlyContainsProposalMeasures(const QString &proposalID) const;
    int GetRecommendedNoteCount() const;
    std::vector<TRecommendedNoteInfo> GetRecommendedNotes() const;

    // ---- Editing measures and transformations: in memory only, written by UpdateFile --------------

    // Each appends a new transformation to the measure and returns its new identifier, also when
    // the measure does not exist (the transformation is then dropped).
    QString AppendAddItem(const QString &itemJSON, const QString &measureID);
    QString AppendExchangeItem(const QString &itemHash, const QString &itemJSON, const QString &measureID);
    QString AppendAssociateItem(
        const QString &associatedItemTransformationID, const QString &itemJSON, const QString &measureID);
    QString AppendAssociateItemToExistingItem(
        const QString &itemHash, const QString &itemJSON, const QString &measureID);
    QString AppendChangeCountItem(const QString &itemHash, const QString &measureID);
    // The measure takes the transformation over and stamps it with the current user. Raises when
    // the measure already holds a transformation of that identifier.
    void AppendTransformation(Measure *measure, std::unique_ptr<TransformationV1> transformation);

    // Revives the occurrence of that area (exact identifier) with the new count, or appends one.
    void AppendAreaTargetCount(
        const QString &transformationID, const QString &measureID, const QString &areaID, qint32 newCOunt);
    void UpdateSpecificItemAreaTargetCount(
        const QString &itemID, const QString &measureID, const QString &areaID, qint32 newCOunt);
    void UpdateOperatingScheduleInOccurence(const QString &transformationID, const QString &measureID,
        const QString &areaID, bool useOperatingSchedule, double newOperatingSchedule,
        double newOperatingScheduleInPeak);
    void UpdateItemCosts(const QString &itemID, double unitCost, double installationCost, double maintananceItemCost,
        double maintananceItemInstallationCost, double maintananceItemOtherCost, double unitPrice,
        double installationPrice, double taxMaterial, double taxInstallation, const QString &measureID,
        const QString &fundingSourceName);
    void UpdateItemLifetime(const QString &itemID, double newLifetime, const QString &measureID);
    void UpdateItemMultiplier(const QString &itemID, double newMultiplier, const QString &measureID);
    void UpdateItemAreaTargets(
        const QString &itemID, const QString &measureID, std::unique_ptr<JsonArray<AreaTarget>> targets);
    // Puts another item into the transformation, with the item's costs and no prices.
    void ExchangeTransformationItem(const QString &itemJSON, const QString &measureID, const QString &transformationID);

    // Marks the occurrence of that area deleted (it stays in the list); true only for a
    // transformation whose action has no occurrences at all.
    bool RemoveOccurence(const QString &transformationID, const QString &measureID, const QString &areaID,
        QStringList &removableAssociatedTransformationIDs);
    void RemoveOccurenceInAllTransformations(const QString &areaID);
    void RemoveOccurencesForHashInAllTransformations(const QString &areaItemHash, const QStringList &areas);
    // Every transformation, in every measure and proposal copy, and every controlled item that
    // names the item by the old hash names it by the new one.
    void ChangeHashInAllTransformations(const QString &areaItemHash, const QString &newHash);
    // The same for the item in these areas alone: a transformation whose other areas keep the item
    // of the old hash gives these areas' occurrences (and what accompanies them there) to a part of
    // its own under the new hash, split alike in the collector and its proposal copies.
    void ChangeHashInSpecificTransformations(
        const QString &areaItemHash, const QString &newHash, const QStringList &areas);
    // Moves the occurrence in one area into a new transformation with another item; returns the new
    // transformation's identifier, empty when there is nothing to split.
    QString SplitTransformation(const QString &originalTransformationID, const QString &measureID,
        const QString &areaID, const QString &itemJSON);
    // A complete, independent copy that keeps the identifier.
    static std::unique_ptr<TransformationV1> CloneTransformation(const TransformationV1 &transformation);
    void DeleteTransformation(const QString &itemID, const QString &measureID);
    // Also takes the measure out of every proposal and every scope list.
    void DeleteMeasure(const QString &measureID);
    ManualIncentive *AddMeasureIncentive(const QString &measureID);
    void DeleteMeasureIncentive(const QString &measureID, const QString &itemID);

    // ---- Editing proposals: in memory only, written by UpdateFile ----------------------------------

    // A new proposal with a copy of every collector measure; returns its identifier.
    QString AddProposal(const QString &title, const QString &assumptions);
    // The proposal with exactly that identifier goes with its own copies ("usage" "Proposal");
    // other measures it names stay in the document.
    void DeleteProposal(const QString &id);
    // A deep copy with new identifiers for the measure and its incentives, appended to the
    // document: a proposal copy of a collector, or a collector made from a template.
    QString AddMeasure(const Measure &theMeasure, bool useForProposal);
    void AddMeasureToProposal(const QString &proposalID, const QString &measureID);
    void AddCollectorMeasureClonesToProposal(const QString &proposalID);
    // Brings the proposal's copies in line with the collector measures. Occurrences copied or
    // revived here become used in the proposal; those it already had keep their choice.
    void EqualizeProposalMeasures(const QString &proposalID);
    // Brings every proposal in line with what changed in the collector measures since the file was
    // bound or last aligned here, and nothing else: a collector made since reaches every proposal,
    // the copies of a changed collector take what changed in it (members, occurrences, its item's
    // hash), the copies of a removed one leave their proposals. With nothing changed it changes
    // nothing; a proposal that lacks a copy of a collector it was sent without stays without it.
    // True when something was aligned.
    bool AlignProposalsWithChanges();
    // In the proposal's copies, a dependency on a collector becomes one on this proposal's copy of it.
    void NameProposalCopiesInDependencies(const QString &proposalID);
    // The unit costs and prices of each transformation; nothing else.
    void CopyProposalCostAndPricing(const QString &fromProposalID, const QString &toProposalID);
    void UpdateLastChanged(const QString &proposalID);
    AdditionalCostItem *AddAddtionalProposalItem(const QString &proposalID);
    void DeleteAddtionalProposalItem(const QString &proposalID, const QString &itemID);
    ManualIncentive *AddAdditionalProposalIncentive(const QString &proposalID);
    void DeleteAdditionalProposalIncentive(const QString &proposalID, const QString &itemID);
    static std::unique_ptr<ControlTarget> CloneControlTarget(const ControlTarget &controlTarget);

    // ---- Qualification -----------------------------------------------------------------------------
    // A condition holds only when it evaluates to the Boolean true; anything else, errors included,
    // is silently "does not hold". Out lists are emptied first; measure and replacement lists do
    // not own their elements.

    // 0 file, 1 area, 2 item class, 3 none (see MeasureScopeCode).
    static int GetMeasureScope(const QString &scope);
    // On the caller's prepared rules engine; the pre-condition, or the post-condition when asked.
    // Returns level 2.
    bool IsMeasureQualified(const Measure &theMeasure, TExpressionEngine &exengine, bool &level1Qualification,
        bool &level2Qualification, TIBF_Area *testArea, TIBF_AreaItem *testAreaItem, bool usePostQualification) const;
    // On the view item data as the caller left it (initialised, the measure applied): without an
    // item, the recommended items of the areas decide. Returns level 2.
    bool IsMeasurePostQualified(const Measure &theMeasure, bool &level1Qualification, bool &level2Qualification,
        TIBF_Area *testArea, TIBF_AreaItem *testAreaItem) const;
    void GetListOfPrequalifiedMeasures(const QList<Measure *> &testMeasures, QList<Measure *> &qualifiedMeasures,
        TMeasureQualificationResults &qualificationResults) const;
    // Only conditions scoped exactly "scopeFile" or "scopeArea" can qualify here, besides measures
    // without a pre-condition.
    void GetListOfPrequalifiedMeasuresForSpecificArea(
        const QList<Measure *> &testMeasures, TIBF_Area *testArea, QList<Measure *> &qualifiedMeasures) const;
    // Only the given area and item have values for the conditions.
    void GetListOfPrequalifiedMeasuresForSpecificAreaItem(const QList<Measure *> &testMeasures, TIBF_AreaItem *testItem,
        TIBF_Area *testArea, QList<Measure *> &qualifiedMeasures,
        TMeasureQualificationResults &qualificationResults) const;
    // The measure's automatic items whose choice condition holds (or that have none); every one of
    // them gets its position in arrayIndex, so that a caller can find it again.
    QList<AutomaticAreaItemReplacement *> GetAutomaticReplacementItems(
        Measure *theMeasure, TIBF_AreaItem *testItem, TIBF_Area *testArea) const;
    // The first automatic item whose choice condition holds for the item; one without a condition
    // never does here.
    bool TryGetAutomaticReplacementItem(
        Measure *theMeasure, TIBF_AreaItem *testItem, AutomaticAreaItemReplacement *&replacementItem) const;
    // Whether a template measure of the case's program (custom measures included) that qualifies
    // for the item offers an automatic item for it.
    bool CheckProgramHasAutomaticReplacementItemsForAreaItem(TIBF_AreaItem *testItem) const;

    // True when a transformation of the measure other than "add" shares item and a live area with
    // one of the proposal's; one line per such transformation. The list is emptied first.
    bool IsMeasureConcurrentWithProposal(
        const QString &proposalID, const QString &measureID, QStringList &concurrencies) const;
    // Not offered any more: each raises Error.
    static void IsMeasureApplicableForPreCondition(
        const Measure &theMeasure, const QList<TIBF_AreaItem *> &qualifiedItems);
    static void IsMeasureApplicableForPreConditionAndSpecificAreaItem(
        const Measure &theMeasure, TIBF_AreaItem *testItem);

    // ---- View item data: the inventory as the measures change it -----------------------------------

    // Rebuilds one collection per unique area of the bound file (areas marked deleted left out)
    // and forgets the applied measures.
    void InitializeViewItemData();
    const std::vector<std::unique_ptr<TAreaViewItemDataCollection>> &AreaViewItemDataCollections() const
    {
        return areaViewItemDataCollections;
    }
    // The measures applied since the last initialisation, in application order.
    const QList<Measure *> &AnalyzedMeasures() const { return analyzedMeasures; }
    // The entries of the area with exactly that identifier, or with it in any letter case; none
    // when there is no such area. Owned by the collection.
    TProposalViewItemDataList *GetAreaViewItemData(const QString &areaID) const;
    TProposalViewItemDataList *GetViewItemDataForArea(const QString &areaID) const;
    // Per area, the untouched entries of one item hash.
    std::vector<std::unique_ptr<TAreaVIDProjection>> GetViewItemDataListForHash(const QString &hash) const;
    // Positive infinity for a control, 0 otherwise.
    static double GetControlSavings(const TIBF_AreaItem &areaItem);

    // ---- Applying measures to the view item data ---------------------------------------------------

    // Raises Error for a removal, exchange or change of count whose filter is not by hash; entries
    // changed before stay changed.
    void CalculateViewItemDataForMeasure(const QString &measureID);
    void CalculateViewItemDataForMeasureRecursively(const QString &measureID);
    void CalculateViewItemDataForProposal(const QString &proposalID);

    // ---- Unique view items ------------------------------------------------------------------------

    // The changed items first, then (unless onlyModifiedItems) the untouched ones.
    std::unique_ptr<TFileVIDProjection> GetUniqueViewItemData(bool onlyModifiedItems) const;
    // The projection's item of that transformation completed with the untouched occurrences of its
    // item hash; none when the projection has no such item.
    TUniqueVIDItem *GetUniqueVIDItemsForTransformationAndHash(
        TFileVIDProjection &projection, const QString &transformationID) const;
    void PostProcessUniqueViewItemDataForAreaMeasure(
        TFileVIDProjection &projection, const QString &selectedAreaID) const;
    // Appends the untouched remainder of exchanged and recounted items.
    void PostProcessUniqueViewItemDataForDisplay(TFileVIDProjection &projection) const;
    // An untouched entry for the whole file's items of that hash; none when the file has none.
    std::unique_ptr<TProposalViewItemData> FindOriginalItem(const QString &hash) const;

    // ---- Items and replacement options ----------------------------------------------------------

    // The area's existing items (visible ones of the class, any class for an empty one) with the
    // options of the collector measures, or of the proposal's measures; then the items they add.
    // An area that is missing or hidden gives an empty list.
    std::unique_ptr<TAreaItemsAndOptions> CollectItemsAndReplacementOptionsForArea(const QString &areaID,
        bool useProposalMeasures, const QString &proposalID, const QString &classIdentifier) const;
    // The display rows; they point into the list, which must outlive them.
    TFlattenedAreaItemsAndOptionsList FlattenItemsAndReplacementOptionsForArea(const TAreaItemsAndOptions &aio) const;
    // The visible areas' lists merged into case-wide items: an existing item merges with another
    // of the same hash only when their options pair one to one by item hash and type; each
    // instance lists its options in the group's order. Raises Error for an added item that has
    // other than one option.
    std::unique_ptr<TFileItemsAndOptionsForProposal> CollectItemsAndReplacementOptionsForFile(
        bool useProposalMeasures, const QString &proposalID, bool deleteExistingOnly) const;
    // Units of the recommended items over all live occurrences, and those installed (inspected
    // for a verification file, inspected again for a monitor inspection).
    void CollectInstallationProgressForFile(bool useProposalMeasures, const QString &proposalID, qint32 &installedCount,
        qint32 &totalCount, TEnumFileType fileType) const;
    std::unique_ptr<TFileTransformationItems> CollectTransformationItemsForFile(
        bool useProposalMeasures, const QString &proposalID) const;
    // Every occurrence of the transformation behind each case-wide item's first option becomes
    // used in the proposal.
    void UseAllFirstOptionsInProposal(const QString &proposalID);

    // ---- Cost and savings projection --------------------------------------------------------------

    // Projects the current view item data with the proposal's costs and incentives. The result is
    // published only when complete; on an error the engine holds an empty projection and the error
    // reaches the caller.
    void CalculateSavingsAndCost(const QString &proposalID);
    // The last projection; a reader may keep it across later calculations.
    std::shared_ptr<const ProposalResultProjections> ResultProjection() const { return resultProjections; }
    // Every proposal of the bound file calculated in turn, as the stored results text.
    QString CalculateAllProposalResults();
    // Adds unique items for the measure's transformations that the projection lacks.
    void CalculateUnresolvedMeasureItems(TFileVIDProjection &items, const QString &measureID) const;
    static QString GetDetail(const QStringList &details, int index);

private:
    std::unique_ptr<ProposalResultProjections> buildProjection(const QString &proposalID) const;
    std::unique_ptr<TransformationV1> newTransformation(const QString &operation, const QString &itemJSON);
    QString appendNew(std::unique_ptr<TransformationV1> transformation, const QString &measureID);
    // The first transformation of the measure with that identifier in any letter case.
    TransformationV1 *transformationOf(const QString &measureID, const QString &itemID) const;
    void visitDependencies(const QString &measureID, QList<Measure *> &result, QList<Measure *> &path) const;
    // The transformations of the collector measures that carry a recommendation note.
    template <typename Visit> void forEachRecommendedNote(Visit visit) const;

    void splitOffAreas(Measure &measure, TransformationV1 &original, const QStringList &areas, const QString &newHash,
        QHash<QString, QString> &identifiers);
    // The first measure the proposal names that copies that collector.
    Measure *proposalCopyOf(const Proposal &proposal, const QString &collectorID) const;
    // With changesOnly, only what changed in the collector since the measures as read reaches the
    // copy; otherwise all of the collector does.
    void alignCopy(Measure &copy, const Measure &collector, bool changesOnly = false);
    void alignTransformation(Measure &copy, TransformationV1 &transformation, const TransformationV1 &collector,
        const TransformationV1 *collectorAsRead, bool changesOnly);

    // The measures' text for the file: the default handling SetFile gave a measure without any is
    // the engine's own and goes into the file only once it is changed.
    QString measuresTextForFile();

    std::unique_ptr<TMeasures> fileMeasures;
    std::unique_ptr<Proposals> fileProposals;
    // The measures (by identifier) that SetFile gave the default scope and class handling.
    QSet<QString> m_defaultScopeHandling;
    QSet<QString> m_defaultClassHandling;
    TIBF_File *m_fileRef = nullptr;
    // The documents as read or last written, in the engine's spelling.
    QString m_measuresWritten;
    QString m_proposalsWritten;
    // The measures as read when the file was bound (or last aligned by AlignProposalsWithChanges):
    // what of a collector changed since then reaches its proposal copies; what did not leaves what
    // was typed in the proposals alone.
    std::unique_ptr<TMeasures> m_measuresAsRead;
    std::unique_ptr<JSONModel_FileConfigItems> fileConfigItems;
    JSONModel_FileConfigItem *configItem = nullptr;
    qint32 lastFileStageID = 0;
    std::unique_ptr<TUniqueAreas> uniqueAreas;
    std::vector<std::unique_ptr<TAreaViewItemDataCollection>> areaViewItemDataCollections;
    QList<Measure *> analyzedMeasures;
    std::shared_ptr<const ProposalResultProjections> resultProjections;
};

} // namespace kirn
