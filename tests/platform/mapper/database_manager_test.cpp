/*
 * Runs a DatabaseManager against a real SQLite file in a temporary folder and checks that it
 * builds, validates, updates, destroys and repairs a schema given as TableSchema values. Small
 * helpers compose one two-table description, which the tests pass on as it is or alter first. The
 * fixture opens the database, and a test may put several managers over that one connection,
 * because the state under test lies in the file. Outcomes are read back through tableInfo or plain
 * SQL as well as through validateDatabase, so the manager is not its own sole witness.
 */
#include "helpers/error.h"
#include "platform/mapper/database.h"
#include "platform/mapper/database_manager.h"
#include "platform/mapper/statement.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace kirn::mapper;

namespace {

// The declared type and the SqlType are set independently, and neither is derived from the other:
// a column declared INTEGER still carries SqlType::Text unless the caller passes the last
// argument.
ColumnSchema column(const QString &name, const QString &type, bool required, SqlType sqlType = SqlType::Text)
{
    ColumnSchema result;
    result.name = name;
    result.declaredType = type;
    result.required = required;
    result.type = sqlType;
    return result;
}

ColumnSchema key(const QString &name)
{
    ColumnSchema result = column(name, QStringLiteral("GUID"), true);
    result.primaryKey = true;
    return result;
}

// A reference is not required, so its column accepts NULL. The test of dangling references depends
// on that, because emptying one means storing NULL.
ColumnSchema reference(const QString &name, const QString &table, const QString &keyColumn)
{
    ColumnSchema result = column(name, QStringLiteral("GUID"), false);
    result.referencedTable = table;
    result.referencedColumn = keyColumn;
    return result;
}

// Tests change this description by position: tables[1].columns[2] is COUNT and
// tables[1].columns[3] is the reference to ZAZ_PROGRAM. Reordering the entries would silently aim
// those changes at other columns.
std::vector<TableSchema> twoTables()
{
    return {
        { QStringLiteral("ZAZ_PROGRAM"),
            { key(QStringLiteral("ZAZ_Program_ID")),
                column(QStringLiteral("NAME"), QStringLiteral("VARCHAR(100)"), true) } },
        { QStringLiteral("ZAZ_FILE"),
            { key(QStringLiteral("ZAZ_File_ID")),
                column(QStringLiteral("FILE_ID"), QStringLiteral("VARCHAR(100)"), true),
                column(QStringLiteral("COUNT"), QStringLiteral("INTEGER"), false, SqlType::Integer),
                reference(QStringLiteral("ZAZ_File_Program_ID"), QStringLiteral("ZAZ_PROGRAM"),
                    QStringLiteral("ZAZ_Program_ID")) } },
    };
}

// The defaulted comparison covers all four members, so comparing two vectors of these also checks
// the order of the columns.
struct ColumnInfo {
    QString name;
    QString type;
    bool notNull;
    bool primaryKey;
    bool operator==(const ColumnInfo &) const = default;
};

std::vector<ColumnInfo> tableInfo(Database &database, const QString &table)
{
    std::vector<ColumnInfo> columns;
    Statement info(database, QStringLiteral("SELECT name, type, \"notnull\", pk FROM pragma_table_info(?)"));
    info.bindText(1, table);
    // SQLite reports pk as the position of the column within the primary key, counted from 1, with
    // 0 for other columns, so anything but 0 means a key column.
    while (info.step())
        columns.push_back(
            { info.columnText(0), info.columnText(1), info.columnInt64(2) != 0, info.columnInt64(3) != 0 });
    return columns;
}

class DatabaseManagerTest : public testing::Test {
protected:
    DatabaseManagerTest()
        : database(folder.filePath(QStringLiteral("store.sdb")))
    {
    }

    // The folder must stay declared before the database: it has to exist when the path is formed,
    // and members are destroyed in reverse, so the connection closes before the folder is deleted.
    QTemporaryDir folder;
    Database database;
};

} // namespace

