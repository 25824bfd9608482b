/*
 * Ends a run that outlasts its deadline or holds too much memory. start() sets both bounds;
 * charges then add up in counters, and the clock is read or the gauge asked once a counter reaches
 * its threshold. MeterScope puts a meter into a thread-local pointer, through which the free
 * charge functions find it.
 */
#include "platform/script/run_meter.h"

#include "platform/script/event_budget.h"

#include <algorithm>

namespace kirn::script {

namespace {

constexpr qint64 kNoDeadline = std::numeric_limits<qint64>::max();

} // namespace

RunMeter::RunMeter(MemoryGauge gauge)
    : m_gauge(std::move(gauge))
{
}

void RunMeter::start(const ExecutionLimits &limits)
{
    m_work = 0;
    m_deadline = kNoDeadline;
    m_timeLimitMilliseconds = 0;
    if (limits.maxMilliseconds > 0) {
        m_deadline = budgetClockNanoseconds() + limits.maxMilliseconds * 1'000'000;
        m_timeLimitMilliseconds = limits.maxMilliseconds;
    }
    // The earlier deadline wins, and its milliseconds come with it, so that the message names the
    // limit that was hit.
    if (const EventBudget *event = EventBudget::current(); event && event->deadline() < m_deadline) {
        m_deadline = event->deadline();
        m_timeLimitMilliseconds = event->milliseconds();
    }
    m_maxMemory = limits.maxMemoryBytes;
    // Measured when as much was made since the last measuring as would reach the limit from there.
    m_measureAfter = m_maxMemory > 0 && m_gauge ? std::max(m_maxMemory - m_held, m_maxMemory / 16) : kNoDeadline;
}

bool RunMeter::timeIsUp() const
{
    return m_deadline != kNoDeadline && budgetClockNanoseconds() > m_deadline;
}

QString RunMeter::timeLimitMessage() const
{
    return QStringLiteral("Script time limit exceeded (%1 ms)").arg(m_timeLimitMilliseconds);
}

void RunMeter::checkTime()
{
    m_work = 0;
    if (timeIsUp())
        throw LimitError(timeLimitMessage(), LimitKind::Time);
}

void RunMeter::measureMemory()
{
    m_madeSinceMeasuring = 0;
    m_held = m_gauge();
    if (m_held > m_maxMemory)
        throw LimitError(QStringLiteral("Script memory limit exceeded (%1 MiB)").arg(m_maxMemory / (1024 * 1024)),
            LimitKind::Memory);
    // The floor of a sixteenth spaces out measurings near the limit: at 256 MiB with 250 held, the
    // next comes after 16 MiB made, not 6.
    m_measureAfter = std::max(m_maxMemory - m_held, m_maxMemory / 16);
}

MeterScope::MeterScope(RunMeter &meter)
    : m_previous(detail::activeMeter)
{
    detail::activeMeter = &meter;
}

MeterScope::~MeterScope()
{
    detail::activeMeter = m_previous;
}

} // namespace kirn::script
