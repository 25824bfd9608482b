// A detail line with an icon of the icon font and a title.
#pragma once

#include <QLabel>
#include <QWidget>

namespace kirn {

class Rectangle;

class TPlainDetail : public QWidget {
    Q_OBJECT
public:
    explicit TPlainDetail(QWidget *parent = nullptr);

    Rectangle *Rectangle1;
    QLabel *lblIcon;
    QLabel *lblTitle;
};

} // namespace kirn
