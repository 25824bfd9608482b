// The green tool headers with the signed-in user: the full one with "All Files" and the simple one.
#pragma once

#include <QLabel>
#include <QWidget>

namespace kirn {

class Rectangle;
class TVeltrinButton;

class TToolHeader : public QWidget {
    Q_OBJECT
public:
    explicit TToolHeader(QWidget *parent = nullptr);

    QLabel *lblUserName;
    TVeltrinButton *btnSwitchCase;
    TVeltrinButton *btnHelp;
    Rectangle *Rectangle1;
    QLabel *lblPrefix;
};

class TToolHeaderSimple : public QWidget {
    Q_OBJECT
public:
    explicit TToolHeaderSimple(QWidget *parent = nullptr);

    TVeltrinButton *btnHelp;
    QLabel *lblUserName;
    Rectangle *Rectangle1;
    QLabel *lblPrefix;
};

} // namespace kirn
