/*
 * Reads the reflection data of an item class to find the properties marked as details and orders
 * them by rank. The names depend on the class alone, and the main detail pairs the first of them
 * with the first value.
 */
#include "app/area_item_details.h"

#include "model/attributes.h"
#include "model/ibf_area_item.h"
#include "model/reflection.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace kirn {

QStringList GetAreaItemDetailPropertyNames(const ClassInfo &classInfo)
{
    std::vector<std::pair<int, QString>> ranked;
    for (const PropertyInfo *property : classInfo.properties()) {
        const ObjectDetailAttribute *detail = property->GetCustomAttribute<ObjectDetailAttribute>();
        if (detail == nullptr || !property->isReadable())
            continue;
        ranked.emplace_back(std::clamp(int(detail->index), 0, 3), property->name());
    }
    // A stable sort keeps properties of equal rank in the order of the class; clamping makes such
    // ties, as ranks 3 and 7 both become 3.
    std::stable_sort(ranked.begin(), ranked.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    QStringList names;
    for (const auto &[rank, name] : ranked)
        names << name;
    return names;
}

QStringList GetAreaItemDetails(const TIBF_AreaItem &)
{
    return {};
}

QStringList GetAreaItemMainDetailWithName(const TIBF_AreaItem &item)
{
    const QStringList names = GetAreaItemDetailPropertyNames(item.GetClassInfo());
    const QStringList values = GetAreaItemDetails(item);
    // Both branches return two texts, so a caller may read both positions without checking.
    if (names.isEmpty() || values.isEmpty())
        return { QString(), QString() };
    return { names.first(), values.first() };
}

} // namespace kirn
