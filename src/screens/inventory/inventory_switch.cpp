/*
 * Draws a checkable button as a sliding switch and passes its state changes on as OnSwitch.
 */
#include "screens/inventory/inventory_switch.h"

#include <QPainter>

namespace kirn {

TInventorySwitch::TInventorySwitch(QWidget *parent)
    : QAbstractButton(parent)
{
    setCheckable(true);
    setFixedSize(sizeHint());
    setCursor(Qt::PointingHandCursor);
    // Qt emits toggled only when the state really changes, so setting the value the switch already
    // has does not fire OnSwitch.
    connect(this, &QAbstractButton::toggled, this, [this] { emit OnSwitch(); });
}

void TInventorySwitch::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(isEnabled() ? 1.0 : 0.4);
    const QRectF track = QRectF(rect()).adjusted(2, 4, -2, -4);
    painter.setPen(Qt::NoPen);
    painter.setBrush(isChecked() ? QColor(0x00, 0x99, 0x00) : QColor(0xCC, 0xCC, 0xCC));
    painter.drawRoundedRect(track, track.height() / 2, track.height() / 2);
    const qreal knob = track.height() - 4;
    // At 52 by 30 the track spans x 2 to 50 and the knob is 18 wide, so it starts at 4 when off
    // and 30 when on.
    const qreal x = isChecked() ? track.right() - knob - 2 : track.left() + 2;
    painter.setBrush(Qt::white);
    painter.drawEllipse(QRectF(x, track.top() + 2, knob, knob));
}

} // namespace kirn
