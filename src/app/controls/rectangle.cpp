#include "app/controls/rectangle.h"

#include <QChildEvent>
#include <QPainter>

#include <algorithm>

namespace kirn {

// A rectangle without controls on it is a decoration: taps pass through it to whatever lies below,
// also where it was laid over its siblings. One that holds controls must not be transparent for the
// mouse, which would hide its children from the window's hit-testing too; a press on its own surface
// is ignored by QFrame and so goes on to its parent.
Rectangle::Rectangle(QWidget *parent)
    : QFrame(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void Rectangle::childEvent(QChildEvent *event)
{
    QFrame::childEvent(event);
    if (event->type() == QEvent::ChildAdded || event->type() == QEvent::ChildRemoved) {
        const QObjectList &children = this->children();
        const bool holdsControls
            = std::any_of(children.begin(), children.end(), [](const QObject *child) { return child->isWidgetType(); });
        setAttribute(Qt::WA_TransparentForMouseEvents, !holdsControls);
    }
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
