// The synchronisation screen reached through the program's composition, on a real store against
// the test server on 127.0.0.1, driven by clicks on the offscreen platform: the offline state, the
// sentence about Done files and the proposal results stored on entry, a whole run with the screen
// locked while it works, a failed run's completion view, and the log kept in the settings row.
#include "app/controls/icon_font.h"
#include "app/controls/navigation_header.h"
#include "app/controls/shell_services.h"
#include "app/controls/veltrin_button.h"
#include "app/controls/veltrin_image_button.h"
#include "app/dialog_service.h"
#include "app/error_text.h"
#include "app/file_state_marks.h"
#include "app/guarded_call.h"
#include "app/presentation_controller.h"
#include "app/screen_frames.h"
#include "app/vo_application.h"
#include "components/list_view.h"
#include "components/list_view_item.h"
#include "components/multi_detail_objects.h"
#include "composition/program_composition.h"
#include "fixtures/fresh_device_settings.h"
#include "fixtures/qt_print.h"
#include "fixtures/recording_dialogs.h"
#include "fixtures/run_events_until.h"
#include "fixtures/settle_timers.h"
#include "fixtures/store_folder.h"
#include "fixtures/tap.h"
#include "helpers/guid_text.h"
#include "model/ibf_client_info.h"
#include "model/ibf_file.h"
#include "model/ibf_user_extension.h"
#include "model/local_database.h"
#include "model/vo_settings.h"
#include "platform/mapper/database.h"
#include "platform/mapper/sqlite_error.h"
#include "platform/mapper/statement.h"
#include "screens/case/case_data.h"
#include "screens/case/controller_home.h"
#include "screens/case/controller_synchronize.h"
#include "screens/case/home.h"
#include "screens/case/synchronize.h"
#include "sync/other_device_edit.h"
#include "sync/test_server_process.h"
#include "sync/vlx_sync_thread.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QGraphicsDropShadowEffect>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProxyStyle>
#include <QScopeGuard>
#include <QStackedWidget>
#include <QStyleFactory>
#include <QTest>
#include <QVBoxLayout>

#include <optional>

#include <gtest/gtest.h>

namespace kirn {
namespace {

const QString kInstaller = QStringLiteral("ina.installer");
const QString kInstallerPassword = QStringLiteral("Install&Pass+1");
const QString kNoDoneFiles = QStringLiteral("There are no Done files to sync with Veltrin Cloud.");

class SynchronizeScreenTest : public testing::Test {
protected:
    // `withHome`: the program's home screen, hidden until a test shows it, in place of a screen
    // that only takes the home screen's place.
    explicit SynchronizeScreenTest(bool withHome = false)
        : store(folder.setup)
    {
        objectStore = &store;
        StoreFreshDeviceSettings(store, app, folder.documentsFolder(),
            QStringLiteral("{00000000-0000-4000-8000-000000000077}"), [this](TVOSettings &settings) {
                settings.SetPortalURL(server.url());
                settings.SetUsername(kInstaller);
            });
        app.Settings()->SetPassword(kInstallerPassword);

        RegisterIconFont();
        GetShellServices().userName = [this] { return app.Settings()->Username(); };
        auto *layout = new QVBoxLayout(&host);
        layout->setContentsMargins(0, 0, 0, 0);
        if (withHome) {
            homeFrame = static_cast<THome *>(ScreenFrameMakers().at(TViewEnum::Home)(&host, presentation));
            layout->addWidget(homeFrame);
            homeFrame->hide();
        } else {
            presentation.RegisterViewController(TViewEnum::Home, &home);
        }
        frame = static_cast<TSynchronize *>(ScreenFrameMakers().at(TViewEnum::Synchronize)(&host, presentation));
        layout->addWidget(frame);
        // The file's dashboard, the screen a worker opens next.
        dashboard = static_cast<TCaseData *>(ScreenFrameMakers().at(TViewEnum::CaseData)(&host, presentation));
        layout->addWidget(dashboard);
        dashboard->hide();
        host.resize(768, 1024);
        presentation.InitializeControllers();
        host.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&host));
        presentation.PresentView(TViewEnum::Home);
    }
    ~SynchronizeScreenTest() override
    {
        ClearScreenFrames();
        GetShellServices() = {};
        objectStore = nullptr;
    }

    TControllerSynchronize &screen() { return frame->Controller(); }

    void enter()
    {
        ASSERT_TRUE(presentation.PresentView(TViewEnum::Synchronize));
        QCoreApplication::processEvents();
    }

    // Turns the event loop until the condition holds (at most two minutes: a run logs in often).
    template <class Condition> bool waitFor(Condition condition) { return RunEventsUntil(condition, 120000); }

    void click(QWidget *widget) { Tap(widget); }

    void runToEnd(TVeltrinButton *button)
    {
        ASSERT_TRUE(button->isEnabled());
        click(button);
        ASSERT_TRUE(waitFor([this] { return screen().CanLeaveView(); })) << "the run did not end";
    }

    QStringList logLines() const { return frame->memStatus->toPlainText().split(QLatin1Char('\n')); }

    // What the device's first synchronisation brought: the programs, then the files.
    void firstSync()
    {
        for (TVeltrinButton *button : { frame->btnUpdatePrograms, frame->btnSyncFiles }) {
            runToEnd(button);
            ASSERT_TRUE(screen().SyncThread()->Success()) << logLines().join(QLatin1Char('\n')).toStdString();
        }
    }

    // Which of Sync All, Sync Files, Update Programs and Cancel are enabled.
    QString enabledButtons() const
    {
        QString marks;
        for (QWidget *button : { frame->btnOk, frame->btnSyncFiles, frame->btnUpdatePrograms, frame->btnCancel })
            marks += button->isEnabled() ? QLatin1Char('1') : QLatin1Char('0');
        return marks;
    }

    QString stored(const QString &sql)
    {
        mapper::Database check(folder.databaseFile());
        mapper::Statement query(check, sql);
        return query.step() ? query.columnText(0) : QStringLiteral("<no row>");
    }

    void picture(const char *name)
    {
        QCoreApplication::processEvents();
        QDir().mkpath(QStringLiteral(KIRN_TEST_ARTEFACTS));
        frame->grab().save(
            QStringLiteral(KIRN_TEST_ARTEFACTS "/") + QString::fromLatin1(name) + QStringLiteral(".png"));
    }

    // The worker changes the cell phone of the file's client, and the file is marked changed.
    void editPhone(const QString &fileId, const QString &phone)
    {
        TIBF_File *file = store.ObjectManager()->Find<TIBF_File>(TextToGuid(fileId));
        ASSERT_TRUE(file && file->ClientInfo());
        file->ClientInfo()->SetPhoneCell(phone);
        MarkFileAsChanged(file);
        app.SaveAnchor();
    }

