// The account screen reached through the program's composition on a device filled by a first
// synchronisation against the test server on 127.0.0.1, driven by clicks and typing on the
// offscreen platform: logout without and with the upload, a file the server keeps, no connection,
// and the account values written on leaving, with the passwords in the credential store only.
#include "app/controls/icon_font.h"
#include "app/controls/navigation_header.h"
#include "app/controls/shell_services.h"
#include "app/controls/veltrin_button.h"
#include "app/controls/veltrin_edit.h"
#include "app/controls/veltrin_image_button.h"
#include "app/data_folders.h"
#include "app/file_conflict_marks.h"
#include "app/file_state_marks.h"
#include "app/presentation_controller.h"
#include "app/screen_frames.h"
#include "app/vo_application.h"
#include "attachments/photo_home.h"
#include "composition/program_composition.h"
#include "fixtures/fresh_device_settings.h"
#include "fixtures/qt_print.h"
#include "fixtures/recording_dialogs.h"
#include "fixtures/run_events_until.h"
#include "fixtures/store_folder.h"
#include "fixtures/tap.h"
#include "model/ibf_file.h"
#include "model/ibf_user_extension.h"
#include "model/local_database.h"
#include "model/vo_settings.h"
#include "platform/mapper/database.h"
#include "platform/mapper/statement.h"
#include "screens/case/account.h"
#include "screens/case/controller_account.h"
#include "screens/case/controller_welcome.h"
#include "screens/case/welcome.h"
#include "sync/test_server_process.h"
#include "sync/vlx_sync_thread.h"

#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace kirn {
namespace {

const QString kInstaller = QStringLiteral("ina.installer");
const QString kInstallerPassword = QStringLiteral("Install&Pass+1");
// Ends each credential key that the tests read back: the prefix password/ followed by this id
// names the account's password entry.
const QString kAppID = QStringLiteral("{00000000-0000-4000-8000-000000000034}");
// Compared with the end of the status text, so the leading line break is part of it: the message
// has to start on a new line after the log.
const QString kFailedLines
    = QStringLiteral("\nSynchronization FAILED!\n"
                     "You could either logout without synchronizing, try again or cancel logout");

// Puts the shown screen's frame on top, as the main window's tabs do.
class StackSwitcher : public ScreenSwitcher {
public:
    explicit StackSwitcher(QStackedWidget &stack)
        : m_stack(stack)
    {
    }
    void GotoView(TViewEnum view) override
    {
        // A view without an entry gives a null pointer and leaves the stack as it is; Home is such
        // a view in these tests.
        if (QWidget *frame = frames.value(int(view)))
            m_stack.setCurrentWidget(frame);
    }
    // Show counts up and hide counts down, so 0 at the end of a test means that the two calls came
    // in equal numbers.
    void ShowWaitMessage(const QString &) override { ++waitMessages; }
    void HideWaitMessage() override { --waitMessages; }
    void ResetControlMover() override { }

    QHash<int, QWidget *> frames;
    int waitMessages = 0;

private:
    QStackedWidget &m_stack;
};

// Builds the screens on a fresh store for each test, because GoogleTest makes a new fixture object
// per test. The helpers drive the screen from outside, while many checks read the database file,
// the credential store and the test server, so that a value kept only in memory does not pass for
// a stored one.
class AccountScreenTest : public testing::Test {
protected:
    AccountScreenTest()
        : store(folder.setup)
    {
        objectStore = &store;
        StoreFreshDeviceSettings(store, app, folder.documentsFolder(), kAppID,
            [](TVOSettings &settings) { settings.SetCompany(QStringLiteral("Northwind Energy")); });

        RegisterIconFont();
        // The function captures the fixture, which is why the destructor puts an empty set of
        // services back.
        GetShellServices().userName = [this] { return app.Settings()->Username(); };
        presentation.RegisterViewController(TViewEnum::Home, &home);
        auto *layout = new QVBoxLayout(&host);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(&tabs);
        frame = static_cast<TAccount *>(ScreenFrameMakers().at(TViewEnum::Account)(&tabs, presentation));
        welcome = static_cast<TWelcome *>(ScreenFrameMakers().at(TViewEnum::Welcome)(&tabs, presentation));
        tabs.addWidget(frame);
        tabs.addWidget(welcome);
        switcher.frames = { { int(TViewEnum::Account), frame }, { int(TViewEnum::Welcome), welcome } };
        presentation.controllerMain = &switcher;
        host.resize(768, 1024);
        presentation.InitializeControllers();
        host.show();
        // GoogleTest's ASSERT macros return from the function and so cannot stand in a
        // constructor; a window that does not show is reported here without stopping the test.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&host));
    }
    ~AccountScreenTest() override
    {
        // The switcher is declared after the application and is destroyed first, so the controller
        // must let go of it here. The global store pointer is cleared as well, since it would
        // outlive the member it points to.
        presentation.controllerMain = nullptr;
        ClearScreenFrames();
        GetShellServices() = {};
        objectStore = nullptr;
    }

