// The home screen reached through the program's composition on a real store with three files,
// driven by typing and taps on the offscreen platform: the order by assessment date, counts and
// filter texts, tags (a file held back for the person's decision among them), the badge, deletion
// with its confirmation (a warning for changes never sent), and the dashboard opened once for two
// quick taps.
#include "app/controls/icon_font.h"
#include "app/controls/search_info_header.h"
#include "app/controls/shell_services.h"
#include "app/controls/veltrin_button.h"
#include "app/controls/veltrin_edit.h"
#include "app/controls/veltrin_image_button.h"
#include "app/dashboard_counts.h"
#include "app/file_conflict_marks.h"
#include "app/file_state_marks.h"
#include "app/presentation_controller.h"
#include "app/screen_frames.h"
#include "components/list_view.h"
#include "components/list_view_item.h"
#include "components/multi_detail_objects.h"
#include "composition/program_composition.h"
#include "fixtures/case_store.h"
#include "fixtures/log_capture.h"
#include "fixtures/qt_print.h"
#include "fixtures/recording_dialogs.h"
#include "fixtures/settle_timers.h"
#include "fixtures/tap.h"
#include "model/ibf_client_info.h"
#include "model/json/area_item_note_helper.h"
#include "platform/mapper/database.h"
#include "platform/mapper/statement.h"
#include "screens/case/controller_home.h"
#include "screens/case/home.h"
#include "screens/case/side_bar_home.h"
#include "sync/file_base_copies.h"
#include "sync/merged_copy.h"

