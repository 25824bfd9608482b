/*
 * Turns the file's measures and item groups into the flat rows of the all-items list, and supplies
 * the colours, progress texts and item judgements that go with them. Rows are built in two passes
 * that share a set of item hashes: the first walks the items with options, the second adds the
 * groups whose hash the first did not record. The progress helpers chain, from piece counts per
 * hash through a percentage to the shown text. State and visibility are both read from an item's
 * JSON history, and one that does not read is logged instead of stopping the list.
 */
#include "screens/inventory/all_items_rows.h"

#include "app/area_item_details.h"
#include "app/area_stages.h"
#include "app/area_visibility.h"
#include "app/controls/palette.h"
#include "app/count_weight.h"
#include "app/unique_area_items.h"
#include "helpers/guid_text.h"
#include "helpers/log.h"
#include "model/ibf_area.h"
#include "model/ibf_area_item.h"
#include "model/json/json_marshaller.h"
#include "model/json/stage_models.h"
#include "proposal/file_items_and_options.h"

#include <QSet>

#include <algorithm>

namespace kirn {

namespace {

using DTO = TExistingAndRecommendedDTO;

// The per-area pieces of option j (or of the existing item when existing).
void addOccurrences(DTO &entry, const TFileItemWithOptions &item, qsizetype option, bool existing)
{
    for (const auto &instance : item.similarityInstances) {
        entry.occurenceAreas.append(instance->areaID);
        qint32 pieces = 0;
        const qsizetype index = existing ? 0 : option;
        // An instance without an item at this index still adds its area with 0 pieces, so
        // occurenceAreas and occurenceCount keep the same length and are read by the same index.
        if (index < qsizetype(instance->items.size())) {
            const auto &entryItem = instance->items.at(size_t(index));
            // An areaMultiplicity of 2 with 3 pieces per area gives 6.
            pieces = entryItem->areaMultiplicity * (existing ? entryItem->existingItemCount : entryItem->count);
        }
        entry.occurenceCount.append(pieces);
    }
}

// Each further recommendation is 50 steps more transparent: index 0 gives alpha 205, index 1 gives
// 155, index 4 gives 5. Index 5 would give -45, so the floor of 1 keeps the alpha in its byte. The
// conversion comes before the shift because 205 << 24 does not fit a qint32.
TAlphaColor greyWithAlpha(qint32 recommendationIndex)
{
    const qint32 alpha = std::max<qint32>(1, 255 - 50 * (recommendationIndex + 1));
    return (TAlphaColor(alpha) << 24) | 0x00EEEEEE;
}

} // namespace

std::unique_ptr<TExistingAndRecommendedDTOs> BuildExistingAndRecommended(
    const TFileItemsAndOptionsForProposal *fileOptionItems, const TUniqueFileItems &uniqueFileItems, bool withOptions)
{
    auto result = std::make_unique<TExistingAndRecommendedDTOs>();
    // Hashes that already have a row of their own; the second pass skips the groups found here.
    QSet<QString> hashes;
    if (fileOptionItems) {
        for (const auto &fileItem : fileOptionItems->itemsAndOptions) {
            const TFileItemWithOptions &fi = *fileItem;
            const auto &options = fi.similarityGroup->items;
            const qint32 optionCount = qint32(options.size());
            const bool existsSomewhere = fi.GetExistingInstanceCount() > 0;
            if (existsSomewhere) {
                auto entry = std::make_unique<DTO>();
                entry->name = fi.areaItemTitle;
                entry->mainDetail = fi.areaItemDetail;
                entry->itemHash = fi.areaItemHash;
                // The row keeps the address of the item, not a copy, so it may be followed only
                // while fileOptionItems lives.
                entry->optionItem = &fi;
                entry->isExistingItem = true;
                entry->optionCount = optionCount;
                entry->hasRecommendation = optionCount > 0;
                entry->itemCount = fi.GetTotalExistingInstanceCount();
                addOccurrences(*entry, fi, 0, true);
                hashes.insert(entry->itemHash);
                result->items.push_back(std::move(entry));
            }
            // Without options an item that exists nowhere gets no row here and leaves no hash, so
            // its group can still get one from the second pass.
            if (!withOptions)
                continue;
            for (qint32 j = 0; j < optionCount; ++j) {
                const TOptionalFileReplacementSimilarityItem &option = *options.at(size_t(j));
                if (option.itemType == TProposalViewItemType::added
                    || option.itemType == TProposalViewItemType::exchanged) {
                    auto entry = std::make_unique<DTO>();
                    entry->name = option.title;
                    // An option counts as added only when nothing of the item exists yet;
                    // otherwise it stands beside the existing row made above.
                    entry->isAddedItem = !existsSomewhere;
                    entry->optionCount = optionCount;
                    entry->optionIndex = j;
                    entry->optionItem = &fi;
                    entry->itemHash = fi.areaItemHash;
                    entry->itemCount = fi.GetTotalInstanceCount(j, false);
                    addOccurrences(*entry, fi, j, false);
                    hashes.insert(entry->itemHash);
                    result->items.push_back(std::move(entry));
                    // Associated rows come straight after their option and share its hash and
                    // optionIndex; associationIndex is what tells them apart.
                    for (qint32 n = 0; n < qint32(option.associatedItems.size()); ++n) {
                        const TAssociationSimilarityItem &associated = *option.associatedItems.at(size_t(n));
                        auto row = std::make_unique<DTO>();
                        row->name = associated.title;
                        row->isAssociatedItem = true;
                        row->optionCount = 1;
                        row->optionIndex = j;
                        row->associationIndex = n;
                        row->optionItem = &fi;
                        row->itemHash = fi.areaItemHash;
                        row->itemCount
                            = fi.GetAssociateTotalInstanceCount(j, associated.measureID, associated.transformationID);
                        for (const auto &instance : fi.similarityInstances) {
                            const qint32 count = fi.GetAssociateInstanceCountForArea(
                                instance->areaID, j, associated.measureID, associated.transformationID);
                            // Areas without pieces are left out here, whereas addOccurrences lists
                            // them with 0.
                            if (count > 0) {
                                row->occurenceAreas.append(instance->areaID);
                                row->occurenceCount.append(count);
                            }
                        }
                        result->items.push_back(std::move(row));
                    }
                } else if (option.itemType == TProposalViewItemType::associated) {
                    // The hash is not recorded for this kind of option, so the item's group still
                    // gets a row in the second pass unless an existing, added or exchanged row
                    // recorded it.
                    auto entry = std::make_unique<DTO>();
                    entry->name = option.title;
                    entry->isAssociatedToExisting = true;
                    entry->optionCount = 1;
                    entry->optionIndex = j;
                    entry->optionItem = &fi;
                    entry->itemHash = fi.areaItemHash;
                    entry->itemCount = fi.GetTotalInstanceCount(j, false);
                    addOccurrences(*entry, fi, j, false);
                    result->items.push_back(std::move(entry));
                }
            }
        }
    }
    for (const auto &group : uniqueFileItems.Items) {
        // The empty check must come before first(), which needs at least one item.
        if (hashes.contains(group->hash) || group->areaItems.isEmpty())
            continue;
        const TIBF_AreaItem *first = group->areaItems.first();
        auto entry = std::make_unique<DTO>();
        entry->name = first->Name();
        const QStringList detail = GetAreaItemMainDetailWithName(*first);
        entry->mainDetail = detail.size() > 1 ? detail.at(1) : QString();
        entry->itemHash = group->hash;
        entry->itemCount = group->GetCount();
        entry->isExistingItem = true;
        for (const TIBF_AreaItem *item : group->areaItems) {
            const TIBF_Area *area = item->Area();
            // An item without an area adds an empty text, and an area without a compare ID adds
            // the text of the null UUID, so the two lists stay parallel.
            entry->occurenceAreas.append(area ? GuidToText(area->CompareID().valueOr(QUuid())) : QString());
            entry->occurenceCount.append(CountWeight(item->ItemCount()) * (area ? CountWeight(area->AreaCount()) : 1));
        }
        hashes.insert(entry->itemHash);
        result->items.push_back(std::move(entry));
    }
    return result;
}

double GetSavePercentage(double currentAmount, double totalAmount)
{
    // Avoids a division by zero: nothing to do counts as complete.
    if (totalAmount == 0)
        return 100;
    return currentAmount / totalAmount * 100;
}

QString PercentText(double value)
{
    return QString::number(value, 'f', 2);
}

// 3 of 8 gives "3 / 8", a line break and " (37.50% complete)"; 0 of 0 gives 100.00%.
QString ProgressText(qint32 installed, qint32 total)
{
    return QStringLiteral("%1 / %2\r\n (%3% complete)")
        .arg(installed)
        .arg(total)
        .arg(PercentText(GetSavePercentage(installed, total)));
}

// hasRecommendation is tested first, so it wins when isRecommended is set too.
TAlphaColor GetBackgroundColorTinted(bool isRecommended, qint32 recommendationIndex, bool hasRecommendation)
{
    if (hasRecommendation)
        return kFrameGrey;
    if (isRecommended)
        return greyWithAlpha(recommendationIndex);
    return kWhite;
}

TAlphaColor GetBackgroundColorInstalledItems(bool isRecommended, qint32 recommendationIndex, bool hasRecommendation,
    bool isAnyInstalled, bool isAllInstalled, bool isForceInstallationMode)
{
    // The alpha 0x37 is 55, the same colour greyWithAlpha gives for index 3.
    if (hasRecommendation)
        return 0x37EEEEEE;
    // A partly installed row keeps the frame grey; the index-dependent grey needs both flags.
    if (isRecommended || isForceInstallationMode)
        return isAnyInstalled && isAllInstalled ? greyWithAlpha(recommendationIndex) : kFrameGrey;
    return kWhite;
}

int SafeAreaItemInstallationState(const TIBF_AreaItem *item)
{
    try {
        return GetAreaItemInstallationState(item);
    } catch (const JsonReadError &error) {
        Log(ltExcept,
            QStringLiteral("Inventory: the history of item %1 cannot be read: %2").arg(item->Name(), error.message()));
        // The item then counts in a progress total but not as installed.
        return 0;
    }
}

QHash<QString, TInstallationProgress> GetInstallationProgressByHashNoTransformations(const TIBF_File *file)
{
    QHash<QString, TInstallationProgress> progress;
    if (!file)
        return progress;
    for (const TIBF_Area *area : file->Areas()) {
        const qint32 areaWeight = CountWeight(area->AreaCount());
        for (const TIBF_AreaItem *item : area->AreaItems()) {
            const qint32 weight = areaWeight * CountWeight(item->ItemCount());
            // The first item of a hash creates an entry of zeros; later items with that hash add
            // to it, from whichever area they come.
            TInstallationProgress &entry = progress[item->AreaItemHashID()];
            entry.total += weight;
            if (SafeAreaItemInstallationState(item) > 0)
                entry.installed += weight;
        }
    }
    return progress;
}

bool IsInventoryAreaItemVisible(const TIBF_AreaItem *item, TEnumFileType fileType, qint32 lastStageID)
{
    if (!item)
        return false;
    // An item without an area is not hidden by this test.
    if (item->Area() && !IsAreaVisible(item->Area()))
        return false;
    std::unique_ptr<JSONModel_AreaItemHistoryItems> history;
    try {
        history = JSONModel_AreaItemHistoryItems::FromString(item->History().valueOrDefault());
    } catch (const JsonReadError &error) {
        Log(ltExcept,
            QStringLiteral("Inventory: the history of item %1 cannot be read: %2").arg(item->Name(), error.message()));
        // Unlike the progress count, which keeps such an item as not done, the list leaves it out.
        return false;
    }
    if (history->itemState == JSONModel_AreaItemObjectState::iosDeleted)
        return false;
    using T = TEnumFileType;
    using S = JSONModel_AreaItemHistoryItemState;
    auto stageIn = [&](S a, S b, S c) {
        // A stage that is not available hides the item before GetEnsuredStage is asked for it.
        if (!history->IsStageAvailable(lastStageID))
            return false;
        const S state = history->GetEnsuredStage(lastStageID).state;
        return state == a || state == b || state == c;
    };
    // Assessment files show an item whatever its stage; the others need lastStageID in one of
    // their three states. With InstallationData, an item whose stage is hisInspected is hidden,
    // and a file type not named here shows nothing.
    switch (fileType) {
    case T::SiteAssessmentData:
    case T::SiteAssessmentDataNoTransformations:
        return true;
    case T::InstallationData:
    case T::InstallationDataNoTransformations:
        return stageIn(S::hisNotInstalled, S::hisInstalled, S::hisInstallFailed);
    case T::VerificationData:
    case T::VerificationDataNoTransformations:
        return stageIn(S::hisNotInspected, S::hisInspected, S::hisInspectFailed);
    case T::CallbackNoTransformations:
        return stageIn(S::hisNotInstalledCallback, S::hisInstalledCallback, S::hisInstallCallbackFailed);
    default:
        return false;
    }
}

} // namespace kirn
