/*
 * Formats a local time as text whose parts run from year down to millisecond.
 */
#include "proposal/local_date_time_text.h"

namespace kirn {

QString LocalDateTimeText(const QDateTime &localTime)
{
    if (!localTime.isValid())
        return QString();
    const QString time = localTime.time().toString(QStringLiteral("hh:mm:ss.zzz"));
    if (!localTime.date().isValid())
        return time;
    const QString date = localTime.date().toString(QStringLiteral("yyyy-MM-dd"));
    // Exact midnight yields the date alone; one millisecond later the text ends in 00:00:00.001.
    return localTime.time() == QTime(0, 0) ? date : date + QLatin1Char(' ') + time;
}

} // namespace kirn
