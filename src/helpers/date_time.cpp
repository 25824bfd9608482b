#include "helpers/date_time.h"

#include <QRegularExpression>

#include <cmath>
#include <iterator>

namespace kirn {

namespace {

const QDate kZeroDate(1899, 12, 30);

QString twoDigits(int value)
{
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

// Digits written straight into the text: every stored row writes its dates this way, so the
// general formatting would cost the store's writes dearly.
void putDigits(QChar *&at, int value, int count)
{
    for (int i = count - 1; i >= 0; --i) {
        at[i] = QChar(u'0' + value % 10);
        value /= 10;
    }
    at += count;
}

QString dateText(const QDate &date)
{
    const int year = date.year();
    if (year < 0 || year > 9999)
        return QStringLiteral("%1-%2-%3")
            .arg(year, 4, 10, QLatin1Char('0'))
            .arg(twoDigits(date.month()), twoDigits(date.day()));
    QString text(10, Qt::Uninitialized);
    QChar *at = text.data();
    putDigits(at, year, 4);
    *at++ = u'-';
    putDigits(at, date.month(), 2);
    *at++ = u'-';
    putDigits(at, date.day(), 2);
    return text;
}

QString timeText(const QTime &time)
{
    QString text(12, Qt::Uninitialized);
    QChar *at = text.data();
    putDigits(at, time.hour(), 2);
    *at++ = u':';
    putDigits(at, time.minute(), 2);
    *at++ = u':';
    putDigits(at, time.second(), 2);
    *at++ = u'.';
    putDigits(at, time.msec(), 3);
    return text;
}

int fractionToMilliseconds(const QString &fraction)
{
    if (fraction.isEmpty())
        return 0;
    return QString(fraction + QStringLiteral("00")).left(3).toInt();
}

// The moment of a match whose groups 1 to 7 are year, month, day, hour, minute, second and the
// second's fraction; none when the text matched no pattern or names no valid date and time.
Nullable<DateTime> momentOfMatch(const QRegularExpressionMatch &match)
{
    if (!match.hasMatch())
        return {};
    const QDate date(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt());
    const QTime time(match.captured(4).toInt(), match.captured(5).toInt(), match.captured(6).toInt(),
        fractionToMilliseconds(match.captured(7)));
    if (!date.isValid() || !time.isValid())
        return {};
    return DateTime::fromDateAndTime(date, time);
}

} // namespace

DateTime DateTime::fromParts(int year, int month, int day, int hour, int minute, int second, int millisecond)
{
    const QDate date(year, month, day);
    const QTime time(hour, minute, second, millisecond);
    if (!date.isValid() || !time.isValid())
        return DateTime();
    return fromDateAndTime(date, time);
}

DateTime DateTime::fromDateAndTime(const QDate &date, const QTime &time)
{
    if (!date.isValid())
        return DateTime();
    const qint64 days = kZeroDate.daysTo(date);
    return DateTime(days * kMillisecondsPerDay + (time.isValid() ? time.msecsSinceStartOfDay() : 0));
}

DateTime DateTime::fromQDateTime(const QDateTime &value)
{
    return value.isValid() ? fromDateAndTime(value.date(), value.time()) : DateTime();
}

DateTime DateTime::fromMilliseconds(qint64 millisecondsSinceZero)
{
    return DateTime(millisecondsSinceZero);
}

DateTime DateTime::fromDaySerial(double serial)
{
    if (!std::isfinite(serial))
        return DateTime();
    const double days = std::trunc(serial);
    const double fraction = std::fabs(serial - days);
    qint64 timeMs = std::llround(fraction * kMillisecondsPerDay);
    if (timeMs >= kMillisecondsPerDay)
        timeMs = kMillisecondsPerDay - 1;
    return DateTime(static_cast<qint64>(days) * kMillisecondsPerDay + timeMs);
}

DateTime DateTime::currentLocal()
{
    return fromQDateTime(QDateTime::currentDateTime());
}

DateTime DateTime::currentUtc()
{
    return fromQDateTime(QDateTime::currentDateTimeUtc());
}

double DateTime::toDaySerial() const
{
    const qint64 days = kZeroDate.daysTo(date());
    const double fraction = static_cast<double>(time().msecsSinceStartOfDay()) / kMillisecondsPerDay;
    return days >= 0 ? days + fraction : days - fraction;
}

QDate DateTime::date() const
{
    // Floor division: the time of day always counts forward from the date's midnight.
    qint64 days = m_milliseconds / kMillisecondsPerDay;
    if (m_milliseconds % kMillisecondsPerDay < 0)
        --days;
    return kZeroDate.addDays(days);
}

QTime DateTime::time() const
{
    qint64 rest = m_milliseconds % kMillisecondsPerDay;
    if (rest < 0)
        rest += kMillisecondsPerDay;
    return QTime::fromMSecsSinceStartOfDay(static_cast<int>(rest));
}

QDateTime DateTime::toQDateTime(Qt::TimeSpec spec) const
{
    return QDateTime(date(), time(), spec);
}

QString DateTime::toText() const
{
    return dateText(date()) + QLatin1Char(' ') + timeText(time());
}

Nullable<DateTime> DateTime::fromText(const QString &text)
{
    static const QRegularExpression pattern(QStringLiteral(
        R"(^\s*(\d{4})-(\d{1,2})-(\d{1,2})(?:[ T](\d{1,2}):(\d{1,2})(?::(\d{1,2})(?:\.(\d{1,3}))?)?)?\s*$)"));
    return momentOfMatch(pattern.match(text));
}

Nullable<DateTime> DateTime::fromStoredText(const QString &text)
{
    // Every date of every loaded row comes this way: the form toText writes, "yyyy-mm-dd
    // hh:nn:ss.zzz", is read without a regular expression; any other text goes to fromText.
    static constexpr char16_t kForm[] = u"dddd-dd-dd dd:dd:dd.ddd";
    constexpr qsizetype kLength = qsizetype(std::size(kForm)) - 1;
    if (text.size() != kLength)
        return fromText(text);
    const QChar *at = text.constData();
    for (qsizetype i = 0; i < kLength; ++i) {
        const char16_t c = at[i].unicode();
        if (kForm[i] == u'd' ? (c < u'0' || c > u'9') : c != kForm[i])
            return fromText(text);
    }
    auto number = [at](qsizetype from, qsizetype count) {
        int value = 0;
        for (qsizetype i = from; i < from + count; ++i)
            value = value * 10 + (at[i].unicode() - u'0');
        return value;
    };
    const QDate date(number(0, 4), number(5, 2), number(8, 2));
    const QTime time(number(11, 2), number(14, 2), number(17, 2), number(20, 3));
    if (!date.isValid() || !time.isValid())
        return {};
    return fromDateAndTime(date, time);
}

QString DateTime::toIsoText() const
{
    return dateText(date()) + QLatin1Char('T') + timeText(time()) + QLatin1Char('Z');
}

Nullable<DateTime> DateTime::fromIsoText(const QString &text)
{
    static const QRegularExpression pattern(QStringLiteral(
        R"(^\s*(\d{4})-(\d{2})-(\d{2})(?:[T ](\d{2}):(\d{2})(?::(\d{2})(?:[.,](\d+))?)?)?(Z|[+-]\d{2}(?::?\d{2})?)?\s*$)"));
    const QRegularExpressionMatch match = pattern.match(text);
    const Nullable<DateTime> moment = momentOfMatch(match);
    if (!moment.hasValue())
        return {};
    DateTime value = moment.value();
    const QString zone = match.captured(8);
    if (!zone.isEmpty() && zone != QLatin1String("Z")) {
        QString digits = zone.mid(1);
        digits.remove(QLatin1Char(':'));
        const int hours = digits.left(2).toInt();
        const int minutes = digits.size() >= 4 ? digits.mid(2, 2).toInt() : 0;
        const qint64 offset = (hours * 60 + minutes) * 60000LL;
        value = value.addMilliseconds(zone.startsWith(QLatin1Char('+')) ? -offset : offset);
    }
    return value;
}

QString DateTime::toShortText() const
{
    if (isZero())
        return QString();
    const QTime clock = time();
    if (clock.msecsSinceStartOfDay() == 0)
        return dateText(date());
    if (date() == kZeroDate)
        return timeText(clock);
    return toText();
}

namespace {

// The local zone's offset from UTC, in seconds, at a moment given in seconds since the epoch.
int localOffsetAt(qint64 secondsSinceEpoch)
{
    return QDateTime::fromSecsSinceEpoch(secondsSinceEpoch, Qt::UTC).toLocalTime().offsetFromUtc();
}

} // namespace

Nullable<DateTime> LocalToUtc(const DateTime &local)
{
    // The wall-clock reading taken as if it were UTC; each offset in force within half a day of it
    // is tried, and kept when the moment it gives really shows that reading.
    const QDateTime asUtc = local.toQDateTime(Qt::UTC);
    const qint64 reading = asUtc.toSecsSinceEpoch();
    const int milliseconds = asUtc.time().msec();
    Nullable<int> offset;
    for (const int candidate : { localOffsetAt(reading - 43200), localOffsetAt(reading + 43200) }) {
        if (localOffsetAt(reading - candidate) != candidate)
            continue;
        // Standard time is the smaller of two offsets.
        if (offset.isNull() || candidate < offset.value())
            offset = candidate;
    }
    if (offset.isNull())
        return {};
    return DateTime::fromQDateTime(
        QDateTime::fromSecsSinceEpoch(reading - offset.value(), Qt::UTC).addMSecs(milliseconds));
}

DateTime UtcToLocal(const DateTime &utc)
{
    return DateTime::fromQDateTime(utc.toQDateTime(Qt::UTC).toLocalTime());
}

} // namespace kirn
