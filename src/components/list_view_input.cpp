// Presses, moves, releases, wheel turns and keys of the list control: selection, clicks, kinetic
// scrolling, the swipe that shows a row's delete button, and clicks on objects inside rows.
#include "components/kinetic_scroller.h"
#include "components/list_item_glyph_button.h"
#include "components/list_item_object.h"
#include "components/list_view.h"
#include "components/list_view_item.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace kirn {

namespace {

bool IsNormal(TVOListViewItem *row)
{
    return row->Purpose() == TVOListItemPurpose::None;
}

} // namespace

int TVOCustomListView::RowAt(double y)
{
    // Turns a y of the control into a position in the list: scrolled by 120 with a side space of
    // 5, y 35 asks for position 150. Callers treat -1 as no row.
    return FindItemAbsoluteAt(static_cast<int>(std::lround(m_scrollViewPos + y - m_sideSpace)));
}

QPointF TVOCustomListView::PointInRow(int row, double x, double y)
{
    const QRectF rect = GetItemRect(row);
    return QPointF(x, y) - rect.topLeft();
}

TVOListItemObject *TVOCustomListView::FindLocalItemObjectAtPosition(int itemIndex, QPointF position)
{
    if (itemIndex < 0 || itemIndex >= ItemCount())
        return nullptr;
    TVOListViewItem *row = m_listViewItems->GetItem(itemIndex);
    // Where rectangles overlap, the object with the lowest index wins.
    for (int i = 0; i < row->Count(); ++i) {
        TVOListItemObject *object = row->Objects().GetObject(i);
        if (object->LocalRect().contains(position))
            return object;
    }
    return nullptr;
}

// The index is recorded before the observers can refuse, so ReleaseSelection skips this row even
// after a refusal. The observers are asked only when the selection would move. With touch tracking
// DoChange is left out here.
void TVOCustomListView::PressSelection(int index)
{
    m_mouseSetItemIndex = index;
    if (index != m_itemIndex && !ObserversBeforeSelection())
        return;
    SetItemIndexInternal(index, false, false);
    ObserversListSelectionChanged();
    DoItemClick(GetSelected());
    if (!HasTouchTracking())
        DoChange();
}

// Acts when the release lands on a row the press has not already dealt with. MouseDown sets
// m_mouseSetItemIndex to -1 first, so a press that selected nothing leaves the whole selection to
// the release.
void TVOCustomListView::ReleaseSelection(int index)
{
    if (index == m_mouseSetItemIndex)
        return;
    m_mouseSetItemIndex = index;
    if (index != m_itemIndex && !ObserversBeforeSelection())
        return;
    SetItemIndexInternal(index, false, false);
    ObserversListSelectionChanged();
    DoItemClick(GetSelected());
    DoChange();
    Invalidate();
}

// Called from the timer while the finger is still down. DoChange is left to MouseUp, because
// MouseMove may still turn the press into a drag and take the selection back.
void TVOCustomListView::TapSelection(int index)
{
    m_mouseSetItemIndex = index;
    if (index != m_itemIndex && !ObserversBeforeSelection())
        return;
    SetItemIndex(index);
    ObserversListSelectionChanged();
    DoItemClick(GetSelected());
}

