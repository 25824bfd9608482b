// A busy worker's device as the real program lives it: "kirn" itself, a process of its own as
// scripts/run starts it (heap on huge pages), timed by the lines its log writes in milliseconds
// since the process started. Two budgets of the device:
//
// - start to home: the home screen's first paint with its list, on a store of 500 files of 50
//   items (tests/server/load_store.h) against the same start on a store without a file, in the
//   same run: within 1.5 times it (x_empty_start against budget_x) and under 3 s;
// - the first synchronisation's end ("Done...") to the home screen: a fresh device signs in on the
//   welcome screen by the X server's mouse and keys against the test server holding 500 files of
//   50 items (tests/server/load_seed.h), against the same sign-in on the test server's own seed
//   (x_seed_files), in the same run: under 3 s. The screen's own second of pause is part of it.
//
// within = 1 when a budget is met. The first synchronisation needs Xvfb and xdotool, and the
// program's report port (31500) free. The other benchmarks time the same ways in-process.
#include "fixtures/virtual_display.h"
#include "load_seed.h"
#include "load_store.h"
#include "sync/test_server_process.h"
#include "x_display_driver.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <map>
#include <memory>
#include <optional>

using namespace kirn;

namespace {

constexpr double kStartBudgetRatio = 1.5;
constexpr double kBudgetMs = 3000;
constexpr int kStartLimitMs = 120000;
constexpr int kFirstSyncLimitMs = 600000;

const QString kInstaller = QStringLiteral("ina.installer");
const QString kInstallerPassword = QStringLiteral("Install&Pass+1");

// Where the welcome screen's controls lie in the window on a 768 × 1024 screen.
const QPoint kUsernameField(435, 196);
const QPoint kPasswordField(435, 238);
const QPoint kFinalizeAccountSetup(384, 326);

// The milliseconds of the first log line "<event>, N ms after the program's start" of the
// documents folder's logs; nothing before the program wrote it.
std::optional<int> loggedMilliseconds(const QString &documents, const QString &event)
{
    const QRegularExpression line(QRegularExpression::escape(event) + QStringLiteral(", (\\d+) ms after"));
    QDirIterator logs(documents, { QStringLiteral("*.log") }, QDir::Files, QDirIterator::Subdirectories);
    while (logs.hasNext()) {
        QFile log(logs.next());
        if (!log.open(QIODevice::ReadOnly))
            continue;
        const QRegularExpressionMatch match = line.match(QString::fromUtf8(log.readAll()));
        if (match.hasMatch())
            return match.captured(1).toInt();
    }
    return std::nullopt;
}

bool logHas(const QString &documents, const QString &text)
{
    QDirIterator logs(documents, { QStringLiteral("*.log") }, QDir::Files, QDirIterator::Subdirectories);
    while (logs.hasNext()) {
        QFile log(logs.next());
        if (log.open(QIODevice::ReadOnly) && log.readAll().contains(text.toUtf8()))
            return true;
    }
    return false;
}

// One device: a home folder of its own whose documents folder is the data root, and the program
// on it, ended when the device goes.
class Device {
public:
    // config: the lines of "config.xml" below "[user]" besides the data root.
    explicit Device(const QString &config = {})
    {
        QDir(documents()).mkpath(QStringLiteral("KIRN"));
        QDir(m_home.path()).mkdir(QStringLiteral("runtime"));
        QFile(runtime()).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QFile file(QDir(documents()).filePath(QStringLiteral("config.xml")));
        file.open(QIODevice::WriteOnly);
        file.write("[user]\n" + config.toUtf8() + "kirndir=" + documents().toUtf8() + "\n");
    }

    ~Device()
    {
        if (m_program.state() == QProcess::NotRunning)
            return;
        m_program.terminate();
        if (!m_program.waitForFinished(30000)) {
            m_program.kill();
            m_program.waitForFinished(10000);
        }
    }

    QString documents() const { return QDir(m_home.path()).filePath(QStringLiteral("Documents")); }

    void placeStore(const QString &store) const
    {
        QFile::copy(store, QDir(documents()).filePath(QStringLiteral("KIRN/KIRN.sdb")));
    }

