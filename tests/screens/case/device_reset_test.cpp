// The reset of a busy device at logout: every file, item and device state goes together with the
// user's name and acceptance, or, when the program is killed on the way, nothing does. The killed
// program is this test program itself, started again with a filter that runs only the reset.
#include "busy_device_store.h"
#include "fixtures/store_folder.h"
#include "platform/mapper/database.h"
#include "platform/mapper/statement.h"
#include "screens/case/device_reset.h"

#include <QCoreApplication>
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <cstdio>

namespace kirn {
namespace {

// Carries "documents folder|kill point name" to the child process. Unset, it splits into one empty
// part, so a plain run of the test program skips Resetter.
const char *kResetKillVariable = "KIRN_RESET_KILL";
constexpr int kResetFiles = 40;
constexpr int kResetItemsPerFile = 20;

// What tells a reset device from an untouched one.
struct DeviceContent {
    qint64 files = 0;
    qint64 items = 0;
    qint64 fileStates = 0;
    QString user;
    qint64 accepted = 0;
    qint64 firstSyncDone = 0;
};

// Reads the database file through a Database of its own instead of objectStore, so it needs no
// application. Each call also runs SQLite's integrity check, which catches a damaged store whose
// counts still match.
DeviceContent contentOf(const QString &databaseFile)
{
    mapper::Database database(databaseFile);
    // The result of step() is not looked at: COUNT(*) always yields a row, while the settings and
    // sync queries rely on their row being there. COALESCE covers a NULL column only.
    auto value = [&database](const QString &sql) {
        mapper::Statement statement(database, sql);
        statement.step();
        return statement.columnText(0);
    };
    DeviceContent content;
    content.files = value(QStringLiteral("SELECT COUNT(*) FROM ZAZ_FILE")).toLongLong();
    content.items = value(QStringLiteral("SELECT COUNT(*) FROM ZAZ_AREA_ITEM")).toLongLong();
    content.fileStates = value(QStringLiteral("SELECT COUNT(*) FROM VOFILE_STATE")).toLongLong();
    content.user = value(QStringLiteral("SELECT COALESCE(USERNAME, '') FROM VOSETTINGS"));
    content.accepted
        = value(QStringLiteral("SELECT COALESCE(IS_USER_AND_PASSWORD_CORRECT, 0) FROM VOSETTINGS")).toLongLong();
    content.firstSyncDone
        = value(QStringLiteral("SELECT COALESCE(IS_FIRST_SYNC_DONE, 0) FROM VOSYNC_STATE")).toLongLong();
    EXPECT_EQ(value(QStringLiteral("PRAGMA integrity_check")), QStringLiteral("ok"));
    return content;
}

// Where the killed reset says it is going on and waits for its end.
struct KillPoint {
    const char *name;
    int operation; // SQLITE_DELETE or SQLITE_UPDATE
    const char *table; // of the write that stops the reset
    // Counted from 1, over the whole reset.
    int occurrence; // the how-manieth such write
};

// With 40 files of 20 items, AmongTheItems stops at delete 400 of 800 and AmongTheDeviceStates at
// the 40th state. A smaller fill than these constants would leave a point unreached.
const KillPoint kResetKillPoints[] = {
    { "AmongTheFirstClasses", SQLITE_DELETE, "ZAZ_FILE", 1 },
    { "AmongTheItems", SQLITE_DELETE, "ZAZ_AREA_ITEM", kResetFiles *kResetItemsPerFile / 2 },
    { "AmongTheDeviceStates", SQLITE_DELETE, "VOFILE_STATE", kResetFiles },
    { "WritingTheSettings", SQLITE_UPDATE, "VOSETTINGS", 1 },
};

} // namespace

// The killed reset: runs the reset of the store in the documents folder given and stops at the
// kill point named, saying so.
TEST(DeviceResetKillTest, Resetter)
{
    const QStringList parts = qEnvironmentVariable(kResetKillVariable).split(QLatin1Char('|'));
    if (parts.size() != 2)
        GTEST_SKIP() << "runs only as the reset of AResetKilledOnTheWayLeavesTheDeviceUntouched";
    // Static, as is the counter below, because the hook is a plain C function pointer and its
    // lambda can capture nothing.
    static const KillPoint *point = nullptr;
    for (const KillPoint &candidate : kResetKillPoints)
        if (parts.at(1) == QLatin1String(candidate.name))
            point = &candidate;
    ASSERT_NE(point, nullptr);
    StoreFolder folder(parts.at(0));
    TLocalDatabase store(folder.setup);
    objectStore = &store;
    TVOApplication app;
    app.StartupObject().CheckSettings();
    app.StartupObject().CheckAnchorObject();
    static int seen = 0;
    // SQLite calls this hook for each row written, but not for rows removed by its truncate
    // optimisation (a DELETE without WHERE). The delete points therefore need a reset that deletes
    // row by row.
    sqlite3_update_hook(
        store.SQLiteAdapter().handle(),
        [](void *, int operation, const char *, const char *table, sqlite3_int64) {
            // The order of the conditions matters: seen grows only once operation and table both
            // match, so other writes do not shift the occurrence.
            if (operation == point->operation && qstrcmp(table, point->table) == 0 && ++seen == point->occurrence) {
                std::fputs("RESETTING\n", stdout);
                // Standard output is a pipe here and thus buffered; without the flush the parent
                // would not see the line during the sleep.
                std::fflush(stdout);
                // Sleeping inside the hook holds the write statement open, so the kill lands in
                // the middle of it. If no kill comes within 60 seconds, the reset runs on to FAIL.
                QThread::sleep(60);
            }
        },
        nullptr);
    ResetDevice(app, QStringLiteral("http://127.0.0.1:9"), QString(), QString());
    FAIL() << "the reset was not killed";
}

class DeviceResetKillTest : public testing::TestWithParam<KillPoint> { };

TEST_P(DeviceResetKillTest, AResetKilledOnTheWayLeavesTheDeviceUntouched)
{
    StoreFolder folder;
    {
        // The scope closes this store before the child process opens the same file.
        TLocalDatabase store(folder.setup);
        objectStore = &store;
        FillBusyDevice(folder.documentsFolder(), kResetFiles, kResetItemsPerFile);
        objectStore = nullptr;
    }
    const DeviceContent before = contentOf(folder.databaseFile());
    ASSERT_EQ(before.files, kResetFiles);
    ASSERT_EQ(before.items, kResetFiles * kResetItemsPerFile);
    ASSERT_EQ(before.user, kBusyDeviceUser);

    QProcess resetter;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(kResetKillVariable),
        folder.documentsFolder() + QLatin1Char('|') + QString::fromLatin1(GetParam().name));
    resetter.setProcessEnvironment(environment);
    // The filter matches the plain test alone: the parameterised ones carry the KillPoints/
    // prefix, so the child cannot start further children.
    resetter.start(
        QCoreApplication::applicationFilePath(), { QStringLiteral("--gtest_filter=DeviceResetKillTest.Resetter") });
    ASSERT_TRUE(resetter.waitForStarted());
    QByteArray output;
    // The text may arrive in pieces, so it is gathered until complete. A child that ends early
    // also ends the loop, and its output becomes the failure message.
    while (!output.contains("RESETTING") && resetter.state() == QProcess::Running) {
        resetter.waitForReadyRead(1000);
        output += resetter.readAllStandardOutput();
    }
    ASSERT_TRUE(output.contains("RESETTING")) << output.toStdString();
    // The child gets no chance to roll back; a half-done reset can only be undone when contentOf
    // next opens the file.
    resetter.kill(); // SIGKILL
    ASSERT_TRUE(resetter.waitForFinished());
    EXPECT_EQ(resetter.exitStatus(), QProcess::CrashExit);

