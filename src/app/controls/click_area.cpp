/*
 * Reports a click when a left press is followed by a left release inside the area; a release
 * outside drops it.
 */
#include "app/controls/click_area.h"

#include <QMouseEvent>

namespace kirn {

ClickArea::ClickArea(QWidget *parent)
    : QWidget(parent)
{
}

void ClickArea::mousePressEvent(QMouseEvent *event)
{
    m_pressed = event->button() == Qt::LeftButton;
    event->accept();
}

void ClickArea::mouseReleaseEvent(QMouseEvent *event)
{
    const bool click = m_pressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    m_pressed = false;
    event->accept();
    // Emitted last, so no member is used after the slots have run.
    if (click)
        emit clicked();
}

} // namespace kirn
