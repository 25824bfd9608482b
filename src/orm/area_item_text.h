// Area items kept as one piece of text (catalog rows, recommended-item templates, item copies):
// the item's object-graph JSON as Base64 with 76-character lines, its two writers and its reader.
#pragma once

#include "orm/object_graph.h"

#include <QString>

#include <memory>
#include <vector>

namespace kirn {

class ClassInfo;
class ReflectedObject;
class TBOBaseObject;

// The item's own values only: written without "FControlledItems", "FArea" and "FOrganization".
QString SerializeAreaItemToString(TBOBaseObject *item);
// The item with everything it reaches (its area, that area's file and all below it).
QString AreaItemToJSONBase64(TBOBaseObject *item);

class TDeSerializeStringToAreaItem {
public:
    // itemClass: the class of the items read (the area-item class).
    explicit TDeSerializeStringToAreaItem(const ClassInfo &itemClass);

    // A new item read from an area-item text (the graph's root, with every object the text names
    // made new alongside it); none, with a log line, when the text is not JSON or its JSON does not
    // read as an item.
    ObjectGraph DeSerializeStringToAreaItem(const QString &text) const;
    // The same from the JSON text itself.
    ObjectGraph ReadAreaItemJson(QString json) const;

private:
    const ClassInfo &m_itemClass;
};

} // namespace kirn
