/*
 * Lays a green rectangle and a row of left button, titles and right button over each other in one
 * grid cell. The constructor builds and colours the parts but leaves the title texts empty. They
 * are set from outside through the public labels, as FillNavHeaderWithClientInfo does.
 */
#include "app/controls/navigation_header.h"

#include "app/controls/palette.h"
#include "app/controls/rectangle.h"
#include "app/controls/veltrin_image_button.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace kirn {

TNavigationHeader::TNavigationHeader(QWidget *parent)
    : QWidget(parent)
{
    setFixedHeight(64);
    // Created before its siblings so that it lies beneath them, since later child widgets are
    // stacked on top.
    Rectangle1 = new Rectangle(this);
    auto *stack = new QGridLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->addWidget(Rectangle1, 0, 0);
    auto *row = new QHBoxLayout;
    // The margins of 2 above and below leave 64 - 4 = 60 pixels, just the fixed height of the
    // buttons.
    row->setContentsMargins(4, 2, 8, 2);
    stack->addLayout(row, 0, 0);

    btnLeft = new TVeltrinImageButton(this);
    btnLeft->setObjectName(QStringLiteral("btnLeft"));
    btnLeft->setFixedSize(60, 60);
    btnLeft->SetForegroundGlyph(QStringLiteral("T"));
    btnRight = new TVeltrinImageButton(this);
    btnRight->setObjectName(QStringLiteral("btnRight"));
    btnRight->setFixedSize(60, 60);
    btnRight->setText(QStringLiteral("Why is this locked?"));
    btnRight->SetForegroundGlyph(QStringLiteral("O"));
    // Hidden and disabled are separate states: a screen that wants this button must both show and
    // enable it.
    btnRight->hide();
    btnRight->setEnabled(false);

    Layout1 = new QWidget(this);
    auto *titles = new QVBoxLayout(Layout1);
    titles->setContentsMargins(0, 0, 0, 0);
    titles->setSpacing(0);
    lblTitle = new QLabel(Layout1);
    QFont titleFont = lblTitle->font();
    titleFont.setPixelSize(20);
    lblTitle->setFont(titleFont);
    lblSubTitle = new QLabel(Layout1);
    lblSubSubTitle = new QLabel(Layout1);
    // A hidden label takes no room, so the two lines above it share the height.
    lblSubSubTitle->hide();
    titles->addWidget(lblTitle);
    titles->addWidget(lblSubTitle);
    titles->addWidget(lblSubSubTitle);

    row->addWidget(btnLeft);
    row->addWidget(Layout1, 1);
    row->addWidget(btnRight);

    btnLeft->SetBackgroundGlyphColor(kGreen);
    btnLeft->SetMiddleGlyphColor(kBlack);
    btnLeft->SetForegroundColor(kWhite);
    Rectangle1->SetFill(kGreen);
    SetFontColor(lblTitle, kFrameGrey);
    SetFontColor(lblSubTitle, kLightGreen);
    SetFontColor(lblSubSubTitle, kLightGreen);
}

} // namespace kirn