#include <QDir>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace kirn {
namespace {

// Counts how often its screen was entered.
class CountingScreen : public TViewControllerBaseImpl {
public:
    void AfterEnterView() override { ++entries; }
    int entries = 0;
};

const QString kUndecided = QStringLiteral("This Project was changed on this device and on the server and waits for "
                                          "your decision. Deleting it loses the changes made on this device, and the "
                                          "decision is never made. Do you want to delete the Project and all its "
                                          "content?");

class HomeScreenTest : public testing::Test {
protected:
    HomeScreenTest()
    {
        RegisterIconFont();
        GetShellServices().userName = [] { return QStringLiteral("ina.installer"); };
        acme = file("Acme Bakery", "12 Main St", "Springfield", "11111", DateTime::fromParts(2026, 3, 1, 10, 0),
            TEnumFileState::InProgress);
        birch = file("Birch Dental", "3 Elm Rd", "Shelbyville", "22222", DateTime(), TEnumFileState::New);
        cedar = file(
            "Cedar Mills", "9 Oak Ave", "Springfield", "11112", DateTime::fromParts(2026, 2, 1), TEnumFileState::New);
        cases.app.SaveAnchor();
        MarkFileAsDone(birch);
        cases.settings().SetLastSync(DateTime::fromParts(2026, 3, 4, 9, 30));
        cases.app.SaveAnchor();

        presentation.RegisterViewController(TViewEnum::CaseData, &dashboard);
        presentation.RegisterViewController(TViewEnum::Welcome, &welcome);
        auto *layout = new QVBoxLayout(&host);
        layout->setContentsMargins(0, 0, 0, 0);
        frame = static_cast<THome *>(ScreenFrameMakers().at(TViewEnum::Home)(&host, presentation));
        layout->addWidget(frame);
        host.resize(1024, 768);
        presentation.InitializeControllers();
        host.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&host));
        presentation.PresentView(TViewEnum::Welcome);
        EXPECT_TRUE(presentation.PresentView(TViewEnum::Home));
        QCoreApplication::processEvents();
    }
    ~HomeScreenTest() override
    {
        ClearScreenFrames();
        GetShellServices() = {};
    }

    TIBF_File *file(const char *company, const char *street, const char *city, const char *zip, DateTime assessment,
        TEnumFileState state)
    {
        TIBF_File *result = cases.newFile(TEnumFileType::SiteAssessmentData, 0);
        JSONModel_FileConfigItems configuration;
        auto &stage = configuration.GetEnsuredStage(1);
        stage.fileType = TEnumFileType::SiteAssessmentData;
        stage.assessmentDateTime = assessment;
        result->SetConfiguration(configuration.ToString());
        result->SetFileState(state);
        auto *client = new TIBF_ClientInfo;
        client->SetCompany(QString::fromUtf8(company));
        client->SetStreetAddress1(QString::fromUtf8(street));
        client->SetCity(QString::fromUtf8(city));
        client->SetZip(QString::fromUtf8(zip));
        result->SetClientInfo(client);
        return result;
    }

    TVOListView *list() const { return frame->VOListView1; }

    QStringList rowTexts() const
    {
        QStringList texts;
        for (int row = 0; row < list()->ItemCount(); ++row)
            texts << list()->GetItem(row)->Text();
        return texts;
    }

    // The texts of the row's tags.
    QStringList tags(int row) const
    {
        QStringList texts;
        auto *object
            = dynamic_cast<TVOListItemTag *>(list()->GetItem(row)->Objects().FindObject(QStringLiteral("TagObject")));
        if (object == nullptr || object->InstanceData() == nullptr)
            return texts;
        for (const auto &tag : object->InstanceData()->Items)
            if (auto *text = dynamic_cast<TVOTagInstanceDataTag *>(tag.get()))
                texts << text->Text;
        return texts;
    }

    void type(const QString &text)
    {
        QTest::keyClicks(frame->edtSearch, text);
        QCoreApplication::processEvents();
    }

    void tap(int row, const char *buttonName)
    {
        picture("home_before_tap");
        TVOListItemObject *button = list()->GetItem(row)->Objects().FindObject(QString::fromLatin1(buttonName));
        ASSERT_NE(button, nullptr);
        // The object's rectangle is in the list's coordinates.
        const QPointF at = button->LocalRect().center();
        kirn::Tap(list(), at.toPoint());
        QCoreApplication::processEvents();
    }

    void picture(const char *name)
    {
        QCoreApplication::processEvents();
        QDir().mkpath(QStringLiteral(KIRN_TEST_ARTEFACTS));
        frame->grab().save(
            QStringLiteral(KIRN_TEST_ARTEFACTS "/") + QString::fromLatin1(name) + QStringLiteral(".png"));
    }

    QString stored(const QString &sql)
    {
        mapper::Database check(cases.folder.databaseFile());
        mapper::Statement query(check, sql);
        return query.step() ? query.columnText(0) : QStringLiteral("<no row>");
    }

    // Every stored column of every file state, as text.
    QStringList storedStates()
    {
        mapper::Database check(cases.folder.databaseFile());
        mapper::Statement query(check, QStringLiteral("SELECT * FROM VOFILE_STATE ORDER BY FILE_OID"));
        QStringList rows;
        while (query.step()) {
            QStringList columns;
            for (int column = 0; column < query.columnCount(); ++column)
                columns << query.columnName(column) + QLatin1Char('=')
                        + (query.columnIsNull(column) ? QStringLiteral("NULL") : query.columnText(column));
            rows << columns.join(QLatin1Char(' '));
        }
        return rows;
    }

    // The row's Delete button across the height of its tag line, as the list draws it: a tag line
    // too long for the row runs into it.
    QImage deleteButtonBesideTags(int row) const
    {
        auto &objects = list()->GetItem(row)->Objects();
        const QRectF button = objects.FindObject(QStringLiteral("ButtonMiddleLeft"))->LocalRect();
        const QRectF tags = objects.FindObject(QStringLiteral("TagObject"))->LocalRect();
        const QRect band
            = QRectF(QPointF(button.left(), tags.top()), QPointF(button.right(), tags.bottom())).toAlignedRect();
        return list()->grab().toImage().copy(band);
    }

    void reenter()
    {
        ASSERT_TRUE(presentation.PresentView(TViewEnum::Welcome));
        ASSERT_TRUE(presentation.PresentView(TViewEnum::Home));
        QCoreApplication::processEvents();
    }

    // The screen as a tablet held upright shows it.
    void upright()
    {
        host.resize(768, 1024);
        SettleLayouts();
        QCoreApplication::processEvents();
    }

    // The message box the program shows for the tap, drawn over the screen into the picture; the
    // box is answered with Cancel. Its text, or nothing when no box came.
    QString shownQuestion(int row, const char *buttonName, const char *pictureName)
    {
        InstallDialogService(nullptr);
        tap(row, buttonName);
        QMessageBox *shown = nullptr;
        for (QWidget *window : QApplication::topLevelWidgets())
            if (auto *box = qobject_cast<QMessageBox *>(window); box && box->isVisible())
                shown = box;
        InstallDialogService(&dialogs);
        if (shown == nullptr)
            return QString();
        QImage screen = frame->grab().toImage();
        {
            QPainter painter(&screen);
            const QPixmap box = shown->grab();
            painter.drawPixmap((screen.width() - box.width()) / 2, (screen.height() - box.height()) / 3, box);
        }
        QDir().mkpath(QStringLiteral(KIRN_TEST_ARTEFACTS));
        screen.save(
            QStringLiteral(KIRN_TEST_ARTEFACTS "/") + QString::fromLatin1(pictureName) + QStringLiteral(".png"));
        const QString text = shown->text();
        shown->done(QMessageBox::Cancel);
        QCoreApplication::processEvents();
        return text;
    }

    RecordingDialogs dialogs;
    CaseStore cases;
    TPresentationController &presentation = cases.app.PresentationController();
    ProgramComposition composition { cases.app };
    CountingScreen dashboard;
    TViewControllerBaseImpl welcome;
    QWidget host;
    THome *frame = nullptr;
    TIBF_File *acme = nullptr;
    TIBF_File *birch = nullptr;
    TIBF_File *cedar = nullptr;
};

