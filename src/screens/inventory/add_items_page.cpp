/*
 * Builds the widgets of the add-items page and places them by hand, without Qt layouts. From top
 * to bottom there is an area bar, the list of the area's items, and the catalog search with its
 * own header and list; the area picker and the back button float above them. The constructor
 * creates the widgets, and the setters and resizeEvent store what changed and leave the placing to
 * layOut. What the controls do is connected elsewhere.
 */
#include "screens/inventory/add_items_page.h"

#include "app/controls/palette.h"
#include "app/controls/rectangle.h"
#include "app/controls/veltrin_button.h"
#include "app/controls/veltrin_edit.h"
#include "app/controls/veltrin_image_button.h"
#include "components/list_view.h"

#include <QLabel>
#include <QListWidget>

#include <algorithm>

namespace kirn {

namespace {

constexpr int kBarHeight = 50;
constexpr int kBackSize = 84;

TVeltrinButton *hiddenButton(QWidget *parent, const char *name, const QString &text)
{
    auto *button = new TVeltrinButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setText(text);
    // An explicit hide keeps the button hidden when its parent is shown; it appears only after a
    // call that shows it.
    button->hide();
    return button;
}

} // namespace

AddItemsPage::AddItemsPage(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("AddItemsPage"));

    Rectangle2 = new Rectangle(this);
    Rectangle2->setObjectName(QStringLiteral("Rectangle2"));
    Rectangle2->SetFill(kWhite);
    Rectangle2->SetStroke(kSilverGrey, Qt::BottomEdge);
    edtAddAdrea = new TVeltrinEdit(Rectangle2);
    edtAddAdrea->setObjectName(QStringLiteral("edtAddAdrea"));
    edtAddAdrea->setPlaceholderText(QStringLiteral("Area"));
    edtAddAdrea->setClearButtonEnabled(true);
    // The area's name holds at most 100 characters.
    edtAddAdrea->setMaxLength(100);
    edtAddAdrea->setGeometry(16, 8, 367, 34);
    btnAddAreaMore = new TVeltrinImageButton(Rectangle2);
    btnAddAreaMore->setObjectName(QStringLiteral("btnAddAreaMore"));
    btnAddAreaMore->setGeometry(393, 10, 30, 30);
    btnAddItemChecklist = hiddenButton(Rectangle2, "btnAddItemChecklist", QStringLiteral("Checklist"));
    btnAddAdditionalItem = hiddenButton(Rectangle2, "btnAddAdditionalItem", QStringLiteral("Add Measure"));

    layAddItemsAreaItems = new QWidget(this);
    layAddItemsAreaItems->setObjectName(QStringLiteral("layAddItemsAreaItems"));
    lvAddItemsInArea = new TVOListView(layAddItemsAreaItems);
    lvAddItemsInArea->setObjectName(QStringLiteral("lvAddItemsInArea"));
    lblNoArea = new QLabel(layAddItemsAreaItems);
    lblNoArea->setObjectName(QStringLiteral("lblNoArea"));
    // Plain text keeps characters such as < in the message from being read as markup.
    lblNoArea->setTextFormat(Qt::PlainText);
    lblNoArea->setAlignment(Qt::AlignCenter);
    lblNoArea->setWordWrap(true);
    lblNoArea->setStyleSheet(QStringLiteral("color: #B3B3B3;"));
    QFont font = lblNoArea->font();
    font.setPointSize(14);
    lblNoArea->setFont(font);
    // The label lies over the list, so without this it would catch the clicks and wheel turns
    // meant for the rows below it.
    lblNoArea->setAttribute(Qt::WA_TransparentForMouseEvents);

