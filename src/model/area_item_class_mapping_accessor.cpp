/*
 * Answers questions about one class's mapped columns from a mapping that is fetched from the table
 * once, at construction. The lookups check m_isValidMapping first and then work on the property
 * list in its order. The accessors they return belong to the mapping, so they must not be used
 * after its last holder is gone.
 */
#include "model/area_item_class_mapping_accessor.h"

#include "helpers/error.h"
#include "model/bo_base_object.h"
#include "model/reflection.h"

namespace kirn {

TAreaItemClassMappingAccessor::TAreaItemClassMappingAccessor(
    const TBOBaseObject *object, const TAreaItemClassMappings &mappings)
{
    if (!object)
        return;
    m_mapping = mappings.GetMapping(object->GetClassIdentifier());
    // A mapping aimed at another class stays in m_mapping, but the lookups then behave as if it
    // had no columns.
    m_isValidMapping = m_mapping && m_mapping->TargetClassName == object->GetClassInfo().name();
}

// m_mapping is declared before m_isValidMapping and is therefore set first; with the declarations
// swapped, the flag would read a pointer not yet constructed.
TAreaItemClassMappingAccessor::TAreaItemClassMappingAccessor(
    const QString &classIdentifier, const TAreaItemClassMappings &mappings)
    : m_mapping(mappings.GetMapping(classIdentifier))
    , m_isValidMapping(m_mapping != nullptr)
{
}

const TAreaItemPropertyMappingAccessor *TAreaItemClassMappingAccessor::GetPropertyAccessor(int index) const
{
    // An invalid view gives none for any index; a valid one with three columns raises for -1 and
    // for 3.
    if (!m_isValidMapping)
        return nullptr;
    if (index < 0 || size_t(index) >= m_mapping->Properties.size())
        throw Error(QStringLiteral("Argument out of range"));
    return m_mapping->Properties[size_t(index)].get();
}

const TAreaItemPropertyMappingAccessor *TAreaItemClassMappingAccessor::GetPropertyAccessorByReflectedProperty(
    const PropertyInfo *property) const
{
    if (!m_isValidMapping)
        return nullptr;
    for (const auto &accessor : m_mapping->Properties) {
        // Compares addresses, so the caller must pass the same PropertyInfo that FindProperty gave
        // when the table was built.
        if (accessor->ReflectedProperty == property)
            return accessor.get();
    }
    return nullptr;
}

const TAreaItemPropertyMappingAccessor *TAreaItemClassMappingAccessor::GetPropertyAccessorByString(
    const QString &name) const
{
    if (!m_isValidMapping)
        return nullptr;
    for (const auto &accessor : m_mapping->Properties) {
        if (accessor->Name.compare(name, Qt::CaseInsensitive) == 0)
            return accessor.get();
    }
    return nullptr;
}

int TAreaItemClassMappingAccessor::GetPropertyCount() const
{
    return m_isValidMapping ? int(m_mapping->Properties.size()) : 0;
}

QString TAreaItemClassMappingAccessor::GetPropertyNameByColumnName(const QString &columnName) const
{
    if (!m_isValidMapping)
        return QString();
    for (const auto &accessor : m_mapping->Properties) {
        if (accessor->ReflectedProperty->name().compare(columnName, Qt::CaseInsensitive) == 0)
            return accessor->Name;
    }
    return QString();
}

} // namespace kirn
