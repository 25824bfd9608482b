// libFuzzer target of a case file's download: any bytes, taken as the server's text of one file,
// come through the real download stage (login, the assigned files, the file, logout) from the
// project's test server on 127.0.0.1 into a real local store that already holds the server's three
// files. Bytes before a line "#file" are the server's list of assigned files instead of its own
// list; all files that list names are then downloaded, as a full synchronisation does. The run may
// leave a file out, but it must end, and end successfully or with a message; every file stored
// before is still there (a copy that did not read keeps the old one); and the store's database
// stays sound. Every stored file is then read as the program reads it later: the dashboard's
// counts of notes, audit steps and documents, the notes documents, the measures engine and the
// proposal results worked out before an upload. A reader may refuse a text with an error of the
// program, never with another exception or a crash.
#include "app/dashboard_counts.h"
#include "app/vo_application.h"
#include "composition/case_measures_engines.h"
#include "fixtures/fresh_device_settings.h"
#include "fixtures/store_folder.h"
#include "model/ibf_building_info.h"
#include "model/ibf_client_info.h"
#include "model/ibf_file.h"
#include "model/json/area_item_note_helper.h"
#include "model/json/measures.h"
#include "model/json/notes_models.h"
#include "model/local_database.h"
#include "model/model_registration.h"
#include "proposal/measures_engine.h"
#include "proposal/proposal_results_update.h"
#include "sync/vlx_sync_thread.h"

#include "organisation_state.h"
#include "test_server.h"

#include <httplib.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <QUuid>

#include <sqlite3.h>

#include <cstdint>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <memory>
#include <optional>
#include <thread>

namespace {

using namespace kirn;
using S = TVLXSyncStage;

const QString kInstallerName = QStringLiteral("ina.installer");
const QString kInstallerPassword = QStringLiteral("Install&Pass+1");
// The installer's files on the server; the first is the one whose text the input replaces.
const char *const kFiles[] = { "F0000001-0000-4000-8000-000000000001", "F0000002-0000-4000-8000-000000000002",
    "F0000004-0000-4000-8000-000000000004" };

void fail(const char *what)
{
    std::cerr << what << "\n";
    std::abort();
}

// The server's side: the seeded organisation on a port of its own, served from a thread.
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
    QString url() const { return QStringLiteral("http://127.0.0.1:%1").arg(port); }

    testserver::OrganisationState state;
    httplib::Server server;
    testserver::TestServer routes;
    int port = 0;
    std::thread listener;
};

// The device's side: a fresh store whose settings row points at a temporary data folder.
struct Device {
    Device()
        : store(folder.setup)
    {
        RegisterModelClasses();
        objectStore = &store;
        StoreFreshDeviceSettings(store, app, folder.documentsFolder());
    }
    ~Device() { objectStore = nullptr; }

    StoreFolder folder;
    TLocalDatabase store;
    TVOApplication app;
};

struct Outcome {
    bool ended = false;
    bool succeeded = false;
    QStringList messages;
};

// Runs the stages to their end, turning the event loop that the run's events go through.
Outcome run(Device &device, const Server &server, const std::vector<TVLXSyncStage> &stages,
    const QStringList &fileIDs = {}, const QStringList &fileTypes = {}, qint64 daysAfterToday = 0)
{
    Outcome outcome;
    TVLXSyncThread sync(server.url(), kInstallerName, kInstallerPassword);
    sync.SetStages(stages);
    sync.SetDaysAfterToday(daysAfterToday);
    // One try: a stage that fails is not run again after a new login.
    sync.maxRetryCount = 0;
    sync.fileIDs = fileIDs;
    sync.fileTypes = fileTypes;
    sync.SetOnStageProgress(
        [&outcome](TVLXSyncThread *, TVLXSyncStage, const QString &text, bool) { outcome.messages << text; });
    QEventLoop loop;
    sync.SetOnDone([&outcome, &loop](TVLXSyncThread *) {
        outcome.ended = true;
        loop.quit();
    });
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);
    device.app.SetSynchronizing(true);
    sync.Execute();
    if (!outcome.ended)
        loop.exec();
    device.app.SetSynchronizing(false);
    outcome.succeeded = sync.Success();
    if (!outcome.succeeded && !sync.errorString.isEmpty())
        outcome.messages << sync.errorString;
    return outcome;
}

