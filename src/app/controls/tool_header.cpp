/*
 * Builds two header bars of fixed height, each a coloured rectangle with a row of controls laid
 * over it. Both constructors use the same helpers for the row and the buttons, and differ in that
 * the full header adds a switch button at the right end. The user name starts empty and the help
 * button hidden; both are public members for the owner to set.
 */
#include "app/controls/tool_header.h"

#include "app/controls/palette.h"
#include "app/controls/rectangle.h"
#include "app/controls/veltrin_button.h"

#include <QGridLayout>
#include <QHBoxLayout>

namespace kirn {

namespace {

constexpr int kToolHeaderHeight = 32;

// The background fills the frame; the row of controls lies on it.
QHBoxLayout *rowOnBackground(QWidget *frame, Rectangle *background)
{
    // The rectangle and the row share the grid's single cell, which is what lets them overlap.
    auto *stack = new QGridLayout(frame);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->addWidget(background, 0, 0);
    auto *row = new QHBoxLayout;
    // Of the 32 pixels of height the margins leave 28, enough for the 26-pixel buttons.
    row->setContentsMargins(8, 2, 8, 2);
    row->setSpacing(6);
    stack->addLayout(row, 0, 0);
    return row;
}

TVeltrinButton *headerButton(const QString &text, QWidget *parent)
{
    auto *button = new TVeltrinButton(parent);
    button->setText(text);
    button->setFixedSize(80, 26);
    return button;
}

} // namespace

TToolHeader::TToolHeader(QWidget *parent)
    : QWidget(parent)
{
    setFixedHeight(kToolHeaderHeight);
    // Created before the other children, because later siblings are stacked above earlier ones and
    // the controls must lie on top of the rectangle.
    Rectangle1 = new Rectangle(this);
    QHBoxLayout *row = rowOnBackground(this, Rectangle1);
    lblPrefix = new QLabel(QStringLiteral("Signed in as"), this);
    lblUserName = new QLabel(this);
    btnSwitchCase = headerButton(QStringLiteral("All Files"), this);
    btnHelp = headerButton(QStringLiteral("Help"), this);
    btnHelp->hide();
    row->addWidget(lblPrefix);
    row->addWidget(lblUserName);
    row->addStretch(1);
    row->addWidget(btnHelp);
    row->addWidget(btnSwitchCase);

    SetFontColor(lblPrefix, kFrameGrey);
    SetFontColor(lblUserName, kFrameGrey);
    btnSwitchCase->SetTextColor(kWhite);
    // Fill is off by default in these buttons, so this colours only the border.
    btnSwitchCase->SetBackgroundColor(kWhite);
    btnHelp->SetTextColor(kWhite);
}

TToolHeaderSimple::TToolHeaderSimple(QWidget *parent)
    : QWidget(parent)
{
    setFixedHeight(kToolHeaderHeight);
    Rectangle1 = new Rectangle(this);
    QHBoxLayout *row = rowOnBackground(this, Rectangle1);
    btnHelp = headerButton(QStringLiteral("Help"), this);
    // A hidden widget takes no room in the row, so no gap shows until the button is made visible.
    btnHelp->hide();
    lblUserName = new QLabel(this);
    lblPrefix = new QLabel(QStringLiteral("Signed in as"), this);
    row->addWidget(lblPrefix);
    row->addWidget(lblUserName);
    row->addStretch(1);
    row->addWidget(btnHelp);

    SetFontColor(lblPrefix, kFrameGrey);
    SetFontColor(lblUserName, kFrameGrey);
}

} // namespace kirn
