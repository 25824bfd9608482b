// The welcome screen reached through the program's composition, on a fresh store against the test
// server on 127.0.0.1, driven by typing and clicks on the offscreen platform: missing input, the
// first synchronisation up to the home screen, a withheld catalog and the retry that fetches only
// what is missing, a storage that fills during the download, a screen taken down right after
// "Done...", the automatic run with accepted credentials, and the password kept out of the store
// and the logs.
#include "app/controls/icon_font.h"
#include "app/controls/rectangle.h"
#include "app/controls/shell_services.h"
#include "app/controls/tool_header.h"
#include "app/controls/veltrin_button.h"
#include "app/controls/veltrin_edit.h"
#include "app/error_text.h"
#include "app/presentation_controller.h"
#include "app/screen_frames.h"
#include "app/vo_application.h"
#include "composition/program_composition.h"
#include "fixtures/fresh_device_settings.h"
#include "fixtures/full_store.h"
#include "fixtures/qt_print.h"
#include "fixtures/recording_dialogs.h"
#include "fixtures/run_events_until.h"
#include "fixtures/store_folder.h"
#include "fixtures/tap.h"
#include "model/local_database.h"
#include "model/vo_settings.h"
#include "platform/mapper/database.h"
#include "platform/mapper/statement.h"
#include "screens/case/controller_welcome.h"
#include "screens/case/welcome.h"
#include "sync/test_server_process.h"
#include "sync/vlx_sync_thread.h"

#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace kirn {
namespace {

const QString kInstaller = QStringLiteral("ina.installer");
const QString kInstallerPassword = QStringLiteral("Install&Pass+1");
const QString kTryAgain = QStringLiteral("\r\nTry again or contact support.");

class WelcomeScreenTest : public testing::Test {
protected:
    WelcomeScreenTest()
        : store(folder.setup)
    {
        objectStore = &store;
        StoreFreshDeviceSettings(store, app, folder.documentsFolder(),
            QStringLiteral("{00000000-0000-4000-8000-000000000078}"),
            [](TVOSettings &settings) { settings.SetCompany(QStringLiteral("Northwind Energy")); });

        RegisterIconFont();
        GetShellServices().userName = [this] { return app.Settings()->Username(); };
        presentation.RegisterViewController(TViewEnum::Home, &home);
        auto *layout = new QVBoxLayout(&host);
        layout->setContentsMargins(0, 0, 0, 0);
        frame = static_cast<TWelcome *>(ScreenFrameMakers().at(TViewEnum::Welcome)(&host, presentation));
        layout->addWidget(frame);
        host.resize(768, 1024);
        presentation.InitializeControllers();
        host.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&host));
    }
    ~WelcomeScreenTest() override
    {
        ClearScreenFrames();
        GetShellServices() = {};
        objectStore = nullptr;
    }

    TControllerWelcome &screen() { return frame->Controller(); }

    void enter()
    {
        ASSERT_TRUE(presentation.PresentView(TViewEnum::Welcome));
        QCoreApplication::processEvents();
    }

    template <class Condition> bool waitFor(Condition condition)
    {
        return RunEventsUntil(condition, 120000);
    }

    void type(TVeltrinEdit *edit, const QString &text)
    {
        edit->clear();
        QTest::keyClicks(edit, text);
    }

    // The test server's address and the installer's name and password, as a person types them.
    void typeCredentials()
    {
        type(frame->edtURL, server.url());
        type(frame->edtUsername, kInstaller);
        type(frame->edtPassword, kInstallerPassword);
    }

    void click(QWidget *widget) { kirn::Tap(widget); }

    // Done, or failed with the inputs enabled again (a run disables them until its end).
    bool attemptEnded()
    {
        return screen().Step2Text() == QStringLiteral("Done...")
            || (screen().Step2Text().endsWith(kTryAgain) && frame->btnFinalizeAccountSetup->isEnabled());
    }

    int requestsTo(const std::string &path)
    {
        int count = 0;
        for (const nlohmann::json &line : server.requests())
            count += line.value("path", "") == path ? 1 : 0;
        return count;
    }

    QString stored(const QString &sql)
    {
        mapper::Database check(folder.databaseFile());
        mapper::Statement query(check, sql);
        return query.step() ? query.columnText(0) : QStringLiteral("<no row>");
    }

    void picture(const char *name)
    {
        // A longer line makes its panel taller one layout level at a time, each by a posted request.
        for (int level = 0; level < 5; ++level)
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QCoreApplication::processEvents();
        QDir().mkpath(QStringLiteral(KIRN_TEST_ARTEFACTS));
        frame->grab().save(
            QStringLiteral(KIRN_TEST_ARTEFACTS "/") + QString::fromLatin1(name) + QStringLiteral(".png"));
    }

    RecordingDialogs dialogs;
    StoreFolder folder;
    TLocalDatabase store;
    TVOApplication app;
    TestServerProcess server;
    TPresentationController &presentation = app.PresentationController();
    ProgramComposition composition { app };
    TViewControllerBaseImpl home;
    QWidget host;
    TWelcome *frame = nullptr;
};

