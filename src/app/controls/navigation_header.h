// The navigation header: the screen's title and subtitles with a back button.
#pragma once

#include <QLabel>
#include <QWidget>

namespace kirn {

class Rectangle;
class TVeltrinImageButton;

class TNavigationHeader : public QWidget {
    Q_OBJECT
public:
    explicit TNavigationHeader(QWidget *parent = nullptr);

    Rectangle *Rectangle1;
    TVeltrinImageButton *btnLeft;
    TVeltrinImageButton *btnRight;
    QWidget *Layout1;
    QLabel *lblTitle;
    QLabel *lblSubTitle;
    QLabel *lblSubSubTitle;
};

} // namespace kirn
