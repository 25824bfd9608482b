/*
 * Runs statements against a real SQLite file in a temporary folder to check that bound values
 * return unchanged, that a reset statement can run again, and that failures arrive as SqliteError.
 * The fixture is built anew for each test, so table T starts out empty.
 */
#include "platform/mapper/database.h"
#include "platform/mapper/sqlite_error.h"
#include "platform/mapper/statement.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace kirn::mapper;

namespace {

class StatementTest : public testing::Test {
protected:
    StatementTest()
        : database(folder.filePath(QStringLiteral("store.sdb")))
    {
        database.execute(QStringLiteral("CREATE TABLE T (V)"));
    }

    // V is declared without a type, so SQLite converts nothing and the stored kind is the one that
    // was bound. Clearing T first leaves exactly one row to read.
    SqlValue roundTrip(const SqlValue &value)
    {
        database.execute(QStringLiteral("DELETE FROM T"));
        Statement insert(database, QStringLiteral("INSERT INTO T (V) VALUES (?)"));
        insert.bind(1, value);
        insert.execute();
        Statement select(database, QStringLiteral("SELECT V FROM T"));
        EXPECT_TRUE(select.step());
        return select.column(0);
    }

    // The order matters: the database needs the folder's path when it is built, and must be
    // destroyed before the folder.
    QTemporaryDir folder;
    Database database;
};

} // namespace

TEST_F(StatementTest, EveryKindOfValueComesBackUnchanged)
{
    // -9007199254740993 is -(2^53 + 1), which a double cannot hold, so a detour through double
    // would show. The byte array needs its explicit length because it starts with a zero byte.
    const SqlValue values[] = {
        std::monostate {},
        qint64(0),
        qint64(-9007199254740993LL),
        0.1,
        -1.5e300,
        QStringLiteral(""),
        QStringLiteral("Ünïcødé \u20AC and 'quotes' \"double\" ; DROP TABLE T; --"),
        QString(QChar(0xD83D)) + QChar(0xDE00), // a surrogate pair
        QByteArray("\0\1\2", 3),
    };
    for (const SqlValue &value : values)
        EXPECT_EQ(roundTrip(value), value) << describe(value).toStdString();
}

TEST_F(StatementTest, AnEmptyTextIsNotNull)
{
    EXPECT_EQ(roundTrip(QString()), SqlValue(QStringLiteral("")));
}

TEST_F(StatementTest, ResetRunsTheStatementAgainWithNewParameters)
{
    Statement insert(database, QStringLiteral("INSERT INTO T (V) VALUES (?)"));
    for (int i = 1; i <= 3; ++i) {
        insert.reset();
        insert.bindInt64(1, i);
        insert.execute();
    }
    // The rows 1, 2 and 3 give the sum 6 and the count 3. An aggregate without GROUP BY yields one
    // row, so the second step finds none.
    Statement sum(database, QStringLiteral("SELECT SUM(V), COUNT(*) FROM T"));
    ASSERT_TRUE(sum.step());
    EXPECT_EQ(sum.columnInt64(0), 6);
    EXPECT_EQ(sum.columnInt64(1), 3);
    EXPECT_FALSE(sum.step());
}

TEST_F(StatementTest, AFailedStepRaisesAndTheStatementCanRunAgain)
{
    database.execute(QStringLiteral("CREATE TABLE U (K INTEGER PRIMARY KEY)"));
    Statement insert(database, QStringLiteral("INSERT INTO U (K) VALUES (?)"));
    insert.bindInt64(1, 1);
    insert.execute();
    insert.reset();
    // Key 1 is already stored, so this run breaks the primary key.
    insert.bindInt64(1, 1);
    EXPECT_THROW(insert.execute(), SqliteError);
    insert.reset();
    insert.bindInt64(1, 2);
    EXPECT_NO_THROW(insert.execute());
}

TEST_F(StatementTest, SqlThatSqliteRejectsRaisesWithTheText)
{
    try {
        Statement broken(database, QStringLiteral("SELECT FROM nothing"));
        // Reached only if the constructor accepted the text, since the error is expected there and
        // not at a later step.
        FAIL();
    } catch (const SqliteError &error) {
        EXPECT_TRUE(error.message().contains(QStringLiteral("SELECT FROM nothing")));
    }
}