TEST_F(WelcomeScreenTest, MissingInputGivesBothMessagesInTurnAndNoRun)
{
    enter();
    EXPECT_EQ(frame->lblCompany->text(), QStringLiteral("Northwind Energy"));
    EXPECT_FALSE(frame->rectProgressPanel->isVisible());
    type(frame->edtPassword, QStringLiteral("secret"));
    click(frame->btnFinalizeAccountSetup);
    EXPECT_EQ(dialogs.texts,
        QStringList({ QStringLiteral("Password or Username is missing!"),
            QStringLiteral("Service URL is missing! Contact support!") }));
    EXPECT_EQ(screen().SyncThread(), nullptr);
    EXPECT_TRUE(server.requests().empty());
    EXPECT_TRUE(screen().CanLeaveView());
    picture("welcome_entry");
}

TEST_F(WelcomeScreenTest, TypedCredentialsRunTheFirstSynchronisationAndTheHomeScreenFollowsASecondAfterDone)
{
    // The first file arrives slowly, so that the running panel can be looked at.
    server.addFault({ { "method", "GET" }, { "path", "/vlx/v1/Files/File" }, { "delayMs", 1500 }, { "times", 1 } });
    enter();
    typeCredentials();
    EXPECT_EQ(frame->edtPassword->echoMode(), QLineEdit::Password);
    click(frame->btnFinalizeAccountSetup);
    EXPECT_FALSE(frame->btnFinalizeAccountSetup->isEnabled());
    EXPECT_FALSE(frame->edtPassword->isEnabled());
    EXPECT_TRUE(frame->edtURL->isEnabled());
    EXPECT_FALSE(screen().CanLeaveView());
    ASSERT_TRUE(waitFor([this] { return screen().Step2Text().startsWith(QStringLiteral("Getting Files")); }));
    picture("welcome_running");

    ASSERT_TRUE(waitFor([this] { return attemptEnded(); }));
    ASSERT_EQ(screen().Step2Text(), QStringLiteral("Done...")) << frame->memStatus->toPlainText().toStdString();
    QElapsedTimer sinceDone;
    sinceDone.start();
    folder.takeLog();
    picture("welcome_done");
    // The files are read anew and rehashed while "Done..." is shown, not after its second: a long
    // rehash is not added to it.
    QStringList logSinceDone;
    ASSERT_TRUE(waitFor([&] {
        logSinceDone += folder.takeLog();
        return StoreFolder::contains(logSinceDone, QStringLiteral("Rehash Files - Done"))
            || presentation.GetCurrentView() == TViewEnum::Home;
    }));
    EXPECT_EQ(presentation.GetCurrentView(), TViewEnum::Welcome) << "the rehash waited for the pause";
    EXPECT_EQ(screen().Step2Text(), QStringLiteral("Done..."));
    ASSERT_TRUE(waitFor([this] { return presentation.GetCurrentView() == TViewEnum::Home; }));
    EXPECT_GE(sinceDone.elapsed(), 900) << "the home screen came too early";
    EXPECT_TRUE(app.Settings()->GetSyncState()->IsFirstSyncDone());

    const QStringList lines = frame->memStatus->toPlainText().split(QLatin1Char('\n'));
    EXPECT_EQ(lines.value(0), QStringLiteral("User: ina.installer"));
    EXPECT_TRUE(lines.contains(QStringLiteral("Updating Photos finished")));
    EXPECT_EQ(lines.last(), QStringLiteral("Disconnected from server"));
    EXPECT_EQ(stored(QStringLiteral("SELECT LAST_SYNC_LOG FROM VOSETTINGS")), frame->memStatus->toPlainText());
    EXPECT_EQ(stored(QStringLiteral("SELECT COALESCE(PASSWORD, '') FROM VOSETTINGS")), QString());
    EXPECT_EQ(stored(QStringLiteral("SELECT USERNAME FROM VOSETTINGS")), kInstaller);

    // The password is in no file under the data folder: neither the store nor the logs.
    QDirIterator files(folder.documentsFolder(), QDir::Files, QDirIterator::Subdirectories);
    int looked = 0;
    while (files.hasNext()) {
        QFile file(files.next());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
        EXPECT_FALSE(file.readAll().contains(kInstallerPassword.toUtf8())) << file.fileName().toStdString();
        ++looked;
    }
    EXPECT_GT(looked, 2);
}

