// The case dashboard and the case completion screen reached through the program's composition on a
// real store: the header and counts, the to-do list of program steps or of the file's own steps in
// their order with their colours, script clicks that complete a step or open a screen, deleting a
// to-do, the layout the scripts switch, marking the file done and undoing it, and columns that do
// not read.
#include "app/controls/icon_font.h"
#include "app/controls/navigation_header.h"
#include "app/controls/rectangle.h"
#include "app/controls/veltrin_button.h"
#include "app/controls/veltrin_image_button.h"
#include "app/dashboard_counts.h"
#include "app/file_state_marks.h"
#include "app/presentation_controller.h"
#include "app/screen_frames.h"
#include "app/screen_switcher.h"
#include "app/shown_script_states.h"
#include "app/url_opening.h"
#include "attachments/sub_controller_pdf.h"
#include "attachments/sub_controller_upload_file.h"
#include "components/list_item.h"
#include "components/list_item_object.h"
#include "components/list_value.h"
#include "components/list_view.h"
#include "components/list_view_item.h"
#include "components/multi_detail_objects.h"
#include "composition/program_composition.h"
#include "fixtures/case_store.h"
#include "fixtures/recording_dialogs.h"
#include "fixtures/rules/short_script_events.h"
#include "fixtures/server_file.h"
#include "fixtures/settle_timers.h"
#include "fixtures/stored_columns.h"
#include "fixtures/tap.h"
#include "fixtures/tap_row.h"
#include "helpers/guid_text.h"
#include "model/ibf_area.h"
#include "model/ibf_area_item.h"
#include "model/ibf_client_info.h"
#include "model/ibf_program.h"
#include "model/ibf_to_do.h"
#include "model/ibf_utility.h"
#include "model/local_database.h"
#include "model/vo_settings.h"
#include "orm/area_item_text.h"
#include "platform/mapper/database.h"
#include "platform/mapper/statement.h"
#include "proposal/measures_engine.h"
#include "screens/case/case_complete.h"
#include "screens/case/case_data.h"
#include "screens/case/controller_case_data.h"
#include "screens/case/side_bar_case_data.h"
#include "screens/case/sub_controller_edit_utility.h"
#include "screens/editors/sub_controller_audit_step_info.h"
#include "screens/editors/sub_controller_date_time.h"
#include "screens/editors/sub_controller_exit_checklist.h"
#include "screens/editors/sub_controller_inspection_state.h"
#include "screens/editors/sub_controller_item_info.h"
#include "screens/editors/sub_controller_material_list.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextCursor>
#include <QTimeEdit>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace kirn {
namespace {

// Builds one step, either as an entry of the program's script list or as the text of a to-do's own
// step script. One argument sets both evaluateOn values to opposites, so a step is for site
// assessment files or for installation files, not for both. The order value decides the row:
// numbered steps come first by rising number and those with 0 follow in the order they were given,
// so the tests expect 5, 0, 0 and 1, 2.
QJsonObject script(const QString &id, const QString &title, int order, const QStringList &lines,
    bool siteAssessment = true)
{
    QJsonObject result;
    result.insert(QStringLiteral("version"), QStringLiteral("1"));
    result.insert(QStringLiteral("order"), order);
    result.insert(QStringLiteral("evaluateOnFTSiteAssessmentData"), siteAssessment);
    result.insert(QStringLiteral("evaluateOnFTInstallationData"), !siteAssessment);
    // The script travels as one text, its lines parted by LF. In the JSON these become \n escapes,
    // which matters where such a text is put inside another JSON text, as openServerFile does.
    result.insert(QStringLiteral("script"), lines.join(QLatin1Char('\n')));
    result.insert(QStringLiteral("title"), title);
    result.insert(QStringLiteral("scriptID"), id);
    return result;
}

// Turns an object into the compact text that the model's JSON columns take. The program's script
// list, the steps' scripts and the device's layout configuration all pass through here.
QString json(const QJsonObject &object)
{
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

// A state routine that enables (or not) and completes (or not) its step.
QStringList stateLines(bool enabled, bool completed, const QStringList &more = {})
{
    QStringList lines { QStringLiteral("procedure HandleState;"), QStringLiteral("begin"),
        QStringLiteral("  State.isEnabled := %1;").arg(enabled ? "True" : "False") };
    // With completed false no line about isCompleted is written, instead of one that sets False.
    // The routine then leaves the value as it found it, so a completion set by a click outlives
    // the states being worked out again after that click.
    if (completed)
        lines << QStringLiteral("  State.isCompleted := True;");
    // The extra lines go after the routine's own end, so they have to form routines of their own.
    // stateLines(true, false) gives four lines: the procedure line, begin, the isEnabled line and
    // end.
    lines << QStringLiteral("end;") << more;
    return lines;
}

// The routine that runs when the step's button is clicked. Its lines are added behind those of
// stateLines, so that one script text holds both HandleState and HandleClicked. The body may hold
// several statements, as it is put in unchanged between begin and end.
QStringList clickLines(const QString &body)
{
    return { QStringLiteral("procedure HandleClicked;"), QStringLiteral("begin"), body, QStringLiteral("end;") };
}

// The wait messages the presentation controller and the dashboard show, in order.
class RecordingSwitcher : public ScreenSwitcher {
public:
    // Does nothing, because the tests that install this switcher read the view reached from the
    // presentation controller and need no real window to change.
    void GotoView(TViewEnum) override { }
    void ShowWaitMessage(const QString &message) override { shown << message; }
    void HideWaitMessage() override { ++hidden; }
    void ResetControlMover() override { }
    QStringList shown;
    int hidden = 0;
};

// Puts the dashboard and the completion screen, as the program's own makers build them, on a store
// with one saved file. A test changes the model objects, calls enter() to save them and show the
// dashboard, acts on the frame or its controller, and then checks the rows on the screen, the log,
// the recorded dialogs or the database file. Leaving the dashboard commits, so checks of the store
// often go to Home first.
class CaseDashboardTest : public testing::Test {
protected:
    CaseDashboardTest()
    {
        // Done before a frame is made, so that the icon labels find their font. The side bar test
        // measures the ink of the glyphs, and with another font it would measure something else.
        RegisterIconFont();
        // The program is saved by itself before the file refers to it. Several tests later change
        // its script list and look at the dashboard again with the same object.
        cases.manager().Save(program);
        file->Set_Program(program);
        // The values are chosen so that a mix-up shows: the dashboard's header prints the home
        // phone 555-0101, the completion screen the cell phone 555-0199 and the unit. No zip is
        // set, which is why the header reads "Portsmouth, <Zip>".
        auto *client = new TIBF_ClientInfo;
        client->SetCompany(QStringLiteral("Harbor Bakery"));
        client->SetStreetAddress1(QStringLiteral("12 Quay Street"));
        client->SetCity(QStringLiteral("Portsmouth"));
        client->SetPhoneHome(QStringLiteral("555-0101"));
        client->SetPhoneCell(QStringLiteral("555-0199"));
        client->SetSuiteOrUnit(QStringLiteral("Unit 4"));
        file->SetClientInfo(client);
        app.SetCurrentFile(file);
        app.SaveAnchor();

        // Home and the views that scripts can open get bare controllers, so a test can go there
        // without building those screens. The map hands out addresses that stay valid while it
        // grows, which the registered pointers need; a vector could move its elements on the next
        // insertion.
        for (TViewEnum stub : { TViewEnum::Home, TViewEnum::EditProposalNew, TViewEnum::ListViewDisplay,
                 TViewEnum::ClientInfo, TViewEnum::BuildingInfo, TViewEnum::Attachments })
            presentation.RegisterViewController(stub, &stubs[stub]);
        auto *layout = new QVBoxLayout(&host);
        layout->setContentsMargins(0, 0, 0, 0);
        // The maker returns a more general type, and the cast holds because the key names the
        // screen it belongs to. Both frames become children of the host window.
        frame = static_cast<TCaseData *>(ScreenFrameMakers().at(TViewEnum::CaseData)(&host, presentation));
        completion
            = static_cast<TCaseComplete *>(ScreenFrameMakers().at(TViewEnum::CaseComplete)(&host, presentation));
        // Only the dashboard is laid out, so it takes the whole host and follows its size. The
        // completion frame stays hidden at first and lies outside the layout.
        layout->addWidget(frame);
        completion->hide();
        host.resize(900, 1100);
        // The controllers are set up after the stubs are registered and both frames exist. Home is
        // presented last, so that the first enter() is a real change of view into the dashboard.
        presentation.InitializeControllers();
        host.show();
        presentation.PresentView(TViewEnum::Home);
    }
    // The frames are cleared in the destructor's body, which runs before any member is destroyed.
    // At that time the host window, the composition and the store are all still there for the
    // frames to let go of.
    ~CaseDashboardTest() override { ClearScreenFrames(); }

    // Replaces the program's whole step list, so a test can call it again between two visits to
    // try another script. It changes the object alone; the rows on the screen follow at the next
    // enter().
    void setScripts(const QList<QJsonObject> &scripts)
    {
        QJsonArray array;
        for (const QJsonObject &s : scripts)
            array.append(s);
        QJsonObject list;
        list.insert(QStringLiteral("scripts"), array);
        program->SetAuditScriptItems(json(list));
    }

    // The program of the acceptance case: order 5, two with 0, one for installation files only.
    void programWithFourScripts()
    {
        setScripts({ script(QStringLiteral("photos"), QStringLiteral("Photos"), 0, stateLines(true, false)),
            script(QStringLiteral("walk"), QStringLiteral("Walk-through"), 5, stateLines(true, true)),
            script(QStringLiteral("install"), QStringLiteral("Install check"), 0, stateLines(true, false), false),
            script(QStringLiteral("sign"), QStringLiteral("Signature"), 0, stateLines(false, false)) });
    }

    // Adds a to-do to the fixture's file and links both ends: the to-do points back at the file
    // and the file's list holds it. True for isAuditStep makes it a step of the file, which needs
    // a script of its own and gets a row only while the program has no scripts; false makes it a
    // plain to-do, which is listed in either case.
    TIBF_ToDo *addToDo(const QString &task, Nullable<bool> isAuditStep, bool completed = false)
    {
        auto *toDo = new TIBF_ToDo;
        toDo->SetTask(task);
        toDo->SetIsAuditStep(isAuditStep);
        toDo->SetCompleted(completed);
        toDo->SetBacklink(file);
        file->ToDo().append(toDo);
        return toDo;
    }

    // Saves what the test has set up, then shows the dashboard and lets its deferred work finish.
    // It may be called while the dashboard is already shown, which fills the screen anew. The
    // ASSERT ends this helper and not the calling test, so after a failure the test goes on and
    // reports what follows from it as well.
    void enter()
    {
        app.SaveAnchor();
        ASSERT_TRUE(presentation.PresentView(TViewEnum::CaseData));
        SettleTimers(40);
    }

    TVOListView *list() const { return frame->lvAuditSteps; }
    int rowCount() const { return list()->ItemCount(); }
    TVOListViewItem *row(int index) const { return list()->GetItem(index); }
    QString title(int index) const { return row(index)->Text(); }
    // Returns the row's background colour, or 0 when the row has no such object or the object has
    // no data for this row. No test expects 0, so a row without a background fails its comparison
    // instead of crashing.
    TAlphaColor colour(int index) const
    {
        auto *background = row(index)->Objects().FindObjectT<TVOListItemBackground>(QStringLiteral("Background"));
        return background && background->InstanceData() ? background->InstanceData()->Color : 0;
    }
    // Calls the controller with the row and its named object, without any mouse event, so neither
    // the layout nor the visibility of the button plays a part. On a step ButtonMiddleRight runs
    // the click routine; on a plain to-do it asks about deleting, and ButtonRight opens the edit
    // dialog. A name the row lacks reaches the controller as a null pointer.
    void click(int index, const char *object)
    {
        TVOListViewItem *item = row(index);
        frame->Controller().DoAuditStepButtonClick(
            item, dynamic_cast<TVOListItemSimpleControl *>(item->Objects().ObjectByName(QString::fromLatin1(object))));
    }

    // Reads through a connection of its own, so it sees what has been committed to the file and
    // not what the objects in memory hold. It returns the first column of the first row, or "<no
    // row>", which keeps an empty result apart from an empty text. Queries that must tell NULL
    // from an empty text wrap the column in SQL's quote().
    QString stored(const QString &sql)
    {
        mapper::Database check(cases.folder.databaseFile());
        mapper::Statement query(check, sql);
        return query.step() ? query.columnText(0) : QStringLiteral("<no row>");
    }

    // Pending events are handled first, so that late layout and painting are in the image. The PNG
    // is for a person to look at: no test here compares it or uses the returned image.
    QImage picture(const char *name)
    {
        QCoreApplication::processEvents();
        const QImage image = frame->grab().toImage();
        QDir().mkpath(QStringLiteral(KIRN_TEST_ARTEFACTS));
        image.save(QStringLiteral(KIRN_TEST_ARTEFACTS "/") + QString::fromLatin1(name) + QStringLiteral(".png"));
        return image;
    }

    // The order of these members matters. They are made from top to bottom, so the store exists
    // before the application reference, the file and the composition that use it, and they are
    // destroyed from bottom to top, so the host window goes before the composition and the store.
    // The recorder of dialogs comes first and outlives them all.
    RecordingDialogs dialogs;
    CaseStore cases;
    TVOApplication &app = cases.app;
    // The first file of the store, a new site assessment with the number F-1. The completion
    // screen prints that number at the end of its details, and the dashboard's header shows " NEW"
    // for its state.
    TIBF_File *file = cases.newFile();
    TIBF_Program *program = new TIBF_Program;
    TPresentationController &presentation = app.PresentationController();
    ProgramComposition composition { app };
    std::map<TViewEnum, TViewControllerBaseImpl> stubs;
    QWidget host;
    TCaseData *frame = nullptr;
    TCaseComplete *completion = nullptr;
};

// Of four program steps and three to-dos five rows remain. The walk-through has order 5 and stands
// first, Photos and Signature have 0 and follow as given, and the installation step is left out
// since this is a site assessment file. The two plain to-dos come last, and the file's own step is
// passed over because the program has scripts.
TEST_F(CaseDashboardTest, ProgramStepsStandInTheirOrderBeforeTheSimpleToDosWithTheirColours)
{
    programWithFourScripts();
    addToDo(QStringLiteral("Call the landlord"), false);
    addToDo(QStringLiteral("Order ladder"), false, true);
    addToDo(QStringLiteral("A step of the file"), true);
    enter();

    ASSERT_EQ(rowCount(), 5);
    const QStringList titles { title(0), title(1), title(2), title(3), title(4) };
    EXPECT_EQ(titles,
        (QStringList { "Walk-through", "Photos", "Signature", "To Do Item", "To Do Item" }))
        << "order 5, the first 0, the second 0, then the to-dos; the installation step and the file's step get no row";
    EXPECT_EQ(colour(0), 0xFFD6EFD5u) << "completed";
    EXPECT_EQ(colour(1), 0xFFFFFFFFu) << "enabled";
    EXPECT_EQ(colour(2), 0x80CCCCCCu) << "disabled";
    EXPECT_EQ(colour(3), 0xFFFFFFFFu) << "an open to-do is white in program mode";
    EXPECT_EQ(colour(4), 0xFFD6EFD5u);
    // A row's tag is an index into the controller's sort objects, not the row's position. Looking
    // the object up by the tag proves that rows and objects still belong together after sorting:
    // rows 0 to 2 must be steps, rows 3 and 4 plain to-dos.
    for (int i = 0; i < rowCount(); ++i)
        EXPECT_EQ(frame->Controller().SortObjects().at(std::size_t(row(i)->Tag()))->isSimpleTodo, i >= 3) << i;

    EXPECT_EQ(frame->NavigationHeader1->lblTitle->text(), QStringLiteral("Project Overview:"));
    EXPECT_EQ(frame->NavigationHeader1->lblSubTitle->text(), QStringLiteral("Site Assesssment"));
    EXPECT_EQ(frame->NavigationHeader1->lblSubSubTitle->text(), QStringLiteral(" NEW"));
    EXPECT_EQ(frame->lblTitle->text(), QStringLiteral("Harbor Bakery"));
    // The zip was left unset, so its placeholder stands in the line, and the text begins and ends
    // with an empty line. The comparison is exact, line ends included.
    EXPECT_EQ(frame->lblSubTitle->text(),
        QStringLiteral("\r\n12 Quay Street\r\nPortsmouth, <Zip>\r\nPhone: 555-0101\r\n"));
    EXPECT_EQ(frame->lblSubTitleAllocation->text(), QStringLiteral("No Allocations"));
    EXPECT_EQ(frame->lblNotes->text(), QStringLiteral("Notes Summary (0)"));
    EXPECT_EQ(frame->lblDocuments->text(), QStringLiteral("Documents (0)"));
    EXPECT_EQ(frame->lblItems->text(), QStringLiteral("Items (0/0)"));
    EXPECT_EQ(frame->lblProposals->text(), QStringLiteral("This Project has no proposals."));
    EXPECT_EQ(frame->lblOperatingSchedules->text(), QStringLiteral("Operating Schedules (0)"));
    EXPECT_EQ(frame->lblOperatingScheduleDefault->text(), QStringLiteral("Default not set."));
    // takeLog hands out the lines gathered so far. The three phases, set-up, work and total, must
    // all have been logged by the one visit above.
    const QStringList log = cases.folder.takeLog();
    for (const char *phase : { "EvaluateAuditStepEnabledCompleted Setup: ", "EvaluateAuditStepEnabledCompleted Process: ",
             "EvaluateAuditStepEnabledCompleted total: " })
        EXPECT_TRUE(StoreFolder::contains(log, QString::fromLatin1(phase))) << phase;
    picture("case_dashboard_program_steps");
}

// The to-dos are added out of order on purpose: the late step has order 0, the early one 2, and a
// plain to-do stands between them. Early, late, to-do is the expected result, the same rule as for
// program steps. The step marked for installation has order 1 and would stand first if it were not
// left out.
TEST_F(CaseDashboardTest, WithoutProgramScriptsTheFilesOwnStepsAreListed)
{
    // The word NULL as text counts as having no scripts, which switches the dashboard to the
    // file's own steps. Other tests use the lower-case form for the same purpose.
    program->SetAuditScriptItems(QStringLiteral("NULL"));
    TIBF_ToDo *late = addToDo(QString(), true);
    late->SetAuditStepTitle(QStringLiteral("Late step"));
    late->SetAuditStepScript(json(script(QStringLiteral("late"), QStringLiteral("Late step"), 0, stateLines(true, true))));
    addToDo(QStringLiteral("Buy bulbs"), false);
    TIBF_ToDo *early = addToDo(QString(), true);
    early->SetAuditStepTitle(QStringLiteral("Early step"));
    early->SetAuditStepScript(
        json(script(QStringLiteral("early"), QStringLiteral("Early step"), 2, stateLines(false, false))));
    TIBF_ToDo *other = addToDo(QString(), true);
    other->SetAuditStepScript(
        json(script(QStringLiteral("other"), QStringLiteral("Other"), 1, stateLines(true, false), false)));
    enter();

    ASSERT_EQ(rowCount(), 3) << "the installation step gets no row";
    EXPECT_EQ((QStringList { title(0), title(1), title(2) }), (QStringList { "Early step", "Late step", "To Do Item" }));
    EXPECT_EQ(colour(0), 0x80CCCCCCu);
    EXPECT_EQ(colour(1), 0xFFD6EFD5u);
    EXPECT_EQ(colour(2), 0xFFEEEEEEu) << "an open to-do is grey in file mode";
    picture("case_dashboard_file_steps");
}

TEST_F(CaseDashboardTest, NoStepsAndNoToDosSayTheListIsEmptyInTheListsPlace)
{
    enter();
    EXPECT_EQ(rowCount(), 0);
    EXPECT_TRUE(frame->lblNoAuditStepItems->isVisible());
    EXPECT_EQ(frame->lblNoAuditStepItems->text(), QStringLiteral("There are no todo items in this file."));
    EXPECT_FALSE(list()->isVisible());
    picture("case_dashboard_no_todos");
    // Taken while the text is visible and laid out. The list has to take exactly this place later,
    // so reading the rectangle after the list has come back would compare the wrong state.
    const QRect text = frame->lblNoAuditStepItems->geometry();

    // With a to-do the list comes back where the text stood, and the text goes.
    addToDo(QStringLiteral("Call the landlord"), false);
    // Goes Home by the header's button and comes back, so that the rows are built by a fresh
    // visit, as for a person who leaves the project and opens it again.
    frame->NavigationHeader1->btnLeft->click();
    SettleTimers(80);
    enter();
    ASSERT_EQ(rowCount(), 1);
    EXPECT_TRUE(list()->isVisible());
    EXPECT_FALSE(frame->lblNoAuditStepItems->isVisible());
    // On a loaded machine the list's layout may come after the screen's timers.
    SettleTimers(0, [&] { return list()->geometry() == text; });
    EXPECT_EQ(list()->geometry(), text);
}

TEST_F(CaseDashboardTest, AClickThatCompletesItsStepIsStoredAndShownGreen)
{
    // mid(0, 3) keeps the procedure line, begin and the isEnabled line, and the end is put back,
    // so HandleState does not mention isCompleted. If it set the value to False, working out the
    // states after the click would undo the completion and the row would turn white again.
    setScripts({ script(QStringLiteral("walk"), QStringLiteral("Walk-through"), 1,
        stateLines(true, false).mid(0, 3) + QStringList { "end;" }
            + clickLines(QStringLiteral("  State.isCompleted := True;"))) });
    // The state routine leaves isCompleted as the click set it.
    enter();
    ASSERT_EQ(rowCount(), 1);
    EXPECT_EQ(colour(0), 0xFFFFFFFFu);
    click(0, "ButtonMiddleRight");
    SettleTimers(40);
    ASSERT_EQ(rowCount(), 1);
    EXPECT_EQ(colour(0), 0xFFD6EFD5u);
    presentation.PresentView(TViewEnum::Home); // leaving commits
    // SQLite's json_extract gives 1 for a JSON true, hence the text "1". The index 0 is enough
    // because the program has a single step.
    EXPECT_EQ(stored(QStringLiteral("SELECT json_extract(AUDIT_SCRIPT_DATAS, '$.items[0].stateData.isCompleted') "
                                    "FROM ZAZ_FILE")),
        QStringLiteral("1"));
    EXPECT_TRUE(StoreFolder::contains(cases.folder.takeLog(), QStringLiteral("DoAuditStepButtonClick HandleAuditScriptOnClicked: ")));
}

// Steps whose scripts loop: entering the dashboard, and a click with the states worked out after it,
// each hold the screen for one budget, not one per step; what was stopped is said once per event.
TEST_F(CaseDashboardTest, LoopingStepsHoldTheScreenForOneBudgetAndTheStopIsSaidOnce)
{
    // Shortens the time a script event may take to 300 milliseconds for as long as this object
    // lives. The same limit appears in the expected message as 0.3 seconds, so the two numbers
    // have to be changed together.
    const ShortScriptEvents shortEvents(300);
    // HandleState logs one line before it starts to loop. The number of these lines in the log
    // therefore tells how many state routines were started, which the time alone would not show.
    const QStringList looping { QStringLiteral("procedure HandleState;"), QStringLiteral("begin"),
        QStringLiteral("  KIRN.LogString('state worked out');"), QStringLiteral("  while True do ;"),
        QStringLiteral("end;"), QStringLiteral("procedure HandleClicked;"), QStringLiteral("begin"),
        QStringLiteral("  while True do ;"), QStringLiteral("end;") };
    setScripts({ script(QStringLiteral("photos"), QStringLiteral("Photos"), 1, looping),
        script(QStringLiteral("walk"), QStringLiteral("Walk-through"), 2, looping),
        script(QStringLiteral("sign"), QStringLiteral("Signature"), 3, looping) });
    // Photos gets a stored state with a visible right button, because none of the looping routines
    // comes to set one. The other two steps have no entry, so their names can reach the message
    // only through the script list.
    file->SetAuditScriptData(
        QStringLiteral(R"({"items":[{"order":1,"scriptID":"photos","stateData":{"isEnabled":true,"isVisible":true,)"
                       R"("isRightButtonVisible":true,"rightButtonText":"Open..."}}]})"));
    const QString said = QStringLiteral(
        "The program's script for \"Photos\" was stopped because it took longer than 0.3 seconds. The scripts for "
        "\"Walk-through\", \"Signature\" did not finish either. What they show may be missing or out of date; "
        "please tell the program's administrator.");
    // Throws away what the set-up logged, so that the count below covers the visit alone.
    cases.folder.takeLog();

    enter();
    // The first step spends the budget; the others do not start.
    const QStringList log = cases.folder.takeLog();
    // Three steps loop but one line is logged: the first used up the budget shared by the whole
    // visit. With a budget for each step there would be three lines and a wait of 0.9 seconds.
    EXPECT_EQ(log.filter(QStringLiteral("KIRN.LogString => state worked out")).size(), 1);
    EXPECT_EQ(dialogs.texts, QStringList { said });
    ASSERT_EQ(rowCount(), 3);

    // The click spends the budget: the states after it are not worked out.
    click(0, "ButtonMiddleRight");
    SettleTimers(40);
    EXPECT_TRUE(cases.folder.takeLog().filter(QStringLiteral("KIRN.LogString => state worked out")).isEmpty());
    // Two events, two messages: one for the visit and one for the click. The text is the same both
    // times and names Photos as stopped and the other two as unfinished.
    EXPECT_EQ(dialogs.texts, QStringList({ said, said }));
}

TEST_F(CaseDashboardTest, OpenActionsPresentTheirScreens)
{
    struct Case {
        const char *call;
        TViewEnum view;
        const char *waitText;
    };
    RecordingSwitcher switcher;
    // The presentation controller keeps a plain pointer to this local object, so the pointer is
    // set back to null further down, before the switcher goes out of scope.
    presentation.controllerMain = &switcher;
    // The order of the first two entries matters for the check after the loop: OpenReport with a
    // name comes before OpenReports, so the plain call has to replace the startup mode that the
    // named one left behind.
    for (const Case &c : { Case { "KIRN.OpenReport('Summary');", TViewEnum::EditProposalNew,
                               "Navigating to Proposal Reports. Please wait." },
             Case { "KIRN.OpenReports;", TViewEnum::EditProposalNew, "Navigating to Proposal Reports. Please wait." },
             Case { "KIRN.OpenBuildingInfo;", TViewEnum::BuildingInfo, "Navigating to Building Info. Please wait." },
             Case { "KIRN.OpenClientInfo;", TViewEnum::ClientInfo, "Navigating to Client Info. Please wait." },
             Case { "KIRN.OpenItemView;", TViewEnum::ListViewDisplay, "Loading Audit Items. Please wait." },
             Case { "KIRN.OpenDocuments;", TViewEnum::Attachments, "Navigating to Documents. Please wait." } }) {
        setScripts({ script(QStringLiteral("go"), QStringLiteral("Go"), 1,
            stateLines(true, false) + clickLines(QString::fromLatin1(c.call))) });
        enter();
        ASSERT_EQ(rowCount(), 1) << c.call;
        // Entering the dashboard may show wait messages of its own. They are dropped here, so that
        // the first one recorded is the one for the click.
        switcher.shown.clear();
        click(0, "ButtonMiddleRight");
        SettleTimers(60, [&] { return presentation.GetCurrentView() == c.view; });
        EXPECT_EQ(presentation.GetCurrentView(), c.view) << c.call;
        // value(0) gives an empty text when nothing was recorded, so a message that did not come
        // fails the comparison instead of reading past the end of the list.
        EXPECT_EQ(switcher.shown.value(0), QString::fromLatin1(c.waitText)) << c.call;
    }
    presentation.controllerMain = nullptr;
    // The mode left by OpenReports, since the later entries of the table do not touch it. The
    // named report is then opened once more to show the other mode together with the report's
    // name.
    EXPECT_EQ(app.currentProposalViewStartupMode, TProposalViewStartupMode::pvsReport);
    setScripts({ script(QStringLiteral("go"), QStringLiteral("Go"), 1,
        stateLines(true, false) + clickLines(QStringLiteral("KIRN.OpenReport('Summary');"))) });
    enter();
    click(0, "ButtonMiddleRight");
    SettleTimers(60);
    EXPECT_EQ(app.currentProposalViewStartupMode, TProposalViewStartupMode::pvsSpecificReport);
    EXPECT_EQ(app.currentProposalViewStartupReport, QStringLiteral("Summary"));
}

TEST_F(CaseDashboardTest, TheScriptsOpenDocumentOpensTheFilesDocumentOfThatNameIgnoringCase)
{
    // Labels on the dashboard that show a document's name: the opened dialog's title.
    auto shownNames = [this] {
        QStringList names;
        for (const QLabel *label : frame->findChildren<QLabel *>())
            if (label->isVisibleTo(frame) && label->text().startsWith(QStringLiteral("Contract")))
                names << label->text();
        return names;
    };
    file->SetSignableDocuments(QStringLiteral(
        R"({"documents":[{"name":"Other","isStoredAsPhotos":true},{"name":"Contract","isStoredAsPhotos":true}]})"));
    // The name the file lacks is tried first and the labels are counted after both rounds. Exactly
    // one label proves two things at once: the first call opened nothing, and the second found the
    // document in spite of the different case.
    for (const char *call : { "KIRN.OpenDocument('Missing');", "KIRN.OpenDocument('contract');" }) {
        setScripts({ script(QStringLiteral("go"), QStringLiteral("Go"), 1,
            stateLines(true, false) + clickLines(QString::fromLatin1(call))) });
        enter();
        ASSERT_EQ(rowCount(), 1) << call;
        click(0, "ButtonMiddleRight");
        SettleTimers(60);
    }
    EXPECT_EQ(shownNames(), QStringList({ QStringLiteral("Contract") })) << "no dialog for a name the file lacks";
}

// Runs the question twice on the same row, first answered with Cancel and then with Ok. The store
// is read while the dashboard is still shown, so the deletion has to be committed by the click
// itself and not by leaving the screen.
TEST_F(CaseDashboardTest, DeletingAToDoAfterTheQuestionRemovesItsRowAndMarksTheFileChanged)
{
    // Gives the file its row in VOFILE_STATE. Without it the query for IS_MODIFIED below would
    // find no row to read.
    AddFileToFileStateList(file);
    addToDo(QStringLiteral("Call the landlord"), false);
    enter();
    const QString toDoRows = QStringLiteral("SELECT COUNT(*) FROM ZAZ_TO_DO");
    ASSERT_EQ(stored(toDoRows), QStringLiteral("1"));

    dialogs.answer = QMessageBox::Cancel;
    click(0, "ButtonMiddleRight");
    SettleTimers(30);
    EXPECT_EQ(dialogs.texts.value(0), QStringLiteral("Do you want to delete this To Do Item?"));
    EXPECT_EQ(stored(toDoRows), QStringLiteral("1"));
    EXPECT_EQ(rowCount(), 1);

    dialogs.answer = QMessageBox::Ok;
    click(0, "ButtonMiddleRight");
    SettleTimers(30);
    EXPECT_EQ(stored(toDoRows), QStringLiteral("0"));
    EXPECT_EQ(stored(QStringLiteral("SELECT IS_MODIFIED FROM VOFILE_STATE")), QStringLiteral("1"));
    EXPECT_TRUE(file->ToDo().isEmpty());
    EXPECT_TRUE(frame->lblNoAuditStepItems->isVisible());
}

// Goes through the life of a to-do in its dialog: given up by Cancel, created by Done, then opened
// again and completed. The count of rows at the end shows that editing changed the stored to-do
// and did not add a second one.
TEST_F(CaseDashboardTest, ANewToDoIsStoredWhenItsDialogIsDoneAndDroppedOnCancel)
{
    enter();
    const QString toDoRows = QStringLiteral("SELECT COUNT(*) FROM ZAZ_TO_DO");
    ASSERT_TRUE(frame->btnAddToDoItem->isVisibleTo(frame));
    // Asks the controller anew at each use. The dialog is freed a moment after it closes, so a
    // pointer kept from before would dangle, while this returns null once the dialog is gone or if
    // one of another kind is open.
    auto dialog = [this] { return dynamic_cast<TSubControllerAuditStepInfo *>(frame->Controller().OpenDialog()); };

    frame->btnAddToDoItem->click();
    ASSERT_NE(dialog(), nullptr);
    dialog()->View()->Memo1->setPlainText(QStringLiteral("Check the attic"));
    dialog()->View()->btnCancel->click();
    SettleTimers(40);
    EXPECT_EQ(dialog(), nullptr) << "freed by the deferred close";
    EXPECT_EQ(stored(toDoRows), QStringLiteral("0"));
    EXPECT_EQ(rowCount(), 0);

    frame->btnAddToDoItem->click();
    ASSERT_NE(dialog(), nullptr);
    dialog()->View()->Memo1->setPlainText(QStringLiteral("Check the attic"));
    dialog()->View()->btnDone->click();
    // Read before any timers are settled, so the text must have been committed inside the click on
    // Done.
    EXPECT_EQ(stored(QStringLiteral("SELECT TASK FROM ZAZ_TO_DO")), QStringLiteral("Check the attic"))
        << "stored at once, not only when the dashboard is left";
    SettleTimers(40);
    ASSERT_EQ(rowCount(), 1);
    // det1 is the row's detail text, and for a plain to-do it shows the task. The title stays "To
    // Do Item" for all of them, so it could not tell one from another.
    EXPECT_EQ(row(0)->Data(QStringLiteral("det1")).toString(), QStringLiteral("Check the attic"));

    // Edit... opens the same dialog on the stored to-do.
    click(0, "ButtonRight");
    ASSERT_NE(dialog(), nullptr);
    EXPECT_EQ(dialog()->View()->Memo1->toPlainText(), QStringLiteral("Check the attic"));
    dialog()->View()->chbCompleted->setChecked(true);
    dialog()->View()->btnDone->click();
    SettleTimers(40);
    EXPECT_EQ(stored(QStringLiteral("SELECT COMPLETED FROM ZAZ_TO_DO")), QStringLiteral("1"));
    EXPECT_EQ(colour(0), 0xFFD6EFD5u);
    EXPECT_EQ(stored(toDoRows), QStringLiteral("1"));
}

TEST_F(CaseDashboardTest, ARowWithoutAStepIgnoresTheClick)
{
    addToDo(QStringLiteral("Call the landlord"), false);
    enter();
    // The single row belongs to sort object 0, so 7 is an index beyond the end. The controller has
    // to notice this, log it and leave the question about deleting unasked.
    row(0)->SetTag(7);
    click(0, "ButtonMiddleRight");
    EXPECT_TRUE(dialogs.texts.isEmpty());
    EXPECT_TRUE(StoreFolder::contains(cases.folder.takeLog(), QStringLiteral("row 7 has no step")));
}

// The check list's button stays hidden on this screen; its action opens the check list over the
// dashboard, and Done frees it a moment later.
TEST_F(CaseDashboardTest, TheCheckListOpensOverTheDashboardAndIsFreedAfterDone)
{
    enter();
    // Calls the button's action directly, which works although the button cannot be seen. A
    // simulated tap would need a place on the screen.
    frame->SideBarCaseData1->btnCreateMeasure->click();
    auto *checklist = frame->findChild<TSubViewFrmExitChecklist *>();
    ASSERT_NE(checklist, nullptr);
    EXPECT_EQ(checklist->lblTitle->text(), QStringLiteral("Check List"));
    // One dialog at a time.
    frame->SideBarCaseData1->btnCreateMeasure->click();
    EXPECT_EQ(frame->findChildren<TSubViewFrmExitChecklist *>().size(), 1);
    kirn::Tap(checklist->btnDone);
    SettleTimers(40);
    EXPECT_EQ(frame->findChild<TSubViewFrmExitChecklist *>(), nullptr);
}

// The material list is offered for installation and callback files only and opens over the dashboard.
TEST_F(CaseDashboardTest, TheMaterialListIsOfferedForInstallationFilesAndOpensOverTheDashboard)
{
    // The file starts as a site assessment, so the button is hidden. Whether it is offered is
    // decided when the dashboard is entered, and for that reason enter() is called again after the
    // change of the file's type.
    enter();
    EXPECT_FALSE(frame->SideBarCaseData1->btnMaterialList->isVisible());
    file->SetFileType(TEnumFileType::InstallationData);
    enter();
    ASSERT_TRUE(frame->SideBarCaseData1->btnMaterialList->isVisible());
    kirn::Tap(frame->SideBarCaseData1->btnMaterialList);
    auto *materials = frame->findChild<TSubViewMaterialList *>();
    ASSERT_NE(materials, nullptr);
    EXPECT_EQ(materials->lblTitle->text(), QStringLiteral("Material List for Harbor Bakery"));
    kirn::Tap(materials->btnDone);
    SettleTimers(40);
    EXPECT_EQ(frame->findChild<TSubViewMaterialList *>(), nullptr);
}

// Tries 14 flags, each with false and with true, so the loop enters the dashboard 28 times. A
// configuration holds one flag at a time, so an effect seen on a control cannot come from another
// flag.
TEST_F(CaseDashboardTest, TheScriptsFlagsSwitchTheLayout)
{
    struct Flag {
        const char *name;
        // Takes the frame as an argument, so the lambdas in the table need no capture and convert
        // to plain function pointers.
        QWidget *(*control)(TCaseData &);
        // True for the flags that name something enabled, false for those that name something
        // disabled or collapsed.
        bool visibleWhenSet; // the property the flag drives; the enabled state for the photo button
    };
    const Flag flags[] = {
        { "isNotesAndMeasuresDisabled",
            [](TCaseData &f) -> QWidget * { return f.SideBarCaseData1->btnNotesAndMeasures; }, false },
        { "isDrawingsDisabled", [](TCaseData &f) -> QWidget * { return f.SideBarCaseData1->btnOrphanChecklist; },
            false },
        { "isAdvancedRegionCollapsed", [](TCaseData &f) -> QWidget * { return f.rectMiddlePart; }, false },
        { "isAddToDoButtonEnabled", [](TCaseData &f) -> QWidget * { return f.btnAddToDoItem; }, true },
        { "isProjectInfoButtonEnabled", [](TCaseData &f) -> QWidget * { return f.btnProjectInfo; }, true },
        { "isBuildingInfoDisabled", [](TCaseData &f) -> QWidget * { return f.btnBuildingInfo; }, false },
        { "isClientInfoDisabled", [](TCaseData &f) -> QWidget * { return f.btnClientInfo; }, false },
        { "isProposalsDisabled", [](TCaseData &f) -> QWidget * { return f.btnProposals; }, false },
        { "isReadNotesDisabled", [](TCaseData &f) -> QWidget * { return f.btnReadNotes; }, false },
        { "isDirectionsDisabled", [](TCaseData &f) -> QWidget * { return f.layDirections; }, false },
        { "isAllocationListDisabled", [](TCaseData &f) -> QWidget * { return f.lblSubTitleAllocation; }, false },
        { "isClientAddressDisabled", [](TCaseData &f) -> QWidget * { return f.lblSubTitle; }, false },
        { "isFileUploadButtonEnabled", [](TCaseData &f) -> QWidget * { return f.SideBarCaseData1->btnUploadFile; },
            true },
        { "isAssessmentDateDisabled", [](TCaseData &f) -> QWidget * { return f.btnCallClient; }, false },
    };
    TVOFileState *state = AddFileToFileStateList(file);
    for (const Flag &flag : flags) {
        for (bool set : { false, true }) {
            QJsonObject configuration;
            configuration.insert(QString::fromLatin1(flag.name), set);
            state->SetDynamicUIConfiguration(json(configuration));
            enter();
            // A flag set to its showing value must show the control. isDrawingsDisabled has
            // visibleWhenSet false: set to true it expects true == false, so hidden, and set to
            // false it expects false == false, so visible.
            EXPECT_EQ(flag.control(*frame)->isVisibleTo(frame), set == flag.visibleWhenSet)
                << flag.name << " = " << set;
        }
    }
    // The photo button stays in its place and is greyed instead of hidden, so its enabled state is
    // read here and it cannot share the table above.
    for (bool set : { false, true }) {
        QJsonObject configuration;
        configuration.insert(QStringLiteral("isEnabledPhotoButton"), set);
        state->SetDynamicUIConfiguration(json(configuration));
        enter();
        EXPECT_EQ(frame->SideBarCaseData1->btnPhotoNotes->isEnabled(), set);
    }

    // No configuration: the upload and New buttons and project information hidden, directions shown.
    state->SetDynamicUIConfiguration(Nullable<QString>());
    enter();
    EXPECT_FALSE(frame->SideBarCaseData1->btnUploadFile->isVisibleTo(frame));
    EXPECT_FALSE(frame->btnAddToDoItem->isVisibleTo(frame));
    EXPECT_FALSE(frame->btnProjectInfo->isVisibleTo(frame));
    EXPECT_TRUE(frame->layDirections->isVisibleTo(frame));
    EXPECT_TRUE(frame->SideBarCaseData1->btnPhotoNotes->isEnabled());
}

// Catches the map search the dashboard hands to the desktop, as a browser would.
class MapCatcher : public QObject {
    Q_OBJECT
public:
    // Qt calls the handler by the name given here, so "open" has to stay a slot that takes a URL.
    // That is also why the class carries Q_OBJECT and the generated moc file is included further
    // down.
    MapCatcher() { QDesktopServices::setUrlHandler(QStringLiteral("https"), this, "open"); }
    // Gives https back to the desktop. The test relies on it: once the catcher's block ends, a tap
    // has to meet a desktop without a browser.
    ~MapCatcher() override { QDesktopServices::unsetUrlHandler(QStringLiteral("https")); }
    QList<QUrl> opened;

public slots:
    void open(const QUrl &url) { opened.append(url); }
};

TEST_F(CaseDashboardTest, DirectionsFromButtonOrCaptionOpenTheMapOrSayThereIsNoBrowser)
{
    // The directions are shown only when the file has a device state, so one is added before
    // entering.
    AddFileToFileStateList(file);
    enter();
    ASSERT_TRUE(frame->layDirections->isVisibleTo(frame));
    const QList<QWidget *> targets = { frame->btnDirections, frame->lblDirections };
    {
        MapCatcher browser;
        for (QWidget *target : targets)
            kirn::Tap(target);
        EXPECT_EQ(browser.opened.size(), 2);
        EXPECT_TRUE(dialogs.texts.isEmpty());
    }
    // The offscreen desktop has no browser at all: the person is told, from either place.
    for (QWidget *target : targets) {
        dialogs.texts.clear();
        kirn::Tap(target);
        EXPECT_EQ(dialogs.texts, QStringList({ kNoBrowserForDirections }));
    }

    // The message as the program shows it, over the dashboard.
    InstallDialogService(nullptr);
    kirn::Tap(frame->lblDirections);
    QCoreApplication::processEvents();
    QMessageBox *shown = nullptr;
    for (QWidget *window : QApplication::topLevelWidgets())
        if (auto *box = qobject_cast<QMessageBox *>(window); box && box->isVisible())
            shown = box;
    InstallDialogService(&dialogs);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->text(), kNoBrowserForDirections);
    // The message box is a window of its own and is not part of the frame's grab. It is painted on
    // afterwards, centred across the width and with a third of the free height above it: on a
    // frame 1100 high, a box 200 high starts at 300.
    QImage screen = frame->grab().toImage();
    {
        QPainter painter(&screen);
        const QPixmap box = shown->grab();
        painter.drawPixmap((screen.width() - box.width()) / 2, (screen.height() - box.height()) / 3, box);
    }
    QDir().mkpath(QStringLiteral(KIRN_TEST_ARTEFACTS));
    screen.save(QStringLiteral(KIRN_TEST_ARTEFACTS "/case_dashboard_directions_no_browser.png"));
    // Closes the box by hand, as no person is there to press the button.
    shown->done(QMessageBox::Ok);
}

// The file gets no device state here, so no configuration is applied at all and the controls stand
// as the form was designed. Compare the end of the test before: there a state without a
// configuration hides project information and shows the directions.
TEST_F(CaseDashboardTest, WithoutADeviceStateTheLayoutKeepsItsDesign)
{
    enter();
    EXPECT_FALSE(frame->SideBarCaseData1->btnUploadFile->isVisibleTo(frame));
    EXPECT_FALSE(frame->layDirections->isVisibleTo(frame));
    EXPECT_TRUE(frame->btnProjectInfo->isVisibleTo(frame));
    EXPECT_TRUE(frame->SideBarCaseData1->btnOrphanChecklist->isVisibleTo(frame));
    EXPECT_TRUE(frame->btnCallClient->isVisibleTo(frame));
}

TEST_F(CaseDashboardTest, MarkingDoneMakesTheFileReadOnlyUntilItIsUndone)
{
    enter();
    TVeltrinImageButton *caseComplete = frame->SideBarCaseData1->btnCaseComplete;
    EXPECT_EQ(caseComplete->text(), QStringLiteral("Mark Project as Done"));
    // Marking goes by way of the completion screen, and its Continue button sets the mark and
    // returns to the dashboard. No device state was added beforehand, so the row read below was
    // made by the marking.
    caseComplete->click();
    ASSERT_EQ(presentation.GetCurrentView(), TViewEnum::CaseComplete);
    completion->btnContinue->click();
    SettleTimers(80);
    ASSERT_EQ(presentation.GetCurrentView(), TViewEnum::CaseData);
    EXPECT_EQ(stored(QStringLiteral("SELECT MARKED_AS_DONE FROM VOFILE_STATE")), QStringLiteral("1"));
    EXPECT_EQ(frame->NavigationHeader1->lblSubSubTitle->text(), QStringLiteral("DONE"));
    EXPECT_EQ(caseComplete->text(), QStringLiteral("Undo Mark Project as Done"));
    EXPECT_FALSE(frame->btnAddToDoItem->isEnabled());
    EXPECT_FALSE(frame->SideBarCaseData1->btnNotesAndMeasures->isEnabled());

    // Undoing takes a single click and no second screen. The header, the caption and the buttons
    // are checked right after it, without waiting for timers.
    caseComplete->click();
    // The mark is the device's: the new file is still new, and not changed.
    ASSERT_EQ(file->FileState(), TEnumFileState::New);
    EXPECT_FALSE(IsFileMarkedAsChanged(file));
    EXPECT_EQ(frame->NavigationHeader1->lblSubSubTitle->text(), QStringLiteral(" NEW"));
    EXPECT_EQ(caseComplete->text(), QStringLiteral("Mark Project as Done"));
    EXPECT_TRUE(frame->SideBarCaseData1->btnNotesAndMeasures->isEnabled());

    // A file that is Done by its own state stays read-only: the button does not undo it.
    file->SetFileState(TEnumFileState::Done);
    enter();
    caseComplete->click();
    EXPECT_EQ(presentation.GetCurrentView(), TViewEnum::CaseData);
    EXPECT_EQ(frame->NavigationHeader1->lblSubSubTitle->text(), QStringLiteral("DONE"));
    EXPECT_EQ(caseComplete->text(), QStringLiteral("Undo Mark Project as Done"));
}

// On a portrait tablet (768 wide) every caption of the side bar lies whole below its icon, the
// longest one ("Undo Mark Project as Done") included.
TEST_F(CaseDashboardTest, TheSideBarsCaptionsLieWholeBelowTheirIconsOnAPortraitTablet)
{
    host.resize(768, 1024);
    // Marked before entering, so that the side bar is filled with the longer caption, which is the
    // one that wraps most at this width.
    MarkFileAsDone(file);
    enter();
    ASSERT_EQ(frame->SideBarCaseData1->btnCaseComplete->text(), QStringLiteral("Undo Mark Project as Done"));
    for (TVeltrinImageButton *button : frame->SideBarCaseData1->findChildren<TVeltrinImageButton *>()) {
        if (!button->isVisibleTo(frame) || button->text().isEmpty())
            continue;
        SCOPED_TRACE(button->text().toStdString());
        QLabel *caption = nullptr;
        QLabel *icon = nullptr;
        // The button draws its caption and its icon in two child labels, told apart here by their
        // object names. If either is renamed, the ASSERTs below stop the test instead of letting
        // it pass with nothing measured.
        for (QLabel *label : button->findChildren<QLabel *>()) {
            if (label->objectName() == u"text")
                caption = label;
            else if (label->objectName() == u"backgroundtext")
                icon = label;
        }
        ASSERT_NE(caption, nullptr);
        ASSERT_NE(icon, nullptr);
        // The caption's lines as its label wraps them, from the label's bottom edge up.
        const QRect lines = caption->fontMetrics().boundingRect(
            QRect(0, 0, caption->width(), 10000), Qt::TextWordWrap | Qt::AlignHCenter, caption->text());
        EXPECT_LE(lines.height(), caption->height()) << "the caption is cut";
        // The caption sits at the bottom of its label, so its top is the bottom edge less the
        // height of the text. With the edge at 90 and two lines of 15 the caption begins at 60,
        // even if the label itself reaches up behind the icon.
        const int captionTop = caption->mapTo(button, QPoint(0, caption->height())).y() - lines.height();
        // The icon's ink: its line centred in its label, the glyph's tight box on the baseline.
        const QFontMetrics glyph(icon->font());
        // The line is centred in the label, so half the free height lies above it, and the ascent
        // leads from there to the baseline. A label 60 high with a line of 40 and an ascent of 32
        // puts the baseline 42 below the label's top.
        const int baseline = icon->mapTo(button, QPoint(0, (icon->height() - glyph.height()) / 2)).y() + glyph.ascent();
        // The tight box is measured from the baseline, with negative values above it. A glyph that
        // ends above the baseline therefore moves the icon's bottom up, and one that hangs below
        // moves it down.
        const int iconBottom = baseline + glyph.tightBoundingRect(icon->text()).bottom();
        EXPECT_LE(iconBottom, captionTop) << "the caption runs over the icon";
    }
    picture("case_dashboard_side_bar_done");
}

TEST_F(CaseDashboardTest, CaseCompletionShowsTheClientBlockAndCancelKeepsTheMark)
{
    enter();
    frame->SideBarCaseData1->btnCaseComplete->click();
    EXPECT_EQ(completion->lblTitle->text(), QStringLiteral("Harbor Bakery"));
    // The block lists the street, the unit, the city and the cell phone, then the file's number
    // after two empty lines. The home phone is set as well but has no place here.
    EXPECT_EQ(completion->memDetails->toPlainText(),
        QStringLiteral("12 Quay Street\nUnit 4\nPortsmouth\nPhone 555-0199\n\n\nF-1"));
    EXPECT_EQ(completion->lblIssues->text(), QStringLiteral("No issues can be found. You are in the clear."));
    completion->btnCancel->click();
    SettleTimers(80);
    EXPECT_EQ(presentation.GetCurrentView(), TViewEnum::CaseData);
    EXPECT_FALSE(IsFileMarkedAsDone(file));
}

// Three texts are broken at once: the state of the file's step, the device's layout and the
// program's script list. Each column must be named in the log, while the screen still opens, lists
// its row and can be left.
TEST_F(CaseDashboardTest, ColumnsThatDoNotReadAreLoggedAndTheScreenStillWorks)
{
    TIBF_ToDo *step = addToDo(QString(), true);
    step->SetAuditStepTitle(QStringLiteral("Broken state"));
    step->SetAuditStepScript(json(script(QStringLiteral("s"), QStringLiteral("Broken state"), 1, { "procedure HandleState;", "begin", "end;" })));
    step->SetAuditStepStateData(QStringLiteral("{not json"));
    AddFileToFileStateList(file)->SetDynamicUIConfiguration(QStringLiteral("[oops"));
    program->SetAuditScriptItems(QStringLiteral("{bad"));
    cases.folder.takeLog();
    enter();
    EXPECT_EQ(presentation.GetCurrentView(), TViewEnum::CaseData);
    const QStringList log = cases.folder.takeLog();
    for (const char *column : { "AuditStepStateData", "DynamicUIConfiguration", "AuditScriptItems" })
        EXPECT_TRUE(StoreFolder::contains(log, QString::fromLatin1(column))) << column;
    // The program's list cannot be read, so the dashboard falls back to the file's own steps. The
    // one row is the step whose stored state is broken as well.
    EXPECT_EQ(rowCount(), 1);
    frame->NavigationHeader1->btnLeft->click();
    SettleTimers(80);
    EXPECT_EQ(presentation.GetCurrentView(), TViewEnum::Home);
}

TEST_F(CaseDashboardTest, TheAssessmentDateIsEditedInItsDialogAndReadAgainFromTheFile)
{
    enter();
    ASSERT_TRUE(frame->btnCallClient->isVisibleTo(frame));
    EXPECT_EQ(frame->btnCallClient->text(), QStringLiteral("Assessment Date"));
    // Looked up anew at each use, because the dialog is freed a moment after Done and a kept
    // pointer would dangle.
    auto dialog = [this] { return dynamic_cast<TSubControllerAssessmentDateTime *>(frame->Controller().OpenDialog()); };
    frame->btnCallClient->click();
    ASSERT_NE(dialog(), nullptr);
    dialog()->View()->DateEdit1->setDate(QDate(2026, 3, 14));
    dialog()->View()->TimeEdit1->setTime(QTime(9, 30));
    picture("case_dashboard_assessment_date");
    dialog()->View()->btnDone->click();
    SettleTimers(40);
    EXPECT_EQ(dialog(), nullptr) << "freed by the deferred close";
    EXPECT_NE(stored(QStringLiteral("SELECT CONFIGURATION FROM ZAZ_FILE")), QString());

    // Opened again, it shows the stored date: the dashboard read the configuration anew.
    frame->btnCallClient->click();
    ASSERT_NE(dialog(), nullptr);
    EXPECT_EQ(dialog()->View()->DateEdit1->date(), QDate(2026, 3, 14));
    EXPECT_EQ(dialog()->View()->TimeEdit1->time(), QTime(9, 30));
}

// The utility a script opens is shown in the edit-utility dialog. Cancel, a tap beside it and Done
// with nothing typed write nothing: an unset cost stays unset and the monthly text as it came. Done
// after typing stores what was typed into that utility, the first of its fuel type, and the dialog
// says that the file holds another one.
TEST_F(CaseDashboardTest, AScriptOpensItsUtilityAndOnlyWhatIsTypedIsWrittenBack)
{
    // Adds a utility to the file and links both ends. The cost is left unset on purpose: a dialog
    // that writes back an empty field would turn it into a value, and the query below would show
    // that.
    auto addUtility = [this](const QString &fuelType, const QString &vendor, const QString &json) {
        auto *utility = new TIBF_Utility;
        utility->SetFuelType(fuelType);
        utility->SetName(vendor);
        utility->SetUsage(1200);
        utility->SetJSONData(json);
        utility->Set_File(file);
        file->Utilities().append(utility);
        return utility;
    };
    addUtility(QStringLiteral("Electricity"), QStringLiteral("Harbor Power"),
        QStringLiteral(R"({"monthlyCosts":[10,20,30],"monthlyUsages":[5]})"));
    // The fuel type differs from the first one only in its case and the vendor's name sorts after
    // it. The dialog has to count both as the same fuel and open the first.
    addUtility(QStringLiteral("electricity"), QStringLiteral("Second meter Co"), QString());
    setScripts({ script(QStringLiteral("power"), QStringLiteral("Power bills"), 1,
        stateLines(true, false) + clickLines(QStringLiteral("KIRN.OpenUtilityByFuelType('electricity');"))) });
    AddFileToFileStateList(file);
    enter();
    ASSERT_EQ(rowCount(), 1);
    // quote() prints NULL for an unset cost, so it can be told from 0 or an empty text. The inner
    // query orders by name to give both utilities a fixed place in the joined text.
    const QString utilities = QStringLiteral(
        "SELECT group_concat(NAME || '|' || quote(COST) || '|' || quote(JSONDATD) || '|' || USAGE, '; ') FROM "
        "(SELECT * FROM ZAZ_UTILITY ORDER BY NAME)");
    const QString before = stored(utilities);
    auto dialog = [this] { return dynamic_cast<TSubControllerEditUtility *>(frame->Controller().OpenDialog()); };

    for (const char *way : { "Cancel", "a tap beside it", "Done" }) {
        SCOPED_TRACE(way);
        TapRowObject(list(), 0, QStringLiteral("ButtonMiddleRight"));
        ASSERT_NE(dialog(), nullptr);
        // Index 2 is the third month of [10,20,30]. Checking it proves that the dialog has read
        // the monthly figures, so leaving them untouched means something.
        EXPECT_EQ(dialog()->View()->monthCosts.value(2)->text(), QStringLiteral("30"));
        // Comparing with a std::string compares the letters. Two plain character pointers would be
        // compared by address.
        if (way == std::string("Cancel"))
            Tap(dialog()->View()->btnCancel);
        else if (way == std::string("Done"))
            Tap(dialog()->View()->btnDone);
        else
            Tap(dialog()->Background(), QPoint(3, 3));
        SettleTimers(40);
        EXPECT_EQ(frame->Controller().OpenDialog(), nullptr);
        // Leaving is part of the check, since anything the dialog had changed in the objects would
        // be committed now and make the stored text differ from the one before.
        Tap(frame->NavigationHeader1->btnLeft); // leaving commits
        SettleTimers(80, [this] { return presentation.GetCurrentView() == TViewEnum::Home; });
        EXPECT_EQ(stored(utilities), before);
        EXPECT_FALSE(IsFileMarkedAsChanged(file));
        enter();
    }

    TapRowObject(list(), 0, QStringLiteral("ButtonMiddleRight"));
    ASSERT_NE(dialog(), nullptr);
    EXPECT_TRUE(dialog()->View()->lblNotice->isVisible());
    EXPECT_EQ(dialog()->View()->lblNotice->text(),
        QStringLiteral("This file holds 2 Electricity utilities. This is the first; Building Info shows them all."));
    picture("case_dashboard_edit_utility");
    dialog()->View()->EdtAnnualCost->setFocus();
    QTest::keyClicks(dialog()->View()->EdtAnnualCost, QStringLiteral("180"));
    Tap(dialog()->View()->btnDone);
    SettleTimers(40);
    Tap(frame->NavigationHeader1->btnLeft);
    SettleTimers(80, [this] { return presentation.GetCurrentView() == TViewEnum::Home; });
    // The typed 180 is stored as 180.0 on the first utility, whose monthly text comes through
    // unchanged. The second keeps its unset cost and its empty text, so Done wrote to one utility
    // only.
    EXPECT_EQ(stored(utilities),
        QStringLiteral(R"(Harbor Power|180.0|'{"monthlyCosts":[10,20,30],"monthlyUsages":[5]}'|1200.0; )"
                       R"(Second meter Co|NULL|''|1200.0)"));
    EXPECT_TRUE(IsFileMarkedAsChanged(file));
}

// Two steps open an item in two ways: one by the names of area and item, the other by the item's
// identifier. The names are written in lower case in the script and must still find Kitchen and
// Fridge. The identifier belongs to another file, which has to be refused with a line in the log.
TEST_F(CaseDashboardTest, AScriptOpensTheAreaItemInTheItemDialogOfItsArea)
{
    TIBF_Area *kitchen = cases.newArea(file, QStringLiteral("Kitchen"), 1);
    kitchen->SetCompareID(TextToGuid(QStringLiteral("{6f1c2a3b-0000-4000-8000-00000000000a}")));
    TIBF_AreaItem *fridge = cases.newItem(kitchen, QStringLiteral("Fridge"), 1);
    // An item of another file: the script finds it, the dialog of this file does not.
    TIBF_File *other = cases.newFile();
    TIBF_AreaItem *stranger = cases.newItem(cases.newArea(other, QStringLiteral("Barn"), 1), QStringLiteral("Pump"), 1);
    app.SetCurrentFile(file);
    app.SaveAnchor(); // gives the items their identifiers
    setScripts(
        { script(QStringLiteral("fridge"), QStringLiteral("Fridge"), 1,
              stateLines(true, false) + clickLines(QStringLiteral("KIRN.OpenAreaItemExisting('kitchen', 'fridge');"))),
            script(QStringLiteral("pump"), QStringLiteral("Pump"), 2,
                stateLines(true, false)
                    + clickLines(
                        QStringLiteral("KIRN.OpenAreaItemExistingByID('%1');").arg(GuidToText(stranger->ID())))) });
    enter();
    ASSERT_EQ(rowCount(), 2);
    auto dialog = [this] { return dynamic_cast<TSubControllerItemInfo *>(frame->Controller().OpenDialog()); };

    cases.folder.takeLog();
    click(1, "ButtonMiddleRight");
    EXPECT_EQ(frame->Controller().OpenDialog(), nullptr) << "nothing opens for an item the file does not hold";
    const QStringList log = cases.folder.takeLog();
    EXPECT_TRUE(StoreFolder::contains(log, QStringLiteral("HandleOpenAction: the file holds no area item")));
    click(0, "ButtonMiddleRight");
    ASSERT_NE(dialog(), nullptr);
    // The area's identifier was set from lower-case text and arrives in upper case with braces,
    // the form in which identifiers are written back as text. The expected value has to use that
    // form too.
    EXPECT_EQ(dialog()->dto.areaIDs, QStringList { QStringLiteral("{6F1C2A3B-0000-4000-8000-00000000000A}") });
    EXPECT_EQ(dialog()->dto.areaItemHash, fridge->AreaItemHashID());
    EXPECT_FALSE(dialog()->dto.isAllowRecommendation);
    EXPECT_EQ(dialog()->dto.aiWithOptions, nullptr);
    picture("case_dashboard_item_info");
    dialog()->DoCancel();
    SettleTimers(40);
    EXPECT_EQ(frame->Controller().OpenDialog(), nullptr);
    EXPECT_EQ(rowCount(), 2);
}

TEST_F(CaseDashboardTest, AScriptOpensTheInspectionRatingSelfContainedAndItClosesWithoutAWaitMessage)
{
    const QString areaID = QStringLiteral("{6F1C2A3B-0000-4000-8000-000000000001}");
    QString transformationID;
    {
        // The engine fills the file's measures with one measure, one exchange item and a target
        // count of 4 for the area, and UpdateFile writes them to the file before the block ends.
        // The item handed in is turned into text first, so it can live on the stack. The
        // identifier the engine returns is kept for the script.
        TMeasuresEngine engine;
        engine.SetFile(file);
        engine.GetMeasures()->items.appendNew().id = QStringLiteral("{M1}");
        TIBF_AreaItem recommended;
        recommended.SetName(QStringLiteral("LED tube 12W"));
        transformationID = engine.AppendExchangeItem(
            QStringLiteral("H1"), SerializeAreaItemToString(&recommended), QStringLiteral("{M1}"));
        engine.AppendAreaTargetCount(transformationID, QStringLiteral("{M1}"), areaID, 4);
        engine.UpdateFile();
    }
    // In this raw text \r\n are escapes of the JSON, so the value is two lines, Pass and Fail,
    // once it has been read.
    file->SetGlobalScriptProperties(
        QStringLiteral(R"({"items":[{"name":"KIRN_LV_CheckboxList","value":"Pass\r\nFail"}]})"));
    setScripts({ script(QStringLiteral("rate"), QStringLiteral("Rate the tubes"), 1,
        stateLines(true, false)
            + clickLines(
                QStringLiteral("KIRN.OpenInspectionRating('{M1}', '%1', '%2');").arg(transformationID, areaID))) });
    enter();
    ASSERT_EQ(rowCount(), 1);
    RecordingSwitcher switcher;
    // Installed after entering, so the messages of the visit are not recorded. The list checked at
    // the end then covers the opening and closing of the dialog alone.
    presentation.controllerMain = &switcher;
    click(0, "ButtonMiddleRight");
    auto *dialog = dynamic_cast<TSubControllerInspectionState *>(frame->Controller().OpenDialog());
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->dto.selfSustained);
    EXPECT_EQ(dialog->dto.suMeaureID, QStringLiteral("{M1}"));
    EXPECT_EQ(dialog->dto.suTransID, transformationID);
    EXPECT_EQ(dialog->dto.suAreaID, areaID);
    EXPECT_FALSE(dialog->dto.isMonitorInspection);
    // The target is found from the three identifiers in the script. It is null if the measures
    // were not written to the file or one of the identifiers does not match.
    ASSERT_NE(dialog->dto.target, nullptr) << "the dialog found its transformation's target";
    picture("case_dashboard_inspection_state");
    dialog->View()->btnCancel->click();
    SettleTimers(40);
    EXPECT_EQ(frame->Controller().OpenDialog(), nullptr);
    EXPECT_TRUE(switcher.shown.isEmpty());
    presentation.controllerMain = nullptr;
}

