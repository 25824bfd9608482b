// Lazy references and lists of entities. A handle holds either its loaded object (list) or what
// is still to be loaded: the key of the referenced entity, or the fact that the list's members
// have not been read. The object store installs itself as the loader when it fills a member;
// the first read loads through it. Handles never own the entities they point to: loaded entities
// belong to the store's object manager. A handle that knows its owner marks the owner changed
// (TBOBaseObject::MarkChanged) before every change of what it holds; the store's own calls
// (setPending, setLoadedItems) mark nothing.
#pragma once

#include <QList>
#include <QUuid>

#include <type_traits>

namespace kirn {

class ClassInfo;
class FieldInfo;
class TBOBaseObject;
class ObjectListBase;

// Implemented by the object store.
class LazyLoader {
public:
    virtual ~LazyLoader() = default;
    // The entity of that class and key, or none when the store holds none.
    virtual TBOBaseObject *LoadReference(const ClassInfo &targetClass, const QUuid &key) = 0;
    // Fills `into` (empty on entry) with the members of the list kept in `listField` of the owner
    // whose key is `ownerKey`, in the store's order.
    virtual void LoadList(const FieldInfo &listField, const QUuid &ownerKey, ObjectListBase &into) = 0;
};

class ReferenceBase {
public:
    using ClassOf = const ClassInfo &(*)();

    explicit ReferenceBase(ClassOf targetClass, TBOBaseObject *owner = nullptr)
        : m_targetClass(targetClass)
        , m_owner(owner)
    {
    }
    ReferenceBase(const ReferenceBase &) = delete;
    ReferenceBase &operator=(const ReferenceBase &) = delete;

    const ClassInfo &targetClass() const { return m_targetClass(); }

    // The referenced object, loaded on first access; none when the reference is empty.
    TBOBaseObject *object() const;
    // Sets the object (none empties the reference); raises for an object of another class.
    void setObject(TBOBaseObject *object);

    // For the store: the reference points at the entity of `key`, to be loaded by `loader` when
    // first read. A null key empties the reference.
    void setPending(const QUuid &key, LazyLoader *loader);
    bool isLoaded() const { return m_loader == nullptr; }
    // The object if it is loaded, without loading; none when empty or still pending.
    TBOBaseObject *loadedObject() const { return isLoaded() ? m_object : nullptr; }
    // The key still to load, or the null GUID when loaded or empty.
    QUuid pendingKey() const { return isLoaded() ? QUuid() : m_key; }
    bool isEmpty() const { return isLoaded() ? m_object == nullptr : m_key.isNull(); }
    // The loader still to ask (none when loaded): copying a reference unloaded keeps it unloaded.
    LazyLoader *pendingLoader() const { return m_loader; }

private:
    ClassOf m_targetClass;
    TBOBaseObject *m_owner;
    mutable TBOBaseObject *m_object = nullptr;
    mutable LazyLoader *m_loader = nullptr;
    QUuid m_key;
};

template <typename T> class Reference : public ReferenceBase {
public:
    explicit Reference(TBOBaseObject *owner = nullptr)
        : ReferenceBase(&T::staticClassInfo, owner)
    {
    }
    T *get() const { return static_cast<T *>(object()); }
    void set(T *value) { setObject(value); }
};

// A list of entities that does not own them. A new list is empty and loaded.
class ObjectListBase {
public:
    using ClassOf = const ClassInfo &(*)();

    explicit ObjectListBase(ClassOf elementClass, TBOBaseObject *owner = nullptr)
        : m_elementClass(elementClass)
        , m_owner(owner)
    {
    }
    ObjectListBase(const ObjectListBase &) = delete;
    ObjectListBase &operator=(const ObjectListBase &) = delete;
    virtual ~ObjectListBase() = default;

    const ClassInfo &elementClass() const { return m_elementClass(); }

    // Every read or change loads the list first.
    qsizetype count() const;
    bool isEmpty() const { return count() == 0; }
    TBOBaseObject *itemAt(qsizetype index) const;
    qsizetype indexOf(const TBOBaseObject *object) const;
    bool contains(const TBOBaseObject *object) const { return indexOf(object) >= 0; }
    // Raises for an object that is none or of another class.
    void appendObject(TBOBaseObject *object);
    void insertObject(qsizetype index, TBOBaseObject *object);
    void removeAt(qsizetype index);
    // Removes the first occurrence; false when the object is not in the list.
    bool removeObject(const TBOBaseObject *object);
    void clear();

    // For the store: the members are read by `loader` on first access (the list is emptied now).
    void setPending(const QUuid &ownerKey, const FieldInfo &listField, LazyLoader *loader);
    // For the store: the members as read from it; the list is loaded. Raises for an object of
    // another class.
    void setLoadedItems(const QList<TBOBaseObject *> &items);
    bool isLoaded() const { return m_loader == nullptr; }
    // What is still to be loaded (none, null and none when loaded): copying a list unloaded.
    LazyLoader *pendingLoader() const { return m_loader; }
    const QUuid &pendingOwnerKey() const { return m_ownerKey; }
    const FieldInfo *pendingListField() const { return m_listField; }
    // The members without loading (empty while pending).
    const QList<TBOBaseObject *> &loadedItems() const { return m_items; }

protected:
    void ensureLoaded() const;
    void checkElement(const TBOBaseObject *object) const;
    void markOwner();

    mutable QList<TBOBaseObject *> m_items;

private:
    ClassOf m_elementClass;
    TBOBaseObject *m_owner;
    mutable LazyLoader *m_loader = nullptr;
    const FieldInfo *m_listField = nullptr;
    QUuid m_ownerKey;
};

template <typename T> class ObjectList : public ObjectListBase {
public:
    explicit ObjectList(TBOBaseObject *owner = nullptr)
        : ObjectListBase(&T::staticClassInfo, owner)
    {
    }

    T *at(qsizetype index) const { return static_cast<T *>(itemAt(index)); }
    T *first() const { return at(0); }
    T *last() const { return at(count() - 1); }
    void append(T *object) { appendObject(object); }
    void insert(qsizetype index, T *object) { insertObject(index, object); }
    bool remove(const T *object) { return removeObject(object); }

    class const_iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = T *;
        using difference_type = qsizetype;
        using pointer = T **;
        using reference = T *;
        explicit const_iterator(QList<TBOBaseObject *>::const_iterator it)
            : m_it(it)
        {
        }
        T *operator*() const { return static_cast<T *>(*m_it); }
        const_iterator &operator++()
        {
            ++m_it;
            return *this;
        }
        bool operator==(const const_iterator &other) const { return m_it == other.m_it; }
        bool operator!=(const const_iterator &other) const { return m_it != other.m_it; }

    private:
        QList<TBOBaseObject *>::const_iterator m_it;
    };
    const_iterator begin() const
    {
        ensureLoaded();
        return const_iterator(m_items.cbegin());
    }
    const_iterator end() const
    {
        ensureLoaded();
        return const_iterator(m_items.cend());
    }
};

} // namespace kirn
