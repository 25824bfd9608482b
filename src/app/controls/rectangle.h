// A filled rectangle with an optional stroke on chosen sides: the background of frames and bars.
#pragma once

#include "app/controls/alpha_color.h"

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

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    TAlphaColor m_fill = 0xFFFFFFFF;
    TAlphaColor m_stroke = 0;
    Qt::Edges m_sides;
};

} // namespace kirn
