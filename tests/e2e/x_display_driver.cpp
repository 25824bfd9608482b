#include "x_display_driver.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

namespace kirn {

namespace {

// A loaded machine may take long to start a small program; none of these should take longer.
constexpr int kToolLimitMs = 30000;

// A program below a tenth of one processor is idle: it only ticks its timers. Ticks are counted
// over half a second; a program that stays busy is tapped all the same after ten seconds.
constexpr int kIdleSampleMs = 500;
constexpr qint64 kIdleTicksPerSample = 5;
constexpr int kIdleLimitMs = 10000;

// The processor time of the process so far in clock ticks (user and system); nothing where the
// system does not tell it.
std::optional<qint64> processorTicks(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return std::nullopt;
    // The fields after the command name, which is in parentheses and may hold spaces.
    const QByteArray line = stat.readAll();
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13)
        return std::nullopt;
    return fields.at(11).toLongLong() + fields.at(12).toLongLong();
}

// Differences of a blinking text cursor or an antialiased edge, not of another picture.
constexpr int kSamePictureTolerance = 60;

} // namespace

XDisplayDriver::XDisplayDriver(const QProcessEnvironment &environment)
    : m_environment(environment)
{
}

bool XDisplayDriver::xdotoolAvailable()
{
    return !QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty();
}

std::optional<QByteArray> XDisplayDriver::xdotool(const QStringList &arguments)
{
    QProcess tool;
    tool.setProcessEnvironment(m_environment);
    tool.start(QStringLiteral("xdotool"), arguments);
    if (!tool.waitForFinished(kToolLimitMs)) {
        tool.kill();
        tool.waitForFinished(kToolLimitMs);
        return std::nullopt;
    }
    if (tool.exitStatus() != QProcess::NormalExit || tool.exitCode() != 0)
        return std::nullopt;
    return tool.readAllStandardOutput();
}

std::optional<QRect> XDisplayDriver::waitForWindow(qint64 pid, int milliseconds)
{
    QElapsedTimer timer;
    timer.start();
    do {
        // The largest visible window of the process: the splash and the screens lie in it.
        QRect largest;
        const std::optional<QByteArray> windows = xdotool({ QStringLiteral("search"), QStringLiteral("--onlyvisible"),
            QStringLiteral("--pid"), QString::number(pid) });
        for (const QByteArray &window : windows.value_or(QByteArray()).split('\n')) {
            if (window.trimmed().isEmpty())
                continue;
            const std::optional<QByteArray> shell = xdotool({ QStringLiteral("getwindowgeometry"),
                QStringLiteral("--shell"), QString::fromLatin1(window.trimmed()) });
            QRect place;
            for (const QByteArray &line : shell.value_or(QByteArray()).split('\n')) {
                const QList<QByteArray> pair = line.split('=');
                if (pair.size() != 2)
                    continue;
                const int value = pair.at(1).toInt();
                if (pair.at(0) == "X")
                    place.moveLeft(value);
                else if (pair.at(0) == "Y")
                    place.moveTop(value);
                else if (pair.at(0) == "WIDTH")
                    place.setWidth(value);
                else if (pair.at(0) == "HEIGHT")
                    place.setHeight(value);
            }
            if (place.width() * place.height() > largest.width() * largest.height())
                largest = place;
        }
        if (!largest.isEmpty()) {
            m_pid = pid;
            m_window = largest;
            return largest;
        }
        QThread::msleep(200);
    } while (timer.elapsed() < milliseconds);
    return std::nullopt;
}

void XDisplayDriver::waitUntilIdle(int milliseconds)
{
    QElapsedTimer timer;
    timer.start();
    std::optional<qint64> before = processorTicks(m_pid);
    while (before && timer.elapsed() < milliseconds) {
        QThread::msleep(kIdleSampleMs);
        const std::optional<qint64> now = processorTicks(m_pid);
        if (!now || *now - *before < kIdleTicksPerSample)
            return;
        before = now;
    }
}

bool XDisplayDriver::click(const QPoint &at)
{
    waitUntilIdle(kIdleLimitMs);
    const QPoint onScreen = m_window.topLeft() + at;
    return xdotool({ QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(onScreen.x()),
                       QString::number(onScreen.y()), QStringLiteral("click"), QStringLiteral("1") })
        .has_value();
}

bool XDisplayDriver::type(const QString &text)
{
    waitUntilIdle(kIdleLimitMs);
    return xdotool(
        { QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("40"), QStringLiteral("--"), text })
        .has_value();
}

QImage XDisplayDriver::picture()
{
    QTemporaryDir folder;
    QProcess grabber;
    grabber.setProcessEnvironment(m_environment);
    grabber.start(QStringLiteral(KIRN_SCREEN_GRABBER), { folder.path(), QStringLiteral("1"), QStringLiteral("0") });
    if (!grabber.waitForFinished(kToolLimitMs)) {
        grabber.kill();
        grabber.waitForFinished(kToolLimitMs);
        return QImage();
    }
    const QImage screen(QDir(folder.path()).filePath(QStringLiteral("frame-0.png")));
    return screen.isNull() || m_window.isEmpty() ? screen : screen.copy(m_window);
}

QImage XDisplayDriver::waitForPicture(const std::function<bool(const QImage &)> &condition, int milliseconds)
{
    QElapsedTimer timer;
    timer.start();
    QImage before = picture();
    while (true) {
        QThread::msleep(150);
        const QImage now = picture();
        if (!now.isNull() && differingPixels(before, now) <= kSamePictureTolerance && condition(now))
            return now;
        if (!now.isNull())
            before = now;
        if (timer.elapsed() >= milliseconds)
            return before;
    }
}

int XDisplayDriver::differingPixels(const QImage &a, const QImage &b)
{
    if (a.size() != b.size())
        return std::max(a.width() * a.height(), b.width() * b.height());
    const QImage first = a.convertToFormat(QImage::Format_RGB32);
    const QImage second = b.convertToFormat(QImage::Format_RGB32);
    int differing = 0;
    for (int y = 0; y < first.height(); ++y) {
        const auto *left = reinterpret_cast<const QRgb *>(first.constScanLine(y));
        const auto *right = reinterpret_cast<const QRgb *>(second.constScanLine(y));
        for (int x = 0; x < first.width(); ++x)
            differing += (left[x] & 0xFFFFFF) != (right[x] & 0xFFFFFF) ? 1 : 0;
    }
    return differing;
}

} // namespace kirn
