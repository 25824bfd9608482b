// libFuzzer target of what a device stores after the server refused an upload with 412: any bytes,
// taken as the server's copy of file 1, are merged with the device's copy against the copy it was
// downloaded as, and the merged copy is stored as the program stores it (the model reader, the
// checks of a downloaded file, the store); the bytes are also stored as they are, as a merged copy
// (the merge takes what it does not know from the server's side). The store starts with the
// server's three files, downloaded for real from the project's test server on 127.0.0.1. Storing
// may refuse a copy with an error of the program, never with another exception or a crash; after
// every input the store holds the three files, files 2 and 4 own exactly the objects they owned
// (no object moved, none dropped), the downloaded programs are as they came, and the database
// stays sound.
#include "app/vo_application.h"
#include "fixtures/fresh_device_settings.h"
#include "fixtures/store_folder.h"
#include "helpers/guid_text.h"
#include "model/ibf_file.h"
#include "model/vo_file_base_copy.h"
#include "model/local_database.h"
#include "model/model_registration.h"
#include "sync/file_base_copies.h"
#include "sync/merged_copy.h"
#include "sync/vlx_sync_thread.h"

#include "organisation_state.h"
#include "test_server.h"

#include <httplib.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <sqlite3.h>

#include <cstdint>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <thread>

namespace {

using namespace kirn;
using S = TVLXSyncStage;

const QString kFile1 = QStringLiteral("F0000001-0000-4000-8000-000000000001");

void fail(const std::string &what)
{
    std::cerr << what << "\n";
    std::abort();
}

struct Server {
    Server()
        : state(KIRN_TEST_SERVER_SEED)
        , routes(server, state)
    {
        server.set_tcp_nodelay(true);
        server.set_keep_alive_timeout(1);
        port = server.bind_to_any_port("127.0.0.1");
        if (port <= 0)
            std::abort();
        listener = std::thread([this] { server.listen_after_bind(); });
        while (!server.is_running())
            std::this_thread::yield();
    }
    ~Server()
    {
        routes.releaseHeld();
        server.stop();
        listener.join();
    }

    testserver::OrganisationState state;
    httplib::Server server;
    testserver::TestServer routes;
    int port = 0;
    std::thread listener;
};

// One text of the database file, read beside the program's own connection: the rows of a query
// joined, one per line. Aborts when the database is not sound.
QString rowsOf(const QString &databaseFile, const char *query)
{
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(databaseFile.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
        std::abort();
    QStringList rows;
    sqlite3_stmt *statement = nullptr;
    if (sqlite3_prepare_v2(db, query, -1, &statement, nullptr) != SQLITE_OK)
        fail(std::string("cannot ask ") + query);
    while (sqlite3_step(statement) == SQLITE_ROW) {
        QStringList columns;
        for (int column = 0; column < sqlite3_column_count(statement); ++column)
            columns << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, column)));
        rows << columns.join(QLatin1Char('|'));
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return rows.join(QLatin1Char('\n'));
}

// What no merged copy of file 1 may change: the files, the objects files 2 and 4 own (their areas
// and the items of those areas), and the programs.
QString untouchable(const QString &databaseFile)
{
    return rowsOf(databaseFile, "SELECT upper(ZAZ_File_ID) FROM ZAZ_FILE ORDER BY 1") + QLatin1Char('\n')
        + rowsOf(databaseFile,
            "SELECT upper(a.ZAZ_Area_File_ID), a.ZAZ_Area_ID, i.ZAZ_AreaItem_ID, i.NAME, i.ITEM_COUNT FROM ZAZ_AREA a "
            "LEFT JOIN ZAZ_AREA_ITEM i ON i.ZAZ_AreaItem_Area_ID = a.ZAZ_Area_ID WHERE upper(a.ZAZ_Area_File_ID) NOT "
            "LIKE '%F0000001%' ORDER BY 1, 2, 3")
        + QLatin1Char('\n')
        + rowsOf(databaseFile,
            "SELECT * FROM ZAZ_PROGRAM WHERE upper(ZAZ_Program_ID) LIKE '%B0000000-0000-4000-8000-0000000000B1%' OR "
            "upper(ZAZ_Program_ID) LIKE '%B0000000-0000-4000-8000-0000000000B2%' ORDER BY 1")
        + QLatin1Char('\n') + rowsOf(databaseFile, "PRAGMA quick_check");
}

struct World {
    World()
        : store(folder.setup)
    {
        RegisterModelClasses();
        objectStore = &store;
        StoreFreshDeviceSettings(store, app, folder.documentsFolder());
        bool ended = false;
        TVLXSyncThread sync(QStringLiteral("http://127.0.0.1:%1").arg(server.port), QStringLiteral("ina.installer"),
            QStringLiteral("Install&Pass+1"));
        sync.SetStages({ S::vlxssConnect, S::vlxssGetPrograms, S::vlxssGetFiles, S::vlxssDisConnect });
        sync.maxRetryCount = 0;
        QEventLoop loop;
        sync.SetOnDone([&](TVLXSyncThread *) {
            ended = true;
            loop.quit();
        });
        QTimer::singleShot(60000, &loop, &QEventLoop::quit);
        app.SetSynchronizing(true);
        sync.Execute();
        if (!ended)
            loop.exec();
        app.SetSynchronizing(false);
        if (!ended || !sync.Success())
            fail("the first download failed: " + sync.errorString.toStdString());
        before = untouchable(folder.databaseFile());
    }
    ~World() { objectStore = nullptr; }

    Server server;
    StoreFolder folder;
    TLocalDatabase store;
    TVOApplication app;
    QString before;
};

World &world()
{
    static int argc = 1;
    static char name[] = "merged_copy_fuzz";
    static char *argv[] = { name, nullptr };
    static QCoreApplication *application = nullptr;
    static World *made = nullptr;
    if (!made) {
        application = new QCoreApplication(argc, argv);
        made = new World;
        std::atexit([] {
            delete made;
            delete application;
        });
    }
    return *made;
}

// Storing may refuse the copy with an error of the program, nothing else.
template <typename Store> void storeOrRefused(const char *what, Store &&store)
{
    try {
        store();
    } catch (const Error &) {
    } catch (const std::exception &error) {
        fail(std::string(what) + " raised " + error.what());
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    World &w = world();
    const QByteArray serverCopy(reinterpret_cast<const char *>(data), qsizetype(size));
    const QUuid key = TextToGuid(kFile1);

    storeOrRefused("the merge and its storing", [&] {
        TIBF_File *file = w.store.ObjectManager()->Find<TIBF_File>(key);
        TVOFileBaseCopy *base = BaseCopyOfFile(key);
        if (file == nullptr || base == nullptr)
            fail("file 1 or its base copy went");
        const FileMerge merge = MergeWithServerCopy(*file, base->Document(), serverCopy, CollisionSide::Mine);
        if (!merge.result.collisions.empty())
            return;
        const QByteArray document(merge.result.document.data(), qsizetype(merge.result.document.size()));
        StoreMergedCopy(key, document, serverCopy, QStringLiteral("fuzz-1"));
    });
    storeOrRefused(
        "storing the copy as it is", [&] { StoreMergedCopy(key, serverCopy, serverCopy, QStringLiteral("fuzz-2")); });

    const QString after = untouchable(w.folder.databaseFile());
    if (after != w.before)
        fail("a merged copy of file 1 changed what it does not own:\n" + w.before.toStdString() + "\n---\n"
            + after.toStdString());
    return 0;
}
