/*
 * Reads an item text into an object graph and keeps a typed pointer to its root.
 */
#include "proposal/recommended_item.h"

#include "model/ibf_area_item.h"
#include "orm/area_item_text.h"

namespace kirn {

// The graph must be built before its root is read. The cast gives null for a root of another
// class.
RecommendedItem::RecommendedItem(const QString &itemJSON)
    : m_graph(TDeSerializeStringToAreaItem(TIBF_AreaItem::staticClassInfo()).DeSerializeStringToAreaItem(itemJSON))
    , m_item(dynamic_cast<TIBF_AreaItem *>(m_graph.root()))
{
}

QString RecommendedItem::ToText() const
{
    return m_item ? AreaItemToJSONBase64(m_item) : QString();
}

} // namespace kirn
