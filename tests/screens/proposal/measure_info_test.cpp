// The measure information pop-up on a real store, reached through the program's composition: the
// qualification texts of measures whose conditions hold or do not, the editability of template,
// locked and free measures, what leaving writes into the file's measures (read back with SQLite's
// JSON functions), and a measure text that cannot be read.
#include "app/controls/veltrin_button.h"
#include "app/file_state_marks.h"
#include "app/presentation_controller.h"
#include "app/screen_frames.h"
#include "composition/program_composition.h"
#include "fixtures/case_store.h"
#include "fixtures/recording_dialogs.h"
#include "fixtures/tap.h"
#include "platform/mapper/database.h"
#include "platform/mapper/statement.h"
#include "screens/proposal/pop_measure_info.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTest>

#include <gtest/gtest.h>

using namespace kirn;

namespace {

// A condition on the file's client contact: it holds for "Ada".
const char *const kContactIsAda = R"({"_operator":"==","_operand1":{"_type":"variable","_variable":"File.ClientInfo.Contact"},)"
                                  R"("_operand2":{"_type":"literal","_literal":"Ada"}})";

// The extra members are spliced in after the last fixed one, so a text that is not empty must
// begin with a comma. Both arguments go into one arg() call, which leaves any "%1" inside the
// extra text alone. "M1" with no extra gives the title "Title M1" and the code "C-M1".
QString measureJson(const QString &id, const QString &extra)
{
    return QStringLiteral(R"({"id":"%1","title":"Title %1","uniqueMeasureCode":"C-%1","measureType":"Lighting",)"
                          R"("description":"Desc","preCondition":"pre text","postCondition":"post text",)"
                          R"("userRemark":"remark","lifeTimeInYears":7.5%2})")
        .arg(id, extra);
}

// Each test gets its own store with one file that holds the measures M1 and M2, in this order, so
// "$.items[0]" is M1 and "$.items[1]" is M2. The usual course is enter(), work on the frame's
// fields, done(), then a look at the database.
class MeasureInfoTest : public testing::Test {
protected:
    MeasureInfoTest()
    {
        file->SetFileMeasures(QStringLiteral("{\"items\":[") + measureJson(QStringLiteral("M1"), QString())
            + QStringLiteral(",") + measureJson(QStringLiteral("M2"), QString()) + QStringLiteral("]}"));
        app.SetCurrentFile(file);
        // Commits the file's row, since the helpers below read the database through a connection
        // of their own.
        app.SaveAnchor();
        presentation.RegisterViewController(TViewEnum::Home, &home);
        frame = static_cast<TPopMeasureInfo *>(ScreenFrameMakers().at(TViewEnum::PopMeasureInfo)(&host, presentation));
        host.resize(600, 800);
        presentation.InitializeControllers();
        // A Qt widget counts as visible only while its ancestors are shown, so the isVisible()
        // checks need the host on screen.
        host.show();
        // Gives the pop-up a view to return to; done() expects to land here.
        presentation.PresentView(TViewEnum::Home);
    }
    // Runs before the members are destroyed, so the frames are cleared while the host and the
    // presentation controller still exist.
    ~MeasureInfoTest() override { ClearScreenFrames(); }

    // The pop-up takes its measure from the application, so both values are set before the view is
    // presented. The text may differ from what the file stores under the same ID, which lets a
    // test add a lock or a condition for one visit. The template flag falls back to false on each
    // call that does not pass it.
    void enter(const QString &measure, bool isTemplate = false)
    {
        app.currentMeasureJSON = measure;
        app.currentMeasureJSONIsTemplate = isTemplate;
        ASSERT_TRUE(presentation.PresentView(TViewEnum::PopMeasureInfo));
        QCoreApplication::processEvents();
    }
    void done()
    {
        kirn::Tap(frame->btnOk);
        // The tap only starts the change of view, which ends by a timer; looking at the view or
        // the database sooner would be too early.
        QTRY_VERIFY(!presentation.IsTimedChangePending());
        EXPECT_EQ(presentation.GetCurrentView(), TViewEnum::Home);
    }
    QString storedMeasures()
    {
        // A separate connection sees only what was committed, so a text found here has really
        // reached the store.
        mapper::Database check(cases.folder.databaseFile());
        mapper::Statement query(check, QStringLiteral("SELECT FILE_MEASURES FROM ZAZ_FILE"));
        return query.step() ? query.columnText(0) : QStringLiteral("<no row>");
    }
    // Reads one value by its JSON path, such as "$.items[1].title" for the title of M2. The path
    // is pasted into a quoted SQL text and so must hold no single quote.
    QString stored(const QString &path)
    {
        mapper::Database check(cases.folder.databaseFile());
        mapper::Statement query(check, QStringLiteral("SELECT json_extract(FILE_MEASURES, '%1') FROM ZAZ_FILE").arg(path));
        return query.step() ? query.columnText(0) : QStringLiteral("<no row>");
    }

