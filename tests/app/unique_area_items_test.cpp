// Grouping areas and items: keys, weights, schedule pairs and the newest-first order.
#include "app/unique_area_items.h"
#include "app/unique_areas.h"
#include "fixtures/case_store.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace kirn;

namespace {

class UniqueAreaItemsTest : public testing::Test {
protected:
    // The minute sets the modification date and so the place in the newest-first order. The
    // in-peak schedule is half of the given one, so 1000 gives 500.
    TIBF_AreaItem *item(TIBF_Area *area, const char *hash, Nullable<qint32> count, double schedule, int minute)
    {
        TIBF_AreaItem *made = cases.newItem(area, QString::fromLatin1(hash), count);
        made->SetAreaItemHashID(QString::fromLatin1(hash));
        made->SetOperating_Schedule(schedule);
        made->SetOperating_ScheduleInPeak(schedule / 2);
        made->SetLastModifiedDate(DateTime::fromDateAndTime(QDate(2026, 5, 1), QTime(10, minute)));
        return made;
    }

    CaseStore cases;
    // Declared after cases because its initialiser calls it.
    TIBF_File *file = cases.newFile();
};

struct GroupView {
    QString hash;
    qsizetype members;
    qint32 total;
    friend bool operator==(const GroupView &, const GroupView &) = default;
};

// GoogleTest finds this by argument-dependent lookup and prints a failing group as, for example, A
// x2 =16.
void PrintTo(const GroupView &group, std::ostream *out)
{
    *out << group.hash.toStdString() << " x" << group.members << " =" << group.total;
}

// Keeps the order of the groups, so comparing views also checks the sorting.
std::vector<GroupView> view(const std::vector<std::unique_ptr<TUniqueAreaItem>> &groups)
{
    std::vector<GroupView> views;
    for (const auto &group : groups)
        views.push_back({ group->hash, group->areaItems.size(), group->totalItemCount });
    return views;
}

} // namespace

TEST_F(UniqueAreaItemsTest, OneAreaGroupsByHashAloneWithAreaAndItemWeights)
{
    // The area counts four times. Group A holds a count of 3 and a missing one that weighs 1, so 4
    // x (3 + 1) = 16. B has -1, which also weighs 1, giving 4.
    TIBF_Area *area = cases.newArea(file, QStringLiteral("Hall"), 4);
    TIBF_AreaItem *first = item(area, "A", 3, 1000, 1);
    item(area, "A", {}, 2000, 2); // other schedule, same group
    item(area, "B", -1, 1000, 5);
    TUniqueAreaItems groups(area);
    // Newest first: B (10:05) before A (its first item, 10:01).
    EXPECT_EQ(view(groups.Items), (std::vector<GroupView> { { "B", 1, 4 }, { "A", 2, 16 } }));
    const TUniqueAreaItem &a = *groups.Items[1];
    EXPECT_EQ(a.areaItems.first(), first);
    // The group shows the schedule of its first item, although its second item has 2000.
    EXPECT_EQ(a.operatingSchedule, 1000);
    EXPECT_EQ(a.operatingScheduleInPeak, 500);
    EXPECT_EQ(a.areaMultiplicity, 4);
    EXPECT_EQ(a.GetCount(), 16);
    // Leaves the area's weight out: 3 + 1 = 4, against 16 for GetCount().
    EXPECT_EQ(a.SingleAreaGetCount(), 4);

    // Splits the group again by schedule, which the grouping by hash had merged.
    const TOperatingScheduleAndCountPairs pairs = TUniqueAreaItems::GetOperatingScheduleCountPairs(&a);
    ASSERT_EQ(pairs.size(), 2u);
    EXPECT_EQ(pairs[0]->operatingSchedule, 1000);
    EXPECT_EQ(pairs[0]->count, 3); // area weight not applied
    EXPECT_EQ(pairs[1]->operatingSchedule, 2000);
    EXPECT_EQ(pairs[1]->operatingScheduleInPeak, 1000);
    EXPECT_EQ(pairs[1]->count, 1);
    EXPECT_TRUE(TUniqueAreaItems::GetOperatingScheduleCountPairs(nullptr).empty());
    const TOperatingScheduleAndCountPair copy(pairs[1].get());
    EXPECT_EQ(copy.operatingScheduleInPeak, 1000);
}

