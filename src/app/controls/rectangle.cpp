#include "app/controls/rectangle.h"

#include <QPainter>

namespace kirn {

Rectangle::Rectangle(QWidget *parent)
    : QFrame(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void Rectangle::SetFill(TAlphaColor color)
{
    m_fill = color;
    update();
}

void Rectangle::SetStroke(TAlphaColor color, Qt::Edges sides)
{
    m_stroke = color;
    m_sides = sides;
    update();
}

void Rectangle::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), ToQColor(m_fill));
    painter.setPen(ToQColor(m_stroke));
    const QRect r = rect();
    if (m_sides & Qt::TopEdge)
        painter.drawLine(r.topLeft(), r.topRight());
    if (m_sides & Qt::BottomEdge)
        painter.drawLine(r.bottomLeft(), r.bottomRight());
    if (m_sides & Qt::LeftEdge)
        painter.drawLine(r.topLeft(), r.bottomLeft());
    if (m_sides & Qt::RightEdge)
        painter.drawLine(r.topRight(), r.bottomRight());
}

} // namespace kirn
