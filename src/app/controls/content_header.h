// The header over a screen's content: an icon of the icon font, a title and a subtitle on a
// coloured background.
#pragma once

#include "app/controls/alpha_color.h"

#include <QLabel>
#include <QWidget>

namespace kirn {

class Rectangle;

class TContentHeader : public QWidget {
    Q_OBJECT
public:
    explicit TContentHeader(QWidget *parent = nullptr);

    // Title, subtitle (hidden when empty), icon character and background colour in one call.
    void Setup(const QString &title, const QString &subTitle, const QString &icon, TAlphaColor background);

    Rectangle *recBackground;
    QLabel *lblIcon;
    QLabel *lblTitle;
    QLabel *lblSubTitle;
};

} // namespace kirn
