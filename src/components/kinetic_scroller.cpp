/*
 * Turns a press, moves and a release into a viewport position that can run on by itself. Moves
 * shift m_y directly and record samples; MouseUp derives a speed from them and either starts the
 * timer, whose ticks carry the motion on, or ends it. The m_started flag pairs OnStart with
 * OnStop.
 */
#include "components/kinetic_scroller.h"

#include <algorithm>
#include <cmath>

namespace kirn {

namespace {

// Speeds below this (units per second) end a fling.
constexpr double kRestSpeed = 8;
// Only the pointer's last moves count for the release speed.
constexpr double kSampleWindow = 0.1;

} // namespace

KineticScroller::KineticScroller(TimerService &timers)
    : m_timers(timers)
{
}

KineticScroller::~KineticScroller()
{
    stopTimer();
}

void KineticScroller::SetAnimation(bool value)
{
    if (value == m_animation)
        return;
    m_animation = value;
    if (!value) {
        m_velocity = 0;
        stopTimer();
        // While a press is held, OnStop is left to MouseUp.
        if (!m_down)
            stop();
    }
}

void KineticScroller::SetTargets(double minY, double maxY)
{
    m_minY = minY;
    // std::clamp needs its lower limit not to exceed the upper, so targets 0 and -50 become 0 and
    // 0.
    m_maxY = std::max(minY, maxY);
}

// A press during a fling halts the timer but leaves m_started set. The drag then continues the
// same movement without a second OnStart.
void KineticScroller::MouseDown(QPointF point)
{
    m_down = true;
    m_velocity = 0;
    stopTimer();
    m_lastPoint = point;
    m_samples.clear();
    m_samples.push_back({ m_timers.GetTick(), m_y });
}

void KineticScroller::MouseMove(QPointF point)
{
    if (!m_down)
        return;
    // Dragging up moves the viewport down its content: from 300 to 280 adds 20.
    const double delta = m_lastPoint.y() - point.y();
    m_lastPoint = point;
    if (std::abs(delta) < 1e-9)
        return;
    double y = m_y + delta;
    if (!m_boundsAnimation)
        y = std::clamp(y, m_minY, m_maxY);
    // OnStart runs before m_y changes, so its handler still sees the old position.
    if (!m_started)
        start();
    m_y = y;
    const double now = m_timers.GetTick();
    m_samples.push_back({ now, m_y });
    while (m_samples.size() > 2 && now - m_samples.front().time > kSampleWindow)
        m_samples.pop_front();
    if (OnChange)
        OnChange();
}

void KineticScroller::MouseUp(QPointF point)
{
    if (!m_down)
        return;
    // Must come before m_down is cleared, since MouseMove ignores moves without a press.
    MouseMove(point);
    m_down = false;
    m_velocity = m_animation ? speedFromSamples() : 0;
    const bool beyond = m_y < m_minY || m_y > m_maxY;
    if (m_animation && (std::abs(m_velocity) >= kRestSpeed || beyond)) {
        if (!m_started)
            start();
        startTimer();
        return;
    }
    if (beyond) {
        m_y = std::clamp(m_y, m_minY, m_maxY);
        if (OnChange)
            OnChange();
    }
    stop();
}

void KineticScroller::MouseLeave()
{
    if (m_down)
        MouseUp(m_lastPoint);
}

double KineticScroller::speedFromSamples() const
{
    if (m_samples.size() < 2)
        return 0;
    const Sample &first = m_samples.front();
    const Sample &last = m_samples.back();
    const double span = last.time - first.time;
    // A pointer held still before release adds no samples, so after a pause longer than the window
    // there is no fling. Otherwise, going from 100 to 140 in 0.08 seconds gives 500 units per
    // second.
    if (span <= 1e-6 || m_timers.GetTick() - last.time > kSampleWindow)
        return 0;
    return (last.y - first.y) / span;
}

void KineticScroller::start()
{
    m_started = true;
    if (OnStart)
        OnStart();
}

void KineticScroller::stop()
{
    if (!m_started)
        return;
    m_started = false;
    if (OnStop)
        OnStop();
}

void KineticScroller::startTimer()
{
    if (m_timer != 0)
        return;
    // Without this the first tick would count the time since the previous run.
    m_lastTick = m_timers.GetTick();
    m_timer = m_timers.CreateTimer(m_intervalMs, [this] { tick(); });
}

void KineticScroller::stopTimer()
{
    if (m_timer == 0)
        return;
    m_timers.DestroyTimer(m_timer);
    m_timer = 0;
}

void KineticScroller::tick()
{
    const double now = m_timers.GetTick();
    const double dt = std::max(0.0, now - m_lastTick);
    m_lastTick = now;
    const double bound = std::clamp(m_y, m_minY, m_maxY);
    bool resting = false;
    if (m_y != bound) {
        // Beyond an end: a fling loses its speed quickly, then the viewport springs back.
        m_velocity *= std::exp(-dt * 30);
        m_y += m_velocity * dt;
        const double target = std::clamp(m_y, m_minY, m_maxY);
        // At 8 ms a tick takes back 0.112 of the distance, so 5.6 of 50 units. The cap of 1 keeps
        // a late tick from overshooting the end.
        m_y += (target - m_y) * std::min(1.0, dt * kSpringRate);
        if (std::abs(target - m_y) < 0.5 && std::abs(m_velocity) < kRestSpeed) {
            m_y = target;
            resting = true;
        }
    } else {
        m_y += m_velocity * dt;
        // Raising to the power dt makes the decay independent of the tick rate: 1000 falls to 50
        // after one second either way.
        m_velocity *= std::pow(kFrictionPerSecond, dt);
        if (!m_boundsAnimation && (m_y < m_minY || m_y > m_maxY)) {
            m_y = std::clamp(m_y, m_minY, m_maxY);
            m_velocity = 0;
        }
        // A fling that has just crossed an end isn't resting, so the next tick can spring it back.
        resting = std::abs(m_velocity) < kRestSpeed && m_y >= m_minY && m_y <= m_maxY;
    }
    if (OnChange)
        OnChange();
    if (resting) {
        m_velocity = 0;
        stopTimer();
        stop();
    }
}

} // namespace kirn
