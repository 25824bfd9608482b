// The commit after one edit: one changed item in a store of 100 files of 200 items, committed
// through the application object's SaveAnchor (settings row and anchor with everything reachable
// from it), against one UPDATE of the same row in a transaction on the same database file; and
// the same for ten changed items of ten files against ten UPDATEs in one transaction. The counter
// rows_written is the number of rows SQLite changed per commit.
#include "app/vo_application.h"
#include "model/ibf_area.h"
#include "model/ibf_area_item.h"
#include "model/ibf_file.h"
#include "model/ibf_user_extension.h"
#include "model/local_database.h"
#include "model/vo_settings.h"
#include "platform/mapper/statement.h"
#include "platform/mapper/transaction.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace kirn;

namespace {

// All four benchmarks share one static CaseStore, which writes 20,000 items once and then keeps
// pointers to ten of them with their key texts. A raw benchmark updates rows by key, and its
// partner changes the same items as objects and calls SaveAnchor, both over the store's own SQLite
// connection. Raw updates bypass the objects, so F1 in a row and in its object may differ between
// benchmarks. The comparison relies on the amount of work, not on the stored values.
constexpr int kFiles = 100;
constexpr int kItemsPerFile = 200;

TIBF_AreaItem *newItem(int number)
{
    auto *item = new TIBF_AreaItem;
    item->SetClassIdentifier(QStringLiteral("ZAZ_LightingFixture"));
    item->SetName(QStringLiteral("Item %1").arg(number));
    item->SetItemCount(number % 7 + 1);
    // Filling 50 texts and 70 numbers gives the rows a realistic width. The numbers depend on slot
    // and item: slot 2 of item 3 gets 2 * 1.25 + 3 = 5.5.
    for (int n = 1; n <= 50; ++n)
        item->SetS100(n, QStringLiteral("text %1 of %2").arg(n).arg(number));
    for (int n = 1; n <= 70; ++n)
        item->SetF(n, n * 1.25 + number);
    return item;
}

// The store, the application object on it and the item the user changes; all files are loaded
// with their items, as after a session of work.
struct CaseStore {
    CaseStore()
    {
        QFile config(QDir(documents.path()).filePath(QStringLiteral("config.xml")));
        config.open(QIODevice::WriteOnly);
        // This entry points the store at the temporary folder, so the file must be written and
        // closed before TLocalDatabase is created.
        config.write("[user]\nkirndir=" + documents.path().toUtf8() + "\n");
        config.close();
        LocalDatabaseSetup setup;
        setup.configLocations = { documents.path(), QString() };
        setup.applicationTitle = QStringLiteral("KIRN");
        store = std::make_unique<TLocalDatabase>(setup);
        // The global must be set before the application object is made, since that object is given
        // no store of its own.
        objectStore = store.get();
        app = std::make_unique<TVOApplication>();
        auto *settings = new TVOSettings;
        auto *anchor = new TIBF_UserExtension;
        app->StartupObject().settingsObject = settings;
        app->StartupObject().anchorObject = anchor;
        for (int f = 0; f < kFiles; ++f) {
            auto *file = new TIBF_File;
            file->SetFileID(QStringLiteral("F-%1").arg(f));
            auto *area = new TIBF_Area;
            area->Set_File(file);
            file->Areas().append(area);
            for (int i = 0; i < kItemsPerFile; ++i) {
                TIBF_AreaItem *item = newItem(i);
                item->SetArea(area);
                area->AreaItems().append(item);
            }
            anchor->TransferFiles().append(file);
        }
        // One call stores the whole graph, as everything hangs on the anchor. The keys are
        // collected after it, when the rows they name exist.
        app->SaveAnchor();
        for (int f = 0; f < 10; ++f) {
            // Takes item f of file f, from item 0 of F-0 to item 9 of F-9, so the ten changes are
            // spread over ten files. The count of ten must not exceed kFiles or kItemsPerFile.
            TIBF_AreaItem *changed = anchor->TransferFiles().at(f)->Areas().at(0)->AreaItems().at(f);
            tenItems.push_back(changed);
            tenKeys.push_back(mapper::keyText(changed->ID()));
        }
        item = tenItems.front();
        itemKey = tenKeys.front();
    }
    ~CaseStore()
    {
        // The application object is released while the store is still open. The store itself
        // closes afterwards, when the members are destroyed in reverse order, and the folder
        // declared first is removed last.
        app.reset();
        objectStore = nullptr;
    }

