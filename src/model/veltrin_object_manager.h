// The object manager of the local store: the mapper's object manager on the model's entities,
// plus the two saves for entities that arrive from the server with their key. It is also the
// loader that the entities' lazy references and lists call on their first read.
#pragma once

#include "model/lazy_handles.h"
#include "platform/mapper/object_manager.h"

#include <QSet>

#include <vector>

namespace kirn {

class ClassInfo;
class TBOBaseObject;

class TVeltrinObjectManager : public mapper::ObjectManager, public LazyLoader {
public:
    explicit TVeltrinObjectManager(mapper::Database &connection);

    TBOBaseObject *Find(const ClassInfo &entityClass, const QUuid &key);
    std::vector<TBOBaseObject *> FindAll(const ClassInfo &entityClass, const mapper::Criteria &criteria = {});
    TBOBaseObject *FindFirst(const ClassInfo &entityClass, const mapper::Criteria &criteria = {});
    qint64 Count(const ClassInfo &entityClass, const mapper::Criteria &criteria = {});

    template <typename T> T *Find(const QUuid &key) { return static_cast<T *>(Find(T::staticClassInfo(), key)); }
    template <typename T> std::vector<T *> FindAll(const mapper::Criteria &criteria = {})
    {
        std::vector<T *> result;
        for (TBOBaseObject *object : FindAll(T::staticClassInfo(), criteria))
            result.push_back(static_cast<T *>(object));
        return result;
    }
    template <typename T> T *FindFirst(const mapper::Criteria &criteria = {})
    {
        return static_cast<T *>(FindFirst(T::staticClassInfo(), criteria));
    }

    void Save(TBOBaseObject *entity);
    void Update(TBOBaseObject *entity);
    void SaveOrUpdate(TBOBaseObject *entity);
    void Remove(TBOBaseObject *entity);
    // Removes them all in one transaction; those the manager does not hold are skipped.
    void RemoveAll(const std::vector<TBOBaseObject *> &entities);
    void Flush();
    void Refresh(TBOBaseObject *entity);
    // Forgets every object it holds and destroys them.
    void Clear();
    bool IsManaged(const TBOBaseObject *entity) const;

    bool IsObjectChanged(const TBOBaseObject *entity);
    // Stores the named columns of a held entity at once; its other changes wait for the flush.
    void StoreColumns(TBOBaseObject *entity, const QStringList &columnNames);
    // The manager's instance of the entity's class and key; none when it holds none.
    TBOBaseObject *GetManagedInstance(const TBOBaseObject *entity) const;
    TBOBaseObject *GetManagedInstanceForAssociations(TBOBaseObject *entity);

    // Stores a new entity that already carries the server's key; the caller flushes afterwards.
    void VeltrinSaveWithID(TBOBaseObject *entity);
    // Saves the entity once per call chain: processed collects what was met. master and deleted
    // are not used.
    void VeltrinInternalSave(
        TBOBaseObject *entity, TBOBaseObject *master, QSet<const void *> &processed, QSet<const void *> &deleted);

    TBOBaseObject *LoadReference(const ClassInfo &targetClass, const QUuid &key) override;
    void LoadList(const FieldInfo &listField, const QUuid &ownerKey, ObjectListBase &into) override;
};

} // namespace kirn
