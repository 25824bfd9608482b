// A panel with an arrow (callout) on one side: the shared pop-over of the screens. The arrow
// sticks out CalloutLength from the panel's side, is CalloutWidth wide at its base and sits
// CalloutOffset along that side (0 centres it, a positive value counts from the top or left end,
// a negative one from the bottom or right end). The panel's content lies inside the arrow's room.
#pragma once

#include <QWidget>

namespace kirn {

enum class TCalloutPosition { Top, Left, Bottom, Right };

class TCalloutPanel : public QWidget {
    Q_OBJECT
public:
    explicit TCalloutPanel(QWidget *parent = nullptr);

    double CalloutLength() const { return FCalloutLength; }
    void SetCalloutLength(double value);
    double CalloutWidth() const { return FCalloutWidth; }
    void SetCalloutWidth(double value);
    TCalloutPosition CalloutPosition() const { return FCalloutPosition; }
    void SetCalloutPosition(TCalloutPosition value);
    double CalloutOffset() const { return FCalloutOffset; }
    void SetCalloutOffset(double value);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void updateMargins();

    double FCalloutLength = 11;
    double FCalloutWidth = 23;
    TCalloutPosition FCalloutPosition = TCalloutPosition::Top;
    double FCalloutOffset = 0;
};

} // namespace kirn