    // Starts the program on this device's folders, shown on that screen (offscreen without one).
    bool start(const std::optional<QProcessEnvironment> &screen = std::nullopt)
    {
        QProcessEnvironment environment = screen.value_or(QProcessEnvironment::systemEnvironment());
        if (!screen)
            environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("HOME"), m_home.path());
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime());
        environment.insert(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"), QStringLiteral("1"));
        environment.insert(QStringLiteral("GLIBC_TUNABLES"), QStringLiteral("glibc.malloc.hugetlb=1"));
        for (const char *name : { "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_DOCUMENTS_DIR" })
            environment.remove(QString::fromLatin1(name));
        m_program.setProcessEnvironment(environment);
        m_program.setWorkingDirectory(m_home.path());
        m_program.setStandardOutputFile(QDir(m_home.path()).filePath(QStringLiteral("out.txt")));
        m_program.setStandardErrorFile(QDir(m_home.path()).filePath(QStringLiteral("err.txt")));
        m_program.start(QStringLiteral(KIRN_EXECUTABLE), {});
        return m_program.waitForStarted(10000);
    }

    qint64 pid() const { return m_program.processId(); }

    // Whether the log came to hold the text while the program ran, within the time limit.
    bool waitForLog(const QString &text, int milliseconds)
    {
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < milliseconds) {
            if (logHas(documents(), text))
                return true;
            if (m_program.state() == QProcess::NotRunning)
                return false;
            QThread::msleep(50);
        }
        return logHas(documents(), text);
    }

private:
    QString runtime() const { return QDir(m_home.path()).filePath(QStringLiteral("runtime")); }

    QTemporaryDir m_home;
    QProcess m_program;
};

// Milliseconds from the program's start to its home screen with the list painted; nothing when it
// was not shown.
std::optional<int> startToHome(const QString &store)
{
    Device device;
    device.placeStore(store);
    if (!device.start() || !device.waitForLog(QStringLiteral("Home screen shown"), kStartLimitMs))
        return std::nullopt;
    return loggedMilliseconds(device.documents(), QStringLiteral("Home screen shown"));
}