    // Files named "F-1".. kept on the device and committed.
    std::vector<TIBF_File *> storeFiles(int count)
    {
        std::vector<TIBF_File *> files;
        for (int i = 1; i <= count; ++i) {
            auto *file = new TIBF_File;
            file->SetFileID(QStringLiteral("F-%1").arg(i));
            file->SetFileType(TEnumFileType::SiteAssessmentData);
            app.StartupObject().anchorObject->TransferFiles().append(file);
            files.push_back(file);
        }
        app.SaveAnchor();
        return files;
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
    TSynchronize *frame = nullptr;
    TCaseData *dashboard = nullptr;
    THome *homeFrame = nullptr;
};

class SynchronizeAndHomeScreenTest : public SynchronizeScreenTest {
protected:
    SynchronizeAndHomeScreenTest()
        : SynchronizeScreenTest(true)
    {
    }

    // The text of the first tag of the file's row on the home screen; "<no row>" without one.
    QString homeTagOf(const QString &company) const
    {
        TVOListView *list = homeFrame->VOListView1;
        for (int row = 0; row < list->ItemCount(); ++row) {
            if (list->GetItem(row)->Text() != company)
                continue;
            auto *object
                = dynamic_cast<TVOListItemTag *>(list->GetItem(row)->Objects().FindObject(QStringLiteral("TagObject")));
            if (object == nullptr || object->InstanceData() == nullptr || object->InstanceData()->Items.empty())
                return QString();
            auto *tag = dynamic_cast<TVOTagInstanceDataTag *>(object->InstanceData()->Items.front().get());
            return tag ? tag->Text : QString();
        }
        return QStringLiteral("<no row>");
    }

