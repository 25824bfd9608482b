/*
 * Groups area items that share a hash and sums their quantities, for one area or across a file.
 * Both Collect methods work alike: they empty Items, pass each visible item through a GroupIndex
 * that finds or appends its group, add the item's weight times its area's weight, and sort at the
 * end. The groups own no items, so the model objects must outlive them.
 */
#include "app/unique_area_items.h"

#include "app/area_visibility.h"
#include "app/count_weight.h"
#include "app/unique_order.h"
#include "model/ibf_area.h"
#include "model/ibf_area_item.h"
#include "model/ibf_file.h"

#include <QHash>

#include <cmath>

namespace kirn {

namespace {

double schedule(const TIBF_AreaItem *item)
{
    // A missing schedule counts as 0, so such an item shares a group with one whose schedule is
    // exactly 0.
    return item->Operating_Schedule().valueOr(0.0);
}

double scheduleInPeak(const TIBF_AreaItem *item)
{
    return item->Operating_ScheduleInPeak().valueOr(0.0);
}

void sortGroups(std::vector<std::unique_ptr<TUniqueAreaItem>> &groups)
{
    // first() needs a group with at least one item. That holds because both Collect methods append
    // an item right after groupFor returns its group.
    SortNewestFirst(groups, [](const TUniqueAreaItem &group) { return group.areaItems.first()->LastModifiedDate(); });
}

// What puts two items of a file into one group: the hash and, unless the schedules are discarded,
// the exactly equal schedule pair.
struct GroupKey {
    QString hash;
    double operatingSchedule = 0;
    double operatingScheduleInPeak = 0;

    bool operator==(const GroupKey &other) const
    {
        return hash == other.hash && operatingSchedule == other.operatingSchedule
            && operatingScheduleInPeak == other.operatingScheduleInPeak;
    }
    friend size_t qHash(const GroupKey &key, size_t seed = 0)
    {
        // 0 and -0 are equal and must hash alike.
        const auto normal = [](double value) { return value == 0 ? 0.0 : value; };
        return qHashMulti(seed, key.hash, normal(key.operatingSchedule), normal(key.operatingScheduleInPeak));
    }
};

// The groups met so far, found by key; appends a new group in the order met.
class GroupIndex {
public:
    explicit GroupIndex(std::vector<std::unique_ptr<TUniqueAreaItem>> &groups)
        : m_groups(groups)
    {
    }

    // Finds the item's group or appends a new one. Without bySchedules the key's schedules are
    // both 0 and the hash alone decides: items of one hash with schedules 10 and 20 share a group,
    // while with bySchedules they form two.
    TUniqueAreaItem &groupFor(const TIBF_AreaItem *item, bool bySchedules)
    {
        const GroupKey key { item->AreaItemHashID(), bySchedules ? schedule(item) : 0.0,
            bySchedules ? scheduleInPeak(item) : 0.0 };
        // A schedule that is not a number equals nothing, not even itself: its item starts a group
        // that no other item joins.
        const bool joinable = !std::isnan(key.operatingSchedule) && !std::isnan(key.operatingScheduleInPeak);
        if (joinable) {
            if (TUniqueAreaItem *group = m_index.value(key))
                return *group;
        }
        // Takes the schedules from the item and not from the key, so the group shows its first
        // item's values even when they played no part in the grouping.
        m_groups.push_back(std::make_unique<TUniqueAreaItem>(key.hash, schedule(item), scheduleInPeak(item)));
        if (joinable)
            m_index.insert(key, m_groups.back().get());
        return *m_groups.back();
    }

private:
    std::vector<std::unique_ptr<TUniqueAreaItem>> &m_groups;
    // The pointers stay valid while m_groups grows, because the vector moves only the owning
    // pointers and not the groups themselves.
    QHash<GroupKey, TUniqueAreaItem *> m_index;
};

} // namespace

// Two items of weights 2 and 3 in an area of weight 4 give 5 here, while totalItemCount is 20.
qint32 TUniqueAreaItem::SingleAreaGetCount() const
{
    qint32 count = 0;
    for (const TIBF_AreaItem *item : areaItems)
        count += CountWeight(item->ItemCount());
    return count;
}

TOperatingScheduleAndCountPairs GetOperatingScheduleCountPairs(const TUniqueAreaItem *group)
{
    TOperatingScheduleAndCountPairs pairs;
    if (!group)
        return pairs;
    for (const TIBF_AreaItem *item : group->areaItems) {
        // Pairs keep the order in which they were met. A schedule that is not a number matches
        // nothing, so each such item gets a pair of its own.
        const auto pair = std::find_if(pairs.begin(), pairs.end(), [&](const auto &each) {
            return each->operatingSchedule == schedule(item) && each->operatingScheduleInPeak == scheduleInPeak(item);
        });
        if (pair != pairs.end())
            (*pair)->count += CountWeight(item->ItemCount());
        else
            pairs.push_back(std::make_unique<TOperatingScheduleAndCountPair>(
                schedule(item), scheduleInPeak(item), CountWeight(item->ItemCount())));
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
    // An area may stand without a file; its items are then judged as those of a site assessment.
    const TEnumFileType fileType = file ? file->FileType() : TEnumFileType::SiteAssessmentData;
    Items.clear();
    const qint32 areaWeight = CountWeight(area->AreaCount());
    GroupIndex groups(Items);
    for (TIBF_AreaItem *item : area->AreaItems()) {
        if (!IsAreaItemVisible(item, fileType, lastStageID))
            continue;
        TUniqueAreaItem &group = groups.groupFor(item, false);
        group.areaMultiplicity = areaWeight;
        group.areaItems.append(item);
        group.totalItemCount += CountWeight(item->ItemCount()) * areaWeight;
    }
    sortGroups(Items);
}

TUniqueFileItems::TUniqueFileItems(const TIBF_File *file, bool discardOperatingSchedule)
{
    Collect(file, discardOperatingSchedule);
}

// The file must not be null, unlike in the grouping of one area, where the area's file may be
// missing.
void TUniqueFileItems::Collect(const TIBF_File *file, bool discardOperatingSchedule)
{
    Items.clear();
    const qint32 lastStageID = GetLastStageID(file);
    GroupIndex groups(Items);
    for (const TIBF_Area *area : file->Areas()) {
        if (!IsAreaVisible(area))
            continue;
        const qint32 areaWeight = CountWeight(area->AreaCount());
        for (TIBF_AreaItem *item : area->AreaItems()) {
            if (!IsAreaItemVisible(item, file->FileType(), lastStageID))
                continue;
            TUniqueAreaItem &group = groups.groupFor(item, !discardOperatingSchedule);
            group.areaItems.append(item);
            // The weight is that of the item's own area: 2 pieces in an area counted 3 times and 1
            // piece in an area counted 4 times make 2 * 3 + 1 * 4 = 10. As a group can span areas
            // of different weights, areaMultiplicity stays 0 here.
            group.totalItemCount += CountWeight(item->ItemCount()) * areaWeight;
        }
    }
    sortGroups(Items);
}

} // namespace kirn
