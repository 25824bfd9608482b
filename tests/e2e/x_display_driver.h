// A person at an X display, seen from outside the program: xdotool moves the pointer, clicks and
// types through the X server (so the X server and the program's own hit-testing choose what each
// click reaches), and the screen grabber takes pictures of the screen. Every call ends within its
// time limit, whatever the program does.
#pragma once

#include <QImage>
#include <QProcessEnvironment>
#include <QRect>
#include <QStringList>

#include <functional>
#include <optional>

namespace kirn {

class XDisplayDriver {
public:
    // environment: that of a program shown on the display (DISPLAY set).
    explicit XDisplayDriver(const QProcessEnvironment &environment);

    static bool xdotoolAvailable();

    // The visible window of that process and its place on the screen, once it is shown; nothing
    // when it was not shown within the time limit. Later clicks and pictures are within it.
    std::optional<QRect> waitForWindow(qint64 pid, int milliseconds);

    // A left click at a point of the window, once the program is idle (as a person waits for a
    // screen to be ready before tapping it).
    bool click(const QPoint &at);
    // Types the text as keys of the keyboard, to whatever has the keyboard focus, once the program
    // is idle.
    bool type(const QString &text);

    // The window's picture as the screen shows it; null when none could be taken.
    QImage picture();
    // Takes pictures until one that shows the same as the one before (a blinking cursor aside)
    // meets the condition; that one, or the last one taken (null when none) at the time limit.
    QImage waitForPicture(const std::function<bool(const QImage &)> &condition, int milliseconds);

    // How many pixels differ between two pictures of the same size (every pixel when the sizes
    // differ).
    static int differingPixels(const QImage &a, const QImage &b);

private:
    // xdotool with those arguments; its standard output, nothing when it failed.
    std::optional<QByteArray> xdotool(const QStringList &arguments);
    // Waits until the program's process used little processor time for half a second (or for the
    // time limit): a screen that still builds itself may drop a click.
    void waitUntilIdle(int milliseconds);

    QProcessEnvironment m_environment;
    qint64 m_pid = 0;
    QRect m_window;
};

} // namespace kirn