    TControllerAccount &screen() { return frame->Controller(); }

    template <class Condition> bool waitFor(Condition condition)
    {
        // Events keep running during the wait, so the work under test can go on; the result is
        // false when the limit passes first, and callers assert on it.
        return RunEventsUntil(condition, 120000);
    }

    // The first synchronisation of the installer, as the welcome screen runs it: the installer's
    // three files (one of them held locked by the server), their photos and the catalog files.
    void fillDevice()
    {
        // The ASSERT macros need a helper without a return value, and a failure ends this helper
        // only: the calling test goes on after it.
        TVOSettings *settings = app.Settings();
        settings->SetPortalURL(server.url());
        settings->SetUsername(kInstaller);
        settings->SetPassword(kInstallerPassword);
        settings->SetIsUserAndPasswordCorrect(true);
        store.ObjectManager()->SaveOrUpdate(settings);
        store.ObjectManager()->Flush();
        {
            TVLXSyncThread run(server.url(), kInstaller, kInstallerPassword);
            // The stages come from the stored sync state, so a second call in the same test works
            // after a logout has reset that state.
            run.SetStages(TControllerWelcome::StagesStillMissing(*settings->GetSyncState()));
            bool done = false;
            // The callback refers to the local flag, so the wait must stay in this block, where
            // the flag and the run both still exist.
            run.SetOnDone([&done](TVLXSyncThread *) { done = true; });
            run.Execute();
            ASSERT_TRUE(waitFor([&done] { return done; }));
            ASSERT_TRUE(run.Success()) << run.errorString.toStdString();
        }
        // Settings and anchor are loaded anew after the object manager is emptied. From here on
        // the code asks the application for the settings instead of using the pointer taken at the
        // top.
        store.ClearObjectManager();
        app.StartupObject().ReloadSettings();
        app.StartupObject().CheckAnchorObject();
        app.Settings()->GetSyncState()->SetIsFirstSyncDone(true);
        // Work done on the device that the server has not seen yet.
        for (TIBF_File *file : app.StartupObject().anchorObject->TransferFiles())
            MarkFileAsChanged(file);
        app.SaveAnchor();
        ASSERT_EQ(storedCount("ZAZ_FILE"), 3);
        // Both folders must hold something now, or the later checks that a logout emptied them
        // would pass without proving anything.
        ASSERT_FALSE(filesIn(GetPhotoPath()).isEmpty());
        ASSERT_FALSE(filesIn(GetCSVPath()).isEmpty());
        // A folder inside each of the two emptied folders, which the reset leaves alone.
        for (const QString &folderPath : { GetPhotoPath(), GetCSVPath() }) {
            QDir(folderPath).mkpath(QStringLiteral("kept"));
            QFile kept(QDir(folderPath).filePath(QStringLiteral("kept/inside.txt")));
            ASSERT_TRUE(kept.open(QIODevice::WriteOnly));
            kept.write("stays");
        }
    }

    // The file the server holds locked leaves the device, so that an upload can take all.
    void removeLockedFile()
    {
        for (TIBF_File *file : app.StartupObject().anchorObject->TransferFiles())
            if (file->FileID() == QStringLiteral("NW-1004")) {
                // The walk ends right after the removal, since the list it goes through may have
                // changed.
                app.RemoveFile(file);
                break;
            }
        ASSERT_EQ(storedCount("ZAZ_FILE"), 2);
    }

    void enter()
    {
        // Home is presented first unless it is already current, so Account is entered anew and has
        // Home below it on the back stack.
        if (presentation.GetCurrentView() != TViewEnum::Home) {
            ASSERT_TRUE(presentation.PresentView(TViewEnum::Home));
        }
        ASSERT_TRUE(presentation.PresentView(TViewEnum::Account));
        QCoreApplication::processEvents();
    }

    void click(QWidget *widget) { kirn::Tap(widget); }

