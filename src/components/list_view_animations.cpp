// The time-driven parts of the list control: fading selection highlights, the edit-mode and
// delete-button transitions, pull-to-refresh with its indicator or stroke, and the stretch glow.
#include "components/kinetic_scroller.h"
#include "components/list_view.h"
#include "components/list_view_item.h"

#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>

namespace kirn {

namespace {

// Transition lengths, divided straight into differences of GetTick() values, so they must stay in
// that clock's unit.
constexpr double kFadeIn = 0.125;
constexpr double kFadeOut = 0.25;
constexpr double kEditModeTransition = 0.1;
constexpr double kDeleteModeTransition = 0.15;

} // namespace

// ---- selection cross-fade ----

void TVOCustomListView::InsertItemCrossFade(int index, bool showAnimation)
{
    if (!m_selectionCrossfade || index < 0 || index >= ItemCount()
        || m_listViewItems->GetItem(index)->Purpose() != TVOListItemPurpose::None)
        return;
    const double now = m_timerService.GetTick();
    // With showAnimation the row starts from 0; without it, from the default alpha, so a selected
    // row is at its target at once. An entry already present overrides both cases below.
    TItemSelectionAlpha entry { now, showAnimation ? 0 : GetDefaultSelectionAlpha(),
        showAnimation ? 0 : GetDefaultSelectionAlpha() };
    auto found = m_selectionAlphas.find(index);
    if (found != m_selectionAlphas.end()) {
        // An interrupted fade continues from where it is.
        entry.Alpha = found->second.Alpha;
        entry.StartAlpha = found->second.Alpha;
    }
    m_selectionAlphas[index] = entry;
    UpdateRecurrentTimer();
}

// A row with no entry reads as the default alpha even when it is not selected, so the value alone
// does not tell whether a highlight should be drawn.
double TVOCustomListView::GetItemSelectionAlpha(int index) const
{
    auto found = m_selectionAlphas.find(index);
    return found != m_selectionAlphas.end() ? found->second.Alpha : GetDefaultSelectionAlpha();
}

// Moves each entry along a straight line from StartAlpha to its target. With a default alpha of 1,
// a fade-in caught at 0.3 reaches 0.3 + 0.7 * 0.5 = 0.65 after 0.0625, half of kFadeIn.
void TVOCustomListView::ProcessSelectionAlphas()
{
    const double now = m_timerService.GetTick();
    bool changed = false;
    std::vector<int> finished;
    for (auto &[index, entry] : m_selectionAlphas) {
        const double elapsed = std::abs(now - entry.StartTime);
        double theta = 0;
        double target = 0;
        // The direction follows the current selection. When that flips, InsertItemCrossFade has to
        // renew the entry, or the alpha would be computed from the old start time towards the new
        // target and jump.
        if (CanDisplaySelectionForItem(index, true, false)) {
            theta = elapsed / kFadeIn;
            target = GetDefaultSelectionAlpha();
        } else {
            theta = elapsed / kFadeOut;
        }
        theta = std::min(theta, 1.0);
        const double alpha = entry.StartAlpha + (target - entry.StartAlpha) * theta;
        // Tiny steps are skipped without storing them. As alpha is computed from the start values,
        // the difference grows until it passes the threshold. The theta test lets a fade with no
        // visible change still finish.
        if (std::abs(alpha - entry.Alpha) <= 0.0001 && theta < 1)
            continue;
        changed = changed || std::abs(alpha - entry.Alpha) > 0.0001;
        entry.Alpha = alpha;
        if (theta >= 1)
            finished.push_back(index);
    }
    // Erased after the loop, because erasing inside it would invalidate the iterator in use.
    for (int index : finished)
        m_selectionAlphas.erase(index);
    // Dropping an entry needs a repaint too, since GetItemSelectionAlpha then falls back to the
    // default alpha.
    if (changed || !finished.empty())
        Invalidate();
}

// ---- edit-mode and delete-mode transitions ----

void TVOCustomListView::InitEditModeAnimation()
{
    if (m_listViewItems->AnyChecked(true)) {
        m_listViewItems->CheckAll(false);
        SetDeleteButtonIndex(-1);
    }
    UpdateDeleteButtonLayout();
    // Edit and delete transitions share one type and one start time, so starting either replaces
    // the other. Setting the type after SetDeleteButtonIndex makes EditMode stand whatever that
    // call left here.
    m_transitionType = TTransitionType::EditMode;
    m_transitionStartTime = m_timerService.GetTick();
    UpdateRecurrentTimer();
}

// Ends the transition at once, whether its time has run out or not. The type is cleared before
// UpdateRecurrentTimer so that call finds no transition running.
void TVOCustomListView::ResetEditModeAnimation()
{
    m_transitionType = TTransitionType::None;
    UpdateRecurrentTimer();
    BeginUpdate();
    RefreshAppearances({ TVOListItemPurpose::None });
    SetItemIndex(-1);
    EndUpdate();
    // Pins the alpha to the exact end value for the current mode, in case the last step stopped
    // short of it.
    m_editModeTransitionAlpha = m_editMode ? 1 : 0;
    Invalidate();
}

// Starts both showing and hiding; ProcessTransitionAnimation picks the direction from
// m_deleteButtonIndex. The widgets are built on first need and kept until ResetDeleteModeAnimation
// ends a hide.
void TVOCustomListView::InitDeleteModeAnimation()
{
    m_transitionType = TTransitionType::DeleteMode;
    m_transitionStartTime = m_timerService.GetTick();
    UpdateRecurrentTimer();
    if (!m_deleteLayout) {
        // The list owns this container and the container owns the button, so deleting the
        // container frees both. It also clips the button during the slide.
        m_deleteLayout = new QWidget(this);
        m_deleteLayout->resize(static_cast<int>(kDeleteButtonWidth), 0);
        m_deleteButton = new QPushButton(m_deleteButtonText, m_deleteLayout);
        m_deleteButton->setObjectName(QStringLiteral("listitemdeletebutton"));
        m_deleteButton->setStyleSheet(
            QStringLiteral("QPushButton#listitemdeletebutton { background: #E0413A; color: white; border: none; }"));
        m_deleteButton->setFocusPolicy(Qt::NoFocus);
        // The button is the connection's context object, so the lambda is disconnected when the
        // button is destroyed.
        QObject::connect(m_deleteButton, &QPushButton::clicked, m_deleteButton, [this] { DoDeleteButtonClick(); });
        // A child widget added to a parent that is already visible stays hidden until it is shown
        // explicitly.
        m_deleteLayout->show();
    }
    UpdateDeleteButtonLayout();
}

void TVOCustomListView::ResetDeleteModeAnimation()
{
    m_transitionType = TTransitionType::None;
    UpdateRecurrentTimer();
    if (m_deleteButton)
        m_deleteButton->setVisible(ItemCount() > 0);
    Invalidate();
    // An index of -1 means the hide has ended. The previous index was kept so the layout could
    // still find its row, and is dropped now.
    if (m_deleteButtonIndex == -1) {
        m_prevDeleteButtonIndex = -1;
        m_deleteModeTransitionAlpha = 0;
        if (m_deleteLayout) {
            // Freed later: the button's own click may be what brought us here.
            m_deleteLayout->hide();
            m_deleteLayout->deleteLater();
            // Both pointers are cleared right away, while the widgets still await deletion, so the
            // next InitDeleteModeAnimation builds a new pair.
            m_deleteLayout = nullptr;
            m_deleteButton = nullptr;
        }
    } else {
        m_deleteModeTransitionAlpha = 1;
    }
}

// Advances the running transition by the clock, not by step count, so late timer ticks do not
// lengthen it. Halfway through an edit transition, at 0.05, the alpha is 0.5 in either direction.
void TVOCustomListView::ProcessTransitionAnimation()
{
    const double elapsed = std::abs(m_timerService.GetTick() - m_transitionStartTime);
    if (m_transitionType == TTransitionType::EditMode) {
        if (m_editMode) {
            m_editModeTransitionAlpha = std::min(elapsed / kEditModeTransition, 1.0);
            if (m_editModeTransitionAlpha >= 1) {
                ResetEditModeAnimation();
                // The reset has already set the final alpha and asked for a repaint.
                return;
            }
        } else {
            m_editModeTransitionAlpha = std::max(1 - elapsed / kEditModeTransition, 0.0);
            if (m_editModeTransitionAlpha <= 0) {
                ResetEditModeAnimation();
                return;
            }
        }
        Invalidate();
    } else if (m_transitionType == TTransitionType::DeleteMode) {
        bool ended = false;
        if (m_deleteButtonIndex != -1) {
            m_deleteModeTransitionAlpha = std::min(elapsed / kDeleteModeTransition, 1.0);
            ended = m_deleteModeTransitionAlpha >= 1;
        } else {
            m_deleteModeTransitionAlpha = std::max(1 - elapsed / kDeleteModeTransition, 0.0);
            ended = m_deleteModeTransitionAlpha <= 0;
        }
        // Must come before the reset, which may clear the previous index and release the container
        // this call positions.
        UpdateDeleteButtonLayout();
        if (ended)
            ResetDeleteModeAnimation();
        else
            Invalidate();
    }
}

// Places the container against the list's right edge at the affected row. It does nothing without
// rows, without a container, or when neither a current nor a previous row is known.
void TVOCustomListView::UpdateDeleteButtonLayout()
{
    if (ItemCount() == 0 || !m_deleteLayout || (m_deleteButtonIndex == -1 && m_prevDeleteButtonIndex == -1))
        return;
    double layoutWidth = kDeleteButtonWidth;
    if (m_profile.hasListingService && m_profile.transitionDeleteButtonSlide) {
        // In the slide variant at alpha 0.5 the container is half the button's width and the
        // button's x is minus the other half, so its left half is clipped. Without the slide the
        // width switches between none and full.
        layoutWidth = kDeleteButtonWidth * m_deleteModeTransitionAlpha;
    } else {
        layoutWidth = m_deleteModeTransitionAlpha > 0 ? kDeleteButtonWidth : 0;
    }
    const int row = m_deleteButtonIndex != -1 ? m_deleteButtonIndex : m_prevDeleteButtonIndex;
    QRectF rect;
    // The remembered row may lie past the end after removals; the rectangle then stays empty.
    if (row >= 0 && row < ItemCount()) {
        UpdateItemLookups();
        rect = GetItemRelRect(row, QRectF(0, 0, width(), height()), 0);
    }
    // While hiding, the button is clipped away at once and the row's content slides back.
    const double layoutHeight = m_deleteButtonIndex != -1 ? rect.height() : 0;
    const double x = width() - layoutWidth;
    const double y = rect.center().y() - layoutHeight / 2;
    m_deleteLayout->setGeometry(QRect(static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y)),
        static_cast<int>(std::lround(layoutWidth)), static_cast<int>(std::lround(layoutHeight))));
    // The button keeps its width at the layout's right end.
    m_deleteButton->setGeometry(QRect(static_cast<int>(std::lround(layoutWidth - kDeleteButtonWidth)), 0,
        static_cast<int>(kDeleteButtonWidth), static_cast<int>(std::lround(layoutHeight))));
}