TEST_F(UniqueAreaItemsTest, AreaMultiplicityIsOneBelowTwo)
{
    const std::pair<Nullable<qint32>, qint32> table[] = { { 1, 1 }, { 0, 1 }, { {}, 1 }, { 2, 2 } };
    for (const auto &[count, expected] : table) {
        TIBF_Area *area = cases.newArea(file, QStringLiteral("Room"), count);
        item(area, "A", 1, 0, 0);
        // The item itself weighs 1, and an area count of 1, 0 or none gives a multiplicity of 1.
        EXPECT_EQ(TUniqueAreaItems(area).Items.front()->areaMultiplicity, expected);
    }
}

TEST_F(UniqueAreaItemsTest, FileGroupsBySchedulesUnlessDiscardedAndSkipsDeletedAreas)
{
    TIBF_Area *hall = cases.newArea(file, QStringLiteral("Hall"), 4);
    item(hall, "A", 3, 1000, 1);
    item(hall, "A", 1, 2000, 2);
    TIBF_Area *gone = cases.newArea(file, QStringLiteral("Gone"));
    item(gone, "A", 9, 1000, 3);
    SetObjectState(gone, JSONModel_AreaItemObjectState::iosDeleted);
    TIBF_Area *office = cases.newArea(file, QStringLiteral("Office"));
    TIBF_AreaItem *deleted = item(office, "C", 1, 0, 9);
    SetObjectState(deleted, JSONModel_AreaItemObjectState::iosDeleted);

    TUniqueFileItems bySchedule(file, false);
    // The two schedules keep the items of one hash apart: 4 x 1 = 4 for the newer and 4 x 3 = 12
    // for the older. The 9 of the deleted area and the deleted item C are missing.
    EXPECT_EQ(view(bySchedule.Items), (std::vector<GroupView> { { "A", 1, 4 }, { "A", 1, 12 } }));
    EXPECT_EQ(bySchedule.Items[0]->operatingSchedule, 2000);
    // A grouping over a whole file leaves this at 0; the weight of each area is already in the
    // totals.
    EXPECT_EQ(bySchedule.Items[0]->areaMultiplicity, 0);
    // With schedules discarded the same two items form one group, 4 + 12 = 16.
    TUniqueFileItems byHash(file, true);
    EXPECT_EQ(view(byHash.Items), (std::vector<GroupView> { { "A", 2, 16 } }));

    // The grouping of the deleted area itself counts its items (they are visible with their area).
    EXPECT_EQ(view(TUniqueAreaItems(gone).Items), (std::vector<GroupView> { { "A", 1, 9 } }));
}

