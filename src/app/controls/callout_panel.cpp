/*
 * Keeps the arrow's geometry in four fields and derives two things from them: the contents
 * margins, which reserve room for the arrow on its side, and the painted outline. Painting takes
 * the body from those margins, so a setter that changes the length or the side has to renew the
 * margins before it asks for a repaint. Width and offset only move or reshape the arrow within its
 * room, so a repaint is enough for them.
 */
#include "app/controls/callout_panel.h"

#include <QPainter>
#include <QPainterPath>

namespace kirn {

TCalloutPanel::TCalloutPanel(QWidget *parent)
    : QWidget(parent)
{
    updateMargins();
}

void TCalloutPanel::SetCalloutLength(double value)
{
    FCalloutLength = value;
    updateMargins();
    update();
}

void TCalloutPanel::SetCalloutWidth(double value)
{
    FCalloutWidth = value;
    update();
}

void TCalloutPanel::SetCalloutPosition(TCalloutPosition value)
{
    FCalloutPosition = value;
    updateMargins();
    update();
}

void TCalloutPanel::SetCalloutOffset(double value)
{
    FCalloutOffset = value;
    update();
}

// The margins start at 0 on all four sides, so the side that held the arrow before gives its room
// back. With the default length 11 at the top, the content starts 11 pixels down.
void TCalloutPanel::updateMargins()
{
    const int room = qRound(FCalloutLength);
    QMargins margins;
    switch (FCalloutPosition) {
    case TCalloutPosition::Top:
        margins.setTop(room);
        break;
    case TCalloutPosition::Left:
        margins.setLeft(room);
        break;
    case TCalloutPosition::Bottom:
        margins.setBottom(room);
        break;
    case TCalloutPosition::Right:
        margins.setRight(room);
        break;
    }
    setContentsMargins(margins);
}

void TCalloutPanel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF body = QRectF(rect()).marginsRemoved(contentsMargins());
    QPainterPath path;
    path.addRoundedRect(body, 5, 5);
    // With a length of 0 or less the panel is a plain rounded rectangle.
    if (FCalloutLength > 0) {
        const bool vertical = FCalloutPosition == TCalloutPosition::Top || FCalloutPosition == TCalloutPosition::Bottom;
        const double side = vertical ? body.width() : body.height();
        // Where along the side the arrow's middle is.
        double middle = side / 2;
        // The offset is measured to the near end of the arrow's base, not to its middle. With
        // width 23 on a side of 200, offset 20 puts the middle at 31.5 (base 20 to 43), and offset
        // -20 puts it at 168.5 (base 157 to 180).
        if (FCalloutOffset > 0)
            middle = FCalloutOffset + FCalloutWidth / 2;
        else if (FCalloutOffset < 0)
            middle = side + FCalloutOffset - FCalloutWidth / 2;
        const double half = FCalloutWidth / 2;
        QPolygonF arrow;
        // Base corners lie on the body's edge, the tip on the widget's own edge.
        switch (FCalloutPosition) {
        case TCalloutPosition::Top:
            arrow << QPointF(body.left() + middle - half, body.top()) << QPointF(body.left() + middle, 0)
                  << QPointF(body.left() + middle + half, body.top());
            break;
        case TCalloutPosition::Bottom:
            arrow << QPointF(body.left() + middle - half, body.bottom()) << QPointF(body.left() + middle, height())
                  << QPointF(body.left() + middle + half, body.bottom());
            break;
        case TCalloutPosition::Left:
            arrow << QPointF(body.left(), body.top() + middle - half) << QPointF(0, body.top() + middle)
                  << QPointF(body.left(), body.top() + middle + half);
            break;
        case TCalloutPosition::Right:
            arrow << QPointF(body.right(), body.top() + middle - half) << QPointF(width(), body.top() + middle)
                  << QPointF(body.right(), body.top() + middle + half);
            break;
        }
        QPainterPath arrowPath;
        arrowPath.addPolygon(arrow);
        arrowPath.closeSubpath();
        // Uniting both shapes gives one outline; drawn separately, the border would also run
        // across the arrow's base.
        path = path.united(arrowPath);
    }
    painter.setPen(QPen(QColor(0xC0, 0xC0, 0xC0), 1));
    painter.setBrush(Qt::white);
    painter.drawPath(path);
}

} // namespace kirn
