// Start-up with a full store: opening the local store and reaching the data of the first screen
// (the settings row, the recently used items, the home list's counts of every file), on a store
// of 100 files of 200 items against the same on a store with no files.
#include "app/vo_application.h"
#include "model/ibf_area.h"
#include "model/ibf_area_item.h"
#include "model/ibf_file.h"
#include "model/ibf_user_extension.h"
#include "model/local_database.h"
#include "model/vo_recently_used_area_item.h"
#include "model/vo_settings.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace kirn;

namespace {

constexpr int kItemsPerFile = 200;
constexpr int kRecentlyUsed = 20;

TIBF_AreaItem *newItem(int number)
{
    auto *item = new TIBF_AreaItem;
    item->SetClassIdentifier(QStringLiteral("ZAZ_LightingFixture"));
    item->SetName(QStringLiteral("Item %1").arg(number));
    item->SetItemCount(number % 7 + 1);
    for (int n = 1; n <= 50; ++n)
        item->SetS100(n, QStringLiteral("text %1 of %2").arg(n).arg(number));
    for (int n = 1; n <= 70; ++n)
        item->SetF(n, n * 1.25 + number);
    return item;
}

// A documents folder whose store holds the settings row, the anchor with `files` files and a few
// recently used items; written once and closed.
class StoredCase {
public:
    explicit StoredCase(int files)
    {
        QFile config(QDir(m_documents.path()).filePath(QStringLiteral("config.xml")));
        config.open(QIODevice::WriteOnly);
        config.write("[user]\nkirndir=" + m_documents.path().toUtf8() + "\n");
        config.close();
        setup.configLocations = { m_documents.path(), QString() };
        setup.applicationTitle = QStringLiteral("KIRN");

        TLocalDatabase store(setup);
        objectStore = &store;
        TVeltrinObjectManager &manager = *store.ObjectManager();
        auto *settings = new TVOSettings;
        settings->SetUserID(QStringLiteral("U-1"));
        manager.Save(settings);
        auto *anchor = new TIBF_UserExtension;
        for (int f = 0; f < files; ++f) {
            auto *file = new TIBF_File;
            file->SetFileID(QStringLiteral("F-%1").arg(f));
            auto *area = new TIBF_Area;
            area->SetName(QStringLiteral("Area"));
            area->Set_File(file);
            file->Areas().append(area);
            for (int i = 0; i < kItemsPerFile; ++i) {
                TIBF_AreaItem *item = newItem(i);
                item->SetArea(area);
                area->AreaItems().append(item);
            }
            anchor->TransferFiles().append(file);
        }
        manager.Save(anchor);
        for (int i = 0; i < kRecentlyUsed; ++i) {
            auto *recent = new TVORecentlyUsedAreaItem;
            recent->SetItemClassName(QStringLiteral("ZAZ_LightingFixture"));
            manager.Save(recent);
        }
        manager.Flush();
        objectStore = nullptr;
    }

    LocalDatabaseSetup setup;

private:
    QTemporaryDir m_documents;
};

// What the first screen needs, read from a store opened anew.
void reachFirstScreen(benchmark::State &state, const StoredCase &stored)
{
    qint64 counted = 0;
    for (auto _ : state) {
        auto store = std::make_unique<TLocalDatabase>(stored.setup);
        objectStore = store.get();
        auto app = std::make_unique<TVOApplication>();
        TStartupObject &startup = app->StartupObject();
        startup.CheckSettings();
        startup.CheckAnchorObject();
        const auto recent = store->ObjectManager()->FindAll<TVORecentlyUsedAreaItem>();
        counted = qint64(recent.size());
        for (const TIBF_File *file : startup.anchorObject->TransferFiles())
            counted += app->GetAreaCount(file) + app->GetAreaItemCount(file);
        benchmark::DoNotOptimize(counted);
        state.PauseTiming();
        app.reset();
        store.reset();
        objectStore = nullptr;
        state.ResumeTiming();
    }
    state.counters["counted"] = double(counted);
}

void BM_FirstScreenOnAnEmptyStore(benchmark::State &state)
{
    static const StoredCase empty(0);
    reachFirstScreen(state, empty);
}
BENCHMARK(BM_FirstScreenOnAnEmptyStore)->Unit(benchmark::kMillisecond);

void BM_FirstScreenOnAStoreOf100FilesOf200Items(benchmark::State &state)
{
    static const StoredCase full(100);
    reachFirstScreen(state, full);
}
BENCHMARK(BM_FirstScreenOnAStoreOf100FilesOf200Items)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