// ---- pull-to-refresh and the stretch glow ----

void TVOCustomListView::ScrollStretchChanged()
{
    if (m_pullToRefresh)
        UpdatePullRefreshState();
    if (m_pullToRefresh || HasScrollingStretchGlow())
        Invalidate();
}

// A negative stretch is a pull at the top edge; its size is returned as a positive number, and a
// stretch at the other end counts as 0.
double TVOCustomListView::GetPullRefreshStrength() const
{
    return m_scrollStretchStrength < 0 ? -m_scrollStretchStrength : 0;
}

// Makes one pull trigger once. Triggering latches m_pullRefreshTriggered, which is released when
// the stretch drops below 1 and the animation is no longer playing. The last branch notes the
// moment the finger is lifted.
void TVOCustomListView::UpdatePullRefreshState()
{
    const double strength = GetPullRefreshStrength();
    if (m_pullRefreshTriggered && strength < 1 && m_pullRefreshAnimation != TPullRefreshAnimation::Playing) {
        m_pullRefreshTriggered = false;
        m_pullRefreshAnimation = TPullRefreshAnimation::NotPlaying;
        m_pullRefreshAnimationStopTime = m_pullRefreshAnimationStartTime;
    } else if (!m_pullRefreshTriggered) {
        const bool withIndicator = m_profile.hasListingService && m_profile.transitionPullToRefresh;
        // The indicator triggers at its twelfth step, from a strength of 73.5, as (73.5 - 16) / 5
        // = 11.5 rounds to 12. The stroke triggers when it fills the width: at 400 wide that takes
        // a strength of 96, since (80 * 0.25)² = 400.
        const bool trigger
            = withIndicator ? GetPullRefreshIndicatorSteps() > 11 : GetPullRefreshStrokeWidth() >= width();
        if (trigger) {
            m_pullRefreshTriggered = true;
            StartPullRefreshAnimation();
            // Raised after the current event has been handled, never from inside the scroll step.
            QPointer<QWidget> self(this);
            // OnPullRefresh is tested when the queued call runs, so a handler set or cleared in
            // the meantime is respected.
            QMetaObject::invokeMethod(
                this,
                [this, self] {
                    if (self && OnPullRefresh)
                        OnPullRefresh(this);
                },
                Qt::QueuedConnection);
        }
    } else if (m_pullRefreshAnimation == TPullRefreshAnimation::Playing
        && m_pullRefreshAnimationStopTime == m_pullRefreshAnimationStartTime && m_aniCalc && !m_aniCalc->Down()) {
        m_pullRefreshAnimationStopTime = m_timerService.GetTick();
    }
}

