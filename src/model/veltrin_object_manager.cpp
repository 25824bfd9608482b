/*
 * Translates between the model's entities and the mapper, which hands objects over as untyped
 * pointers. On the way in, StoreClass and StoreObject supply the mapper's view of a class or
 * entity; on the way out, ModelObject turns the pointer back into a TBOBaseObject. Many methods
 * are just this translation, while the save with ID, the lookup of a managed instance and the lazy
 * list load add steps of their own.
 */
#include "model/veltrin_object_manager.h"

#include "helpers/error.h"
#include "model/bo_base_object.h"
#include "model/reflection.h"
#include "model/store_mapping.h"

namespace kirn {

TVeltrinObjectManager::TVeltrinObjectManager(mapper::Database &connection)
    : mapper::ObjectManager(connection, StoreMappings())
{
}

TBOBaseObject *TVeltrinObjectManager::Find(const ClassInfo &entityClass, const QUuid &key)
{
    return ModelObject(find(StoreClass(entityClass), key));
}

std::vector<TBOBaseObject *> TVeltrinObjectManager::FindAll(
    const ClassInfo &entityClass, const mapper::Criteria &criteria)
{
    std::vector<TBOBaseObject *> result;
    for (void *object : list(StoreClass(entityClass), criteria))
        result.push_back(ModelObject(object));
    return result;
}

TBOBaseObject *TVeltrinObjectManager::FindFirst(const ClassInfo &entityClass, const mapper::Criteria &criteria)
{
    return ModelObject(first(StoreClass(entityClass), criteria));
}

qint64 TVeltrinObjectManager::Count(const ClassInfo &entityClass, const mapper::Criteria &criteria)
{
    return count(StoreClass(entityClass), criteria);
}

void TVeltrinObjectManager::Save(TBOBaseObject *entity)
{
    save(StoreObject(entity));
}

void TVeltrinObjectManager::Update(TBOBaseObject *entity)
{
    update(StoreObject(entity));
}

void TVeltrinObjectManager::SaveOrUpdate(TBOBaseObject *entity)
{
    saveOrUpdate(StoreObject(entity));
}

void TVeltrinObjectManager::Remove(TBOBaseObject *entity)
{
    remove(StoreObject(entity));
}

void TVeltrinObjectManager::RemoveAll(const std::vector<TBOBaseObject *> &entities)
{
    // A vector of entity pointers does not convert to a vector of void pointers, so a second one
    // is built, element by element.
    removeAll(std::vector<void *>(entities.begin(), entities.end()));
}

void TVeltrinObjectManager::Flush()
{
    flush();
}

void TVeltrinObjectManager::Refresh(TBOBaseObject *entity)
{
    refresh(StoreObject(entity));
}

void TVeltrinObjectManager::Clear()
{
    clear();
}

bool TVeltrinObjectManager::IsManaged(const TBOBaseObject *entity) const
{
    return isManaged(entity);
}

bool TVeltrinObjectManager::IsObjectChanged(const TBOBaseObject *entity)
{
    return isObjectChanged(entity);
}

void TVeltrinObjectManager::StoreColumns(TBOBaseObject *entity, const QStringList &columnNames)
{
    // A null entity is ignored here, before the mapper is called.
    if (entity)
        storeFields(StoreObject(entity), columnNames);
}

TBOBaseObject *TVeltrinObjectManager::GetManagedInstance(const TBOBaseObject *entity) const
{
    if (!entity)
        return nullptr;
    // Class and key are read from the given entity, so a separate copy with the same class and key
    // leads to the instance the manager holds.
    const ClassInfo &classInfo = entity->GetClassInfo();
    return ModelObject(managedInstance(StoreClass(classInfo), classInfo.keyOf(*entity)));
}

TBOBaseObject *TVeltrinObjectManager::GetManagedInstanceForAssociations(TBOBaseObject *entity)
{
    return ModelObject(replaceWithManagedInstances(StoreObject(entity)));
}

void TVeltrinObjectManager::VeltrinSaveWithID(TBOBaseObject *entity)
{
    // The sets are new for each call, so an entity met in an earlier save is not taken as
    // processed in this one. To save several entities as one chain, call VeltrinInternalSave with
    // a shared processed set.
    QSet<const void *> processed;
    QSet<const void *> deleted;
    VeltrinInternalSave(entity, nullptr, processed, deleted);
}

void TVeltrinObjectManager::VeltrinInternalSave(
    TBOBaseObject *entity, TBOBaseObject *, QSet<const void *> &processed, QSet<const void *> &)
{
    internalSave(StoreObject(entity), processed);
}

TBOBaseObject *TVeltrinObjectManager::LoadReference(const ClassInfo &targetClass, const QUuid &key)
{
    return ModelObject(loadReference(StoreClass(targetClass), key));
}

void TVeltrinObjectManager::LoadList(const FieldInfo &listField, const QUuid &ownerKey, ObjectListBase &into)
{
    const mapper::ListMapping *list = StoreList(listField);
    // A field without a list mapping raises the error before anything is read, and the target list
    // stays as it was.
    if (!list)
        throw Error(QStringLiteral("%1 is not a stored list").arg(listField.name()));
    // The items are collected first and handed over in one call, so a load that throws part-way
    // leaves the target list untouched.
    QList<TBOBaseObject *> members;
    for (void *item : loadListItems(*list, ownerKey))
        members.append(ModelObject(item));
    into.setLoadedItems(members);
}

} // namespace kirn
