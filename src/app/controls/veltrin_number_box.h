// A number box ("." as decimal separator) that reports the Return key through an event of its own.
// It holds doubles from -1e30 to 1e30 without rounding them to a number of decimals and shows
// them in the general 15-digit form; an integer box takes and shows whole numbers only.
#pragma once

#include <QDoubleSpinBox>

namespace kirn {

class TVeltrinNumberBox : public QDoubleSpinBox {
    Q_OBJECT
public:
    explicit TVeltrinNumberBox(QWidget *parent = nullptr);

    bool IsValueTypeInteger() const { return m_integer; }
    void SetValueTypeInteger(bool integer);

    // The current text read as a number by the box's own conversion (the text need not have
    // been committed to the value yet); 0 for a text that is no number.
    double GetRealValue() const;

signals:
    // Return was pressed; while nothing is connected, Return does what it does in a plain box.
    void OnEnterPressed(QObject *sender);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    QString textFromValue(double value) const override;
    double valueFromText(const QString &text) const override;
    QValidator::State validate(QString &text, int &position) const override;
    void fixup(QString &text) const override;

private:
    bool m_integer = false;
};

} // namespace kirn
