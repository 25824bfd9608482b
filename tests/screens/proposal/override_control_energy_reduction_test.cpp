// The control energy-reduction override pop-up on a real store, reached through the program's
// composition: a custom value typed and stored in the current proposal's group only (read back
// with SQLite's JSON functions), Cancel and a proposal without a group storing nothing, and
// unreadable groups left as they are. The line building is checked on the editor directly.
#include "app/controls/veltrin_button.h"
#include "app/presentation_controller.h"
#include "app/screen_frames.h"
#include "composition/program_composition.h"
#include "fixtures/case_store.h"
#include "fixtures/recording_dialogs.h"
#include "fixtures/tap.h"
#include "platform/mapper/database.h"
#include "platform/mapper/statement.h"
#include "screens/proposal/energy_reduction_editor_helper.h"
#include "screens/proposal/pop_override_control_energy_reduction.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

using namespace kirn;

namespace {

// Two groups, each with the same stored override of the tag "OccSensor".
const char *const kGroups = R"({"items":[)"
                            R"({"id":"g1","name":"Proposal 1","description":"","chosen":true,"transformationsV1":[],)"
                            R"("controlEnergyReductionOverride":{"overrides":[{"tag":"OccSensor","value":-1}]}},)"
                            R"({"id":"g2","name":"Proposal 2","description":"","chosen":false,"transformationsV1":[],)"
                            R"("controlEnergyReductionOverride":{"overrides":[{"tag":"OccSensor","value":-1}]}}]})";

// The file starts with the groups "g1" and "g2" of kGroups, at the proposal indexes 0 and 1. Both
// store the same tag with -1, so a value written to the wrong group shows up at once. Tests set
// app.currentProposalIndex, call enter(), and leave through press().
class OverrideControlEnergyReductionTest : public testing::Test {
protected:
    OverrideControlEnergyReductionTest()
    {
        file->SetTransformationGroups(QString::fromUtf8(kGroups));
        app.SetCurrentFile(file);
        // Puts the groups into the database, where the reading helpers and the "before" texts look
        // for them.
        app.SaveAnchor();
        presentation.RegisterViewController(TViewEnum::Home, &home);
        frame = static_cast<TPopOverrideControlEnergyReduction *>(
            ScreenFrameMakers().at(TViewEnum::PopOverrideControlEnergyReduction)(&host, presentation));
        host.resize(600, 680);
        presentation.InitializeControllers();
        host.show();
        presentation.PresentView(TViewEnum::Home);
    }
    ~OverrideControlEnergyReductionTest() override { ClearScreenFrames(); }

    // The current proposal index has to be set before this call, as the pop-up chooses its group
    // by it.
    void enter()
    {
        ASSERT_TRUE(presentation.PresentView(TViewEnum::PopOverrideControlEnergyReduction));
        QCoreApplication::processEvents();
    }
    // Waits until the timed change of view is over, so the database can be read right after. Which
    // view comes next is left to the test.
    void press(QWidget *button)
    {
        kirn::Tap(button);
        QTRY_VERIFY(!presentation.IsTimedChangePending());
    }
    // Looks the field up by its object name at each call, as the lines belong to one visit of the
    // pop-up. The result is null when the line does not exist, which the tests use to tell whether
    // the table was filled.
    QLineEdit *custom(int line) { return frame->findChild<QLineEdit *>(QStringLiteral("edtCustom%1").arg(line)); }
    double stored(const QString &path)
    {
        mapper::Database check(cases.folder.databaseFile());
        mapper::Statement query(check,
            QStringLiteral("SELECT json_extract(TRANSFORMATION_GROUPS, '%1') FROM ZAZ_FILE").arg(path));
        // -99 stands for a missing row and cannot be mistaken for -1, the stored form of "no
        // override".
        return query.step() ? query.columnText(0).toDouble() : -99;
    }
    QString storedID(const QString &path)
    {
        mapper::Database check(cases.folder.databaseFile());
        mapper::Statement query(check,
            QStringLiteral("SELECT json_extract(TRANSFORMATION_GROUPS, '%1') FROM ZAZ_FILE").arg(path));
        return query.step() ? query.columnText(0) : QStringLiteral("<no row>");
    }
    // Reads the column as it is, without json_extract(), which fails with an error on malformed
    // JSON; the test of unreadable groups needs the bare text.
    QString storedText()
    {
        mapper::Database check(cases.folder.databaseFile());
        mapper::Statement query(check, QStringLiteral("SELECT TRANSFORMATION_GROUPS FROM ZAZ_FILE"));
        return query.step() ? query.columnText(0) : QStringLiteral("<no row>");
    }