    // Close This Window, back to the home screen, which shows in the synchronisation screen's place.
    void closeToHome()
    {
        click(frame->btnCloseThisWindow);
        ASSERT_TRUE(waitFor([this] { return presentation.GetCurrentView() == TViewEnum::Home; }));
        frame->hide();
        homeFrame->show();
        QCoreApplication::processEvents();
    }
    void enterFromHome()
    {
        homeFrame->hide();
        frame->show();
        enter();
    }
};

TEST_F(SynchronizeScreenTest, WithoutAConnectionOnlyCancelIsLeftAndTheLogSaysWhy)
{
    const struct {
        const char *name;
        QString url;
        QString password;
        QString message;
    } cases[] = {
        { "closed port", QStringLiteral("http://127.0.0.1:1"), kInstallerPassword,
            QStringLiteral("No internet connection.") },
        { "wrong password", server.url(), QStringLiteral("wrong"), QStringLiteral("Username or Password is invalid!") },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        app.Settings()->SetPortalURL(c.url);
        app.Settings()->SetPassword(c.password);
        enter();
        EXPECT_EQ(logLines(),
            QStringList({ QStringLiteral("Could not connect to the veltrin server."),
                QStringLiteral("Fix the problem, leave this screen with Cancel."), QStringLiteral("Then try again."),
                QStringLiteral("Error message was:."), c.message }));
        EXPECT_EQ(enabledButtons(), QStringLiteral("0001"));
        EXPECT_FALSE(app.isSynchronizing());
        EXPECT_EQ(frame->lblProgress->text(), QStringLiteral("Backing up in-progress files"));
        EXPECT_TRUE(screen().CanLeaveView());
        picture("synchronize_offline");
        click(frame->btnCancel);
        ASSERT_TRUE(waitFor([this] { return presentation.GetCurrentView() == TViewEnum::Home; }));
    }
}

TEST_F(SynchronizeScreenTest, TheExplanationCountsTheDoneFilesAndEntryStoresTheirProposalResults)
{
    const std::vector<TIBF_File *> files = storeFiles(8);
    QList<QUuid> ids;
    for (TIBF_File *file : files)
        ids.append(file->ID());
    enter();
    EXPECT_TRUE(frame->Memo1->toPlainText().startsWith(kNoDoneFiles + QStringLiteral("\n\nAfter successful")));
    EXPECT_EQ(enabledButtons(), QStringLiteral("1111"));
    EXPECT_TRUE(app.isSynchronizing());

    // Files 2, 3, 5, 7 and 8 become Done one after the other, by the device's mark or by their state.
    const struct {
        int position;
        bool byMark;
        QString words;
    } steps[] = {
        { 2, true, QStringLiteral("one file") },
        { 3, false, QStringLiteral("two files") },
        { 5, true, QStringLiteral("three files") },
        { 7, false, QStringLiteral("four files") },
        { 8, true, QStringLiteral("5 files") },
    };
    for (const auto &step : steps) {
        SCOPED_TRACE(step.position);
        ASSERT_TRUE(presentation.PresentView(TViewEnum::Home));
        TIBF_File *file = store.ObjectManager()->Find<TIBF_File>(ids.at(step.position - 1));
        ASSERT_NE(file, nullptr);
        if (step.byMark)
            MarkFileAsDone(file);
        else
            file->SetFileState(TEnumFileState::Done);
        app.SaveAnchor();
        enter();
        EXPECT_EQ(frame->Memo1->toPlainText().section(QLatin1Char('\n'), 0, 0),
            QStringLiteral("You are about to sync ") + step.words
                + QStringLiteral(" marked as Done with Veltrin Cloud, and back up all other files that you are working "
                                 "on."));
    }
    EXPECT_EQ(screen().NumberOfClosedFiles(), 5);
    QStringList order;
    for (TIBF_File *file : screen().CompletedCases())
        order << file->FileID();
    EXPECT_EQ(order.join(QLatin1Char(' ')), QStringLiteral("F-2 F-3 F-5 F-7 F-8 F-1 F-4 F-6"));
    EXPECT_TRUE(frame->Memo1->toPlainText().endsWith(
        QStringLiteral("\n\nWARNING: Please ensure that your device does not enter into Sleep mode while the sync "
                       "process is active, going into sleep or putting KIRN into the background will cause the sync "
                       "to the cloud process to fail during transmission.")));
    EXPECT_TRUE(frame->lblStep->text().isEmpty());
    EXPECT_TRUE(frame->lblProgress->text().isEmpty());
    EXPECT_FALSE(frame->lblCircle1->isVisible());
    // The Done files, which a run sends, have their (empty) results stored; the others keep none.
    EXPECT_EQ(stored(QStringLiteral("SELECT group_concat(FILE_ID || '=' || coalesce(PROPOSAL_RESULTS, 'NULL'), ' ') "
                                    "FROM (SELECT * FROM ZAZ_FILE ORDER BY FILE_ID)")),
        QStringLiteral("F-1=NULL F-2={\"items\":[]} F-3={\"items\":[]} F-4=NULL F-5={\"items\":[]} F-6=NULL "
                       "F-7={\"items\":[]} F-8={\"items\":[]}"));
    picture("synchronize_ready");
}

// The results travel with the files a run sends. Entering the screen is no change of a file no one
// changed: its stored results stay as they are (none stays none), also when the next screen, the
// file's dashboard opened and left, commits, and the file stays unmarked. A file the person
// changed gets its results stored on entry.
TEST_F(SynchronizeScreenTest, EntryStoresTheResultsOfTheFilesARunSendsAndNoneOfTheOthers)
{
    const std::vector<TIBF_File *> files = storeFiles(2);
    AddFilesToFileStateList(files);
    MarkFileAsChanged(files[1]);
    app.SaveAnchor();
    const QString results = QStringLiteral(
        "SELECT group_concat(FILE_ID || '=' || quote(PROPOSAL_RESULTS), ' ') FROM (SELECT * FROM ZAZ_FILE ORDER BY "
        "FILE_ID)");
    ASSERT_EQ(stored(results), QStringLiteral("F-1=NULL F-2=NULL"));
    const QString stored = QStringLiteral("F-1=NULL F-2='{\"items\":[]}'");

    enter();
    ASSERT_EQ(enabledButtons(), QStringLiteral("1111"));
    EXPECT_EQ(this->stored(results), stored) << "on entry";
    click(frame->btnCancel);
    ASSERT_TRUE(waitFor([this] { return presentation.GetCurrentView() == TViewEnum::Home; }));

    // The fixture's switcher shows no frame: the dashboard takes the synchronisation screen's place.
    frame->hide();
    dashboard->show();
    app.SetCurrentFile(files[0]);
    ASSERT_TRUE(presentation.PresentView(TViewEnum::CaseData));
    SettleTimers(40);
    Tap(dashboard->NavigationHeader1->btnLeft);
    ASSERT_TRUE(waitFor([this] { return presentation.GetCurrentView() == TViewEnum::Home; }));
    EXPECT_EQ(this->stored(results), stored) << "after the dashboard's look";
    EXPECT_FALSE(IsFileMarkedAsChanged(files[0]));
}

TEST_F(SynchronizeScreenTest, SyncAllLocksTheScreenWhileItWorksThenKeepsTheLogAndShowsSuccess)
{
    // The first file arrives slowly, so that the running screen can be looked at.
    server.addFault({ { "method", "GET" }, { "path", "/vlx/v1/Files/File" }, { "delayMs", 1500 }, { "times", 1 } });
    enter();
    EXPECT_EQ(frame->Memo1->toPlainText().section(QLatin1Char('\n'), 0, 0), kNoDoneFiles);
    click(frame->btnOk);
    // Cancel stays: it ends the run.
    EXPECT_EQ(enabledButtons(), QStringLiteral("0001"));
    EXPECT_FALSE(screen().CanLeaveView());
    EXPECT_FALSE(presentation.PresentView(TViewEnum::Home));
    EXPECT_EQ(presentation.GetCurrentView(), TViewEnum::Synchronize);
    EXPECT_TRUE(frame->lblCircle2->isVisible());
    EXPECT_EQ(frame->effectStep2->color(), QColor::fromRgba(0xFF009900));

    ASSERT_TRUE(waitFor([this] { return frame->lblProgress->text().startsWith(QStringLiteral("Getting Files")); }));
    EXPECT_EQ(frame->lblStep->text(), QStringLiteral("Processing step 8 of 14"));
    picture("synchronize_running");

    ASSERT_TRUE(waitFor([this] { return screen().CanLeaveView(); })) << "the run did not end";
    EXPECT_TRUE(screen().SyncThread()->Success()) << logLines().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(frame->tcStep->currentWidget(), frame->taStep2);
    EXPECT_EQ(frame->lblSuccess->text(), QStringLiteral("success"));
    EXPECT_EQ(enabledButtons(), QStringLiteral("1111"));

    const QStringList lines = logLines();
    ASSERT_GE(lines.size(), 10);
    EXPECT_EQ(lines.mid(0, 2),
        QStringList({ QStringLiteral("User: ina.installer"), QStringLiteral("URL: ") + server.url() }));
    EXPECT_TRUE(lines.at(2).startsWith(QStringLiteral("Date: ")));
    EXPECT_EQ(lines.mid(3, 6),
        QStringList({ QStringLiteral("Processing step 1 of 14"), QStringLiteral("Connecting to server..."),
            QStringLiteral("Connected to server"), QStringLiteral("Processing step 2 of 14"),
            QStringLiteral("Getting User Data..."), QStringLiteral("Getting User Data finished") }));
    EXPECT_TRUE(lines.contains(QStringLiteral("Getting Files finished")));
    EXPECT_TRUE(lines.contains(QStringLiteral("Updating Photos and Documents finished")));
    EXPECT_EQ(lines.mid(lines.size() - 3),
        QStringList({ QStringLiteral("Processing step 14 of 14"), QStringLiteral("Disconnecting from server..."),
            QStringLiteral("Disconnected from server") }));
    EXPECT_TRUE(lines.filter(QStringLiteral("\r")).isEmpty());

    // The settings row keeps the log and the time; the files arrived.
    EXPECT_EQ(stored(QStringLiteral("SELECT LAST_SYNC_LOG FROM VOSETTINGS")), frame->memStatus->toPlainText());
    EXPECT_NE(stored(QStringLiteral("SELECT LAST_SYNC FROM VOSETTINGS")), QString());
    EXPECT_NE(stored(QStringLiteral("SELECT COUNT(*) FROM ZAZ_FILE")), QStringLiteral("0"));

    click(frame->btnCopyToClipboard);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), frame->memStatus->toPlainText());
    picture("synchronize_complete");

    click(frame->btnCloseThisWindow);
    ASSERT_TRUE(waitFor([this] { return presentation.GetCurrentView() == TViewEnum::Home; }));
}