TEST_F(WelcomeScreenTest, ARefusedLoginNamesItsCauseAndNobodyIsSignedInUntilTheServerAcceptsTheLogin)
{
    // A wrong password is no missing connection, and no answer at all is one.
    struct Attempt {
        QString url;
        QString password;
        QString failure;
    };
    const Attempt refused[] = {
        { server.url(), QStringLiteral("wrong"), QStringLiteral("Failed: Username or Password is invalid!") },
        { QStringLiteral("http://127.0.0.1:1"), kInstallerPassword,
            QStringLiteral("Failed: No Connection Exception: ") },
    };
    enter();
    for (const Attempt &attempt : refused) {
        SCOPED_TRACE(attempt.url.toStdString());
        type(frame->edtURL, attempt.url);
        type(frame->edtUsername, kInstaller);
        type(frame->edtPassword, attempt.password);
        Tap(frame->btnFinalizeAccountSetup);
        ASSERT_TRUE(waitFor([this] { return attemptEnded(); }));
        EXPECT_TRUE(screen().Step2Text().startsWith(attempt.failure)) << screen().Step2Text().toStdString();
        EXPECT_TRUE(screen().Step2Text().endsWith(kTryAgain));
        EXPECT_EQ(frame->ToolHeaderSimple1->lblPrefix->text(), QStringLiteral("Not signed in"));
        EXPECT_EQ(frame->ToolHeaderSimple1->lblUserName->text(), QString());
        // The step circles rest in red instead of glowing green as if all went well.
        for (const GlowCircle &circle : { frame->step1Circle, frame->step2Circle }) {
            circle.label->ensurePolished();
            EXPECT_EQ(circle.label->palette().color(QPalette::WindowText), QColor(Qt::red));
        }
        EXPECT_EQ(stored(QStringLiteral("SELECT COALESCE(LAST_SYNC, '') FROM VOSETTINGS")),
            QStringLiteral("1899-12-30 00:00:00.000"));
        if (attempt.password == QLatin1String("wrong"))
            picture("welcome_failed_login");
    }

    type(frame->edtURL, server.url());
    type(frame->edtPassword, kInstallerPassword);
    Tap(frame->btnFinalizeAccountSetup);
    ASSERT_TRUE(waitFor([this] { return attemptEnded(); }));
    ASSERT_EQ(screen().Step2Text(), QStringLiteral("Done...")) << frame->memStatus->toPlainText().toStdString();
    EXPECT_EQ(frame->ToolHeaderSimple1->lblPrefix->text(), QStringLiteral("Signed in as"));
    EXPECT_EQ(frame->ToolHeaderSimple1->lblUserName->text(), kInstaller);
    EXPECT_NE(stored(QStringLiteral("SELECT COALESCE(LAST_SYNC, '') FROM VOSETTINGS")),
        QStringLiteral("1899-12-30 00:00:00.000"));
}

