// The local store with the case model's entities: table layout, the file's cascades, the saves of
// entities that arrive from the server with their key.
#include "fixtures/qt_print.h"
#include "fixtures/store_folder.h"
#include "model/ibf_area.h"
#include "model/ibf_area_item.h"
#include "model/ibf_building.h"
#include "model/ibf_building_info.h"
#include "model/ibf_client_info.h"
#include "model/ibf_control_area_item.h"
#include "model/ibf_file.h"
#include "model/ibf_operating_schedule.h"
#include "model/ibf_program.h"
#include "model/ibf_project_info.h"
#include "model/ibf_to_do.h"
#include "model/ibf_user_extension.h"
#include "model/ibf_user_links.h"
#include "model/ibf_utility.h"
#include "platform/mapper/statement.h"

#include <gtest/gtest.h>

using namespace kirn;

namespace {

// The declared type and the NOT NULL flag of one column, as SQLite reports them.
struct ColumnRow {
    QString type;
    bool notNull;
    friend bool operator==(const ColumnRow &, const ColumnRow &) = default;
};

// GoogleTest finds this through the argument's namespace, so it must stay beside ColumnRow. A
// failed comparison then reads like "GUID NOT NULL" instead of raw bytes.
void PrintTo(const ColumnRow &row, std::ostream *out)
{
    *out << row.type.toStdString() << (row.notNull ? " NOT NULL" : " NULL");
}

// Maps each column name to its declaration. A table that does not exist gives no rows and so an
// empty result, not an error.
QHash<QString, ColumnRow> tableInfo(mapper::Database &database, const QString &table)
{
    QHash<QString, ColumnRow> rows;
    mapper::Statement info(database, QStringLiteral("SELECT name, type, \"notnull\" FROM pragma_table_info(?)"));
    // Parameters are counted from 1, while the result columns read below are counted from 0.
    info.bindText(1, table);
    while (info.step())
        rows.insert(info.columnText(0), { info.columnText(1), info.columnInt64(2) != 0 });
    return rows;
}

qint64 rows(mapper::Database &database, const QString &table)
{
    // A table name in FROM cannot be bound as a parameter, so it is quoted and joined into the
    // text.
    mapper::Statement count(database, QStringLiteral("SELECT COUNT(*) FROM ") + mapper::quoteName(table));
    // COUNT(*) without grouping yields exactly one row, also for an empty table, so the first step
    // always has a result to read.
    count.step();
    return count.columnInt64(0);
}

class StoreEntitiesTest : public testing::Test {
protected:
    StoreEntitiesTest()
        : store(folder.setup)
    {
    }

    // Asks the store on each call, so no test holds on to a manager across ClearObjectManager.
    TVeltrinObjectManager &manager() { return *store.ObjectManager(); }

    // A file with everything it owns: two areas with items and a control link, a utility with a
    // tiered cost, a schedule, a to-do, user links and its three records.
    TIBF_File *fullFile(TIBF_Program *program, TIBF_Building *building, const QString &fileId)
    {
        // Everything is built in memory only; the caller has to save the file or something that
        // leads to it. The building may be null.
        auto *file = new TIBF_File;
        file->SetFileID(fileId);
        file->SetFileType(TEnumFileType::InstallationData);
        file->Set_Program(program);
        file->SetBuilding(building);
        file->SetClientInfo(new TIBF_ClientInfo);
        file->SetBuildingInfo(new TIBF_BuildingInfo);
        file->SetProjectInfo(new TIBF_ProjectInfo);
        for (int a = 0; a < 2; ++a) {
            auto *area = new TIBF_Area;
            // Both ends of the link are set by hand, the area's reference to its file and the
            // file's list of areas. The items, the utility, the schedule and the to-do below
            // follow the same pattern.
            area->Set_File(file);
            file->Areas().append(area);
            for (int i = 0; i < 2; ++i) {
                auto *item = new TIBF_AreaItem;
                item->SetName(QStringLiteral("lamp %1").arg(i));
                item->SetArea(area);
                area->AreaItems().append(item);
            }
        }
        // Only the first item of the first area controls anything, so each file contributes one
        // link row against four item rows.
        TIBF_AreaItem *control = file->Areas().at(0)->AreaItems().at(0);
        auto *link = new TIBF_ControlAreaItem;
        link->SetControl(control);
        control->ControlledItems().append(link);
        auto *utility = new TIBF_Utility;
        utility->Set_File(file);
        utility->TieredCosts().append(new TIBF_TieredCost);
        file->Utilities().append(utility);
        auto *schedule = new TIBF_OperatingSchedule;
        schedule->Set_File(file);
        file->Operating_Schedules().append(schedule);
        auto *todo = new TIBF_ToDo;
        todo->SetBacklink(file);
        file->ToDo().append(todo);
        // User links are added to the list alone and get no reference back to the file.
        file->AssignedToUsers().append(new TIBF_UserLinkAssignedToUsers);
        file->VisibleToUsers().append(new TIBF_UserLinkVisibleToUsers);
        return file;
    }

