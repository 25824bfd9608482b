/*
 * Opens transactions and read batches on a real database file, lets scopes end in different ways,
 * and compares what remains in a one-column table. The fixture creates the table in a temporary
 * folder; insert and count go through the same Database object, so they run inside whatever
 * transaction is open at that moment. A test therefore has to close its scopes before the row
 * count tells what was kept.
 */
#include "platform/mapper/database.h"
#include "platform/mapper/statement.h"
#include "platform/mapper/transaction.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace kirn::mapper;

namespace {

class TransactionTest : public testing::Test {
protected:
    TransactionTest()
        : database(folder.filePath(QStringLiteral("store.sdb")))
    {
        database.execute(QStringLiteral("CREATE TABLE T (V INTEGER)"));
    }

    void insert(qint64 value)
    {
        Statement statement(database, QStringLiteral("INSERT INTO T (V) VALUES (?)"));
        statement.bindInt64(1, value);
        statement.execute();
    }

    qint64 count()
    {
        Statement statement(database, QStringLiteral("SELECT COUNT(*) FROM T"));
        statement.step();
        return statement.columnInt64(0);
    }

    // Must stay declared before database: the constructor asks it for the file path, and members
    // are destroyed in reverse order, so the database goes before its folder is removed.
    QTemporaryDir folder;
    Database database;
};

} // namespace

TEST_F(TransactionTest, CommitKeepsAndLeavingWithoutCommitRollsBack)
{
    {
        Transaction transaction(database);
        insert(1);
        transaction.commit();
    }
    EXPECT_EQ(count(), 1);
    EXPECT_FALSE(database.inTransaction());
    try {
        Transaction transaction(database);
        insert(2);
        insert(3);
        // Unwinding destroys the transaction before the handler runs, so rows 2 and 3 are already
        // gone when count is read.
        throw std::runtime_error("failure in the middle");
    } catch (const std::runtime_error &) {
    }
    EXPECT_EQ(count(), 1);
    EXPECT_FALSE(database.inTransaction());
}

TEST_F(TransactionTest, AnInnerRollbackKeepsTheOuterWork)
{
    Transaction outer(database);
    insert(1);
    {
        Transaction inner(database);
        insert(2);
    }
    // Leaving the inner scope undid row 2 but left the outer transaction open with row 1 in it.
    EXPECT_TRUE(database.inTransaction());
    outer.commit();
    EXPECT_EQ(count(), 1);
}

TEST_F(TransactionTest, AReadBatchEndsByReleaseAndKeepsWhatWasCommittedWithinIt)
{
    for (const bool endedByHand : { true, false }) {
        SCOPED_TRACE(endedByHand);
        database.execute(QStringLiteral("DELETE FROM T"));
        {
            ReadBatch batch(database);
            EXPECT_TRUE(database.inTransaction());
            {
                Transaction kept(database);
                insert(1);
                kept.commit();
            }
            {
                Transaction dropped(database);
                insert(2);
            }
            // The first pass ends the batch by hand and then lets the destructor meet an ended
            // batch; the second leaves the ending to the destructor.
            if (endedByHand)
                batch.end();
        }
        EXPECT_FALSE(database.inTransaction());
        EXPECT_EQ(count(), 1);
    }
}
