/*
 * Owns the objects of one list row and passes pointer events, hit tests and repaint requests
 * between them and the list. TVOListItemObjects has no storage of its own: it works on the row's
 * m_itemList and so must not outlive the row. Its Count has the row create its objects first,
 * while look-ups and edits take the list as it stands. Repaint requests made during an update are
 * held back and merged into one.
 */
#include "components/list_item.h"

#include "components/list_errors.h"
#include "components/list_item_glyph_button.h"
#include "components/list_item_object.h"
#include "components/list_view_controller.h"

#include <algorithm>

namespace kirn {

TVOListItemObjects::TVOListItemObjects(TVOListItem *owner)
    : m_owner(owner)
{
}

int TVOListItemObjects::Count() const
{
    // GetObject doesn't do this, so a loop that asks for Count first also makes sure the objects
    // exist.
    m_owner->CreateObjects();
    return static_cast<int>(m_owner->m_itemList.size());
}

TVOListItemObject *TVOListItemObjects::GetObject(int index) const
{
    const auto &list = m_owner->m_itemList;
    if (index < 0 || index >= static_cast<int>(list.size()))
        throw ListIndexError(index);
    return list[static_cast<size_t>(index)].get();
}

int TVOListItemObjects::Add(std::unique_ptr<TVOListItemObject> item)
{
    auto &list = m_owner->m_itemList;
    // A null item is stored like any other; FindObject, the hit test and the pointer loops skip
    // such entries.
    list.push_back(std::move(item));
    return static_cast<int>(list.size()) - 1;
}

void TVOListItemObjects::Clear()
{
    // Moved out first: an object's destructor must not see a half-emptied list.
    auto objects = std::move(m_owner->m_itemList);
    m_owner->m_itemList.clear();
}

void TVOListItemObjects::Delete(int index)
{
    auto &list = m_owner->m_itemList;
    if (index < 0 || index >= static_cast<int>(list.size()))
        throw ListIndexError(index);
    // Taken out before the erase, so the object is destroyed on return, when the list is already
    // consistent again.
    auto object = std::move(list[static_cast<size_t>(index)]);
    list.erase(list.begin() + index);
}

void TVOListItemObjects::Include(std::unique_ptr<TVOListItemObject> item)
{
    if (!item)
        return;
    auto &list = m_owner->m_itemList;
    const bool present
        = std::any_of(list.begin(), list.end(), [&](const auto &object) { return object.get() == item.get(); });
    // Letting the pointer go out of scope instead would delete an object the list still holds.
    if (present) {
        (void)item.release(); // already owned by this row
        return;
    }
    list.push_back(std::move(item));
}

// Ownership passes to the caller, so ignoring the result destroys the object. An object that isn't
// in this row gives null and leaves the list alone.
std::unique_ptr<TVOListItemObject> TVOListItemObjects::Exclude(TVOListItemObject *item)
{
    auto &list = m_owner->m_itemList;
    auto found = std::find_if(list.begin(), list.end(), [&](const auto &object) { return object.get() == item; });
    if (found == list.end())
        return nullptr;
    auto object = std::move(*found);
    list.erase(found);
    return object;
}

// Names needn't be unique: the first match in list order wins. Use ObjectByName where a missing
// object is an error.
TVOListItemObject *TVOListItemObjects::FindObject(const QString &name) const
{
    for (const auto &object : m_owner->m_itemList)
        if (object && object->Name() == name)
            return object.get();
    return nullptr;
}

TVOListItemObject *TVOListItemObjects::ObjectByName(const QString &name) const
{
    TVOListItemObject *object = FindObject(name);
    if (!object)
        throw ListError(QStringLiteral("Item not found"));
    return object;
}

TVOListItem::TVOListItem() = default;

TVOListItem::~TVOListItem()
{
    // The objects go before the view on them.
    auto objects = std::move(m_itemList);
    objects.clear();
    m_objects.reset();
}

TVOListItemObjects &TVOListItem::Objects()
{
    // The view is made on first use and then kept until the row is destroyed.
    if (!m_objects)
        m_objects = ListItemObjectsClass();
    return *m_objects;
}

std::unique_ptr<TVOListItemObjects> TVOListItem::ListItemObjectsClass()
{
    return std::make_unique<TVOListItemObjects>(this);
}

int TVOListItem::Count()
{
    return Objects().Count();
}

void TVOListItem::SetHeight(int value)
{
    // Clamped before the comparison, so -5 on a row of height 0 counts as no change.
    value = std::max(value, 0);
    if (value == m_height)
        return;
    m_height = value;
    // A row without a parent just stores its height.
    if (m_parent)
        InvalidateHeights();
}

void TVOListItem::SetPurpose(TVOListItemPurpose value)
{
    if (value == m_purpose)
        return;
    m_purpose = value;
    InvalidateHeights();
}

void TVOListItem::Repaint()
{
    if (m_parent)
        m_parent->RepaintControl();
}

void TVOListItem::EndUpdate()
{
    // A surplus call is ignored, which keeps the counter from dropping below zero.
    if (m_updating == 0)
        return;
    --m_updating;
    // With m_updating at 2 and three calls to Invalidate, the first EndUpdate does nothing visible
    // and the second repaints once. The counter is already 0 here, so Invalidate goes straight
    // through to Repaint.
    if (m_updating == 0 && m_needRepaint) {
        m_needRepaint = false;
        Invalidate();
    }
}

void TVOListItem::Invalidate()
{
    if (m_updating > 0) {
        m_needRepaint = true;
        return;
    }
    Repaint();
}

// Objects are asked from the front of the list, so where two overlap the earlier one is found.
TVOListItemObject *TVOListItem::ObjectAtPoint(QPointF point) const
{
    for (const auto &object : m_itemList)
        if (object)
            if (TVOListItemObject *found = object->ObjectAtPoint(point))
                return found;
    return nullptr;
}

// The first visible object that accepts the press ends the search, and true tells the caller it
// was taken. Moves and releases go to every visible object instead, so one that was pressed also
// hears of a release outside it.
bool TVOListItem::MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, QPointF mousePos)
{
    // Indexes, not iterators: a handler may change the row's objects.
    for (size_t i = 0; i < m_itemList.size(); ++i)
        if (TVOListItemObject *object = m_itemList[i].get();
            object && object->Visible() && object->MouseDown(button, shift, mousePos))
            return true;
    return false;
}

