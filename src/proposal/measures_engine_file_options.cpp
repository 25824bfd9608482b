// The items and replacement options of the whole file, the installation progress and the
// recommended items with their totals, and the first options a new proposal takes.
#include "proposal/measures_engine.h"

#include "app/area_item_details.h"
#include "app/area_visibility.h"
#include "helpers/guid_text.h"
#include "model/ibf_area.h"
#include "model/ibf_area_item.h"
#include "model/ibf_file.h"
#include "proposal/area_options_collector.h"
#include "proposal/recommended_item.h"

#include <optional>

namespace kirn {

namespace {

using Options = std::vector<const TOptionalReplacement *>;

// Gives 0 for an added item, which has no existing item behind it. For an existing item, a stored
// count that is missing, 0 or negative reads as 1, so 7 stays 7 and an empty count becomes 1.
qint32 existingItemCount(const TAreaItemWithOptions &item)
{
    if (!item.areaItem)
        return 0;
    const qint32 count = item.areaItem->ItemCount().valueOr(0);
    return count < 1 ? 1 : count;
}

// Copies the part of an option that belongs to one area: its counts, its use in the proposal and
// the measure and transformation behind it. Titles and prices go into the shared group through
// groupEntry. The associated items keep the option's order here as they do there.
std::unique_ptr<TOptionalFileReplacementSimilarityInstanceItem> instanceEntry(
    const TAreaItemWithOptions &item, const TOptionalReplacement &option)
{
    auto entry = std::make_unique<TOptionalFileReplacementSimilarityInstanceItem>();
    entry->areaID = item.areaID;
    entry->areaMultiplicity = item.areaMultiplicity;
    entry->count = option.count;
    entry->existingItemCount = existingItemCount(item);
    entry->responsibleMeasureID = option.responsibleMeasureID;
    entry->transformationID = option.transformationID;
    entry->usedInProposal = option.usedInProposal;
    for (const auto &associated : option.associatedItems) {
        auto instance = std::make_unique<TAssociationSimilarityInstance>();
        instance->areaID = item.areaID;
        instance->areaMultiplicity = item.areaMultiplicity;
        instance->count = associated->count;
        instance->usedInProposal = associated->usedInProposal;
        instance->responsibleMeasureID = associated->responsibleMeasureID;
        instance->transformationID = associated->transformationID;
        entry->associatedItems.push_back(std::move(instance));
    }
    return entry;
}

// Copies what all instances of a file item share. It is filled once, from the area that opens the
// file item; an area that joins later adds an instance and leaves these titles, prices and taxes
// as they are.
std::unique_ptr<TOptionalFileReplacementSimilarityItem> groupEntry(const TOptionalReplacement &option)
{
    auto entry = std::make_unique<TOptionalFileReplacementSimilarityItem>();
    entry->title = option.title;
    entry->classIdentifier = option.classIdentifier;
    entry->replacementHash = option.itemHash;
    entry->itemType = option.itemType;
    entry->costMaterial = option.costMaterial;
    entry->costLabor = option.costLabor;
    entry->priceMaterial = option.priceMaterial;
    entry->priceLabor = option.priceLabor;
    entry->fundingSourceName = option.fundingSourceName;
    entry->measureID = option.responsibleMeasureID;
    entry->transformationID = option.transformationID;
    entry->taxMaterial = option.taxMaterial;
    entry->taxInstallation = option.taxInstallation;
    for (const auto &associated : option.associatedItems) {
        auto item = std::make_unique<TAssociationSimilarityItem>();
        item->title = associated->title;
        item->classIdentifier = associated->classIdentifier;
        item->costMaterial = associated->costMaterial;
        item->costLabor = associated->costLabor;
        item->priceMaterial = associated->priceMaterial;
        item->priceLabor = associated->priceLabor;
        item->fundingSourceName = associated->fundingSourceName;
        item->measureID = associated->responsibleMeasureID;
        item->transformationID = associated->transformationID;
        item->taxMaterial = associated->taxMaterial;
        item->taxInstallation = associated->taxInstallation;
        entry->associatedItems.push_back(std::move(item));
    }
    return entry;
}

// Adds one area to a file item. The options must come in the order of the group's entries, because
// index i of the instance is read against index i of the group. An empty list still leaves an
// instance that names the area.
void appendInstance(TFileItemWithOptions &fileItem, const TAreaItemWithOptions &item, const Options &options)
{
    auto instance = std::make_unique<TOptionalFileReplacementSimilarityInstance>();
    instance->areaID = item.areaID;
    for (const TOptionalReplacement *option : options)
        instance->items.push_back(instanceEntry(item, *option));
    fileItem.similarityInstances.push_back(std::move(instance));
}

// Opens a new file item with its group and its first instance. Both are built from the same pass
// over the options, which fixes the order later instances have to follow. The group is used right
// after construction, so TFileItemWithOptions must come with its similarityGroup already made.
void appendFileItem(TFileItemsAndOptionsForProposal &result, const QString &title, const QString &detail,
    const QString &hash, const TAreaItemWithOptions &item)
{
    auto fileItem = std::make_unique<TFileItemWithOptions>();
    fileItem->areaItemTitle = title;
    fileItem->areaItemDetail = detail;
    fileItem->areaItemHash = hash;
    Options options;
    for (const auto &option : item.optionalReplacements) {
        fileItem->similarityGroup->items.push_back(groupEntry(*option));
        options.push_back(option.get());
    }
    appendInstance(*fileItem, item, options);
    result.itemsAndOptions.push_back(std::move(fileItem));
}

// Two options count as the same replacement when hash and type agree. Price, measure and
// transformation are not compared, so the same item recommended by two measures still pairs.
bool samePair(const TOptionalFileReplacementSimilarityItem &entry, const TOptionalReplacement &option)
{
    return entry.replacementHash == option.itemHash && entry.itemType == option.itemType;
}

// The item's options in the order of the group's entries when they pair one to one by item hash
// and type; none otherwise. Counts and prices add up per option index, so an instance whose
// options merely overlap the group's would add one option's units to another's.
std::optional<Options> pairedInGroupOrder(
    const TOptionalFileReplacementSimilarityGroup &group, const TAreaItemWithOptions &item)
{
    const auto &options = item.optionalReplacements;
    // An item without options is never paired, even with an empty group. The same untouched item
    // in two areas therefore gives two file items.
    if (options.empty() || group.items.size() != options.size())
        return std::nullopt;
    Options ordered;
    // Marks options already paired, so duplicates are matched one to one. With a group of A, A and
    // options A, B, the first A takes index 0, the second A finds nothing left and the whole
    // pairing fails.
    std::vector<bool> taken(options.size(), false);
    for (const auto &entry : group.items) {
        size_t match = 0;
        while (match < options.size() && (taken[match] || !samePair(*entry, *options[match])))
            ++match;
        if (match == options.size())
            return std::nullopt;
        taken[match] = true;
        ordered.push_back(options[match].get());
    }
    return ordered;
}

// Adds an existing item to the file item that has its hash and the same set of options, or opens a
// new one. Needs areaItem to be set, since the fallback reads the name, detail and hash from it.
void integrateItemOption(TFileItemsAndOptionsForProposal &result, const TAreaItemWithOptions &item)
{
    for (const auto &fileItem : result.itemsAndOptions) {
        if (fileItem->areaItemHash != item.itemHash)
            continue;
        // A failed pairing only moves the search on, because several file items can share a hash
        // while their options differ. If areas 1 and 3 offer option A and area 2 offers B, area 2
        // opens a second file item and area 3 still joins the first.
        if (const auto ordered = pairedInGroupOrder(*fileItem->similarityGroup, item)) {
            appendInstance(*fileItem, item, *ordered);
            return;
        }
    }
    appendFileItem(result, item.areaItem->Name(), GetAreaItemMainDetailWithName(*item.areaItem).value(1),
        item.areaItem->AreaItemHashID(), item);
}

// Adds an item that exists only as a recommendation. It has no existing item to take a hash from,
// so its single option's hash stands in for it, both in the search and in a new file item. Any
// other number of options throws, since front() and the one-entry group below depend on exactly
// one.
void integrateAddedItemOption(TFileItemsAndOptionsForProposal &result, const TAreaItemWithOptions &item)
{
    if (item.optionalReplacements.size() != 1)
        throw Error(
            QStringLiteral("An added item has %1 options instead of one").arg(item.optionalReplacements.size()));
    const TOptionalReplacement &option = *item.optionalReplacements.front();
    // Only the first case-wide item of the hash is a candidate.
    const auto candidate = std::find_if(result.itemsAndOptions.begin(), result.itemsAndOptions.end(),
        [&](const auto &fileItem) { return fileItem->areaItemHash == option.itemHash; });
    if (candidate != result.itemsAndOptions.end()) {
        const auto &group = (*candidate)->similarityGroup->items;
        // The item joins only when the candidate's group is just this option. Otherwise it gets a
        // file item of its own, without a search for a later candidate.
        if (group.size() == 1 && samePair(*group.front(), option)) {
            appendInstance(**candidate, item, { &option });
            return;
        }
    }
    // The per-area lists give an added item no associated items.
    appendFileItem(result, QStringLiteral("--Additional Recommendation--"), QString(), option.itemHash, item);
}

// Per call, the area of each occurrence's identifier and its multiplicity (0 for none).
class AreaMultiplicities {
public:
    explicit AreaMultiplicities(const TMeasuresEngine &engine)
        : m_engine(engine)
    {
    }
    // Asks the engine once per distinct identifier text and answers repeats from the hash, since
    // many targets name the same few areas.
    qint32 of(const QString &areaID)
    {
        auto found = m_known.constFind(areaID);
        if (found == m_known.constEnd())
            found = m_known.insert(areaID, GetAreaMultiplicity(m_engine.fileRef(), m_engine.GetAreaForID(areaID)));
        return *found;
    }

private:
    // Held by reference, so an object of this class must not outlive the engine; the callers keep
    // it local to one method.
    const TMeasuresEngine &m_engine;
    QHash<QString, qint32> m_known;
};

// Tells whether a transformation brings in an item of its own. Other operations are left out, and
// so is an action with an empty jsonObject, because there is no item to name or count. Progress
// and totals share this test, so both cover the same transformations.
bool recommendsItem(const TransformationV1 &transformation)
{
    const QString &operation = transformation.operation;
    return (operation == QLatin1String("add") || operation == QLatin1String("associated")
               || operation == QLatin1String("exchange"))
        && transformation.actionV1 && !transformation.actionV1->jsonObject.isEmpty();
}

// What counts as installed depends on the file type. For the two inspection types any entered
// state is enough, whatever it says; for the others the target's availableIndicator must be above
// 0.
bool isInstalled(const AreaTarget &target, TEnumFileType fileType)
{
    switch (fileType) {
    case TEnumFileType::VerificationData:
        return !target.inspectionState.isEmpty();
    case TEnumFileType::MonitorInspection:
        return !target.monitorInspectionState.isEmpty();
    default:
        return target.availableIndicator > 0;
    }
}

} // namespace

// Collects the options area by area and then merges equal items across areas into file items with
// one instance per occurrence. Without a file the result holds just the proposal ID.
std::unique_ptr<TFileItemsAndOptionsForProposal> TMeasuresEngine::CollectItemsAndReplacementOptionsForFile(
    bool useProposalMeasures, const QString &proposalID, bool deleteExistingOnly) const
{
    auto result = std::make_unique<TFileItemsAndOptionsForProposal>();
    result->proposalID = proposalID;
    if (!m_fileRef)
        return result;
    AreaOptionsCollector collector(*this, OptionItemCache::Shared(),
        useProposalMeasures ? GetMeasuresForProposal(proposalID) : GetCollectorMeasures(), QString());
    // Owns the collected options while the merge works with plain pointers into them. The merge
    // copies what it needs, so the result does not refer to these areas after the return.
    std::vector<std::unique_ptr<TAreaItemsAndOptions>> areas;
    for (const TIBF_Area *area : m_fileRef->Areas()) {
        if (IsAreaVisible(area))
            areas.push_back(collector.Collect(GuidToText(area->CompareID().valueOr(QUuid()))));
    }
    // Drops items that have no replacement, then the areas this leaves empty. Added items stay,
    // because each holds the option that adds it.
    if (deleteExistingOnly) {
        for (auto &area : areas)
            std::erase_if(area->itemsAndOptions, [](const auto &item) { return item->optionalReplacements.empty(); });
        std::erase_if(areas, [](const auto &area) { return area->itemsAndOptions.empty(); });
    }
    // Existing items go first, over all areas, so that added items follow them in the result. The
    // order matters for more than display: the area met first supplies the group's titles and
    // prices, and the first file item of a hash is the only candidate for an added item.
    for (const auto &area : areas) {
        for (const auto &item : area->itemsAndOptions) {
            if (item->areaItem)
                integrateItemOption(*result, *item);
        }
    }
    for (const auto &area : areas) {
        for (const auto &item : area->itemsAndOptions) {
            if (!item->areaItem)
                integrateAddedItemOption(*result, *item);
        }
    }
    return result;
}

// Counts recommended units over the whole file and how many of them are installed. Both results
// are overwritten, and come out as 0 when no measure recommends an item.
void TMeasuresEngine::CollectInstallationProgressForFile(bool useProposalMeasures, const QString &proposalID,
    qint32 &installedCount, qint32 &totalCount, TEnumFileType fileType) const
{
    // Summed in 64 bits: outsized counts in a document wrap instead of overflowing.
    qint64 installed = 0;
    qint64 total = 0;
    AreaMultiplicities multiplicities(*this);
    for (const Measure *measure : useProposalMeasures ? GetMeasuresForProposal(proposalID) : GetCollectorMeasures()) {
        for (const auto &transformation : measure->transformations) {
            if (!recommendsItem(*transformation))
                continue;
            for (const auto &target : transformation->actionV1->targets) {
                if (target->isDeleted)
                    continue;
                // One side is widened first so that the product itself is formed in 64 bits. A
                // target of 4 units in an area with multiplicity 3 adds 12; a target whose area is
                // not found adds 0.
                const qint64 units = qint64(multiplicities.of(target->areaCompareID)) * target->count;
                total += units;
                if (isInstalled(*target, fileType))
                    installed += units;
            }
        }
    }
    installedCount = qint32(installed);
    totalCount = qint32(total);
}

// Lists one row per recommending transformation, with its units over all areas. Rows are not
// merged by item, so the same item recommended by two measures appears twice, each row with its
// own measure and transformation ID.
std::unique_ptr<TFileTransformationItems> TMeasuresEngine::CollectTransformationItemsForFile(
    bool useProposalMeasures, const QString &proposalID) const
{
    auto result = std::make_unique<TFileTransformationItems>();
    AreaMultiplicities multiplicities(*this);
    for (const Measure *measure : useProposalMeasures ? GetMeasuresForProposal(proposalID) : GetCollectorMeasures()) {
        for (const auto &transformation : measure->transformations) {
            if (!recommendsItem(*transformation))
                continue;
            qint64 sum = 0;
            for (const auto &target : transformation->actionV1->targets) {
                if (!target->isDeleted)
                    sum += qint64(target->count) * multiplicities.of(target->areaCompareID);
            }
            const qint32 total = qint32(sum);
            // Transformations without live units are passed over before their item is built from
            // the JSON. One whose item cannot be built is left out as well, as it has no name to
            // show.
            if (total <= 0)
                continue;
            const RecommendedItem item(transformation->actionV1->jsonObject);
            if (!item)
                continue;
            auto entry = std::make_unique<TFileTransformationItem>();
            entry->title = item.item()->Name();
            entry->totalCount = total;
            entry->measureID = measure->id;
            entry->transformationID = transformation->id;
            result->items.push_back(std::move(entry));
        }
    }
    return result;
}

// Marks the first option of each occurrence as used in the proposal. The collection holds copies,
// so the change goes through GetTransformation to the measure itself and does not disturb the
// loop.
void TMeasuresEngine::UseAllFirstOptionsInProposal(const QString &proposalID)
{
    const auto collected = CollectItemsAndReplacementOptionsForFile(true, proposalID, true);
    for (const auto &fileItem : collected->itemsAndOptions) {
        for (const auto &instance : fileItem->similarityInstances) {
            if (instance->items.empty())
                continue;
            // The first entry in the group's order, which can differ from the order in which this
            // area's own options were collected.
            const auto &first = *instance->items.front();
            TransformationV1 *transformation = GetTransformation(first.responsibleMeasureID, first.transformationID);
            if (!transformation || !transformation->actionV1)
                continue;
            // Sets the flag on all targets of the transformation, not just the one for this
            // instance's area. Instances that share a transformation set the same flags again,
            // with no further effect.
            for (const auto &target : transformation->actionV1->targets)
                target->usedInProposal = true;
        }
    }
}

} // namespace kirn
