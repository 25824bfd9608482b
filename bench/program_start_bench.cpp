// The program's own start to its home screen, as a worker's device makes it and no other benchmark
// does: the main window with every screen frame, the fonts, the splash's second, the start-up and
// the home list painted (offscreen). On a busy worker's store (500 files of 50 items,
// tests/server/load_store.h) with random identifiers (argument 0) and with identifiers that share
// a pattern (argument 1), against the same start on that worker's store without a file, in the
// same run. The report server is left out: it listens on a fixed port and does not read the store.
//
// The budget is the device's: a start with 500 files within 1.5 times an empty start
// (x_empty_start against budget_x; within = 1 when met). The splash's second is part of both, as
// on the device, and the reading of the files may fill it.
#include "app/presentation_controller.h"
#include "app/view_enum.h"
#include "composition/running_program.h"
#include "load_store.h"
#include "model/credential_store.h"
#include "screens/case/home.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <map>

using namespace kirn;

namespace {

constexpr double kBudget = 1.5;

// One device's home folder: its documents folder holds the store (written once) and "config.xml".
class DeviceHome {
public:
    DeviceHome(int files, bool patternedIds)
    {
        m_store = WriteLoadStore(m_written.path(), { files, 50, 25, patternedIds });
    }

    // A fresh copy of the store below a new home, so that no start sees what another left.
    QString freshHome(QTemporaryDir &home) const
    {
        const QString documents = QDir(home.path()).filePath(QStringLiteral("Documents"));
        QDir(documents).mkpath(QStringLiteral("KIRN"));
        QFile::copy(m_store, QDir(documents).filePath(QStringLiteral("KIRN/KIRN.sdb")));
        QFile config(QDir(documents).filePath(QStringLiteral("config.xml")));
        config.open(QIODevice::WriteOnly);
        config.write("[user]\nkirndir=" + documents.toUtf8() + "\n");
        return home.path();
    }

private:
    QTemporaryDir m_written;
    QString m_store;
};

const DeviceHome &deviceHome(int files, bool patternedIds)
{
    static std::map<std::pair<int, bool>, std::unique_ptr<DeviceHome>> homes;
    auto &home = homes[{ files, patternedIds }];
    if (!home)
        home = std::make_unique<DeviceHome>(files, patternedIds);
    return *home;
}

// The frame paints once it is shown: the start ends with the home screen's first paint.
class PaintWatch : public QObject {
public:
    bool painted = false;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            painted = true;
        return QObject::eventFilter(watched, event);
    }
};

// Seconds from the window's making to the home screen's first paint, on a fresh copy of the store.
double startToHome(const DeviceHome &device)
{
    QTemporaryDir home;
    const QString folder = device.freshHome(home);
    qputenv("HOME", folder.toUtf8());
    qputenv("XDG_CONFIG_HOME", QDir(folder).filePath(QStringLiteral(".config")).toUtf8());
    qputenv("XDG_DATA_HOME", QDir(folder).filePath(QStringLiteral(".local/share")).toUtf8());
    InMemoryCredentialStore credentials;
    InstallCredentialStore(&credentials);

    QElapsedTimer clock;
    clock.start();
    double seconds = -1;
    {
        RunningProgram program(std::nullopt);
        PaintWatch watch;
        program.window().show();
        THome *frame = program.window().findChild<THome *>();
        if (frame)
            frame->installEventFilter(&watch);
        while (clock.elapsed() < 60000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            const bool onHome = program.application().PresentationController().GetCurrentView() == TViewEnum::Home;
            if (onHome && watch.painted && frame && frame->isVisible()) {
                seconds = double(clock.nsecsElapsed()) / 1e9;
                break;
            }
            if (!onHome)
                watch.painted = false;
        }
        program.window().close();
    }
    InstallCredentialStore(nullptr);
    return seconds;
}

double g_emptyStart = 0;

void runStarts(benchmark::State &state, int files, bool patternedIds)
{
    const DeviceHome &device = deviceHome(files, patternedIds);
    double total = 0;
    int starts = 0;
    for (auto _ : state) {
        const double seconds = startToHome(device);
        if (seconds < 0) {
            state.SkipWithError("the home screen was not shown");
            return;
        }
        state.SetIterationTime(seconds);
        total += seconds;
        ++starts;
    }
    const double mean = starts ? total / starts : 0;
    if (files == 0) {
        g_emptyStart = mean;
        return;
    }
    if (g_emptyStart > 0) {
        const double ratio = mean / g_emptyStart;
        state.counters["x_empty_start"] = ratio;
        state.counters["budget_x"] = kBudget;
        state.counters["within"] = ratio <= kBudget ? 1 : 0;
    }
}

void BM_ProgramStartToHomeWithoutFiles(benchmark::State &state)
{
    runStarts(state, 0, false);
}
BENCHMARK(BM_ProgramStartToHomeWithoutFiles)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_ProgramStartToHomeWith500Files(benchmark::State &state)
{
    runStarts(state, 500, state.range(0) != 0);
}
BENCHMARK(BM_ProgramStartToHomeWith500Files)
    ->ArgName("patterned")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    // The program's name names its store and folders, as the program's entry sets it.
    QApplication::setApplicationName(QStringLiteral("KIRN"));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
