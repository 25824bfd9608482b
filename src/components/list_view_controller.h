// What rows and row objects ask of the control that shows them. The list control implements all
// three; a row's parent may implement only some, and each missing one makes the step that needs it
// do nothing.
#pragma once

#include <QRectF>

namespace kirn {

class TVOListItem;
class TVOListItemStyleResources;

// The control that shows a row: its opacity and its repaint.
class ListItemParent {
public:
    virtual ~ListItemParent() = default;
    // The control's opacity times that of its parents.
    virtual double GetAbsoluteOpacity() const = 0;
    // Asks the control to repaint.
    virtual void RepaintControl() = 0;
};

// Animation and selection state that row objects read while they lay out and draw.
class IVOListViewController {
public:
    virtual ~IVOListViewController() = default;
    // 0 outside edit mode, 1 fully in it, animated between.
    virtual double GetEditModeTransitionAlpha() const = 0;
    // Progress of the delete button's appearance, 0 to 1.
    virtual double GetDeleteModeTransitionAlpha() const = 0;
    // Rows may be deleted from edit mode.
    virtual bool IsDeleteModeAllowed() const = 0;
    // A delete toggle of the row was clicked: checked shows the row's delete button, unchecked hides it.
    virtual void FeedbackItemClickChecked(TVOListItem *item, bool checked) = 0;
    // How far the row's content moves right in edit mode (the width of its glyph button).
    virtual double GetItemEditOffset(TVOListItem *item) const = 0;
    // Left edge of the delete button for the row that shows it or showed it last, else 0.
    virtual double GetItemDeleteCutoff(TVOListItem *item) const = 0;
    // The row's current selection highlight relative to the full highlight, at most 1.
    virtual double GetItemCurrentSelectionAlpha(TVOListItem *item) const = 0;
    // The control's own rectangle (left 0, top 0, its width and height).
    virtual QRectF GetClientMargins() const = 0;
};

// The control's style resources, loaded from its style on first use.
class IVOListItemStyleResources {
public:
    virtual ~IVOListItemStyleResources() = default;
    virtual TVOListItemStyleResources *GetStyleResources() = 0;
};

} // namespace kirn
