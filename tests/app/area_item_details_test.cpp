/*
 * Checks which properties of an area item class count as details, and in what order. A small item
 * class is declared with ranks that are unsorted, too high, negative and absent, and the names are
 * read back from its class info, so the first test needs no item.
 */
#include "app/area_item_details.h"

#include "model/attributes.h"
#include "model/class_builder.h"
#include "model/ibf_area_item.h"

#include <gtest/gtest.h>

namespace kirn {

namespace {
std::unique_ptr<const Attribute> Detail(qint32 index)
{
    return std::make_unique<ObjectDetailAttribute>(index);
}
} // namespace

// An item class whose details have ranks out of order, out of range and missing.
// clang-format off
#define KIRN_MEMBERS_TDetailedTestItem(E) \
    E(VALUE, QString, Wattage, Tracked, (Detail(2)), ()) \
    E(VALUE, QString, Colour, Tracked, (Detail(7)), ()) \
    E(VALUE, QString, Maker, Tracked, (Detail(-1)), ()) \
    E(VALUE, QString, Remark, Tracked, (), ()) \
    E(VALUE, QString, Size, Tracked, (Detail(1)), ())
// clang-format on

class TDetailedTestItem : public TIBF_AreaItem {
    KIRN_ENTITY(TDetailedTestItem, TIBF_AreaItem)
    KIRN_MEMBERS_TDetailedTestItem(KIRN_DECLARE)
};

KIRN_DEFINE_CLASS(TDetailedTestItem)

void TDetailedTestItem::DescribeClass(ClassBuilder<TDetailedTestItem> &builder)
{
    using namespace declare;
    KIRN_MEMBERS_TDetailedTestItem(KIRN_DESCRIBE)
}

namespace {

TEST(AreaItemDetailsTest, DetailPropertiesComeInRankOrderWithRanksLimitedToZeroToThree)
{
    // Maker's -1 counts as 0 and Colour's 7 as 3, which gives the order Maker 0, Size 1, Wattage
    // 2, Colour 3. Remark has no rank and is left out.
    EXPECT_EQ(GetAreaItemDetailPropertyNames(TDetailedTestItem::staticClassInfo()),
        QStringList({ "Maker", "Size", "Wattage", "Colour" }));
    EXPECT_EQ(GetAreaItemDetailPropertyNames(TIBF_AreaItem::staticClassInfo()), QStringList());
}

TEST(AreaItemDetailsTest, NoDetailValuesAreProduced)
{
    TDetailedTestItem item;
    item.SetWattage(QStringLiteral("40 W"));
    // Wattage holds a value here, so the empty results do not come from a blank item.
    EXPECT_EQ(GetAreaItemDetails(item), QStringList());
    EXPECT_EQ(GetAreaItemMainDetailWithName(item), QStringList({ QString(), QString() }));
}

} // namespace
} // namespace kirn
