// The local time stamp of a log line ("yyyy-MM-dd hh:mm:ss.zzz"), cheap enough for every line:
// the local zone's offset from UTC is looked up once a minute, or again when TZ changes, and the
// digits are written straight into a buffer.
#pragma once

#include <QtGlobal>

#include <string>

namespace kirn::logger {

class LocalTimeStamp {
public:
    static constexpr int kLength = 23;

    // Writes the stamp of the current local time into out (kLength characters, no terminator).
    // Not thread-safe: the logger calls it under its lock.
    void writeNow(char *out);

    // Writes the stamp of a wall-clock time given as milliseconds since 1970-01-01 00:00.
    static void write(qint64 wallMsecs, char *out);

private:
    void refreshOffset(qint64 utcSecs, const char *tz);

    qint64 m_minuteStart = 0; // UTC seconds at which the cached offset was looked up
    qint64 m_minuteEnd = 0; // the offset holds below this; zero until the first look-up
    qint64 m_offsetSecs = 0;
    bool m_hadTz = false;
    std::string m_tz; // TZ at the last look-up
};

} // namespace kirn::logger