// The same script call as for a document stored as photos, but isPDF on the document leads to the
// PDF dialog. The names differ in case here as well.
TEST_F(CaseDashboardTest, AScriptsOpenDocumentOpensAPdfInThePdfDialog)
{
    file->SetSignableDocuments(QStringLiteral(R"({"documents":[{"name":"CONTRACT","isPDF":true}]})"));
    setScripts({ script(QStringLiteral("sign"), QStringLiteral("Sign"), 1,
        stateLines(true, false) + clickLines(QStringLiteral("KIRN.OpenDocument('contract');"))) });
    enter();
    click(0, "ButtonMiddleRight");
    SettleTimers(40);
    EXPECT_NE(frame->findChild<TSubViewFrmPDF *>(), nullptr);
}

TEST_F(CaseDashboardTest, AfterTheUploadDialogTheDashboardIsEnteredAnewOrHomeWhenTheFileIsGone)
{
    // No server answers: the dialog says so and Done closes it.
    app.Settings()->SetPortalURL(QStringLiteral("http://127.0.0.1:1"));
    QJsonObject configuration;
    configuration.insert(QStringLiteral("isFileUploadButtonEnabled"), true);
    AddFileToFileStateList(file)->SetDynamicUIConfiguration(json(configuration));
    enter();
    TVeltrinImageButton *upload = frame->SideBarCaseData1->btnUploadFile;
    ASSERT_TRUE(upload->isVisibleTo(frame));
    EXPECT_EQ(upload->text(), QStringLiteral("Upload File"));
    picture("case_dashboard_upload_button");

    upload->click();
    auto *dialog = frame->findChild<TSubViewFrmUploadFile *>();
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(dialog->btnDone->isEnabled());
    // Changed while the dialog is open. The header was filled before that, so it can show the new
    // name only if Done enters the dashboard again.
    file->ClientInfo()->SetCompany(QStringLiteral("Harbor Bakery Ltd"));
    dialog->btnDone->click();
    SettleTimers(60);
    EXPECT_EQ(presentation.GetCurrentView(), TViewEnum::CaseData);
    EXPECT_EQ(frame->lblTitle->text(), QStringLiteral("Harbor Bakery Ltd")) << "the header is filled anew";

    upload->click();
    dialog = frame->findChild<TSubViewFrmUploadFile *>();
    ASSERT_NE(dialog, nullptr);
    app.SetCurrentFile(nullptr); // as an upload that closed the file leaves it
    dialog->btnDone->click();
    SettleTimers(60);
    EXPECT_EQ(presentation.GetCurrentView(), TViewEnum::Home);
}