    const DeviceContent after = contentOf(folder.databaseFile());
    EXPECT_EQ(after.files, before.files);
    EXPECT_EQ(after.items, before.items);
    EXPECT_EQ(after.fileStates, before.fileStates);
    EXPECT_EQ(after.user, before.user);
    // Compared with 1 and not with the earlier value, so a fill that never set these flags fails
    // too.
    EXPECT_EQ(after.accepted, 1);
    EXPECT_EQ(after.firstSyncDone, 1);
}

INSTANTIATE_TEST_SUITE_P(KillPoints, DeviceResetKillTest, testing::ValuesIn(kResetKillPoints),
    [](const testing::TestParamInfo<KillPoint> &info) { return std::string(info.param.name); });

TEST(DeviceResetTest, AResetEmptiesTheDeviceAndForgetsTheUserButKeepsTheServerAddress)
{
    StoreFolder folder;
    TLocalDatabase store(folder.setup);
    objectStore = &store;
    FillBusyDevice(folder.documentsFolder(), kResetFiles, kResetItemsPerFile);
    {
        TVOApplication app;
        app.StartupObject().CheckSettings();
        app.StartupObject().CheckAnchorObject();
        ResetDevice(app, QStringLiteral("http://127.0.0.1:9"), QString(), QString());
        EXPECT_EQ(app.Settings()->Username(), QString());
        EXPECT_FALSE(app.Settings()->IsUserAndPasswordCorrect());
    }
    objectStore = nullptr;
    const DeviceContent after = contentOf(folder.databaseFile());
    EXPECT_EQ(after.files, 0);
    EXPECT_EQ(after.items, 0);
    EXPECT_EQ(after.fileStates, 0);
    // An empty and a null QString compare equal, so the '' from COALESCE passes.
    EXPECT_EQ(after.user, QString());
    EXPECT_EQ(after.accepted, 0);
    EXPECT_EQ(after.firstSyncDone, 0);
    mapper::Database database(folder.databaseFile());
    mapper::Statement url(database, QStringLiteral("SELECT PORTAL_URL FROM VOSETTINGS"));
    url.step();
    EXPECT_EQ(url.columnText(0), QStringLiteral("http://127.0.0.1:9"));
}

} // namespace kirn
