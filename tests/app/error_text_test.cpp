// What a person reads of a refusal of the local store: the real refusals of a real SQLite file
// (full, read-only, a value too large, a constraint) in plain words without the statement, and a
// store held by another connection.
#include "app/error_text.h"
#include "fixtures/read_only_folder.h"

#include "platform/mapper/database.h"
#include "platform/mapper/sqlite_error.h"
#include "platform/mapper/statement.h"

#include <QDir>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <gtest/gtest.h>

#include <functional>

namespace kirn {
namespace {

// The cases share one store and run in order, so each row undoes its own restriction before the
// next one starts. The statement's text must not reach the person: the expected sentences carry at
// most SQLite's short reason, never the INSERT.
TEST(ErrorTextTest, TheStoresRefusalsAreSaidInPlainWordsWithoutTheStatement)
{
    QTemporaryDir folder;
    mapper::Database store(folder.filePath(QStringLiteral("store.sdb")));
    store.execute(QStringLiteral("CREATE TABLE ZAZ_AREA (ID INTEGER PRIMARY KEY, NAME TEXT)"));
    store.execute(QStringLiteral("INSERT INTO ZAZ_AREA VALUES (1, 'kept')"));
    // No ID is given, so SQLite picks a free one. A refusal of this insert therefore comes from
    // the restriction under test and not from the primary key.
    const auto insert = [&store](const QString &name) {
        mapper::Statement statement(store, QStringLiteral("INSERT INTO ZAZ_AREA (NAME) VALUES (?)"));
        statement.bindText(1, name);
        statement.step();
    };
    // Each row gives the restriction, the write that must fail under it, the way back, and the
    // expected text and class. In the "full" row the table already fills the allowed pages, and
    // 100000 characters need overflow pages the file may not add. In the "too big" row 2000
    // characters meet a limit of 1000 bytes. The constraint row needs no set-up because ID 1 is
    // taken.
    const struct {
        const char *name;
        std::function<void()> setUp;
        std::function<void()> write;
        std::function<void()> tearDown;
        QString said;
        bool storageFailure;
    } cases[] = {
        { "full", [&] { store.execute(QStringLiteral("PRAGMA max_page_count = 2")); },
            [&] { insert(QString(100000, QLatin1Char('x'))); },
            [&] { store.execute(QStringLiteral("PRAGMA max_page_count = 1073741823")); }, kStorageFullText, true },
        { "read-only", [&] { store.execute(QStringLiteral("PRAGMA query_only = 1")); },
            [&] { insert(QStringLiteral("x")); }, [&] { store.execute(QStringLiteral("PRAGMA query_only = 0")); },
            kStorageReadOnlyText, true },
        { "too big", [&] { sqlite3_limit(store.handle(), SQLITE_LIMIT_LENGTH, 1000); },
            [&] { insert(QString(2000, QLatin1Char('x'))); },
            [&] { sqlite3_limit(store.handle(), SQLITE_LIMIT_LENGTH, 1000000000); },
            QStringLiteral("The data could not be saved on this device: string or blob too big"), false },
        { "constraint", [] {}, [&] { store.execute(QStringLiteral("INSERT INTO ZAZ_AREA VALUES (1, 'again')")); },
            [] {}, QStringLiteral("The data could not be saved on this device: UNIQUE constraint failed: ZAZ_AREA.ID"),
            false },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        c.setUp();
        try {
            c.write();
            ADD_FAILURE() << "the store took the write";
        } catch (const mapper::SqliteError &error) {
            // The raw message is printed on a mismatch, so that a changed SQLite wording can be
            // told from a wrong choice of text.
            EXPECT_EQ(ErrorTextForPeople(error), c.said) << error.message().toStdString();
            EXPECT_EQ(IsStorageFailure(error), c.storageFailure);
            // The expectation hangs on the row's name, so renaming the "too big" row changes what
            // is checked.
            EXPECT_EQ(IsTooBigForStore(error), QString::fromLatin1(c.name) == QLatin1String("too big"));
        }
        // Stands outside the try block so that the restriction is lifted whether the write was
        // refused or taken.
        c.tearDown();
    }
    // Every write above was to be refused, so the first row is alone. Had the read-only insert
    // slipped through, the result would be "kept,x".
    mapper::Statement kept(store, QStringLiteral("SELECT group_concat(NAME) FROM ZAZ_AREA"));
    ASSERT_TRUE(kept.step());
    EXPECT_EQ(kept.columnText(0), QStringLiteral("kept"));
}

// The store was open when its folder turned read-only: the file itself still takes writes, but no
// journal can be made beside it, which SQLite says as "unable to open database file".
TEST(ErrorTextTest, AFolderThatTurnedReadOnlyUnderAnOpenStoreIsSaidAsReadOnly)
{
    QTemporaryDir temp;
    const QString folder = temp.filePath(QStringLiteral("KIRN"));
    QDir().mkpath(folder);
    mapper::Database store(QDir(folder).filePath(QStringLiteral("store.sdb")));
    // Created while the folder is still writable, because making the table needs a journal too.
    store.execute(QStringLiteral("CREATE TABLE ZAZ_AREA (ID INTEGER PRIMARY KEY, NAME TEXT)"));
    // Declared after the store and the temporary folder, so it is destroyed before them, while
    // both still exist.
    ReadOnlyFolder readOnly(folder);
    // Without a folder that is really read-only the insert would succeed and the test would fail
    // for a reason that has nothing to do with the text.
    if (!readOnly.isReadOnly())
        GTEST_SKIP() << "no read-only folder can be made here";
    try {
        store.execute(QStringLiteral("INSERT INTO ZAZ_AREA (NAME) VALUES ('x')"));
        ADD_FAILURE() << "the store took the write";
    } catch (const mapper::SqliteError &error) {
        EXPECT_EQ(ErrorTextForPeople(error), kStorageReadOnlyText) << error.message().toStdString();
        EXPECT_TRUE(IsStorageFailure(error));
    }
}

TEST(ErrorTextTest, AStoreHeldByAnotherConnectionIsSaidAsBusy)
{
    QTemporaryDir folder;
    mapper::Database holder(folder.filePath(QStringLiteral("store.sdb")));
    holder.execute(QStringLiteral("CREATE TABLE VOSETTINGS (ID INTEGER PRIMARY KEY, LAST_SYNC_LOG TEXT)"));
    // Opened before the lock is taken, so that the refusal comes from the UPDATE and not from
    // opening the file.
    mapper::Database other(folder.filePath(QStringLiteral("store.sdb")));
    // The other connection gives up at once instead of waiting for the holder.
    sqlite3_busy_timeout(other.handle(), 0);
    // EXCLUSIVE takes the lock at once. A plain BEGIN would lock nothing until its first
    // statement, and the other connection's write would go through.
    holder.execute(QStringLiteral("BEGIN EXCLUSIVE"));
    try {
        // The table is empty, so no row would change, but the statement still has to ask for the
        // write lock and is refused there.
        other.execute(QStringLiteral("UPDATE VOSETTINGS SET LAST_SYNC_LOG = 'x'"));
        ADD_FAILURE() << "the store took the write";
    } catch (const mapper::SqliteError &error) {
        EXPECT_TRUE(IsStoreBusy(error));
        // A held store is a passing state, so it must not be classed with a full or read-only
        // storage.
        EXPECT_FALSE(IsStorageFailure(error));
        EXPECT_EQ(ErrorTextForPeople(error), kStoreBusyText);
    }
    holder.execute(QStringLiteral("ROLLBACK"));
}

} // namespace
} // namespace kirn
