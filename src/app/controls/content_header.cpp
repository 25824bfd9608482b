/*
 * Builds the header once in the constructor and lets Setup fill it as often as needed. The
 * background rectangle and the row with icon and texts share the single cell of a grid, so the
 * rectangle always spans the area behind the labels.
 */
#include "app/controls/content_header.h"

#include "app/controls/icon_font.h"
#include "app/controls/rectangle.h"
#include "components/ui_font.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace kirn {

TContentHeader::TContentHeader(QWidget *parent)
    : QWidget(parent)
{
    setMinimumHeight(80);
    // Created before the labels, because later siblings are stacked above earlier ones; the other
    // way round the rectangle would cover them.
    recBackground = new Rectangle(this);
    recBackground->setObjectName(QStringLiteral("recBackground"));
    auto *stack = new QGridLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->addWidget(recBackground, 0, 0);
    auto *row = new QHBoxLayout;
    row->setContentsMargins(12, 6, 12, 6);
    stack->addLayout(row, 0, 0);
    lblIcon = new QLabel(this);
    lblIcon->setObjectName(QStringLiteral("lblIcon"));
    lblIcon->setFont(IconFont(40));
    lblIcon->setFixedWidth(60);
    lblIcon->setAlignment(Qt::AlignCenter);
    row->addWidget(lblIcon);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    lblTitle = new QLabel(this);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    lblTitle->setFont(UiFont(20));
    lblSubTitle = new QLabel(this);
    lblSubTitle->setObjectName(QStringLiteral("lblSubTitle"));
    lblSubTitle->setFont(UiFont(14));
    // The equal stretches above and below keep the texts vertically centred.
    texts->addStretch(1);
    texts->addWidget(lblTitle);
    texts->addWidget(lblSubTitle);
    texts->addStretch(1);
    row->addLayout(texts, 1);
}

void TContentHeader::Setup(const QString &title, const QString &subTitle, const QString &icon, TAlphaColor background)
{
    lblTitle->setText(title);
    lblSubTitle->setText(subTitle);
    // A hidden label takes no room in the layout, so a title without a subtitle is centred alone.
    lblSubTitle->setVisible(!subTitle.isEmpty());
    lblIcon->setText(icon);
    recBackground->SetFill(background);
}

} // namespace kirn