TEST_F(HomeScreenTest, TheRowsNotesCountIsTheDashboardsNotesSummaryCount)
{
    // A text note on the file, a photo and a text note on an item, a text note on an area: the
    // dashboard's "Notes Summary" lists all four, and so many notes the row names.
    const auto notes = [](int photos, int texts) {
        TAreaItemNoteHelper helper;
        helper.FromJson(QString());
        for (int i = 0; i < photos; ++i)
            helper.AddPhotoNote(QStringLiteral("H"), QStringLiteral("mobile://p%1.jpg").arg(i), QString());
        for (int i = 0; i < texts; ++i)
            helper.AddTextNote(QStringLiteral("H"), QStringLiteral("note %1").arg(i));
        return helper.ToJson();
    };
    acme->SetFileNotes(notes(0, 1));
    acme->SetAreaItemNotes(notes(1, 1));
    acme->SetAreaNotes(notes(0, 1));
    cases.app.SaveAnchor();
    ASSERT_TRUE(presentation.PresentView(TViewEnum::Welcome));
    ASSERT_TRUE(presentation.PresentView(TViewEnum::Home));
    QCoreApplication::processEvents();
    ASSERT_EQ(rowTexts().value(2), QStringLiteral("Acme Bakery"));
    const QString metrics = list()->GetItem(2)->Data(QStringLiteral("TextBottom")).toString();
    EXPECT_TRUE(metrics.contains(QStringLiteral("  Photos: (1)  Notes: (4)"))) << metrics.toStdString();
    EXPECT_EQ(GetTotalFileNoteCount(acme), 4);
}

