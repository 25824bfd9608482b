// What the rows, the row collection and the appearances ask of the list control that holds them.
// The list control implements it; every operation is the control's own, under its own name.
#pragma once

#include "components/list_types.h"
#include "components/list_view_controller.h"

#include <QMarginsF>

namespace kirn {

class TVOItemAppearanceProperties;
class TVOListItemGlyphButton;
class TVOListItemSimpleControl;
class TVOListViewItem;
class TVOListViewItems;

// The four appearance slots of a control: normal rows, rows in edit mode, headers, footers.
enum class TAppearanceType { Item, ItemEdit, Header, Footer };

class ListViewHost : public ListItemParent, public IVOListViewController, public IVOListItemStyleResources {
public:
    // The row collection.
    virtual TVOListViewItems &Items() = 0;

    // Selection: the selected row among the active rows, -1 for none.
    virtual int ItemIndex() const = 0;
    // Selects in code: no change or click events.
    virtual void SetItemIndex(int value) = 0;
    virtual void SetItemIndexInternal(int value, bool disableSelection, bool disableCrossfade) = 0;
    // Writes the selected index as it is: no notices, no cross-fade, no repaint.
    virtual void StoreItemIndex(int value) = 0;
    // The row at ItemIndex, or none.
    virtual TVOListViewItem *GetSelected();

    // Lets the row appearance of the row's purpose build or refresh the row's objects.
    virtual void ResetObjects(TVOListViewItem *row) = 0;
    // Lets the edit-row appearance set up the row's edit-mode objects.
    virtual void PrepareEditModeObjects(TVOListViewItem *row) = 0;

    virtual void InvalidateHeights() = 0;
    virtual void UpdateScrollingLimits() = 0;
    virtual void Invalidate() = 0;
    // The control's own update nesting.
    virtual void BeginUpdate() = 0;
    virtual void EndUpdate() = 0;

    // A row's check state changed.
    virtual void DoItemChange(TVOListViewItem *row) = 0;
    // The user's selection changed (raises OnChange).
    virtual void DoChange() = 0;
    // Tells the control's observers that the list selection changed.
    virtual void ObserversListSelectionChanged() = 0;

    virtual TVOItemAppearanceProperties *AppearanceSlot(TAppearanceType type) = 0;
    virtual bool EditMode() const = 0;
    // The control's width, which the row appearances lay their objects out from.
    virtual double Width() const = 0;
    // The margins inside each row, as set.
    virtual QMarginsF ItemSpaces() const = 0;
    // The item spaces, with the scroll bar's width added on the right where it takes room.
    virtual QMarginsF GetFinalItemSpaces(bool forceIncludeScrollBar) const = 0;
    // Set while the control reloads every row after a new style.
    virtual bool UpdatingStyleResources() const = 0;

    // Appearance batches and change notices of the appearance slots.
    virtual void BeginAppearanceUpdate() = 0;
    virtual void EndAppearanceUpdate(TVOListItemPurposes forceInvalidate) = 0;
    virtual void ItemAppearanceChange(TVOItemAppearanceProperties *slot) = 0;
    virtual void ItemAppearanceChangeObjects(TVOItemAppearanceProperties *slot) = 0;
    virtual void ItemAppearanceChangeHeight(TVOItemAppearanceProperties *slot) = 0;

    // A clickable row object was clicked; a row glyph button changed.
    virtual void DoButtonClick(TVOListItemSimpleControl *object) = 0;
    virtual void DoButtonChange(TVOListItemGlyphButton *object) = 0;
};

} // namespace kirn