TEST_F(CaseDashboardTest, AConfigurationThatDoesNotReadIsLoggedAndTheDashboardStillWorks)
{
    file->SetConfiguration(QStringLiteral("{broken"));
    addToDo(QStringLiteral("Call the landlord"), false);
    cases.folder.takeLog();
    // The file was already current when its configuration was broken. Letting go of it and setting
    // it again makes the application take the file up with the new text.
    app.SetCurrentFile(nullptr);
    app.SetCurrentFile(file); // as the home screen's View Project does
    enter();
    const QStringList log = cases.folder.takeLog();
    EXPECT_EQ(presentation.GetCurrentView(), TViewEnum::CaseData);
    EXPECT_EQ(frame->lblNotes->text(), QStringLiteral("Notes Summary (0)"));
    EXPECT_EQ(rowCount(), 1) << log.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(StoreFolder::contains(log, QStringLiteral("Configuration")));
    // The measures engine reads such a configuration as none, so the counts need no fallback.
    EXPECT_FALSE(StoreFolder::contains(log, QStringLiteral("GetMeasureNoteCount: the measures of file")));
    frame->NavigationHeader1->btnLeft->click();
    SettleTimers(80);
    EXPECT_EQ(presentation.GetCurrentView(), TViewEnum::Home)
        << cases.folder.takeLog().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(stored(QStringLiteral("SELECT CONFIGURATION FROM ZAZ_FILE")), QStringLiteral("{broken"))
        << "nothing is written over the text";
}

} // namespace
} // namespace kirn

