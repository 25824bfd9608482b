// The stage loop of a synchronisation run against the test server: the recorded events of a
// failed login, of an ignorable stage that keeps failing, of a stage that fails for good after its
// retries, of an empty list and of a stage that raises.
#include "fixtures/run_events_until.h"
#include "sync_run_fixture.h"

#include <QDir>
#include <QFile>

namespace kirn {
namespace {

using S = TVLXSyncStage;

// Lines ending in "*" match every line with that beginning.
void ExpectEvents(const QStringList &actual, const QStringList &expected)
{
    // Sizes are compared first because ASSERT_EQ leaves this helper on a mismatch, which keeps
    // actual.at(i) in range below. It leaves only the helper, so the calling test carries on with
    // its remaining checks.
    ASSERT_EQ(actual.size(), expected.size()) << actual.join(QLatin1Char('\n')).toStdString();
    for (qsizetype i = 0; i < expected.size(); ++i) {
        const QString &want = expected.at(i);
        // For "progress vlxssPostDownloadActivities Exception: *" the star is chopped off and the
        // rest must be the beginning of the event. A line without a final star must match exactly.
        const bool ok = want.endsWith(QLatin1Char('*')) ? actual.at(i).startsWith(want.chopped(1)) : actual.at(i) == want;
        EXPECT_TRUE(ok) << "event " << i << ": " << actual.at(i).toStdString() << " instead of " << want.toStdString();
    }
}

// Each test gets a newly built fixture, so its store, server object and event list are not shared
// with other tests.
class SyncRunTest : public SyncRunFixture {};

TEST_F(SyncRunTest, AFailedLoginEndsTheRunAtOnceWithoutRetry)
{
    auto run = makeRun({ S::vlxssConnect, S::vlxssGetUser, S::vlxssDisConnect }, QStringLiteral("wrong"));
    runToEnd(*run);
    // After the kind come the last stage, the current stage and the ok flag. The last stage is
    // still vlxssNone on the end line, whereas a login that succeeds ends with "end vlxssConnect
    // vlxssConnect 1".
    ExpectEvents(events,
        { "start vlxssNone vlxssConnect 0", "progress vlxssConnect Finally failed. Cannot ignore this error. 0",
            "end vlxssNone vlxssConnect 0", "done" });
    EXPECT_FALSE(run->Success());
    EXPECT_FALSE(run->isConnected);
    EXPECT_EQ(run->errorString, QStringLiteral("Username or Password is invalid!"));
    // One token request proves that the login was not repeated although maxRetryCount was left at
    // its default, and no user request proves that the next stage was not entered.
    EXPECT_EQ(countRequests("POST", "/vlx/v1/Tokens/Token"), 1);
    EXPECT_EQ(countRequests("GET", "/vlx/v1/Users/User"), 0);
    app.StartupObject().ReloadSettings();
    EXPECT_FALSE(app.Settings()->IsUserAndPasswordCorrect());
}

TEST_F(SyncRunTest, OnlyTheServersRefusalOfTheCredentialsSignsTheWorkerOut)
{
    struct Case {
        // Shown in the failure trace, and also compared below to pick out the row whose login
        // succeeds.
        const char *name;
        nlohmann::json fault; // of the login; null: none
        QString password;
        bool serverDown;
        bool signedIn;
    };
    const nlohmann::json login = { { "method", "POST" }, { "path", "/vlx/v1/Tokens/Token" } };
    // Copies the method and path of the login request and adds the answer, so the faults differ
    // only in status and body.
    const auto loginAnswer = [&login](int status, const char *body) {
        nlohmann::json fault = login;
        fault["status"] = status;
        fault["body"] = body;
        return fault;
    };
    // The status alone does not decide: both 400 rows use the right password, yet only the body
    // "Invalid user or password." is expected to clear the stored flag.
    const Case cases[] = {
        { "accepted", nullptr, kInstallerPassword, false, true },
        { "wrong password (401)", nullptr, QStringLiteral("wrong"), false, false },
        { "refusal in words", loginAnswer(400, "Invalid user or password."), kInstallerPassword, false, false },
        { "server not listening", nullptr, kInstallerPassword, true, true },
        { "server failure (503)", loginAnswer(503, "Service Unavailable"), kInstallerPassword, false, true },
        { "bad request of another kind", loginAnswer(400, "Request body too large"), kInstallerPassword, false, true },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Every row must start from a stored true. Without this reset, "server not listening"
        // would start with the false left by "refusal in words" and miss its expected true.
        app.StartupObject().ReloadSettings();
        app.Settings()->SetIsUserAndPasswordCorrect(true);
        store.ObjectManager()->SaveOrUpdate(app.Settings());
        store.ObjectManager()->Flush();
        // A fault left from an earlier row would otherwise answer this row's login too.
        server.clearFaults();
        if (!c.fault.is_null())
            server.addFault(c.fault);
        const QString address = c.serverDown ? QStringLiteral("http://127.0.0.1:1") : server.url();
        // Built here instead of through makeRun, which always takes the address of the running
        // test server.
        TVLXSyncThread run(address, kInstallerName, c.password);
        run.SetStages({ S::vlxssConnect, S::vlxssDisConnect });
        bool ended = false;
        run.SetOnDone([&ended](TVLXSyncThread *) { ended = true; });
        run.Execute();
        ASSERT_TRUE(RunEventsUntil([&ended] { return ended; }, 120000));
        // The accepted row expects true although its list ends with vlxssDisConnect, so
        // isConnected is not a sign that the session is still open. The std::string makes this a
        // comparison of text, not of pointers.
        EXPECT_EQ(run.isConnected, c.name == std::string("accepted"));
        // What the next start reads.
        store.ClearObjectManager();
        app.StartupObject().ReloadSettings();
        EXPECT_EQ(app.Settings()->IsUserAndPasswordCorrect(), c.signedIn);
    }
}

TEST_F(SyncRunTest, AnIgnorableStageFailsAfterItsRetriesAndTheRunGoesOn)
{
    server.addFault({ { "method", "PUT" }, { "path", "/vlx/v1/FileActivities/Activity" }, { "status", 500 } });
    auto run = makeRun({ S::vlxssConnect, S::vlxssPostDownloadActivities, S::vlxssDisConnect });
    // One retry means two attempts. With a single file, each attempt sends one PUT, which gives
    // the 2 requests counted below.
    run->maxRetryCount = 1;
    run->fileIDs = QStringList { kSeedFile1 };
    run->fileTypes = QStringList { QStringLiteral("SiteAssessmentData") };
    runToEnd(*run);
    const QString reconnect = QStringLiteral("progress vlxssPostDownloadActivities Security Manager: Cloud Server Connecting... 0");
    // A reconnect is reported under the name of the failing stage, not as vlxssConnect. The 1 on
    // its end line therefore tells that the login worked; the stage's own failure is the later end
    // line with 0.
    ExpectEvents(events,
        { "start vlxssNone vlxssConnect 0", "end vlxssConnect vlxssConnect 1",
            "start vlxssConnect vlxssPostDownloadActivities 0",
            // first attempt and its reconnect
            "progress vlxssPostDownloadActivities Exception: *", reconnect,
            "start vlxssPostDownloadActivities vlxssPostDownloadActivities 0",
            "end vlxssPostDownloadActivities vlxssPostDownloadActivities 1",
            // the one retry and its reconnect
            "progress vlxssPostDownloadActivities Exception: *", reconnect,
            "start vlxssPostDownloadActivities vlxssPostDownloadActivities 0",
            "end vlxssPostDownloadActivities vlxssPostDownloadActivities 1",
            "progress vlxssPostDownloadActivities Operation Failed repeatedly. Issue can be ignored. Continuing... 0",
            "end vlxssPostDownloadActivities vlxssPostDownloadActivities 0",
            "start vlxssPostDownloadActivities vlxssDisConnect 0", "end vlxssDisConnect vlxssDisConnect 1", "done" });
    EXPECT_TRUE(run->Success()) << "the last stage succeeded";
    EXPECT_EQ(countRequests("PUT", "/vlx/v1/FileActivities/Activity"), 2);
    // The index has moved one past the last entry: three stages have indexes 0 to 2.
    EXPECT_EQ(run->CurrentStageIndex(), 3);
}

TEST_F(SyncRunTest, AStageThatAlwaysFailsRunsElevenTimesWithALoginAfterEachAndStopsTheRun)
{
    server.addFault({ { "method", "GET" }, { "path", "/vlx/v1/Files/AssignedFiles" }, { "status", 500 } });
    // maxRetryCount keeps its default here, and the 11 requests below are the first attempt plus
    // 10 retries.
    auto run = makeRun({ S::vlxssConnect, S::vlxssGetFiles, S::vlxssDisConnect });
    runToEnd(*run);
    EXPECT_FALSE(run->Success());
    // The stage's own error, not the empty text of the last successful reconnect.
    EXPECT_TRUE(run->errorString.startsWith(QStringLiteral("Exception: "))) << run->errorString.toStdString();
    EXPECT_EQ(countRequests("GET", "/vlx/v1/Files/AssignedFiles"), 11);
    // Each of the 11 reconnects drops the old token before it logs in again; the disconnect stage
    // would have made it 12.
    EXPECT_EQ(countRequests("DELETE", "/vlx/v1/Tokens/Token"), 11) << "the disconnect stage never runs";
    // One login from the connect stage plus 11 from the reconnects, as the last failed attempt is
    // followed by a reconnect too.
    EXPECT_EQ(countRequests("POST", "/vlx/v1/Tokens/Token"), 12);
    // Guards the index size() - 3 on the next line.
    ASSERT_GE(events.size(), 3);
    EXPECT_EQ(events.at(events.size() - 3), QStringLiteral("progress vlxssGetFiles Finally failed. Cannot ignore this error. 0"));
    EXPECT_EQ(events.at(events.size() - 2), QStringLiteral("end vlxssGetFiles vlxssGetFiles 0"));
    EXPECT_EQ(events.last(), QStringLiteral("done"));
    EXPECT_EQ(events.filter(QStringLiteral("Security Manager")).size(), 11);
    EXPECT_TRUE(events.filter(QStringLiteral("vlxssDisConnect")).isEmpty());
    app.StartupObject().ReloadSettings();
    EXPECT_FALSE(app.Settings()->GetSyncState()->IsFilesDownloaded());
}

TEST_F(SyncRunTest, AnEmptyListRaisesNoStageEventAndFails)
{
    auto run = makeRun({});
    runToEnd(*run);
    ExpectEvents(events, { "done" });
    EXPECT_FALSE(run->Success());
    const QStringList log = folder.takeLog();
    // The wake lock is taken and released even when there is no stage to run.
    EXPECT_TRUE(StoreFolder::contains(log, QStringLiteral("AcquireWakeLock")));
    EXPECT_TRUE(StoreFolder::contains(log, QStringLiteral("ReleaseWakeLock")));
}

TEST_F(SyncRunTest, AnEntryWithoutBodyFailsAndStopsTheRun)
{
    auto run = makeRun({ S::vlxssConnect, S::vlxssNone, S::vlxssDisConnect });
    // Even with no retries, the single failed attempt is followed by one reconnect, which the
    // expected events show.
    run->maxRetryCount = 0;
    runToEnd(*run);
    ExpectEvents(events,
        { "start vlxssNone vlxssConnect 0", "end vlxssConnect vlxssConnect 1", "start vlxssConnect vlxssNone 0",
            "progress vlxssNone Security Manager: Cloud Server Connecting... 0", "start vlxssNone vlxssNone 0",
            "end vlxssNone vlxssNone 1", "progress vlxssNone Finally failed. Cannot ignore this error. 0",
            "end vlxssNone vlxssNone 0", "done" });
    EXPECT_FALSE(run->Success());
}

TEST_F(SyncRunTest, AStageThatRaisesEndsTheRunWithItsMessage)
{
    // The value-list folder cannot be made: a file has its name.
    QDir().mkpath(QDir(folder.documentsFolder()).filePath(QStringLiteral("KIRN")));
    QFile blocker(QDir(folder.documentsFolder()).filePath(QStringLiteral("KIRN/CSV")));
    // Opening for writing creates the file. The test must stop if that fails, since the stage
    // could then make its folder and not raise.
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    auto run = makeRun({ S::vlxssConnect, S::vlxssGetDefinitions, S::vlxssGetValueListItems, S::vlxssDisConnect });
    // The exception is not retried: the end line below still names vlxssGetDefinitions as the last
    // stage, while a reconnect would have put vlxssGetValueListItems there.
    runToEnd(*run);
    EXPECT_FALSE(run->Success());
    EXPECT_TRUE(run->errorString.contains(QStringLiteral("Cannot create the folder"))) << run->errorString.toStdString();
    // The stage had reported progress with success; raising ends it as failed all the same.
    ExpectEvents(events.mid(events.size() - 3),
        { "progress vlxssGetValueListItems VL_LampType (1 of 3) 1", "end vlxssGetDefinitions vlxssGetValueListItems 0",
            "done" });
    EXPECT_TRUE(StoreFolder::contains(folder.takeLog(), QStringLiteral("Exception in TVLXSyncThread: Cannot create")));
}

} // namespace
} // namespace kirn