    QTemporaryDir documents;
    std::unique_ptr<TLocalDatabase> store;
    std::unique_ptr<TVOApplication> app;
    TIBF_AreaItem *item = nullptr;
    QString itemKey;
    std::vector<TIBF_AreaItem *> tenItems;
    QStringList tenKeys;
};

CaseStore &caseStore()
{
    static CaseStore store;
    return store;
}

void BM_RawUpdateOfOneItem(benchmark::State &state)
{
    CaseStore &cases = caseStore();
    mapper::Database &database = cases.store->SQLiteAdapter();
    // Prepared once outside the loop, so the SQL is not parsed again in each iteration.
    mapper::Statement update(database, QStringLiteral("UPDATE ZAZ_AREA_ITEM SET F1 = ? WHERE ZAZ_AreaItem_ID = ?"));
    double value = 0;
    int rows = 0;
    for (auto _ : state) {
        // The transaction is opened inside the loop because the commit belongs to the cost being
        // compared.
        mapper::Transaction transaction(database);
        // SQLite refuses new bindings on a statement that has been stepped and not reset, so the
        // reset comes first. Parameter numbers start at 1.
        update.reset();
        update.bindDouble(1, value += 1);
        update.bindText(2, cases.itemKey);
        update.execute();
        rows = database.changes();
        transaction.commit();
    }
    state.counters["rows_written"] = rows;
}
BENCHMARK(BM_RawUpdateOfOneItem)->Unit(benchmark::kMicrosecond);

void BM_SaveAnchorAfterOneChangedItem(benchmark::State &state)
{
    CaseStore &cases = caseStore();
    mapper::Database &database = cases.store->SQLiteAdapter();
    // total_changes() counts the rows changed on this connection since it was opened, in whatever
    // table. The difference around SaveAnchor therefore includes rows other than the changed
    // item's, and it works because the save uses the same connection.
    mapper::Statement totalChanges(database, QStringLiteral("SELECT total_changes()"));
    auto total = [&] {
        // Without the reset, the next step would move past the single result row instead of
        // running the query again.
        totalChanges.reset();
        totalChanges.step();
        return totalChanges.columnInt64(0);
    };
    double value = 0;
    qint64 rows = 0;
    for (auto _ : state) {
        // The value rises with each iteration, so the item differs from what the previous save
        // wrote.
        cases.item->SetF(1, value += 1);
        const qint64 before = total();
        cases.app->SaveAnchor();
        rows = total() - before;
    }
    state.counters["rows_written"] = double(rows);
}
BENCHMARK(BM_SaveAnchorAfterOneChangedItem)->Unit(benchmark::kMicrosecond);

void BM_RawUpdateOfTenItems(benchmark::State &state)
{
    CaseStore &cases = caseStore();
    mapper::Database &database = cases.store->SQLiteAdapter();
    mapper::Statement update(database, QStringLiteral("UPDATE ZAZ_AREA_ITEM SET F1 = ? WHERE ZAZ_AreaItem_ID = ?"));
    double value = 0;
    int rows = 0;
    for (auto _ : state) {
        mapper::Transaction transaction(database);
        // Starting at zero in each iteration keeps the counter at rows per commit, ten when every
        // key matches. The sum is needed because changes() covers just the latest statement.
        rows = 0;
        value += 1;
        for (const QString &key : cases.tenKeys) {
            update.reset();
            update.bindDouble(1, value);
            update.bindText(2, key);
            update.execute();
            rows += database.changes();
        }
        transaction.commit();
    }
    state.counters["rows_written"] = rows;
}
BENCHMARK(BM_RawUpdateOfTenItems)->Unit(benchmark::kMicrosecond);

void BM_SaveAnchorAfterTenChangedItems(benchmark::State &state)
{
    CaseStore &cases = caseStore();
    mapper::Database &database = cases.store->SQLiteAdapter();
    mapper::Statement totalChanges(database, QStringLiteral("SELECT total_changes()"));
    auto total = [&] {
        totalChanges.reset();
        totalChanges.step();
        return totalChanges.columnInt64(0);
    };
    double value = 0;
    qint64 rows = 0;
    for (auto _ : state) {
        value += 1;
        // All ten edits are made before the single SaveAnchor, to match the ten updates in one
        // transaction.
        for (TIBF_AreaItem *changed : cases.tenItems)
            changed->SetF(1, value);
        const qint64 before = total();
        cases.app->SaveAnchor();
        rows = total() - before;
    }
    // The counter shows the last iteration's rows, not a sum or an average.
    state.counters["rows_written"] = double(rows);
}
BENCHMARK(BM_SaveAnchorAfterTenChangedItems)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
