// A restart after a synchronisation changes nothing: after every kind of run (the welcome screen's
// first one, Sync All and Sync Files on the synchronisation screen, a run at start as "--sync files"
// asks for, and a round that sends a changed file and takes it back), the built program started as
// a new process on the same store keeps every item's hash, every file's time stamp and every
// file's changed mark, and no file is marked changed.
#include "app/controls/veltrin_edit.h"
#include "app/presentation_controller.h"
#include "fixtures/recording_dialogs.h"
#include "fixtures/tap.h"
#include "look_device.h"
#include "sync/test_server_process.h"

#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace kirn {
namespace {

const QString kInstaller = QStringLiteral("ina.installer");
const QString kInstallerPassword = QStringLiteral("Install&Pass+1");

// What a start alone must never change.
const QString kStartState = QStringLiteral(
    "SELECT 'item ' || ZAZ_AreaItem_ID || ' ' || quote(AREA_ITEM_HASH_ID) FROM ZAZ_AREA_ITEM "
    "UNION ALL SELECT 'file ' || ZAZ_File_ID || ' ' || quote(LAST_MODIFIED_DATE) || ' ' || quote(HISTORY) "
    "FROM ZAZ_FILE "
    "UNION ALL SELECT 'mark ' || FILE_OID || ' ' || quote(IS_MODIFIED) FROM VOFILE_STATE ORDER BY 1");

class RestartAfterSyncTest : public testing::Test {
protected:
    TViewEnum currentView() { return device.program().application().PresentationController().GetCurrentView(); }

    bool waitForHome()
    {
        return device.waitFor([&] { return currentView() == TViewEnum::Home; }, 60000);
    }

    void tap(const QString &objectName) { TapNamed(device, objectName); }
    void type(const QString &objectName, const QString &text) { TypeInto(device, objectName, text); }

    void welcomeFirstSynchronisation()
    {
        device.start();
        ASSERT_TRUE(
            device.waitFor([&] { return device.find<TVeltrinEdit>(QStringLiteral("edtUsername")) != nullptr; }));
        type(QStringLiteral("edtURL"), server.url());
        type(QStringLiteral("edtUsername"), kInstaller);
        type(QStringLiteral("edtPassword"), kInstallerPassword);
        tap(QStringLiteral("btnFinalizeAccountSetup"));
        ASSERT_TRUE(waitForHome()) << dialogs.texts.join(QLatin1Char('\n')).toStdString();
    }

    // Home's Sync, then the run button; waits for the run's end and closes the screen.
    void runOnSynchronisationScreen(const QString &button)
    {
        device.start();
        ASSERT_TRUE(waitForHome());
        tap(QStringLiteral("btnSync"));
        tap(button);
        ASSERT_TRUE(device.waitFor([&] {
            return device.find<QWidget>(QStringLiteral("btnCloseThisWindow")) != nullptr;
        })) << "the run did not end";
        auto *result = device.find<QLabel>(QStringLiteral("lblSuccess"));
        ASSERT_NE(result, nullptr);
        EXPECT_EQ(result->text(), QStringLiteral("success"));
        tap(QStringLiteral("btnCloseThisWindow"));
        ASSERT_TRUE(waitForHome());
    }

    void runAtStart()
    {
        device.start(TSyncRunKind::Files);
        ASSERT_TRUE(device.waitFor([&] { return device.runDone; })) << "the run at start did not end";
        EXPECT_TRUE(device.runSucceeded);
    }

    RecordingDialogs dialogs;
    TestServerProcess server;
    LookDevice device;
};

TEST_F(RestartAfterSyncTest, ARestartAfterAnyKindOfSynchronisationMarksNothingAndChangesNothing)
{
    ASSERT_TRUE(server.isListening());
    const struct {
        const char *name;
        std::function<void()> run;
    } kRuns[] = {
        { "the welcome screen's first synchronisation", [this] { welcomeFirstSynchronisation(); } },
        { "Sync All on the synchronisation screen", [this] { runOnSynchronisationScreen(QStringLiteral("btnOk")); } },
        { "Sync Files on the synchronisation screen",
            [this] { runOnSynchronisationScreen(QStringLiteral("btnSyncFiles")); } },
        { "a synchronisation of the files at start", [this] { runAtStart(); } },
        { "a round that sends a changed file and takes it back",
            [this] {
                device.execute(QStringLiteral("UPDATE VOFILE_STATE SET IS_MODIFIED = 1 WHERE rowid = "
                                              "(SELECT MIN(rowid) FROM VOFILE_STATE)"));
                runOnSynchronisationScreen(QStringLiteral("btnSyncFiles"));
            } },
    };
    for (const auto &run : kRuns) {
        SCOPED_TRACE(run.name);
        run.run();
        if (HasFatalFailure())
            return;
        device.stop();
        const QString afterRun = device.stored(kStartState);
        ASSERT_FALSE(afterRun.isEmpty());
        EXPECT_EQ(device.stored(QStringLiteral("SELECT COUNT(*) FROM VOFILE_STATE WHERE IS_MODIFIED = 1")),
            QStringLiteral("0"))
            << "after the run itself";
        const QString failure = device.startProgramProcess();
        ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
        EXPECT_EQ(device.stored(kStartState).toStdString(), afterRun.toStdString());
    }
}

} // namespace
} // namespace kirn