void TVOCustomListView::MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, double x, double y)
{
    m_dragListMode = TInternalDragMode::None;
    if (m_aniCalc && m_scrollingActive) {
        // A fling stops under the finger.
        m_aniCalc->SetAveraging(false);
        m_aniCalc->MouseUp(QPointF(x, y));
        m_aniCalc->SetAnimation(false);
    }
    if (m_transitionType != TTransitionType::None)
        return;
    if (HasTouchTracking()) {
        if (!m_editMode && m_deleteButtonIndex != -1) {
            // The press only hides the delete button.
            SetDeleteButtonIndex(-1);
            SetItemIndexInternal(-1);
            m_dragListMode = TInternalDragMode::None;
            // With m_mouseClicked false, the release that follows leaves MouseUp before its click
            // handling.
            m_mouseClicked = false;
            m_tapSelectItemIndex = -1;
            m_tapSelectNewIndexApplied = -1;
            return;
        }
        const int checked = m_listViewItems->FirstChecked(true);
        if (checked != -1 && !m_scrollingActive) {
            TVOListItemGlyphButton *glyph = m_listViewItems->GetItem(checked)->Objects().GlyphButton();
            if (glyph && glyph->ButtonType() == TVOGlyphButtonType::Delete) {
                m_listViewItems->CheckAll(false);
                SetDeleteButtonIndex(-1);
                return;
            }
        }
    }
    if (button != Qt::LeftButton)
        return;
    m_mouseClicked = true;
    // m_mouseEventIndex is the row that took the press and gets the moves and the release;
    // m_mouseClickIndex is the row touched on one of its objects. While either is set, the press
    // cannot become a drag or a swipe.
    m_mouseClickIndex = -1;
    m_mouseEventIndex = -1;
    m_mouseSetItemIndex = -1;
    if (HasTouchTracking()) {
        m_scrollAnimating = false;
        // Remembers how far the list is scrolled when a press lands near the top edge, for MouseUp
        // to scroll back from. A list already at the top gives 0, which turns this off.
        m_autoTapDistance = !m_scrollingActive && m_autoTapScroll && y < m_autoTapTreshold
            ? static_cast<int>(std::lround(m_scrollViewPos))
            : 0;
    }
    if (m_scrollingActive) {
        m_scrollingMouseTouch = true;
    } else {
        const int index = RowAt(y);
        if (index != -1 && m_listViewItems->GetItem(index)->Count() > 0) {
            TVOListViewItem *row = m_listViewItems->GetItem(index);
            if (row->MouseDown(button, shift, QPointF(x, y))) {
                m_mouseEventIndex = index;
                m_clickEventMousePos = PointInRow(index, x, y);
                if (m_allowSelection)
                    PressSelection(index);
            } else if (HasTouchTracking()) {
                TVOListItemObject *control = row->ObjectAtPoint(QPointF(x, y));
                if (control) {
                    m_mouseClickIndex = index;
                    if (m_allowSelection)
                        PressSelection(index);
                }
                TVOListItemGlyphButton *glyph = row->Objects().GlyphButton();
                const bool checkBox = m_editMode && glyph && glyph->ButtonType() == TVOGlyphButtonType::Checkbox;
                // Starts the wait that ProcessTapSelectItem ends. A press on an object normally
                // does not start it, but a row with a check box in edit mode takes it anywhere.
                if ((!control || checkBox) && m_deleteButtonIndex == -1) {
                    m_tapSelectItemIndex = index;
                    m_tapSelectNewIndexApplied = -1;
                    m_tapSelectStartTime = m_timerService.GetTick();
                    m_clickEventMousePos = PointInRow(index, x, y);
                    m_clickEventControl = FindLocalItemObjectAtPosition(index, QPointF(x, y));
                    UpdateRecurrentTimer();
                }
            } else {
                // Forgetting the stored index makes a press on the selected row count as a new
                // selection, so PressSelection asks the observers again.
                if (row->HasClickOnSelectItems())
                    m_itemIndex = -1;
                PressSelection(index);
                m_mouseClickIndex = -1;
            }
        }
    }
    if (m_mouseClickIndex == -1 && m_mouseEventIndex == -1) {
        if (m_aniCalc)
            m_aniCalc->MouseDown(QPointF(x, y));
        m_mouseDownAt = m_mouseClickPrev = QPointF(x, y);
        m_mouseClickDelta = QPointF(0, 0);
        m_mousePrevScrollPos = m_scrollViewPos;
    }
}

