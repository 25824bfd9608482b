/*
 * Opens the assessment and installation date/time dialogs on a shown page, works them through
 * their widgets and checks what comes out: how often the close callback ran, which messages
 * appeared and what the file holds. Assessment results are read from the SQLite database by a
 * separate sqlite3 process, so they show what was committed and not just what is in memory.
 * Installation results come back in the dialog's dto instead. Tests that convert between local
 * time and UTC create a BerlinTime before opening a dialog, so their expected hours do not depend
 * on the machine.
 */
#include "screens/editors/sub_controller_date_time.h"

#include "app/controls/veltrin_button.h"
#include "app/file_state_marks.h"
#include "fixtures/case_store.h"
#include "fixtures/recording_dialogs.h"
#include "fixtures/tap.h"

#include <QDateEdit>
#include <QDir>
#include <QLabel>
#include <QProcess>
#include <QTest>
#include <QTimeEdit>

#include <gtest/gtest.h>

#include <ctime>
#include <memory>

namespace kirn {
namespace {

// Local time is Berlin's while a test runs: UTC+2 in summer, UTC+1 in winter.
class BerlinTime {
public:
    // qgetenv gives an empty array both for an unset TZ and for one set to nothing, so m_had keeps
    // the two apart for the destructor. Both are read before the body overwrites the variable.
    BerlinTime()
        : m_saved(qgetenv("TZ"))
        , m_had(qEnvironmentVariableIsSet("TZ"))
    {
        qputenv("TZ", "Europe/Berlin");
        // Setting the variable is not enough: tzset makes the C library read it again. The
        // destructor needs the same call after restoring.
        tzset();
    }
    ~BerlinTime()
    {
        if (m_had)
            qputenv("TZ", m_saved);
        else
            qunsetenv("TZ");
        tzset();
    }

private:
    QByteArray m_saved;
    bool m_had;
};

class DateTimeDialogTest : public testing::Test {
protected:
    DateTimeDialogTest()
    {
        file = cases.newFile(TEnumFileType::SiteAssessmentData, 3);
        cases.app.SetCurrentFile(file);
        // Committed before a test body runs, because stored() asks another process, which cannot
        // see uncommitted changes.
        cases.app.SaveAnchor();
        page.setObjectName(QStringLiteral("page"));
        page.setStyleSheet(QStringLiteral("QWidget#page { background: white; }"));
        page.resize(600, 500);
        page.show();
    }
    ~DateTimeDialogTest() override
    {
        // The dialogs go first, while the current file they were opened for is still set.
        assessment.reset();
        installation.reset();
        cases.app.SetCurrentFile(nullptr);
    }

    // Replaces the dialog of an earlier call, which destroys that controller, so a view reference
    // is good only until the next call. The dto and the callback are filled in before Present. A
    // null DateTime opens the dialog without a date.
    TSubViewFrmFileAssessmentDateTime &openAssessment(const DateTime &utc)
    {
        assessment = std::make_unique<TSubControllerAssessmentDateTime>();
        assessment->dto.assessmentDateTime = utc;
        assessment->SetOnClose([this] { ++closes; });
        assessment->Present(&page);
        return *assessment->View();
    }
    void pick(TSubViewFrmFileAssessmentDateTime &view, const QDate &date, const QTime &time)
    {
        // Date before time, the order a person has to follow: the time box stays disabled until
        // there is a date.
        view.DateEdit1->setDate(date);
        view.TimeEdit1->setTime(time);
    }
    // Evaluates an SQL expression on the file's row. There is no WHERE clause, so it relies on the
    // fixture's one file being the sole row. Error output is appended to the result, so a failed
    // query shows its message in the mismatch. SQL NULL prints as empty text.
    QString stored(const QString &expression)
    {
        QProcess sqlite;
        sqlite.start(QStringLiteral("sqlite3"),
            { cases.folder.databaseFile(), QStringLiteral("SELECT %1 FROM ZAZ_FILE").arg(expression) });
        sqlite.waitForFinished(30000);
        return QString::fromUtf8(sqlite.readAllStandardOutput()).trimmed()
            + QString::fromUtf8(sqlite.readAllStandardError()).trimmed();
    }
    QString storedAssessment()
    {
        // In SQLite's JSON paths [#-1] is the last array element, the same stage the tests reach
        // in memory with GetLast().
        return stored(QStringLiteral("json_extract(CONFIGURATION, '$.stages[#-1].assessmentDateTime')"));
    }

