// The recommended item of a transformation, rebuilt from its Base64 object-graph text into an area
// item of no area, and written back into that text form.
#pragma once

#include "orm/object_graph.h"

#include <QString>

namespace kirn {

class TIBF_AreaItem;

class RecommendedItem {
public:
    // An item that is not there when the text does not read as an area item (the reader logs).
    explicit RecommendedItem(const QString &itemJSON);

    TIBF_AreaItem *item() const { return m_item; }
    explicit operator bool() const { return m_item != nullptr; }
    // The item as Base64 object-graph text.
    QString ToText() const;

private:
    ObjectGraph m_graph;
    TIBF_AreaItem *m_item = nullptr;
};

} // namespace kirn
