/*
 * Puts an icon and a title in a row over a background rectangle. The icon is a character of the
 * icon font, so changing the label's text changes the picture.
 */
#include "app/controls/plain_detail.h"

#include "app/controls/icon_font.h"
#include "app/controls/rectangle.h"

#include <QGridLayout>
#include <QHBoxLayout>

namespace kirn {

TPlainDetail::TPlainDetail(QWidget *parent)
    : QWidget(parent)
{
    resize(720, 80);
    setMinimumHeight(80);
    Rectangle1 = new Rectangle(this);
    auto *stack = new QGridLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->addWidget(Rectangle1, 0, 0);
    auto *row = new QHBoxLayout;
    row->setContentsMargins(12, 4, 12, 4);
    stack->addLayout(row, 0, 0);
    lblIcon = new QLabel(QStringLiteral("L"), this);
    // RegisterIconFont must have succeeded before this shows an icon; otherwise a substitute font
    // draws a plain letter L.
    lblIcon->setFont(IconFont(40));
    lblIcon->setFixedWidth(60);
    lblIcon->setAlignment(Qt::AlignCenter);
    lblTitle = new QLabel(this);
    QFont titleFont = lblTitle->font();
    titleFont.setPixelSize(20);
    lblTitle->setFont(titleFont);
    row->addWidget(lblIcon);
    row->addWidget(lblTitle, 1);
}

} // namespace kirn