    Layout6 = new QWidget(this);
    Layout6->setObjectName(QStringLiteral("Layout6"));
    rectAddItemSearchCatalogHeader = new Rectangle(Layout6);
    rectAddItemSearchCatalogHeader->setObjectName(QStringLiteral("rectAddItemSearchCatalogHeader"));
    rectAddItemSearchCatalogHeader->SetFill(kWhite);
    rectAddItemSearchCatalogHeader->SetStroke(kMidGrey, Qt::TopEdge | Qt::BottomEdge);
    edtAddSearchCatalog = new TVeltrinEdit(rectAddItemSearchCatalogHeader);
    edtAddSearchCatalog->setObjectName(QStringLiteral("edtAddSearchCatalog"));
    edtAddSearchCatalog->setPlaceholderText(QStringLiteral("Search the Catalog"));
    edtAddSearchCatalog->setClearButtonEnabled(true);
    btnUpDown = new TVeltrinButton(rectAddItemSearchCatalogHeader);
    btnUpDown->setObjectName(QStringLiteral("btnUpDown"));
    btnUpDown->setText(QStringLiteral("Down"));
    btnUpDown->SetShowBorder(true);
    btnUpDown->SetShowFill(false);
    btnUpDown->SetBackgroundColor(kDarkGreen);
    lvAddItemsSearch = new TVOListView(Layout6);
    lvAddItemsSearch->setObjectName(QStringLiteral("lvAddItemsSearch"));

    lbAreas = new QListWidget(this);
    lbAreas->setObjectName(QStringLiteral("lbAreas"));
    // The list sorts its entries itself, so a row number does not tell the order in which an entry
    // was added.
    lbAreas->setSortingEnabled(true);
    lbAreas->setAlternatingRowColors(true);
    // Uniform sizes let Qt measure one item for the whole list, which holds because the style
    // sheet below gives the items one fixed height.
    lbAreas->setUniformItemSizes(true);
    lbAreas->setStyleSheet(QStringLiteral("QListWidget::item { height: %1px; }").arg(kAreaListItemHeight));
    lbAreas->setGeometry(16, 40, 361, 393);
    lbAreas->hide();

    btnAddItemsBack = new TVeltrinImageButton(this);
    btnAddItemsBack->setObjectName(QStringLiteral("btnAddItemsBack"));
    btnAddItemsBack->resize(kBackSize, 82);
    btnAddItemsBack->hide();
}

void AddItemsPage::SetAreaItemsHeight(int height)
{
    // The wished height is stored unclamped and limited only in layOut, so a page that was too
    // small gives it back when it grows.
    m_areaItemsHeight = height;
    layOut();
}

void AddItemsPage::SetSearchHidden(bool hidden)
{
    m_searchHidden = hidden;
    // With the search hidden, layOut gives its space to the area's items; the stored height is
    // kept for when the search returns.
    Layout6->setVisible(!hidden);
    layOut();
}

void AddItemsPage::SetBackBarShown(bool shown)
{
    m_backBarShown = shown;
    layOut();
}

void AddItemsPage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layOut();
}

// Safe to repeat, as it computes each position from the current size and the stored settings. A
// new setting that affects placement should end with a call to this.
void AddItemsPage::layOut()
{
    const int w = width();
    Rectangle2->setGeometry(0, 0, w, kBarHeight);
    const int bottomBar = m_backBarShown ? kBackBarHeight : 0;
    // Never below zero, which std::clamp on the next line needs for its upper bound. At height 600
    // without a back bar, rest is 550; a wished height of 200 puts the search at 250 with height
    // 350, of which its list gets 300.
    const int rest = std::max(0, height() - kBarHeight - bottomBar);
    const int itemsHeight = m_searchHidden ? rest : std::clamp(m_areaItemsHeight, 0, rest);
    layAddItemsAreaItems->setGeometry(0, kBarHeight, w, itemsHeight);
    lvAddItemsInArea->setGeometry(0, 0, w, itemsHeight);
    lblNoArea->setGeometry(40, 20, std::max(0, w - 80), std::min(itemsHeight, 120));
    Layout6->setGeometry(0, kBarHeight + itemsHeight, w, std::max(0, rest - itemsHeight));
    rectAddItemSearchCatalogHeader->setGeometry(0, 0, w, kBarHeight);
    btnUpDown->setGeometry(w - 96, 8, 80, 34);
    // The box starts at 16 and ends at w - 112, which leaves a gap of 16 before the button at w -
    // 96.
    edtAddSearchCatalog->setGeometry(16, 8, std::max(0, w - 128), 34);
    lvAddItemsSearch->setGeometry(0, kBarHeight, w, std::max(0, Layout6->height() - kBarHeight));
    btnAddItemsBack->move(20, std::max(0, height() - bottomBar + (bottomBar - btnAddItemsBack->height()) / 2));
    // The picker and the back button overlap the panes, so they are raised to stay visible and
    // clickable, with the button on top.
    lbAreas->raise();
    btnAddItemsBack->raise();
}

} // namespace kirn