void TVOCustomListView::MouseMove(Qt::KeyboardModifiers shift, double x, double y)
{
    if (m_transitionType != TTransitionType::None)
        return;
    if (!isEnabled()) {
        m_mouseClicked = false;
        m_tapSelectNewIndexApplied = -1;
        m_dragListMode = TInternalDragMode::None;
        return;
    }
    if (m_mouseEventIndex != -1 && m_mouseEventIndex < ItemCount())
        m_listViewItems->GetItem(m_mouseEventIndex)->MouseMove(shift, QPointF(x, y));
    if (m_mouseClicked && m_mouseClickIndex == -1 && m_mouseEventIndex == -1) {
        // The sum of the steps is the signed distance from the press, so moving back cancels out.
        // The sideways test comes first: a move past both thresholds becomes a swipe where swiping
        // is allowed.
        m_mouseClickDelta += QPointF(x, y) - m_mouseClickPrev;
        m_mouseClickPrev = QPointF(x, y);
        if (m_dragListMode == TInternalDragMode::None) {
            if (HasTouchTracking() && std::abs(m_mouseClickDelta.x()) > kSwipeThreshold && m_canSwipeDelete
                && m_tapSelectNewIndexApplied == -1) {
                m_dragListMode = TInternalDragMode::Swype;
            } else if (std::abs(m_mouseClickDelta.y()) > kDragThreshold) {
                m_dragListMode = TInternalDragMode::Drag;
                m_tapSelectItemIndex = -1;
                if (m_aniCalc) {
                    m_aniCalc->SetAnimation(true);
                    // The scroller gets a fresh press here, so its drag is measured from this
                    // point and not from where the finger went down.
                    m_aniCalc->MouseDown(QPointF(x, y));
                }
            }
        }
    }
    // Takes back a held tap that turned into a drag. Where the tap had toggled the check, the
    // second toggle restores it. Clearing m_tapSelectNewIndexApplied keeps this to one time and
    // stops MouseUp from raising DoChange.
    if (m_tapSelectNewIndexApplied != -1 && m_dragListMode == TInternalDragMode::Drag) {
        if (m_editMode && m_tapSelectNewIndexApplied < ItemCount()) {
            TVOListViewItem *row = m_listViewItems->GetItem(m_tapSelectNewIndexApplied);
            row->SetChecked(!row->Checked());
        }
        m_tapSelectNewIndexApplied = -1;
        SetItemIndexInternal(-1);
    }
    // Shows the delete button while the finger is still down and ends the press. Over a header or
    // footer the mode stays Swype, so the swipe can still take effect on a later move over a
    // normal row, but cannot become a drag.
    if (!m_editMode && m_dragListMode == TInternalDragMode::Swype && !m_scrollingMouseTouch && m_deleteButtonIndex == -1
        && HasTouchTracking()) {
        const int index = RowAt(y);
        if (index != -1 && IsNormal(m_listViewItems->GetItem(index))) {
            SetDeleteButtonIndex(index);
            SetItemIndexInternal(index);
            m_tapSelectItemIndex = -1;
            m_dragListMode = TInternalDragMode::None;
            m_mouseClicked = false;
            if (m_aniCalc && m_scrollingActive) {
                m_aniCalc->MouseUp(QPointF(x, y));
                m_aniCalc->SetAnimation(false);
            }
            return;
        }
    }
    if (m_aniCalc && m_aniCalc->Down() && m_dragListMode == TInternalDragMode::Drag)
        m_aniCalc->MouseMove(QPointF(x, y));
}

void TVOCustomListView::MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, double x, double y)
{
    // A swipe has already ended the press when it showed the button, so its release does nothing.
    if (!m_editMode && m_deleteButtonIndex != -1)
        return;
    // Finishes a held tap: the timer has made the selection, and the change notice is sent now.
    // The scroller is released at the press point so that small movements of the finger do not
    // count. Clearing m_mouseClicked ends the method below, before a second click.
    if (m_tapSelectNewIndexApplied != -1) {
        m_mouseClicked = false;
        m_tapSelectNewIndexApplied = -1;
        m_dragListMode = TInternalDragMode::None;
        if (m_aniCalc)
            m_aniCalc->MouseUp(m_mouseDownAt);
        DoChange();
        Invalidate();
    }
    if (!isEnabled()) {
        m_mouseClicked = false;
        m_tapSelectItemIndex = -1;
        m_tapSelectNewIndexApplied = -1;
        m_dragListMode = TInternalDragMode::None;
        if (m_aniCalc)
            m_aniCalc->MouseUp(QPointF(x, y));
        return;
    }
    if (m_aniCalc && (m_scrollingActive || m_aniCalc->Down()))
        m_aniCalc->MouseUp(QPointF(x, y));
    if (!m_mouseClicked)
        return;
    // A quick tap is handled here, not by the timer.
    m_tapSelectItemIndex = -1;
    if (m_scrollingMouseTouch) {
        m_scrollingMouseTouch = false;
    } else if (m_mouseEventIndex != -1) {
        const int index = m_mouseEventIndex;
        m_mouseEventIndex = -1;
        if (index < ItemCount())
            m_listViewItems->GetItem(index)->MouseUp(button, shift, QPointF(x, y));
    } else if (m_autoTapDistance > 0) {
        // Short distances take less time: 4 gives 0.5 seconds, 8 and more give the full second.
        AnimateScrollToTop(std::min(m_autoTapDistance / 8.0, 1.0));
        m_autoTapDistance = 0;
    } else if (m_mouseClickIndex != -1) {
        m_mouseClickIndex = -1;
    } else if (m_dragListMode == TInternalDragMode::None) {
        const int index = RowAt(y);
        if (index != -1) {
            TVOListViewItem *row = m_listViewItems->GetItem(index);
            if (IsNormal(row) && row->Count() > 0) {
                if (m_editMode || m_allowSelection) {
                    if (HasTouchTracking() && row->HasClickOnSelectItems())
                        m_itemIndex = -1;
                    ReleaseSelection(index);
                }
                // Stored for the incident, which raises OnItemClickEx on a timer tick, after
                // MouseUp has finished and reset its state.
                m_clickEventItemIndex = index;
                m_clickEventMousePos = PointInRow(index, x, y);
                m_clickEventControl = FindLocalItemObjectAtPosition(index, QPointF(x, y));
                StartIncident(TDelayedIncident::ClickEvent, true, 0);
            }
        }
    }
    m_mouseClicked = false;
    m_tapSelectNewIndexApplied = -1;
    m_dragListMode = TInternalDragMode::None;
}

