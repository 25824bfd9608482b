// The kinetic-scrolling calculator on a hand-driven clock: drags, flings, ends held or sprung back.
#include "components/kinetic_scroller.h"

#include "fixtures/components/fake_timer_service.h"

#include <gtest/gtest.h>

namespace kirn {
namespace {

using test::FakeTimerService;

struct ScrollerFixture : testing::Test {
    ScrollerFixture()
    {
        scroller.SetTargets(0, 1000);
        scroller.OnStart = [this] { log << QStringLiteral("start"); };
        scroller.OnStop = [this] { log << QStringLiteral("stop"); };
    }
    // Drags the content up by the distance in steps of 10 every 10 ms.
    void Drag(double distance)
    {
        scroller.MouseDown(QPointF(0, 500));
        double y = 500;
        for (double moved = 0; moved < distance; moved += 10) {
            timers.Advance(0.01);
            y -= 10;
            scroller.MouseMove(QPointF(0, y));
        }
        scroller.MouseUp(QPointF(0, y));
    }
    FakeTimerService timers;
    KineticScroller scroller { timers };
    QStringList log;
};

TEST_F(ScrollerFixture, SlowDragStopsWhereTheFingerLeftIt)
{
    scroller.MouseDown(QPointF(0, 500));
    scroller.MouseMove(QPointF(0, 450));
    timers.Advance(0.5);
    scroller.MouseUp(QPointF(0, 450));
    EXPECT_EQ(scroller.ViewportPosition().y(), 50);
    EXPECT_EQ(log, QStringList({ QStringLiteral("start"), QStringLiteral("stop") }));
    EXPECT_EQ(timers.TimerCount(), 0);
}

TEST_F(ScrollerFixture, FlingGoesOnAndComesToRest)
{
    Drag(100); // 1000 units per second at the release
    EXPECT_TRUE(scroller.Moving());
    timers.Advance(10);
    EXPECT_FALSE(scroller.Moving());
    // It went on by about speed / ln(1 / friction) = 1000 / 3.0.
    EXPECT_NEAR(scroller.ViewportPosition().y(), 100 + 1000 / 2.9957, 10);
    EXPECT_EQ(timers.TimerCount(), 0);
}

TEST_F(ScrollerFixture, EndsHoldOrSpringBack)
{
    struct Case {
        bool bounds;
        double lowest; // the furthest the viewport went above the top
    };
    for (const Case c : { Case { false, 0 }, Case { true, -60 } }) {
        FakeTimerService clock;
        KineticScroller pulled(clock);
        pulled.SetTargets(0, 1000);
        pulled.SetBoundsAnimation(c.bounds);
        pulled.MouseDown(QPointF(0, 100));
        pulled.MouseMove(QPointF(0, 160));
        EXPECT_EQ(pulled.ViewportPosition().y(), c.lowest) << c.bounds;
        clock.Advance(0.5);
        pulled.MouseUp(QPointF(0, 160));
        clock.Advance(3);
        EXPECT_EQ(pulled.ViewportPosition().y(), 0) << c.bounds;
        EXPECT_FALSE(pulled.Moving());
    }
}

TEST_F(ScrollerFixture, SwitchingAnimationOffStopsAFling)
{
    Drag(100);
    ASSERT_TRUE(scroller.Moving());
    scroller.SetAnimation(false);
    EXPECT_FALSE(scroller.Moving());
    EXPECT_EQ(timers.TimerCount(), 0);
}

} // namespace
} // namespace kirn
