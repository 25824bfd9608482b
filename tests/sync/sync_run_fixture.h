// A synchronisation run against a test server of its own on a real local store: the application
// object with a settings row whose data folder is temporary, the run's events recorded as text
// lines, and a wait for OnDone that keeps the main thread's event loop turning.
#pragma once

#include "app/vo_application.h"
#include "fixtures/fresh_device_settings.h"
#include "fixtures/run_events_until.h"
#include "fixtures/store_folder.h"
#include "model/local_database.h"
#include "rest_session.h"
#include "sync/vlx_sync_thread.h"
#include "test_server_process.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

#include <memory>

namespace kirn {

class SyncRunFixture : public testing::Test {
protected:
    SyncRunFixture()
        : store(folder.setup)
    {
        objectStore = &store;
        StoreFreshDeviceSettings(store, app, folder.documentsFolder());
    }
    ~SyncRunFixture() override { objectStore = nullptr; }

    // A run of the stages as the installer, recording every event.
    std::unique_ptr<TVLXSyncThread> makeRun(const std::vector<TVLXSyncStage> &stages,
        const QString &password = kInstallerPassword)
    {
        auto run = std::make_unique<TVLXSyncThread>(server.url(), kInstallerName, password);
        run->SetStages(stages);
        run->SetOnStageStart([this](TVLXSyncThread *, TVLXSyncStage last, TVLXSyncStage current, bool ok) {
            record(QStringLiteral("start"), last, current, ok);
        });
        run->SetOnStageEnd([this](TVLXSyncThread *, TVLXSyncStage last, TVLXSyncStage current, bool ok) {
            record(QStringLiteral("end"), last, current, ok);
        });
        run->SetOnStageProgress([this](TVLXSyncThread *, TVLXSyncStage current, const QString &text, bool ok) {
            EXPECT_EQ(QThread::currentThread(), QCoreApplication::instance()->thread());
            events << QStringLiteral("progress %1 %2 %3").arg(SyncStageName(current), text, ok ? "1" : "0");
        });
        run->SetOnDone([this](TVLXSyncThread *) {
            EXPECT_EQ(QThread::currentThread(), QCoreApplication::instance()->thread());
            events << QStringLiteral("done");
            done = true;
        });
        return run;
    }

    // Starts the run and turns the event loop until OnDone (at most two minutes).
    void runToEnd(TVLXSyncThread &run)
    {
        done = false;
        app.SetSynchronizing(true);
        run.Execute();
        RunEventsUntil([this] { return done; }, 120000);
        app.SetSynchronizing(false);
        ASSERT_TRUE(done) << "the run did not end";
    }

    // One value of the store as the sqlite3 shell reads it, beside the run's own connection.
    QString sql(const QString &query)
    {
        QProcess sqlite;
        sqlite.start(QStringLiteral("sqlite3"), { folder.databaseFile(), query });
        sqlite.waitForFinished(30000);
        return QString::fromUtf8(sqlite.readAllStandardOutput()).trimmed();
    }

    int countRequests(const std::string &method, const std::string &path)
    {
        int count = 0;
        for (const nlohmann::json &line : server.requests())
            if (line.value("method", "") == method && line.value("path", "") == path)
                ++count;
        return count;
    }

    StoreFolder folder;
    TLocalDatabase store;
    TVOApplication app;
    TestServerProcess server;
    QStringList events;
    bool done = false;

private:
    void record(const QString &kind, TVLXSyncStage last, TVLXSyncStage current, bool ok)
    {
        EXPECT_EQ(QThread::currentThread(), QCoreApplication::instance()->thread());
        events << QStringLiteral("%1 %2 %3 %4").arg(kind, SyncStageName(last), SyncStageName(current), ok ? "1" : "0");
    }
};

} // namespace kirn