    RecordingDialogs dialogs;
    // The order of these members matters: the references below bind to the store's application,
    // and the composition and the file need it too, so the store has to be constructed first and
    // destroyed after them.
    CaseStore cases;
    TVOApplication &app = cases.app;
    TPresentationController &presentation = app.PresentationController();
    ProgramComposition composition { app };
    TIBF_File *file = cases.newFile();
    TViewControllerBaseImpl home;
    QWidget host;
    TPopMeasureInfo *frame = nullptr;
};

TEST_F(MeasureInfoTest, FieldsShowTheMeasureAndEditsOfAFreeMeasureAreWrittenBack)
{
    enter(measureJson(QStringLiteral("M2"), QString()));
    EXPECT_EQ(frame->edtName->text(), QStringLiteral("Title M2"));
    EXPECT_EQ(frame->edtUniqueMeasureCode->text(), QStringLiteral("C-M2"));
    EXPECT_EQ(frame->edtExpectedUsefulLifeYears->text(), QStringLiteral("7.5"));
    // The measure's text names no scope, and both labels then show the general wording.
    EXPECT_EQ(frame->lblPreConditionScope->text(), QStringLiteral("All Items"));
    EXPECT_EQ(frame->lblPostConditionScope->text(), QStringLiteral("All Items"));
    EXPECT_FALSE(frame->edtName->isReadOnly());
    EXPECT_FALSE(frame->layMeasureTargetArea->isVisible());
    QDir().mkpath(QStringLiteral(KIRN_TEST_ARTEFACTS));
    frame->grab().save(QStringLiteral(KIRN_TEST_ARTEFACTS "/proposal_measure_info.png"));

    // Selecting first makes the typed text replace the title instead of being added to it.
    frame->edtName->selectAll();
    QTest::keyClicks(frame->edtName, QStringLiteral("LED retrofit"));
    frame->memComment->setFocus();
    frame->memComment->selectAll();
    QTest::keyClicks(frame->memComment, QStringLiteral("check ballast"));
    done();
    EXPECT_EQ(stored(QStringLiteral("$.items[1].title")), QStringLiteral("LED retrofit"));
    EXPECT_EQ(stored(QStringLiteral("$.items[1].userRemark")), QStringLiteral("check ballast"));
    // The other measure keeps its title, which shows that the edit was written by ID and not to
    // each item.
    EXPECT_EQ(stored(QStringLiteral("$.items[0].title")), QStringLiteral("Title M1"));
}

// Looking is not editing: a free measure shown and left with its own texts keeps the measures in
// their own spelling, the file's history and time stamp, and the file unmarked.
TEST_F(MeasureInfoTest, AMeasureOnlyLookedAtKeepsTheMeasuresAndTheFileUnmarked)
{
    AddFileToFileStateList(file);
    // quote() turns a NULL column into the text "NULL". Joined without it, one NULL would make the
    // whole result NULL, and a change in another column would go unseen.
    const auto row = [this] {
        mapper::Database check(cases.folder.databaseFile());
        mapper::Statement query(check,
            QStringLiteral("SELECT quote(FILE_MEASURES) || quote(HISTORY) || quote(LAST_MODIFIED_DATE) FROM ZAZ_FILE"));
        return query.step() ? query.columnText(0) : QStringLiteral("<no row>");
    };
    const QString before = row();
    enter(measureJson(QStringLiteral("M2"), QString()));
    done();
    // Commits whatever leaving may have changed in memory only, so that the comparison would catch
    // that as well.
    app.SaveAnchor();
    EXPECT_EQ(row(), before);
    EXPECT_FALSE(IsFileMarkedAsChanged(file));
}

TEST_F(MeasureInfoTest, ALockedMeasureLetsOnlyTheCommentChangeAndTemplatesAreNeverWritten)
{
    // The lock is only in the text handed to the pop-up; the stored M1 has none.
    enter(measureJson(QStringLiteral("M1"), QStringLiteral(R"(,"lockMeasureKeyAspects":true)")));
    EXPECT_TRUE(frame->edtName->isReadOnly());
    EXPECT_TRUE(frame->memDescription->isReadOnly());
    EXPECT_FALSE(frame->memComment->isReadOnly());
    frame->memComment->setPlainText(QStringLiteral("locked note"));
    done();
    EXPECT_EQ(stored(QStringLiteral("$.items[0].userRemark")), QStringLiteral("locked note"));
    EXPECT_EQ(stored(QStringLiteral("$.items[0].title")), QStringLiteral("Title M1"));

    const QString before = storedMeasures();
    // M2 is in the file, so a lookup by ID would find it: the template flag alone has to stop the
    // write. It also keeps the target area hidden, although the measure is a single-area one.
    enter(measureJson(QStringLiteral("M2"), QStringLiteral(R"(,"isSingleAreaMeasure":true)")), true);
    EXPECT_TRUE(frame->memComment->isReadOnly());
    EXPECT_TRUE(frame->edtName->isReadOnly());
    EXPECT_FALSE(frame->layMeasureTargetArea->isVisible());
    // setPlainText() works on a read-only field too, so there is a changed text that leaving must
    // ignore.
    frame->memComment->setPlainText(QStringLiteral("never stored"));
    done();
    EXPECT_EQ(storedMeasures(), before);

    // A measure the file does not hold, and no measure at all, write nothing either.
    enter(measureJson(QStringLiteral("M9"), QString()));
    frame->memComment->setPlainText(QStringLiteral("nowhere"));
    done();
    // "null" is valid JSON, so the pop-up opens with empty fields and reports nothing, unlike the
    // cut-off text in the last test.
    enter(QStringLiteral("null"));
    EXPECT_EQ(frame->edtName->text(), QString());
    done();
    EXPECT_EQ(storedMeasures(), before);
}

TEST_F(MeasureInfoTest, QualificationTextsFollowTheConditions)
{
    // An unmet pre-condition shows in both labels: the first names the scope without a match, and
    // the second says the measure is not pre qualified, although no post-condition is given.
    const struct {
        const char *name;
        QString extra;
        const char *pre;
        const char *post;
    } rows[] = {
        { "no conditions", QString(), "Qualified items are present in the file.", "Measure is post qualified." },
        { "file condition on a client the file lacks",
            QStringLiteral(R"(,"preConditionScope":"scopeFile","preConditionParseTree":)") + QString::fromUtf8(kContactIsAda),
            "There are no matching (scopeFile) items in the File.", "Measure is not pre qualified." },
        { "item condition without items",
            QStringLiteral(R"(,"preConditionScope":"scopeItem","preConditionParseTree":)") + QString::fromUtf8(kContactIsAda),
            "There are no matching (scopeItem) items in the File.", "Measure is not pre qualified." },
    };
    for (const auto &row : rows) {
        // Entered as a template, so leaving between the rows writes nothing and each row starts
        // from the same file.
        enter(measureJson(QStringLiteral("M1"), row.extra), true);
        EXPECT_EQ(frame->lblPreConditionResult->text(), QString::fromUtf8(row.pre)) << row.name;
        EXPECT_EQ(frame->lblPostConditionResult->text(), QString::fromUtf8(row.post)) << row.name;
        done();
    }
}

TEST_F(MeasureInfoTest, ScopesListExistingItemsAndTheTitlesOfFoundScopeMeasures)
{
    TIBF_Area *hall = cases.newArea(file, QStringLiteral("Hall"));
    // The same ID is given as singleAreaID below, which ties the measure to this area.
    hall->SetCompareID(QUuid(QStringLiteral("{5A5A5A5A-0000-4000-8000-00000000000A}")));
    enter(measureJson(QStringLiteral("M1"),
        QStringLiteral(R"(,"isSingleAreaMeasure":true,"singleAreaID":"{5A5A5A5A-0000-4000-8000-00000000000A}",)"
                       R"("scopeHandling":{"allowExistingItems":true,"allowItemsFromMultipleMeasures":true},)"
                       R"("scopeMeasureID":["M2","gone"])")));
    EXPECT_TRUE(frame->layMeasureTargetArea->isVisible());
    ASSERT_EQ(frame->cbMeasureTargetArea->count(), 1);
    EXPECT_EQ(frame->cbMeasureTargetArea->currentText(), QStringLiteral("Hall"));
    // Two lines come from three candidates: one for the existing items, one for M2, and none for
    // "gone", which the file does not hold.
    ASSERT_EQ(frame->lbMeasureScopes->count(), 2);
    EXPECT_EQ(frame->lbMeasureScopes->item(0)->text(), QStringLiteral("Existing Items"));
    EXPECT_EQ(frame->lbMeasureScopes->item(1)->text(), QStringLiteral("Title M2"));
    done();
}

TEST_F(MeasureInfoTest, AnUnreadableMeasureIsReportedAndNothingIsWritten)
{
    const QString before = storedMeasures();
    enter(QStringLiteral("{\"id\":"));
    // The pop-up goes back by itself here, so the test waits for Home instead of calling done().
    QTRY_COMPARE(presentation.GetCurrentView(), TViewEnum::Home);
    // Stops the test if no dialog was shown, since first() must not be called on an empty list.
    ASSERT_EQ(dialogs.texts.size(), 1);
    EXPECT_TRUE(dialogs.texts.first().startsWith(QStringLiteral("The measure cannot be read.")));
    EXPECT_EQ(storedMeasures(), before);
}

} // namespace
