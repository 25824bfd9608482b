// A filled rectangle with an optional stroke on chosen sides and optional round corners: the
// background of frames and bars, and the validation frame of editor lines. Its children take taps;
// a tap on the rectangle itself goes on to its parent. One that lies over other controls as mere
// decoration is made transparent for the mouse where it is placed.
#pragma once

#include "app/controls/alpha_color.h"
#include "app/controls/palette.h"

#include <QFrame>

namespace kirn {

class Rectangle : public QFrame {
    Q_OBJECT
public:
    explicit Rectangle(QWidget *parent = nullptr);

    TAlphaColor Fill() const { return m_fill; }
    void SetFill(TAlphaColor color);
    TAlphaColor Stroke() const { return m_stroke; }
    // A stroke of one pixel on the given sides (none: no stroke).
    void SetStroke(TAlphaColor color, Qt::Edges sides);
    Qt::Edges StrokeSides() const { return m_sides; }
    qreal StrokeThickness() const { return m_thickness; }
    void SetStrokeThickness(qreal thickness);
    // Rounds all four corners; a rounded rectangle draws its stroke all around when it has sides.
    qreal CornerRadius() const { return m_radius; }
    void SetCornerRadius(qreal radius);

protected:
    void paintEvent(QPaintEvent *event) override;
    void childEvent(QChildEvent *event) override;

private:
    TAlphaColor m_fill = kWhite;
    TAlphaColor m_stroke = 0;
    Qt::Edges m_sides;
    qreal m_thickness = 1;
    qreal m_radius = 0;
};

} // namespace kirn
