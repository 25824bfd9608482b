/*
 * Checks that a guarded call turns whatever its action throws into a false result and one message
 * for the exception reporter, and that nothing thrown leaves it. Simple thrown values cover the
 * kinds of exception, and real SQLite files, one full and one damaged, cover how a store's refusal
 * is split: plain words for the reporter, SQLite's error number for the log. The reporter is
 * shared by the whole process and the ones set here mostly refer to local lists, so each test
 * removes its reporter before it ends.
 */
#include "app/guarded_call.h"

#include "app/error_text.h"
#include "fixtures/damaged_pages.h"
#include "fixtures/log_capture.h"
#include "helpers/error.h"
#include "platform/mapper/database.h"
#include "platform/mapper/statement.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace kirn {
namespace {

TEST(GuardedCallTest, AnExceptionIsReportedAndDoesNotLeave)
{
    struct Case {
        std::function<void()> action;
        QString reported;
    };
    // The rows stand for the three ways an exception can carry its text: the program's own Error,
    // a standard exception with what(), and a thrown value without any message, for which a fixed
    // text is reported.
    const Case cases[] = {
        { [] { throw Error(QStringLiteral("Item not found")); }, QStringLiteral("Item not found") },
        { [] { throw std::runtime_error("bad value"); }, QStringLiteral("bad value") },
        { [] { throw 42; }, QStringLiteral("unknown exception") },
    };
    QStringList reported;
    SetExceptionReporter([&](const QString &message) { reported << message; });
    for (const Case &c : cases)
        EXPECT_FALSE(GuardedCall(QStringLiteral("GuardedCallTest"), c.action));
    EXPECT_EQ(reported, QStringList({ cases[0].reported, cases[1].reported, cases[2].reported }));

    bool ran = false;
    EXPECT_TRUE(GuardedCall(QStringLiteral("GuardedCallTest"), [&] { ran = true; }));
    EXPECT_TRUE(ran);
    // Still the three messages from the failures above: a call that succeeds reports nothing.
    EXPECT_EQ(reported.size(), 3);

    // A reporter that fails itself is not allowed to let the error out either.
    SetExceptionReporter([](const QString &) { throw std::runtime_error("no dialog"); });
    EXPECT_FALSE(GuardedCall(QStringLiteral("GuardedCallTest"), [] { throw Error(QStringLiteral("x")); }));
    SetExceptionReporter({});
}

TEST(GuardedCallTest, AFullStorageIsToldInPlainWordsAndTheStatementStaysInTheLog)
{
    // A real store whose file may not grow any more, as on a device whose storage is full.
    QTemporaryDir folder;
    mapper::Database store(folder.filePath(QStringLiteral("full.sdb")));
    store.execute(QStringLiteral("CREATE TABLE VOSETTINGS (ID INTEGER PRIMARY KEY, LAST_SYNC_LOG TEXT)"));
    store.execute(QStringLiteral("INSERT INTO VOSETTINGS VALUES (1, 'kept')"));
    // The table already uses the first pages, so the cap leaves far less room than the 200000
    // characters below need.
    store.execute(QStringLiteral("PRAGMA max_page_count = 3"));

    LogCapture log;
    QStringList reported;
    SetExceptionReporter([&](const QString &message) { reported << message; });
    // The statement is made, bound and run inside the guarded action, so a refusal at any of these
    // steps is caught.
    const bool ran = GuardedCall(QStringLiteral("TControllerAccount.Save"), [&store] {
        mapper::Statement update(store, QStringLiteral("UPDATE VOSETTINGS SET LAST_SYNC_LOG = ? WHERE ID = 1"));
        update.bindText(1, QString(200000, QLatin1Char('x')));
        update.step();
    });
    SetExceptionReporter({});
    EXPECT_FALSE(ran);
    EXPECT_EQ(reported, QStringList({ kStorageFullText }));
    // 13 is SQLite's code for a full database. It is expected once, so the failure is neither lost
    // nor logged twice.
    EXPECT_EQ(log.linesWith(QStringLiteral("SQLite error 13")).size(), 1) << log.lines().join('\n').toStdString();

    // What was stored before is still there.
    mapper::Statement kept(store, QStringLiteral("SELECT LAST_SYNC_LOG FROM VOSETTINGS"));
    ASSERT_TRUE(kept.step());
    EXPECT_EQ(kept.columnText(0), QStringLiteral("kept"));
}

TEST(GuardedCallTest, ADamagedStoreIsToldInPlainWordsAndMarkedForTheNextStart)
{
    // A real store one of whose pages the device's storage has zeroed since it was opened.
    QTemporaryDir folder;
    const QString fileName = folder.filePath(QStringLiteral("KIRN.sdb"));
    {
        // The inner block closes the store before the file is changed, so that the row is in the
        // file and no open connection still holds the old page.
        mapper::Database store(fileName);
        store.execute(QStringLiteral("CREATE TABLE VOSETTINGS (ID INTEGER PRIMARY KEY, LAST_SYNC_LOG TEXT)"));
        store.execute(QStringLiteral("INSERT INTO VOSETTINGS VALUES (1, 'kept')"));
    }
    // Only the table's root page is zeroed. The schema stays readable, so SQLite still finds the
    // table and meets the damage when it reads the table itself.
    ASSERT_TRUE(ZeroPage(fileName, RootPageOf(fileName, QStringLiteral("VOSETTINGS"))));

    LogCapture log;
    QStringList reported;
    SetExceptionReporter([&](const QString &message) { reported << message; });
    mapper::Database store(fileName);
    const bool ran = GuardedCall(QStringLiteral("TControllerHome.BeforeEnterView"), [&store] {
        mapper::Statement read(store, QStringLiteral("SELECT LAST_SYNC_LOG FROM VOSETTINGS"));
        read.step();
    });
    SetExceptionReporter({});
    EXPECT_FALSE(ran);
    EXPECT_EQ(reported, QStringList({ kStoreDamagedText }));
    EXPECT_FALSE(reported.value(0).contains(QStringLiteral("SELECT")));
    // 11 is SQLite's code for a damaged database file.
    EXPECT_EQ(log.linesWith(QStringLiteral("SQLite error 11")).size(), 1) << log.lines().join('\n').toStdString();
    // The mark is a file of its own, so it outlasts this process.
    EXPECT_TRUE(QFileInfo::exists(mapper::damageMarkOf(fileName))) << "the next start must know";
}

} // namespace
} // namespace kirn
