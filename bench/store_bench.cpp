// Cost of the local store's flush against raw SQLite doing the same writes in the same process:
// (a) 10,000 new area items with every slot set against prepared inserts of the same rows in one
// transaction; (b) one changed item in a store of 100 files of 200 items against one UPDATE in a
// transaction. And the resident memory that the 20,000 loaded items of that store take, per item,
// beside the text set in each and beside the memory malloc counts as in use.
#include "model/ibf_area.h"
#include "model/ibf_area_item.h"
#include "model/ibf_file.h"
#include "model/store_mapping.h"
#include "model/veltrin_object_manager.h"
#include "platform/mapper/database.h"
#include "platform/mapper/database_manager.h"
#include "platform/mapper/statement.h"
#include "platform/mapper/transaction.h"

#include <QFile>
#include <QTemporaryDir>

#include <malloc.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

using namespace kirn;

namespace {

constexpr int kNewItems = 10000;
constexpr int kFiles = 100;
constexpr int kItemsPerFile = 200;

// Every slot of the area item: 50 S100, 70 F, 20 I, 50 B, 10 SExpressions, S8000_1, SUnlimited_1.
TIBF_AreaItem *newItemWithAllSlots(int number)
{
    auto *item = new TIBF_AreaItem;
    item->SetClassIdentifier(QStringLiteral("ZAZ_LightingFixture"));
    item->SetName(QStringLiteral("Item %1").arg(number));
    item->SetItemCount(number % 7 + 1);
    for (int n = 1; n <= 50; ++n)
        item->SetS100(n, QStringLiteral("text %1 of %2").arg(n).arg(number));
    for (int n = 1; n <= 70; ++n)
        item->SetF(n, n * 1.25 + number);
    for (int n = 1; n <= 20; ++n)
        item->SetI(n, n + number);
    for (int n = 1; n <= 50; ++n)
        item->SetB(n, (n + number) % 2 == 0);
    for (int n = 1; n <= 10; ++n)
        item->SetSExpressions(n, QStringLiteral("{\"expressions\":[%1]}").arg(n));
    item->SetS8000(1, QString(400, QLatin1Char('s')));
    item->SetSUnlimited(1, QString(800, QLatin1Char('u')));
    return item;
}

struct StoreFile {
    StoreFile()
        : database(folder.filePath(QStringLiteral("bench.sdb")))
    {
        mapper::DatabaseManager(database, StoreMappings().tables()).buildDatabase();
    }
    QTemporaryDir folder;
    mapper::Database database;
};

// The column values the store writes for an area item, and the insert that writes them.
struct RawAreaItemRow {
    std::vector<mapper::SqlValue> values;
    QString insertSql;
};

RawAreaItemRow rawRowOf(TIBF_AreaItem *item)
{
    const mapper::EntityClass &entityClass = StoreClass(TIBF_AreaItem::staticClassInfo());
    RawAreaItemRow row;
    QStringList columns { mapper::quoteName(entityClass.keyColumn) };
    QStringList marks { QStringLiteral("?") };
    for (const mapper::RowColumn &column : entityClass.row) {
        columns << mapper::quoteName(column.column.name);
        marks << QStringLiteral("?");
        if (column.kind == mapper::RowColumn::Kind::Field)
            row.values.push_back(column.field->read(StoreObject(item)));
        else
            row.values.push_back(std::monostate {});
    }
    row.insertSql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                        .arg(mapper::quoteName(entityClass.tableName), columns.join(QStringLiteral(", ")),
                            marks.join(QStringLiteral(", ")));
    return row;
}

void BM_RawInsertOf10000AreaItemRows(benchmark::State &state)
{
    StoreFile store;
    std::unique_ptr<TIBF_AreaItem> sample(newItemWithAllSlots(1));
    const RawAreaItemRow row = rawRowOf(sample.get());
    mapper::Statement insert(store.database, row.insertSql);
    for (auto _ : state) {
        state.PauseTiming();
        store.database.execute(QStringLiteral("DELETE FROM ZAZ_AREA_ITEM"));
        state.ResumeTiming();
        mapper::Transaction transaction(store.database);
        for (int i = 0; i < kNewItems; ++i) {
            insert.reset();
            insert.bindText(1, mapper::keyText(QUuid::createUuid()));
            for (size_t c = 0; c < row.values.size(); ++c)
                insert.bind(int(c) + 2, row.values[c]);
            insert.execute();
        }
        transaction.commit();
    }
}
BENCHMARK(BM_RawInsertOf10000AreaItemRows)->Unit(benchmark::kMillisecond);

void BM_SaveAndFlushOf10000NewAreaItems(benchmark::State &state)
{
    StoreFile store;
    for (auto _ : state) {
        state.PauseTiming();
        store.database.execute(QStringLiteral("DELETE FROM ZAZ_AREA_ITEM"));
        auto manager = std::make_unique<TVeltrinObjectManager>(store.database);
        std::vector<TIBF_AreaItem *> items;
        for (int i = 0; i < kNewItems; ++i)
            items.push_back(newItemWithAllSlots(i));
        state.ResumeTiming();
        for (TIBF_AreaItem *item : items)
            manager->Save(item);
        manager->Flush();
        state.PauseTiming();
        manager.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SaveAndFlushOf10000NewAreaItems)->Unit(benchmark::kMillisecond);

// 100 files of one area with 200 items each, stored once for the two benchmarks below.
StoreFile &storeOf100Files(QUuid &firstFile)
{
    static StoreFile store;
    static QUuid first;
    static bool filled = false;
    if (!filled) {
        TVeltrinObjectManager manager(store.database);
        for (int f = 0; f < kFiles; ++f) {
            auto *file = new TIBF_File;
            file->SetFileID(QStringLiteral("F-%1").arg(f));
            auto *area = new TIBF_Area;
            area->Set_File(file);
            file->Areas().append(area);
            for (int i = 0; i < kItemsPerFile; ++i) {
                TIBF_AreaItem *item = newItemWithAllSlots(i);
                item->SetArea(area);
                area->AreaItems().append(item);
            }
            manager.Save(file);
            if (f == 0)
                first = file->ID();
        }
        manager.Flush();
        filled = true;
    }
    firstFile = first;
    return store;
}

void BM_RawUpdateOfOneItem(benchmark::State &state)
{
    QUuid fileKey;
    StoreFile &store = storeOf100Files(fileKey);
    mapper::Statement pick(store.database, QStringLiteral("SELECT ZAZ_AreaItem_ID FROM ZAZ_AREA_ITEM LIMIT 1"));
    pick.step();
    const QString itemKey = pick.columnText(0);
    pick.reset();
    mapper::Statement update(
        store.database, QStringLiteral("UPDATE ZAZ_AREA_ITEM SET F1 = ? WHERE ZAZ_AreaItem_ID = ?"));
    double value = 0;
    for (auto _ : state) {
        mapper::Transaction transaction(store.database);
        update.reset();
        update.bindDouble(1, value += 1);
        update.bindText(2, itemKey);
        update.execute();
        transaction.commit();
    }
}
BENCHMARK(BM_RawUpdateOfOneItem)->Unit(benchmark::kMicrosecond);

// The screens hold the anchor's files and the open file with its items; one item changes.
void BM_ChangeOneItemAndFlush(benchmark::State &state)
{
    QUuid fileKey;
    StoreFile &store = storeOf100Files(fileKey);
    TVeltrinObjectManager manager(store.database);
    manager.FindAll<TIBF_File>();
    TIBF_File *file = manager.Find<TIBF_File>(fileKey);
    TIBF_AreaItem *item = file->Areas().at(0)->AreaItems().at(0);
    double value = 0;
    for (auto _ : state) {
        item->SetF(1, value += 1);
        manager.Flush();
    }
}
BENCHMARK(BM_ChangeOneItemAndFlush)->Unit(benchmark::kMicrosecond);

qint64 residentBytes()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toLongLong() * sysconf(_SC_PAGESIZE) : 0;
}

// The text an item holds in its members, as UTF-16: plain texts, nullable ones and the text slots.
qint64 setTextBytes(const TIBF_AreaItem &item)
{
    qint64 bytes = 0;
    for (const PropertyInfo *property : item.GetClassInfo().properties()) {
        if (const QString *text = property->memberOf<QString>(item))
            bytes += text->size() * qint64(sizeof(QChar));
        else if (const Nullable<QString> *member = property->memberOf<Nullable<QString>>(item))
            bytes += member->valueOrDefault().size() * qint64(sizeof(QChar));
        else if (const SlotText *slot = property->memberOf<SlotText>(item))
            bytes += slot->view().size() * qint64(sizeof(QChar));
    }
    return bytes;
}

// All items of the store loaded at once, as a session that visited every file holds them.
void BM_ResidentMemoryOf20000LoadedAreaItems(benchmark::State &state)
{
    QUuid fileKey;
    StoreFile &store = storeOf100Files(fileKey);
    for (auto _ : state) {
        malloc_trim(0);
        const qint64 before = residentBytes();
        const qint64 heapBefore = qint64(mallinfo2().uordblks);
        TVeltrinObjectManager manager(store.database);
        const std::vector<TIBF_AreaItem *> items = manager.FindAll<TIBF_AreaItem>();
        // The rows read while the objects were made are freed by now; malloc keeps such memory
        // unless asked to give it back.
        malloc_trim(0);
        const qint64 after = residentBytes();
        const qint64 heapAfter = qint64(mallinfo2().uordblks);
        qint64 text = 0;
        for (const TIBF_AreaItem *item : items)
            text += setTextBytes(*item);
        const double count = double(items.size());
        state.counters["items"] = count;
        state.counters["resident_bytes_per_item"] = double(after - before) / count;
        state.counters["set_text_bytes_per_item"] = double(text) / count;
        state.counters["resident_beyond_text_per_item"] = double(after - before - text) / count;
        // What malloc hands out, beside what stays resident: the difference is freed memory kept
        // between blocks still in use.
        state.counters["heap_in_use_per_item"] = double(heapAfter - heapBefore) / count;
    }
}
BENCHMARK(BM_ResidentMemoryOf20000LoadedAreaItems)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

BENCHMARK_MAIN();
