// What one run of a script may still spend, kept where the library's routines reach it. Time: the
// budget clock is read after every so much work, so that steps that each do much at once (a routine
// over a long text or list) cannot outrun the deadline between two readings. Memory: what the run
// holds is added up after every so much was made, and a run holding more than its limit ends.
#pragma once

#include "platform/script/memory_tally.h"
#include "platform/script/sandbox.h"

#include <functional>
#include <limits>

namespace kirn::script {

class RunMeter {
public:
    // Work is counted in characters or items handled; a call of a host routine counts this much
    // besides the characters it takes and gives.
    static constexpr qint64 kWorkPerClockReading = 64 * 1024;
    static constexpr qint64 kHostCallWork = 4 * 1024;

    // The bytes that the run's texts, arrays and lists hold now.
    using MemoryGauge = std::function<qint64()>;

    explicit RunMeter(MemoryGauge gauge = {});

    // Starts the clock of a call from the host: its own time limit, or the event's budget when that
    // ends first. What the run holds counts on from earlier calls: a script's global variables stay.
    void start(const ExecutionLimits &limits);

    // Raises LimitError when the deadline has passed at the next reading of the clock.
    void chargeWork(qint64 units)
    {
        m_work += units;
        if (m_work >= kWorkPerClockReading)
            checkTime();
    }
    void checkTime();
    bool timeIsUp() const;
    QString timeLimitMessage() const;

    // Bytes of texts, arrays or list entries just made; raises LimitError when the run then holds
    // more than its limit.
    void chargeMemory(qint64 bytes)
    {
        m_madeSinceMeasuring += bytes;
        if (m_madeSinceMeasuring >= m_measureAfter)
            measureMemory();
    }
    // A call of host code and the value it gave (a text or array it made, or one it shares).
    void chargeHostResult(const Value &result)
    {
        if (result.isString() || result.isArray()) {
            chargeMemory(madeBytes(result));
            chargeWork(kHostCallWork + workOf(result));
        } else {
            chargeWork(kHostCallWork);
        }
    }
    // What the run held when it was last measured.
    qint64 heldBytes() const { return m_held; }

private:
    void measureMemory();

    MemoryGauge m_gauge;
    qint64 m_deadline = std::numeric_limits<qint64>::max();
    qint64 m_timeLimitMilliseconds = 0;
    qint64 m_work = 0;
    qint64 m_maxMemory = 0;
    qint64 m_held = 0;
    qint64 m_madeSinceMeasuring = 0;
    qint64 m_measureAfter = std::numeric_limits<qint64>::max();
};

// Makes a meter the one that this thread's library routines charge while it lives; scopes nest.
class MeterScope {
public:
    explicit MeterScope(RunMeter &meter);
    ~MeterScope();
    MeterScope(const MeterScope &) = delete;
    MeterScope &operator=(const MeterScope &) = delete;

private:
    RunMeter *m_previous;
};

namespace detail {
// The meter of the run in progress on this thread, or null; set by MeterScope.
inline thread_local RunMeter *activeMeter = nullptr;
} // namespace detail

// Charge the meter of the run in progress on this thread; outside a run they do nothing.
inline void chargeWork(qint64 units)
{
    if (RunMeter *meter = detail::activeMeter)
        meter->chargeWork(units);
}
inline void chargeMemory(qint64 bytes)
{
    if (RunMeter *meter = detail::activeMeter)
        meter->chargeMemory(bytes);
}

} // namespace kirn::script
