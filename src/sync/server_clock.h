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

// The server's clock less the device's, in seconds, is more than the tolerance either way.
bool ClockDisagrees(qint64 serverMinusDeviceSeconds);

// What the run says of a device clock that disagrees with the server's.
QString WrongClockText(qint64 serverMinusDeviceSeconds);

} // namespace kirn
