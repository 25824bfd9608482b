// The server's clock as its answers tell it (the HTTP "Date" header) against the device's: a run
// chooses files by a window of days from now, and on a device whose clock is far off that window
// matches the wrong files, or none.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

namespace kirn {

// How far the device's clock may be from the server's before the run trusts no date of its own.
inline constexpr qint64 kClockToleranceSeconds = 24 * 60 * 60;

// The time an HTTP "Date" header names (IMF-fixdate: "Sun, 06 Nov 1994 08:49:37 GMT"); invalid
// for any other text.
QDateTime ParseHttpDate(const QByteArray &text);

// An ISO 8601 time of the server's ("2026-11-02T09:30:00.000Z"); one without a zone is taken as
// UTC. Invalid for any other text.
QDateTime IsoTimeUtc(const QString &text);

// The server's clock less the device's, in seconds, is more than the tolerance either way.
bool ClockDisagrees(qint64 serverMinusDeviceSeconds);

// What the run says of a device clock that disagrees with the server's.
QString WrongClockText(qint64 serverMinusDeviceSeconds);

// Without the server's clock, a time the server gave this device (a file's version stamp, the end
// of the last synchronisation) tells at least that much: a device clock more than the tolerance
// before it is wrong. False for an invalid time.
bool ClockBehindKnownTime(const QDateTime &device, const QDateTime &known);

// What the run says of a device clock before a time the server gave this device (`what` names it).
QString ClockBehindKnownTimeText(const QDateTime &device, const QDateTime &known, const QString &what);

} // namespace kirn