#include "case_dashboard_test.moc"

namespace kirn {
namespace {

// A file downloaded and never opened on this device: its device entry is unmarked and it holds no
// steps' states yet. Two looks at its dashboard keep the states they work out, and leave the file
// unmarked, unstamped and new.
// What the steps' scripts work out is what the person sees (the steps in their order, the one its
// script completes green, the counts of the home screen), and it is shown only: the store keeps
// the steps' states as it had them (none), every column stays byte for byte and the file unmarked
// and unstamped, at each look and after a new start, which works the states out anew.
class LookingAtTheDashboardTest : public CaseDashboardTest {
protected:
    // Looks at the dashboard three times and compares the store with a copy taken before the
    // first. The query has to give two values parted by a line break, and both must be NULL at the
    // start. programSteps tells whether to check the two script counts as well, which are expected
    // only for steps of the program.
    void expectEachLookShowsTheStatesAndLeavesTheStoreAsItWas(const QString &statesQuery, bool programSteps)
    {
        AddFileToFileStateList(file);
        // Saved before the copy is taken, so the device entry and the steps are in it already.
        // Otherwise the save in the first enter() would show up as a change.
        app.SaveAnchor();
        const QMap<QString, QString> before = StoredCaseColumns(cases.folder.databaseFile());
        ASSERT_EQ(stored(statesQuery), QStringLiteral("NULL\nNULL"));
        for (const char *look : { "the first look", "the second look", "a look after a new start" }) {
            SCOPED_TRACE(look);
            // Drops the worked-out states held in memory, which stands for a new start of the
            // program. The third look then has neither stored nor remembered states and must
            // arrive at the same rows.
            if (QLatin1String(look) == QLatin1String("a look after a new start"))
                ForgetShownScriptStates();
            enter();
            ASSERT_EQ(rowCount(), 2);
            EXPECT_EQ((QStringList { title(0), title(1) }), (QStringList { "Sign-off", "Walk-through" }));
            EXPECT_EQ(colour(0), 0x80CCCCCCu) << "disabled, as its script works out";
            EXPECT_EQ(colour(1), 0xFFD6EFD5u) << "completed, as its script works out";
            if (programSteps) {
                EXPECT_EQ(GetAuditScriptCount(file), 2);
                EXPECT_EQ(GetAuditScriptCompletedCount(file), 1);
            }
            // Home is presented before comparing because leaving commits. States that had slipped
            // into the objects would be written now.
            presentation.PresentView(TViewEnum::Home);
            SettleTimers(20);
            EXPECT_EQ(ChangedColumns(before, StoredCaseColumns(cases.folder.databaseFile())), QString());
            EXPECT_FALSE(IsFileMarkedAsChanged(file));
        }
        EXPECT_EQ(file->FileState(), TEnumFileState::New);
    }
    // This step has order 2 and the sign-off order 1, and both tests hand them over in the
    // opposite order. The rows are right only if the dashboard has sorted them.
    static QJsonObject walkThrough()
    {
        return script(QStringLiteral("walk"), QStringLiteral("Walk-through"), 2, stateLines(true, true));
    }
    static QJsonObject signOff()
    {
        return script(QStringLiteral("sign"), QStringLiteral("Sign-off"), 1, stateLines(false, false));
    }
};

TEST_F(LookingAtTheDashboardTest, StepsOfTheProgram)
{
    setScripts({ walkThrough(), signOff() });
    // The steps' states are one column of the file: the second line is the file's global properties.
    expectEachLookShowsTheStatesAndLeavesTheStoreAsItWas(
        QStringLiteral("SELECT quote(AUDIT_SCRIPT_DATAS) || char(10) || quote(GLOBAL_SCRIPT_PROPERTIES) FROM ZAZ_FILE"),
        true);
}

TEST_F(LookingAtTheDashboardTest, StepsOfTheFile)
{
    for (const QJsonObject &stepScript : { walkThrough(), signOff() }) {
        TIBF_ToDo *step = addToDo(QString(), true);
        step->SetAuditStepTitle(stepScript.value(QStringLiteral("title")).toString());
        step->SetAuditStepScript(json(stepScript));
    }
    // The file's own steps keep their states one per to-do row, so the two values are joined with
    // a line break to give the form that the helper expects.
    expectEachLookShowsTheStatesAndLeavesTheStoreAsItWas(
        QStringLiteral("SELECT group_concat(quote(AUDIT_STEP_STATE_DATA), char(10)) FROM ZAZ_TO_DO"), false);
}

// A state the person sets by a tap is stored and marks the file: the tapped step's entry only,
// not the states the other steps' scripts worked out to show them.
TEST_F(LookingAtTheDashboardTest, AStepThePersonCompletesIsStoredAlone)
{
    // The walk-through is completed by its state routine, the sign-off by its click routine. Both
    // rows end up green and both count as completed, but only the second comes from the person.
    setScripts({ walkThrough(),
        script(QStringLiteral("sign"), QStringLiteral("Sign-off"), 1,
            stateLines(true, false) + clickLines(QStringLiteral("  State.isCompleted := True;"))) });
    AddFileToFileStateList(file);
    app.SaveAnchor();
    enter();
    ASSERT_EQ(rowCount(), 2);
    ASSERT_EQ(title(0), QStringLiteral("Sign-off"));
    EXPECT_EQ(colour(0), 0xFFFFFFFFu);
    click(0, "ButtonMiddleRight");
    SettleTimers(40);
    ASSERT_EQ(rowCount(), 2);
    EXPECT_EQ(colour(0), 0xFFD6EFD5u) << "the tap completed it";
    EXPECT_EQ(colour(1), 0xFFD6EFD5u) << "still shown as its script works it out";
    EXPECT_EQ(GetAuditScriptCompletedCount(file), 2);
    presentation.PresentView(TViewEnum::Home);
    SettleTimers(20);
    // Lists every stored entry as identifier=completed. If the walk-through's worked-out state had
    // been stored too, a second entry would stand beside sign=1.
    EXPECT_EQ(stored(QStringLiteral("SELECT group_concat(json_extract(value, '$.scriptID') || '=' || "
                                    "json_extract(value, '$.stateData.isCompleted')) FROM ZAZ_FILE, "
                                    "json_each(AUDIT_SCRIPT_DATAS, '$.items')")),
        QStringLiteral("sign=1"));
    EXPECT_TRUE(IsFileMarkedAsChanged(file));
}

// What the state routines work out for showing is shown at every look and stored by none: the
// properties the scripts share (a counter of looks) and a to-do step's detail and HTML texts. What
// a tap's routine sets in reply is stored and marks the file. The program's steps and the file's
// own.
class WorkedOutForShowingTest : public LookingAtTheDashboardTest {
protected:
    // The state routine counts the looks in a shared property and writes the detail text from it,
    // so a look that stored something, or one that forgot the last, would show at once. No value
    // exists at first and counts as 0: the first look gives 0 + 1, "Looked 1 times", the second 1
    // + 1, "Looked 2 times".
    void expectShownNotStoredUntilATap(bool programSteps)
    {
        const QStringList lines = { QStringLiteral("procedure HandleState;"), QStringLiteral("begin"),
            QStringLiteral("  State.isEnabled := True;"),
            QStringLiteral("  KIRN.GlobalPropertySet('looks', KIRN.GlobalPropertyGetAsNumber('looks') + 1);"),
            QStringLiteral("  KIRN.SetAuditStepDetailText('Looked ' + KIRN.GlobalPropertyGetAsString('looks') + "
                           "' times');"),
            QStringLiteral("  KIRN.SetAuditStepHTMLText('<p>Looked</p>');"), QStringLiteral("end;"),
            QStringLiteral("procedure HandleClicked;"), QStringLiteral("begin"),
            QStringLiteral("  KIRN.GlobalPropertySet('tapped', 'yes');"),
            QStringLiteral("  KIRN.SetAuditStepDetailText('Tapped');"), QStringLiteral("end;") };
        const QJsonObject counter = script(QStringLiteral("count"), QStringLiteral("Count the looks"), 1, lines);
        if (programSteps) {
            setScripts({ counter });
        } else {
            TIBF_ToDo *step = addToDo(QString(), true);
            step->SetAuditStepTitle(QStringLiteral("Count the looks"));
            step->SetAuditStepScript(json(counter));
        }
        AddFileToFileStateList(file);
        app.SaveAnchor();
        const QMap<QString, QString> before = StoredCaseColumns(cases.folder.databaseFile());
        for (int look = 1; look <= 2; ++look) {
            SCOPED_TRACE(look);
            enter();
            ASSERT_EQ(rowCount(), 1);
            EXPECT_EQ(row(0)->Data(QStringLiteral("det1")).toString(), QStringLiteral("Looked %1 times").arg(look))
                << "the counter goes on from what the last look showed";
            presentation.PresentView(TViewEnum::Home);
            SettleTimers(20);
            EXPECT_EQ(ChangedColumns(before, StoredCaseColumns(cases.folder.databaseFile())), QString());
            EXPECT_FALSE(IsFileMarkedAsChanged(file));
        }
        enter();
        click(0, "ButtonMiddleRight");
        SettleTimers(40);
        presentation.PresentView(TViewEnum::Home);
        SettleTimers(20);
        // [#-1] is SQLite's way to name the last element of an array. The property set by the tap
        // stands there; whether the counter stands before it is not checked.
        EXPECT_EQ(stored(QStringLiteral("SELECT json_extract(GLOBAL_SCRIPT_PROPERTIES, '$.items[#-1].name') || '=' || "
                                        "json_extract(GLOBAL_SCRIPT_PROPERTIES, '$.items[#-1].value') FROM ZAZ_FILE")),
            QStringLiteral("tapped=yes"));
        EXPECT_TRUE(IsFileMarkedAsChanged(file));
        if (!programSteps) {
            // The states are worked out again after the tap, which sets the detail and HTML texts
            // once more for showing. The store must still hold the text from the click routine,
            // and NULL for the HTML text, which that routine does not set.
            EXPECT_EQ(stored(QStringLiteral("SELECT AUDIT_STEP_DETAIL_TEXT || '|' || quote(AUDIT_STEP_HTMLTEXT) FROM "
                                            "ZAZ_TO_DO")),
                QStringLiteral("Tapped|NULL"));
        }
    }
};

TEST_F(WorkedOutForShowingTest, ByTheProgramsSteps)
{
    expectShownNotStoredUntilATap(true);
}

TEST_F(WorkedOutForShowingTest, ByTheFilesSteps)
{
    expectShownNotStoredUntilATap(false);
}

// What a server may send for the dashboard: no steps' states and no shared properties yet (both
// null), a to-do whose task holds CR LF and a no-break space, notes with the same, and measures
// that do not read (the Base64 of "{not json").
const char *const kDashboardAServerMaySend = R"({
 "$typename": "ZAZ_File", "$id": 1, "$selfcontained": true,
 "ID": "{F0000078-0000-4000-8000-000000000001}", "FileID": "NW-7801",
 "FileType": "SiteAssessmentData", "FileState": "New",
 "Program": {"$typename": "ZAZ_Program", "$id": 2, "ID": "%PROGRAM%"},
 "ClientInfo": {"$typename": "ZAZ_ClientInfo", "$id": 3, "ID": "{C0000078-0000-4000-8000-000000000001}",
  "Company": "", "City": null},
 "AuditScriptDatas": null, "GlobalScriptProperties": null, "FileMeasures": "e25vdCBqc29u",
 "FileNotes": "{\"photoNotes\":[],\"textNotes\":[{\"hash\":\"\",\"text\":\"Gate code 1234\\r\\nRing twice\\u00a0please\"}]}",
 "ToDo": [
  {"$typename": "ZAZ_ToDo", "$id": 4, "ID": "{E0000078-0000-4000-8000-000000000001}", "Backlink": {"$ref": 1},
   "Task": "Call the landlord\r\nbefore noon\u00a0please", "Completed": false, "IsAuditStep": false},
  {"$typename": "ZAZ_ToDo", "$id": 5, "ID": "{E0000078-0000-4000-8000-000000000002}", "Backlink": {"$ref": 1},
   "Task": "", "Completed": false, "IsAuditStep": true, "AuditStepTitle": "Walk-through",
   "AuditStepScript": "%STEP%", "AuditStepStateData": null}
 ]
})";

