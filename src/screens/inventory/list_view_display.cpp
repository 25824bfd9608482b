/*
 * Builds the widget tree of the inventory screen in its constructor and then hands it to a
 * controller, which is made last and destroyed before the widgets. The header and the two stacked
 * pages sit in a layout. The overlay with its scrolling menu and confirm box stays outside that
 * layout and gets its geometry from LayoutOverlay on each resize. A left click on the overlay's
 * bare area comes out as its clicked signal, while the menu and the box keep mouse events from
 * reaching it. No signal is connected and no page is switched here; the public widget members are
 * there for that.
 */
#include "screens/inventory/list_view_display.h"

#include "app/controls/navigation_header.h"
#include "app/controls/palette.h"
#include "app/controls/rectangle.h"
#include "app/controls/search_header.h"
#include "app/controls/search_info_header.h"
#include "app/controls/veltrin_button.h"
#include "app/controls/veltrin_image_button.h"
#include "components/list_view.h"
#include "screens/inventory/add_items_page.h"
#include "screens/inventory/controller_list_view_display.h"
#include "screens/inventory/inventory_switch.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace kirn {

namespace {

// The dimmed screen above a menu taller than the screen, to be tapped away.
constexpr int kMoreMenuTopStrip = 60;

// Plain text format keeps Qt from reading a text that happens to contain tags as rich text.
QLabel *label(QWidget *parent, const char *name, const QString &text = QString())
{
    auto *made = new QLabel(text, parent);
    made->setObjectName(QString::fromLatin1(name));
    made->setTextFormat(Qt::PlainText);
    return made;
}

TInventorySwitch *makeSwitch(QWidget *parent, const char *name)
{
    auto *made = new TInventorySwitch(parent);
    made->setObjectName(QString::fromLatin1(name));
    return made;
}

TVeltrinButton *dialogButton(QWidget *parent, const char *name, const QString &text)
{
    auto *button = new TVeltrinButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setText(text);
    button->SetBackgroundColor(kDarkGreen);
    button->SetShowBorder(true);
    button->SetShowFill(false);
    button->resize(80, 40);
    return button;
}

} // namespace

TInventoryOverlay::TInventoryOverlay(QWidget *parent)
    : QWidget(parent)
{
}

void TInventoryOverlay::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // The alpha of 0xA0 is 160 of 255, so the pages show through at about 37 percent. fromRgba is
    // needed because building a QColor directly from the number would ignore the alpha.
    painter.fillRect(rect(), QColor::fromRgba(0xA0E0E0E0));
}

// The base class is not called, as it would ignore the event and let the press travel on to the
// parent. Pressing another button while the left one is held clears the flag, so that gesture no
// longer counts as a click.
void TInventoryOverlay::mousePressEvent(QMouseEvent *event)
{
    m_pressed = event->button() == Qt::LeftButton;
}

