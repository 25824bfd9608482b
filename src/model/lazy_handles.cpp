/*
 * Defers loading until a handle is read: a set loader pointer means pending, a null one means
 * loaded. The store sets a handle pending with a key and loader; the first read calls that loader,
 * checks the class of what it returns and then serves the stored pointers. A failed load leaves
 * the handle pending, so a later read tries again.
 */
#include "model/lazy_handles.h"

#include "helpers/error.h"
#include "model/bo_base_object.h"
#include "model/reflection.h"

namespace kirn {

namespace {

void checkClass(const ClassInfo &expected, const TBOBaseObject *object)
{
    // A null object passes, which lets references be empty; lists refuse null separately on
    // insertion.
    if (object && !object->GetClassInfo().inheritsFrom(expected))
        throw Error(QStringLiteral("Object of class %1 where %2 is expected")
                        .arg(object->GetClassInfo().name(), expected.name()));
}

} // namespace

TBOBaseObject *ReferenceBase::object() const
{
    if (m_loader) {
        LazyLoader *loader = m_loader;
        // The loader is dropped only after the load and the class check succeed. Until then,
        // reading this same reference inside LoadReference would start another load.
        TBOBaseObject *loaded = loader->LoadReference(targetClass(), m_key);
        checkClass(targetClass(), loaded);
        m_object = loaded;
        m_loader = nullptr;
    }
    return m_object;
}

void ReferenceBase::setObject(TBOBaseObject *object)
{
    // Checked before the owner is marked, so a rejected object changes nothing.
    checkClass(targetClass(), object);
    if (m_owner)
        m_owner->MarkChanged();
    m_object = object;
    m_loader = nullptr;
    m_key = QUuid();
}

void ReferenceBase::setPending(const QUuid &key, LazyLoader *loader)
{
    m_object = nullptr;
    m_key = key;
    // With a null key there is nothing to fetch, so the reference counts as loaded and empty.
    m_loader = key.isNull() ? nullptr : loader;
}

qsizetype ObjectListBase::count() const
{
    ensureLoaded();
    return m_items.size();
}

TBOBaseObject *ObjectListBase::itemAt(qsizetype index) const
{
    ensureLoaded();
    if (index < 0 || index >= m_items.size())
        throw Error(QStringLiteral("List index out of bounds (%1)").arg(index));
    return m_items.at(index);
}

qsizetype ObjectListBase::indexOf(const TBOBaseObject *object) const
{
    ensureLoaded();
    return m_items.indexOf(const_cast<TBOBaseObject *>(object));
}

void ObjectListBase::appendObject(TBOBaseObject *object)
{
    insertObject(count(), object);
}

void ObjectListBase::insertObject(qsizetype index, TBOBaseObject *object)
{
    ensureLoaded();
    if (!object)
        throw Error(QStringLiteral("A list of %1 cannot hold nil").arg(elementClass().name()));
    checkElement(object);
    // An index equal to the size is allowed and appends: with three members, 0 to 3 are valid.
    if (index < 0 || index > m_items.size())
        throw Error(QStringLiteral("List index out of bounds (%1)").arg(index));
    markOwner();
    m_items.insert(index, object);
}

void ObjectListBase::removeAt(qsizetype index)
{
    // Called for its effects: it loads the list and raises on a bad index before the owner is
    // marked.
    itemAt(index);
    markOwner();
    m_items.removeAt(index);
}

bool ObjectListBase::removeObject(const TBOBaseObject *object)
{
    const qsizetype index = indexOf(object);
    if (index < 0)
        return false;
    removeAt(index);
    return true;
}

void ObjectListBase::clear()
{
    markOwner();
    // Dropping the loader discards pending members without reading them; otherwise the next read
    // would bring them back.
    m_loader = nullptr;
    m_items.clear();
}

void ObjectListBase::setLoadedItems(const QList<TBOBaseObject *> &items)
{
    // All members are checked before any state changes, so one wrong class leaves the list as it
    // was.
    for (const TBOBaseObject *object : items)
        checkElement(object);
    m_loader = nullptr;
    m_items = items;
}

void ObjectListBase::markOwner()
{
    // The members' own list columns follow from the owner's lists: the store compares them when
    // it compares the owner.
    if (m_owner)
        m_owner->MarkChanged();
}

void ObjectListBase::setPending(const QUuid &ownerKey, const FieldInfo &listField, LazyLoader *loader)
{
    m_items.clear();
    m_ownerKey = ownerKey;
    m_listField = &listField;
    m_loader = loader;
}

void ObjectListBase::ensureLoaded() const
{
    if (!m_loader)
        return;
    LazyLoader *loader = m_loader;
    m_loader = nullptr; // a loader that reads the list again must not recurse
    QList<TBOBaseObject *> loaded;
    std::swap(loaded, m_items);
    try {
        loader->LoadList(*m_listField, m_ownerKey, const_cast<ObjectListBase &>(*this));
        for (const TBOBaseObject *object : m_items)
            checkElement(object);
    } catch (...) {
        // Drops a partly filled list and restores the loader, so that an incomplete result is not
        // taken for the whole list.
        m_items.clear();
        m_loader = loader;
        throw;
    }
}

void ObjectListBase::checkElement(const TBOBaseObject *object) const
{
    checkClass(elementClass(), object);
}

} // namespace kirn