TEST_F(WelcomeScreenTest, AWithheldCatalogIsNamedAndTheRetryFetchesOnlyWhatIsMissing)
{
    server.addFault({ { "method", "GET" }, { "path", "/vlx/v1/AreaItems/AreaItemsForUserAsZIP" }, { "status", 500 },
        { "times", 11 } });
    enter();
    typeCredentials();
    click(frame->btnFinalizeAccountSetup);
    ASSERT_TRUE(waitFor([this] { return attemptEnded(); }));
    EXPECT_EQ(screen().Step2Text(), QStringLiteral("Failed: Catalogs not loaded") + kTryAgain);
    EXPECT_EQ(frame->lblStep2->text(), QStringLiteral("Failed: Catalogs not loaded\nTry again or contact support."));
    EXPECT_TRUE(frame->btnFinalizeAccountSetup->isEnabled());
    EXPECT_FALSE(app.Settings()->GetSyncState()->IsFirstSyncDone());
    picture("welcome_failed");

    server.clearRequests();
    click(frame->btnFinalizeAccountSetup);
    ASSERT_TRUE(waitFor([this] { return attemptEnded(); }));
    EXPECT_EQ(screen().Step2Text(), QStringLiteral("Done...")) << frame->memStatus->toPlainText().toStdString();
    EXPECT_EQ(requestsTo("/vlx/v1/AreaItems/AreaItemsForUserAsZIP"), 1);
    EXPECT_EQ(requestsTo("/vlx/v1/Programs/AssignedPrograms"), 0);
    EXPECT_EQ(requestsTo("/vlx/v1/AreaItemTypes/MappingGroups"), 0);
    EXPECT_EQ(requestsTo("/vlx/v1/Users/User"), 0);
    // The first attempt stopped at the catalog: the files come now.
    EXPECT_EQ(requestsTo("/vlx/v1/Files/AssignedFiles"), 1);
    // The log keeps both attempts.
    EXPECT_EQ(frame->memStatus->toPlainText().count(QStringLiteral("User: ina.installer")), 2);
}

// The storage fills while the first synchronisation brings the files: the red line says why the
// files did not come, not only that they did not; nothing stored before is lost, no half of the
// files is stored, and once there is room again the same screen brings them.
TEST_F(WelcomeScreenTest, AFirstSynchronisationThatFillsTheStorageSaysSoInItsLine)
{
    // Client 1 Ltd's file carries a long note, which needs pages of its own: the rows of the seed's
    // small files would still fit into what is left free inside the store's pages.
    const QString fileKey = QStringLiteral("F0000001-0000-4000-8000-000000000001");
    const QString note = QStringLiteral("Customer asks for a quote before June");
    const QString longNote = QStringLiteral("Boiler room, lamps and meters noted in detail. ").repeated(400);
    QString document = QString::fromUtf8(server.file(fileKey));
    ASSERT_TRUE(document.contains(note));
    document.replace(note, longNote);
    const nlohmann::json longFile = { { "method", "GET" }, { "path", "/vlx/v1/Files/File" }, { "status", 200 },
        { "body", document.toStdString() }, { "id", fileKey.toStdString() } };
    // The run waits for that file until the storage has no room left.
    nlohmann::json held = longFile;
    held["delayMs"] = 600000;
    held["times"] = 1;
    server.addFault(held);
    enter();
    typeCredentials();
    click(frame->btnFinalizeAccountSetup);
    ASSERT_TRUE(waitFor([this] { return !server.heldRequests().empty(); })) << "the run never asked for the file";
    const QString programsBefore = stored(QStringLiteral("SELECT count(*) FROM ZAZ_PROGRAM"));
    ASSERT_NE(programsBefore, QStringLiteral("0"));
    // The store's file may not grow, and its free pages are taken.
    TakeAllRoomOfStore(store.SQLiteAdapter());
    server.clearFaults();
    ASSERT_TRUE(waitFor([this] { return attemptEnded(); })) << screen().Step2Text().toStdString();
    EXPECT_EQ(screen().Step2Text(), QStringLiteral("Failed: Files not loaded: ") + kStorageFullText + kTryAgain)
        << frame->memStatus->toPlainText().toStdString();
    EXPECT_FALSE(app.Settings()->GetSyncState()->IsFirstSyncDone());
    EXPECT_EQ(presentation.GetCurrentView(), TViewEnum::Welcome);
    picture("welcome_storage_full");
    // Nothing stored before was lost, and no file came in part.
    EXPECT_EQ(stored(QStringLiteral("PRAGMA integrity_check")), QStringLiteral("ok"));
    EXPECT_EQ(stored(QStringLiteral("SELECT USERNAME FROM VOSETTINGS")), kInstaller);
    EXPECT_EQ(stored(QStringLiteral("SELECT count(*) FROM ZAZ_PROGRAM")), programsBefore);
    EXPECT_EQ(stored(QStringLiteral("SELECT count(*) FROM ZAZ_FILE")), QStringLiteral("0"));

    // Room again: the next attempt brings the files, the long note whole.
    GiveBackRoomOfStore(store.SQLiteAdapter());
    server.addFault(longFile);
    click(frame->btnFinalizeAccountSetup);
    ASSERT_TRUE(waitFor([this] { return attemptEnded(); }));
    EXPECT_EQ(screen().Step2Text(), QStringLiteral("Done...")) << frame->memStatus->toPlainText().toStdString();
    EXPECT_TRUE(stored(QStringLiteral("SELECT FILE_NOTES FROM ZAZ_FILE WHERE upper(ZAZ_FILE_ID) LIKE '%F0000001%'"))
                    .contains(longNote));
    ASSERT_TRUE(waitFor([this] { return presentation.GetCurrentView() == TViewEnum::Home; }));
}