TEST_F(DatabaseManagerTest, BuildCreatesTheTablesAsDescribedAndValidates)
{
    DatabaseManager manager(database, twoTables());
    EXPECT_FALSE(manager.validateDatabase().isValid());
    manager.buildDatabase();

    const std::vector<ColumnInfo> expected = {
        { QStringLiteral("ZAZ_File_ID"), QStringLiteral("GUID"), true, true },
        { QStringLiteral("FILE_ID"), QStringLiteral("VARCHAR(100)"), true, false },
        { QStringLiteral("COUNT"), QStringLiteral("INTEGER"), false, false },
        { QStringLiteral("ZAZ_File_Program_ID"), QStringLiteral("GUID"), false, false },
    };
    EXPECT_EQ(tableInfo(database, QStringLiteral("ZAZ_FILE")), expected);

    const SchemaValidation validation = manager.validateDatabase();
    EXPECT_TRUE(validation.isValid());
    EXPECT_TRUE(validation.warnings.isEmpty());

    // The join column refers to the program's key.
    database.execute(QStringLiteral("INSERT INTO ZAZ_PROGRAM VALUES ('p', 'program')"));
    database.execute(QStringLiteral("INSERT INTO ZAZ_FILE VALUES ('f', 'F-1', NULL, 'p')"));
    // No program has the key 'missing', so the insert fails only if the built table really carries
    // the foreign key and the connection enforces it.
    EXPECT_THROW(
        database.execute(QStringLiteral("INSERT INTO ZAZ_FILE VALUES ('g', 'F-2', NULL, 'missing')")), kirn::Error);
}

TEST_F(DatabaseManagerTest, UpdateAddsMissingTablesAndColumnsAndKeepsTheRows)
{
    std::vector<TableSchema> tables = twoTables();
    // Only ZAZ_PROGRAM is built here, so ZAZ_FILE is still missing when the full description is
    // compared below.
    DatabaseManager(database, { tables[0] }).buildDatabase();
    database.execute(QStringLiteral("INSERT INTO ZAZ_PROGRAM VALUES ('p', 'program')"));

    // TITLE is required although the table already holds a row. SQLite adds a NOT NULL column only
    // with a default that is not NULL, so this is the harder of the two additions.
    tables[0].columns.push_back(column(QStringLiteral("TITLE"), QStringLiteral("VARCHAR(100)"), true));
    tables[0].columns.push_back(column(QStringLiteral("RANK"), QStringLiteral("FLOAT"), false, SqlType::Real));
    DatabaseManager manager(database, tables);
    const SchemaValidation before = manager.validateDatabase();
    EXPECT_TRUE(before.errors.isEmpty());
    EXPECT_EQ(before.actions.size(), 3); // the file table and two columns

    manager.updateDatabase();
    EXPECT_TRUE(manager.validateDatabase().isValid());
    Statement row(database, QStringLiteral("SELECT NAME, TITLE, RANK FROM ZAZ_PROGRAM"));
    ASSERT_TRUE(row.step());
    EXPECT_EQ(row.columnText(0), QStringLiteral("program"));
    EXPECT_EQ(row.column(1), SqlValue(QStringLiteral("")));
    // RANK is optional, so the row stored before the update simply reads as NULL there.
    EXPECT_TRUE(row.columnIsNull(2));
}

TEST_F(DatabaseManagerTest, DifferencesTheUpdateCannotApplyAreErrorsAndChangeNothing)
{
    struct Case {
        const char *what;
        std::function<void(std::vector<TableSchema> &)> change;
    };
    // Each case makes a single change to ZAZ_FILE that no added column or table could bring about.
    // The last one drops FILE_ID from the description while the stored table still demands a value
    // for it.
    const Case cases[] = {
        { "type", [](auto &tables) { tables[1].columns[2].declaredType = QStringLiteral("VARCHAR(100)"); } },
        { "nullability", [](auto &tables) { tables[1].columns[2].required = true; } },
        { "reference", [](auto &tables) { tables[1].columns[3].referencedTable = QStringLiteral("ZAZ_FILE"); } },
        { "dropped required column", [](auto &tables) { tables[1].columns.erase(tables[1].columns.begin() + 1); } },
    };
    DatabaseManager(database, twoTables()).buildDatabase();
    for (const Case &test : cases) {
        std::vector<TableSchema> tables = twoTables();
        // EXTRA is a difference the update could apply on its own. It is there to show that one
        // error holds back the applicable changes too.
        tables[0].columns.push_back(column(QStringLiteral("EXTRA"), QStringLiteral("INTEGER"), false));
        test.change(tables);
        DatabaseManager manager(database, tables);
        const SchemaValidation validation = manager.validateDatabase();
        EXPECT_EQ(validation.errors.size(), 1) << test.what;
        EXPECT_THROW(manager.updateDatabase(), kirn::Error) << test.what;
        // Two columns means EXTRA was not added. The cases share one database, so a partly applied
        // update would also distort the cases that follow.
        EXPECT_EQ(tableInfo(database, QStringLiteral("ZAZ_PROGRAM")).size(), 2u) << test.what;
    }
}

