/*
 * Describes the recently used item to reflection and the store, and registers the classes that the
 * store keeps for itself.
 */
#include "model/vo_recently_used_area_item.h"

#include "model/bo_table_hash.h"
#include "model/vo_file_base_copy.h"
#include "model/vo_settings.h"

namespace kirn {

KIRN_DEFINE_CLASS(TVORecentlyUsedAreaItem)

void TVORecentlyUsedAreaItem::DescribeClass(ClassBuilder<TVORecentlyUsedAreaItem> &builder)
{
    using namespace declare;
    builder.classAttributes(specs(StandAlonePersistence, Entity, Automapping, Id, DisplayName("Recently Used Items"),
        DisplayGroupOrder("Content")));
    builder.key(QStringLiteral("VORecentlyUsedAreaItem_ID"));
    // The order set after the members names all nine by field name, with the leading "F", and
    // differs from their declaration: FDetail2 comes first, FTitle third. A renamed member must be
    // renamed there too.
    KIRN_MEMBERS_TVORecentlyUsedAreaItem(KIRN_DESCRIBE)
        builder.memberOrder({ QStringLiteral("FDetail2"), QStringLiteral("FDetail1"), QStringLiteral("FTitle"),
            QStringLiteral("FTag"), QStringLiteral("FLastUsed"), QStringLiteral("FIsControlItem"),
            QStringLiteral("FJSONContent"), QStringLiteral("FHashID"), QStringLiteral("FItemClassName") });
}

void RegisterStoreClasses()
{
    RegisterSettingsClasses();
    RegisterClass<TVORecentlyUsedAreaItem>();
    RegisterClass<TBOTableHash>();
    RegisterClass<TVOFileBaseCopy>();
}

} // namespace kirn
