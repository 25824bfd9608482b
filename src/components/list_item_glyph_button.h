// The glyph button at the left of a list row in edit mode: an add button, a delete toggle or a
// check box, with an animated transition of its checked state.
#pragma once

#include "components/list_item_simple_control.h"
#include "components/timer_service.h"

#include <memory>

class QTimer;

namespace kirn {

class TVOListItemGlyphButton : public TVOListItemSimpleControl {
public:
    static constexpr int kTransitionIntervalMs = 17;
    static constexpr double kTransitionSeconds = 0.15;

    explicit TVOListItemGlyphButton(TVOListItem *owner);
    ~TVOListItemGlyphButton() override;

    TVOGlyphButtonType ButtonType() const { return m_buttonType; }
    void SetButtonType(TVOGlyphButtonType value);
    // The button takes no presses itself but is clicked when its row is selected.
    bool ClickOnSelect() const { return m_clickOnSelect; }
    void SetClickOnSelect(bool value) { m_clickOnSelect = value; }
    bool Checked() const { return m_checked; }
    void SetChecked(bool value);
    const TNotifyEvent &OnChange() const { return m_onChange; }
    void SetOnChange(TNotifyEvent handler) { m_onChange = std::move(handler); }

    // Progress of the checked transition: 1 checked and at rest, 0 unchecked and at rest.
    double TransitionAlpha() const { return m_transitionAlpha; }
    bool TransitionEnabled() const { return m_transitionEnabled; }
    bool HasTransitionTimer() const { return m_timerHandle != 0 || m_ownTimer != nullptr; }

    virtual void DoChange();
    void SetData(ListValue value) override;
    void DoSelect() override;
    void CalculateLocalRect(const QRectF &destRect, double sceneScale, TVOListItemDrawStates drawStates) override;
    bool MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, QPointF mousePos) override;
    void Render(QPainter &canvas, int drawItemIndex, TVOListItemDrawStates drawStates, int subPassNo) override;
    void DoClick() override;

private:
    void InitCheckedTransition();
    void ResetCheckedTransition();
    void TransitionTimerNotify();
    void DestroyTimer();

    TVOGlyphButtonType m_buttonType = TVOGlyphButtonType::Add;
    bool m_clickOnSelect = false;
    bool m_checked = false;
    TNotifyEvent m_onChange;
    bool m_transitionEnabled = false;
    double m_transitionAlpha = 0;
    double m_transitionStartTicks = 0;
    // The service that tells the time while a transition runs (none when the platform has none).
    TimerService *m_timerService = nullptr;
    // The running timer: on the service that made it, or a plain Qt timer without a service.
    TimerService *m_timerHandleService = nullptr;
    TimerService::Handle m_timerHandle = 0;
    QTimer *m_ownTimer = nullptr;
};

} // namespace kirn