// A click needs both the press and the release of the left button on the overlay; dragging off it
// before letting go cancels. The flag is cleared before the signal goes out, so a slot that hides
// the overlay leaves no stale press behind.
void TInventoryOverlay::mouseReleaseEvent(QMouseEvent *event)
{
    const bool wasPressed = m_pressed;
    m_pressed = false;
    if (wasPressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
}

TListViewDisplay::TListViewDisplay(QWidget *parent, TPresentationController &presentation, TVOApplication &application)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("ListViewDisplay"));
    resize(768, 1024);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    NavigationHeader1 = new TNavigationHeader(this);
    NavigationHeader1->setObjectName(QStringLiteral("NavigationHeader1"));
    NavigationHeader1->setFixedHeight(54);
    layout->addWidget(NavigationHeader1);
    tcMode = new QStackedWidget(this);
    tcMode->setObjectName(QStringLiteral("tcMode"));
    layout->addWidget(tcMode, 1);

    taAllItems = new QWidget(tcMode);
    taAllItems->setObjectName(QStringLiteral("taAllItems"));
    taAddItems = new QWidget(tcMode);
    taAddItems->setObjectName(QStringLiteral("taAddItems"));
    // The order of adding fixes the page indexes, 0 for all items and 1 for adding, and the page
    // added first is the one shown at the start.
    tcMode->addWidget(taAllItems);
    tcMode->addWidget(taAddItems);
    auto *addPage = new QVBoxLayout(taAddItems);
    addPage->setContentsMargins(0, 0, 0, 0);
    addItemsPage = new AddItemsPage(taAddItems);
    addPage->addWidget(addItemsPage);

    auto *page = new QVBoxLayout(taAllItems);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);

    // The top bar: count, the three switches with their labels, the progress text.
    Rectangle1 = new Rectangle(taAllItems);
    Rectangle1->setObjectName(QStringLiteral("Rectangle1"));
    Rectangle1->SetFill(kWhite);
    Rectangle1->SetStroke(kSilverGrey, Qt::BottomEdge);
    Rectangle1->setFixedHeight(50);
    auto *bar = new QHBoxLayout(Rectangle1);
    bar->setContentsMargins(10, 0, 10, 0);
    bar->setSpacing(4);
    lblAllItemCount = label(Rectangle1, "lblAllItemCount");
    lblAllItemCount->setMinimumWidth(70);
    Text3 = label(Rectangle1, "Text3", QStringLiteral("Area"));
    swAllShowArea = makeSwitch(Rectangle1, "swAllShowArea");
    lblExistingItems = label(Rectangle1, "lblExistingItems", QStringLiteral("Existing Item"));
    swAllShowExisting = makeSwitch(Rectangle1, "swAllShowExisting");
    lblRecommendedItems = label(Rectangle1, "lblRecommendedItems", QStringLiteral("Recommended Item"));
    swAllShowRecommended = makeSwitch(Rectangle1, "swAllShowRecommended");
    lblInstallationProgress = label(Rectangle1, "lblInstallationProgress");
    lblInstallationProgress->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The captions keep their full width; the progress text takes what is left.
    for (QLabel *caption : { lblAllItemCount, Text3, lblExistingItems, lblRecommendedItems })
        caption->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    QFont progressFont = lblInstallationProgress->font();
    progressFont.setPointSizeF(progressFont.pointSizeF() * 0.85);
    lblInstallationProgress->setFont(progressFont);
    // Room is reserved for the longest percentage, plus 4 pixels. It is measured with the reduced
    // font, so the font has to be settled first.
    lblInstallationProgress->setMinimumWidth(
        QFontMetrics(progressFont).horizontalAdvance(QStringLiteral(" (100.00% complete)")) + 4);
    bar->addWidget(lblAllItemCount);
    // This stretch and the progress text both have a factor of 1, so they share the spare width
    // and the switches stay between them.
    bar->addStretch(1);
    bar->addWidget(Text3);
    bar->addWidget(swAllShowArea);
    bar->addSpacing(10);
    bar->addWidget(lblExistingItems);
    bar->addWidget(swAllShowExisting);
    bar->addSpacing(10);
    bar->addWidget(lblRecommendedItems);
    bar->addWidget(swAllShowRecommended);
    bar->addWidget(lblInstallationProgress, 1);
    page->addWidget(Rectangle1);

    // The second bar: the search header and the (always hidden) checklist button.
    auto *layout5 = new QWidget(taAllItems);
    layout5->setObjectName(QStringLiteral("Layout5"));
    layout5->setFixedHeight(50);
    auto *second = new QHBoxLayout(layout5);
    second->setContentsMargins(0, 0, 0, 0);
    second->setSpacing(0);
    SearchHeader1 = new TSearchHeader(layout5);
    SearchHeader1->setObjectName(QStringLiteral("SearchHeader1"));
    second->addWidget(SearchHeader1, 1);
    btnAllItemsChecklist = new TVeltrinButton(layout5);
    btnAllItemsChecklist->setObjectName(QStringLiteral("btnAllItemsChecklist"));
    btnAllItemsChecklist->setText(QStringLiteral("Checklist"));
    second->addWidget(btnAllItemsChecklist);
    page->addWidget(layout5);

    SearchInfoHeader1 = new TSearchInfoHeader(taAllItems);
    SearchInfoHeader1->setObjectName(QStringLiteral("SearchInfoHeader1"));
    SearchInfoHeader1->setFixedHeight(32);
    // A hidden widget takes no room in a layout, so the list reaches up to the search bar until
    // this header is shown.
    SearchInfoHeader1->hide();
    page->addWidget(SearchInfoHeader1);

    lvAllItems = new TVOListView(taAllItems);
    lvAllItems->setObjectName(QStringLiteral("lvAllItems"));
    page->addWidget(lvAllItems, 1);
    // A child of the list instead of a row in the layout, so it lies over the list; resizeEvent
    // gives it its place. Being transparent for the mouse, it lets taps and scrolling through to
    // the list.
    lblAllItemsNoItems = label(lvAllItems, "lblAllItemsNoItems");
    QFont font = lblAllItemsNoItems->font();
    font.setPointSize(14);
    lblAllItemsNoItems->setFont(font);
    lblAllItemsNoItems->setStyleSheet(QStringLiteral("color: #B3B3B3;"));
    lblAllItemsNoItems->setAlignment(Qt::AlignCenter);
    lblAllItemsNoItems->setWordWrap(true);
    lblAllItemsNoItems->setAttribute(Qt::WA_TransparentForMouseEvents);
    lblAllItemsNoItems->hide();

    // Not added to the page's layout, so it can float over the list, but its position has to be
    // set explicitly. It is made after the list and therefore stacks above it.
    btnAllItemsAdd = new TVeltrinImageButton(taAllItems);
    btnAllItemsAdd->setObjectName(QStringLiteral("btnAllItemsAdd"));
    btnAllItemsAdd->resize(84, 84);
    btnAllItemsAdd->hide();

    // The overlay over both pages.
    rectMoreMenu = new TInventoryOverlay(this);
    rectMoreMenu->setObjectName(QStringLiteral("rectMoreMenu"));
    rectMoreMenu->hide();
    scrMoreMenu = new QScrollArea(rectMoreMenu);
    scrMoreMenu->setObjectName(QStringLiteral("scrMoreMenu"));
    scrMoreMenu->setFrameShape(QFrame::NoFrame);
    scrMoreMenu->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Without this attribute a press that the menu leaves unhandled would travel up to the overlay
    // and count there as a tap beside the menu. The rows' container and the box set it for the
    // same reason.
    scrMoreMenu->setAttribute(Qt::WA_NoMousePropagation);
    // Made without a parent because setWidget hands it to the scroll area, which then owns it.
    layMoreMenuItems = new QWidget;
    layMoreMenuItems->setObjectName(QStringLiteral("layMoreMenuItems"));
    layMoreMenuItems->setAttribute(Qt::WA_NoMousePropagation);
    scrMoreMenu->setWidget(layMoreMenuItems);
    rectDialog = new Rectangle(rectMoreMenu);
    rectDialog->setObjectName(QStringLiteral("rectDialog"));
    rectDialog->SetFill(kWhite);
    rectDialog->SetStroke(kMidGrey, Qt::TopEdge | Qt::BottomEdge | Qt::LeftEdge | Qt::RightEdge);
    rectDialog->setAttribute(Qt::WA_NoMousePropagation);
    rectDialog->resize(401, 281);
    rectDialog->hide();
    lblDialogTitle = label(rectDialog, "lblDialogTitle");
    QFont titleFont = lblDialogTitle->font();
    titleFont.setPointSize(24);
    lblDialogTitle->setFont(titleFont);
    lblDialogTitle->setAlignment(Qt::AlignCenter);
    lblDialogTitle->setGeometry(20, 20, 361, 50);
    lblDialogText = label(rectDialog, "lblDialogText");
    QFont textFont = lblDialogText->font();
    textFont.setPointSize(16);
    lblDialogText->setFont(textFont);
    lblDialogText->setWordWrap(true);
    lblDialogText->setAlignment(Qt::AlignCenter);
    lblDialogText->setGeometry(20, 80, 361, 120);
    btnDialogOk = dialogButton(rectDialog, "btnDialogOk", QStringLiteral("Ok"));
    btnDialogOk->move(80, 221);
    btnDialogCancel = dialogButton(rectDialog, "btnDialogCancel", QStringLiteral("Cancel"));
    btnDialogCancel->move(241, 221);

    // Must stay last: the controller receives this frame and may use its widget members, which
    // have no value until the lines above have run.
    m_controller = std::make_unique<TControllerListViewDisplay>(*this, presentation, application);
}

