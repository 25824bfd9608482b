// The dialog that lists the areas of the open file holding one item, with each area's
// multiplicity and the item's count in it, and hands the area the user picks back to the opener.
#pragma once

#include "app/controls/sub_dialog.h"

#include <QFrame>
#include <QList>
#include <QStringList>

class QLabel;

namespace kirn {

class TVOCustomListView;
class TVOListItemSimpleControl;
class TVOListView;
class TVOListViewItem;
class TVeltrinButton;

struct TSubControllerAllItemsExistingAreasDTO {
    QString title;
    // The opener's own; the dialog does not read it.
    QString itemHash;
    // Compare IDs of the areas holding the item, in the order to list them.
    QStringList areaIDs;
    // The item's count in each of those areas.
    QList<int> areaCounts;
    // The chosen area's ID; empty when the dialog closed without a choice.
    QString returnAreaID;
};

class TSubViewFrmAllItemsExistingAreas : public QFrame {
    Q_OBJECT
public:
    explicit TSubViewFrmAllItemsExistingAreas(QWidget *parent);

    QLabel *lblTitle;
    TVOListView *lvAreas;
    TVeltrinButton *btnDone;
};

class TSubControllerAllItemsExistingAreas : public TSubDialog {
    Q_OBJECT
public:
    explicit TSubControllerAllItemsExistingAreas(QObject *parent = nullptr);

    TSubControllerAllItemsExistingAreasDTO dto;

    void DoOk() override;
    void DoAreasButtonClick(TVOListViewItem *row, TVOListItemSimpleControl *object);
    TSubViewFrmAllItemsExistingAreas *View() const { return view; }

protected:
    QWidget *CreateFrame(QWidget *overlay) override;
    TOverlayTap OverlayTap() const override { return TOverlayTap::Done; }

private:
    void FillListview();

    TSubViewFrmAllItemsExistingAreas *view = nullptr;
};

} // namespace kirn