    void type(TVeltrinEdit *edit, const QString &text)
    {
        // Selecting everything makes the first key replace the old text; with an empty text no key
        // is pressed and the old text would stay.
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }

    // Folders are not listed, so kept does not count as content when a test asks whether a folder
    // is empty.
    static QStringList filesIn(const QString &folderPath) { return QDir(folderPath).entryList(QDir::Files); }

    QString stored(const QString &sql)
    {
        // A connection of its own reads the database file, so it sees what was written and not
        // what the object manager still holds in memory. A missing row gives a marker text, which
        // keeps it apart from an empty value.
        mapper::Database check(folder.databaseFile());
        mapper::Statement query(check, sql);
        return query.step() ? query.columnText(0) : QStringLiteral("<no row>");
    }
    int storedCount(const char *table)
    {
        return stored(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(table))).toInt();
    }
    QString secret(const QString &key)
    {
        QString value;
        folder.credentials.read(key + kAppID, value);
        return value;
    }
    // Uploads the server counted per file, by file id.
    std::map<std::string, int> uploads()
    {
        std::map<std::string, int> result;
        // The state is kept in a named object because the loop walks a reference into it; a
        // missing key makes at() throw and fails the test.
        const nlohmann::json state = server.state();
        for (const nlohmann::json &file : state.at("files"))
            result[file.at("id").get<std::string>()] = file.at("uploads").get<int>();
        return result;
    }

    void picture(QWidget *widget, const char *name)
    {
        // Pending layout and paint events run first, so the picture shows the finished screen. The
        // result of saving is not checked: a picture that cannot be written does not fail the
        // test.
        QCoreApplication::processEvents();
        QDir().mkpath(QStringLiteral(KIRN_TEST_ARTEFACTS));
        widget->grab().save(
            QStringLiteral(KIRN_TEST_ARTEFACTS "/") + QString::fromLatin1(name) + QStringLiteral(".png"));
    }

    // Members are built in this order and destroyed in reverse. The folder comes before the store
    // that is opened from its setup, the application before its composition and the host before
    // the tabs inside it, so none of them loses what it depends on.
    PhotoHome photoHome;
    RecordingDialogs dialogs;
    StoreFolder folder;
    TLocalDatabase store;
    TVOApplication app;
    TestServerProcess server;
    TPresentationController &presentation = app.PresentationController();
    ProgramComposition composition { app };
    TViewControllerBaseImpl home;
    QWidget host;
    QStackedWidget tabs { &host };
    StackSwitcher switcher { tabs };
    // Both screens are created with the tab stack as parent, so Qt deletes them with it and these
    // pointers own nothing.
    TAccount *frame = nullptr;
    TWelcome *welcome = nullptr;
};