TEST_F(HomeScreenTest, FilesComeByAssessmentDateWithTheirTagsAndTheFilterNarrowsThem)
{
    EXPECT_EQ(rowTexts(), QStringList({ "Birch Dental", "Cedar Mills", "Acme Bakery" }));
    EXPECT_EQ(frame->lblFileCount->text(), QStringLiteral("3 Projects"));
    EXPECT_FALSE(frame->SearchInfoHeader1->isVisible());
    EXPECT_FALSE(frame->btnClear->isVisible());
    // The file marked done says so although its state is New; no date sorts first.
    EXPECT_EQ(tags(0), QStringList({ "DONE", "  Site Assessment Date: not assigned" }));
    EXPECT_EQ(tags(1).value(0), QStringLiteral("NEW"));
    EXPECT_TRUE(tags(1).value(1).startsWith(QStringLiteral("  Site Assessment File, Date:")))
        << tags(1).value(1).toStdString();
    EXPECT_EQ(tags(2).value(0), QStringLiteral("IN PROGRESS"));
    EXPECT_EQ(list()->GetItem(1)->Data(QStringLiteral("det2")).toString(), QStringLiteral("Springfield, 11112"));
    EXPECT_EQ(list()->GetItem(1)->Data(QStringLiteral("TextBottom")).toString(),
        QStringLiteral("ToDo: (0) Completed: (0)           Items: (0)  Photos: (0)  Notes: (0)          Measures: "
                       "(0)          Docs: (0)"));
    EXPECT_TRUE(frame->SideBarHome1->lblBadgeBackground->isVisible());
    EXPECT_EQ(frame->SideBarHome1->lblBadgeText->text(), QStringLiteral("1"));
    EXPECT_FALSE(frame->SideBarHome1->btnNewFile->isVisible());
    picture("home_three_files");

    type(QStringLiteral("springfield"));
    EXPECT_EQ(rowTexts(), QStringList({ "Cedar Mills", "Acme Bakery" }));
    EXPECT_EQ(frame->lblFileCount->text(), QStringLiteral("Showing 2 of 3 Projects"));
    EXPECT_TRUE(frame->btnClear->isVisible());
    type(QStringLiteral(" main"));
    EXPECT_EQ(rowTexts(), QStringList({ "Acme Bakery" }));
    EXPECT_EQ(frame->lblFileCount->text(), QStringLiteral("Showing 1 of 3 Projects"));
    type(QStringLiteral("zzz"));
    EXPECT_TRUE(rowTexts().isEmpty());
    EXPECT_EQ(frame->lblFileCount->text(), QStringLiteral("Showing 0 of 3 Projects"));
    EXPECT_TRUE(frame->SearchInfoHeader1->isVisible());
    EXPECT_EQ(frame->SearchInfoHeader1->lblText->text(), QStringLiteral("No Projects match your criteria."));
    picture("home_no_match");
    kirn::Tap(frame->btnClear);
    QCoreApplication::processEvents();
    EXPECT_EQ(frame->lblFileCount->text(), QStringLiteral("3 Projects"));
    EXPECT_FALSE(frame->SearchInfoHeader1->isVisible());
}

TEST_F(HomeScreenTest, DeletingAsksFirstAndOkRemovesTheFileWithItsState)
{
    const QString birchKey = birch->ID().toString(QUuid::WithoutBraces).toUpper();
    const auto fileRows = [this] { return stored(QStringLiteral("SELECT COUNT(*) FROM ZAZ_FILE")); };
    const auto stateRows = [this] { return stored(QStringLiteral("SELECT COUNT(*) FROM VOFILE_STATE")); };
    ASSERT_EQ(fileRows(), QStringLiteral("3"));
    ASSERT_EQ(stateRows(), QStringLiteral("1"));

    // Birch's done mark is not sent yet: the question says what deleting it loses.
    dialogs.answer = QMessageBox::Cancel;
    tap(0, "ButtonMiddleLeft");
    EXPECT_EQ(dialogs.texts,
        QStringList({ "The changes to this Project were never sent to the server and will be lost. Do you want to "
                      "delete the Project and all its content?" }));
    SettleTimers(30);
    EXPECT_EQ(cases.app.CurrentFile(), nullptr);
    EXPECT_EQ(fileRows(), QStringLiteral("3"));
    EXPECT_EQ(stateRows(), QStringLiteral("1"));

    dialogs.answer = QMessageBox::Ok;
    tap(0, "ButtonMiddleLeft");
    SettleTimers(50);
    EXPECT_EQ(rowTexts(), QStringList({ "Cedar Mills", "Acme Bakery" }));
    EXPECT_EQ(frame->lblFileCount->text(), QStringLiteral("2 Projects"));
    EXPECT_EQ(fileRows(), QStringLiteral("2"));
    EXPECT_EQ(stateRows(), QStringLiteral("0"));
    EXPECT_EQ(cases.app.CurrentFile(), nullptr);
}

