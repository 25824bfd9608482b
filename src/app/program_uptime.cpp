#include "app/program_uptime.h"

#include <QByteArray>
#include <QFile>
#include <QList>

#include <ctime>
#include <unistd.h>

namespace kirn {

qint64 ProgramUptimeMilliseconds()
{
    // The 22nd field of /proc/self/stat is the start in clock ticks since boot; the name in the
    // second field may hold blanks and brackets, so the fields are counted after its last ")".
    QFile stat(QStringLiteral("/proc/self/stat"));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray text = stat.readAll();
    const qsizetype nameEnd = text.lastIndexOf(')');
    if (nameEnd < 0)
        return -1;
    const QList<QByteArray> fields = text.mid(nameEnd + 2).split(' ');
    constexpr qsizetype kStartTimeAfterName = 22 - 3;
    bool ok = false;
    const qint64 startTicks = fields.size() > kStartTimeAfterName ? fields.at(kStartTimeAfterName).toLongLong(&ok) : 0;
    const long ticksPerSecond = ::sysconf(_SC_CLK_TCK);
    timespec now {};
    if (!ok || ticksPerSecond <= 0 || ::clock_gettime(CLOCK_BOOTTIME, &now) != 0)
        return -1;
    const qint64 nowMilliseconds = qint64(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
    return nowMilliseconds - startTicks * 1000 / ticksPerSecond;
}

} // namespace kirn