void TVOCustomListView::StartPullRefreshAnimation()
{
    m_pullRefreshAnimation = TPullRefreshAnimation::Playing;
    m_pullRefreshAnimationStartTime = m_timerService.GetTick();
    // Equal start and stop times mean the finger is still down. The alpha, the rotation and the
    // release checks all rely on this convention.
    m_pullRefreshAnimationStopTime = m_pullRefreshAnimationStartTime;
    UpdateRecurrentTimer();
}

// The indicator variant ends once it has faded out, which needs a release first; the stroke
// variant ends when its gap reaches the full width, finger down or not.
void TVOCustomListView::ProcessPullRefreshAnimation()
{
    const bool withIndicator = m_profile.hasListingService && m_profile.transitionPullToRefresh;
    // The finger may have been lifted since the last scroll step.
    if (m_pullRefreshAnimationStopTime == m_pullRefreshAnimationStartTime && m_aniCalc && !m_aniCalc->Down())
        m_pullRefreshAnimationStopTime = m_timerService.GetTick();
    const bool finished = withIndicator ? GetPullRefreshIndicatorAlpha() <= 0 : GetPullRefreshStrokeWidth() >= width();
    if (finished) {
        m_pullRefreshAnimation = TPullRefreshAnimation::Finished;
        // If the stretch is already back below 1, this returns the state to NotPlaying at once;
        // otherwise Finished lasts until a later stretch change.
        UpdatePullRefreshState();
    }
    Invalidate();
}