    // Must stay declared before store, which is built from its setup: the folder is then created
    // first and destroyed last.
    StoreFolder folder;
    TLocalDatabase store;
};

} // namespace

TEST_F(StoreEntitiesTest, FileAndAreaItemTablesHaveTheColumnsTheModelImplies)
{
    struct Case {
        const char *table;
        const char *column;
        ColumnRow expected;
    };
    // The flag is true for NOT NULL. The column for TransferFiles sits in ZAZ_FILE because a list
    // is stored as a key in the table of its elements, and it is nullable since a file need not be
    // in such a list.
    const Case cases[] = {
        { "ZAZ_FILE", "ZAZ_File_ID", { "GUID", true } },
        { "ZAZ_FILE", "FILE_ID", { "VARCHAR(100)", true } },
        { "ZAZ_FILE", "FILE_TYPE", { "VARCHAR(100)", true } },
        { "ZAZ_FILE", "FILE_TYPE_INDEX", { "INTEGER", false } },
        { "ZAZ_FILE", "DEFAULT_OPERATING_SCHEDULE_IN_PEAK", { "FLOAT", false } },
        { "ZAZ_FILE", "LOCKED", { "BIT", true } },
        { "ZAZ_FILE", "LAST_MODIFIED_DATE", { "DATETIME", true } },
        { "ZAZ_FILE", "CONFIGURATION", { "VARCHAR(100)", false } },
        { "ZAZ_FILE", "ZAZ_File_Program_ID", { "GUID", false } },
        { "ZAZ_FILE", "ZAZ_File_ClientInfo_ID", { "GUID", false } },
        { "ZAZ_FILE", "ZAZ_File_Building_ID", { "GUID", false } },
        { "ZAZ_FILE", "LIST_ZAZ_UserExtension_TransferFiles_ID", { "GUID", false } },
        { "ZAZ_AREA_ITEM", "ZAZ_AreaItem_ID", { "GUID", true } },
        { "ZAZ_AREA_ITEM", "CLASS_IDENTIFIER", { "VARCHAR(100)", true } },
        { "ZAZ_AREA_ITEM", "NAME", { "VARCHAR(100)", true } },
        { "ZAZ_AREA_ITEM", "ITEM_COUNT", { "INTEGER", false } },
        { "ZAZ_AREA_ITEM", "LAST_MODIFIED_DATE", { "DATETIME", true } },
        { "ZAZ_AREA_ITEM", "ZAZ_AreaItem_Area_ID", { "GUID", false } },
        { "ZAZ_AREA_ITEM", "S100_1", { "VARCHAR(100)", false } },
        { "ZAZ_AREA_ITEM", "S100_50", { "VARCHAR(100)", false } },
        { "ZAZ_AREA_ITEM", "S8000_1", { "VARCHAR(8000)", false } },
        { "ZAZ_AREA_ITEM", "F70", { "FLOAT", false } },
        { "ZAZ_AREA_ITEM", "I20", { "INTEGER", false } },
        { "ZAZ_AREA_ITEM", "B50", { "BIT", false } },
        { "ZAZ_AREA_ITEM", "SEXPRESSIONS_10", { "VARCHAR(100)", false } },
    };
    QHash<QString, QHash<QString, ColumnRow>> tables;
    for (const Case &test : cases) {
        const QString table = QString::fromLatin1(test.table);
        // Each table is read from the database once and then reused for its other rows.
        if (!tables.contains(table))
            tables.insert(table, tableInfo(store.SQLiteAdapter(), table));
        const auto &columns = tables[table];
        // Checked before the comparison because value() returns an empty row for a missing column,
        // which would hide the real cause.
        ASSERT_TRUE(columns.contains(QString::fromLatin1(test.column))) << test.table << "." << test.column;
        EXPECT_EQ(columns.value(QString::fromLatin1(test.column)), test.expected) << test.table << "." << test.column;
    }
    // Lists have no column in their owner's table; the slots are all there.
    EXPECT_FALSE(tables["ZAZ_FILE"].contains(QStringLiteral("AREAS")));
    // The slots end at S100_50 and F70, so the first number past each end must have no column.
    EXPECT_FALSE(tables["ZAZ_AREA_ITEM"].contains(QStringLiteral("S100_51")));
    EXPECT_FALSE(tables["ZAZ_AREA_ITEM"].contains(QStringLiteral("F71")));
}

