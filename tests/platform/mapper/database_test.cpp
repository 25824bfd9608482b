/*
 * Checks the connection class against real files: opening one creates it and turns foreign key
 * enforcement on, and both bad SQL and a path that cannot be opened raise SqliteError. Each test
 * opens its own database in its own temporary folder, so they share no state.
 */
#include "platform/mapper/database.h"
#include "platform/mapper/sqlite_error.h"
#include "platform/mapper/statement.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sqlite3.h>

using namespace kirn::mapper;

TEST(DatabaseTest, CreatesTheFileAndSwitchesForeignKeysOn)
{
    QTemporaryDir folder;
    const QString fileName = folder.filePath(QStringLiteral("store.sdb"));
    Database database(fileName);
    // SQLite may put off writing a new file until something is stored, so a table is created
    // before the file is looked for.
    database.execute(QStringLiteral("CREATE TABLE T (A INTEGER)"));
    EXPECT_TRUE(QFileInfo::exists(fileName));
    EXPECT_TRUE(database.foreignKeysEnabled());
    // Serialized mode: the connection carries its own mutex.
    EXPECT_NE(sqlite3_db_mutex(database.handle()), nullptr);

    database.setForeignKeysEnabled(false);
    EXPECT_FALSE(database.foreignKeysEnabled());
    database.setForeignKeysEnabled(true);
    EXPECT_TRUE(database.foreignKeysEnabled());
}

TEST(DatabaseTest, ForeignKeysAreEnforced)
{
    QTemporaryDir folder;
    Database database(folder.filePath(QStringLiteral("store.sdb")));
    database.execute(QStringLiteral("CREATE TABLE P (ID TEXT PRIMARY KEY)"));
    database.execute(QStringLiteral("CREATE TABLE C (ID TEXT PRIMARY KEY, P_ID TEXT REFERENCES P (ID))"));
    try {
        database.execute(QStringLiteral("INSERT INTO C VALUES ('c', 'missing')"));
        FAIL() << "a dangling reference was stored";
    } catch (const SqliteError &error) {
        // This is an extended result code. The plain SQLITE_CONSTRAINT would not equal it, so the
        // error has to carry the detailed code.
        EXPECT_EQ(error.resultCode(), SQLITE_CONSTRAINT_FOREIGNKEY);
    }
}

TEST(DatabaseTest, BadSqlAndUnopenableFilesRaise)
{
    QTemporaryDir folder;
    Database database(folder.filePath(QStringLiteral("store.sdb")));
    EXPECT_THROW(database.execute(QStringLiteral("CREATE TABLE")), SqliteError);
    // SQLite creates a missing file but not the missing folders above it.
    EXPECT_THROW(Database(folder.filePath(QStringLiteral("missing/folder/store.sdb"))), SqliteError);
}
