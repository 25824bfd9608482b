/*
 * Measures named stretches of code by pairs of Start and Stop calls and reports total time, number
 * of calls and average for each name. Names and measurements sit in two lists in which the same
 * index means the same entry, so both must grow and be cleared together. The clock is passed in or
 * defaults to a monotonic one.
 */
#include "app/performance_meter.h"

#include "helpers/error.h"

#include <QElapsedTimer>

namespace kirn {

namespace {

qint64 monotonicMilliseconds()
{
    // The timer starts on the first call, so values count from then; only differences between them
    // matter.
    static QElapsedTimer timer = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return timer.elapsed();
}

// "nn:ss.zzz": minutes within the hour, seconds and milliseconds.
QString minutesSecondsMilliseconds(qint64 milliseconds)
{
    // Whole hours are dropped: 3661000 ms gives "01:01.000".
    return QStringLiteral("%1:%2.%3")
        .arg((milliseconds / 60000) % 60, 2, 10, QLatin1Char('0'))
        .arg((milliseconds / 1000) % 60, 2, 10, QLatin1Char('0'))
        .arg(milliseconds % 1000, 3, 10, QLatin1Char('0'));
}

} // namespace

TPerfomanceMeter::TPerfomanceMeter(Clock clock)
    : m_clock(clock ? std::move(clock) : Clock(monotonicMilliseconds))
{
    m_names.reserve(128);
    FMeasurements.reserve(128);
}

TPerfomanceEntry *TPerfomanceMeter::find(const QString &name)
{
    const qsizetype index = m_names.indexOf(name);
    // The pointer leads into the list and is good only until the list next grows or is cleared.
    return index < 0 ? nullptr : &FMeasurements[index];
}

void TPerfomanceMeter::Start(const QString &name)
{
    TPerfomanceEntry *entry = find(name);
    if (!entry) {
        m_names.append(name);
        FMeasurements.append(TPerfomanceEntry());
        entry = &FMeasurements.last();
    }
    // The clock is read last, so that the search and the adding of a new entry are not measured. A
    // second Start before Stop replaces the earlier start time.
    entry->startTime = m_clock();
}

void TPerfomanceMeter::Stop(const QString &name)
{
    TPerfomanceEntry *entry = find(name);
    if (!entry)
        throw Error(QStringLiteral("TPerfomanceMeter: was not started with name ") + name);
    entry->cumulativeTime += m_clock() - entry->startTime;
    ++entry->timesCalled;
}

void TPerfomanceMeter::Clear()
{
    m_names.clear();
    FMeasurements.clear();
}

void TPerfomanceMeter::GetResults(QStringList &lines) const
{
    lines.clear();
    for (qsizetype i = 0; i < m_names.size(); ++i) {
        const TPerfomanceEntry &entry = FMeasurements[i];
        // Started but never stopped; this also keeps the division below from dividing by zero.
        if (entry.timesCalled == 0) {
            lines.append(m_names[i] + QStringLiteral(": not called"));
            continue;
        }
        // The average is in seconds, unlike the stored milliseconds: 1500 ms over 4 calls gives
        // "00:01.500, Calls: 4, Avg: 0.3750".
        const double average = entry.cumulativeTime / 1000.0 / entry.timesCalled;
        lines.append(m_names[i] + QStringLiteral(": ") + minutesSecondsMilliseconds(entry.cumulativeTime)
            + QStringLiteral(", Calls: ") + QString::number(entry.timesCalled) + QStringLiteral(", Avg: ")
            + QString::number(average, 'f', 4));
    }
}

TPerfomanceMeter &perfMeter()
{
    static TPerfomanceMeter meter;
    return meter;
}

} // namespace kirn
