/*
 * Reads the two time formats the server sends into UTC times, and judges the device's clock by
 * them. A caller parses a time, asks one of the two checks whether the clock is too far off, and
 * takes the matching text for the user. No function keeps state. Both checks use a strict
 * comparison, so a difference of exactly 86400 seconds still passes.
 */
#include "sync/server_clock.h"

#include <QLocale>
#include <QTimeZone>

#include <cstdlib>

namespace kirn {

QDateTime ParseHttpDate(const QByteArray &text)
{
    const QString trimmed = QString::fromLatin1(text).trimmed();
    // The zone is checked here because the format below has no place for it; a text with another
    // zone, or none, gives an invalid time.
    if (!trimmed.endsWith(QLatin1String(" GMT")))
        return QDateTime();
    // The C locale reads English day and month names whatever the device's language is.
    QDateTime time = QLocale::c().toDateTime(trimmed.chopped(4), QStringLiteral("ddd, dd MMM yyyy HH:mm:ss"));
    if (!time.isValid())
        return QDateTime();
    // The parsed value counts as local time. Setting the zone keeps the reading, so 08:49:37 stays
    // 08:49:37 and becomes UTC; a conversion would shift it by the device's offset.
    time.setTimeZone(QTimeZone::utc());
    return time;
}

QDateTime IsoTimeUtc(const QString &text)
{
    QDateTime time = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!time.isValid())
        time = QDateTime::fromString(text, Qt::ISODate);
    // A text with "Z" or an offset carries its own zone and is left alone. Only one without a zone
    // parses as local time: "2026-11-02T09:30:00" becomes 09:30 UTC.
    if (time.isValid() && time.timeSpec() == Qt::LocalTime)
        time.setTimeZone(QTimeZone::utc());
    return time;
}

bool ClockDisagrees(qint64 serverMinusDeviceSeconds)
{
    return std::llabs(serverMinusDeviceSeconds) > kClockToleranceSeconds;
}

QString WrongClockText(qint64 serverMinusDeviceSeconds)
{
    // Adding half a day before the division rounds to the nearest day: 100000 seconds give 143200
    // / 86400 = 1, and 129600 seconds (36 hours) give 172800 / 86400 = 2. Any difference that
    // ClockDisagrees reports gives at least 1.
    const qint64 days = (std::llabs(serverMinusDeviceSeconds) + kClockToleranceSeconds / 2) / kClockToleranceSeconds;
    const QString span = days == 1 ? QStringLiteral("one day") : QStringLiteral("%1 days").arg(days);
    // A positive difference means that the server's time is the later one, so the device is
    // behind.
    const QString direction = serverMinusDeviceSeconds > 0 ? QStringLiteral("behind") : QStringLiteral("ahead of");
    return QStringLiteral("The clock of this device is %1 %2 the server's, so no file was chosen or removed by its "
                          "date. Set the date and time of the device, then synchronise again.")
        .arg(span, direction);
}

bool ClockBehindKnownTime(const QDateTime &device, const QDateTime &known)
{
    // Only one direction counts: a device clock later than the known time is normal, since that
    // time has passed.
    return known.isValid() && device.isValid() && device.secsTo(known) > kClockToleranceSeconds;
}

QString ClockBehindKnownTimeText(const QDateTime &device, const QDateTime &known, const QString &what)
{
    const QString format = QStringLiteral("yyyy-MM-dd HH:mm");
    return QStringLiteral("The clock of this device shows %1 UTC, before %2 UTC, the time of %3, so no file was "
                          "chosen or removed by its date. Set the date and time of the device, then synchronise "
                          "again.")
        .arg(device.toUTC().toString(format), known.toUTC().toString(format), what);
}

} // namespace kirn
