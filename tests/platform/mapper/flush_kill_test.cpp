// A flush killed in the middle leaves the database as it was before the flush. The killed writer
// is this test program itself, started again with a filter that runs only the writer.
#include "platform/mapper/database.h"
#include "platform/mapper/database_manager.h"
#include "platform/mapper/object_manager.h"
#include "platform/mapper/statement.h"
#include "test_entities.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <cstdio>

using namespace mappertest;

namespace {

// Carries the path of the database from the killing test to the writer process. In an ordinary run
// it is not set, and the writer skips itself.
const char *kDatabaseVariable = "KIRN_FLUSH_KILL_DATABASE";
constexpr int kItems = 10000;
constexpr int kRowsBeforeSignal = kItems / 2;

// The items are only handed to the manager here; nothing is written until the caller flushes.
void saveItems(ObjectManager &manager, int count, const QString &prefix)
{
    for (int i = 0; i < count; ++i) {
        auto *item = new Item;
        item->name = prefix + QString::number(i);
        item->value = i;
        manager.save(raw(item));
    }
}

qint64 itemRows(Database &database)
{
    Statement count(database, QStringLiteral("SELECT COUNT(*) FROM ITEM"));
    count.step();
    return count.columnInt64(0);
}

} // namespace

// The writer: saves 10,000 items and flushes them; halfway through it says so and waits to be killed.
TEST(FlushKillTest, Writer)
{
    const QByteArray fileName = qgetenv(kDatabaseVariable);
    if (fileName.isEmpty())
        GTEST_SKIP() << "runs only as the writer of KilledFlushLeavesTheStateBeforeIt";
    Database database(QString::fromUtf8(fileName));
    ObjectManager manager(database, testMappings());
    saveItems(manager, kItems, QStringLiteral("new "));
    // The hook must convert to a plain C function pointer, so the lambda cannot capture anything
    // and the counter has to be static.
    static int rows = 0;
    sqlite3_update_hook(
        database.handle(),
        [](void *, int, const char *, const char *, sqlite3_int64) {
            if (++rows == kRowsBeforeSignal) {
                std::fputs("FLUSHING\n", stdout);
                // Output to a pipe is normally buffered in blocks, so without this flush the line
                // would stay in the writer while it sleeps.
                std::fflush(stdout);
                // Sleeping inside the hook halts the flush at row 5,000 of 10,000. If no kill
                // arrives, the flush runs on and the writer fails below.
                QThread::sleep(60);
            }
        },
        nullptr);
    manager.flush();
    FAIL() << "the writer was not killed";
}

TEST(FlushKillTest, KilledFlushLeavesTheStateBeforeIt)
{
    QTemporaryDir folder;
    const QString fileName = folder.filePath(QStringLiteral("store.sdb"));
    {
        // The inner scope closes this connection before the writer opens the same file.
        Database database(fileName);
        DatabaseManager(database, testMappings().tables()).buildDatabase();
        ObjectManager manager(database, testMappings());
        saveItems(manager, 3, QStringLiteral("old "));
        manager.flush();
    }

    QProcess writer;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(kDatabaseVariable), fileName);
    writer.setProcessEnvironment(environment);
    writer.start(QCoreApplication::applicationFilePath(), { QStringLiteral("--gtest_filter=FlushKillTest.Writer") });
    ASSERT_TRUE(writer.waitForStarted());
    QByteArray output;
    // The output is collected because the word may arrive in pieces. The loop also ends when the
    // writer exits, so a writer that fails early leads to the assertion below and not to an
    // endless wait.
    while (!output.contains("FLUSHING") && writer.state() == QProcess::Running) {
        writer.waitForReadyRead(1000);
        output += writer.readAllStandardOutput();
    }
    ASSERT_TRUE(output.contains("FLUSHING")) << output.toStdString();
    writer.kill(); // SIGKILL
    ASSERT_TRUE(writer.waitForFinished());
    // A crash exit shows that the kill ended the writer, not its own normal return.
    EXPECT_EQ(writer.exitStatus(), QProcess::CrashExit);

    Database database(fileName);
    // SQLite discards the unfinished transaction when the file is used again, so the three old
    // items remain, not 5,003 or 10,003.
    EXPECT_EQ(itemRows(database), 3);
    Statement check(database, QStringLiteral("PRAGMA integrity_check"));
    ASSERT_TRUE(check.step());
    EXPECT_EQ(check.columnText(0), QStringLiteral("ok"));
}