TEST_F(HomeScreenTest, AFileHeldBackForADecisionSaysSoUntilItIsResolved)
{
    const QString waiting = QStringLiteral("DECISION NEEDED");
    // Acme is edited here and on the server; Birch, marked done, too.
    AddFileToFileStateList(acme);
    MarkFileAsChanged(acme);
    MarkFileChangedOnBothSides(acme, QStringLiteral("7"));
    MarkFileChangedOnBothSides(birch, QStringLiteral("3"));
    cases.app.SaveAnchor();
    const QStringList states = storedStates();
    upright();
    reenter();
    ASSERT_EQ(rowTexts(), QStringList({ "Birch Dental", "Cedar Mills", "Acme Bakery" }));
    EXPECT_EQ(tags(0), QStringList({ waiting, "  Site Assessment Date: not assigned" }));
    EXPECT_EQ(tags(1).value(0), QStringLiteral("NEW"));
    EXPECT_EQ(tags(2).value(0), waiting);
    EXPECT_EQ(frame->SideBarHome1->lblBadgeText->text(), QStringLiteral("1"));
    // The longer status still leaves the Delete button clear, as on Cedar's row.
    EXPECT_EQ(deleteButtonBesideTags(2), deleteButtonBesideTags(1));
    EXPECT_EQ(deleteButtonBesideTags(0), deleteButtonBesideTags(1));
    picture("home_waiting_for_decision");
    // Looking at the list marks nothing.
    ASSERT_TRUE(presentation.PresentView(TViewEnum::Welcome));
    EXPECT_EQ(storedStates(), states);

    // "Keep mine" for Acme, "Take the server's" for Birch: both are settled.
    KeepDeviceCopyOfFile(acme);
    TakeServerCopyOfFile(birch);
    reenter();
    EXPECT_EQ(tags(0).value(0), QStringLiteral("NEW"));
    EXPECT_EQ(tags(2).value(0), QStringLiteral("IN PROGRESS"));
}

TEST_F(HomeScreenTest, DeletingAFileWithChangesNeverSentWarnsTheyWillBeLost)
{
    const QString generic = QStringLiteral("Do you want to delete the Project and all its content?");
    const QString warning = QStringLiteral("The changes to this Project were never sent to the server and will be "
                                           "lost. Do you want to delete the Project and all its content?");
    // Acme edited, Birch marked done, Dahlia edited here and on the server (its decision open);
    // Cedar as downloaded.
    TIBF_File *dahlia = file(
        "Dahlia Farm", "1 Pine Ln", "Ogdenville", "33333", DateTime::fromParts(2026, 4, 1), TEnumFileState::InProgress);
    cases.app.SaveAnchor();
    AddFileToFileStateList(acme);
    MarkFileAsChanged(acme);
    MarkFileChangedOnBothSides(dahlia, QStringLiteral("5"));
    cases.app.SaveAnchor();
    upright();
    reenter();
    ASSERT_EQ(rowTexts(), QStringList({ "Birch Dental", "Cedar Mills", "Acme Bakery", "Dahlia Farm" }));
    const QStringList states = storedStates();

    const struct {
        int row;
        const QString &question;
    } rows[] = { { 0, warning }, { 1, generic }, { 2, warning }, { 3, kUndecided } };
    dialogs.answer = QMessageBox::Cancel;
    for (const auto &expected : rows) {
        dialogs.texts.clear();
        tap(expected.row, "ButtonMiddleLeft");
        SettleTimers(30);
        EXPECT_EQ(dialogs.texts, QStringList({ expected.question })) << rowTexts().value(expected.row).toStdString();
        EXPECT_EQ(cases.app.CurrentFile(), nullptr);
    }
    // The question as the program shows it; Cancel keeps every file and its marks as stored.
    EXPECT_EQ(shownQuestion(2, "ButtonMiddleLeft", "home_delete_unsent_changes"), warning);
    EXPECT_EQ(storedStates(), states);
    EXPECT_EQ(stored(QStringLiteral("SELECT COUNT(*) FROM ZAZ_FILE")), QStringLiteral("4"));

    // Warned, the person may still delete.
    dialogs.answer = QMessageBox::Ok;
    tap(2, "ButtonMiddleLeft");
    SettleTimers(50);
    EXPECT_EQ(rowTexts(), QStringList({ "Birch Dental", "Cedar Mills", "Dahlia Farm" }));
    EXPECT_EQ(stored(QStringLiteral("SELECT COUNT(*) FROM ZAZ_FILE")), QStringLiteral("3"));
}