void TVOCustomListView::ProcessTapSelectItem()
{
    // Asked on each tick until the delay has passed; the index is then cleared, so a press is
    // handled once. A drag or a release before that clears it too.
    if (std::abs(m_timerService.GetTick() - m_tapSelectStartTime) < kTapSelectDelay)
        return;
    const int index = m_tapSelectItemIndex;
    m_tapSelectItemIndex = -1;
    if (index < 0 || index >= ItemCount())
        return;
    if (m_allowSelection) {
        if (m_listViewItems->GetItem(index)->HasClickOnSelectItems())
            m_itemIndex = -1;
        TapSelection(index);
        m_tapSelectNewIndexApplied = index;
        m_clickEventItemIndex = index;
        StartIncident(TDelayedIncident::ClickEvent, true, 0);
    } else if (m_editMode) {
        // With selection off, holding a row in edit mode toggles its check and raises no click.
        TVOListViewItem *row = m_listViewItems->GetItem(index);
        row->SetChecked(!row->Checked());
        m_tapSelectNewIndexApplied = index;
    }
}

void TVOCustomListView::AnimateScrollToTop(double seconds)
{
    m_scrollAnimating = true;
    m_scrollAnimationStart = m_timerService.GetTick();
    m_scrollAnimationDuration = seconds;
    m_scrollAnimationFrom = m_scrollViewPos;
    UpdateRecurrentTimer();
}

void TVOCustomListView::ProcessScrollAnimation()
{
    const double elapsed = std::abs(m_timerService.GetTick() - m_scrollAnimationStart);
    const double t = m_scrollAnimationDuration <= 0 ? 1 : std::min(elapsed / m_scrollAnimationDuration, 1.0);
    // Sinusoidal, easing out.
    const double eased = std::sin(t * M_PI / 2);
    // From 400, half the time leaves about 117, since the sine of 45 degrees is about 0.707. At t
    // = 1 the position is 0.
    SetScrollViewPos(m_scrollAnimationFrom * (1 - eased));
    if (t >= 1)
        m_scrollAnimating = false;
}

void TVOCustomListView::MouseWheel(Qt::KeyboardModifiers, int wheelDelta, bool horizontal, bool &handled)
{
    if (handled || m_disableMouseWheel || horizontal)
        return;
    // A wheel delta of 120 moves one step: with a scroll bar and rows 44 high that is 22 up, and
    // -240 gives 44 down. The lower bound of 1 keeps the wheel working for tiny rows.
    const double step = m_scrollBar ? std::max(1, ItemHeight() / 2) : height() / 5.0;
    SetScrollViewPos(m_scrollViewPos - step * wheelDelta / 120.0);
    handled = true;
}

void TVOCustomListView::DoMouseLeave()
{
    if (m_aniCalc)
        m_aniCalc->MouseLeave();
}

