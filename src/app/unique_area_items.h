// Area items grouped by hash (and, across a file, by operating schedule), counted with their
// quantities and the multiplicity of their areas, newest group first. Snapshots: they do not follow
// later changes; Collect builds them anew.
#pragma once

#include <QList>
#include <QString>

#include <memory>
#include <vector>

namespace kirn {

class TIBF_Area;
class TIBF_AreaItem;
class TIBF_File;

class TOperatingScheduleAndCountPair {
public:
    TOperatingScheduleAndCountPair(double operatingSchedule, double operatingScheduleInPeak, qint32 count)
        : operatingSchedule(operatingSchedule)
        , operatingScheduleInPeak(operatingScheduleInPeak)
        , count(count)
    {
    }
    explicit TOperatingScheduleAndCountPair(const TOperatingScheduleAndCountPair *other)
        : TOperatingScheduleAndCountPair(other->operatingSchedule, other->operatingScheduleInPeak, other->count)
    {
    }

    double operatingSchedule = 0;
    double operatingScheduleInPeak = 0;
    qint32 count = 0;
};

using TOperatingScheduleAndCountPairs = std::vector<std::unique_ptr<TOperatingScheduleAndCountPair>>;

class TUniqueAreaItem {
public:
    TUniqueAreaItem(const QString &hash, double operatingSchedule, double operatingScheduleInPeak)
        : hash(hash)
        , operatingSchedule(operatingSchedule)
        , operatingScheduleInPeak(operatingScheduleInPeak)
    {
    }

    qint32 GetCount() const { return totalItemCount; }
    // The item weights of the group without the area weights.
    qint32 SingleAreaGetCount() const;

    // The group's items in the order met; not owned.
    QList<TIBF_AreaItem *> areaItems;
    QString hash;
    // The schedules of the group's first item (0 when missing).
    double operatingSchedule = 0;
    double operatingScheduleInPeak = 0;
    // Item weight times area weight, summed.
    qint32 totalItemCount = 0;
    // The area weight; only the grouping of one area sets it.
    qint32 areaMultiplicity = 0;
};

// The group's items by exactly equal schedule pair, with their item weights (not area weights);
// empty for no group.
TOperatingScheduleAndCountPairs GetOperatingScheduleCountPairs(const TUniqueAreaItem *group);

// The visible items of one area by hash alone.
class TUniqueAreaItems {
public:
    explicit TUniqueAreaItems(const TIBF_Area *area);
    void Collect(const TIBF_Area *area);
    static TOperatingScheduleAndCountPairs GetOperatingScheduleCountPairs(const TUniqueAreaItem *group)
    {
        return kirn::GetOperatingScheduleCountPairs(group);
    }

    std::vector<std::unique_ptr<TUniqueAreaItem>> Items;
};

// The visible items of the visible areas of a file by hash and, unless discardOperatingSchedule,
// by exactly equal schedule pair.
class TUniqueFileItems {
public:
    TUniqueFileItems(const TIBF_File *file, bool discardOperatingSchedule);
    void Collect(const TIBF_File *file, bool discardOperatingSchedule);
    static TOperatingScheduleAndCountPairs GetOperatingScheduleCountPairs(const TUniqueAreaItem *group)
    {
        return kirn::GetOperatingScheduleCountPairs(group);
    }

    std::vector<std::unique_ptr<TUniqueAreaItem>> Items;
};

} // namespace kirn