// The files the device's store holds, read by a connection of its own; -1 when it cannot be read.
int storedFiles(const QString &documents)
{
    const QByteArray store = QDir(documents).filePath(QStringLiteral("KIRN/KIRN.sdb")).toUtf8();
    sqlite3 *connection = nullptr;
    int files = -1;
    if (sqlite3_open_v2(store.constData(), &connection, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_busy_timeout(connection, 10000);
        sqlite3_stmt *count = nullptr;
        if (sqlite3_prepare_v2(connection, "SELECT count(*) FROM ZAZ_FILE", -1, &count, nullptr) == SQLITE_OK
            && sqlite3_step(count) == SQLITE_ROW)
            files = sqlite3_column_int(count, 0);
        sqlite3_finalize(count);
    }
    sqlite3_close(connection);
    return files;
}

// A fresh device signs in against the server; the milliseconds from the first synchronisation's
// end to the home screen; nothing when it did not get there, with the reason.
std::optional<int> firstSyncDoneToHome(const QString &serverUrl, int expectedFiles, QString &reason)
{
    VirtualDisplay screen(QStringLiteral("768x1024x24"));
    if (screen.name().isEmpty()) {
        reason = QStringLiteral("no X server started");
        return std::nullopt;
    }
    XDisplayDriver driver(screen.environment());
    Device device(QStringLiteral("url=%1\ncompany=KIRN demo\n").arg(serverUrl));
    if (!device.start(screen.environment())
        || !device.waitForLog(QStringLiteral("Start-up: welcome screen"), kStartLimitMs)
        || !driver.waitForWindow(device.pid(), kStartLimitMs)) {
        reason = QStringLiteral("the welcome screen was not shown");
        return std::nullopt;
    }
    if (!driver.click(kUsernameField) || !driver.type(kInstaller) || !driver.click(kPasswordField)
        || !driver.type(kInstallerPassword) || !driver.click(kFinalizeAccountSetup)) {
        reason = QStringLiteral("the sign-in could not be typed");
        return std::nullopt;
    }
    if (!device.waitForLog(QStringLiteral("Home screen shown"), kFirstSyncLimitMs)) {
        reason = QStringLiteral("the home screen was not shown after the first synchronisation");
        return std::nullopt;
    }
    const std::optional<int> done
        = loggedMilliseconds(device.documents(), QStringLiteral("First synchronisation done"));
    const std::optional<int> home = loggedMilliseconds(device.documents(), QStringLiteral("Home screen shown"));
    if (!done || !home) {
        reason = QStringLiteral("the log does not time the first synchronisation");
        return std::nullopt;
    }
    if (expectedFiles > 0 && storedFiles(device.documents()) != expectedFiles) {
        reason = QStringLiteral("the device holds %1 files, not %2")
                     .arg(storedFiles(device.documents()))
                     .arg(expectedFiles);
        return std::nullopt;
    }
    return *home - *done;
}

// Stores and seeds, written once per run.
QString loadStore(int files)
{
    static std::map<int, std::pair<std::unique_ptr<QTemporaryDir>, QString>> stores;
    auto &store = stores[files];
    if (!store.first) {
        store.first = std::make_unique<QTemporaryDir>();
        store.second = WriteLoadStore(store.first->path(), { files, 50, 25, false });
    }
    return store.second;
}

const QTemporaryDir &loadSeed()
{
    static const std::unique_ptr<QTemporaryDir> folder = [] {
        auto made = std::make_unique<QTemporaryDir>();
        WriteLoadSeed(QStringLiteral(KIRN_TEST_SERVER_SEED), made->path(), { 500, 50 });
        return made;
    }();
    return *folder;
}

// Sets each iteration's time to the milliseconds measured; their mean, or nothing after an error.
template <typename Measure> std::optional<double> runIterations(benchmark::State &state, Measure measure)
{
    double total = 0;
    int runs = 0;
    for (auto _ : state) {
        QString reason;
        const std::optional<int> milliseconds = measure(reason);
        if (!milliseconds) {
            state.SkipWithError(reason.toStdString().c_str());
            return std::nullopt;
        }
        state.SetIterationTime(*milliseconds / 1000.0);
        total += *milliseconds;
        ++runs;
    }
    return runs ? std::optional<double>(total / runs) : std::nullopt;
}

double g_emptyStartMs = 0;

void BM_RealStartToHome(benchmark::State &state)
{
    const int files = int(state.range(0));
    const QString store = loadStore(files);
    const std::optional<double> mean = runIterations(state, [&](QString &reason) {
        const std::optional<int> milliseconds = startToHome(store);
        if (!milliseconds)
            reason = QStringLiteral("the home screen was not shown");
        return milliseconds;
    });
    if (!mean)
        return;
    if (files == 0) {
        g_emptyStartMs = *mean;
        return;
    }
    if (g_emptyStartMs > 0) {
        const double ratio = *mean / g_emptyStartMs;
        state.counters["x_empty_start"] = ratio;
        state.counters["budget_x"] = kStartBudgetRatio;
        state.counters["within"] = ratio <= kStartBudgetRatio && *mean < kBudgetMs ? 1 : 0;
    }
}
BENCHMARK(BM_RealStartToHome)
    ->ArgName("files")
    ->Arg(0)
    ->Arg(500)
    ->Iterations(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

double g_seedDoneToHomeMs = 0;

void BM_RealFirstSyncDoneToHome(benchmark::State &state)
{
    if (!VirtualDisplay::available() || !XDisplayDriver::xdotoolAvailable()) {
        state.SkipWithError("no Xvfb or xdotool on this machine: nobody can sign in on the welcome screen");
        return;
    }
    const bool busy = state.range(0) != 0;
    const QStringList seed = busy ? QStringList { QStringLiteral("--seed"), loadSeed().path() } : QStringList();
    TestServerProcess server(seed);
    if (!server.isListening()) {
        state.SkipWithError("the test server did not start");
        return;
    }
    const std::optional<double> mean = runIterations(
        state, [&](QString &reason) { return firstSyncDoneToHome(server.url(), busy ? 500 : 0, reason); });
    if (!mean)
        return;
    if (!busy) {
        g_seedDoneToHomeMs = *mean;
        return;
    }
    if (g_seedDoneToHomeMs > 0)
        state.counters["x_seed_files"] = *mean / g_seedDoneToHomeMs;
    state.counters["budget_ms"] = kBudgetMs;
    state.counters["within"] = *mean < kBudgetMs ? 1 : 0;
}
BENCHMARK(BM_RealFirstSyncDoneToHome)
    ->ArgName("busy")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("KIRN"));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