// Works on files in the form a server sends them. openServerFile fits the text to this store,
// reads it and makes it the current file; the tests then copy the stored columns, look at the
// dashboard, go back by a tap and compare.
class LookingAtAServersFileTest : public LookingAtTheDashboardTest {
protected:
    // The file read as the server sent it, made the current file.
    TIBF_File *openServerFile(QByteArray text)
    {
        // Both the placeholder and the fixed identifier found in the seed files are replaced by
        // the identifier of the fixture's program, so that the file read refers to the program
        // whose scripts the test controls.
        const QByteArray programID = GuidToText(program->ID()).toUtf8();
        text.replace("%PROGRAM%", programID).replace("{B0000000-0000-4000-8000-0000000000B1}", programID);
        // The step's script as a text inside the server's JSON.
        QString step = json(script(QStringLiteral("walk"), QStringLiteral("Walk-through"), 1, kLeavesTheState));
        // The backslashes have to be doubled before the quotes are escaped. In this order \n
        // becomes \\n and " becomes \". The other way round, the backslash just put before a quote
        // would be doubled too, and the quote would end the text too early.
        step.replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char('"'), QStringLiteral("\\\""));
        text.replace("%STEP%", step.toUtf8());
        TIBF_File *read = ReadServerFile(cases, text);
        app.SetCurrentFile(read);
        return read;
    }
    static QByteArray seedFile(const char *name)
    {
        QFile seed(QStringLiteral(KIRN_TEST_SERVER_SEED "/files/") + QString::fromLatin1(name));
        // An EXPECT and not an ASSERT, because an ASSERT returns without a value and this function
        // has to return one. If the file cannot be opened, the failure is noted here.
        EXPECT_TRUE(seed.open(QIODevice::ReadOnly)) << name;
        return seed.readAll();
    }
    void tapBack()
    {
        Tap(frame->NavigationHeader1->btnLeft);
        SettleTimers(80, [this] { return presentation.GetCurrentView() == TViewEnum::Home; });
        ASSERT_EQ(presentation.GetCurrentView(), TViewEnum::Home);
    }
    // A state routine that sets what the state holds already.
    inline static const QStringList kLeavesTheState = { QStringLiteral("procedure HandleState;"),
        QStringLiteral("begin"), QStringLiteral("  State.isVisible := True;"), QStringLiteral("end;") };
};