TEST_F(DatabaseManagerTest, ExtraTablesAndOptionalColumnsAreWarningsOnly)
{
    DatabaseManager(database, twoTables()).buildDatabase();
    database.execute(QStringLiteral("CREATE TABLE OLD_THING (A TEXT)"));
    // The left-over column accepts NULL, so rows written without naming it still go in. That
    // separates it from the dropped required column, which counts as an error.
    database.execute(QStringLiteral("ALTER TABLE ZAZ_FILE ADD COLUMN LEFT_OVER TEXT NULL"));
    const SchemaValidation validation = DatabaseManager(database, twoTables()).validateDatabase();
    EXPECT_TRUE(validation.isValid());
    // One warning is for the table OLD_THING and one for the column LEFT_OVER.
    EXPECT_EQ(validation.warnings.size(), 2);
}

TEST_F(DatabaseManagerTest, DestroyDropsEveryTableAlsoWithRowsThatReferToEachOther)
{
    DatabaseManager manager(database, twoTables());
    manager.buildDatabase();
    database.execute(QStringLiteral("INSERT INTO ZAZ_PROGRAM VALUES ('p', 'program')"));
    // This row makes dropping harder: with foreign keys enforced, SQLite deletes a table's rows
    // before dropping it, and a program that a file still refers to stands in the way.
    database.execute(QStringLiteral("INSERT INTO ZAZ_FILE VALUES ('f', 'F-1', NULL, 'p')"));
    manager.destroyDatabase();
    // Enforcement belongs to the connection, so it must be on again for whatever uses this
    // database after the destroy.
    EXPECT_TRUE(database.foreignKeysEnabled());
    Statement tables(database, QStringLiteral("SELECT COUNT(*) FROM sqlite_schema WHERE type = 'table'"));
    tables.step();
    EXPECT_EQ(tables.columnInt64(0), 0);
    manager.buildDatabase();
    EXPECT_TRUE(manager.validateDatabase().isValid());
}

TEST_F(DatabaseManagerTest, DanglingReferencesLeftWithoutForeignKeyChecksAreEmptied)
{
    DatabaseManager manager(database, twoTables());
    manager.buildDatabase();
    database.execute(QStringLiteral("INSERT INTO ZAZ_PROGRAM VALUES ('p', 'program')"));
    database.execute(QStringLiteral("INSERT INTO ZAZ_FILE VALUES ('f', 'F-1', NULL, 'p')"));
    database.execute(QStringLiteral("INSERT INTO ZAZ_FILE VALUES ('g', 'F-2', NULL, 'p')"));
    // With the checks off, the statements below can leave a reference to a deleted row behind.
    database.setForeignKeysEnabled(false);
    database.execute(QStringLiteral("INSERT INTO ZAZ_PROGRAM VALUES ('q', 'other')"));
    // File 'g' moves to 'q', which exists, so once 'p' is deleted only 'f' dangles. The clearing
    // must empty 'f' and leave 'g' alone.
    database.execute(QStringLiteral("UPDATE ZAZ_FILE SET ZAZ_File_Program_ID = 'q' WHERE ZAZ_File_ID = 'g'"));
    database.execute(QStringLiteral("DELETE FROM ZAZ_PROGRAM WHERE ZAZ_Program_ID = 'p'"));
    // Switching enforcement on does not check rows already stored, so the dangling reference
    // survives until it is cleared.
    database.setForeignKeysEnabled(true);
    manager.clearDanglingReferences();
    Statement references(database, QStringLiteral("SELECT ZAZ_File_Program_ID FROM ZAZ_FILE ORDER BY ZAZ_File_ID"));
    ASSERT_TRUE(references.step());
    EXPECT_TRUE(references.columnIsNull(0));
    ASSERT_TRUE(references.step());
    EXPECT_EQ(references.columnText(0), QStringLiteral("q"));
    // The file rows can be written again with the checks on.
    EXPECT_NO_THROW(database.execute(QStringLiteral("UPDATE ZAZ_FILE SET ZAZ_File_Program_ID = ZAZ_File_Program_ID")));
}
