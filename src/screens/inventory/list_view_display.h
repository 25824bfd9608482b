// The inventory screen's frame: the navigation bar over two pages switched in code (the all-items
// page with its switches, search header and list; the add-items page, which the add-items view
// fills), and over both the dimmed overlay that carries the "more" menu and the confirm box. The
// frame makes its controller, which registers itself under ListViewDisplay.
#pragma once

#include <QWidget>

#include <memory>

class QLabel;
class QScrollArea;
class QStackedWidget;

namespace kirn {

class AddItemsPage;
class Rectangle;
class TControllerListViewDisplay;
class TInventorySwitch;
class TNavigationHeader;
class TPresentationController;
class TSearchHeader;
class TSearchInfoHeader;
class TVeltrinButton;
class TVeltrinImageButton;
class TVOApplication;
class TVOListView;

// The dimmed overlay: reports taps on itself, not on the menu or the box it carries.
class TInventoryOverlay : public QWidget {
    Q_OBJECT
public:
    explicit TInventoryOverlay(QWidget *parent);

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    bool m_pressed = false;
};

class TListViewDisplay : public QWidget {
    Q_OBJECT
public:
    TListViewDisplay(QWidget *parent, TPresentationController &presentation, TVOApplication &application);
    ~TListViewDisplay() override;

    TControllerListViewDisplay &Controller() { return *m_controller; }

    TNavigationHeader *NavigationHeader1;
    QStackedWidget *tcMode;
    QWidget *taAllItems;
    QWidget *taAddItems;
    AddItemsPage *addItemsPage;

    Rectangle *Rectangle1;
    QLabel *lblAllItemCount;
    QLabel *Text3;
    TInventorySwitch *swAllShowArea;
    QLabel *lblExistingItems;
    TInventorySwitch *swAllShowExisting;
    QLabel *lblRecommendedItems;
    TInventorySwitch *swAllShowRecommended;
    QLabel *lblInstallationProgress;
    TSearchHeader *SearchHeader1;
    TVeltrinButton *btnAllItemsChecklist;
    TSearchInfoHeader *SearchInfoHeader1;
    TVOListView *lvAllItems;
    QLabel *lblAllItemsNoItems;
    TVeltrinImageButton *btnAllItemsAdd;

    TInventoryOverlay *rectMoreMenu;
    // The menu's rows at the bottom of the overlay; a menu taller than the screen scrolls.
    QScrollArea *scrMoreMenu;
    QWidget *layMoreMenuItems;
    Rectangle *rectDialog;
    QLabel *lblDialogTitle;
    QLabel *lblDialogText;
    TVeltrinButton *btnDialogOk;
    TVeltrinButton *btnDialogCancel;

    // Lays the menu out at the bottom of the overlay, below a strip of the dimmed screen that
    // closes it, and the box in its centre.
    void LayoutOverlay();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    std::unique_ptr<TControllerListViewDisplay> m_controller;
};

} // namespace kirn