// Cancel stays enabled while a run works and ends the run wherever it waits: here for a file whose
// answer the server holds back. The run stops within moments, stores nothing of the download, and
// the screen stays with its completion saying that the synchronisation was cancelled; the next
// Cancel leaves it.
TEST_F(SynchronizeScreenTest, CancelDuringARunEndsItAtOnceAndStoresNothingOfTheDownload)
{
    server.addFault({ { "method", "GET" }, { "path", "/vlx/v1/Files/File" }, { "delayMs", 600000 }, { "skip", 1 },
        { "times", 1 } });
    enter();
    click(frame->btnOk);
    EXPECT_EQ(enabledButtons(), QStringLiteral("0001"));
    ASSERT_TRUE(waitFor([this] { return !server.heldRequests().empty(); })) << "the run never waited for a file";
    ASSERT_FALSE(screen().CanLeaveView());

    QElapsedTimer timer;
    timer.start();
    click(frame->btnCancel);
    ASSERT_TRUE(waitFor([this] { return screen().CanLeaveView(); }))
        << "the run did not end; cancelled: " << screen().SyncThread()->IsCancelled() << "\n"
        << frame->memStatus->toPlainText().toStdString() << "\nprogress: " << frame->lblProgress->text().toStdString();
    EXPECT_LT(timer.elapsed(), 5000) << "the run waited on after Cancel";
    server.clearFaults();
    EXPECT_FALSE(screen().SyncThread()->Success());
    EXPECT_EQ(presentation.GetCurrentView(), TViewEnum::Synchronize);
    EXPECT_EQ(frame->tcStep->currentWidget(), frame->taStep2);
    EXPECT_EQ(frame->Label1->text(), QStringLiteral("Sync Failed"));
    EXPECT_EQ(frame->lblSuccess->text(), QStringLiteral("Failed: The synchronisation was cancelled"));
    EXPECT_EQ(logLines().last(), QStringLiteral("Failed: The synchronisation was cancelled"));
    EXPECT_EQ(enabledButtons(), QStringLiteral("1111"));
    EXPECT_EQ(stored(QStringLiteral("SELECT COUNT(*) FROM ZAZ_FILE")), QStringLiteral("0"));
    EXPECT_EQ(stored(QStringLiteral("SELECT LAST_SYNC_LOG FROM VOSETTINGS")), frame->memStatus->toPlainText());
    picture("synchronize_cancelled");

    click(frame->btnCancel);
    ASSERT_TRUE(waitFor([this] { return presentation.GetCurrentView() == TViewEnum::Home; }));
}

// A file the server sends broken is left out and named with the reason; every other file is
// stored, the device keeps its copy of the broken one, and the run goes on to its end, where it
// says that it did not store everything. Once the server sends the file whole again, the next run
// brings it.
TEST_F(SynchronizeScreenTest, AFileTheServerSendsBrokenIsNamedAndTheDeviceKeepsItsCopy)
{
    // Ordered by file and area: the rows of a file stored again would otherwise follow those kept.
    const QString kFileAreas = QStringLiteral(
        "SELECT group_concat(area, ', ') FROM (SELECT f.FILE_ID || ' ' || a.NAME AS area FROM ZAZ_AREA a "
        "JOIN ZAZ_FILE f ON a.ZAZ_Area_File_ID = f.ZAZ_File_ID ORDER BY 1)");
    const QString kSecondFile = QStringLiteral("F0000002-0000-4000-8000-000000000002");
    const QString kUnread = QStringLiteral("Getting Files: File not stored: Client 2 Ltd (") + kSecondFile
        + QStringLiteral("): the text breaks off before its end");
    const QString kNotAll = QStringLiteral("Failed: One file from the server was not stored, this device keeps what it "
                                           "had of it: Client 2 Ltd (")
        + kSecondFile + QLatin1Char(')');
    enter();
    runToEnd(frame->btnOk);
    ASSERT_TRUE(screen().SyncThread()->Success());
    const QString areasBefore = stored(kFileAreas);
    ASSERT_EQ(stored(QStringLiteral("SELECT COUNT(*) FROM ZAZ_FILE")), QStringLiteral("2"));

    for (TVeltrinButton *button : { frame->btnOk, frame->btnSyncFiles }) {
        // The installer's second file arrives cut off, on every attempt of the stage.
        server.addFault({ { "method", "GET" }, { "path", "/vlx/v1/Files/File" }, { "status", 200 },
            { "body", "{\"$typename\": \"ZAZ_File\", \"Areas\": [" }, { "skip", 1 }, { "times", 1 } });
        const qsizetype earlierLines = logLines().size();
        runToEnd(button);
        server.clearFaults();
        const QStringList lines = logLines().mid(earlierLines);
        EXPECT_FALSE(screen().SyncThread()->Success()) << lines.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(lines.filter(kUnread).size(), 1) << lines.join(QLatin1Char('\n')).toStdString();
        // Every stage ran; the run's last line says what it did not store.
        EXPECT_EQ(lines.mid(lines.size() - 2), QStringList({ QStringLiteral("Disconnected from server"), kNotAll }));
        EXPECT_EQ(stored(QStringLiteral("SELECT COUNT(*) FROM ZAZ_FILE")), QStringLiteral("2"));
        EXPECT_EQ(stored(QStringLiteral("SELECT COUNT(*) FROM VOFILE_STATE")), QStringLiteral("2"));
        EXPECT_EQ(stored(kFileAreas), areasBefore);
        // The completion view does not call it a success.
        EXPECT_EQ(frame->Label1->text(), QStringLiteral("Sync Failed"));
        EXPECT_EQ(frame->lblSuccess->text(), kNotAll);
    }
    picture("synchronize_file_left_out");

    const qsizetype earlierLines = logLines().size();
    runToEnd(frame->btnSyncFiles);
    EXPECT_TRUE(screen().SyncThread()->Success());
    EXPECT_EQ(frame->lblSuccess->text(), QStringLiteral("success"));
    EXPECT_EQ(logLines().mid(earlierLines).filter(QStringLiteral("File not stored")).size(), 0);
    EXPECT_EQ(stored(QStringLiteral("SELECT COUNT(*) FROM ZAZ_FILE")), QStringLiteral("2"));
    EXPECT_EQ(stored(kFileAreas), areasBefore);
}

