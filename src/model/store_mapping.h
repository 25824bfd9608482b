// The mapping of the model's entity classes to the local store, made from the reflection
// registry: one table per entity class (a derived class's table holds the inherited columns too,
// so TIBF_UserExtension's rows need no join with TIVF_UserExtension's table), columns by the
// model's stored names, required columns for plain values and optional ones for nullable values,
// enumerations as value-name text, texts with their recorded width (100 unless given).
#pragma once

#include "platform/mapper/mapping_set.h"

#include <QStringView>

namespace kirn {

class ClassInfo;
class FieldInfo;
class TBOBaseObject;

// The member name under which the store reports the column of the members as the server sent them
// (TBOBaseObject::MembersAsRead) among an object's changed columns; no property has this name.
inline const QString kMembersAsReadMember = QStringLiteral("MembersAsRead");

// Every entity class known to reflection, mapped once on first use.
const mapper::MappingSet &StoreMappings();

// The mapping of one entity class; raises for a class that is not an entity.
const mapper::EntityClass &StoreClass(const ClassInfo &entityClass);
// The list mapping of a list member; none for other members.
const mapper::ListMapping *StoreList(const FieldInfo &listField);
// The column of a member or property in its class's table, for criteria; raises when it has none.
QString StoreColumn(const ClassInfo &entityClass, QStringView memberOrPropertyName);

// How the mapper passes objects around: always as the address of their TBOBaseObject.
inline void *StoreObject(TBOBaseObject *object)
{
    return object;
}
inline TBOBaseObject *ModelObject(void *object)
{
    return static_cast<TBOBaseObject *>(object);
}

} // namespace kirn