    CaseStore cases;
    RecordingDialogs dialogs;
    TIBF_File *file = nullptr;
    QWidget page;
    std::unique_ptr<TSubControllerAssessmentDateTime> assessment;
    std::unique_ptr<TSubControllerInstallationDateTime> installation;
    int closes = 0;
};

TEST_F(DateTimeDialogTest, TheAssessmentTimeIsStoredAsUtcAndShownAgainInLocalTime)
{
    BerlinTime berlin;
    // This table hides the fixture's member of the same name inside this test. Summer: 09:30 less
    // two hours is 07:30 UTC. Winter: 09:30 less one hour is 08:30. On 27 October 02:30 happens at
    // 00:30 UTC and again at 01:30 UTC, and the later one is expected. On 31 March the clock jumps
    // from 02:00 to 03:00, so 02:30 has no UTC value.
    const struct {
        QDate date;
        QTime local;
        QString utc; // empty: refused
    } cases[] = {
        { QDate(2024, 7, 1), QTime(9, 30), QStringLiteral("07:30") },
        { QDate(2024, 1, 15), QTime(9, 30), QStringLiteral("08:30") },
        // Twice on the night summer time ends: taken as standard time.
        { QDate(2024, 10, 27), QTime(2, 30), QStringLiteral("01:30") },
        // Skipped on the night summer time begins.
        { QDate(2024, 3, 31), QTime(2, 30), QString() },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.date.toString(Qt::ISODate).toStdString());
        // Taken for each row because the cases share one file: the refused March time must leave
        // the October value from the row before.
        const QString before = storedAssessment();
        closes = 0;
        // Emptied so that the refusal can be compared with a list of exactly one message.
        dialogs.texts.clear();
        TSubViewFrmFileAssessmentDateTime &view = openAssessment(DateTime());
        pick(view, c.date, c.local);
        kirn::Tap(view.btnDone);
        if (c.utc.isEmpty()) {
            // A refused time leaves the dialog open, so another one can be picked.
            EXPECT_EQ(closes, 0);
            EXPECT_EQ(dialogs.texts,
                QStringList { "This time does not exist in the local time zone. Please choose another time." });
            EXPECT_EQ(storedAssessment(), before);
            continue;
        }
        EXPECT_EQ(closes, 1);
        const QString text = storedAssessment();
        // The UTC date equals the local one in the stored cases, since none of these times lies
        // close enough to midnight to cross it.
        EXPECT_TRUE(text.startsWith(c.date.toString(Qt::ISODate))) << text.toStdString();
        EXPECT_TRUE(text.contains(c.utc)) << text.toStdString();
        // Reopened with the stored value: the same local time.
        const auto configuration = JSONModel_FileConfigItems::FromString(file->Configuration().valueOrDefault());
        // The value comes from the file object in memory, while the checks above read the
        // database, so this also shows that the two agree.
        TSubViewFrmFileAssessmentDateTime &again = openAssessment(configuration->GetLast()->assessmentDateTime);
        EXPECT_EQ(again.DateEdit1->date(), c.date);
        EXPECT_EQ(again.TimeEdit1->time(), c.local);
    }
    // Three stored dates still leave one stage: Done updates the last stage and does not append.
    // Its ID is the 3 given to newFile in the fixture.
    EXPECT_EQ(stored(QStringLiteral("json_array_length(CONFIGURATION, '$.stages')")), QStringLiteral("1"));
    EXPECT_EQ(stored(QStringLiteral("json_extract(CONFIGURATION, '$.stages[0].stageID')")), QStringLiteral("3"));
}

TEST_F(DateTimeDialogTest, NoAssessmentDateShowsAnEmptyDateThatDoneKeeps)
{
    // The whole configuration is compared, not just the date, so an added stage or a rewritten
    // text would show too.
    const QString before = stored(QStringLiteral("CONFIGURATION"));
    TSubViewFrmFileAssessmentDateTime &view = openAssessment(DateTime());
    EXPECT_EQ(view.DateEdit1->text().trimmed(), QString());
    // QPixmap::save does not create directories, so the path has to exist first.
    QDir().mkpath(QStringLiteral(KIRN_TEST_ARTEFACTS));
    EXPECT_TRUE(page.grab().save(QStringLiteral(KIRN_TEST_ARTEFACTS "/assessment-date-dialog-empty.png")));
    kirn::Tap(view.btnDone);
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(stored(QStringLiteral("CONFIGURATION")), before);
    EXPECT_TRUE(dialogs.texts.isEmpty());
}

// With no date shown, a time alone has no moment to store: the time box takes nothing until a date
// is picked, so no time a person sets is dropped by Done. Once a date is picked, both are stored.
TEST_F(DateTimeDialogTest, TheTimeIsSetOnlyWithADate)
{
    BerlinTime berlin;
    TSubViewFrmFileAssessmentDateTime &view = openAssessment(DateTime());
    // Tap and key press both try to change the disabled box; the time must still be midnight
    // afterwards.
    kirn::Tap(view.TimeEdit1);
    QTest::keyClick(view.TimeEdit1, Qt::Key_Up);
    EXPECT_FALSE(view.TimeEdit1->isEnabled()) << "a time without a date would be dropped";
    EXPECT_EQ(view.TimeEdit1->time(), QTime(0, 0));

    view.DateEdit1->setDate(QDate(2024, 7, 2));
    // Asserted, not just expected: setTime in code would work on a disabled box too and hide the
    // failure.
    ASSERT_TRUE(view.TimeEdit1->isEnabled());
    view.TimeEdit1->setTime(QTime(9, 30));
    kirn::Tap(view.btnDone);
    EXPECT_EQ(closes, 1);
    EXPECT_TRUE(storedAssessment().contains(QStringLiteral("2024-07-02T07:30"))) << storedAssessment().toStdString();
}

// Looking only: Done on the date the dialog showed is no change of the file.
TEST_F(DateTimeDialogTest, DoneOnTheDateShownWritesNothingAndMarksNothing)
{
    BerlinTime berlin;
    // Listed first, so that the state object can be found and its modified flag read after Done.
    AddFileToFileStateList(file);
    TSubViewFrmFileAssessmentDateTime &first = openAssessment(DateTime());
    pick(first, QDate(2024, 7, 2), QTime(10, 0));
    kirn::Tap(first.btnDone);
    TVOFileState *state = FindFileStateObjectForFile(file);
    ASSERT_TRUE(state->IsModified().valueOrDefault()) << "a date picked is a change";
    // Cleared so that a second Done wrongly marking the file would be seen.
    state->SetIsModified(false);
    cases.app.SaveAnchor();
    const QString before = stored(QStringLiteral("CONFIGURATION"));

    closes = 0;
    const auto configuration = JSONModel_FileConfigItems::FromString(file->Configuration().valueOrDefault());
    // The dialog gets the stored 08:00 UTC and shows 10:00, so Done has nothing new to write. The
    // configuration parsed here also serves the third dialog, as the stored date has not changed
    // in between.
    TSubViewFrmFileAssessmentDateTime &again = openAssessment(configuration->GetLast()->assessmentDateTime);
    kirn::Tap(again.btnDone);
    EXPECT_EQ(closes, 1);
    EXPECT_FALSE(state->IsModified().valueOrDefault());
    EXPECT_EQ(stored(QStringLiteral("CONFIGURATION")), before);

    // A minute later is a change again.
    TSubViewFrmFileAssessmentDateTime &later = openAssessment(configuration->GetLast()->assessmentDateTime);
    // 10:01 in Berlin's summer is 08:01 UTC. The date is already shown, so the time alone can be
    // set.
    later.TimeEdit1->setTime(QTime(10, 1));
    kirn::Tap(later.btnDone);
    EXPECT_TRUE(state->IsModified().valueOrDefault());
    EXPECT_TRUE(storedAssessment().contains(QStringLiteral("08:01"))) << storedAssessment().toStdString();
}

// A file without configuration gets a stage zero for the date picked: a tap beside the dialog
// without a pick stores nothing, and one after a pick keeps it as Done does.
TEST_F(DateTimeDialogTest, AFileWithoutConfigurationGetsAStageZeroAndATapBesideKeepsThePick)
{
    BerlinTime berlin;
    file->SetConfiguration(Nullable<QString>());
    cases.app.SaveAnchor();
    // The date shown comes from the dto, not from the file, which has none: 07:30 UTC appears as
    // 09:30.
    TSubViewFrmFileAssessmentDateTime &view = openAssessment(DateTime::fromParts(2024, 7, 1, 7, 30));
    EXPECT_EQ(view.TimeEdit1->time(), QTime(9, 30));
    EXPECT_EQ(view.lblTitle->text(), QStringLiteral("Project Assessment Date"));
    EXPECT_EQ(view.width(), page.width() / 2);
    QDir().mkpath(QStringLiteral(KIRN_TEST_ARTEFACTS));
    EXPECT_TRUE(page.grab().save(QStringLiteral(KIRN_TEST_ARTEFACTS "/assessment-date-dialog.png")));

    // A point in the corner of the background, beside the dialog, which is half the page wide.
    kirn::Tap(assessment->Background(), QPoint(2, 2));
    EXPECT_EQ(closes, 1);
    // Empty text means the column is still NULL: the date shown was not picked, so no stage is
    // made for it.
    EXPECT_EQ(stored(QStringLiteral("CONFIGURATION")), QString());

    TSubViewFrmFileAssessmentDateTime &again = openAssessment(DateTime());
    pick(again, QDate(2024, 7, 2), QTime(10, 0));
    kirn::Tap(assessment->Background(), QPoint(2, 2));
    EXPECT_EQ(stored(QStringLiteral("json_extract(CONFIGURATION, '$.stages[0].stageID')")), QStringLiteral("0"));
    EXPECT_TRUE(storedAssessment().contains(QStringLiteral("08:00"))) << storedAssessment().toStdString();
}

TEST_F(DateTimeDialogTest, AConfigurationThatDoesNotReadIsSaidAndKeptAndDoneClosesTheDialog)
{
    file->SetConfiguration(QStringLiteral("{broken"));
    cases.app.SaveAnchor();
    // The result is dropped; the call is made so that the log taken below holds just the entries
    // of this dialog.
    cases.folder.takeLog();
    TSubViewFrmFileAssessmentDateTime &view = openAssessment(DateTime());
    pick(view, QDate(2024, 7, 2), QTime(10, 0));
    kirn::Tap(view.btnDone);
    // Unlike a time that does not exist, an unreadable configuration lets the dialog close, since
    // no other pick would help.
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(dialogs.texts,
        QStringList { "The configuration of this file cannot be read. The assessment date was not changed." });
    EXPECT_EQ(stored(QStringLiteral("CONFIGURATION")), QStringLiteral("{broken"));
    // The text must survive in memory as well as in the database, or a later save would lose it.
    EXPECT_EQ(file->Configuration().valueOrDefault(), QStringLiteral("{broken"));
    const QStringList log = cases.folder.takeLog();
    EXPECT_FALSE(StoreFolder::contains(log, QStringLiteral("DoOk"))) << log.join(QLatin1Char('\n')).toStdString();
    // Closed: a second press does nothing.
    kirn::Tap(view.btnDone);
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(dialogs.texts.size(), 1);
}

TEST_F(DateTimeDialogTest, TheInstallationTimeIsHandedBackOnlyOnDone)
{
    // No zone is set in this test: the installation time is expected to appear exactly as given,
    // 14:45, without conversion.
    const DateTime given = DateTime::fromParts(2024, 5, 6, 14, 45);
    // Cancel first, then Done, with the same edits, so the button pressed is the one difference
    // between the rounds.
    for (const bool done : { false, true }) {
        SCOPED_TRACE(done);
        closes = 0;
        installation = std::make_unique<TSubControllerInstallationDateTime>();
        installation->dto.installationDateTime = given;
        installation->dto.caption = QStringLiteral("LED high bay");
        installation->SetOnClose([this] { ++closes; });
        installation->Present(&page);
        TSubViewFrmInstallationDateTime &view = *installation->View();
        EXPECT_EQ(view.lblTitle->text(), QStringLiteral("Installation Date/Time for LED high bay"));
        EXPECT_EQ(view.TEInstallationTime->time(), QTime(14, 45));
        if (!done) {
            QDir().mkpath(QStringLiteral(KIRN_TEST_ARTEFACTS));
            EXPECT_TRUE(page.grab().save(QStringLiteral(KIRN_TEST_ARTEFACTS "/installation-date-dialog.png")));
        }
        kirn::Tap(view.btnNow);
        EXPECT_EQ(view.DEInstallationDate->date(), QDate::currentDate());
        // A fixed time replaces the one set by the Now button, so the expected result does not
        // depend on the minute the test runs.
        view.TEInstallationTime->setTime(QTime(7, 5));
        kirn::Tap(done ? view.btnDone : view.btnCancel);
        EXPECT_EQ(closes, 1);
        // doChange tells the caller whether to take the date over. After Cancel it is false and
        // the dto still holds the given value, although both boxes were changed.
        EXPECT_EQ(installation->dto.doChange, done);
        EXPECT_EQ(installation->dto.installationDateTime,
            done ? DateTime::fromDateAndTime(QDate::currentDate(), QTime(7, 5)) : given);
        // Nothing gets through a second time.
        kirn::Tap(view.btnDone);
        EXPECT_EQ(closes, 1);
    }
}

} // namespace
} // namespace kirn