// Steps whose state routines leave the states as they read them, and scripts that share no
// properties, leave the file as the server sent it: no states and no properties stay null, every
// column stays byte for byte as it was and the file unmarked, with the program's steps and with
// the file's own.
TEST_F(LookingAtAServersFileTest, StepsThatChangeNothingLeaveTheFileAsItCame)
{
    const struct {
        const char *name;
        QByteArray json;
    } files[] = { { "the test server's file", seedFile("file1.json") },
        { "what a server may send", QByteArray(kDashboardAServerMaySend) } };
    for (const auto &served : files) {
        SCOPED_TRACE(served.name);
        // Both files go into the same store, one after the other. The comparison covers the stored
        // columns of either, so the second round would also notice a change to the first file.
        TIBF_File *read = openServerFile(served.json);
        ASSERT_NE(read, nullptr);
        // The same file is looked at in both modes, first with a step of the program and then with
        // the program's scripts switched off.
        for (const bool programSteps : { true, false }) {
            SCOPED_TRACE(programSteps ? "the program's steps" : "the file's steps");
            if (programSteps)
                setScripts({ script(QStringLiteral("walk"), QStringLiteral("Walk-through"), 1, kLeavesTheState) });
            else
                program->SetAuditScriptItems(QStringLiteral("null"));
            cases.manager().SaveOrUpdate(program);
            app.SaveAnchor();
            // Taken after the program has been changed and saved, so the set-up for this mode is
            // not counted as a change made by looking.
            const QMap<QString, QString> before = StoredCaseColumns(cases.folder.databaseFile());
            enter();
            tapBack();
            EXPECT_EQ(ChangedColumns(before, StoredCaseColumns(cases.folder.databaseFile())), QString());
            EXPECT_FALSE(IsFileMarkedAsChanged(read));
        }
    }
    EXPECT_EQ(stored(QStringLiteral("SELECT quote(AUDIT_SCRIPT_DATAS) || '|' || quote(GLOBAL_SCRIPT_PROPERTIES) FROM "
                                    "ZAZ_FILE WHERE FILE_ID = 'NW-7801'")),
        QStringLiteral("NULL|NULL"));
}

