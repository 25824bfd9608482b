#include "app/unique_area_items.h"

#include "app/area_visibility.h"
#include "app/unique_order.h"
#include "model/ibf_area.h"
#include "model/ibf_area_item.h"
#include "model/ibf_file.h"

namespace kirn {

namespace {

// Every count below 1 weighs 1.
qint32 weight(const Nullable<qint32> &count)
{
    const qint32 value = count.valueOr(0);
    return value < 1 ? 1 : value;
}

double schedule(const TIBF_AreaItem *item)
{
    return item->Operating_Schedule().valueOr(0.0);
}

double scheduleInPeak(const TIBF_AreaItem *item)
{
    return item->Operating_ScheduleInPeak().valueOr(0.0);
}

void sortGroups(std::vector<std::unique_ptr<TUniqueAreaItem>> &groups)
{
    SortNewestFirst(groups, [](const TUniqueAreaItem &group) { return group.areaItems.first()->LastModifiedDate(); });
}

} // namespace

qint32 TUniqueAreaItem::SingleAreaGetCount() const
{
    qint32 count = 0;
    for (const TIBF_AreaItem *item : areaItems)
        count += weight(item->ItemCount());
    return count;
}

TOperatingScheduleAndCountPairs GetOperatingScheduleCountPairs(const TUniqueAreaItem *group)
{
    TOperatingScheduleAndCountPairs pairs;
    if (!group)
        return pairs;
    for (const TIBF_AreaItem *item : group->areaItems) {
        const auto pair = std::find_if(pairs.begin(), pairs.end(), [&](const auto &each) {
            return each->operatingSchedule == schedule(item) && each->operatingScheduleInPeak == scheduleInPeak(item);
        });
        if (pair != pairs.end())
            (*pair)->count += weight(item->ItemCount());
        else
            pairs.push_back(std::make_unique<TOperatingScheduleAndCountPair>(
                schedule(item), scheduleInPeak(item), weight(item->ItemCount())));
    }
    return pairs;
}

TUniqueAreaItems::TUniqueAreaItems(const TIBF_Area *area)
{
    Collect(area);
}

void TUniqueAreaItems::Collect(const TIBF_Area *area)
{
    const TIBF_File *file = area->_File();
    const qint32 lastStageID = GetLastStageID(file);
    const TEnumFileType fileType = file ? file->FileType() : TEnumFileType::SiteAssessmentData;
    Items.clear();
    const qint32 areaWeight = weight(area->AreaCount());
    for (TIBF_AreaItem *item : area->AreaItems()) {
        if (!IsAreaItemVisible(item, fileType, lastStageID))
            continue;
        auto group = std::find_if(
            Items.begin(), Items.end(), [&](const auto &each) { return each->hash == item->AreaItemHashID(); });
        if (group == Items.end()) {
            Items.push_back(
                std::make_unique<TUniqueAreaItem>(item->AreaItemHashID(), schedule(item), scheduleInPeak(item)));
            group = std::prev(Items.end());
            (*group)->areaMultiplicity = areaWeight;
        }
        (*group)->areaItems.append(item);
        (*group)->totalItemCount += weight(item->ItemCount()) * areaWeight;
    }
    sortGroups(Items);
}

TUniqueFileItems::TUniqueFileItems(const TIBF_File *file, bool discardOperatingSchedule)
{
    Collect(file, discardOperatingSchedule);
}

void TUniqueFileItems::Collect(const TIBF_File *file, bool discardOperatingSchedule)
{
    Items.clear();
    const qint32 lastStageID = GetLastStageID(file);
    for (const TIBF_Area *area : file->Areas()) {
        if (!IsAreaVisible(area))
            continue;
        const qint32 areaWeight = weight(area->AreaCount());
        for (TIBF_AreaItem *item : area->AreaItems()) {
            if (!IsAreaItemVisible(item, file->FileType(), lastStageID))
                continue;
            auto group = std::find_if(Items.begin(), Items.end(), [&](const auto &each) {
                return each->hash == item->AreaItemHashID()
                    && (discardOperatingSchedule
                        || (each->operatingSchedule == schedule(item)
                            && each->operatingScheduleInPeak == scheduleInPeak(item)));
            });
            if (group == Items.end()) {
                Items.push_back(
                    std::make_unique<TUniqueAreaItem>(item->AreaItemHashID(), schedule(item), scheduleInPeak(item)));
                group = std::prev(Items.end());
            }
            (*group)->areaItems.append(item);
            (*group)->totalItemCount += weight(item->ItemCount()) * areaWeight;
        }
    }
    sortGroups(Items);
}

} // namespace kirn
