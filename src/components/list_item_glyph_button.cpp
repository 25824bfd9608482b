/*
 * Paints a row's edit mode button, toggles its checked state on clicks and animates the change. A
 * click goes through SetChecked, which starts a timer; each tick recomputes the transition alpha
 * from the elapsed time or by a fixed step and asks for a repaint, and Render turns the delete
 * glyph by that alpha. The tick that reaches the end stops the timer. Layout has to precede
 * painting, which uses the stored rectangle.
 */
#include "components/list_item_glyph_button.h"

#include "components/list_item_style_resources.h"
#include "components/list_view_controller.h"
#include "components/style_image.h"

#include <QPainter>
#include <QTimer>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kirn {

TVOListItemGlyphButton::TVOListItemGlyphButton(TVOListItem *owner)
    : TVOListItemSimpleControl(owner)
{
}

TVOListItemGlyphButton::~TVOListItemGlyphButton()
{
    // The tick callbacks capture this object, so the timer must not outlive it.
    DestroyTimer();
}

void TVOListItemGlyphButton::SetButtonType(TVOGlyphButtonType value)
{
    if (value == m_buttonType)
        return;
    m_buttonType = value;
    Invalidate();
}

void TVOListItemGlyphButton::SetChecked(bool value)
{
    if (value == m_checked)
        return;
    InitCheckedTransition();
    // Set before DoChange so that the handler reads the new state; the ticks read it too, to
    // choose the direction of the transition.
    m_checked = value;
    DoChange();
    Invalidate();
}

void TVOListItemGlyphButton::DoChange()
{
    if (m_onChange)
        m_onChange(this);
}

void TVOListItemGlyphButton::SetData(ListValue value)
{
    // A value of another type leaves the state as it was.
    if (value.isBoolean())
        SetChecked(value.toBoolean());
}

void TVOListItemGlyphButton::DoClick()
{
    TVOListItemSimpleControl::DoClick();
    if (m_buttonType == TVOGlyphButtonType::Delete || m_buttonType == TVOGlyphButtonType::Checkbox)
        SetChecked(!m_checked);
    // The state reported is the one after the toggle. Where delete mode is not allowed the button
    // still toggles, but the controller is not told.
    if (m_buttonType == TVOGlyphButtonType::Delete)
        if (IVOListViewController *controller = Controller(); controller && controller->IsDeleteModeAllowed())
            controller->FeedbackItemClickChecked(Owner(), m_checked);
}

void TVOListItemGlyphButton::DoSelect()
{
    TVOListItemSimpleControl::DoSelect();
    if (m_clickOnSelect)
        DoClick();
}

bool TVOListItemGlyphButton::MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, QPointF mousePos)
{
    // Such a press is left to the row's selection, which clicks the button through DoSelect.
    if (m_clickOnSelect)
        return false;
    return TVOListItemSimpleControl::MouseDown(button, shift, mousePos);
}

void TVOListItemGlyphButton::CalculateLocalRect(
    const QRectF &destRect, double sceneScale, TVOListItemDrawStates drawStates)
{
    QRectF rect = destRect;
    // With an edit offset of 40 and alpha 0.25 the button stands 30 left of its place, while
    // EditOffset gives 10 to the right for the row's content; both movements end together at alpha
    // 1.
    if (drawStates.contains(TVOListItemDrawState::EditMode))
        if (IVOListViewController *controller = Controller())
            // One button width left of its place at alpha 0: it slides in as edit mode opens.
            rect.translate(controller->GetItemEditOffset(Owner()) * (controller->GetEditModeTransitionAlpha() - 1), 0);
    TVOListItemObject::CalculateLocalRect(rect, sceneScale, drawStates);
    SnapToPixels(sceneScale);
}

void TVOListItemGlyphButton::InitCheckedTransition()
{
    m_transitionEnabled = true;
    m_timerService = TimerService::Current();
    // A toggle during a running transition keeps the existing timer; just the start time below is
    // taken anew.
    if (!HasTransitionTimer()) {
        if (m_timerService) {
            m_timerHandleService = m_timerService;
            m_timerHandle = m_timerService->CreateTimer(kTransitionIntervalMs, [this] { TransitionTimerNotify(); });
        } else {
            m_ownTimer = new QTimer();
            m_ownTimer->setInterval(kTransitionIntervalMs);
            QObject::connect(m_ownTimer, &QTimer::timeout, [this] { TransitionTimerNotify(); });
            m_ownTimer->start();
        }
    }
    m_transitionStartTicks = m_timerService ? m_timerService->GetTick() : 0;
}

