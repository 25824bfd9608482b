// A short-lived view of one class mapping for one object or class identifier: the mapped columns
// by position, by mapped name, by column and by reflected property. The view keeps its mapping
// alive, so it stays usable across a rebuild of the table (it then shows the old mapping).
#pragma once

#include "model/area_item_class_mappings.h"

namespace kirn {

class TBOBaseObject;

class TAreaItemClassMappingAccessor {
public:
    // The mapping of the object's class identifier; valid only when the mapping's target type is
    // the stored name of the object's class ("ZAZ_AreaItem" for TIBF_AreaItem). None is invalid.
    explicit TAreaItemClassMappingAccessor(
        const TBOBaseObject *object, const TAreaItemClassMappings &mappings = areaItemClassMappings);
    // The mapping of the class identifier; valid when there is one.
    explicit TAreaItemClassMappingAccessor(
        const QString &classIdentifier, const TAreaItemClassMappings &mappings = areaItemClassMappings);

    // Every lookup answers none, 0 or empty text when the view is not valid.
    bool IsValidMapping() const { return m_isValidMapping; }
    // Set whenever the class identifier has a mapping, valid or not.
    const TAreaItemClassMapping *Mapping() const { return m_mapping.get(); }

    // The accessor at the 0-based position; raises "Argument out of range" outside the list.
    const TAreaItemPropertyMappingAccessor *GetPropertyAccessor(int index) const;
    const TAreaItemPropertyMappingAccessor *GetPropertyAccessorByReflectedProperty(const PropertyInfo *property) const;
    // The first accessor whose mapped name equals the text ignoring case.
    const TAreaItemPropertyMappingAccessor *GetPropertyAccessorByString(const QString &name) const;
    int GetPropertyCount() const;
    int PropertyCount() const { return GetPropertyCount(); }
    // The mapped name of the column ("S100_3"), ignoring case; empty when it is not mapped.
    QString GetPropertyNameByColumnName(const QString &columnName) const;

private:
    std::shared_ptr<const TAreaItemClassMapping> m_mapping;
    bool m_isValidMapping = false;
};

} // namespace kirn