// The program is closed as soon as "Done..." shows: the welcome screen goes, and its way to the
// home screen with it. Nothing of that way runs while the screen is taken down, though the run's
// logout then waits for the server's answer and lets the screen's timers come due.
TEST_F(WelcomeScreenTest, AScreenTakenDownRightAfterDoneGoesNoFurther)
{
    // The run's own logout answers at once; the one at the screen's end is slow.
    server.addFault({ { "method", "DELETE" }, { "path", "/vlx/v1/Tokens/Token" }, { "delayMs", 1200 }, { "skip", 1 } });
    enter();
    typeCredentials();
    click(frame->btnFinalizeAccountSetup);
    ASSERT_TRUE(waitFor([this] { return attemptEnded(); }));
    ASSERT_EQ(screen().Step2Text(), QStringLiteral("Done...")) << frame->memStatus->toPlainText().toStdString();
    ASSERT_TRUE(screen().IsHomePending());
    folder.takeLog();
    delete frame;
    frame = nullptr;
    const QStringList log = folder.takeLog();
    EXPECT_FALSE(StoreFolder::contains(log, QStringLiteral("Rehash Files - Start")))
        << log.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(presentation.GetCurrentView(), TViewEnum::Welcome);
}

TEST_F(WelcomeScreenTest, AcceptedCredentialsStartTheRunOnEntryUnlessNoPasswordIsStored)
{
    const struct {
        const char *name;
        QString password;
        bool runs;
    } cases[] = {
        { "no credential store this session", QString(), false },
        { "password stored", kInstallerPassword, true },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TVOSettings *settings = app.Settings();
        settings->SetPortalURL(server.url());
        settings->SetUsername(kInstaller);
        settings->SetPassword(c.password);
        settings->SetIsUserAndPasswordCorrect(true);
        enter();
        EXPECT_EQ(screen().SyncThread() != nullptr, c.runs);
        EXPECT_EQ(frame->rectProgressPanel->isVisible(), c.runs);
        EXPECT_EQ(frame->btnFinalizeAccountSetup->isEnabled(), !c.runs);
        if (c.runs)
            ASSERT_TRUE(waitFor([this] { return presentation.GetCurrentView() == TViewEnum::Home; }));
        else
            ASSERT_TRUE(presentation.PresentView(TViewEnum::Home));
    }
}

} // namespace
} // namespace kirn