TEST_F(AccountScreenTest, LogoutWithoutSynchronisationWarnsAndEmptiesTheDeviceButKeepsTheServerAddress)
{
    fillDevice();
    enter();
    EXPECT_EQ(frame->edtPassword->echoMode(), QLineEdit::Password);
    EXPECT_FALSE(frame->edtUsername->isEnabled());
    EXPECT_TRUE(frame->chbSyncBeforeLogout->isChecked());
    picture(frame, "account_entry");
    // Taken before the click so that the counts can be compared afterwards: the logout without
    // synchronisation must not raise them.
    const auto before = uploads();

    frame->chbSyncBeforeLogout->setChecked(false);
    click(frame->btnLogout);
    ASSERT_TRUE(waitFor([this] { return presentation.GetCurrentView() == TViewEnum::Welcome; }))
        << dialogs.texts.join(u'|').toStdString() << "\n"
        << frame->memStatus->toPlainText().toStdString() << "\n"
        << folder.takeLog().join(u'\n').toStdString();
    // All three clients are named because filling the device marked each of its files as changed.
    EXPECT_EQ(dialogs.texts,
        QStringList {
            QStringLiteral("Files will not be synchronized!\nThe changes to these files were never sent to the "
                           "server and will be lost: Client 1 Ltd, Client 2 Ltd, Client 4 Ltd.\nDo you "
                           "want to logout?") });
    EXPECT_EQ(uploads(), before) << "nothing may be uploaded";
    EXPECT_EQ(switcher.waitMessages, 0);

    EXPECT_TRUE(filesIn(GetPhotoPath()).isEmpty()) << filesIn(GetPhotoPath()).join(u',').toStdString();
    EXPECT_TRUE(filesIn(GetCSVPath()).isEmpty()) << filesIn(GetCSVPath()).join(u',').toStdString();
    for (const QString &folderPath : { GetPhotoPath(), GetCSVPath() })
        EXPECT_TRUE(QFile::exists(QDir(folderPath).filePath(QStringLiteral("kept/inside.txt"))));
    for (const char *table : { "ZAZ_FILE", "ZAZ_AREA", "ZAZ_AREA_ITEM", "VOFILE_STATE" }) {
        SCOPED_TRACE(table);
        EXPECT_EQ(storedCount(table), 0);
    }
    EXPECT_EQ(stored(QStringLiteral("SELECT PORTAL_URL FROM VOSETTINGS")), server.url());
    // COALESCE turns NULL into an empty text, so a cleared column passes in either form.
    EXPECT_EQ(stored(QStringLiteral("SELECT COALESCE(USERNAME, '') FROM VOSETTINGS")), QString());
    EXPECT_EQ(stored(QStringLiteral("SELECT COALESCE(PASSWORD, '') FROM VOSETTINGS")), QString());
    EXPECT_EQ(secret(QStringLiteral("password/")), QString());
    EXPECT_FALSE(app.Settings()->GetSyncState()->IsFirstSyncDone());
    EXPECT_FALSE(app.Settings()->GetSyncState()->IsFilesDownloaded());
    EXPECT_FALSE(app.Settings()->IsUserAndPasswordCorrect());
    // Account and the home screen below it are gone from the back stack.
    EXPECT_FALSE(presentation.ViewStack().contains(TViewEnum::Home));
    EXPECT_FALSE(presentation.ViewStack().contains(TViewEnum::Account));
    EXPECT_EQ(welcome->edtURL->text(), server.url());
    EXPECT_EQ(welcome->edtUsername->text(), QString());
    EXPECT_EQ(welcome->edtPassword->text(), QString());
    EXPECT_EQ(welcome->Controller().SyncThread(), nullptr);
    picture(welcome, "account_logout_welcome");
}

// The warning of a logout without synchronisation names exactly the files whose changes would be
// lost (edits, a done mark, an edit held back for the person's choice); Cancel keeps everything.
TEST_F(AccountScreenTest, ALogoutWithoutSynchronisationNamesTheFilesWhoseChangesItWouldLose)
{
    fillDevice();
    const struct {
        const char *name;
        std::function<void(TIBF_File &)> mark; // for Client 2 Ltd; the others are sent
        QString said;
    } cases[] = {
        { "an edit", [](TIBF_File &file) { MarkFileAsChanged(&file); },
            QStringLiteral("Files will not be synchronized!\nThe changes to this file were never sent to the server "
                           "and will be lost: Client 2 Ltd.\nDo you want to logout?") },
        { "a done mark", [](TIBF_File &file) { MarkFileAsDone(&file); },
            QStringLiteral("Files will not be synchronized!\nThe changes to this file were never sent to the server "
                           "and will be lost: Client 2 Ltd.\nDo you want to logout?") },
        { "an edit held back", [](TIBF_File &file) { MarkFileChangedOnBothSides(&file, QStringLiteral("v9")); },
            QStringLiteral("Files will not be synchronized!\nThe changes to this file were never sent to the server "
                           "and will be lost: Client 2 Ltd.\nDo you want to logout?") },
        { "nothing unsent", [](TIBF_File &) {},
            QStringLiteral("Files will not be synchronized!\nDo you want to logout?") },
    };
    // Cancel lets all rounds work on the one device filled above.
    dialogs.answer = QMessageBox::Cancel;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Every file as the last synchronisation left it, then the one change of the case.
        for (TIBF_File *file : app.StartupObject().anchorObject->TransferFiles()) {
            TVOFileState *state = FindFileStateObjectForFile(file);
            ASSERT_NE(state, nullptr);
            // All three flags are lowered for each file, which also removes the mark of the round
            // before; otherwise a later case would name its file for the wrong reason.
            state->SetIsModified(false);
            state->SetMarkedAsDone(false);
            state->SetIsChangedOnBothSides(false);
            if (file->FileID() != QStringLiteral("NW-1002"))
                continue;
            c.mark(*file);
        }
        app.SaveAnchor();
        // Must come before the click, because the wait below ends as soon as any text has been
        // recorded.
        dialogs.texts.clear();
        enter();
        frame->chbSyncBeforeLogout->setChecked(false);
        click(frame->btnLogout);
        ASSERT_TRUE(waitFor([this] { return !dialogs.texts.isEmpty(); }))
            << frame->memStatus->toPlainText().toStdString();
        EXPECT_EQ(dialogs.texts, QStringList { c.said });
        EXPECT_EQ(presentation.GetCurrentView(), TViewEnum::Account) << "Cancel keeps the device as it is";
        EXPECT_EQ(storedCount("ZAZ_FILE"), 3);
        ASSERT_TRUE(presentation.PresentView(TViewEnum::Home));
    }
}

