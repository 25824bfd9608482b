// The new-file screen on a real store with one stored program and its funding sources, reached
// through the program's composition and driven by clicks and typing: the operating-schedule table
// (12 h, 24 h, custom "", "0", "2500") giving a message or a stored file whose default schedule is
// its one schedule's hours, new and local, stamped in UTC, with the chosen allocations; Cancel
// stores nothing.
#include "app/controls/icon_font.h"
#include "app/controls/shell_services.h"
#include "app/controls/veltrin_button.h"
#include "app/controls/veltrin_edit.h"
#include "app/file_state_marks.h"
#include "app/presentation_controller.h"
#include "app/screen_frames.h"
#include "composition/program_composition.h"
#include "fixtures/case_store.h"
#include "fixtures/class_mapping_definitions.h"
#include "fixtures/qt_print.h"
#include "fixtures/recording_dialogs.h"
#include "fixtures/tap.h"
#include "fixtures/test_main_view_application.h"
#include "model/area_item_class_mappings.h"
#include "model/area_item_permissions.h"
#include "model/ibf_client_info.h"
#include "model/ibf_operating_schedule.h"
#include "model/ibf_program.h"
#include "model/json/expression.h"
#include "model/json/json_marshaller.h"
#include "model/json/program_download.h"
#include "model/json/program_models.h"
#include "model/vo_settings.h"
#include "platform/mapper/database.h"
#include "platform/mapper/statement.h"
#include "rules/expression_engine.h"
#include "screens/case/controller_new_file_with_program.h"
#include "screens/case/new_file_with_program.h"

#include <QFile>

#include <QComboBox>
#include <QListWidget>
#include <QRadioButton>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace kirn {
namespace {

// Records the modal returns it gets.
class ReturningScreen : public TViewControllerBaseImpl {
public:
    // Only the number of calls is kept and the returned value is ignored, so tests compare the
    // count before and after a click to see whether the screen closed with a result.
    void BackFromModalView(const std::any &) override { ++returns; }
    int returns = 0;
};

class NewFileTest : public testing::Test {
protected:
    // The order matters: the program is saved and flushed before InstallPrograms runs, and the
    // home view and the frame exist before InitializeControllers. Home is presented last, so every
    // test starts from a view that the screen can go back to.
    NewFileTest()
    {
        RegisterIconFont();
        auto *program = new TIBF_Program;
        program->SetTitle(QStringLiteral("Small Business Lighting"));
        // The second name contains a comma on purpose, so the allocations test can show that a
        // name is kept whole when the names are joined by commas.
        program->SetFundingSources(QStringLiteral(
            R"({"fundingSources":[{"name":"Utility Rebate","costItems":[]},{"name":"State, Grant","costItems":[]}]})"));
        // This class identifier and the expression text in slot 2 are read back from the new
        // file's client info by the schedule test.
        program->SetClientInfoClassIDForNewFiles(QStringLiteral("ClientInfoSB"));
        program->SetSExpressionsClientInfoForNewFiles2(QStringLiteral("(expr)"));
        cases.manager().Save(program);
        cases.manager().Flush();
        cases.app.InstallPrograms();

        presentation.RegisterViewController(TViewEnum::Home, &home);
        auto *layout = new QVBoxLayout(&host);
        layout->setContentsMargins(0, 0, 0, 0);
        // The cast is unchecked: it relies on the maker found under this view building a
        // TNewFileWithProgram. The host is passed as parent and owns the frame, so the fixture
        // never deletes it.
        frame = static_cast<TNewFileWithProgram *>(
            ScreenFrameMakers().at(TViewEnum::NewFileWithProgram)(&host, presentation));
        layout->addWidget(frame);
        host.resize(768, 1024);
        presentation.InitializeControllers();
        host.show();
        // EXPECT is used because a constructor cannot contain the ASSERT macros, which return from
        // the function they stand in.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&host));
        presentation.PresentView(TViewEnum::Home);
    }
    // The destructor body runs before any member is destroyed, so the frames are cleared while the
    // host, the composition and the application still exist.
    ~NewFileTest() override { ClearScreenFrames(); }

    // A failing ASSERT here leaves only this helper, not the test that called it, so tests check
    // the state of the frame themselves afterwards.
    void enter()
    {
        ASSERT_TRUE(presentation.PresentView(TViewEnum::NewFileWithProgram));
        QCoreApplication::processEvents();
    }

    void click(QWidget *widget) { kirn::Tap(widget); }