// A file as the server sends it, with its program's own step script (which enables the step and
// switches buttons of the layout on), opened on the dashboard and left: the person sees the step
// and the buttons, and the store's rows stay byte for byte as the server sent them, the steps'
// states and the device's layout configuration included, and the file unmarked.
TEST_F(LookingAtAServersFileTest, TheDashboardOfAFileAsSentShowsWhatItsScriptWorksOutAndStoresNothing)
{
    QFile served(QStringLiteral(KIRN_TEST_SERVER_SEED_AS_SENT "/programs/lighting.json"));
    ASSERT_TRUE(served.open(QIODevice::ReadOnly));
    const QJsonObject servedProgram = QJsonDocument::fromJson(served.readAll()).object();
    // The server sends the script list as an object inside the program, while the model holds it
    // as text, so it is turned into compact JSON here.
    program->SetAuditScriptItems(json(servedProgram.value(QStringLiteral("AuditScriptItems")).toObject()));
    cases.manager().SaveOrUpdate(program);
    QFile seed(QStringLiteral(KIRN_TEST_SERVER_SEED_AS_SENT "/files/file5.json"));
    ASSERT_TRUE(seed.open(QIODevice::ReadOnly));
    TIBF_File *read = openServerFile(seed.readAll());
    ASSERT_NE(read, nullptr);
    app.SaveAnchor();
    const QMap<QString, QString> before = StoredCaseColumns(cases.folder.databaseFile());
    ASSERT_EQ(stored(QStringLiteral("SELECT quote(AUDIT_SCRIPT_DATAS) FROM ZAZ_FILE WHERE FILE_ID = 'NW-2005'")),
        QStringLiteral("NULL"));
    // No device row holds a layout before the first look. Together with the comparison after each
    // look this shows that the script's layout reaches the screen without being stored.
    ASSERT_EQ(stored(QStringLiteral("SELECT count(*) FROM VOFILE_STATE WHERE DYNAMIC_UICONFIGURATION IS NOT NULL")),
        QStringLiteral("0"));
    for (int look = 1; look <= 2; ++look) {
        SCOPED_TRACE(look);
        enter();
        ASSERT_EQ(rowCount(), 2);
        EXPECT_EQ((QStringList { title(0), title(1) }), (QStringList { "Walk the building", "To Do Item" }));
        EXPECT_EQ(colour(0), 0xFFFFFFFFu) << "enabled by its script";
        EXPECT_TRUE(frame->btnProjectInfo->isVisible()) << "switched on by the step's script";
        EXPECT_TRUE(frame->btnAddToDoItem->isVisible()) << "switched on by the step's script";
        tapBack();
        EXPECT_EQ(ChangedColumns(before, StoredCaseColumns(cases.folder.databaseFile())), QString());
        EXPECT_FALSE(IsFileMarkedAsChanged(read));
    }
}