TEST_F(AccountScreenTest, LogoutWithSynchronisationUploadsTheFilesBeforeTheDeviceIsEmptied)
{
    const struct {
        const char *name;
        bool refuseActivities;
    } cases[] = {
        { "every stage answered", false },
        // Only the file stage decides: refused activity records do not keep the device.
        { "activity records refused", true },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        dialogs.texts.clear();
        // Leaving the welcome screen of the round before stores its empty inputs: leave it first.
        ASSERT_TRUE(presentation.PresentView(TViewEnum::Home));
        // The logout of the round before emptied the device, so each round fills it again.
        fillDevice();
        removeLockedFile();
        server.clearFaults();
        // The fault is added after the device was filled, so the first synchronisation does not
        // meet it. It answers up to 1000 requests, so repeated attempts are refused too.
        if (c.refuseActivities)
            server.addFault({ { "method", "PUT" }, { "path", "/vlx/v1/FileActivities/Activity" }, { "status", 500 },
                { "times", 1000 } });
        enter();
        // The server's counts go on across both rounds, so the round is judged by the difference.
        const auto before = uploads();
        click(frame->btnLogout);
        EXPECT_FALSE(frame->btnLogout->isEnabled()) << "Logout waits for the connection test";
        ASSERT_TRUE(waitFor([this] { return presentation.GetCurrentView() == TViewEnum::Welcome; }))
            << frame->memStatus->toPlainText().toStdString();
        EXPECT_EQ(dialogs.texts, QStringList { QStringLiteral("Do you want to logout?") });

        // The opening lines are fixed and checked by position; the later ones only have to be
        // present. The frame outlives the change of view, so its text can still be read here.
        const QStringList lines = frame->memStatus->toPlainText().split(u'\n');
        EXPECT_EQ(lines.value(0), QStringLiteral("Start synchronization..."));
        EXPECT_EQ(lines.value(1), QStringLiteral("User: ina.installer"));
        EXPECT_EQ(lines.value(2), QStringLiteral("URL: ") + server.url());
        EXPECT_TRUE(lines.value(3).startsWith(QStringLiteral("Date: ")));
        EXPECT_EQ(lines.value(4), QStringLiteral("Processing step 1 of 5"));
        EXPECT_EQ(lines.value(5), QStringLiteral("Connecting to server..."));
        // The total of 2 comes from the three files less the locked one removed above.
        for (const char *line : { "Uploading Photos...", "Uploading Photos finished", "Uploading Files: (2 of 2)",
                 "Uploading Files finished", "Processing step 5 of 5" })
            EXPECT_TRUE(lines.contains(QString::fromLatin1(line))) << line;
        // Without refusals no line may start with Failed, and with them at least one must: an
        // empty filter result has to equal the negated flag.
        EXPECT_EQ(lines.filter(QRegularExpression(QStringLiteral("^Failed: "))).isEmpty(), !c.refuseActivities);
        EXPECT_EQ(lines.last(), QStringLiteral("Synchronization done."));

        // Both files reached the server before they left the device.
        const auto after = uploads();
        int uploaded = 0;
        // A file the server had not counted before starts from 0. Two files that each go from 1 to
        // 2 add up to the expected 2.
        for (const auto &[id, count] : after)
            uploaded += count - (before.count(id) ? before.at(id) : 0);
        EXPECT_EQ(uploaded, 2);
        EXPECT_EQ(storedCount("ZAZ_FILE"), 0);
        EXPECT_TRUE(filesIn(GetPhotoPath()).isEmpty());
        EXPECT_EQ(stored(QStringLiteral("SELECT COALESCE(USERNAME, '') FROM VOSETTINGS")), QString());
        EXPECT_EQ(secret(QStringLiteral("password/")), QString());
    }
}