// The IDs of the files in the database file, read beside the program's own connection; aborts
// when the database is not sound (checked when `checkSound`: the check takes longer than a run).
QStringList storedFileIDs(const QString &databaseFile, bool checkSound = true)
{
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(databaseFile.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
        std::abort();
    QStringList ids;
    bool sound = !checkSound;
    sqlite3_stmt *statement = nullptr;
    if (checkSound && sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &statement, nullptr) == SQLITE_OK
        && sqlite3_step(statement) == SQLITE_ROW)
        sound = QByteArray(reinterpret_cast<const char *>(sqlite3_column_text(statement, 0))) == "ok";
    sqlite3_finalize(statement);
    if (sqlite3_prepare_v2(db, "SELECT upper(ZAZ_File_ID) FROM ZAZ_FILE", -1, &statement, nullptr) != SQLITE_OK)
        std::abort();
    while (sqlite3_step(statement) == SQLITE_ROW)
        ids << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, 0)));
    sqlite3_finalize(statement);
    sqlite3_close(db);
    if (!sound)
        std::abort();
    return ids;
}

bool holdsAll(const QStringList &ids)
{
    for (const char *file : kFiles)
        if (!ids.join(QLatin1Char(' ')).contains(QLatin1String(file)))
            return false;
    return true;
}

struct World {
    World()
    {
        // The engines the program installs: a file made current has its recommended items read
        // ahead, and the dashboard's counts reach the measures engine.
        InstallCaseEngines(&engines);
        // The programs and the server's three files come in first, as they are.
        const Outcome first
            = run(device, server, { S::vlxssConnect, S::vlxssGetPrograms, S::vlxssGetFiles, S::vlxssDisConnect });
        if (!first.ended || !first.succeeded || !holdsAll(storedFileIDs(device.folder.databaseFile()))) {
            std::cerr << "the first download failed (ended " << first.ended << ", succeeded " << first.succeeded
                      << ", stored " << storedFileIDs(device.folder.databaseFile()).join(QLatin1Char(' ')).toStdString()
                      << "): " << first.messages.join(QLatin1Char('\n')).toStdString() << "\n";
            std::abort();
        }
    }

    ~World() { InstallCaseEngines(nullptr); }

    ProgramCaseEngines engines;
    Server server;
    Device device;
};

World &world()
{
    static int argc = 1;
    static char name[] = "downloaded_file_fuzz";
    static char *argv[] = { name, nullptr };
    static QCoreApplication *application = nullptr;
    static World *made = nullptr;
    if (!made) {
        application = new QCoreApplication(argc, argv);
        made = new World;
        // At exit both go before the statics the first run made, as in the program, whose
        // application object ends before any static does (the HTTP client's per-thread data
        // of the main thread is freed with it).
        std::atexit([] {
            delete made;
            delete application;
        });
    }
    return *made;
}

// Asks the test server's own resources: the answer to inject for the list of assigned files, and
// forgetting what earlier inputs left there.
void prepareServer(const Server &server, const std::optional<QByteArray> &listAnswer)
{
    httplib::Client client("127.0.0.1", server.port);
    const auto removed = client.Delete("/_test/faults");
    const auto forgotten = client.Delete("/_test/requests");
    if (!removed || removed->status != 200 || !forgotten || forgotten->status != 200)
        fail("the test server does not take its test requests");
    if (!listAnswer)
        return;
    const testserver::Json fault = { { "method", "GET" },
        { "path", std::string(testserver::kServicePrefix) + "Files/AssignedFiles" }, { "status", 200 },
        { "bodyBase64", testserver::Base64Encode(listAnswer->toStdString()) }, { "times", 1 } };
    const auto set = client.Post("/_test/faults", fault.dump(), "application/json");
    if (!set || set->status != 200)
        fail("the test server does not take the list to answer");
}

// A reader of the stored file may refuse it with an error of the program, nothing else.
template <typename Read> void expectReadOrRefused(const char *reader, Read &&read)
{
    try {
        read();
    } catch (const Error &) {
    } catch (const std::exception &error) {
        std::cerr << reader << " raised " << error.what() << "\n";
        std::abort();
    }
}

