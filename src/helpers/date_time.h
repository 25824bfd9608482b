// The system's one date-time module: the in-memory value and every text and number form of it.
// A DateTime is a calendar date and a clock time to the millisecond without a time zone, like the
// day serial the data uses (whole days since 1899-12-30, fraction = time of day); whether it is
// local time or UTC is the holder's business. The zero value is 1899-12-30 00:00:00.000.
#pragma once

#include "helpers/nullable.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>

#include <compare>

namespace kirn {

class DateTime {
public:
    DateTime() = default;

    // Out-of-range parts give the zero value.
    static DateTime fromParts(
        int year, int month, int day, int hour = 0, int minute = 0, int second = 0, int millisecond = 0);
    static DateTime fromDateAndTime(const QDate &date, const QTime &time = QTime(0, 0));
    // The date and clock time the QDateTime shows in its own time spec; the zone is dropped.
    static DateTime fromQDateTime(const QDateTime &value);
    static DateTime fromMilliseconds(qint64 millisecondsSinceZero);
    // Day serial: whole days since 1899-12-30, fraction = time of day. For days before the zero
    // date the fraction still counts forward into the day (-1.25 is 1899-12-29 06:00).
    static DateTime fromDaySerial(double serial);

    static DateTime currentLocal();
    static DateTime currentUtc();

    qint64 milliseconds() const { return m_milliseconds; }
    double toDaySerial() const;
    QDate date() const;
    QTime time() const;
    // The same date and clock time in the given spec (Qt::LocalTime or Qt::UTC).
    QDateTime toQDateTime(Qt::TimeSpec spec = Qt::LocalTime) const;
    bool isZero() const { return m_milliseconds == 0; }

    DateTime addMilliseconds(qint64 milliseconds) const { return fromMilliseconds(m_milliseconds + milliseconds); }
    DateTime addDays(qint64 days) const { return addMilliseconds(days * kMillisecondsPerDay); }

    // "yyyy-mm-dd hh:nn:ss.zzz": hash texts, object-graph exchange, logs.
    QString toText() const;
    // Reads "yyyy-mm-dd hh:nn:ss.zzz", also without milliseconds or seconds, or a date alone.
    static Nullable<DateTime> fromText(const QString &text);

    // The column form in the local store: the same text, which sorts as the values do.
    QString toStoredText() const { return toText(); }
    // Reads what fromText reads; the form the store writes is read digit by digit.
    static Nullable<DateTime> fromStoredText(const QString &text);

    // ISO 8601 marked as UTC, written from the value held without conversion:
    // "yyyy-mm-ddThh:nn:ss.zzzZ".
    QString toIsoText() const;
    // Reads ISO 8601 with or without fraction and zone. A "Z" or a missing zone takes the clock time
    // as written; an offset such as "+02:00" is converted to UTC.
    static Nullable<DateTime> fromIsoText(const QString &text);

    // The short local form of the documents: "yyyy-mm-dd hh:nn:ss.zzz", the date alone at exactly
    // midnight, the time alone on the zero date, and an empty text for the zero value.
    QString toShortText() const;

    friend bool operator==(const DateTime &, const DateTime &) = default;
    friend auto operator<=>(const DateTime &, const DateTime &) = default;

    static constexpr qint64 kMillisecondsPerDay = 86400000;

private:
    explicit DateTime(qint64 milliseconds)
        : m_milliseconds(milliseconds)
    {
    }

    qint64 m_milliseconds = 0;
};

// Wall-clock time of the local zone and UTC, in whole seconds of offset. A local time that occurs
// twice (the hour repeated when daylight-saving time ends) counts as standard time; one that does
// not occur at all (skipped when it begins) has no UTC value.
Nullable<DateTime> LocalToUtc(const DateTime &local);
DateTime UtcToLocal(const DateTime &utc);

} // namespace kirn
