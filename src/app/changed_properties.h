// One changed column of an entity as the object manager reports it, with the display name its
// class mapping gives the column (empty when it gives none).
#pragma once

#include <QString>

#include <vector>

namespace kirn {

struct TChangedProperties {
    QString name;
    // The member's name without its leading "F" ("S100_1").
    QString propertyName;
    QString oldValue;
    QString newValue;
};

using TChangedPropertiesList = std::vector<TChangedProperties>;

} // namespace kirn