// A style whose dialog buttons carry the standard pictures, as desktop themes give them.
class ButtonPicturesStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;
    int styleHint(
        StyleHint hint, const QStyleOption *option, const QWidget *widget, QStyleHintReturn *returnData) const override
    {
        if (hint == SH_DialogButtonBox_ButtonsHaveIcons)
            return 1;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

// A file changed on this device and, meanwhile, by another device. Edits of different values are
// merged and sent without a question. A value changed on both sides holds the file back: Sync Files
// says so in its heading and log, and asks, in the program's own message box, with both values and
// buttons whose pictures say nothing else than their words; the person taps the answer, the
// completion line says what happens next, and the next Sync Files sends the merged copy.
TEST_F(SynchronizeScreenTest, AValueChangedHereAndOnTheServerIsAskedWithBothValuesAndTheRestIsMerged)
{
    InstallDialogService(nullptr); // the message boxes the program shows, tapped as a person taps
    const QString styleBefore = QApplication::style()->name();
    QApplication::setStyle(new ButtonPicturesStyle(QStyleFactory::create(styleBefore)));
    const auto restoreStyle = qScopeGuard([&] { QApplication::setStyle(QStyleFactory::create(styleBefore)); });
    const QString fileId = QStringLiteral("F0000001-0000-4000-8000-000000000001");
    const QString fileName = QStringLiteral("Client 1 Ltd (NW-1001)");
    const QString clientRow
        = QStringLiteral("SELECT PHONE_CELL || '/' || ZIP FROM ZAZ_CLIENT_INFO WHERE COMPANY = 'Client 1 Ltd'");
    const QString marks
        = QStringLiteral("SELECT COALESCE(IS_MODIFIED, 0) || '/' || COALESCE(IS_CHANGED_ON_BOTH_SIDES, 0) "
                         "FROM VOFILE_STATE WHERE upper(FILE_OID) LIKE '%F0000001%'");
    const auto question = []() -> QMessageBox * {
        for (QWidget *window : QApplication::topLevelWidgets())
            if (auto *box = qobject_cast<QMessageBox *>(window); box && box->isVisible())
                return box;
        return nullptr;
    };
    const auto buttonOf = [](QMessageBox *box, const QString &text) -> QAbstractButton * {
        for (QAbstractButton *button : box->buttons())
            if (button->text() == text && button->isVisible())
                return button;
        return nullptr;
    };
    const auto otherDeviceSets = [&](const char *member, const QString &value) {
        OtherDeviceSets(server, fileId, kInstaller, kInstallerPassword, "ZAZ_ClientInfo", member, value.toStdString());
    };
    const auto uploads = [&] {
        int count = 0;
        for (const nlohmann::json &request : server.requests())
            count += request.value("path", "") == "/vlx/v1/Files/PostOrPutFile" ? 1 : 0;
        return count;
    };
    enter();
    firstSync();

    // Different values: merged and sent, no question.
    editPhone(fileId, QStringLiteral("555-0100"));
    otherDeviceSets("Zip", QStringLiteral("01971"));
    runToEnd(frame->btnSyncFiles);
    EXPECT_EQ(frame->Label1->text(), QStringLiteral("Sync Complete"));
    EXPECT_EQ(frame->lblSuccess->text(), QStringLiteral("One file changed here and on the server was merged and sent"));
    EXPECT_EQ(question(), nullptr);
    EXPECT_EQ(stored(clientRow), QStringLiteral("555-0100/01971"));
    EXPECT_EQ(stored(marks), QStringLiteral("0/0"));

    const struct {
        const char *name;
        QString answer;
        QString devicePhone;
        QString otherPhone;
        QString otherZip;
        QString outcome;
        QString settled; // phone and zip on both sides after the next run
    } rounds[] = {
        { "keep mine", QStringLiteral("Keep mine"), QStringLiteral("555-0101"), QStringLiteral("555-0301"),
            QStringLiteral("01972"),
            QStringLiteral(": this device's values are kept; sent at the next synchronisation"),
            QStringLiteral("555-0101/01972") },
        { "take the server's", QStringLiteral("Take the server's"), QStringLiteral("555-0102"),
            QStringLiteral("555-0302"), QStringLiteral("01973"),
            QStringLiteral(": the server's values are taken at the next synchronisation, which sends this device's "
                           "other changes"),
            QStringLiteral("555-0302/01973") },
    };
    for (const auto &round : rounds) {
        SCOPED_TRACE(round.name);
        editPhone(fileId, round.devicePhone);
        otherDeviceSets("PhoneCell", round.otherPhone);
        otherDeviceSets("Zip", round.otherZip);
        const QByteArray serverBefore = server.file(fileId);
        const int firstLine = int(logLines().size());

        runToEnd(frame->btnSyncFiles);
        EXPECT_EQ(frame->Label1->text(), QStringLiteral("Sync Complete, one file held back"));
        EXPECT_EQ(frame->lblSuccess->text(),
            QStringLiteral("One file was changed here and on the server: it stays here, not sent"));
        const QStringList runLines = logLines().mid(firstLine);
        EXPECT_TRUE(runLines.contains(QStringLiteral("Uploading Files: 0 sent, 1 held back, not sent")))
            << runLines.join(QLatin1Char('\n')).toStdString();
        EXPECT_FALSE(runLines.contains(QStringLiteral("Uploading Files finished")));
        EXPECT_EQ(server.file(fileId), serverBefore) << "the other device's edit was replaced";
        QMessageBox *box = nullptr;
        ASSERT_TRUE(waitFor([&] { return (box = question()) != nullptr; })) << "no question";
        ASSERT_TRUE(QTest::qWaitForWindowExposed(box));
        EXPECT_TRUE(box->text().startsWith(fileName + QStringLiteral(" was changed on this device and on the server")));
        EXPECT_TRUE(box->text().contains(QStringLiteral("Client Info \"Client 1 Ltd\", Cell phone: this device ")
                + round.devicePhone + QStringLiteral("; the server ") + round.otherPhone,
            Qt::CaseInsensitive))
            << box->text().toStdString();
        EXPECT_FALSE(box->text().contains(QStringLiteral("Zip"))) << "only the colliding value is asked";
        for (const QString &text :
            { QStringLiteral("Keep mine"), QStringLiteral("Take the server's"), QStringLiteral("Decide later") }) {
            QAbstractButton *button = buttonOf(box, text);
            ASSERT_NE(button, nullptr) << text.toStdString();
            EXPECT_TRUE(button->icon().isNull()) << text.toStdString() << " carries a picture of another meaning";
            EXPECT_GE(button->width(), button->sizeHint().width()) << text.toStdString() << " is cut";
        }
        EXPECT_EQ(stored(marks), QStringLiteral("1/1"));
        EXPECT_TRUE(stored(clientRow).startsWith(round.devicePhone + QLatin1Char('/'))) << "the device's value is kept";
        {
            // The question as it stands over the screen.
            QCoreApplication::processEvents();
            QImage shown = host.grab().toImage();
            QPainter painter(&shown);
            const QPixmap boxPicture = box->grab();
            painter.drawPixmap(
                (shown.width() - boxPicture.width()) / 2, (shown.height() - boxPicture.height()) / 2, boxPicture);
            painter.end();
            QDir().mkpath(QStringLiteral(KIRN_TEST_ARTEFACTS));
            shown.save(QStringLiteral(KIRN_TEST_ARTEFACTS "/synchronize_copy_choice.png"));
        }
        QAbstractButton *answer = buttonOf(box, round.answer);
        ASSERT_NE(answer, nullptr);
        click(answer);
        ASSERT_TRUE(waitFor([&] { return question() == nullptr; })) << "the question stayed";
        EXPECT_EQ(frame->lblSuccess->text(), fileName + round.outcome);
        EXPECT_EQ(stored(marks), QStringLiteral("1/0"));
        picture("synchronize_copy_chosen");

        server.clearRequests();
        runToEnd(frame->btnSyncFiles);
        EXPECT_TRUE(screen().SyncThread()->Success()) << logLines().join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(frame->Label1->text(), QStringLiteral("Sync Complete"));
        EXPECT_EQ(frame->lblSuccess->text(), QStringLiteral("success"));
        EXPECT_EQ(question(), nullptr);
        EXPECT_EQ(uploads(), 1);
        EXPECT_EQ(stored(clientRow), round.settled);
        EXPECT_EQ(stored(marks), QStringLiteral("0/0"));
        EXPECT_NE(server.file(fileId).indexOf("\"Zip\":\"" + round.otherZip.toUtf8() + "\""), -1);
        EXPECT_NE(server.file(fileId).indexOf(round.settled.section(QLatin1Char('/'), 0, 0).toUtf8()), -1);
    }
}

// A file changed here whose server's copy, after a 412, holds an item of another file: merged, it
// could be neither stored nor sent. The run fails for that file: the heading says so, the completion
// line names the file and why, the upload's end counts it, a run asked for on the command line ends
// with failure, and "Last Sync" keeps its time; no question is asked (there is nothing to choose),
// and Home tags the file. Once the server's copy can be merged, the next run sends the edit and the
// tag goes.
TEST_F(SynchronizeAndHomeScreenTest, AFileThatCannotBeMergedFailsTheRunWithItsReasonAndIsTaggedOnHome)
{
    const QString fileId = QStringLiteral("F0000001-0000-4000-8000-000000000001");
    const QString reason = QStringLiteral("its AreaItem {E0000002-0000-4000-8000-000000000000} belongs to the file "
                                          "Client 2 Ltd (F0000002-0000-4000-8000-000000000002) on this device");
    enter();
    firstSync();
    const QByteArray seedCopy = server.file(fileId);
    // Another device sends file 1 holding file 2's lamp.
    OtherDeviceChanges(server, fileId, kInstaller, kInstallerPassword, [](JsonValue &root) {
        JsonValue *lobby = ObjectOfType(root, "ZAZ_Area");
        ASSERT_NE(lobby, nullptr);
        const std::string lamp
            = R"({"$typename":"ZAZ_AreaItem","$id":900,"ID":"{E0000002-0000-4000-8000-000000000000}",)"
              R"("Name":"Lamp 1","ClassIdentifier":"Lamp","ItemCount":2,"Area":{"$ref":)"
            + std::to_string(lobby->find("$id")->integer) + "}}";
        for (JsonMember &member : lobby->members)
            if (member.key == "AreaItems")
                member.value.elements.push_back(*ParseJson(lamp));
    });
    editPhone(fileId, QStringLiteral("555-0100"));
    const QString lastSync = stored(QStringLiteral("SELECT LAST_SYNC FROM VOSETTINGS"));
    std::optional<bool> ended;
    screen().SetOnRunDone([&ended](bool success) { ended = success; });
    const int firstLine = int(logLines().size());
    runToEnd(frame->btnSyncFiles);
    const QStringList runLines = logLines().mid(firstLine);
    EXPECT_EQ(ended, std::optional<bool>(false)) << "a run asked for on the command line ends with failure";
    EXPECT_EQ(frame->Label1->text(), QStringLiteral("Sync Failed"));
    EXPECT_EQ(frame->lblSuccess->text(),
        QStringLiteral("Failed: One file could not be merged with the server's copy and was not sent: Client 1 Ltd (")
            + reason + QLatin1Char(')'));
    EXPECT_TRUE(runLines.contains(QStringLiteral("Uploading Files: 0 sent, 1 could not be merged, not sent")))
        << runLines.join(QLatin1Char('\n')).toStdString();
    EXPECT_FALSE(runLines.contains(QStringLiteral("Uploading Files finished")));
    EXPECT_TRUE(dialogs.texts.isEmpty()) << dialogs.texts.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(stored(QStringLiteral("SELECT LAST_SYNC FROM VOSETTINGS")), lastSync);
    EXPECT_NE(server.file(fileId).indexOf("E0000002-0000-4000-8000-000000000000"), -1) << "the server's copy stays";
    EXPECT_EQ(server.file(fileId).indexOf("555-0100"), -1);
    picture("synchronize_file_not_merged");

    // Home, as the person goes back to it.
    closeToHome();
    EXPECT_EQ(homeTagOf(QStringLiteral("Client 1 Ltd")), QStringLiteral("NOT MERGED, NOT SENT"));
    EXPECT_EQ(homeTagOf(QStringLiteral("Client 2 Ltd")), QStringLiteral("IN PROGRESS"));
    QDir().mkpath(QStringLiteral(KIRN_TEST_ARTEFACTS));
    homeFrame->grab().save(QStringLiteral(KIRN_TEST_ARTEFACTS "/home_file_not_merged.png"));

    // Another device sends a sound copy: the edit goes up, merged, and the tag goes.
    OtherDeviceUploads(server, fileId, kInstaller, kInstallerPassword, seedCopy.toStdString());
    enterFromHome();
    runToEnd(frame->btnSyncFiles);
    EXPECT_TRUE(screen().SyncThread()->Success()) << logLines().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(ended, std::optional<bool>(true));
    EXPECT_EQ(frame->Label1->text(), QStringLiteral("Sync Complete"));
    EXPECT_NE(server.file(fileId).indexOf("555-0100"), -1);
    closeToHome();
    EXPECT_EQ(homeTagOf(QStringLiteral("Client 1 Ltd")), QStringLiteral("IN PROGRESS"));
}

TEST_F(SynchronizeScreenTest, AFailedRunShowsSyncFailedWithItsLastFailureAndASecondRunAddsToTheLog)
{
    server.addFault(
        { { "method", "GET" }, { "path", "/vlx/v1/Programs/AssignedPrograms" }, { "status", 500 }, { "times", 11 } });
    enter();
    runToEnd(frame->btnUpdatePrograms);
    ASSERT_FALSE(screen().SyncThread()->Success());

    // Each attempt shows its error after the stage's prefix; the new login that follows says that it
    // connects and whether it worked, never that the stage finished.
    const QStringList lines = logLines();
    const int first = int(lines.indexOf(QStringLiteral("Getting Programs...")));
    ASSERT_GT(first, 0);
    const QString error = lines.value(first + 1).mid(QStringLiteral("Getting Programs: ").size());
    EXPECT_TRUE(error.startsWith(QStringLiteral("Exception: "))) << error.toStdString();
    EXPECT_EQ(lines.mid(first - 1, 7),
        QStringList({ QStringLiteral("Processing step 2 of 4"), QStringLiteral("Getting Programs..."),
            QStringLiteral("Getting Programs: ") + error,
            QStringLiteral("Getting Programs: Security Manager: Cloud Server Connecting..."),
            QStringLiteral("Processing step 2 of 4"), QStringLiteral("Connecting to server..."),
            QStringLiteral("Connected to server") }));
    EXPECT_FALSE(lines.contains(QStringLiteral("Getting Programs finished")));
    EXPECT_EQ(lines.filter(QStringLiteral("Security Manager")).size(), 11);
    EXPECT_EQ(lines.mid(lines.size() - 2),
        QStringList({ QStringLiteral("Getting Programs: Finally failed. Cannot ignore this error."),
            QStringLiteral("Failed: ") + error }));
    EXPECT_EQ(frame->tcStep->currentWidget(), frame->taStep2);
    EXPECT_EQ(frame->Label1->text(), QStringLiteral("Sync Failed"));
    EXPECT_EQ(frame->lblSuccess->text(), QStringLiteral("Failed: ") + error);
    EXPECT_EQ(stored(QStringLiteral("SELECT LAST_SYNC_LOG FROM VOSETTINGS")), frame->memStatus->toPlainText());
    picture("synchronize_failed");

    // The fault is used up: the second run works, and the log holds both runs.
    runToEnd(frame->btnUpdatePrograms);
    EXPECT_TRUE(screen().SyncThread()->Success());
    EXPECT_EQ(frame->lblSuccess->text(), QStringLiteral("success"));
    EXPECT_EQ(logLines().filter(QStringLiteral("User: ina.installer")).size(), 2);
    EXPECT_EQ(logLines().last(), QStringLiteral("Disconnected from server"));
    EXPECT_EQ(stored(QStringLiteral("SELECT LAST_SYNC_LOG FROM VOSETTINGS")), frame->memStatus->toPlainText());
}

TEST_F(SynchronizeScreenTest, AFailedRunSaysSoInItsHeadingAndCirclesAndKeepsTheLastGoodSyncTime)
{
    server.addFault(
        { { "method", "GET" }, { "path", "/vlx/v1/Programs/AssignedPrograms" }, { "status", 500 }, { "times", 11 } });
    enter();
    click(frame->btnUpdatePrograms);
    ASSERT_TRUE(waitFor([this] { return screen().CanLeaveView(); })) << "the run did not end";
    ASSERT_FALSE(screen().SyncThread()->Success());

    // Not "Sync Complete" over a failure, and no green circles.
    EXPECT_EQ(frame->tcStep->currentWidget(), frame->taStep2);
    EXPECT_EQ(frame->Label1->text(), QStringLiteral("Sync Failed"));
    EXPECT_TRUE(frame->lblSuccess->text().startsWith(QStringLiteral("Failed: Exception: ")))
        << frame->lblSuccess->text().toStdString();
    for (QLabel *circle : { frame->lblCircle1, frame->lblCircle2 }) {
        circle->ensurePolished();
        EXPECT_EQ(circle->palette().color(QPalette::WindowText), QColor(Qt::red)) << circle->objectName().toStdString();
    }
    for (QGraphicsDropShadowEffect *glow : { frame->effectStep0, frame->effectStep2 })
        EXPECT_NE(glow->color(), QColor::fromRgba(0xFF009900));
    // The log is kept; "Last Sync" still names no run, because none worked.
    EXPECT_EQ(stored(QStringLiteral("SELECT LAST_SYNC_LOG FROM VOSETTINGS")), frame->memStatus->toPlainText());
    // A fresh store holds the zero date ("no run yet").
    EXPECT_EQ(stored(QStringLiteral("SELECT LAST_SYNC FROM VOSETTINGS")), QStringLiteral("1899-12-30 00:00:00.000"));
    picture("synchronize_failed_run");

    // Entering again without a connection shows nothing of the failed run's steps.
    click(frame->btnCloseThisWindow);
    ASSERT_TRUE(waitFor([this] { return presentation.GetCurrentView() == TViewEnum::Home; }));
    app.Settings()->SetPortalURL(QStringLiteral("http://127.0.0.1:1"));
    enter();
    EXPECT_EQ(frame->tcStep->currentWidget(), frame->taStep1);
    EXPECT_EQ(frame->lblStep->text(), QString());
    EXPECT_EQ(frame->lblProgress->text(), QStringLiteral("Backing up in-progress files"));
    EXPECT_FALSE(frame->lblCircle1->isVisible());
    EXPECT_FALSE(frame->lblCircle2->isVisible());
    picture("synchronize_offline_after_failed_run");
    click(frame->btnCancel);
    ASSERT_TRUE(waitFor([this] { return presentation.GetCurrentView() == TViewEnum::Home; }));
    app.Settings()->SetPortalURL(server.url());
    enter();

    click(frame->btnUpdatePrograms);
    ASSERT_TRUE(waitFor([this] { return screen().CanLeaveView(); })) << "the run did not end";
    ASSERT_TRUE(screen().SyncThread()->Success());
    EXPECT_EQ(frame->Label1->text(), QStringLiteral("Sync Complete"));
    EXPECT_EQ(frame->lblSuccess->text(), QStringLiteral("success"));
    EXPECT_NE(stored(QStringLiteral("SELECT LAST_SYNC FROM VOSETTINGS")), QString());
}

// While a run works no second one starts: not by another tap on a run button, not by the run asked
// for on the command line.
TEST_F(SynchronizeScreenTest, NoSecondRunStartsWhileOneWorks)
{
    server.addFault({ { "method", "GET" }, { "path", "/vlx/v1/Files/File" }, { "delayMs", 1500 }, { "times", 1 } });
    enter();
    click(frame->btnOk);
    ASSERT_TRUE(waitFor([this] { return !server.heldRequests().empty(); }));
    // The buttons are disabled: a tap on them, wherever it lands, starts nothing.
    TapReaches(frame->btnOk);
    TapReaches(frame->btnSyncFiles);
    EXPECT_FALSE(screen().PressRunButton(TSyncRunKind::All));
    EXPECT_FALSE(screen().PressRunButton(TSyncRunKind::Programs));
    ASSERT_TRUE(waitFor([this] { return screen().CanLeaveView(); })) << "the run did not end";
    EXPECT_TRUE(screen().SyncThread()->Success()) << logLines().join(QLatin1Char('\n')).toStdString();
    int runs = 0;
    for (const nlohmann::json &request : server.requests())
        runs += request.value("path", "") == "/vlx/v1/Files/AssignedFiles" ? 1 : 0;
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(logLines().filter(QStringLiteral("User: ina.installer")).size(), 1);
}

// A run started elsewhere in the program (the welcome or account screen, an upload) keeps Sync All
// from starting a second run on the same store until it has ended.
TEST_F(SynchronizeScreenTest, SyncAllDoesNotStartWhileAnotherRunOfTheProgramWorks)
{
    enter();
    server.addFault({ { "method", "GET" }, { "path", "/vlx/v1/Users/User" }, { "delayMs", 5000 }, { "times", 1 } });
    TVLXSyncThread other(server.url(), kInstaller, kInstallerPassword);
    other.SetStages({ TVLXSyncStage::vlxssConnect, TVLXSyncStage::vlxssGetUser });
    bool otherEnded = false;
    other.SetOnDone([&otherEnded](TVLXSyncThread *) { otherEnded = true; });
    other.Execute();
    ASSERT_TRUE(waitFor([this] { return !server.heldRequests().empty(); }));

    EXPECT_FALSE(screen().PressRunButton(TSyncRunKind::All));
    click(frame->btnOk);
    EXPECT_EQ(screen().ProgressText(),
        QStringLiteral("Another synchronisation is still running. Try again when it has finished."));
    EXPECT_TRUE(screen().CanLeaveView());
    EXPECT_EQ(screen().SyncThread(), nullptr);
    server.clearFaults();
    ASSERT_TRUE(waitFor([&otherEnded] { return otherEnded; }));
    int runs = 0;
    for (const nlohmann::json &request : server.requests())
        runs += request.value("path", "") == "/vlx/v1/Files/AssignedFiles" ? 1 : 0;
    EXPECT_EQ(runs, 0);
}

TEST_F(SynchronizeScreenTest, AFullStorageIsSaidPlainlyAndTheRunStillEndsWithItsFailure)
{
    // The store's file may not grow any more once the screen is entered, as on a full device: the
    // programs do not fit. Where the settings' own page still has room the run's end is stored
    // and the screen says what happened; where it has none, the end that could not be stored is
    // said once more, in the same words, after the run has ended.
    const struct {
        const char *name;
        bool settingsPageFull;
        QStringList said;
    } cases[] = {
        { "the run's log fits", false, {} },
        { "nothing fits", true, { kStorageFullText } },
    };
    // What the program's entry installs.
    SetExceptionReporter([](const QString &message) { GDialogService().ShowMessage(message); });
    mapper::Database &connection = store.SQLiteAdapter();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        dialogs.texts.clear();
        enter();
        const QString appIdBefore = stored(QStringLiteral("SELECT APP_ID FROM VOSETTINGS"));
        connection.execute(QStringLiteral("CREATE TABLE FILLER (DATA BLOB)"));
        connection.execute(QStringLiteral("PRAGMA max_page_count = ") + stored(QStringLiteral("PRAGMA page_count")));
        // The room left in the file's pages is taken too, so that every write that adds data fails;
        // the settings' page is taken by saved notes, which the run leaves as they are.
        const auto fill = [&connection](const QString &statement) {
            for (const int size : { 512, 64, 8, 1 }) {
                try {
                    for (int row = 0; row < 100000; ++row)
                        connection.execute(statement.arg(size));
                } catch (const mapper::SqliteError &) {
                }
            }
        };
        if (c.settingsPageFull) {
            connection.execute(QStringLiteral("UPDATE VOSETTINGS SET LAST_SYNC_LOG = '', LOCAL_NOTES = ''"));
            fill(QStringLiteral("UPDATE VOSETTINGS SET LOCAL_NOTES = LOCAL_NOTES || substr(hex(zeroblob(%1)), 1, %1)"));
            // The program's settings as they are stored now: it writes the whole row back.
            app.Settings()->SetLastSyncLog(QString());
            app.Settings()->SetLocalNotes(stored(QStringLiteral("SELECT LOCAL_NOTES FROM VOSETTINGS")));
        }
        fill(QStringLiteral("INSERT INTO FILLER VALUES (zeroblob(%1))"));
        std::optional<bool> ended;
        screen().SetOnRunDone([&ended](bool success) { ended = success; });
        click(frame->btnUpdatePrograms);
        ASSERT_TRUE(waitFor([&ended] { return ended.has_value(); })) << "the run never ended";
        // An unattended run (--quit-after-sync) ends the program with this failure.
        EXPECT_FALSE(*ended);
        EXPECT_TRUE(screen().CanLeaveView());
        EXPECT_EQ(frame->Label1->text(), QStringLiteral("Sync Failed"));
        EXPECT_EQ(frame->lblSuccess->text(), QStringLiteral("Failed: ") + kStorageFullText)
            << frame->memStatus->toPlainText().toStdString();
        EXPECT_EQ(dialogs.texts, c.said);
        EXPECT_EQ(frame->memStatus->toPlainText().count(kStorageFullText), 1)
            << frame->memStatus->toPlainText().toStdString();
        // No statement on screen.
        EXPECT_FALSE(frame->memStatus->toPlainText().contains(QStringLiteral("SQLite")))
            << frame->memStatus->toPlainText().toStdString();
        if (c.settingsPageFull)
            picture("synchronize_storage_full");

        // Nothing stored before was lost.
        connection.execute(QStringLiteral("PRAGMA max_page_count = 1073741823"));
        EXPECT_EQ(stored(QStringLiteral("SELECT APP_ID FROM VOSETTINGS")), appIdBefore);
        EXPECT_EQ(stored(QStringLiteral("PRAGMA integrity_check")), QStringLiteral("ok"));
        if (c.settingsPageFull) {
            EXPECT_EQ(stored(QStringLiteral("SELECT LAST_SYNC_LOG FROM VOSETTINGS")), QString());
        } else {
            EXPECT_EQ(stored(QStringLiteral("SELECT LAST_SYNC_LOG FROM VOSETTINGS")), frame->memStatus->toPlainText());
        }
        connection.execute(QStringLiteral("DROP TABLE FILLER"));
        click(frame->btnCloseThisWindow);
        ASSERT_TRUE(waitFor([this] { return presentation.GetCurrentView() == TViewEnum::Home; }));
    }
    SetExceptionReporter({});
}

} // namespace
} // namespace kirn
