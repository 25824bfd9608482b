// Counts how often and how long named stretches of code ran.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace kirn {

struct TPerfomanceEntry {
    qint64 startTime = 0; // milliseconds on the meter's clock at the last start
    qint64 cumulativeTime = 0; // milliseconds
    int timesCalled = 0;
};

class TPerfomanceMeter {
public:
    // The clock gives milliseconds; by default a monotonic clock.
    using Clock = std::function<qint64()>;
    explicit TPerfomanceMeter(Clock clock = {});

    void Start(const QString &name);
    // Raises an error for a name that was never started.
    void Stop(const QString &name);
    void Clear();
    // One line per entry, in the order the names were first started.
    void GetResults(QStringList &lines) const;

private:
    TPerfomanceEntry *find(const QString &name);

    Clock m_clock;
    QList<QString> m_names;
    QList<TPerfomanceEntry> FMeasurements;
};

// The program's global meter.
TPerfomanceMeter &perfMeter();

} // namespace kirn