TEST_F(AccountScreenTest, AFileTheServerKeepsOrARefusedUploadKeepsTheDeviceAndStoresTheLog)
{
    const struct {
        const char *name;
        bool refuseUploads;
        int filesLeft;
    } cases[] = {
        { "uploads refused", true, 3 },
        // The file stage ends well, but the locked file stays on the device.
        { "locked file", false, 1 },
    };
    // One filled device serves both rounds in this order: the refused uploads leave all three
    // files, and then the second round sends two of them and keeps the locked one.
    fillDevice();
    const int photos = int(filesIn(GetPhotoPath()).size());
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        server.clearFaults();
        // Both upload paths are refused, each with its own method. Comparing with a std::string
        // compares the characters, where two plain pointers would only compare addresses.
        if (c.refuseUploads)
            for (const char *path : { "/vlx/v1/Files/PostOrPutFile", "/vlx/v1/Files/PutFailedFile" })
                server.addFault({ { "method", path == std::string("/vlx/v1/Files/PostOrPutFile") ? "POST" : "PUT" },
                    { "path", path }, { "status", 500 }, { "times", 1000 } });
        enter();
        click(frame->btnLogout);
        // The stored log of the case before ends the same way: the run must have ended, too.
        ASSERT_TRUE(waitFor([this] {
            return frame->btnLogout->isEnabled() && frame->memStatus->toPlainText().endsWith(kFailedLines);
        })) << frame->memStatus->toPlainText().toStdString();
        const QString log = frame->memStatus->toPlainText();
        EXPECT_TRUE(log.startsWith(QStringLiteral("Start synchronization...")));
        // A locked file is no failure of the upload: its log has no Failed line, yet the logout
        // stops because a file remains.
        EXPECT_EQ(log.contains(QStringLiteral("Failed: ")), c.refuseUploads);
        // A stage whose every attempt failed never says that it finished.
        EXPECT_EQ(log.contains(QStringLiteral("Uploading Files finished")), !c.refuseUploads) << log.toStdString();
        EXPECT_EQ(stored(QStringLiteral("SELECT LAST_SYNC_LOG FROM VOSETTINGS")), log);
        EXPECT_EQ(presentation.GetCurrentView(), TViewEnum::Account);
        EXPECT_TRUE(frame->btnLogout->isEnabled());
        EXPECT_TRUE(frame->NavigationHeader1->btnLeft->isEnabled());
        EXPECT_TRUE(screen().CanLeaveView());
        EXPECT_FALSE(screen().IsResetDone());
        EXPECT_EQ(storedCount("ZAZ_FILE"), c.filesLeft);
        // The photos stay even for the two files that left the device in the second round.
        EXPECT_EQ(int(filesIn(GetPhotoPath()).size()), photos);
        EXPECT_FALSE(filesIn(GetCSVPath()).isEmpty());
        EXPECT_EQ(stored(QStringLiteral("SELECT USERNAME FROM VOSETTINGS")), kInstaller);
        EXPECT_EQ(secret(QStringLiteral("password/")), kInstallerPassword);
        picture(frame, c.refuseUploads ? "account_upload_refused" : "account_file_kept");
        ASSERT_TRUE(presentation.PresentView(TViewEnum::Home));
    }
}

TEST_F(AccountScreenTest, WithoutAConnectionTheFiveLinesAreShownAndNothingElseHappens)
{
    const struct {
        const char *name;
        bool closedPort;
        QString typedPassword;
        QString reason;
    } cases[] = {
        { "no server", true, QString(), QStringLiteral("No internet connection.") },
        // The typed password is the one the test uses.
        { "wrong password typed", false, QStringLiteral("not-the-password"),
            QStringLiteral("Username or Password is invalid!") },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Account values and log are written anew in each round, since leaving the screen stores
        // what its inputs hold.
        TVOSettings *settings = app.Settings();
        settings->SetPortalURL(c.closedPort ? QStringLiteral("http://127.0.0.1:9") : server.url());
        settings->SetUsername(kInstaller);
        settings->SetPassword(kInstallerPassword);
        settings->SetLastSyncLog(QStringLiteral("the last log"));
        store.ObjectManager()->SaveOrUpdate(settings);
        store.ObjectManager()->Flush();
        enter();
        EXPECT_EQ(frame->memStatus->toPlainText(), QStringLiteral("the last log"));
        // The stored password is the right one, so the refusal can only come from the typed text.
        if (!c.typedPassword.isEmpty())
            type(frame->edtPassword, c.typedPassword);
        click(frame->btnLogout);
        ASSERT_TRUE(waitFor([this] { return !screen().IsConnectionTestRunning(); }));
        // The text is compared character by character, full stops included; only the last of the
        // five lines depends on the cause.
        EXPECT_EQ(frame->memStatus->toPlainText(),
            QStringLiteral("Could not connect to the veltrin server.\nFix the problem..\nThen try again.\n"
                           "Error message was:.\n")
                + c.reason);
        EXPECT_TRUE(dialogs.texts.isEmpty());
        EXPECT_TRUE(frame->btnLogout->isEnabled());
        EXPECT_EQ(switcher.waitMessages, 0);
        EXPECT_EQ(presentation.GetCurrentView(), TViewEnum::Account);
        EXPECT_EQ(stored(QStringLiteral("SELECT USERNAME FROM VOSETTINGS")), kInstaller);
        if (c.closedPort)
            picture(frame, "account_no_connection");
        ASSERT_TRUE(presentation.PresentView(TViewEnum::Home));
    }
}