TEST_F(UniqueAreaItemsTest, GroupsCollectTheirItemsAcrossAreasInTheOrderMet)
{
    // All items share one date, so the groups stay in the order their first items were met.
    const double nan = std::nan("");
    const struct {
        const char *area;
        const char *hash;
        double schedule;
        double inPeak;
    } items[] = {
        { "Hall", "A", 1000, 500 },
        { "Hall", "B", 1000, 500 },
        { "Hall", "A", 2000, 500 },
        { "Hall", "A", 1000, 500 },
        { "Office", "B", 1000, 500 },
        { "Office", "A", 0, 0 },
        { "Office", "A", -0.0, -0.0 }, // equal to 0
        { "Office", "C", nan, 0 }, // not equal to itself: joins nothing
        { "Office", "C", nan, 0 },
        { "Office", "A", 1000, 600 },
    };
    TIBF_Area *hall = cases.newArea(file, QStringLiteral("Hall"));
    TIBF_Area *office = cases.newArea(file, QStringLiteral("Office"), 2);
    for (const auto &each : items) {
        TIBF_AreaItem *made = item(QLatin1String(each.area) == "Hall" ? hall : office, each.hash, 1, 0, 0);
        // Both values are set again because the helper would make the second half of the first.
        made->SetOperating_Schedule(each.schedule);
        made->SetOperating_ScheduleInPeak(each.inPeak);
    }

    const TUniqueFileItems bySchedule(file, false);
    // An item weighs 1 in Hall and 2 in Office. The first A group has two Hall items, 1 + 1 = 2; B
    // has one in each area, 1 + 2 = 3; the A group with schedule 0 has two Office items, 2 + 2 =
    // 4. Both schedules must match, so 1000 with 600 stands alone.
    EXPECT_EQ(view(bySchedule.Items),
        (std::vector<GroupView> {
            { "A", 2, 2 }, { "B", 2, 3 }, { "A", 1, 1 }, { "A", 2, 4 }, { "C", 1, 2 }, { "C", 1, 2 }, { "A", 1, 2 } }));
    std::vector<double> schedules;
    for (const auto &group : bySchedule.Items)
        schedules.push_back(group->operatingScheduleInPeak);
    EXPECT_EQ(schedules, (std::vector<double> { 500, 500, 500, 0, 0, 0, 600 }));
    EXPECT_EQ(bySchedule.Items[1]->areaItems.last()->Area(), office);

    const TUniqueFileItems byHash(file, true);
    // By hash, A collects three items from each area, 3 x 1 + 3 x 2 = 9. The two C items now join,
    // because their schedules are not compared.
    EXPECT_EQ(view(byHash.Items), (std::vector<GroupView> { { "A", 6, 9 }, { "B", 2, 3 }, { "C", 2, 4 } }));
    EXPECT_TRUE(std::isnan(byHash.Items[2]->operatingSchedule));

    const TUniqueAreaItems officeGroups(office);
    // Within Office alone B was met first, so it leads here, although A leads in the file.
    EXPECT_EQ(view(officeGroups.Items), (std::vector<GroupView> { { "B", 1, 2 }, { "A", 3, 6 }, { "C", 2, 4 } }));
    EXPECT_EQ(officeGroups.Items[1]->operatingSchedule, 0);
}

TEST_F(UniqueAreaItemsTest, AreasGroupByCompareIDDeletedOnesIncluded)
{
    EXPECT_TRUE(TUniqueAreas(file).Items.empty());
    EXPECT_TRUE(TUniqueFileItems(file, true).Items.empty());
    TIBF_Area *a = cases.newArea(file, QStringLiteral("A"));
    TIBF_Area *b = cases.newArea(file, QStringLiteral("B"));
    TIBF_Area *c = cases.newArea(file, QStringLiteral("C"));
    // Only c is given a compare ID here; a and b keep the same value and therefore share a group.
    c->SetCompareID(QUuid(QStringLiteral("{11111111-2222-3333-4444-555555555555}")));
    SetObjectState(b, JSONModel_AreaItemObjectState::iosDeleted);
    // The group of c comes first because February is newer than January.
    a->SetLastModifiedDate(DateTime::fromDateAndTime(QDate(2026, 1, 1)));
    c->SetLastModifiedDate(DateTime::fromDateAndTime(QDate(2026, 2, 1)));
    TUniqueAreas groups(file);
    ASSERT_EQ(groups.Items.size(), 2u);
    EXPECT_EQ(groups.Items[0]->hash, QStringLiteral("{11111111-2222-3333-4444-555555555555}"));
    EXPECT_EQ(groups.Items[1]->hash, QStringLiteral("{00000000-0000-0000-0000-000000000000}"));
    // The deleted area b is still listed, unlike in the grouping of a file's items, which skips
    // deleted areas.
    EXPECT_EQ(groups.Items[1]->areas, QList<TIBF_Area *>({ a, b }));
}