int TVOCustomListView::GetPullRefreshIndicatorSteps() const
{
    switch (m_pullRefreshAnimation) {
    case TPullRefreshAnimation::NotPlaying:
        // Nothing shows below a strength of 18.5, then one more step appears for each 5 units: 46
        // gives (46 - 16) / 5 = 6.
        return std::clamp(static_cast<int>(std::lround((GetPullRefreshStrength() - 16) / 5)), 0, 12);
    case TPullRefreshAnimation::Playing:
        return 12;
    case TPullRefreshAnimation::Finished:
        break;
    }
    return 0;
}

double TVOCustomListView::GetPullRefreshIndicatorAlpha() const
{
    switch (m_pullRefreshAnimation) {
    case TPullRefreshAnimation::NotPlaying:
        return 1;
    case TPullRefreshAnimation::Finished:
        return 0;
    case TPullRefreshAnimation::Playing:
        break;
    }
    if (m_pullRefreshAnimationStopTime == m_pullRefreshAnimationStartTime)
        return 1;
    // Fades to nothing within 0.25 of the release; after 0.1 the alpha is 0.6.
    return std::max(1 - 4 * std::abs(m_timerService.GetTick() - m_pullRefreshAnimationStopTime), 0.0);
}

// The result has two meanings: while playing it is the width of the gap that opens over time,
// otherwise the width of the bar drawn by the pull. A strength of 56 gives (40 * 0.25)² = 100.
// Both are capped at the list's width.
double TVOCustomListView::GetPullRefreshStrokeWidth() const
{
    if (m_pullRefreshAnimation == TPullRefreshAnimation::Playing)
        return std::min<double>(
            width(), 256 * std::pow(4 * std::abs(m_timerService.GetTick() - m_pullRefreshAnimationStartTime), 0.75));
    return std::min<double>(width(), std::pow(std::max(GetPullRefreshStrength() - 16, 0.0) * 0.25, 2));
}

