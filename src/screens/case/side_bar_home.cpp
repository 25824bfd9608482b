/*
 * Builds the bar as two layers in one grid cell: a filled rectangle and, above it, a column with
 * the buttons at the top and the last synchronisation and logo at the bottom. The count badge
 * belongs to neither layer, being a child of the Sync button placed by hand. The badge and both
 * last-sync values start without content; whoever holds the bar fills them through the public
 * pointers, and connects the buttons too.
 */
#include "screens/case/side_bar_home.h"

#include "app/controls/alpha_color.h"
#include "app/controls/button_styles.h"
#include "app/controls/icon_font.h"
#include "app/controls/palette.h"
#include "app/controls/rectangle.h"
#include "app/controls/veltrin_image_button.h"
#include "app/controls/veltrin_logo_small.h"
#include "components/ui_font.h"

#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace kirn {

namespace {

constexpr int kSidebarWidth = 120;
constexpr TAlphaColor kBadgeRed = kDarkRed;
constexpr int kBadgeSize = 30;

TVeltrinImageButton *sidebarButton(const char *name, const QString &text, const QString &glyph, QWidget *parent)
{
    auto *button = new TVeltrinImageButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setFixedSize(108, 90);
    button->setText(text);
    SetupSidebarButton(button);
    button->SetForegroundGlyph(glyph);
    return button;
}

// Centres the text horizontally only; a caller that needs it centred in height as well sets the
// alignment again, as the badge text does.
QLabel *whiteLabel(QWidget *parent, const char *name, const QString &text, int pixelSize)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setFont(UiFont(pixelSize));
    label->setAlignment(Qt::AlignHCenter);
    SetFontColor(label, kWhite);
    return label;
}

} // namespace

TSideBarHome::TSideBarHome(QWidget *parent)
    : QWidget(parent)
{
    setFixedWidth(kSidebarWidth);
    auto *stack = new QGridLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    rectBackground = new Rectangle(this);
    rectBackground->setObjectName(QStringLiteral("rectBackground"));
    rectBackground->SetFill(kMidGrey);
    stack->addWidget(rectBackground, 0, 0);
    auto *column = new QVBoxLayout;
    column->setContentsMargins(6, 10, 6, 6);
    column->setSpacing(10);
    // Sharing the rectangle's cell makes the column overlap it. The rectangle must be created
    // before the buttons and labels, since later siblings are drawn on top.
    stack->addLayout(column, 0, 0);

    btnAccount = sidebarButton("btnAccount", QStringLiteral("Account"), QStringLiteral("a"), this);
    btnSync = sidebarButton("btnSync", QStringLiteral("Sync"), QStringLiteral("s"), this);
    // The badge: a red circle with the count, at the button's top right.
    lblBadgeBackground = new QLabel(QStringLiteral("C"), btnSync);
    lblBadgeBackground->setObjectName(QStringLiteral("lblBadgeBackground"));
    lblBadgeBackground->setFont(IconFont(kBadgeSize));
    lblBadgeBackground->setAlignment(Qt::AlignCenter);
    SetFontColor(lblBadgeBackground, kBadgeRed);
    // No layout manages the badge, so its place is worked out from the button's fixed width: 108 -
    // 30 - 4 = 74, which leaves 4 pixels free at the right. The 108 must follow the width set in
    // sidebarButton.
    lblBadgeBackground->setGeometry(108 - kBadgeSize - 4, 0, kBadgeSize, kBadgeSize);
    // As a child of the red circle the count moves, shows and hides with it, so only
    // lblBadgeBackground has to be switched.
    lblBadgeText = whiteLabel(lblBadgeBackground, "lblBadgeText", QString(), 13);
    lblBadgeText->setAlignment(Qt::AlignCenter);
    lblBadgeText->setGeometry(0, 0, kBadgeSize, kBadgeSize);
    lblBadgeBackground->hide();
    btnNewFile = sidebarButton("btnNewFile", QStringLiteral("New File"), QStringLiteral("c"), this);
    // While hidden it takes up no space in the column, though it is added below Sync.
    btnNewFile->hide();
    column->addWidget(btnAccount, 0, Qt::AlignHCenter);
    column->addWidget(btnSync, 0, Qt::AlignHCenter);
    column->addWidget(btnNewFile, 0, Qt::AlignHCenter);
    // The stretch takes all spare height and so keeps the rows after it at the foot of the bar.
    column->addStretch(1);
    // This caption never changes, so no member keeps it; the two labels below it are members
    // because their text is set later.
    column->addWidget(whiteLabel(this, "lblLastSync", QStringLiteral("Last Sync"), 13));
    lblLastSyncDate = whiteLabel(this, "lblLastSyncDate", QString(), 13);
    lblLastSyncTime = whiteLabel(this, "lblLastSyncTime", QString(), 13);
    column->addWidget(lblLastSyncDate);
    column->addWidget(lblLastSyncTime);
    VeltrinLogoSmall1 = new TVeltrinLogoSmall(this);
    column->addWidget(VeltrinLogoSmall1, 0, Qt::AlignHCenter);
}

} // namespace kirn
