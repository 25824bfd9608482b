/*
 * Turns input method changes into moves of a container and undoes them later. When the keyboard
 * shows, the owner's handler names a container for the focused control, its state is recorded in
 * FSaveProps, and SlideControl moves it, or scrolls it and shifts the page around it. FSaveProps
 * is the undo list: a state has to be recorded before the first move, because Reset puts back just
 * what the entries hold and then empties the list. While a container is displaced, the parent
 * layout that places it is disabled.
 */
#include "app/controls/control_mover.h"

#include "app/guarded_call.h"
#include "helpers/log.h"

#include <QApplication>
#include <QInputMethod>
#include <QLayout>
#include <QPlainTextEdit>
#include <QPropertyAnimation>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTextEdit>

#include <algorithm>

namespace kirn {

namespace {

template <class T> T *nearestAncestor(QWidget *widget)
{
    for (QWidget *w = widget ? widget->parentWidget() : nullptr; w; w = w->parentWidget()) {
        if (auto *found = qobject_cast<T *>(w))
            return found;
    }
    return nullptr;
}

// The page that is shifted around a scroll area: the nearest tab page container.
QWidget *nearestTabControl(QWidget *widget)
{
    for (QWidget *w = widget ? widget->parentWidget() : nullptr; w; w = w->parentWidget()) {
        if (qobject_cast<QStackedWidget *>(w) || qobject_cast<QTabWidget *>(w))
            return w;
    }
    return nullptr;
}

// An area counts as vertical when its horizontal bar is always off. Any other widget, including a
// scroll area that fails this test, gives null and is moved as a whole instead of being scrolled.
// Null is accepted.
QScrollArea *asVerticalScrollBox(QWidget *widget)
{
    auto *area = qobject_cast<QScrollArea *>(widget);
    return area && area->horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOff ? area : nullptr;
}

QScrollArea *nearestVerticalScrollBox(QWidget *widget)
{
    for (QWidget *w = widget ? widget->parentWidget() : nullptr; w; w = w->parentWidget()) {
        if (QScrollArea *area = asVerticalScrollBox(w))
            return area;
    }
    return nullptr;
}

} // namespace

TControlMover::TControlMover(QObject *owner)
    : QObject(owner)
{
    // Any other owner has to be followed by SetForm: without a form FocusedControl finds nothing,
    // and so nothing moves.
    if (auto *form = qobject_cast<QWidget *>(owner); form && form->isWindow())
        SetForm(form);
    if (QInputMethod *inputMethod = QGuiApplication::inputMethod()) {
        connect(inputMethod, &QInputMethod::visibleChanged, this, &TControlMover::inputMethodChanged);
        connect(inputMethod, &QInputMethod::keyboardRectangleChanged, this, &TControlMover::inputMethodChanged);
    }
}

TControlMover::~TControlMover() = default;

void TControlMover::SetForm(QWidget *form)
{
    FForm = form;
}

// The platform's on-screen keyboard (none on a desktop) drives the mover for the hooked form.
void TControlMover::inputMethodChanged()
{
    GuardedCall(QStringLiteral("TControlMover.inputMethodChanged"), [this] {
        QInputMethod *inputMethod = QGuiApplication::inputMethod();
        if (!FForm || !inputMethod)
            return;
        const QRect bounds = inputMethod->keyboardRectangle().toRect();
        // Both signals lead here, so a visible keyboard counts as shown only once its rectangle is
        // not empty. FVKVisible keeps the hidden handling from running when no keyboard was taken
        // as shown or Reset has already been called.
        if (inputMethod->isVisible() && !bounds.isEmpty())
            FormVirtualKeyboardShown(true, bounds);
        else if (FVKVisible)
            FormVirtualKeyboardHidden(false, bounds);
    });
}

QRect TControlMover::GetViewRect() const
{
    return FForm ? FForm->rect() : QRect();
}

// Null also when the focus is in another window, so a keyboard opened for that window moves
// nothing here.
QWidget *TControlMover::FocusedControl() const
{
    QWidget *focused = QApplication::focusWidget();
    if (!focused || !FForm || (focused != FForm && !FForm->isAncestorOf(focused)))
        return nullptr;
    return focused;
}

int TControlMover::GetMoveControlIndex(const QWidget *control) const
{
    for (std::size_t i = 0; i < FSaveProps.size(); ++i) {
        if (FSaveProps[i].Control == control)
            return static_cast<int>(i);
    }
    return -1;
}

void TControlMover::DoGetMoveControl()
{
    QWidget *moveControl = nullptr;
    if (FOnGetMoveControl)
        FOnGetMoveControl(this, FocusedControl(), moveControl);
    // An already recorded container keeps its first entry, and with it the state from before any
    // move. If the handler names none, an entry with a null Control is used, which is why callers
    // test Control before touching it.
    currentSavePropsIndex = GetMoveControlIndex(moveControl);
    if (currentSavePropsIndex < 0) {
        TSaveProperties entry;
        entry.Control = moveControl;
        entry.firstCall = true;
        if (QScrollArea *area = asVerticalScrollBox(moveControl))
            entry.viewPortPosition = QPoint(area->horizontalScrollBar()->value(), area->verticalScrollBar()->value());
        FSaveProps.push_back(entry);
        currentSavePropsIndex = static_cast<int>(FSaveProps.size()) - 1;
    }
}

// False while the layout is disabled, so the answer has to be taken before
// setLayoutPlaces(control, false). Only the layout's own items are searched, not those of nested
// layouts.
bool TControlMover::layoutPlaces(const QWidget *control)
{
    const QWidget *parent = control->parentWidget();
    return parent && parent->layout() && parent->layout()->isEnabled() && parent->layout()->indexOf(control) >= 0;
}

// A container that its parent's layout places cannot move; the layout is held while it is moved.
void TControlMover::setLayoutPlaces(QWidget *control, bool places)
{
    QWidget *parent = control->parentWidget();
    if (!parent || !parent->layout() || parent->layout()->indexOf(control) < 0)
        return;
    // This switches the parent's whole layout, so the container's siblings are not placed again
    // either until it is enabled.
    parent->layout()->setEnabled(places);
    if (places)
        parent->layout()->activate();
}

void TControlMover::FormVirtualKeyboardShown(bool keyboardVisible, const QRect &bounds)
{
    Log(ltInfo, QStringLiteral("TControlMover.FormVirtualKeyboardShown: start"));
    FVKVisible = true;
    FVKBounds
        = FForm ? QRect(FForm->mapFromGlobal(bounds.topLeft()), FForm->mapFromGlobal(bounds.bottomRight())) : bounds;
    QWidget *focused = FocusedControl();
    // The keyboard state is stored before this test, so KeyboardVisible is true even if nothing
    // moves. A repeated notice for the same control ends here, with no second slide and no
    // signals.
    if (!focused || focused == LastFocusedControl)
        return;
    LastFocusedControl = focused;
    DoGetMoveControl();
    // Not to be used after SlideControl, which may append to FSaveProps and so invalidate the
    // reference.
    TSaveProperties &entry = FSaveProps[currentSavePropsIndex];
    // Align and Position are read before the layout is held, as they describe the undisturbed
    // state. firstCall stops a later focus change in the same container from recording the shifted
    // position.
    if (entry.Control && entry.firstCall) {
        entry.Align = layoutPlaces(entry.Control);
        entry.Position = entry.Control->y();
        setLayoutPlaces(entry.Control, false);
        entry.firstCall = false;
        Log(ltInfo, QStringLiteral("TControlMover.FormVirtualKeyboardShown: move"));
    }
    SlideControl();
    emit FormKeyboardShown(keyboardVisible, bounds);
    emit OnKeyboardShown(this);
    Log(ltInfo, QStringLiteral("TControlMover.FormVirtualKeyboardShown: end"));
}

// How far the control's lower end, plus 2 pixels and the status bar allowance, reaches below the
// keyboard's top. At scale 1 and outside a vertical scroll area, with a form 800 high, a keyboard
// of 300 and a control 40 high at y 600: 600 + 40 + 2 - 500 + 30 = 172.
double TControlMover::GetFocusedControlOffset() const
{
    QWidget *focused = FocusedControl();
    if (!focused || !FForm)
        return 0;
    double y = focused->mapTo(FForm, QPoint(0, 0)).y();
    double h = focused->height();
    QRect caret;
    if (auto *memo = qobject_cast<QPlainTextEdit *>(focused))
        caret = memo->cursorRect();
    else if (auto *memo = qobject_cast<QTextEdit *>(focused))
        caret = memo->cursorRect();
    // Only the two text editors set caret; a default QRect is invalid. For them the caret's line
    // counts instead of the whole editor, which may be taller than the room left.
    if (caret.isValid()) {
        // The caret rectangle is already in viewport coordinates (scrolling taken off).
        y += caret.top();
        h = caret.height() + 4;
    }
    const double viewHeight = GetViewRect().height();
    const double keyboardHeight = FVKBounds.height();
    double offset;
    if (QScrollArea *area = nearestVerticalScrollBox(focused))
        offset = y + h + 2 - (viewHeight - keyboardHeight / m_contentScale) + statusBarHeight()
            + area->verticalScrollBar()->value();
    else
        offset = y + h + 2 - (viewHeight - keyboardHeight) + statusBarHeight();
    // A negative value means the control already ends above the keyboard, so the container is
    // never pushed down.
    return std::max(0.0, offset);
}

void TControlMover::slideTo(QWidget *control, int y, bool slide)
{
    if (!slide || m_slideDuration <= 0) {
        control->move(control->x(), y);
        return;
    }
    // The animation starts from the current position, as no start value is set. It deletes itself
    // when it stops, and as a child of the control it cannot outlive it.
    auto *animation = new QPropertyAnimation(control, "pos", control);
    animation->setDuration(m_slideDuration);
    animation->setEasingCurve(QEasingCurve::Linear);
    animation->setEndValue(QPoint(control->x(), y));
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void TControlMover::SlideControl()
{
    if (!FVKVisible || currentSavePropsIndex < 0 || !FSaveProps[currentSavePropsIndex].Control)
        return;
    QWidget *container = FSaveProps[currentSavePropsIndex].Control;
    QScrollArea *scrollBox = asVerticalScrollBox(container);
    if (!scrollBox) {
        // The offset is measured from where the container stands now, so shifts add up: from y 0
        // an offset of 172 leads to -172. If the next focused control needs no offset, the
        // container stays there until Reset.
        slideTo(container, qRound(container->y() - GetFocusedControlOffset()), true);
        return;
    }
    QWidget *page = nearestTabControl(scrollBox);
    QWidget *focused = FocusedControl();
    if (!page || !focused)
        return;
    // With a form 800 high, a keyboard of 300 and scale 1 this is 800 - 300 + 30 - 150 = 380.
    const double visible = GetViewRect().height() - FVKBounds.height() / m_contentScale + statusBarHeight() - 150;
    const double fy = focused->mapToGlobal(QPoint(0, 0)).y() / m_contentScale;
    const double py = page->mapToGlobal(QPoint(0, page->y())).y() / m_contentScale;
    const double target = fy - py + scrollBox->verticalScrollBar()->value();
    const double maxScroll = std::max(0, scrollBox->widget() ? scrollBox->widget()->height() - scrollBox->height() : 0);
    double scroll;
    double shift;
    // Scrolling alone is used as long as the content reaches far enough. With visible 380 and
    // maxScroll 400, target 600 scrolls to 220 and leaves the page at 0; target 900 would need
    // 520, so the scroll stops at 400 and the page is given a new y as well.
    if (target - visible > maxScroll) {
        scroll = maxScroll;
        shift = page->y() - (fy - visible);
    } else {
        scroll = std::max(0.0, target - visible);
        shift = 0;
    }
    // The page is not the container the handler named, so it needs its own entry for Reset to put
    // it back. It is added only once, before the slide, or a later call would record the shifted
    // y.
    if (GetMoveControlIndex(page) < 0) {
        TSaveProperties entry;
        entry.Control = page;
        entry.firstCall = false;
        entry.Position = page->y();
        entry.Align = layoutPlaces(page);
        FSaveProps.push_back(entry);
        setLayoutPlaces(page, false);
    }
    slideTo(page, qRound(shift), true);
    scrollBox->verticalScrollBar()->setValue(qRound(scroll));
}

void TControlMover::Reset(bool slide)
{
    FVKVisible = false;
    // Forgotten so that the same control is handled again when the keyboard next shows.
    LastFocusedControl = nullptr;
    // Undone in reverse order of recording: a page goes back before the scroll area inside it.
    for (auto entry = FSaveProps.rbegin(); entry != FSaveProps.rend(); ++entry) {
        // Null for a container that was destroyed meanwhile or never named.
        if (!entry->Control)
            continue;
        Log(ltInfo, QStringLiteral("TControlMover.Reset: reset to %d"), { entry->Position });
        if (QScrollArea *area = asVerticalScrollBox(entry->Control)) {
            area->horizontalScrollBar()->setValue(entry->viewPortPosition.x());
            area->verticalScrollBar()->setValue(entry->viewPortPosition.y());
        } else {
            slideTo(entry->Control, entry->Position, slide);
        }
        // Comes after the position is restored, and only for containers that a layout placed
        // before.
        if (entry->Align)
            setLayoutPlaces(entry->Control, true);
    }
    FSaveProps.clear();
    currentSavePropsIndex = -1;
}

void TControlMover::FormVirtualKeyboardHidden(bool keyboardVisible, const QRect &bounds)
{
    Log(ltInfo, QStringLiteral("TControlMover.FormVirtualKeyboardHidden: start"));
    // Runs before the signals, without sliding, so slots find the containers back in place and
    // KeyboardVisible false.
    Reset(false);
    emit FormKeyboardHidden(keyboardVisible, bounds);
    emit OnKeyboardHidden(this);
    Log(ltInfo, QStringLiteral("TControlMover.FormVirtualKeyboardHidden: end"));
}

} // namespace kirn