    // Opens its own connection to the database file, so it sees what was really written and not
    // what the objects in memory hold. Only the first column of the first row is returned, and a
    // query without rows gives "<no row>".
    QString stored(const QString &sql)
    {
        mapper::Database check(cases.folder.databaseFile());
        mapper::Statement query(check, sql);
        return query.step() ? query.columnText(0) : QStringLiteral("<no row>");
    }

    // Pending events are handled first so that the picture shows the latest state. The result of
    // save is not looked at, so a picture that cannot be written does not fail a test.
    void picture(const char *name)
    {
        QCoreApplication::processEvents();
        QDir().mkpath(QStringLiteral(KIRN_TEST_ARTEFACTS));
        frame->grab().save(
            QStringLiteral(KIRN_TEST_ARTEFACTS "/") + QString::fromLatin1(name) + QStringLiteral(".png"));
    }

    // Members are built in this order and destroyed in reverse. The presentation reference and the
    // composition both take cases.app, so cases must stay above them, and the host with its child
    // frame goes before all of these.
    RecordingDialogs dialogs;
    CaseStore cases;
    TPresentationController &presentation = cases.app.PresentationController();
    ProgramComposition composition { cases.app };
    ReturningScreen home;
    QWidget host;
    TNewFileWithProgram *frame = nullptr;
};

// All five cases run on one store, so the expected number of files grows with each success: 1, 2,
// 2, 2, 3.
TEST_F(NewFileTest, TheOperatingScheduleDecidesBetweenAMessageAndAStoredFile)
{
    const struct {
        const char *name;
        const char *custom; // none: the radio button of the hours
        // The expected values are 12 × 364 = 4368 and 24 × 364 = 8736. In the two cases with a
        // message the value is not compared.
        double hours;
        QString message;
    } table[] = {
        { "12 hours", nullptr, 4368, QString() },
        { "24 hours", nullptr, 8736, QString() },
        { "custom empty", "", 0, QStringLiteral("Hours per Year must not be empty") },
        { "custom zero", "0", 0, QStringLiteral("Hours per Year must be greater than or equal 1.") },
        { "custom 2500", "2500", 2500, QString() },
    };
    int files = 0;
    for (const auto &c : table) {
        SCOPED_TRACE(c.name);
        // The recorded texts pile up, so without this the message of an earlier case would still
        // be in the list that is compared below.
        dialogs.texts.clear();
        enter();
        ASSERT_EQ(frame->cbProgram->currentText(), QStringLiteral("Small Business Lighting"));
        ASSERT_TRUE(frame->btnContinue->isEnabled());
        // Null and "" differ here: "" is a real pointer, so the empty case still chooses the
        // custom button and types into the edit.
        if (c.custom) {
            click(frame->rbCustom);
            EXPECT_TRUE(frame->edtHoursPerYear->isEnabled());
            // The extra characters must be dropped on typing: "2500x.,-" leaves "2500", and in the
            // empty case "x.,-" leaves nothing.
            QTest::keyClicks(frame->edtHoursPerYear, QString::fromLatin1(c.custom) + QStringLiteral("x.,-"));
            EXPECT_EQ(frame->edtHoursPerYear->text(), QString::fromLatin1(c.custom)) << "digits only";
        } else if (c.hours == 8736) {
            // The 12-hour case clicks no radio button at all, so it also shows that 12 hours is
            // what the screen offers when entered.
            click(frame->rb24);
        }
        const int returnsBefore = home.returns;
        click(frame->btnContinue);
        // A refused Continue keeps the screen open: no modal return and no new row. Cancel then
        // leads back to Home, awaited through the event loop, so that the next case can enter
        // afresh.
        if (!c.message.isEmpty()) {
            EXPECT_EQ(dialogs.texts, QStringList({ c.message }));
            EXPECT_EQ(home.returns, returnsBefore);
            EXPECT_EQ(stored(QStringLiteral("SELECT COUNT(*) FROM ZAZ_FILE")), QString::number(files));
            click(frame->btnCancel);
            ASSERT_TRUE(ProcessEventsUntil([this] { return presentation.GetCurrentView() == TViewEnum::Home; }));
            continue;
        }
        ++files;
        EXPECT_TRUE(dialogs.texts.isEmpty());
        // Exactly one return is expected, and it is read right after the click without waiting for
        // events.
        EXPECT_EQ(home.returns, returnsBefore + 1);
        TIBF_File *file = cases.app.CurrentFile();
        ASSERT_NE(file, nullptr);
        const QString key
            = QStringLiteral("'") + file->ID().toString(QUuid::WithoutBraces).toUpper() + QStringLiteral("'");
        EXPECT_EQ(stored(QStringLiteral("SELECT COUNT(*) FROM ZAZ_FILE")), QString::number(files));
        ASSERT_EQ(file->Operating_Schedules().count(), 1);
        EXPECT_EQ(file->Default_Operating_Schedule().valueOrDefault(), c.hours);
        EXPECT_EQ(file->Operating_Schedules().first()->HoursPerYear(), c.hours);
        // Each file brings one schedule of its own, so the total number of schedule rows equals
        // the number of files made so far.
        EXPECT_EQ(stored(QStringLiteral("SELECT COUNT(*) FROM ZAZ_OPERATING_SCHEDULE")), QString::number(files));
        TVOFileState *state = FindFileStateObjectForFile(file);
        ASSERT_NE(state, nullptr);
        EXPECT_TRUE(state->IsNewAndLocal().valueOrDefault());
        // The assessment date and the history stamp are UTC.
        auto configuration = JSONModel_FileConfigItems::FromString(file->Configuration().valueOrDefault());
        // The allowed difference is one minute in milliseconds. A stamp taken in a zone one hour
        // from UTC would be off by 3600000 and fail.
        const qint64 skew = std::abs(configuration->GetEnsuredStage(1).assessmentDateTime.milliseconds()
            - DateTime::currentUtc().milliseconds());
        EXPECT_LT(skew, 60000);
        auto history = JSONModel_FileHistoryItems::FromString(file->History().valueOrDefault());
        EXPECT_LT(
            std::abs(history->GetEnsuredStage(1).lastChanged.milliseconds() - DateTime::currentUtc().milliseconds()),
            60000);
        EXPECT_EQ(file->ClientInfo()->ClassIdentifier().valueOrDefault(), QStringLiteral("ClientInfoSB"));
        EXPECT_EQ(file->ClientInfo()->SExpressions(2).valueOrDefault(), QStringLiteral("(expr)"));
        ASSERT_TRUE(presentation.PresentView(TViewEnum::Home));
    }
}

// Each name is put in double quotes and the names are joined by a comma without a blank, so the
// comma inside "State, Grant" cannot be taken for a separator.
TEST_F(NewFileTest, TheCheckedAllocationsAreKeptAsCommaText)
{
    enter();
    ASSERT_EQ(frame->lbFundingSources->count(), 2);
    EXPECT_EQ(frame->lbFundingSources->item(1)->text(), QStringLiteral("State, Grant"));
    frame->lbFundingSources->item(0)->setCheckState(Qt::Checked);
    frame->lbFundingSources->item(1)->setCheckState(Qt::Checked);
    picture("new_file_with_program");
    click(frame->btnContinue);
    ASSERT_NE(cases.app.CurrentFile(), nullptr);
    EXPECT_EQ(cases.app.CurrentFile()->SelectedFundingSources().valueOrDefault(),
        QStringLiteral("\"Utility Rebate\",\"State, Grant\""));
}

TEST_F(NewFileTest, TheTestServersProgramGivesANewFileRulesThatRunAndItsLampsAValidator)
{
    // The program as the test server sends it, read as the program download reads it.
    QFile seed(QStringLiteral(KIRN_TEST_SERVER_SEED "/programs/lighting.json"));
    ASSERT_TRUE(seed.open(QIODevice::ReadOnly));
    TVLXModel_Program record;
    JsonToObject(TextToJson(QString::fromUtf8(seed.readAll())), record);
    auto *program = new TIBF_Program;
    FillProgramFromRecord(record, *program);
    // Told apart from the fixture's program of the same title.
    program->SetTitle(QStringLiteral("Lighting as served"));
    // This program is stored after the fixture's InstallPrograms call, so the screen has to find
    // it when it is entered below.
    cases.manager().Save(program);
    cases.manager().Flush();
    StoreMappingModule(cases.manager(), QStringLiteral("Records"),
        { { "Business client", QStringLiteral("ZAZ_ClientInfo"),
            { { "Company", "Company", "String" }, { "StreetAddress1", "Street", "String" },
                { "City", "City", "String" }, { "Zip", "Zip", "String" } } } });
    // Rebuilding comes after the mapping module is stored, because the mappings are built from
    // what the manager holds.
    RebuildClassMappings(cases.manager());

    enter();
    // If the title is missing, findText gives -1, the box then has no current text, and the next
    // assertion stops the test.
    frame->cbProgram->setCurrentIndex(frame->cbProgram->findText(QStringLiteral("Lighting as served")));
    ASSERT_EQ(frame->cbProgram->currentText(), QStringLiteral("Lighting as served"));
    click(frame->btnContinue);
    TIBF_File *file = cases.app.CurrentFile();
    ASSERT_NE(file, nullptr);
    TIBF_ClientInfo *client = file->ClientInfo();
    ASSERT_NE(client, nullptr);
    // Four rule sets for the client; the fifth slot is empty.
    EXPECT_EQ(client->GetSExpressions().size(), 4);

    // Opening the client's form fills in the city; a changed zip code loses its blanks.
    TModifiedProperties modified;
    // The engine is called directly, without opening a form. The test never sets a city, so
    // "Boston" has to come from the program's rules.
    TExpressionEngine::HandleOnItemInfoOpen(file, nullptr, client, nullptr, modified);
    EXPECT_EQ(client->City(), QStringLiteral("Boston"));
    // The expected result keeps its leading zero, so the zip code has to pass through the rule as
    // text and not as a number.
    client->SetZip(QStringLiteral(" 01970 "));
    TExpressionEngine::HandleOnItemInfoPropertyChange(file, nullptr, client, nullptr, QStringLiteral("Zip"), modified);
    EXPECT_EQ(client->Zip(), QStringLiteral("01970"));

    // The building's rules came along too.
    ASSERT_NE(file->BuildingInfo(), nullptr);
    EXPECT_EQ(file->BuildingInfo()->GetSExpressions().size(), 2);

    // An existing lamp's type is validated, a recommended lamp's is not.
    TAreaItemPermissions permissions;
    permissions.SetPermissionsForProgram(program);
    // The last two arguments tell the cases apart: true, false asks for an existing lamp and
    // false, true for a recommended one, which gives null.
    const Expression *validator
        = permissions.GetAreaItemPropertyValidator(QStringLiteral("Lamp"), QStringLiteral("Lamp type"), true, false);
    ASSERT_NE(validator, nullptr);
    // The tree reads as Lamp type <> "Unknown", so it holds for any other type and fails for a
    // lamp still set to "Unknown".
    EXPECT_EQ(validator->_operator, QStringLiteral("<>"));
    ASSERT_TRUE(validator->_operand1 && validator->_operand2);
    EXPECT_EQ(validator->_operand1->_variable, QStringLiteral("Lamp type"));
    EXPECT_EQ(validator->_operand2->_literal, QStringLiteral("Unknown"));
    EXPECT_EQ(
        permissions.GetAreaItemPropertyValidator(QStringLiteral("Lamp"), QStringLiteral("Lamp type"), false, true),
        nullptr);
}

// Making a new file while another is open, by either way out, leaves the open file unmarked: it
// was only looked at, and its next synchronisation sends nothing.
TEST_F(NewFileTest, MakingANewFileLeavesTheFileThatWasOpenUnmarked)
{
    TIBF_File *open = cases.newFile();
    cases.app.SaveAnchor();
    AddFileToFileStateList(open);
    for (const bool byContinue : { false, true }) {
        SCOPED_TRACE(byContinue ? "Continue" : "Cancel");
        // Set again on each turn, because the file under test must be the current one when the
        // screen is entered.
        cases.app.SetCurrentFile(open);
        enter();
        const int returnsBefore = home.returns;
        click(byContinue ? static_cast<QWidget *>(frame->btnContinue) : frame->btnCancel);
        // The two ways out end differently: Cancel shows the Home view, while Continue is noticed
        // by the modal return. Either one ends the wait.
        ASSERT_TRUE(ProcessEventsUntil([&] {
            return presentation.GetCurrentView() == TViewEnum::Home || home.returns > returnsBefore;
        }));
        EXPECT_FALSE(IsFileMarkedAsChanged(open));
        if (byContinue) {
            EXPECT_NE(cases.app.CurrentFile(), open) << "the new file is the open one";
        }
        ASSERT_TRUE(presentation.PresentView(TViewEnum::Home));
    }
}

TEST_F(NewFileTest, CancelStoresNothing)
{
    enter();
    click(frame->btnCancel);
    ASSERT_TRUE(ProcessEventsUntil([this] { return presentation.GetCurrentView() == TViewEnum::Home; }));
    // The fixture stores a program but no file, so a single row here could only come from the
    // screen.
    EXPECT_EQ(stored(QStringLiteral("SELECT COUNT(*) FROM ZAZ_FILE")), QStringLiteral("0"));
    EXPECT_EQ(cases.app.CurrentFile(), nullptr);
}

} // namespace
} // namespace kirn