// A file whose values collided waits for the person: its row and the question before deleting it
// say so; once decided it still waits to be sent, and says that, until the next synchronisation.
TEST_F(HomeScreenTest, AFileDecidedButNotSentSaysSoAndDeletingItNamesWhatIsLost)
{
    const QString decided = QStringLiteral("The changes to this Project and your decision between this device's "
                                           "values and the server's were never sent to the server and will be lost. "
                                           "Do you want to delete the Project and all its content?");
    // Acme edited here, its copy refused and held back for the decision.
    AddFileToFileStateList(acme);
    MarkFileAsChanged(acme);
    KeepDownloadedBaseCopy(*acme, QStringLiteral("7"), DocumentOfFile(*acme));
    cases.app.SaveAnchor();
    HoldBackForChoice(*acme, QStringLiteral("8"), DocumentOfFile(*acme), FileMerge {});
    upright();
    reenter();
    ASSERT_EQ(rowTexts(), QStringList({ "Birch Dental", "Cedar Mills", "Acme Bakery" }));
    EXPECT_EQ(tags(2).value(0), QStringLiteral("DECISION NEEDED"));
    dialogs.answer = QMessageBox::Cancel;
    tap(2, "ButtonMiddleLeft");
    SettleTimers(30);
    EXPECT_EQ(dialogs.texts, QStringList({ kUndecided }));

    ChooseForCollidingValues(*acme, CollisionSide::Mine);
    reenter();
    EXPECT_EQ(tags(2).value(0), QStringLiteral("DECIDED, NOT SENT"));
    // The longer status still leaves the Delete button clear, as on Cedar's row.
    EXPECT_EQ(deleteButtonBesideTags(2), deleteButtonBesideTags(1));
    picture("home_decided_not_sent");
    EXPECT_EQ(shownQuestion(2, "ButtonMiddleLeft", "home_delete_decided_not_sent"), decided);
    EXPECT_EQ(stored(QStringLiteral("SELECT COUNT(*) FROM ZAZ_FILE")), QStringLiteral("3"));
}

TEST_F(HomeScreenTest, TwoQuickTapsOnViewProjectOpenTheDashboardOnce)
{
    tap(2, "ButtonRight");
    tap(2, "ButtonRight");
    // Long enough for a second opening to show, however slowly the first one comes.
    SettleTimers(300, [&] { return dashboard.entries > 0; });
    EXPECT_EQ(dashboard.entries, 1);
    EXPECT_EQ(presentation.GetCurrentView(), TViewEnum::CaseData);
    EXPECT_EQ(cases.app.CurrentFile(), acme);
}

// The log marks when a worker sees the list: the first paint after each entry. A paint of the frame
// that no entry filled (the window's first, behind the splash at start) is not that moment.
TEST_F(HomeScreenTest, EachEntryIsLoggedAtItsFirstPaintAndAPaintWithoutAnEntryIsNot)
{
    LogCapture log;
    const QString shown = QStringLiteral("Home screen shown, ");
    frame->hide();
    frame->show();
    frame->repaint();
    EXPECT_TRUE(log.linesWith(shown).isEmpty()) << "a paint without an entry";
    reenter();
    frame->repaint();
    EXPECT_EQ(log.linesWith(shown).size(), 1);
    frame->repaint();
    EXPECT_EQ(log.linesWith(shown).size(), 1) << "a later paint of the same entry";
}

TEST_F(HomeScreenTest, NoFilesSaysSo)
{
    for (TIBF_File *f : { acme, birch, cedar })
        cases.app.RemoveFile(f);
    ASSERT_TRUE(presentation.PresentView(TViewEnum::Welcome));
    ASSERT_TRUE(presentation.PresentView(TViewEnum::Home));
    QCoreApplication::processEvents();
    EXPECT_EQ(frame->lblFileCount->text(), QStringLiteral("0 Projects"));
    EXPECT_TRUE(frame->SearchInfoHeader1->isVisible());
    EXPECT_EQ(frame->SearchInfoHeader1->lblText->text(), QStringLiteral("No Projects are downloaded."));
    EXPECT_FALSE(frame->SideBarHome1->lblBadgeBackground->isVisible());
}

} // namespace
} // namespace kirn
