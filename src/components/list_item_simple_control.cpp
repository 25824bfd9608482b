/*
 * Turns a left press on the object into a click when it ends over the object. MouseDown starts the
 * press, MouseMove keeps the over flag current, and MouseUp clears both flags before it calls
 * DoClick. The flags are shared state that derived classes read to choose a pressed look.
 */
#include "components/list_item_simple_control.h"

#include <cmath>

namespace kirn {

TVOListItemSimpleControl::TVOListItemSimpleControl(TVOListItem *owner)
    : TVOListItemObject(owner)
{
}

void TVOListItemSimpleControl::SetEnabled(bool value)
{
    if (value == m_enabled)
        return;
    m_enabled = value;
    DoEnabledChange();
}

void TVOListItemSimpleControl::DoEnabledChange()
{
    Invalidate();
}

bool TVOListItemSimpleControl::PointInLocalRect(QPointF point) const
{
    const QRectF rect = LocalRect().adjusted(-m_touchExpand, -m_touchExpand, m_touchExpand, m_touchExpand);
    // The right and bottom edges are excluded: with a rectangle from 10 to 50 and a margin of 4, x
    // hits from 6 up to but not including 54.
    return rect.left() <= point.x() && point.x() < rect.right() && rect.top() <= point.y() && point.y() < rect.bottom();
}

bool TVOListItemSimpleControl::MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers, QPointF mousePos)
{
    if (button != Qt::LeftButton || !m_enabled || !PointInLocalRect(mousePos) || !IsClickOpaque())
        return false;
    m_pressed = true;
    m_mouseOver = true;
    Invalidate();
    return true;
}

void TVOListItemSimpleControl::MouseMove(Qt::KeyboardModifiers, QPointF mousePos)
{
    m_mouseOver = PointInLocalRect(mousePos);
    Invalidate();
}

void TVOListItemSimpleControl::MouseUp(Qt::MouseButton, Qt::KeyboardModifiers, QPointF)
{
    if (!m_pressed)
        return;
    // The position of the release is not looked at; the last move, or the press itself, decides.
    const bool over = m_mouseOver;
    m_pressed = false;
    m_mouseOver = false;
    // Repaint first: a click handler may remove the row and with it this object.
    Invalidate();
    if (over)
        DoClick();
}

void TVOListItemSimpleControl::DoClick()
{
    if (m_onClick)
        m_onClick(this);
}

void TVOListItemSimpleControl::SnapToPixels(double sceneScale)
{
    if (sceneScale <= 0)
        return;
    const QRectF rect = LocalRect();
    // nearbyint: round to nearest, ties to even.
    const double left = std::nearbyint(rect.left() * sceneScale) / sceneScale;
    // At scale 2 a top of 10.3 becomes 20.6, rounds to 21 and ends as 10.5.
    const double top = std::nearbyint(rect.top() * sceneScale) / sceneScale;
    setLocalRect(QRectF(left, top, rect.width(), rect.height()));
}

} // namespace kirn