TEST_F(StoreEntitiesTest, RemovingAFileRemovesWhatItOwnsAndLeavesItsProgramAndBuilding)
{
    auto *program = new TIBF_Program;
    auto *building = new TIBF_Building;
    manager().Save(program);
    manager().Save(building);
    TIBF_File *kept = fullFile(program, building, QStringLiteral("kept"));
    TIBF_File *removed = fullFile(program, building, QStringLiteral("removed"));
    auto *anchor = new TIBF_UserExtension;
    anchor->TransferFiles().append(kept);
    anchor->TransferFiles().append(removed);
    // Neither file is saved directly: saving this object reaches both through TransferFiles,
    // together with all they own.
    manager().Save(anchor);
    manager().Flush();
    // Taken before the manager is cleared; afterwards the file is found again by this key.
    const QUuid removedKey = removed->ID();

    // The removal now starts from a freshly read file whose lists are not loaded, so the cascade
    // has to fetch what it must delete instead of relying on objects in memory.
    store.ClearObjectManager();
    TIBF_File *file = manager().Find<TIBF_File>(removedKey);
    ASSERT_NE(file, nullptr);
    // No Flush follows, so the counts below also show that the removal reaches the database at
    // once.
    manager().Remove(file);

    mapper::Database &db = store.SQLiteAdapter();
    // What one file owns must remain: 2 areas with 2 items each give 4 items, and there is one row
    // of each other part. Program and building were shared by both files, so their single rows
    // must survive.
    const std::pair<const char *, qint64> expected[] = {
        { "ZAZ_FILE", 1 },
        { "ZAZ_AREA", 2 },
        { "ZAZ_AREA_ITEM", 4 },
        { "ZAZ_CONTROL_AREA_ITEM", 1 },
        { "ZAZ_UTILITY", 1 },
        { "ZAZ_TIERED_COST", 1 },
        { "ZAZ_OPERATING_SCHEDULE", 1 },
        { "ZAZ_TO_DO", 1 },
        { "ZAZ_USER_LINK_ASSIGNED_TO_USERS", 1 },
        { "ZAZ_USER_LINK_VISIBLE_TO_USERS", 1 },
        { "ZAZ_CLIENT_INFO", 1 },
        { "ZAZ_BUILDING_INFO", 1 },
        { "ZAZ_PROJECT_INFO", 1 },
        { "ZAZ_PROGRAM", 1 },
        { "ZAZ_BUILDING", 1 },
    };
    for (const auto &[table, count] : expected)
        EXPECT_EQ(rows(db, QString::fromLatin1(table)), count) << table;
    mapper::Statement check(db, QStringLiteral("PRAGMA foreign_key_check"));
    EXPECT_FALSE(check.step()) << "a row refers to a removed one";
}

TEST_F(StoreEntitiesTest, ReadingAFileLoadsNeitherItsAreasNorItsProgramUntilTheyAreRead)
{
    auto *program = new TIBF_Program;
    manager().Save(program);
    TIBF_File *file = fullFile(program, nullptr, QStringLiteral("F-1"));
    manager().Save(file);
    manager().Flush();
    const QUuid key = file->ID();
    store.ClearObjectManager();

    TIBF_File *loaded = manager().Find<TIBF_File>(key);
    EXPECT_EQ(loaded->FileType(), TEnumFileType::InstallationData);
    // Has to come before anything touches the list, as reading an element loads it.
    EXPECT_FALSE(loaded->Areas().isLoaded());
    EXPECT_EQ(manager().FindFirst<TIBF_Area>(), loaded->Areas().at(0)); // one instance per key
    EXPECT_EQ(loaded->Areas().count(), 2);
    EXPECT_EQ(loaded->Areas().at(1)->AreaItems().count(), 2);
    EXPECT_NE(loaded->_Program(), nullptr);
    // Loading lists and references must not count as a change to the file.
    EXPECT_FALSE(manager().IsObjectChanged(loaded));
    loaded->Areas().at(1)->AreaItems().at(0)->SetF(3, 2.5);
    EXPECT_TRUE(manager().IsObjectChanged(loaded->Areas().at(1)->AreaItems().at(0)));
    // Changes are tracked for each entity, so the edited item's neighbour in the same area stays
    // unchanged.
    EXPECT_FALSE(manager().IsObjectChanged(loaded->Areas().at(1)->AreaItems().at(1)));

    // The enumeration is stored by name and not by ordinal. The store holds a single file, so the
    // query needs no condition.
    mapper::Statement stored(store.SQLiteAdapter(), QStringLiteral("SELECT FILE_TYPE FROM ZAZ_FILE"));
    ASSERT_TRUE(stored.step());
    EXPECT_EQ(stored.columnText(0), QStringLiteral("InstallationData"));
}