void TVOCustomListView::PaintPullRefreshIndicator(QPainter &canvas, double, double opacity)
{
    const double top = m_searchEdit && m_searchVisible && !SearchShownAsItem() ? SearchHeight() : 0;
    const int steps = GetPullRefreshIndicatorSteps();
    const double alpha = GetPullRefreshIndicatorAlpha();
    if (steps < 1 || alpha <= 0)
        return;
    // 13.5 is the outer radius, so the top of the ring stays 16 below the search box or the list's
    // top.
    const QPointF centre(width() / 2.0, top + 16 + 13.5);
    double inner = 6.5;
    double outer = 13.5;
    double thickness = 2;
    const double now = m_timerService.GetTick();
    const double elapsed = m_pullRefreshAnimation == TPullRefreshAnimation::Playing
        ? std::abs(now - m_pullRefreshAnimationStartTime)
        : 0;
    // At 0.7 the factor is exactly 1, so the shrinking sets in without a jump. At alpha 0.2 it is
    // 0.5, giving radii of 3.25 and 6.75.
    if (alpha <= 0.7) {
        // The indicator shrinks as it fades.
        inner *= alpha + 0.3;
        outer *= alpha + 0.3;
        thickness *= alpha + 0.3;
    }
    canvas.save();
    canvas.setRenderHint(QPainter::Antialiasing, true);
    canvas.setOpacity(opacity * alpha);
    canvas.setPen(QPen(QColor::fromRgba(GetStyleResources()->PullRefreshIndicatorColor), thickness));
    for (int i = 0; i < steps; ++i) {
        // Spokes sit 30 degrees apart, the first pointing straight up, and follow clockwise
        // because y grows downwards. While playing the ring turns by 2 radians per clock unit, and
        // by 4 more after the release.
        double angle = i * 2 * M_PI / 12 + 2 * elapsed - M_PI / 2;
        if (m_pullRefreshAnimationStopTime != m_pullRefreshAnimationStartTime)
            angle += 4 * std::abs(now - m_pullRefreshAnimationStopTime);
        const QPointF direction(std::cos(angle), std::sin(angle));
        canvas.drawLine(centre + inner * direction, centre + outer * direction);
    }
    canvas.restore();
}

void TVOCustomListView::PaintPullRefreshStroke(QPainter &canvas, double, double opacity)
{
    const double top = m_searchEdit && m_searchVisible && !SearchShownAsItem() ? SearchHeight() : 0;
    const double w = GetPullRefreshStrokeWidth();
    const double full = width();
    const QColor color = QColor::fromRgba(GetStyleResources()->PullRefreshStrokeColor);
    canvas.save();
    canvas.setOpacity(opacity);
    // In a list 400 wide with w at 100, pulling draws a bar from 150 to 250, while playing draws 0
    // to 150 and 250 to 400. The full bar at the trigger matches a gap of 0, so the change of
    // state does not flicker.
    switch (m_pullRefreshAnimation) {
    case TPullRefreshAnimation::Playing:
        // A gap opens from the middle until the bars vanish.
        canvas.fillRect(QRectF(QPointF(0, top), QPointF((full - w) / 2, top + 2.5)), color);
        canvas.fillRect(QRectF(QPointF((full + w) / 2, top), QPointF(full, top + 2.5)), color);
        break;
    case TPullRefreshAnimation::NotPlaying:
        canvas.fillRect(QRectF(QPointF((full - w) / 2, top), QPointF((full + w) / 2, top + 2.5)), color);
        break;
    case TPullRefreshAnimation::Finished:
        break;
    }
    canvas.restore();
}

void TVOCustomListView::PaintScrollingStretchGlow(QPainter &canvas, double intensity, double opacity)
{
    // The square root damps strong stretches, and nothing is drawn up to an intensity of 9. At 25
    // the glow reaches 3 * (5 - 3) = 6 into the list.
    const double s = std::max(0.0, 3 * (std::sqrt(std::abs(intensity)) - 3));
    if (s <= 0.001)
        return;
    const double w = width();
    const double h = height();
    QRectF ellipse;
    if (intensity < 0) {
        const double shift = m_searchEdit && m_searchVisible && !SearchShownAsItem() ? SearchHeight() : 0;
        // The ellipse is centred on the edge, so half of it falls outside, and it overhangs each
        // side by an eighth of the width so its tips are not seen.
        ellipse = QRectF(QPointF(-w / 8, -s + shift), QPointF(w + w / 8, s + shift));
    } else {
        ellipse = QRectF(QPointF(-w / 8, h - s), QPointF(w + w / 8, h + s));
    }
    QColor edge = QColor::fromRgba(GetStyleResources()->ScrollingStretchGlowColor);
    QColor centre = edge;
    // Both stops share the style colour's RGB and differ in opacity alone; the alpha in the style
    // colour is replaced.
    centre.setAlpha(0);
    edge.setAlpha(255);
    QRadialGradient gradient(ellipse.center(), std::max(ellipse.width(), ellipse.height()) / 2);
    gradient.setColorAt(0, centre);
    gradient.setColorAt(1, edge);
    canvas.save();
    canvas.setOpacity(opacity);
    canvas.setPen(Qt::NoPen);
    canvas.setBrush(gradient);
    canvas.drawEllipse(ellipse);
    canvas.restore();
}

} // namespace kirn
