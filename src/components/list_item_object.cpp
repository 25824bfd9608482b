/*
 * Holds the behaviour shared by the objects of a row: size and alignment, layout, opacity, repaint
 * batching and access to the list control through the row's parent. Setters that find a real
 * change end in Invalidate, which either notes the repaint during an update or passes it to the
 * row. Layout turns the room given by the caller into the stored local rectangle. The control is
 * looked up by dynamic cast on each use, and the helpers fall back to neutral values when there is
 * none.
 */
#include "components/list_item_object.h"

#include "components/list_view_controller.h"

#include <algorithm>

namespace kirn {

TVOListItemObject::TVOListItemObject(TVOListItem *owner)
    : m_owner(owner)
{
}

TVOListItemObject::~TVOListItemObject() = default;

void TVOListItemObject::SetWidth(double value)
{
    // Clamped before the comparison, so a negative width on an object of width 0 counts as no
    // change.
    value = std::max(value, 0.0);
    if (value == m_width)
        return;
    m_width = value;
    // Goes through the virtual hook rather than straight to Invalidate, so a descendant can react
    // to the new size.
    DoResize();
}

void TVOListItemObject::SetHeight(double value)
{
    value = std::max(value, 0.0);
    if (value == m_height)
        return;
    m_height = value;
    DoResize();
}

void TVOListItemObject::SetAlign(TVOListItemAlign value)
{
    if (value == m_align)
        return;
    m_align = value;
    Invalidate();
}

void TVOListItemObject::SetVertAlign(TVOListItemAlign value)
{
    if (value == m_vertAlign)
        return;
    m_vertAlign = value;
    Invalidate();
}

void TVOListItemObject::SetVisible(bool value)
{
    if (value == m_visible)
        return;
    m_visible = value;
    Invalidate();
}

void TVOListItemObject::SetPlaceOffset(QPointF value)
{
    if (value == m_placeOffset)
        return;
    m_placeOffset = value;
    Invalidate();
}

void TVOListItemObject::SetOpacity(double value)
{
    value = std::clamp(value, 0.0, 1.0);
    if (value == m_opacity)
        return;
    m_opacity = value;
    DoOpacityChange();
}

void TVOListItemObject::SetData(ListValue)
{
    // A bare object takes no data; a data object handed to it is freed with the value.
}

TVOListItemStyleResources *TVOListItemObject::GetStyleResources() const
{
    if (!m_owner)
        return nullptr;
    // The cast gives null both for a row without a parent and for a parent that offers no style
    // resources; callers have to check.
    auto *resources = dynamic_cast<IVOListItemStyleResources *>(m_owner->Parent());
    return resources ? resources->GetStyleResources() : nullptr;
}

void TVOListItemObject::DoResize()
{
    Invalidate();
}

void TVOListItemObject::DoOpacityChange()
{
    Invalidate();
}

void TVOListItemObject::DoSelect()
{
    if (m_onSelect)
        m_onSelect(this);
}

QRectF TVOListItemObject::LayoutRect(const QRectF &destRect, double width, double height, TVOListItemAlign align,
    TVOListItemAlign vertAlign, QPointF placeOffset)
{
    // One axis of the rule: start and end of an extent of the given size inside [low, high].
    const auto axis = [](double low, double high, double size, TVOListItemAlign alignment, double offset) {
        // The alignment counts only when the size is positive and smaller than the room. In 0 to
        // 100, a size of 30 gives 0 to 30, 35 to 65 or 70 to 100 for leading, centre and trailing.
        if (size > 0 && high - low > size) {
            switch (alignment) {
            case TVOListItemAlign::Leading: {
                const double start = low + offset;
                return std::pair(start, start + size);
            }
            case TVOListItemAlign::Center: {
                const double start = offset + (low + high - size) * 0.5;
                return std::pair(start, start + size);
            }
            case TVOListItemAlign::Trailing: {
                const double end = offset + high;
                return std::pair(end - size, end);
            }
            }
        }
        // Size 0 or one that does not fit takes the whole room. The offset still applies and
        // shifts both ends, so 0 to 100 with an offset of 5 becomes 5 to 105.
        const double start = low + offset;
        return std::pair(start, start + (high - low));
    };
    const auto [left, right] = axis(destRect.left(), destRect.right(), width, align, placeOffset.x());
    const auto [top, bottom] = axis(destRect.top(), destRect.bottom(), height, vertAlign, placeOffset.y());
    return QRectF(QPointF(left, top), QPointF(right, bottom));
}

void TVOListItemObject::CalculateLocalRect(const QRectF &destRect, double, TVOListItemDrawStates)
{
    // Descendants change the room first and then call this method, so the edit shift passes
    // through the same alignment rule.
    m_localRect = LayoutRect(destRect, m_width, m_height, m_align, m_vertAlign, m_placeOffset);
}

TVOListItemObject *TVOListItemObject::ObjectAtPoint(QPointF)
{
    // A bare object answers for no point, so the row's search passes over it.
    return nullptr;
}

double TVOListItemObject::GetAbsoluteOpacity() const
{
    // The parent's opacity multiplies the object's own: 0.5 inside 0.8 gives 0.4.
    if (m_owner && m_owner->Parent())
        return m_opacity * m_owner->Parent()->GetAbsoluteOpacity();
    return m_opacity;
}

bool TVOListItemObject::MouseDown(Qt::MouseButton, Qt::KeyboardModifiers, QPointF)
{
    // False tells the row that the press was not accepted, so it goes on to the next object.
    return false;
}

void TVOListItemObject::MouseMove(Qt::KeyboardModifiers, QPointF)
{
}

void TVOListItemObject::MouseUp(Qt::MouseButton, Qt::KeyboardModifiers, QPointF)
{
}

void TVOListItemObject::EndUpdate()
{
    // A surplus call is ignored, which keeps the nesting count from going below zero.
    if (m_updating == 0)
        return;
    --m_updating;
    if (m_updating == 0 && m_needRepaint) {
        // Cleared before the repaint request, so the changes made during the update lead to one
        // request and the next update starts with no leftover.
        m_needRepaint = false;
        Invalidate();
    }
}

void TVOListItemObject::Invalidate()
{
    // The object's own nesting is checked before the row's, so a change can be held back here
    // without the row knowing of it.
    if (m_updating > 0) {
        m_needRepaint = true;
        return;
    }
    if (m_owner)
        m_owner->Invalidate();
}

IVOListViewController *TVOListItemObject::Controller() const
{
    return m_owner ? dynamic_cast<IVOListViewController *>(m_owner->Parent()) : nullptr;
}

double TVOListItemObject::EditOffset(TVOListItemDrawStates drawStates) const
{
    if (!drawStates.contains(TVOListItemDrawState::EditMode))
        return 0;
    IVOListViewController *controller = Controller();
    if (!controller)
        return 0;
    // Grows from 0 to the full offset as edit mode opens: an offset of 40 at alpha 0.5 gives 20.
    return controller->GetItemEditOffset(m_owner) * controller->GetEditModeTransitionAlpha();
}

double GetDeletingUnwantedOpacity(ListItemParent *parent)
{
    auto *controller = dynamic_cast<IVOListViewController *>(parent);
    // Without a controller, or with the transition barely begun, the opacity stays full. After
    // that it falls twice as fast as alpha rises: 0.25 gives 0.5, and from 0.5 on it is 0.
    if (!controller || controller->GetDeleteModeTransitionAlpha() <= 0.01)
        return 1;
    return std::max(0.0, 1 - 2 * controller->GetDeleteModeTransitionAlpha());
}

double GetItemSelectedAlpha(TVOListItem *item)
{
    if (!item || !item->Parent())
        return 0;
    auto *controller = dynamic_cast<IVOListViewController *>(item->Parent());
    // A parent that is no list controller counts as unselected, like a missing item or parent.
    return controller ? controller->GetItemCurrentSelectionAlpha(item) : 0;
}

} // namespace kirn
