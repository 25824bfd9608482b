// Every way of writing a stored object reaches the database file. The flush compares only objects
// whose writes marked them, so a write path without its mark would lose the edit silently: each
// case edits a stored object one way, flushes, opens the file again and looks for the edit.
#include "orm/json_value.h"
#include "orm/object_cloner.h"
#include "orm/object_graph_reader.h"

#include "fixtures/qt_print.h"
#include "fixtures/store_folder.h"
#include "model/ibf_area.h"
#include "model/ibf_area_item.h"
#include "model/ibf_file.h"
#include "model/ibf_user_extension.h"
#include "model/model_registration.h"
#include "model/store_mapping.h"
#include "platform/mapper/database.h"
#include "platform/mapper/statement.h"

#include <gtest/gtest.h>

#include <functional>

namespace kirn {
namespace {

struct Keys {
    QUuid anchor;
    QUuid listedFile; // in the anchor's transfer list
    QUuid looseFile; // in no list
    QUuid hall;
    QUuid yard;
    QUuid lamp; // in the hall
    QUuid fan; // in the yard
};

// An anchor listing one file of two areas with an item each, and a second file in no list.
Keys buildStore(const StoreFolder &folder)
{
    TLocalDatabase store(folder.setup);
    TVeltrinObjectManager &manager = *store.ObjectManager();
    auto *anchor = new TIBF_UserExtension;
    auto *listed = new TIBF_File;
    listed->SetFileID(QStringLiteral("F-1"));
    anchor->TransferFiles().append(listed);
    auto *loose = new TIBF_File;
    loose->SetFileID(QStringLiteral("F-2"));
    auto newArea = [&](const QString &name, const QString &itemName) {
        auto *area = new TIBF_Area;
        area->SetName(name);
        area->Set_File(listed);
        listed->Areas().append(area);
        auto *item = new TIBF_AreaItem;
        item->SetName(itemName);
        item->SetArea(area);
        area->AreaItems().append(item);
        return area;
    };
    TIBF_Area *hall = newArea(QStringLiteral("Hall"), QStringLiteral("Lamp"));
    TIBF_Area *yard = newArea(QStringLiteral("Yard"), QStringLiteral("Fan"));
    manager.Save(anchor);
    manager.Save(loose);
    manager.Flush();
    return { anchor->ID(), listed->ID(), loose->ID(), hall->ID(), yard->ID(), hall->AreaItems().first()->ID(),
        yard->AreaItems().first()->ID() };
}

QList<QUuid> keysOf(const ObjectList<TIBF_File> &files)
{
    QList<QUuid> keys;
    for (const TIBF_File *file : files)
        keys << file->ID();
    return keys;
}

struct WritePath {
    const char *name;
    std::function<void(TVeltrinObjectManager &, const Keys &)> edit;
    std::function<void(TVeltrinObjectManager &, const Keys &)> expectStored;
};

TEST(StoreWritePathsTest, EveryKindOfWriteIsInTheFileAfterTheFlush)
{
    RegisterModelClasses();
    const std::vector<WritePath> paths = {
        { "setter",
            [](TVeltrinObjectManager &m, const Keys &k) {
                m.Find<TIBF_AreaItem>(k.lamp)->SetName(QStringLiteral("Spot"));
            },
            [](TVeltrinObjectManager &m, const Keys &k) {
                EXPECT_EQ(m.Find<TIBF_AreaItem>(k.lamp)->Name(), QStringLiteral("Spot"));
            } },
        { "slot setter", [](TVeltrinObjectManager &m, const Keys &k) { m.Find<TIBF_AreaItem>(k.lamp)->SetF(3, 7.5); },
            [](TVeltrinObjectManager &m, const Keys &k) { EXPECT_EQ(m.Find<TIBF_AreaItem>(k.lamp)->F(3), 7.5); } },
        { "slot without setter, written through reflection",
            [](TVeltrinObjectManager &m, const Keys &k) {
                TIBF_AreaItem *lamp = m.Find<TIBF_AreaItem>(k.lamp);
                lamp->GetClassInfo().FindProperty(u"B4")->setValue(*lamp, Value::boolean(true));
            },
            [](TVeltrinObjectManager &m, const Keys &k) {
                EXPECT_TRUE(m.Find<TIBF_AreaItem>(k.lamp)->B(4).valueOr(false));
            } },
        { "member written through reflection",
            [](TVeltrinObjectManager &m, const Keys &k) {
                TIBF_AreaItem *lamp = m.Find<TIBF_AreaItem>(k.lamp);
                lamp->GetClassInfo().FindField(u"FName")->setValue(*lamp, Value::text(QStringLiteral("Bulb")));
            },
            [](TVeltrinObjectManager &m, const Keys &k) {
                EXPECT_EQ(m.Find<TIBF_AreaItem>(k.lamp)->Name(), QStringLiteral("Bulb"));
            } },
        { "member written by the model's own method",
            [](TVeltrinObjectManager &m, const Keys &k) { m.Find<TIBF_AreaItem>(k.lamp)->SetUseDeemedSavings(true); },
            [](TVeltrinObjectManager &m, const Keys &k) {
                EXPECT_TRUE(m.Find<TIBF_AreaItem>(k.lamp)->UseDeemedSavings().valueOr(false));
            } },
        { "list add",
            [](TVeltrinObjectManager &m, const Keys &k) {
                m.Find<TIBF_UserExtension>(k.anchor)->TransferFiles().append(m.Find<TIBF_File>(k.looseFile));
            },
            [](TVeltrinObjectManager &m, const Keys &k) {
                EXPECT_EQ(keysOf(m.Find<TIBF_UserExtension>(k.anchor)->TransferFiles()),
                    QList<QUuid>({ k.listedFile, k.looseFile }));
            } },
        { "list remove",
            [](TVeltrinObjectManager &m, const Keys &k) {
                m.Find<TIBF_UserExtension>(k.anchor)->TransferFiles().remove(m.Find<TIBF_File>(k.listedFile));
            },
            [](TVeltrinObjectManager &m, const Keys &k) {
                EXPECT_TRUE(m.Find<TIBF_UserExtension>(k.anchor)->TransferFiles().isEmpty());
            } },
        { "list cleared before it was read",
            [](TVeltrinObjectManager &m, const Keys &k) {
                m.Find<TIBF_File>(k.listedFile);
                m.Find<TIBF_UserExtension>(k.anchor)->TransferFiles().clear();
            },
            [](TVeltrinObjectManager &m, const Keys &k) {
                EXPECT_TRUE(m.Find<TIBF_UserExtension>(k.anchor)->TransferFiles().isEmpty());
            } },
        { "reference",
            [](TVeltrinObjectManager &m, const Keys &k) {
                m.Find<TIBF_AreaItem>(k.lamp)->SetArea(m.Find<TIBF_Area>(k.yard));
            },
            [](TVeltrinObjectManager &m, const Keys &k) {
                EXPECT_EQ(m.Find<TIBF_AreaItem>(k.lamp)->Area()->ID(), k.yard);
            } },
        { "object-graph reader",
            [](TVeltrinObjectManager &m, const Keys &k) {
                const QString text
                    = QStringLiteral(R"({"$typename":"IBF_AreaItem","$id":1,"ID":"%1","Name":"Read lamp"})")
                          .arg(k.lamp.toString());
                TVeltrinJsonDeserializer reader;
                reader.SetOnFindObject([&m](TVeltrinJsonDeserializer &, const ClassInfo &c, const QString &id) {
                    return m.Find(c, QUuid::fromString(id));
                });
                ASSERT_EQ(
                    reader.FromJson(*ParseJson(text), TIBF_AreaItem::staticClassInfo()), m.Find<TIBF_AreaItem>(k.lamp));
            },
            [](TVeltrinObjectManager &m, const Keys &k) {
                EXPECT_EQ(m.Find<TIBF_AreaItem>(k.lamp)->Name(), QStringLiteral("Read lamp"));
            } },
        // Only the reference is copied, and it is copied still unread.
        { "cloner",
            [](TVeltrinObjectManager &m, const Keys &k) {
                TIBF_AreaItem *fan = m.Find<TIBF_AreaItem>(k.fan);
                TIBF_AreaItem *lamp = m.Find<TIBF_AreaItem>(k.lamp);
                QStringList exceptions;
                for (const FieldInfo *field : fan->GetClassInfo().fields())
                    if (field->name() != QLatin1String("FArea"))
                        exceptions << field->name().mid(1);
                ObjectGraph created;
                TObjectCloner::CopyContent(fan, lamp, &exceptions, created);
            },
            [](TVeltrinObjectManager &m, const Keys &k) {
                EXPECT_EQ(m.Find<TIBF_AreaItem>(k.lamp)->Area()->ID(), k.yard);
            } },
    };
    for (const WritePath &path : paths) {
        SCOPED_TRACE(path.name);
        StoreFolder folder;
        const Keys keys = buildStore(folder);
        {
            TLocalDatabase store(folder.setup);
            path.edit(*store.ObjectManager(), keys);
            store.ObjectManager()->Flush();
        }
        TLocalDatabase reopened(folder.setup);
        path.expectStored(*reopened.ObjectManager(), keys);
    }
}

// The check behind the marks: a write that bypasses them is found by the full comparison, and a
// manager that checks its flushes refuses to go on.
TEST(StoreWritePathsTest, TheFlushCheckFindsAnUnmarkedWrite)
{
    RegisterModelClasses();
    StoreFolder folder;
    const Keys keys = buildStore(folder);
    TLocalDatabase store(folder.setup);
    TVeltrinObjectManager &manager = *store.ObjectManager();
    manager.setCheckFlush(false);
    TIBF_AreaItem *lamp = manager.Find<TIBF_AreaItem>(keys.lamp);
    manager.Flush();
    EXPECT_EQ(manager.unwrittenChanges(), QStringList());

    // The store's own kind of write marks nothing.
    lamp->GetClassInfo().FindField(u"FArea")->reference(*lamp)->setPending(keys.yard, &manager);
    manager.Flush();
    const QStringList missed = manager.unwrittenChanges();
    ASSERT_EQ(missed.size(), 1);
    EXPECT_TRUE(missed.first().startsWith(QStringLiteral("TIBF_AreaItem "))) << missed.first().toStdString();
    EXPECT_TRUE(missed.first().endsWith(QStringLiteral(": ZAZ_AreaItem_Area_ID"))) << missed.first().toStdString();

    manager.setCheckFlush(true);
    EXPECT_THROW(manager.Flush(), Error);
    // A mark now comes too late: the object's row as it stands is taken for the stored one. The
    // next marked write rewrites the plain columns but sets a reference only where it changed
    // since the mark, so the unmarked one is still there for the check to find.
    lamp->MarkChanged();
    EXPECT_THROW(manager.Flush(), Error);
    lamp->SetName(QStringLiteral("Spot"));
    EXPECT_THROW(manager.Flush(), Error);
    manager.setCheckFlush(false);
    const QStringList left = manager.unwrittenChanges();
    ASSERT_EQ(left.size(), 1);
    EXPECT_TRUE(left.first().endsWith(QStringLiteral(": ZAZ_AreaItem_Area_ID"))) << left.first().toStdString();
}

QString nameColumn()
{
    for (const mapper::FieldMapping &field : StoreClass(TIBF_AreaItem::staticClassInfo()).fields)
        if (field.memberName == QLatin1String("FName"))
            return field.column.name;
    return {};
}

// An item's name as the file holds it, read through a connection of its own.
QString storedName(const TLocalDatabase &store, const QUuid &item)
{
    mapper::Database file(store.FileName());
    mapper::Statement read(file,
        QStringLiteral("SELECT %1 FROM ZAZ_AREA_ITEM WHERE ZAZ_AreaItem_ID = ?").arg(mapper::quoteName(nameColumn())));
    read.bindText(1, mapper::keyText(item));
    return read.step() ? read.columnText(0) : QStringLiteral("(no row)");
}

// How often the file's item rows had their area column set by an update, and the area it holds.
struct AreaColumnWrites {
    int sets = 0;
    QString area;
};

AreaColumnWrites areaColumnWrites(const TLocalDatabase &store, const QUuid &item)
{
    mapper::Database file(store.FileName());
    AreaColumnWrites writes;
    mapper::Statement count(file, QStringLiteral("SELECT COUNT(*) FROM AREA_COLUMN_SETS"));
    if (count.step())
        writes.sets = int(count.columnInt64(0));
    mapper::Statement area(file, QStringLiteral("SELECT ZAZ_AreaItem_Area_ID FROM ZAZ_AREA_ITEM WHERE ZAZ_AreaItem_ID = ?"));
    area.bindText(1, mapper::keyText(item));
    if (area.step())
        writes.area = area.columnText(0);
    return writes;
}

// An item's update sets its references only when they changed: setting one makes the store rework
// the column's index and check its foreign key even for the same value, which a rewrite of every
// item (a rehash) would pay twenty-five thousand times.
TEST(StoreWritePathsTest, AnUpdateSetsTheReferencesThatChangedAndNoOther)
{
    RegisterModelClasses();
    StoreFolder folder;
    const Keys keys = buildStore(folder);
    TLocalDatabase store(folder.setup);
    {
        mapper::Database file(store.FileName());
        file.execute(QStringLiteral("CREATE TABLE AREA_COLUMN_SETS (N INTEGER)"));
        file.execute(QStringLiteral("CREATE TRIGGER COUNT_AREA_COLUMN_SETS AFTER UPDATE OF ZAZ_AreaItem_Area_ID ON "
                                    "ZAZ_AREA_ITEM BEGIN INSERT INTO AREA_COLUMN_SETS VALUES (1); END"));
    }
    TVeltrinObjectManager &manager = *store.ObjectManager();
    TIBF_AreaItem *lamp = manager.Find<TIBF_AreaItem>(keys.lamp);

    lamp->SetName(QStringLiteral("Spot"));
    manager.Flush();
    EXPECT_EQ(storedName(store, keys.lamp), QStringLiteral("Spot"));
    AreaColumnWrites writes = areaColumnWrites(store, keys.lamp);
    EXPECT_EQ(writes.sets, 0);
    EXPECT_EQ(writes.area, mapper::keyText(keys.hall));

    lamp->SetArea(manager.Find<TIBF_Area>(keys.yard));
    manager.Flush();
    writes = areaColumnWrites(store, keys.lamp);
    EXPECT_EQ(writes.sets, 1);
    EXPECT_EQ(writes.area, mapper::keyText(keys.yard));
    EXPECT_EQ(manager.unwrittenChanges(), QStringList());
}

// The row an edit is compared with is the one the file holds: the first edit after a load or a
// flush finds the stored value, whatever came before.
TEST(StoreWritePathsTest, EachEditIsComparedWithTheRowTheFileHolds)
{
    RegisterModelClasses();
    const QString lamp = QStringLiteral("Lamp");
    const QString spot = QStringLiteral("Spot");
    struct Step {
        const char *name;
        QStringList namesSetBeforeTheFlush;
        QString stored; // in the file afterwards
    };
    // Each step starts from what the step before left in the file.
    const std::vector<Step> steps = {
        { "an edit", { spot }, spot },
        { "back to the value before the last flush", { lamp }, lamp },
        { "an edit undone before the flush", { spot, lamp }, lamp },
        { "two edits", { QStringLiteral("Bulb"), spot }, spot },
        { "nothing", {}, spot },
    };
    StoreFolder folder;
    const Keys keys = buildStore(folder);
    TLocalDatabase store(folder.setup);
    TVeltrinObjectManager &manager = *store.ObjectManager();
    TIBF_AreaItem *item = manager.Find<TIBF_AreaItem>(keys.lamp);
    for (const Step &step : steps) {
        SCOPED_TRACE(step.name);
        for (const QString &name : step.namesSetBeforeTheFlush)
            item->SetName(name);
        manager.Flush();
        EXPECT_EQ(storedName(store, keys.lamp), step.stored);
    }
}

// The history reads the changed columns with their stored values, and an object nobody wrote
// reads as unchanged, before and after flushes.
TEST(StoreWritePathsTest, ChangedFieldsGiveTheStoredValueBesideTheNewOne)
{
    RegisterModelClasses();
    StoreFolder folder;
    const Keys keys = buildStore(folder);
    TLocalDatabase store(folder.setup);
    TVeltrinObjectManager &manager = *store.ObjectManager();
    TIBF_AreaItem *lamp = manager.Find<TIBF_AreaItem>(keys.lamp);
    TIBF_AreaItem *fan = manager.Find<TIBF_AreaItem>(keys.fan);
    auto changesOf = [&](TIBF_AreaItem *item) {
        QStringList changes;
        for (const mapper::ColumnChange &change : manager.changedFields(item))
            changes << QStringLiteral("%1 %2 -> %3")
                           .arg(change.memberName, mapper::describe(change.oldValue), mapper::describe(change.newValue));
        return changes;
    };
    EXPECT_FALSE(manager.IsObjectChanged(lamp));
    EXPECT_EQ(changesOf(lamp), QStringList());

    lamp->SetName(QStringLiteral("Spot"));
    lamp->SetF(2, 1.5);
    EXPECT_TRUE(manager.IsObjectChanged(lamp));
    EXPECT_EQ(changesOf(lamp),
        QStringList({ QStringLiteral("FName 'Lamp' -> 'Spot'"), QStringLiteral("FF2 NULL -> 1.5") }));
    EXPECT_FALSE(manager.IsObjectChanged(fan));
    EXPECT_EQ(changesOf(fan), QStringList());

    manager.Flush();
    EXPECT_FALSE(manager.IsObjectChanged(lamp));
    EXPECT_EQ(changesOf(lamp), QStringList());

    lamp->SetName(QStringLiteral("Bulb"));
    EXPECT_EQ(changesOf(lamp), QStringList({ QStringLiteral("FName 'Spot' -> 'Bulb'") }));
    lamp->SetName(QStringLiteral("Spot"));
    EXPECT_FALSE(manager.IsObjectChanged(lamp));
    EXPECT_EQ(changesOf(lamp), QStringList());
}

// Refresh reads the row again: what it read is what later edits are compared with, and an edit
// it dropped is not written afterwards.
TEST(StoreWritePathsTest, RefreshTakesTheRowItReadAsTheStoredOne)
{
    RegisterModelClasses();
    StoreFolder folder;
    const Keys keys = buildStore(folder);
    TLocalDatabase store(folder.setup);
    TVeltrinObjectManager &manager = *store.ObjectManager();
    manager.setCheckFlush(false);
    TIBF_AreaItem *lamp = manager.Find<TIBF_AreaItem>(keys.lamp);
    const QString column = nameColumn();
    ASSERT_FALSE(column.isEmpty());

    // Written in the file behind the manager's back: the check sees the held object differ.
    manager.database().execute(QStringLiteral("UPDATE ZAZ_AREA_ITEM SET %1 = 'Outside' WHERE ZAZ_AreaItem_ID = '%2'")
                                   .arg(column, mapper::keyText(keys.lamp)));
    EXPECT_EQ(manager.unwrittenChanges(),
        QStringList({ QStringLiteral("TIBF_AreaItem %1: %2").arg(mapper::keyText(keys.lamp), column) }));

    manager.Refresh(lamp);
    EXPECT_EQ(lamp->Name(), QStringLiteral("Outside"));
    EXPECT_FALSE(manager.IsObjectChanged(lamp));
    EXPECT_EQ(manager.unwrittenChanges(), QStringList());
    manager.Flush();
    EXPECT_EQ(storedName(store, keys.lamp), QStringLiteral("Outside"));

    lamp->SetName(QStringLiteral("Spot"));
    ASSERT_EQ(manager.changedFields(lamp).size(), 1u);
    EXPECT_EQ(manager.changedFields(lamp).front().oldValue, mapper::SqlValue(QStringLiteral("Outside")));
    manager.Refresh(lamp);
    EXPECT_EQ(lamp->Name(), QStringLiteral("Outside"));
    EXPECT_FALSE(manager.IsObjectChanged(lamp));
    manager.Flush();
    EXPECT_EQ(storedName(store, keys.lamp), QStringLiteral("Outside"));

    lamp->SetName(QStringLiteral("Spot"));
    manager.Flush();
    EXPECT_EQ(storedName(store, keys.lamp), QStringLiteral("Spot"));
    EXPECT_EQ(manager.unwrittenChanges(), QStringList());
}

} // namespace
} // namespace kirn
