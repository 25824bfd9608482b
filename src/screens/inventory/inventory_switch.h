// An on/off switch of the inventory screen's top bar. OnSwitch fires on every change of its state,
// a tap or a change made in code alike, so that the list always follows the switches.
#pragma once

#include <QAbstractButton>

namespace kirn {

class TInventorySwitch : public QAbstractButton {
    Q_OBJECT
public:
    explicit TInventorySwitch(QWidget *parent = nullptr);

    bool IsChecked() const { return isChecked(); }
    void SetIsChecked(bool value) { setChecked(value); }
    QSize sizeHint() const override { return QSize(52, 30); }

signals:
    void OnSwitch();

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace kirn