// What the program reads of a stored file later: the dashboard, the notes screens, the measures
// and the proposal results it works out before an upload.
void readStoredFile(TIBF_File *file)
{
    expectReadOrRefused("the dashboard", [file] {
        (void)GetTotalFileNoteCount(file);
        (void)GetFilePhotoCount(file);
        (void)GetAreaItemPhotoCount(file);
        (void)GetAuditScriptCount(file);
        (void)GetAuditScriptCompletedCount(file);
        (void)GetDocumentCount(file);
    });
    for (const Nullable<QString> *column : { &file->AreaItemNotes(), &file->FileNotes(), &file->AreaNotes() }) {
        expectReadOrRefused("the notes of the file", [column] {
            TAreaItemNoteHelper notes;
            notes.FromJson(column->valueOrDefault());
            for (const TAreaItemPhotoNote *note : notes.GetPhotoNotes()) {
                (void)notes.GetPhotoNotesForHash(note->hash);
                (void)notes.GetPhotoNotesForRecommendation(
                    note->measureID, note->transformationID, note->areaCompareID);
            }
            for (const TAreaItemTextNote *note : notes.GetTextNotes())
                (void)notes.GetTextNotesForHash(note->hash);
            (void)notes.ToJson();
        });
    }
    expectReadOrRefused("the notes of a record", [file] {
        if (file->ClientInfo())
            (void)JSONNotes::FromJSONString(file->ClientInfo()->Notes().valueOrDefault())->ToJSONString();
        if (file->BuildingInfo())
            (void)JSONNotes::FromJSONString(file->BuildingInfo()->Notes().valueOrDefault())->ToJSONString();
    });
    expectReadOrRefused("the measures engine", [file] {
        TMeasuresEngine engine;
        engine.SetFile(file);
        (void)engine.GetRecommendedNoteCount();
        if (const TMeasures *measures = engine.GetMeasures())
            for (const auto &measure : measures->items)
                for (const auto &transformation : measure->transformations)
                    if (transformation && transformation->actionV1)
                        (void)JSONNotes::FromJSONString(transformation->actionV1->note);
        engine.InitializeViewItemData();
    });
    expectReadOrRefused("the proposal results", [file] { UpdateProposalResults(*file); });
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    World &w = world();
    const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
    std::optional<QByteArray> listAnswer;
    QByteArray fileText = input;
    static const QByteArray kFileLine = "\n#file\n";
    if (const qsizetype split = input.indexOf(kFileLine); split >= 0) {
        listAnswer = input.left(split);
        fileText = input.mid(split + kFileLine.size());
    }
    prepareServer(w.server, listAnswer);
    {
        std::lock_guard lock(w.server.state.mutex);
        w.server.state.files.at(kFiles[0]).body = fileText.toStdString();
    }
    // With a list of its own the input is a full synchronisation's download (the program's default
    // window of site assessments: a month ahead); else the one file is asked for.
    const Outcome outcome = listAnswer
        ? run(w.device, w.server, { S::vlxssConnect, S::vlxssGetFiles, S::vlxssDisConnect }, {}, {}, 30)
        : run(w.device, w.server, { S::vlxssConnect, S::vlxssGetSpecificFile, S::vlxssDisConnect },
            { QString::fromLatin1(kFiles[0]) }, { QStringLiteral("SiteAssessmentData") });
    if (!outcome.ended) {
        std::cerr << "the download did not end\n";
        std::abort();
    }
    if (!outcome.succeeded && outcome.messages.isEmpty()) {
        std::cerr << "the download failed without a message\n";
        std::abort();
    }
    static int inputs = 0;
    const QStringList ids = storedFileIDs(w.device.folder.databaseFile(), ++inputs % 32 == 0);
    if (!holdsAll(ids)) {
        std::cerr << "a stored file was lost: " << ids.join(QLatin1Char(' ')).toStdString() << "\n"
                  << outcome.messages.join(QLatin1Char('\n')).toStdString() << "\n";
        std::abort();
    }
    TVeltrinObjectManager *manager = objectStore->ObjectManager();
    for (TIBF_File *file : manager->FindAll<TIBF_File>())
        readStoredFile(file);
    // Files the input brought under other IDs go again, so that the store stays small.
    for (TIBF_File *file : manager->FindAll<TIBF_File>()) {
        const QString id = file->ID().toString(QUuid::WithoutBraces).toUpper();
        if (id != QLatin1String(kFiles[0]) && id != QLatin1String(kFiles[1]) && id != QLatin1String(kFiles[2]))
            w.device.app.RemoveFile(file);
    }
    return 0;
}