// A to-do looked at in its dialog and left by Done or Cancel keeps its task as it came, CR LF and
// no-break space included; a task the person types is stored and marks the file.
TEST_F(LookingAtAServersFileTest, AToDoLeftByDoneWithoutInputKeepsItsTask)
{
    program->SetAuditScriptItems(QStringLiteral("null"));
    cases.manager().SaveOrUpdate(program);
    TIBF_File *read = openServerFile(QByteArray(kDashboardAServerMaySend));
    ASSERT_NE(read, nullptr);
    const QMap<QString, QString> before = StoredCaseColumns(cases.folder.databaseFile());
    enter();
    // The to-do shares the list with the file's step, so its row is searched by title instead of
    // being assumed. The index is used again after the next enter(), which lists the same rows in
    // the same order.
    int toDoRow = -1;
    for (int index = 0; index < rowCount(); ++index) {
        if (title(index) == QStringLiteral("To Do Item"))
            toDoRow = index;
    }
    ASSERT_GE(toDoRow, 0);
    auto dialog = [this] { return dynamic_cast<TSubControllerAuditStepInfo *>(frame->Controller().OpenDialog()); };
    for (const bool done : { true, false }) {
        SCOPED_TRACE(done ? "Done" : "Cancel");
        TapRowObject(list(), toDoRow, QStringLiteral("ButtonRight"));
        ASSERT_NE(dialog(), nullptr);
        // The memo shows the task; a tap into it is no change.
        Tap(dialog()->View()->Memo1);
        Tap(done ? dialog()->View()->btnDone : dialog()->View()->btnCancel);
        SettleTimers(40);
        EXPECT_EQ(frame->Controller().OpenDialog(), nullptr);
    }
    tapBack();
    EXPECT_EQ(ChangedColumns(before, StoredCaseColumns(cases.folder.databaseFile())), QString());
    EXPECT_FALSE(IsFileMarkedAsChanged(read));

    enter();
    TapRowObject(list(), toDoRow, QStringLiteral("ButtonRight"));
    ASSERT_NE(dialog(), nullptr);
    QPlainTextEdit *memo = dialog()->View()->Memo1;
    Tap(memo);
    // The cursor goes to the end first, so that the typed word is added behind the task and not at
    // the place that was tapped.
    memo->moveCursor(QTextCursor::End);
    QTest::keyClicks(memo, QStringLiteral(" sharp"));
    Tap(dialog()->View()->btnDone);
    SettleTimers(40);
    tapBack();
    // Once something is typed the whole text is taken from the memo, which gives LF for CR LF and
    // a plain space for the no-break space. That is why the expected task differs from the one
    // sent in more than the added word. The pattern picks the to-do ending in 0001 and not the
    // step ending in 0002.
    EXPECT_EQ(stored(QStringLiteral("SELECT TASK FROM ZAZ_TO_DO WHERE ZAZ_ToDo_ID LIKE '%E0000078%0001%'")),
        QStringLiteral("Call the landlord\nbefore noon please sharp"));
    EXPECT_TRUE(IsFileMarkedAsChanged(read));
}

// A file whose measures do not read shows its own proposals block, not what the file shown before
// left there.
TEST_F(LookingAtAServersFileTest, AFileWhoseMeasuresDoNotReadShowsNothingOfTheFileBefore)
{
    // Two proposals on the first file put a text into the block that would be plainly wrong for
    // the next one. "Proposals (2)" is checked first, to be sure that there is something that
    // could be left behind.
    file->SetFileProposals(QStringLiteral(R"({"items":[{"id":"{P1}"},{"id":"{P2}"}]})"));
    enter();
    EXPECT_EQ(frame->lblProposals->text(), QStringLiteral("Proposals (2)"));
    tapBack();
    TIBF_File *read = openServerFile(QByteArray(kDashboardAServerMaySend));
    ASSERT_NE(read, nullptr);
    enter();
    EXPECT_EQ(frame->lblProposals->text(), QStringLiteral("Proposals cannot be read."));
    EXPECT_EQ(frame->lblItems->text(), QStringLiteral("Items (0/0)"));
    // The file has no address: the placeholders stand on lines of their own.
    const QFontMetrics metrics(frame->lblSubTitle->font());
    // The label needs the height of at least three lines of its font. If the placeholders ran
    // together on one line, it would be lower.
    EXPECT_GE(frame->lblSubTitle->height(), 3 * metrics.lineSpacing()) << frame->lblSubTitle->text().toStdString();
    picture("case_dashboard_unreadable_measures");
}

} // namespace
} // namespace kirn
