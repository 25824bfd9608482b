#include "app/area_visibility.h"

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
    // An area is similar only to itself.
    const qint32 count = area->AreaCount().valueOr(0);
    return count == 0 ? 1 : count;
}

qint32 GetTotalAreaItemCount(const TIBF_Area *area, TEnumFileType fileType, qint32 lastStageID)
{
    if (!area)
        return 0;
    qint32 total = 0;
    for (const TIBF_AreaItem *item : area->AreaItems()) {
        if (!IsAreaItemVisible(item, fileType, lastStageID))
            continue;
        const qint32 count = item->ItemCount().valueOr(0);
        total += count == 0 ? 1 : count;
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
