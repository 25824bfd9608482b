// A one-line information header with centred text, 32 or (large) 64 high.
#pragma once

#include <QLabel>
#include <QWidget>

namespace kirn {

class Rectangle;

class TSearchInfoHeader : public QWidget {
    Q_OBJECT
public:
    explicit TSearchInfoHeader(QWidget *parent = nullptr);

    Rectangle *Rectangle1;
    QLabel *lblText;

    bool IsLargeHeight() const { return m_isLargeHeight; }
    void SetIsLargeHeight(bool large);

private:
    bool m_isLargeHeight = false;
};

} // namespace kirn
