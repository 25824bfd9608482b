// The small logo of the side bars with the build number below it.
#pragma once

#include <QLabel>
#include <QTimer>
#include <QWidget>

namespace kirn {

class TVeltrinLogoSmall : public QWidget {
    Q_OBJECT
public:
    explicit TVeltrinLogoSmall(QWidget *parent = nullptr);

    QLabel *lblBuildNumber;
    QLabel *glyphLogoSmall;
    QTimer *timer;

private:
    void DoTimer();
};

} // namespace kirn