TEST_F(AccountScreenTest, LeavingStoresTheAccountValuesAndThePasswordsOnlyInTheCredentialStore)
{
    TVOSettings *settings = app.Settings();
    settings->SetUsername(kInstaller);
    settings->SetPassword(kInstallerPassword);
    settings->SetPortalURL(server.url());
    // Without a stored number of days the screen shows 2, as checked below.
    settings->SetSiteAssessmentDaysFromNow(Nullable<qint32>());
    settings->GetUserData()->SetexternalSystemUserID(QStringLiteral("EXT-1"));
    // Starts as false, so the 1 read from the database later must come from the new id typed here.
    settings->GetUserData()->SetisExternalSystemUserIDUpdated(false);
    enter();
    EXPECT_EQ(frame->edtUsername->text(), kInstaller);
    EXPECT_EQ(frame->edtPassword->text(), kInstallerPassword);
    EXPECT_EQ(frame->edtExternalUserID->text(), QStringLiteral("EXT-1"));
    EXPECT_EQ(frame->edtSiteAssessmentDaysFromNow->text(), QStringLiteral("2"));
    // The label goes on after the address, so it is cut to the prefix, the address and the 2
    // characters of the comma and space.
    EXPECT_EQ(frame->lblVersion->text().left(QStringLiteral("URL: ").size() + server.url().size() + 2),
        QStringLiteral("URL: ") + server.url() + QStringLiteral(", "));
    EXPECT_EQ(frame->edtExternalUserPassword->echoMode(), QLineEdit::Password);

    const QString typed = QStringLiteral("New#Pass-2");
    const QString external = QStringLiteral("Ext&Secret-7");
    type(frame->edtPassword, typed);
    type(frame->edtExternalUserID, QStringLiteral("EXT-2"));
    type(frame->edtExternalUserPassword, external);
    // Not a number: it is stored as 0 and shown as 0 on the next visit, not as the 2 of an unset
    // value.
    type(frame->edtSiteAssessmentDaysFromNow, QStringLiteral("three"));
    click(frame->chbEnableOnScreenKeyboard);
    ASSERT_TRUE(presentation.PresentView(TViewEnum::Home));

    EXPECT_EQ(secret(QStringLiteral("password/")), typed);
    EXPECT_EQ(secret(QStringLiteral("externalSystemPassword/")), external);
    EXPECT_EQ(stored(QStringLiteral("SELECT COALESCE(PASSWORD, '') FROM VOSETTINGS")), QString());
    EXPECT_EQ(stored(QStringLiteral("SELECT COALESCE(EXTERNAL_SYSTEM_USER_PWD, '') FROM VOUSER_DATA")), QString());
    EXPECT_EQ(stored(QStringLiteral("SELECT EXTERNAL_SYSTEM_USER_ID FROM VOUSER_DATA")), QStringLiteral("EXT-2"));
    EXPECT_EQ(stored(QStringLiteral("SELECT IS_EXTERNAL_SYSTEM_USER_IDUPDATED FROM VOUSER_DATA")), QStringLiteral("1"));
    EXPECT_EQ(stored(QStringLiteral("SELECT SITE_ASSESSMENT_DAYS_FROM_NOW FROM VOSETTINGS")), QStringLiteral("0"));
    EXPECT_EQ(
        stored(QStringLiteral("SELECT IS_VKAUTO_SHOW_MODE_ENABLED_ON_WINDOWS FROM VOSETTINGS")), QStringLiteral("1"));
    // The raw bytes cover more than a query shows, for instance freed pages that still hold old
    // content.
    QFile database(folder.databaseFile());
    ASSERT_TRUE(database.open(QIODevice::ReadOnly));
    const QByteArray bytes = database.readAll();
    EXPECT_FALSE(bytes.contains(typed.toUtf8()));
    EXPECT_FALSE(bytes.contains(external.toUtf8()));

    // The next visit shows what was stored.
    enter();
    EXPECT_EQ(frame->edtPassword->text(), typed);
    EXPECT_EQ(frame->edtExternalUserPassword->text(), external);
    EXPECT_EQ(frame->edtSiteAssessmentDaysFromNow->text(), QStringLiteral("0"));
    EXPECT_TRUE(frame->chbEnableOnScreenKeyboard->isChecked());
}

