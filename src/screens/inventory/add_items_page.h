// The controls of the inventory screen's add-items page: the area bar with the area box and its
// drop-down of matching areas, the area's items, the search header and the search list, and the
// round back button over the lower corner.
#pragma once

#include <QWidget>

class QLabel;
class QListWidget;

namespace kirn {

class Rectangle;
class TVeltrinButton;
class TVeltrinEdit;
class TVeltrinImageButton;
class TVOListView;

class AddItemsPage : public QWidget {
    Q_OBJECT
public:
    static constexpr int kAreaItemsHeight = 280;
    static constexpr int kAreaListItemHeight = 40;
    static constexpr int kBackBarHeight = 102;

    explicit AddItemsPage(QWidget *parent);

    Rectangle *Rectangle2;
    TVeltrinEdit *edtAddAdrea;
    TVeltrinImageButton *btnAddAreaMore;
    TVeltrinButton *btnAddItemChecklist;
    TVeltrinButton *btnAddAdditionalItem;
    QWidget *layAddItemsAreaItems;
    TVOListView *lvAddItemsInArea;
    QLabel *lblNoArea;
    QWidget *Layout6;
    Rectangle *rectAddItemSearchCatalogHeader;
    TVeltrinEdit *edtAddSearchCatalog;
    TVeltrinButton *btnUpDown;
    TVOListView *lvAddItemsSearch;
    QListWidget *lbAreas;
    TVeltrinImageButton *btnAddItemsBack;

    // The height of the area's items; the search half takes the rest.
    void SetAreaItemsHeight(int height);
    // The search half hidden: the area's items take the whole page.
    void SetSearchHidden(bool hidden);
    // The bottom bar that carries the back button, kept while the button may show at all.
    void SetBackBarShown(bool shown);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void layOut();

    int m_areaItemsHeight = kAreaItemsHeight;
    bool m_searchHidden = false;
    bool m_backBarShown = true;
};

} // namespace kirn
