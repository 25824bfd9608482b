// Questions about an item's class that the application object answers from the class mappings.
#pragma once

#include <QString>

namespace kirn {

class TIBF_AreaItem;

class TAreaItemClassMappingHelper {
public:
    // Whether the item's class has a mapping that makes it a control.
    bool IsControl(const TIBF_AreaItem &item) const;
    bool IsControl(const QString &classIdentifier) const;
};

} // namespace kirn