void TVOListItem::MouseMove(Qt::KeyboardModifiers shift, QPointF mousePos)
{
    for (size_t i = 0; i < m_itemList.size(); ++i)
        if (TVOListItemObject *object = m_itemList[i].get(); object && object->Visible())
            object->MouseMove(shift, mousePos);
}

void TVOListItem::MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, QPointF mousePos)
{
    for (size_t i = 0; i < m_itemList.size(); ++i)
        if (TVOListItemObject *object = m_itemList[i].get(); object && object->Visible())
            object->MouseUp(button, shift, mousePos);
}

// Selecting the row calls DoSelect on each visible object; how to respond is left to the object.
void TVOListItem::MouseSelect()
{
    for (size_t i = 0; i < m_itemList.size(); ++i)
        if (TVOListItemObject *object = m_itemList[i].get(); object && object->Visible())
            object->DoSelect();
}

bool TVOListItem::HasClickOnSelectItems() const
{
    return std::any_of(m_itemList.begin(), m_itemList.end(), [](const auto &object) {
        // The cast gives null both for empty entries and for objects of another kind, so only
        // visible glyph buttons with the option on count.
        auto *glyph = dynamic_cast<TVOListItemGlyphButton *>(object.get());
        return glyph && glyph->Visible() && glyph->ClickOnSelect();
    });
}

} // namespace kirn
