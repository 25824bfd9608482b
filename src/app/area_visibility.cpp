/*
 * Answers from the history texts whether areas and items are present, and sums their counts.
 * Nothing is kept between calls: each check parses the text again, so a changed history takes
 * effect at the next call. The item checks take the stage as an argument, so a caller can read it
 * once with GetLastStageID for a whole walk.
 */
#include "app/area_visibility.h"

#include "app/count_weight.h"
#include "model/ibf_area.h"
#include "model/ibf_area_item.h"
#include "model/json/stage_models.h"

namespace kirn {

bool IsAreaVisible(const TIBF_Area *area)
{
    const auto history = JSONModel_AreaHistoryItems::FromString(area->History().valueOrDefault());
    return history->itemState != JSONModel_AreaItemObjectState::iosDeleted;
}

bool IsAreaItemVisible(const TIBF_AreaItem *item, TEnumFileType fileType, qint32 lastStageID)
{
    if (!item)
        return false;
    // Asked before the item's own history, so even a deleted item answers true inside a deleted
    // area.
    if (const TIBF_Area *area = item->Area(); area && !IsAreaVisible(area))
        return true;
    const auto history = JSONModel_AreaItemHistoryItems::FromString(item->History().valueOrDefault());
    if (history->itemState == JSONModel_AreaItemObjectState::iosDeleted)
        return false;
    switch (fileType) {
    case TEnumFileType::InstallationDataNoTransformations:
    case TEnumFileType::VerificationDataNoTransformations:
    case TEnumFileType::CallbackNoTransformations:
        return history->IsStageAvailable(lastStageID);
    default:
        return true;
    }
}

qint32 GetAreaMultiplicity(const TIBF_File *, const TIBF_Area *area)
{
    if (!area)
        return 0;
    // An area is similar only to itself. A count below 1 counts once: a negative one would take
    // the area's items off every total.
    return CountWeight(area->AreaCount());
}

qint32 GetTotalAreaItemCount(const TIBF_Area *area, TEnumFileType fileType, qint32 lastStageID)
{
    if (!area)
        return 0;
    qint32 total = 0;
    // Item counts of 2, 0 and 5 give 2 + 1 + 5 = 8. In a deleted area no item is skipped.
    for (const TIBF_AreaItem *item : area->AreaItems()) {
        if (!IsAreaItemVisible(item, fileType, lastStageID))
            continue;
        total += CountWeight(item->ItemCount());
    }
    return total;
}

qint32 GetLastStageID(const TIBF_File *file)
{
    if (!file)
        return 0;
    return JSONModel_FileConfigItems::FromString(file->Configuration().valueOrDefault())->GetLastStageID();
}

} // namespace kirn