TEST_F(StoreEntitiesTest, EntitiesFromTheServerKeepTheirKeysAndAreStoredOnce)
{
    const QUuid serverKey = QUuid::fromString(QStringLiteral("{5E2F0000-0000-4000-8000-000000000001}"));
    auto *program = new TIBF_Program;
    // The key is set before saving, and the save must keep it instead of giving out a new one.
    program->SetID(serverKey);
    auto *file = new TIBF_File;
    file->SetID(QUuid::fromString(QStringLiteral("{5E2F0000-0000-4000-8000-000000000002}")));
    file->Set_Program(program);
    auto *area = new TIBF_Area;
    area->Set_File(file);
    file->Areas().append(area);
    file->Areas().append(area); // reached twice in one cascade
    // Only the file is passed in; the program and the area are reached from it, and the row counts
    // below prove that both were written.
    manager().VeltrinSaveWithID(file);
    manager().Flush();
    EXPECT_EQ(program->ID(), serverKey);
    EXPECT_EQ(rows(store.SQLiteAdapter(), QStringLiteral("ZAZ_AREA")), 1);
    EXPECT_EQ(rows(store.SQLiteAdapter(), QStringLiteral("ZAZ_PROGRAM")), 1);

    // A second object under a key that the manager already holds is refused with an exception
    // rather than merged or written over the first.
    TIBF_Program twin;
    twin.SetID(serverKey);
    EXPECT_THROW(manager().VeltrinSaveWithID(&twin), mapper::ObjectAlreadyPersistent);
    store.ClearObjectManager();
    // After the clear the program can only come from the database, which shows that it was stored
    // under the server's key.
    EXPECT_NE(manager().Find<TIBF_Program>(serverKey), nullptr);
}

// The item keeps its text slots compactly and its optional numbers with a marker for "no value":
// neither may turn a missing value into an empty or zero one, or the reverse, on the way through
// the store.
TEST_F(StoreEntitiesTest, SlotsKeepNoValueTheEmptyTextAndEveryCharacterThroughTheStore)
{
    // Covers a letter outside ASCII, a character that takes two UTF-16 units and a double quote.
    const QString text = QStringLiteral("Lamp \u00e4 \U0001D11E 5\"");
    // Saved without an area, which the nullable area column allows.
    auto *item = new TIBF_AreaItem;
    // An empty text is a value here. Slot 1 of each kind is never written and serves as its "no
    // value" counterpart.
    item->SetS100(2, QString());
    item->SetS100(3, text);
    item->SetSUnlimited(1, QString(3000, QLatin1Char('u')));
    item->SetF(2, 0.0);
    // Far beyond the range of a single-precision number, so it survives only if a double is kept
    // all the way.
    item->SetF(3, -1.5e300);
    item->SetB(2, false);
    manager().Save(item);
    manager().Flush();
    const QUuid key = item->ID();
    store.ClearObjectManager();

    const TIBF_AreaItem *loaded = manager().Find<TIBF_AreaItem>(key);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->S100(1), Nullable<QString>());
    EXPECT_EQ(loaded->S100(2), Nullable<QString>(QString()));
    EXPECT_EQ(loaded->S100(3), Nullable<QString>(text));
    EXPECT_EQ(loaded->SUnlimited(1).valueOrDefault().size(), 3000);
    EXPECT_EQ(loaded->F(1), Nullable<double>());
    EXPECT_EQ(loaded->F(2), Nullable<double>(0.0));
    EXPECT_EQ(loaded->F(3), Nullable<double>(-1.5e300));
    EXPECT_EQ(loaded->B(1), Nullable<bool>());
    EXPECT_EQ(loaded->B(2), Nullable<bool>(false));
    // Read by name, the compact slot has to convert back to the same nullable text that the
    // accessor returns.
    EXPECT_EQ(GetProperty(loaded, u"S100_3")->getValue(*loaded).to<Nullable<QString>>(), Nullable<QString>(text));

    // Looks at the columns themselves, since two mistakes that cancel out in writing and reading
    // would pass the checks above.
    mapper::Statement stored(
        store.SQLiteAdapter(), QStringLiteral("SELECT S100_1 IS NULL, S100_2, F1 IS NULL, F2 FROM ZAZ_AREA_ITEM"));
    ASSERT_TRUE(stored.step());
    EXPECT_EQ(stored.columnInt64(0), 1);
    EXPECT_EQ(stored.columnText(1), QString());
    // Comparing QStrings does not tell a null from an empty one, so this check is what proves that
    // a text was stored.
    EXPECT_FALSE(stored.columnIsNull(1));
    EXPECT_EQ(stored.columnInt64(2), 1);
    // The zero in F2 must be stored as a number, while the unset F1 is NULL.
    EXPECT_FALSE(stored.columnIsNull(3));
}
