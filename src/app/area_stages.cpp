/*
 * Builds the first configuration and history of new areas and items, turns newly created ones
 * active, and counts installation progress from the same histories. The state lives as text in the
 * area or item, so a change parses the text, alters the parsed object and sets the new text;
 * altering the parsed object alone leaves the file as it was. Both progress counts share one walk
 * over the weighted items and one judgement of an item's state, and that judgement follows the
 * application's current file, not the file being counted.
 */
#include "app/area_stages.h"

#include "app/area_visibility.h"
#include "app/count_weight.h"
#include "app/file_state_marks.h"
#include "app/vo_application.h"
#include "helpers/date_time.h"
#include "helpers/error.h"
#include "model/ibf_area.h"
#include "model/ibf_area_item.h"
#include "model/ibf_file.h"
#include "model/json/stage_models.h"

namespace kirn {

namespace {

// Hands back the rewritten history text only when it returns true. On false, written keeps
// whatever it held before, so a caller that reuses one string for several histories may read it
// only after true.
template <typename Collection> bool activateNewlyCreated(const Nullable<QString> &text, QString &written)
{
    auto history = Collection::FromString(text.valueOrDefault());
    if (history->itemState != JSONModel_AreaItemObjectState::iosNewlyCreated)
        return false;
    history->itemState = JSONModel_AreaItemObjectState::iosActive;
    written = history->ToString();
    return true;
}

// Calls visit with each item and its weight: an area counted 3 times holding an item counted 2
// times gives 6, and with an area count of 0 the same item weighs 1 * 2 = 2.
template <typename Visit> void forEachWeightedItem(const TIBF_File *file, bool visibleOnly, Visit visit)
{
    const qint32 lastStageID = GetLastStageID(file);
    for (const TIBF_Area *area : file->Areas()) {
        // The item check below can't replace this one, because IsAreaItemVisible answers true for
        // items inside a deleted area.
        if (visibleOnly && !IsAreaVisible(area))
            continue;
        const qint32 areaWeight = CountWeight(area->AreaCount());
        for (const TIBF_AreaItem *item : area->AreaItems()) {
            if (visibleOnly && !IsAreaItemVisible(item, file->FileType(), lastStageID))
                continue;
            visit(item, areaWeight * CountWeight(item->ItemCount()));
        }
    }
}

} // namespace

void SetupNewAreaStage(TIBF_Area *area, qint32 stageID)
{
    JSONModel_AreaConfigItems configuration;
    // Called for its effect of putting the stage into the configuration; the returned stage is not
    // needed.
    configuration.GetEnsuredStage(stageID);
    JSONModel_AreaHistoryItems history;
    history.itemState = JSONModel_AreaItemObjectState::iosNewlyCreated;
    // The reference points into history, so its fields must be set before ToString builds the text
    // below.
    JSONModel_AreaHistoryItem &stage = history.GetEnsuredStage(stageID);
    stage.isCreated = true;
    stage.state = JSONModel_AreaHistoryItemState::hisCreatedArea;
    area->SetConfiguration(configuration.ToString());
    area->SetHistory(history.ToString());
    MarkFileAsEdited(area->_File());
}

void SetupNewAreaItemStage(TIBF_AreaItem *item, qint32 stageID)
{
    JSONModel_AreaItemConfigItems configuration;
    configuration.GetEnsuredStage(stageID);
    JSONModel_AreaItemHistoryItems history;
    history.itemState = JSONModel_AreaItemObjectState::iosNewlyCreated;
    JSONModel_AreaItemHistoryStage &stage = history.GetEnsuredStage(stageID);
    stage.isCreated = true;
    stage.state = JSONModel_AreaItemHistoryItemState::hisCreated;
    item->SetConfiguration(configuration.ToString());
    item->SetHistory(history.ToString());
    // An item not yet placed in an area has no file to mark; its configuration and history are set
    // all the same.
    if (const TIBF_Area *area = item->Area())
        MarkFileAsEdited(area->_File());
}

void ChangeAllItemStatesFromNewlyCreatedToActive(TIBF_File *file)
{
    if (!file)
        return;
    // Remembers whether a history was rewritten, so that a file without newly created areas or
    // items is not marked as edited.
    bool changed = false;
    for (TIBF_Area *area : file->Areas()) {
        QString written;
        if (activateNewlyCreated<JSONModel_AreaHistoryItems>(area->History(), written)) {
            area->SetHistory(written);
            changed = true;
        }
        for (TIBF_AreaItem *item : area->AreaItems()) {
            if (activateNewlyCreated<JSONModel_AreaItemHistoryItems>(item->History(), written)) {
                item->SetHistory(written);
                changed = true;
            }
        }
    }
    if (changed)
        MarkFileAsEdited(file);
}

int GetAreaItemInstallationState(const TIBF_AreaItem *item)
{
    if (!item)
        return 0;
    const TIBF_File *currentFile = GApplication ? GApplication->CurrentFile() : nullptr;
    if (!currentFile)
        throw Error(QStringLiteral("The installation state of an item needs a current file"));
    // This is a parsed copy: should GetEnsuredStage add a missing stage to it, the item's own
    // history text stays as it is.
    auto history = JSONModel_AreaItemHistoryItems::FromString(item->History().valueOrDefault());
    const JSONModel_AreaItemHistoryItemState state = history->GetEnsuredStage(GApplication->GetLastFileStageID()).state;
    using S = JSONModel_AreaItemHistoryItemState;
    // Only the pair of states belonging to the current file's type counts. In a verification file
    // hisInspected gives 1 and hisInspectFailed gives 2, while hisInstalled gives 0.
    auto judge = [state](S succeeded, S failed) { return state == succeeded ? 1 : state == failed ? 2 : 0; };
    switch (currentFile->FileType()) {
    case TEnumFileType::SiteAssessmentDataNoTransformations:
    case TEnumFileType::InstallationDataNoTransformations:
        return judge(S::hisInstalled, S::hisInstallFailed);
    case TEnumFileType::VerificationDataNoTransformations:
        return judge(S::hisInspected, S::hisInspectFailed);
    case TEnumFileType::CallbackNoTransformations:
        return judge(S::hisInstalledCallback, S::hisInstallCallbackFailed);
    default:
        return 0;
    }
}

// An area counted 2 times with an installed item counted 3 and an open item counted 1 gives 6
// installed of 8. Both results are zeroed before the file is tested, so no file reads as 0 of 0.
void GetInstallationProgressNoTransformations(const TIBF_File *file, int &installedCount, int &totalCount)
{
    installedCount = totalCount = 0;
    if (!file)
        return;
    forEachWeightedItem(file, true, [&](const TIBF_AreaItem *item, qint32 itemWeight) {
        totalCount += itemWeight;
        if (GetAreaItemInstallationState(item) > 0)
            installedCount += itemWeight;
    });
}

void GetInstallationProgressForHashNoTransformations(
    const TIBF_File *file, const QString &itemHash, int &installedCount, int &totalCount)
{
    installedCount = totalCount = 0;
    if (!file)
        return;
    forEachWeightedItem(file, false, [&](const TIBF_AreaItem *item, qint32 itemWeight) {
        if (item->AreaItemHashID() != itemHash)
            return;
        totalCount += itemWeight;
        if (GetAreaItemInstallationState(item) > 0)
            installedCount += itemWeight;
    });
}

} // namespace kirn