    RecordingDialogs dialogs;
    CaseStore cases;
    TVOApplication &app = cases.app;
    // Bound to the application inside the store, so the store has to be declared before this and
    // the members that follow.
    TPresentationController &presentation = app.PresentationController();
    ProgramComposition composition { app };
    TIBF_File *file = cases.newFile();
    TViewControllerBaseImpl home;
    QWidget host;
    TPopOverrideControlEnergyReduction *frame = nullptr;
};

TEST_F(OverrideControlEnergyReductionTest, CustomValueIsStoredInTheCurrentProposalsGroupOnly)
{
    app.currentProposalIndex = 1;
    enter();
    EXPECT_EQ(frame->btnUpdateAndContinue->text(), QStringLiteral("Update & Continue"));
    EXPECT_TRUE(frame->Text2->text().startsWith(QStringLiteral("The presence of controls in the inventory")));
    ASSERT_NE(custom(0), nullptr);
    // The stored -1 means "no override" and is shown as an empty field, not as a number.
    EXPECT_EQ(custom(0)->text(), QString());
    EXPECT_EQ(frame->findChild<QLineEdit *>(QStringLiteral("edtCalculated0"))->text(), QStringLiteral("0"));
    // The field takes digits and drops the letter, so "2x5" arrives as 25.
    QTest::keyClicks(custom(0), QStringLiteral("2x5"));
    EXPECT_EQ(custom(0)->text(), QStringLiteral("25"));
    QCoreApplication::processEvents();
    QDir().mkpath(QStringLiteral(KIRN_TEST_ARTEFACTS));
    frame->grab().save(QStringLiteral(KIRN_TEST_ARTEFACTS "/proposal_override_control_energy.png"));

    press(frame->btnUpdateAndContinue);
    EXPECT_EQ(presentation.GetCurrentView(), TViewEnum::Home);
    EXPECT_EQ(stored(QStringLiteral("$.items[1].controlEnergyReductionOverride.overrides[0].value")), 25);
    // The first group has the same tag, so this would read 25 if the value were stored by tag
    // alone.
    EXPECT_EQ(stored(QStringLiteral("$.items[0].controlEnergyReductionOverride.overrides[0].value")), -1);
    // The groups are written back as one text; the ID shows that the second one kept its place and
    // identity.
    EXPECT_EQ(storedID(QStringLiteral("$.items[1].id")), QStringLiteral("g2"));
    // The editor lives only from entering to leaving; the next enter() makes a new one from the
    // stored groups.
    EXPECT_EQ(frame->Controller().EnergyReductionEditor(), nullptr);

    // Entering again shows the stored value; clearing it stores "no override" again.
    enter();
    EXPECT_EQ(custom(0)->text(), QStringLiteral("25"));
    custom(0)->clear();
    press(frame->btnUpdateAndContinue);
    EXPECT_EQ(stored(QStringLiteral("$.items[1].controlEnergyReductionOverride.overrides[0].value")), -1);
}

TEST_F(OverrideControlEnergyReductionTest, CancelAndAProposalWithoutGroupStoreNothing)
{
    const QString before = storedText();
    // Three ways to store nothing: a real group left by Cancel after typing, an index below the
    // range, and one beyond the two groups, the last two left by the update button. The local
    // array hides the fixture's store of the same name inside this test, while storedText() still
    // uses the store.
    struct {
        qint32 proposalIndex;
        bool cancel;
    } cases[] = { { 0, true }, { -1, false }, { 5, false } };
    for (const auto &c : cases) {
        app.currentProposalIndex = c.proposalIndex;
        enter();
        // Without a group there are no stored overrides to show, and nothing fills the table.
        const bool hasGroup = c.proposalIndex >= 0 && c.proposalIndex < 2;
        ASSERT_EQ(custom(0) != nullptr, hasGroup) << c.proposalIndex;
        // There is an editor even without a group, but a read-only one, so the update button has
        // nothing to write.
        EXPECT_EQ(frame->Controller().EnergyReductionEditor()->IsReadOnly(), !hasGroup);
        if (hasGroup)
            QTest::keyClicks(custom(0), QStringLiteral("40"));
        // The cast gives both branches of the choice the common type that press() takes.
        press(c.cancel ? static_cast<QWidget *>(frame->btnCancel) : frame->btnUpdateAndContinue);
        EXPECT_EQ(storedText(), before) << c.proposalIndex;
    }
}

TEST_F(OverrideControlEnergyReductionTest, UnreadableGroupsAreReportedAndLeftAsTheyAre)
{
    // The text breaks off inside the array. It replaces the fixture's groups after those were
    // committed, so it needs a commit of its own before storedText() can find it.
    file->SetTransformationGroups(QStringLiteral("{\"items\":[1"));
    app.SaveAnchor();
    // A valid index, so that the unreadable text is the only reason for turning back.
    app.currentProposalIndex = 0;
    enter();
    // No button is pressed: the pop-up reports the error and returns to Home by itself.
    QTRY_COMPARE(presentation.GetCurrentView(), TViewEnum::Home);
    ASSERT_EQ(dialogs.texts.size(), 1);
    EXPECT_TRUE(dialogs.texts.first().startsWith(QStringLiteral("The transformation groups of this file cannot be read")));
    EXPECT_EQ(storedText(), QStringLiteral("{\"items\":[1"));
}

TEST(EnergyReductionEditorHelperTest, TagsOfTheControlTableGetLinesWithTheirCalculatedReductions)
{
    // The reduction is the difference of the two factors in percentage points: (0.9 - 0.7) * 100 =
    // 20 for the sensor, and (1 - 1) * 100 = 0 for the timer. Taken relative to the original
    // factor, the sensor would give about 22.2.
    TAggregatedEnergyEntry sensor;
    sensor.controlEnergyValueFactorOriginal = 0.9;
    sensor.controlEnergyValueFactorProposal = 0.7;
    TAggregatedEnergyEntry timer;
    timer.controlEnergyValueFactorOriginal = 1;
    timer.controlEnergyValueFactorProposal = 1;
    QWidget container;
    // The editor needs only a parent widget, the groups' text, the group's index and the control
    // table, so this test runs without a store or a screen.
    TEnergyReductionEditorHelper editor(&container, QString::fromUtf8(kGroups), 0,
        { { QStringLiteral("occsensor"), sensor }, { QStringLiteral("Timer"), timer } });
    // The stored "OccSensor" takes the table's "occsensor"; "Timer" is added with no override.
    ASSERT_EQ(editor.OriginalEnergyReductions().size(), 2);
    // 0.9 and 0.7 have no exact binary form, so the result is compared with a tolerance; the
    // timer's difference is exactly zero.
    EXPECT_NEAR(editor.OriginalEnergyReductions()[0], 20, 1e-9);
    EXPECT_DOUBLE_EQ(editor.OriginalEnergyReductions()[1], 0);
    ASSERT_EQ(editor.EditFields().size(), 2);
    EXPECT_EQ(editor.EditFields()[1]->text(), QString());
    editor.EditFields()[1]->setText(QStringLiteral("12"));
    // The editor returns all groups as JSON, not just the edited one, so the first is picked out
    // again after parsing.
    const auto groups = TransformationGroups::FromJsonString(editor.GetEnergyReductionJSON());
    // A borrowed pointer into the parsed groups, valid only while they are alive.
    const OverrideEnergyReductions *overrides = groups->items.at(0)->controlEnergyReductionOverride.get();
    ASSERT_EQ(overrides->overrides.size(), 2);
    EXPECT_EQ(overrides->overrides.at(1)->tag, QStringLiteral("Timer"));
    EXPECT_DOUBLE_EQ(overrides->overrides.at(1)->value, 12);
    // The line nobody typed into goes out as -1 again; its calculated 20 is shown for information
    // and is not stored as an override.
    EXPECT_DOUBLE_EQ(overrides->overrides.at(0)->value, -1);
}

} // namespace
