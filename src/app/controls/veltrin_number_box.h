// A number box ("." as decimal separator) that reports the Return key through an event of its own.
#pragma once

#include <QDoubleSpinBox>

namespace kirn {

class TVeltrinNumberBox : public QDoubleSpinBox {
    Q_OBJECT
public:
    explicit TVeltrinNumberBox(QWidget *parent = nullptr);

    // The current text read as a number by the box's own conversion (the text need not have
    // been committed to the value yet).
    float GetRealValue() const;

signals:
    // Return was pressed; while nothing is connected, Return does what it does in a plain box.
    void OnEnterPressed(QObject *sender);

protected:
    void keyPressEvent(QKeyEvent *event) override;
};

} // namespace kirn