// Left by back without input, the screen stores nothing of the profile: an external user id
// that was never set is not "updated", and its unset flag stays unset.
TEST_F(AccountScreenTest, LeftWithoutInputTheProfileStaysAsItWasStored)
{
    TVOSettings *settings = app.Settings();
    // An unset value, stored as NULL, differs from false; writing false on leaving would change
    // the row.
    settings->GetUserData()->SetisExternalSystemUserIDUpdated(Nullable<bool>());
    store.ObjectManager()->SaveOrUpdate(settings);
    store.ObjectManager()->SaveOrUpdate(settings->GetUserData());
    store.ObjectManager()->Flush();
    const auto profileColumns = [this] {
        // quote() writes NULL as a bare word and an empty text as two quotation marks, so the
        // comparison tells the two apart.
        return stored(QStringLiteral("SELECT quote(EXTERNAL_SYSTEM_USER_ID) || '|' || "
                                     "quote(IS_EXTERNAL_SYSTEM_USER_IDUPDATED) || '|' || "
                                     "quote(EXTERNAL_SYSTEM_USER_PWD) FROM VOUSER_DATA"));
    };
    const QString before = profileColumns();
    // The bars on both sides pick out the middle column: the flag has to be NULL at the start for
    // the comparison to mean something.
    ASSERT_TRUE(before.contains(QStringLiteral("|NULL|"))) << before.toStdString();

    enter();
    // Gives the field the focus without typing, so entering and leaving an input alone must not
    // count as a change.
    click(frame->edtExternalUserID);
    click(frame->NavigationHeader1->btnLeft);
    ASSERT_TRUE(waitFor([this] { return presentation.GetCurrentView() == TViewEnum::Home; }));
    EXPECT_EQ(profileColumns(), before);
}

TEST_F(AccountScreenTest, WithoutASettingsRowTheScreenShowsNoAccountAndTheWayBackStaysOpen)
{
    const auto settingsColumns = [this] {
        return stored(QStringLiteral("SELECT quote(USERNAME) || quote(PORTAL_URL) || quote(LAST_SYNC_LOG) || "
                                     "quote(SITE_ASSESSMENT_DAYS_FROM_NOW) FROM VOSETTINGS"));
    };
    // Read before the settings are dropped from memory; the row in the database stays and must
    // come out the same at the end.
    const QString before = settingsColumns();
    ASSERT_TRUE(presentation.PresentView(TViewEnum::Home));
    // As after a start that could not read the settings row.
    app.StartupObject().ClearForAccountChange();
    // The function set by the fixture follows the settings pointer without a test; with the
    // settings gone it is replaced by one that returns an empty name.
    GetShellServices().userName = [this] { return app.Settings() ? app.Settings()->Username() : QString(); };

    ASSERT_TRUE(presentation.PresentView(TViewEnum::Account));
    QCoreApplication::processEvents();
    EXPECT_EQ(presentation.GetCurrentView(), TViewEnum::Account);
    for (TVeltrinEdit *edit : { frame->edtUsername, frame->edtPassword, frame->edtExternalUserID,
             frame->edtExternalUserPassword, frame->edtSiteAssessmentDaysFromNow }) {
        EXPECT_EQ(edit->text(), QString()) << edit->objectName().toStdString();
        EXPECT_FALSE(edit->isEnabled()) << edit->objectName().toStdString();
    }
    EXPECT_EQ(frame->lblCompany->text(), QString());
    EXPECT_FALSE(frame->btnLogout->isEnabled());
    picture(frame, "account_without_settings");

    click(frame->NavigationHeader1->btnLeft);
    ASSERT_TRUE(waitFor([this] { return presentation.GetCurrentView() == TViewEnum::Home; }));
    EXPECT_EQ(dialogs.texts, QStringList());
    EXPECT_EQ(settingsColumns(), before) << "nothing is stored";
}

} // namespace
} // namespace kirn
