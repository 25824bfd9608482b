// A synchronisation run against a server whose answers go wrong, on a real store over HTTP on
// 127.0.0.1: a valid case file that arrives compressed and unpacks to more than ten MiB is stored;
// an answer that drips in ends at its deadline and the run in bounded time; a refusal that cannot
// change on a retry (a redirect, an answer past the limit, one compressed in a way the program
// does not read) says what it was and is not retried; and a run cancelled wherever it waits ends at
// once, sends nothing more and stores nothing of the stage it cut.
#include "sync_run_fixture.h"

#include "fixtures/compressed_bytes.h"
#include "fixtures/qt_print.h"
#include "fixtures/run_events_until.h"

#include <QElapsedTimer>

namespace kirn {
namespace {

using S = TVLXSyncStage;

class SyncHostileAnswersTest : public SyncRunFixture {
protected:
    QString eventLines() const { return events.join(QLatin1Char('\n')); }

    // Forgets the events, requests and faults of an earlier case.
    void startAfresh()
    {
        events.clear();
        server.clearFaults();
        server.clearRequests();
    }
};

TEST_F(SyncHostileAnswersTest, ACompressedCaseFileThatUnpacksToMoreThanTenMiBIsStored)
{
    QByteArray body = server.file(kSeedFile1);
    ASSERT_TRUE(body.startsWith('{'));
    // Blanks between the JSON's first tokens: the file reads as before and packs a thousandfold.
    body.insert(1, QByteArray(12 << 20, ' '));
    server.addFault({ { "method", "GET" }, { "path", "/vlx/v1/Files/File" }, { "status", 200 },
        { "bodyBase64", Compressed(body, 31).toBase64().toStdString() }, { "contentType", "application/octet-stream" },
        { "headers", { { "Content-Encoding", "gzip" } } }, { "times", 1 } });
    auto run = makeRun({ S::vlxssConnect, S::vlxssGetPrograms, S::vlxssGetFiles, S::vlxssDisConnect });
    runToEnd(*run);
    EXPECT_TRUE(run->Success()) << eventLines().toStdString();
    EXPECT_TRUE(run->FilesNotStored().isEmpty()) << eventLines().toStdString();
    // Taken at the first answer: a retry would fetch the file again, plain this time.
    EXPECT_EQ(countRequests("POST", "/vlx/v1/Tokens/Token"), 1) << eventLines().toStdString();
    EXPECT_EQ(sql(QStringLiteral("SELECT count(*) FROM ZAZ_FILE WHERE upper(ZAZ_File_ID) LIKE '%") + kSeedFile1
                  + QStringLiteral("%'")),
        QStringLiteral("1"));
    EXPECT_EQ(sql(QStringLiteral("SELECT count(*) FROM ZAZ_FILE")), QStringLiteral("3"));
}

TEST_F(SyncHostileAnswersTest, AnAnswerThatDripsInFailsAtItsDeadlineAndTheRunEndsInBoundedTime)
{
    // A byte every 200 ms: the pause between bytes never reaches the read time-out.
    server.addFault({ { "method", "GET" }, { "path", "/vlx/v1/Files/AssignedFiles" }, { "dripMs", 200 } });
    auto run = makeRun({ S::vlxssConnect, S::vlxssGetFiles, S::vlxssDisConnect });
    run->Token().ClientSettings().deadlineMs = 1000;
    run->maxRetryCount = 1;
    QElapsedTimer timer;
    timer.start();
    runToEnd(*run);
    EXPECT_LT(timer.elapsed(), 30000);
    EXPECT_FALSE(run->Success());
    EXPECT_EQ(run->errorString, QStringLiteral("Exception: The server's answer did not arrive within 1 second"));
    // A slow network may do better next time: the stage is tried again, after a new login.
    EXPECT_EQ(countRequests("GET", "/vlx/v1/Files/AssignedFiles"), 2);
    EXPECT_EQ(events.filter(QStringLiteral("Security Manager")).size(), 2);
}

TEST_F(SyncHostileAnswersTest, ARefusalThatCannotChangeSaysWhatItWasAndIsNotRetried)
{
    const nlohmann::json programs = { { "method", "GET" }, { "path", "/vlx/v1/Programs/AssignedPrograms" } };
    const auto answer = [&programs](const nlohmann::json &members) {
        nlohmann::json fault = programs;
        fault.update(members);
        return fault;
    };
    const struct {
        const char *name;
        nlohmann::json fault;
        qint64 answerLimit;
        QString error;
    } refusals[] = {
        { "a redirect",
            answer({ { "status", 302 }, { "headers", { { "Location", "https://mirror.example/vlx/v1/Programs" } } } }),
            http::kMaxAnswerBytes,
            QStringLiteral("Exception: The server redirected the request (HTTP/1.1 302 Found) to mirror.example; the "
                           "program does not follow redirects: check the server address") },
        { "an answer past the limit", answer({ { "status", 200 }, { "body", "[" + std::string(3000, ' ') + "]" } }),
            2048, QStringLiteral("Exception: The server's answer is larger than the program accepts (2 KiB at most)") },
        { "an encoding not offered",
            answer({ { "status", 200 }, { "body", "[]" }, { "contentType", "application/octet-stream" },
                { "headers", { { "Content-Encoding", "br" } } } }),
            http::kMaxAnswerBytes,
            QStringLiteral("Exception: The server's answer is compressed as \"br\", which the program cannot read") },
    };
    for (const auto &refusal : refusals) {
        SCOPED_TRACE(refusal.name);
        startAfresh();
        server.addFault(refusal.fault);
        auto run = makeRun({ S::vlxssConnect, S::vlxssGetPrograms, S::vlxssDisConnect });
        run->Token().ClientSettings().maxAnswerBytes = refusal.answerLimit;
        runToEnd(*run);
        EXPECT_FALSE(run->Success());
        EXPECT_EQ(run->errorString, refusal.error);
        EXPECT_EQ(countRequests("GET", "/vlx/v1/Programs/AssignedPrograms"), 1);
        EXPECT_TRUE(events.filter(QStringLiteral("Security Manager")).isEmpty()) << eventLines().toStdString();
        ASSERT_GE(events.size(), 4);
        EXPECT_EQ(events.mid(events.size() - 4, 3),
            QStringList({ QStringLiteral("progress vlxssGetPrograms ") + refusal.error + QStringLiteral(" 0"),
                QStringLiteral("progress vlxssGetPrograms Finally failed. Cannot ignore this error. 0"),
                QStringLiteral("end vlxssConnect vlxssGetPrograms 0") }))
            << eventLines().toStdString();
    }
}

TEST_F(SyncHostileAnswersTest, ACancelledRunEndsAtOnceSendsNothingMoreAndStoresNothingOfTheStageItCut)
{
    const struct {
        const char *moment;
        std::string method;
        std::string path;
        int skip; // answered before the one held back
        const char *table; // holds nothing after the cancelled run
    } moments[] = {
        { "waiting for a program", "GET", "/vlx/v1/Programs/Program", 1, "ZAZ_PROGRAM" },
        { "waiting for the second file", "GET", "/vlx/v1/Files/File", 1, "ZAZ_FILE" },
    };
    for (const auto &moment : moments) {
        SCOPED_TRACE(moment.moment);
        startAfresh();
        server.addFault({ { "method", moment.method }, { "path", moment.path }, { "delayMs", 600000 },
            { "skip", moment.skip }, { "times", 1 } });
        auto run = makeRun({ S::vlxssConnect, S::vlxssGetPrograms, S::vlxssGetFiles, S::vlxssDisConnect });
        done = false;
        app.SetSynchronizing(true);
        run->Execute();
        const auto held = [&] {
            for (const nlohmann::json &request : server.heldRequests())
                if (request.value("path", "") == moment.path)
                    return true;
            return false;
        };
        RunEventsUntil([&] { return held() || done; }, 120000);
        ASSERT_TRUE(held()) << "the run never waited there";

        QElapsedTimer timer;
        timer.start();
        run->Cancel();
        RunEventsUntil([&] { return done; }, 120000);
        app.SetSynchronizing(false);
        ASSERT_TRUE(done) << "the run did not end";
        EXPECT_LT(timer.elapsed(), 5000) << "the run waited on after it was cancelled";
        EXPECT_FALSE(run->Success());
        EXPECT_EQ(run->errorString, QStringLiteral("The synchronisation was cancelled"));
        ASSERT_GE(events.size(), 2);
        EXPECT_TRUE(events.at(events.size() - 2).startsWith(QStringLiteral("end "))) << eventLines().toStdString();
        EXPECT_TRUE(events.at(events.size() - 2).endsWith(QStringLiteral(" 0")));
        EXPECT_TRUE(events.filter(QStringLiteral("Security Manager")).isEmpty()) << "no retry after a cancel";
        EXPECT_TRUE(events.filter(QStringLiteral("vlxssDisConnect")).isEmpty()) << "no stage after a cancel";
        run.reset();
        server.clearFaults();
        // Neither a new login nor the logout of the ended run.
        EXPECT_EQ(countRequests("POST", "/vlx/v1/Tokens/Token"), 1);
        EXPECT_EQ(countRequests("DELETE", "/vlx/v1/Tokens/Token"), 0);
        EXPECT_EQ(sql(QStringLiteral("SELECT count(*) FROM ") + QLatin1String(moment.table)), QStringLiteral("0"));
    }
}

} // namespace
} // namespace kirn
