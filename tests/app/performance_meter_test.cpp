/*
 * Tests a stopwatch that adds up time and calls per name, using a clock that is moved by hand so
 * that the results are exact. Start and Stop form pairs by name, and GetResults turns the totals
 * into one line per name.
 */
#include "app/performance_meter.h"

#include "helpers/error.h"

#include <gtest/gtest.h>

namespace kirn {
namespace {

// A meter on a clock the test moves by hand.
struct MeterOnManualClock {
    qint64 now = 1000;
    // The clock function captures this struct's address, so the struct must not be copied or moved
    // while the meter is in use.
    TPerfomanceMeter meter { [this] { return now; } };
};

TEST(PerfomanceMeterTest, ReportsTimeCallsAndAveragePerName)
{
    MeterOnManualClock m;
    m.meter.Start(QStringLiteral("JsonDeserializer"));
    m.now += 1500;
    m.meter.Stop(QStringLiteral("JsonDeserializer"));
    m.meter.Start(QStringLiteral("dynamicVisiblity"));
    m.meter.Start(QStringLiteral("JsonDeserializer"));
    m.now += 61250; // 1 min 1.25 s
    m.meter.Stop(QStringLiteral("JsonDeserializer"));

    QStringList lines { QStringLiteral("old line") };
    // The old line has to disappear: GetResults replaces the contents of the list.
    m.meter.GetResults(lines);
    // 62.75 s in 2 calls: 31.375 s each; the started but never stopped name was not called.
    EXPECT_EQ(lines,
        QStringList({ QStringLiteral("JsonDeserializer: 01:02.750, Calls: 2, Avg: 31.3750"),
            QStringLiteral("dynamicVisiblity: not called") }));
}

TEST(PerfomanceMeterTest, StartingAgainBeforeStopMeasuresFromTheSecondStart)
{
    MeterOnManualClock m;
    m.meter.Start(QStringLiteral("a"));
    // These 5 seconds are lost, because the second Start overwrites the first; the result is 0.250
    // s in one call.
    m.now += 5000;
    m.meter.Start(QStringLiteral("a"));
    m.now += 250;
    m.meter.Stop(QStringLiteral("a"));
    QStringList lines;
    m.meter.GetResults(lines);
    EXPECT_EQ(lines, QStringList(QStringLiteral("a: 00:00.250, Calls: 1, Avg: 0.2500")));
}

TEST(PerfomanceMeterTest, StopWithoutStartRaisesAndClearForgetsEverything)
{
    MeterOnManualClock m;
    try {
        m.meter.Stop(QStringLiteral("HandleOnItemInfoPropertyChangeNoCF"));
        FAIL() << "no error";
    } catch (const Error &error) {
        EXPECT_EQ(error.message(),
            QStringLiteral("TPerfomanceMeter: was not started with name HandleOnItemInfoPropertyChangeNoCF"));
    }
    m.meter.Start(QStringLiteral("x"));
    m.meter.Clear();
    QStringList lines;
    m.meter.GetResults(lines);
    EXPECT_TRUE(lines.isEmpty());
    // After Clear the name counts as not started, although Start was called before it.
    EXPECT_THROW(m.meter.Stop(QStringLiteral("x")), Error);
}

} // namespace
} // namespace kirn
