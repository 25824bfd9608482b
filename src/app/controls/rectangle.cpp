#include "app/controls/rectangle.h"

#include <QPainter>

namespace kirn {

Rectangle::Rectangle(QWidget *parent)
    : QFrame(parent)
{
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

void Rectangle::SetStrokeThickness(qreal thickness)
{
    m_thickness = thickness;
    update();
}

void Rectangle::SetCornerRadius(qreal radius)
{
    m_radius = radius;
    update();
}

void Rectangle::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (m_radius > 0) {
        painter.setRenderHint(QPainter::Antialiasing);
        // The stroke lies inside the widget: half its width in from each edge.
        const qreal inset = m_sides ? m_thickness / 2 : 0;
        const QRectF area = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
        painter.setBrush(ToQColor(m_fill));
        painter.setPen(m_sides ? QPen(ToQColor(m_stroke), m_thickness) : QPen(Qt::NoPen));
        painter.drawRoundedRect(area, m_radius, m_radius);
        return;
    }
    painter.fillRect(rect(), ToQColor(m_fill));
    painter.setPen(QPen(ToQColor(m_stroke), m_thickness));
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
