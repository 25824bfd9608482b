// The grey side bars: the plain one with the small logo and the one with Add, Delete, Clone and
// Notes & Measures buttons.
#pragma once

#include <QWidget>

namespace kirn {

class Rectangle;
class TVeltrinImageButton;
class TVeltrinLogoSmall;

class TSidebar : public QWidget {
    Q_OBJECT
public:
    explicit TSidebar(QWidget *parent = nullptr);

    TVeltrinLogoSmall *VeltrinLogoSmall1;
    Rectangle *rectBackground;
};

class TSideBarAddRemove : public QWidget {
    Q_OBJECT
public:
    explicit TSideBarAddRemove(QWidget *parent = nullptr);

    TVeltrinLogoSmall *VeltrinLogoSmall1;
    TVeltrinImageButton *btnAdd;
    TVeltrinImageButton *btnRemove;
    TVeltrinImageButton *btnNotesAndMeasures;
    Rectangle *rectBackground;
    TVeltrinImageButton *btnClone;
};

} // namespace kirn
