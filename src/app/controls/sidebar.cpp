/*
 * Builds the two side bars from shared helpers, one for the background and column, one for the
 * buttons. Each bar creates its rectangle first, gets a column laid over it, and then adds its
 * widgets from top to bottom. Clicks are not handled here; the buttons are reachable as public
 * members.
 */
#include "app/controls/sidebar.h"

#include "app/controls/button_styles.h"
#include "app/controls/palette.h"
#include "app/controls/rectangle.h"
#include "app/controls/veltrin_image_button.h"
#include "app/controls/veltrin_logo_small.h"

#include <QGridLayout>
#include <QVBoxLayout>

namespace kirn {

namespace {

// The column's side margins of 6 leave 120 - 12 = 108 pixels, the fixed width of the buttons.
constexpr int kSidebarWidth = 120;

// Call it once per bar, since a widget can have only one layout. The grid belongs to the bar and
// the returned column to the grid, so the caller adds to the column but must not delete it.
QVBoxLayout *columnOnBackground(QWidget *bar, Rectangle *background)
{
    bar->setFixedWidth(kSidebarWidth);
    auto *stack = new QGridLayout(bar);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->addWidget(background, 0, 0);
    auto *column = new QVBoxLayout;
    column->setContentsMargins(6, 10, 6, 6);
    column->setSpacing(10);
    stack->addLayout(column, 0, 0);
    return column;
}

TVeltrinImageButton *sidebarButton(const QString &text, const QString &glyph, QWidget *parent)
{
    auto *button = new TVeltrinImageButton(parent);
    button->setFixedSize(108, 90);
    button->setText(text);
    SetupSidebarButton(button);
    // Set after the shared style, so the button's own glyph has the last word.
    button->SetForegroundGlyph(glyph);
    return button;
}

} // namespace

TSidebar::TSidebar(QWidget *parent)
    : QWidget(parent)
{
    rectBackground = new Rectangle(this);
    QVBoxLayout *column = columnOnBackground(this, rectBackground);
    VeltrinLogoSmall1 = new TVeltrinLogoSmall(this);
    // The stretch takes all spare height and pushes the logo to the bottom.
    column->addStretch(1);
    column->addWidget(VeltrinLogoSmall1, 0, Qt::AlignHCenter);
    rectBackground->SetFill(kMidGrey);
}

TSideBarAddRemove::TSideBarAddRemove(QWidget *parent)
    : QWidget(parent)
{
    // Created before the logo and buttons so that it stays beneath them.
    rectBackground = new Rectangle(this);
    QVBoxLayout *column = columnOnBackground(this, rectBackground);
    VeltrinLogoSmall1 = new TVeltrinLogoSmall(this);
    btnAdd = sidebarButton(QStringLiteral("Add"), QStringLiteral("c"), this);
    btnRemove = sidebarButton(QStringLiteral("Delete"), QStringLiteral("O"), this);
    btnClone = sidebarButton(QStringLiteral("Clone"), QStringLiteral("W"), this);
    btnNotesAndMeasures = sidebarButton(QStringLiteral("Notes & Measures"), QStringLiteral("L"), this);
    btnAdd->setObjectName(QStringLiteral("btnAdd"));
    btnRemove->setObjectName(QStringLiteral("btnRemove"));
    btnClone->setObjectName(QStringLiteral("btnClone"));
    btnNotesAndMeasures->setObjectName(QStringLiteral("btnNotesAndMeasures"));
    column->addWidget(btnAdd, 0, Qt::AlignHCenter);
    column->addWidget(btnRemove, 0, Qt::AlignHCenter);
    column->addWidget(btnClone, 0, Qt::AlignHCenter);
    // The spare height goes here, keeping the three editing buttons at the top and the notes
    // button with the logo at the bottom.
    column->addStretch(1);
    column->addWidget(btnNotesAndMeasures, 0, Qt::AlignHCenter);
    column->addWidget(VeltrinLogoSmall1, 0, Qt::AlignHCenter);
    rectBackground->SetFill(kMidGrey);
}

} // namespace kirn
