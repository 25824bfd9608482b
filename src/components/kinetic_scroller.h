// A small kinetic-scrolling calculator on the timer service: a press and moves drag the viewport,
// a release flings it on with decaying speed, and a viewport beyond its minimum or maximum target
// springs back when bounds animation is on (else it is held at the ends). The list control drives
// it with the pointer and follows its position.
#pragma once

#include "components/timer_service.h"

#include <QPointF>

#include <deque>
#include <functional>

namespace kirn {

class KineticScroller {
public:
    explicit KineticScroller(TimerService &timers);
    ~KineticScroller();
    KineticScroller(const KineticScroller &) = delete;
    KineticScroller &operator=(const KineticScroller &) = delete;

    // Flings and spring-backs run only with animation on; switching it off stops a running one.
    bool Animation() const { return m_animation; }
    void SetAnimation(bool value);
    void SetInterval(int milliseconds) { m_intervalMs = milliseconds; }
    bool BoundsAnimation() const { return m_boundsAnimation; }
    void SetBoundsAnimation(bool value) { m_boundsAnimation = value; }
    bool Averaging() const { return m_averaging; }
    void SetAveraging(bool value) { m_averaging = value; }
    void SetTargets(double minY, double maxY);
    double MinTarget() const { return m_minY; }
    double MaxTarget() const { return m_maxY; }

    QPointF ViewportPosition() const { return QPointF(0, m_y); }
    // Moves the viewport without events.
    void SetViewportPosition(QPointF position) { m_y = position.y(); }

    // A press is held.
    bool Down() const { return m_down; }
    // The calculator moves the viewport (between its start and stop events).
    bool Moving() const { return m_started; }

    void MouseDown(QPointF point);
    void MouseMove(QPointF point);
    void MouseUp(QPointF point);
    void MouseLeave();

    std::function<void()> OnChange;
    std::function<void()> OnStart;
    std::function<void()> OnStop;

    // Speed left after one second of a fling (the rest is lost to friction).
    static constexpr double kFrictionPerSecond = 0.05;
    // Share of the distance beyond an end that is taken back per second while springing back.
    static constexpr double kSpringRate = 14;

private:
    void start();
    void stop();
    void tick();
    void startTimer();
    void stopTimer();
    double speedFromSamples() const;

    TimerService &m_timers;
    TimerService::Handle m_timer = 0;
    int m_intervalMs = 8;
    bool m_animation = true;
    bool m_boundsAnimation = false;
    bool m_averaging = false;
    double m_minY = 0;
    double m_maxY = 0;
    double m_y = 0;
    double m_velocity = 0;
    bool m_down = false;
    bool m_started = false;
    QPointF m_lastPoint;
    double m_lastTick = 0;
    struct Sample {
        double time;
        double y;
    };
    std::deque<Sample> m_samples;
};

} // namespace kirn