bool TVOCustomListView::KeyDown(int key, QChar keyChar, Qt::KeyboardModifiers)
{
    const int count = ItemCount();
    if (count == 0)
        return false;
    int index = m_itemIndex;
    bool consumed = false;
    // Searches from the top on each press, so a letter finds the first matching row and does not
    // step through the others. The key is used up even without a match.
    if (!keyChar.isNull() && keyChar > QLatin1Char(' ')) {
        const QChar wanted = keyChar.toLower();
        for (int i = 0; i < count; ++i) {
            const QString &text = m_listViewItems->GetItem(i)->Text();
            if (!text.isEmpty() && text.at(0).toLower() == wanted) {
                index = i;
                break;
            }
        }
        consumed = true;
    } else if (keyChar == QLatin1Char(' ')) {
        key = Qt::Key_Space;
    }
    const auto isNormal = [this](int i) { return IsNormal(m_listViewItems->GetItem(i)); };
    // Both helpers stop at the end of the list even on a header or footer, so callers that need a
    // normal row must test the result.
    const auto moveUp = [&](int i) {
        while (i > 0 && !isNormal(i))
            --i;
        return i;
    };
    const auto moveDown = [&](int i) {
        while (i < count - 1 && !isNormal(i))
            ++i;
        return i;
    };
    // The rows of the view: first at the top, last the first row whose following row starts at or
    // below the bottom edge.
    const auto page = [&](int &first, int &last) {
        // Brings m_heightSums up to date before it is read. The clamp turns -1, no row found, into
        // row 0.
        UpdateItemLookups();
        first
            = std::clamp(FindItemAbsoluteAt(static_cast<int>(std::trunc(m_scrollViewPos - m_sideSpace))), 0, count - 1);
        last = count - 1;
        const double bottom = m_scrollViewPos + height();
        // With rows of 50, a height of 200 and no scrolling, row 4 starts at 200, so last is 3.
        // PageDown then aims for 3 + 4 = 7, one view of rows further.
        for (int i = first; i < count - 1; ++i)
            if (m_heightSums[static_cast<size_t>(i + 1)] >= bottom) {
                last = i;
                break;
            }
    };
    if (!consumed) {
        int first = 0;
        int last = 0;
        switch (key) {
        case Qt::Key_Space:
            if (!HasTouchTracking() && GetSelected())
                GetSelected()->MouseSelect();
            return true;
        case Qt::Key_PageUp:
            page(first, last);
            index = moveDown(std::max(0, first - (last - first + 1)));
            break;
        case Qt::Key_PageDown:
            page(first, last);
            index = moveUp(std::min(count - 1, last + (last - first + 1)));
            break;
        case Qt::Key_End:
            index = moveUp(count - 1);
            break;
        case Qt::Key_Home:
            index = moveDown(0);
            break;
        case Qt::Key_Left:
        case Qt::Key_Up: {
            // With a header at 0 and row 1 selected, Up reaches 0, finds no normal row there and
            // comes back to 1, so nothing changes. With no selection, -1, it starts at 0.
            int i = std::max(0, index - 1);
            i = moveUp(i);
            if (!isNormal(i))
                i = moveDown(i + 1 < count ? i + 1 : i);
            index = i;
            break;
        }
        case Qt::Key_Right:
        case Qt::Key_Down: {
            int i = std::min(count - 1, index + 1);
            i = moveDown(i);
            if (!isNormal(i))
                i = moveUp(i > 0 ? i - 1 : i);
            index = i;
            break;
        }
        default:
            return false;
        }
    }
    if (index != m_itemIndex) {
        SetItemIndexInternal(index, true, false);
        ObserversListSelectionChanged();
        DoChange();
    }
    return true;
}

// ---- the widget's events ----

void TVOCustomListView::mousePressEvent(QMouseEvent *event)
{
    const QPointF p = event->position();
    MouseDown(event->button(), event->modifiers(), p.x(), p.y());
    event->accept();
}

void TVOCustomListView::mouseMoveEvent(QMouseEvent *event)
{
    const QPointF p = event->position();
    MouseMove(event->modifiers(), p.x(), p.y());
    event->accept();
}

void TVOCustomListView::mouseReleaseEvent(QMouseEvent *event)
{
    const QPointF p = event->position();
    MouseUp(event->button(), event->modifiers(), p.x(), p.y());
    event->accept();
}

void TVOCustomListView::wheelEvent(QWheelEvent *event)
{
    bool handled = false;
    const QPoint delta = event->angleDelta();
    // A turn with any vertical part counts as vertical. MouseWheel ignores horizontal ones, and
    // the event is then left unaccepted for the parent widget.
    const bool horizontal = delta.y() == 0 && delta.x() != 0;
    MouseWheel(event->modifiers(), horizontal ? delta.x() : delta.y(), horizontal, handled);
    event->setAccepted(handled);
}

void TVOCustomListView::keyPressEvent(QKeyEvent *event)
{
    const QString text = event->text();
    // Enter, Tab and other control characters give a null character, so KeyDown goes by the key
    // code and not by the letter search.
    const QChar keyChar = text.size() == 1 && text.at(0).isPrint() ? text.at(0) : QChar();
    if (KeyDown(event->key(), keyChar, event->modifiers()))
        event->accept();
    else
        QWidget::keyPressEvent(event);
}

void TVOCustomListView::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    DoMouseLeave();
}

} // namespace kirn