void TVOListItemGlyphButton::TransitionTimerNotify()
{
    // With a service, 0.05 s after the start gives alpha 1/3 when checking and 2/3 when
    // unchecking. Without one the elapsed time is unused: each tick steps by 1/9, so about nine
    // ticks of 17 ms take roughly the same 0.15 s.
    const double elapsed = m_timerService ? std::abs(m_timerService->GetTick() - m_transitionStartTicks) : 0;
    if (m_checked) {
        m_transitionAlpha = m_timerService ? std::min(1.0, elapsed / kTransitionSeconds) : m_transitionAlpha + 1.0 / 9;
        if (m_transitionAlpha >= 1)
            ResetCheckedTransition();
    } else {
        m_transitionAlpha
            = m_timerService ? std::max(0.0, 1 - elapsed / kTransitionSeconds) : m_transitionAlpha - 1.0 / 9;
        if (m_transitionAlpha <= 0)
            ResetCheckedTransition();
    }
    // Needed after the last tick as well, so that the resting state gets painted.
    Invalidate();
}

void TVOListItemGlyphButton::ResetCheckedTransition()
{
    m_transitionEnabled = false;
    DestroyTimer();
    m_timerService = nullptr;
    // Sets the exact end value, whatever rounding the fixed steps left behind.
    m_transitionAlpha = m_checked ? 1 : 0;
}

void TVOListItemGlyphButton::DestroyTimer()
{
    // The handle goes back to the service that made it, which is remembered apart from
    // m_timerService because that one is fetched again on each toggle.
    if (m_timerHandle != 0 && m_timerHandleService)
        m_timerHandleService->DestroyTimer(m_timerHandle);
    m_timerHandle = 0;
    m_timerHandleService = nullptr;
    if (m_ownTimer) {
        // The timer may be the one whose tick is running now.
        m_ownTimer->stop();
        // Deleting a QTimer directly inside its own timeout would destroy the sender during the
        // signal; the event loop frees it later.
        m_ownTimer->deleteLater();
        m_ownTimer = nullptr;
    }
}

void TVOListItemGlyphButton::Render(QPainter &canvas, int, TVOListItemDrawStates drawStates, int subPassNo)
{
    if (subPassNo != 0)
        return;
    const bool reallyPressed = Pressed() && MouseOver();
    QRectF rect = LocalRect();
    double opacity = GetAbsoluteOpacity();
    if (!Enabled())
        opacity *= 0.6;
    IVOListViewController *controller = Controller();
    // A glyph button is drawn only in edit mode.
    if (!drawStates.contains(TVOListItemDrawState::EditMode) || !controller)
        return;
    // Stays at a tenth up to alpha 0.55 and then rises: 0.75 gives half, 1 gives the full opacity.
    opacity *= std::max(0.1, 2 * controller->GetEditModeTransitionAlpha() - 1);
    TVOListItemStyleResources *resources = GetStyleResources();
    if (!resources)
        return;
    // Only the look is replaced; clicks still go by m_buttonType.
    TVOGlyphButtonType drawnType = m_buttonType;
    if (drawnType == TVOGlyphButtonType::Delete && !controller->IsDeleteModeAllowed())
        drawnType = TVOGlyphButtonType::Checkbox;

    // Captures by reference, so a later change of rect applies to the images drawn after it.
    const auto draw = [&](const StyleImage *image) {
        if (image)
            image->Draw(canvas, rect, image->TintColor(), opacity);
    };
    switch (drawnType) {
    case TVOGlyphButtonType::Add:
        draw(reallyPressed ? resources->ButtonAddItemStyleImage.Pressed : resources->ButtonAddItemStyleImage.Normal);
        break;
    case TVOGlyphButtonType::Delete: {
        // Moves the left edge alone: the rectangle gets 7 narrower and its centre, the pivot of
        // the turn below, shifts right by 3.5.
        rect.setLeft(rect.left() + 7);
        draw(resources->ButtonDeleteItemStyleImage.Normal);
        if (m_transitionAlpha <= 0) {
            draw(resources->ButtonDeleteItemStyleImage.Pressed);
            break;
        }
        // A checked delete toggle shows its glyph turned a quarter turn, animated by the transition.
        const QTransform saved = canvas.transform();
        const QPointF centre = rect.center();
        QTransform turn;
        turn.translate(centre.x(), centre.y());
        turn.rotateRadians(-(m_transitionAlpha * std::numbers::pi / 2));
        turn.translate(-centre.x(), -centre.y());
        // The turn comes first in the product, so it acts in the row's coordinates before the
        // painter's existing transform. Alpha 0.5 turns the glyph 45 degrees anticlockwise.
        canvas.setTransform(turn * saved);
        draw(resources->ButtonDeleteItemStyleImage.Pressed);
        canvas.setTransform(saved);
        break;
    }
    case TVOGlyphButtonType::Checkbox:
        draw(m_checked ? resources->ButtonCheckboxStyleImage.Pressed : resources->ButtonCheckboxStyleImage.Normal);
        break;
    }
}

} // namespace kirn