// Defined here, where the controller's full type is known, since the header only declares it and
// unique_ptr needs the full type to delete it. As a member the controller goes before the base
// class deletes the child widgets, so they still exist while it is torn down.
TListViewDisplay::~TListViewDisplay() = default;

// Takes the menu's height from layMoreMenuItems, which must already be as tall as its rows
// together. After the rows change, this has to run again, as otherwise it runs only on a resize of
// the frame.
void TListViewDisplay::LayoutOverlay()
{
    rectMoreMenu->setGeometry(rect());
    const int menuHeight = layMoreMenuItems->height();
    // In a frame 1024 high, a menu of 300 is shown whole from y 724, while one of 1200 is cut to
    // 964, starts at y 60 and scrolls. The inner qMax keeps the height from going negative in a
    // frame lower than the strip.
    const int shownHeight = qMin(menuHeight, qMax(0, height() - kMoreMenuTopStrip));
    scrMoreMenu->setGeometry(0, height() - shownHeight, width(), shownHeight);
    // Only a menu that is cut short gets a scroll bar, and its width is taken off so that it does
    // not cover the right end of the rows. The size hint serves even before the bar is visible.
    const int rowWidth
        = menuHeight > shownHeight ? width() - scrMoreMenu->verticalScrollBar()->sizeHint().width() : width();
    layMoreMenuItems->resize(rowWidth, menuHeight);
    // The rows are not in a layout here, so each is widened by hand and keeps its own height. Only
    // direct children are taken, since a deeper search would also stretch the labels and
    // backgrounds inside the rows.
    for (QWidget *entry : layMoreMenuItems->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
        entry->resize(rowWidth, entry->height());
    rectDialog->move((width() - rectDialog->width()) / 2, (height() - rectDialog->height()) / 2);
}

void TListViewDisplay::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    LayoutOverlay();
    // Leaves 40 pixels on either side: a list 768 wide gives a label 688 wide. A list narrower
    // than 80 gives a width of 0.
    lblAllItemsNoItems->setGeometry(40, 20, qMax(0, lvAllItems->width() - 80), 80);
}

} // namespace kirn
