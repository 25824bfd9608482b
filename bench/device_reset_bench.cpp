// The reset of a device at logout on a busy worker's store (500 files, 25,000 items) against the
// same on a store of 5 files, each from a fresh copy of a store generated once. Budget: under 5 s.
#include "busy_device_store.h"
#include "fixtures/store_folder.h"
#include "screens/case/device_reset.h"

#include <QCoreApplication>
#include <QFile>

#include <benchmark/benchmark.h>

using namespace kirn;

namespace {

// A documents folder whose store is generated once; each run resets a copy of it.
class GeneratedDevice {
public:
    explicit GeneratedDevice(int files)
    {
        {
            TLocalDatabase store(m_folder.setup);
            objectStore = &store;
            FillBusyDevice(m_folder.documentsFolder(), files, kBusyDeviceItemsPerFile);
            objectStore = nullptr;
        }
        m_template = m_folder.databaseFile() + QStringLiteral(".template");
        QFile::copy(m_folder.databaseFile(), m_template);
    }

    void resetCopy(benchmark::State &state)
    {
        for (auto _ : state) {
            state.PauseTiming();
            QFile::remove(m_folder.databaseFile());
            QFile::copy(m_template, m_folder.databaseFile());
            auto store = std::make_unique<TLocalDatabase>(m_folder.setup);
            objectStore = store.get();
            auto app = std::make_unique<TVOApplication>();
            app->StartupObject().CheckSettings();
            app->StartupObject().CheckAnchorObject();
            state.ResumeTiming();
            ResetDevice(*app, QStringLiteral("http://127.0.0.1:9"), QString(), QString());
            state.PauseTiming();
            app.reset();
            store.reset();
            objectStore = nullptr;
            state.ResumeTiming();
        }
    }

private:
    StoreFolder m_folder;
    QString m_template;
};

void BM_ResetOfADeviceOf5Files(benchmark::State &state)
{
    static GeneratedDevice device(5);
    device.resetCopy(state);
}
BENCHMARK(BM_ResetOfADeviceOf5Files)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ResetOfADeviceOf500Files(benchmark::State &state)
{
    static GeneratedDevice device(kBusyDeviceFiles);
    device.resetCopy(state);
}
BENCHMARK(BM_ResetOfADeviceOf500Files)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
