/*
 * Turns the system clock into a fixed-width local stamp. writeNow adds a cached zone offset to the
 * UTC seconds and hands the sum to write, which does integer arithmetic only and knows no zone.
 * refreshOffset runs first whenever the clock leaves the cached minute, in either direction, or TZ
 * changes, so the offset is current before it is used.
 */
#include "platform/logger/local_time_stamp.h"

#include <QDateTime>

#include <cstdlib>
#include <cstring>
#include <ctime>

namespace kirn::logger {

namespace {

// Rounds down for a positive b, where plain division rounds toward zero. With wallMsecs at -1 this
// gives day -1, leaving 86399999 ms of that day: 1969-12-31 23:59:59.999.
qint64 floorDiv(qint64 a, qint64 b)
{
    return a / b - (a % b < 0 ? 1 : 0);
}

void writeDigits(char *out, int count, qint64 value)
{
    for (int i = count - 1; i >= 0; --i) {
        out[i] = char('0' + value % 10);
        value /= 10;
    }
}

} // namespace

void LocalTimeStamp::write(qint64 wallMsecs, char *out)
{
    const qint64 days = floorDiv(wallMsecs, 86400000);
    const qint64 msOfDay = wallMsecs - days * 86400000;

    // Civil date of a day count (proleptic Gregorian calendar, eras of 400 years).
    const qint64 shifted = days + 719468;
    const qint64 era = floorDiv(shifted, 146097);
    const qint64 dayOfEra = shifted - era * 146097;
    // Years start in March here, which puts the leap day last. Day 0 gives era 4, year 369 of it,
    // day 306 and month 10, hence 1970-01-01: January and February count to the next calendar
    // year.
    const qint64 yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const qint64 dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const qint64 monthFromMarch = (5 * dayOfYear + 2) / 153;
    const qint64 day = dayOfYear - (153 * monthFromMarch + 2) / 5 + 1;
    const qint64 month = monthFromMarch < 10 ? monthFromMarch + 3 : monthFromMarch - 9;
    const qint64 year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);

    writeDigits(out, 4, year);
    out[4] = '-';
    writeDigits(out + 5, 2, month);
    out[7] = '-';
    writeDigits(out + 8, 2, day);
    out[10] = ' ';
    writeDigits(out + 11, 2, msOfDay / 3600000);
    out[13] = ':';
    writeDigits(out + 14, 2, msOfDay / 60000 % 60);
    out[16] = ':';
    writeDigits(out + 17, 2, msOfDay / 1000 % 60);
    out[19] = '.';
    writeDigits(out + 20, 3, msOfDay % 1000);
}

void LocalTimeStamp::writeNow(char *out)
{
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    const qint64 utcSecs = now.tv_sec;
    const char *tz = std::getenv("TZ");
    // m_hadTz tells an unset TZ from an empty one, since m_tz is empty for both.
    const bool tzChanged = (tz != nullptr) != m_hadTz || (tz && m_tz != tz);
    // Zones change their offset only on whole minutes, so one look-up holds for the minute.
    if (utcSecs < m_minuteStart || utcSecs >= m_minuteEnd || tzChanged)
        refreshOffset(utcSecs, tz);
    write((utcSecs + m_offsetSecs) * 1000 + now.tv_nsec / 1000000, out);
}

void LocalTimeStamp::refreshOffset(qint64 utcSecs, const char *tz)
{
    m_minuteStart = floorDiv(utcSecs, 60) * 60;
    m_minuteEnd = m_minuteStart + 60;
    m_offsetSecs = QDateTime::fromSecsSinceEpoch(utcSecs, Qt::LocalTime).offsetFromUtc();
    m_hadTz = tz != nullptr;
    m_tz = tz ? tz : "";
}

} // namespace kirn::logger
