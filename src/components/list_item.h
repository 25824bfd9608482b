// A row of the list control: an ordered list of named drawing objects that it owns, its height,
// its purpose (normal row, header, footer) and the update nesting that batches repaints.
#pragma once

#include "components/list_types.h"

#include <QPointF>
#include <QString>
#include <Qt>

#include <memory>
#include <vector>

namespace kirn {

class ListItemParent;
class TVOListItem;
class TVOListItemObject;

// The view on a row's object list; it keeps no list of its own.
class TVOListItemObjects {
public:
    explicit TVOListItemObjects(TVOListItem *owner);
    virtual ~TVOListItemObjects() = default;

    TVOListItem *Owner() const { return m_owner; }

    // The number of objects, after the row created its objects.
    int Count() const;
    // The object at the index, without creating objects first.
    TVOListItemObject *GetObject(int index) const;
    // Appends the object and returns its index; the row owns it from then on.
    int Add(std::unique_ptr<TVOListItemObject> item);
    // Empties the row's list, freeing the objects.
    virtual void Clear();
    // Removes the object at the index and frees it.
    void Delete(int index);
    // Appends the object when it is not yet in the list; the row owns it from then on.
    void Include(std::unique_ptr<TVOListItemObject> item);
    // Takes the object out of the list without freeing it: the caller receives it.
    std::unique_ptr<TVOListItemObject> Exclude(TVOListItemObject *item);
    // The first object with exactly this name (case-sensitive), or none.
    TVOListItemObject *FindObject(const QString &name) const;
    // As FindObject, but raises "Item not found" when there is none.
    TVOListItemObject *ObjectByName(const QString &name) const;

    // The first object with exactly this name when it is of class T or a descendant, else none.
    template <typename T> T *FindObjectT(const QString &name) const { return dynamic_cast<T *>(FindObject(name)); }

private:
    TVOListItem *m_owner;
};

class TVOListItem {
public:
    TVOListItem();
    virtual ~TVOListItem();
    TVOListItem(const TVOListItem &) = delete;
    TVOListItem &operator=(const TVOListItem &) = delete;

    ListItemParent *Parent() const { return m_parent; }
    void SetParent(ListItemParent *parent) { m_parent = parent; }

    // The number of objects (the row creates its objects first).
    int Count();
    TVOListItemObjects &Objects();

    int Height() const { return m_height; }
    void SetHeight(int value);
    TVOListItemPurpose Purpose() const { return m_purpose; }
    virtual void SetPurpose(TVOListItemPurpose value);

    // Index of the header of the row's section among the active rows, -1 for none (the control keeps it).
    int HeaderRef() const { return m_headerRef; }
    void SetHeaderRef(int value) { m_headerRef = value; }

    virtual void InvalidateHeights() { }
    virtual void Repaint();
    // Creates the row's objects on demand (nothing in a bare row).
    virtual void CreateObjects() { }

    void BeginUpdate() { ++m_updating; }
    void EndUpdate();
    void Invalidate();

    // The first object that answers for the point, in list order.
    TVOListItemObject *ObjectAtPoint(QPointF point) const;
    // Offers a press to the visible objects in list order; true when one accepted it.
    bool MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, QPointF mousePos);
    void MouseMove(Qt::KeyboardModifiers shift, QPointF mousePos);
    void MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, QPointF mousePos);
    // The row became selected: every visible object hears of it.
    void MouseSelect();
    // A visible glyph button is clicked when the row is selected.
    bool HasClickOnSelectItems() const;

protected:
    // The view class of the object list.
    virtual std::unique_ptr<TVOListItemObjects> ListItemObjectsClass();

private:
    friend class TVOListItemObjects;

    std::vector<std::unique_ptr<TVOListItemObject>> m_itemList;
    int m_height = 0;
    TVOListItemPurpose m_purpose = TVOListItemPurpose::None;
    int m_updating = 0;
    bool m_needRepaint = false;
    std::unique_ptr<TVOListItemObjects> m_objects;
    ListItemParent *m_parent = nullptr;
    int m_headerRef = -1;
};

} // namespace kirn
