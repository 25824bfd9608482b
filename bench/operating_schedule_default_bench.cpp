// Make Default answered with Yes on a file of 5,000 items: every item with the old default hours
// gets the new hours, then the file's hashes and the commit (SaveAnchor), as the operating
// schedules screen does it; against the same change as one UPDATE of the 5,000 rows in a
// transaction on the same database file. Each round swaps the hours between 8736 and 4368, so
// every item changes every time.
#include "app/vo_application.h"
#include "model/ibf_area.h"
#include "model/ibf_area_item.h"
#include "model/ibf_file.h"
#include "model/ibf_user_extension.h"
#include "model/local_database.h"
#include "model/vo_settings.h"
#include "platform/mapper/statement.h"
#include "platform/mapper/transaction.h"
#include "screens/case/controller_operating_schedules.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace kirn;

namespace {

constexpr int kAreas = 10;
constexpr int kItemsPerArea = 500;

struct ScheduleStore {
    ScheduleStore()
    {
        // The configuration names the temporary folder as the program's directory. It has to be
        // written and closed before the TLocalDatabase below is constructed with this folder as
        // its configuration location. Despite the file's ending, the content is a section with a
        // key and a value.
        QFile config(QDir(documents.path()).filePath(QStringLiteral("config.xml")));
        config.open(QIODevice::WriteOnly);
        config.write("[user]\nkirndir=" + documents.path().toUtf8() + "\n");
        config.close();
        LocalDatabaseSetup setup;
        setup.configLocations = { documents.path(), QString() };
        setup.applicationTitle = QStringLiteral("KIRN");
        store = std::make_unique<TLocalDatabase>(setup);
        // The global pointer is set before the application object is made, and the destructor
        // clears it after that object has gone.
        objectStore = store.get();
        app = std::make_unique<TVOApplication>();
        auto *settings = new TVOSettings;
        auto *anchor = new TIBF_UserExtension;
        app->StartupObject().settingsObject = settings;
        app->StartupObject().anchorObject = anchor;
        file = new TIBF_File;
        file->SetFileID(QStringLiteral("F-1"));
        file->SetDefault_Operating_Schedule(8736.0);
        for (int a = 0; a < kAreas; ++a) {
            auto *area = new TIBF_Area;
            area->SetName(QStringLiteral("Area %1").arg(a));
            // Area and file are linked in both directions, as are item and area below. Setting one
            // side alone is not relied on to fill the other.
            area->Set_File(file);
            file->Areas().append(area);
            for (int i = 0; i < kItemsPerArea; ++i) {
                auto *item = new TIBF_AreaItem;
                item->SetClassIdentifier(QStringLiteral("ZAZ_LightingFixture"));
                item->SetName(QStringLiteral("Item %1").arg(i));
                // Both benchmarks start with 8736 as the old hours, so the items, the file's
                // default above and those starting values must agree.
                item->SetOperating_Schedule(8736.0);
                for (int n = 1; n <= 20; ++n)
                    item->SetF(n, n * 1.25 + i);
                item->SetArea(area);
                area->AreaItems().append(item);
            }
        }
        anchor->TransferFiles().append(file);
        // The file hangs on the anchor by now, with its 10 areas of 500 items, so this save puts
        // the 5,000 rows into the store that the raw UPDATE works on.
        app->SaveAnchor();
        app->SetCurrentFile(file);
    }
    // Takes things down in the reverse of their making: the current file is deselected, the
    // application goes, then the global pointer. The members follow after this body, the store
    // before the folder that holds its database.
    ~ScheduleStore()
    {
        app->SetCurrentFile(nullptr);
        app.reset();
        objectStore = nullptr;
    }

    QTemporaryDir documents;
    std::unique_ptr<TLocalDatabase> store;
    std::unique_ptr<TVOApplication> app;
    TIBF_File *file = nullptr;
};

// One store serves both benchmarks, so what the first one writes is still there for the second.
ScheduleStore &scheduleStore()
{
    static ScheduleStore store;
    return store;
}

void BM_RawUpdateOfAllItemHours(benchmark::State &state)
{
    ScheduleStore &cases = scheduleStore();
    mapper::Database &database = cases.store->SQLiteAdapter();
    // Prepared once before the loop, so a round pays for binding and running the statement but not
    // for parsing it. The first parameter is the new value and the second the old one.
    mapper::Statement update(
        database, QStringLiteral("UPDATE ZAZ_AREA_ITEM SET OPERATING_SCHEDULE = ? WHERE OPERATING_SCHEDULE = ?"));
    double from = 8736;
    double to = 4368;
    int rows = 0;
    for (auto _ : state) {
        mapper::Transaction transaction(database);
        // SQLite refuses new bindings on a statement that has run and was not reset.
        update.reset();
        update.bindDouble(1, to);
        update.bindDouble(2, from);
        update.execute();
        rows = database.changes();
        transaction.commit();
        // The next round looks for the value this one wrote: 8736 to 4368, then 4368 to 8736.
        // Without the swap the second round would find no row to change.
        std::swap(from, to);
    }
    // The objects in memory keep 8736; the store's rows end where they began after an even count.
    state.counters["rows_written"] = rows;
}
BENCHMARK(BM_RawUpdateOfAllItemHours)->Unit(benchmark::kMillisecond);

void BM_MakeDefaultWithYes(benchmark::State &state)
{
    ScheduleStore &cases = scheduleStore();
    double from = 8736;
    double to = 4368;
    int changed = 0;
    for (auto _ : state) {
        // The order follows the screen's: the file's default, the items, the hashes, and last the
        // save, which must come after the changes it is to commit.
        cases.file->SetDefault_Operating_Schedule(to);
        ApplyOperatingScheduleToItems(cases.file, from, to);
        cases.app->UpdateHash(cases.file, false, true);
        cases.app->SaveAnchor();
        // The check walks through every item, so it is kept out of the time.
        state.PauseTiming();
        changed = 0;
        for (TIBF_Area *area : cases.file->Areas())
            for (TIBF_AreaItem *item : area->AreaItems())
                changed += item->Operating_Schedule().valueOrDefault() == to ? 1 : 0;
        state.ResumeTiming();
        std::swap(from, to);
    }
    state.counters["items_changed"] = changed;
}
BENCHMARK(BM_MakeDefaultWithYes)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
