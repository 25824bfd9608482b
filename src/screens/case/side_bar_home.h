// The home screen's side bar: Account, Sync with the badge of files marked done, the hidden new-file
// button, the time of the last synchronisation and the small logo.
#pragma once

#include <QWidget>

class QLabel;

namespace kirn {

class Rectangle;
class TVeltrinImageButton;
class TVeltrinLogoSmall;

class TSideBarHome : public QWidget {
    Q_OBJECT
public:
    explicit TSideBarHome(QWidget *parent = nullptr);

    Rectangle *rectBackground;
    TVeltrinImageButton *btnAccount;
    TVeltrinImageButton *btnSync;
    QLabel *lblBadgeBackground;
    QLabel *lblBadgeText;
    TVeltrinImageButton *btnNewFile;
    QLabel *lblLastSyncDate;
    QLabel *lblLastSyncTime;
    TVeltrinLogoSmall *VeltrinLogoSmall1;
};

} // namespace kirn
