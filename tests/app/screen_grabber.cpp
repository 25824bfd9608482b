// Takes pictures of the whole X screen at a steady pace, for tests that watch the program start on
// a virtual display: kirn-screen-grabber <folder> <frames> <period-ms>. Each picture is saved as
// frame-<n>.png and then announced as a line "<n>" on standard output.
#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QThread>

#include <cstdio>

int main(int argc, char **argv)
{
    QGuiApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 4)
        return 2;
    const QDir folder(arguments.at(1));
    const int frames = arguments.at(2).toInt();
    const int period = arguments.at(3).toInt();
    QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return 1;
    QElapsedTimer clock;
    clock.start();
    for (int frame = 0; frame < frames; ++frame) {
        if (!screen->grabWindow(0).save(folder.filePath(QStringLiteral("frame-%1.png").arg(frame)), "PNG"))
            return 1;
        std::printf("%d\n", frame);
        std::fflush(stdout);
        const qint64 next = qint64(frame + 1) * period;
        if (clock.elapsed() < next)
            QThread::msleep(static_cast<unsigned long>(next - clock.elapsed()));
    }
    return 0;
}
