// The client information screen on a real store, driven by typing and clicks: the company name
// stored when left empty, notes added once whatever their letter case, the saved-notes search and
// deletion, the project record made on the first visit, and a form that cannot be made.
#include "screens/case/client_info.h"

#include "app/controls/navigation_header.h"
#include "app/controls/rectangle.h"
#include "app/controls/veltrin_button.h"
#include "app/controls/veltrin_image_button.h"
#include "case_screen_fixture.h"
#include "fixtures/server_file.h"
#include "fixtures/stored_columns.h"
#include "fixtures/tap.h"
#include "model/ibf_file.h"
#include "model/ibf_project_info.h"
#include "model/vo_settings.h"
#include "screens/case/controller_client_info.h"
#include "screens/case/record_notes_panel.h"
#include "screens/editors/notes_panel.h"

#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableWidget>

namespace kirn {
namespace {

// Drives the client information screen through its widgets: a test prepares the store, enters the
// screen, taps and types, and then leaves it. Widget state is checked while the screen is open.
// What was saved is checked after leaving, with queries on a connection of its own, so those
// checks read the database and not the objects in memory. One frame serves both the client and the
// project record, chosen by app.useProjectInfo before entering.
class ClientInfoScreenTest : public CaseScreenFixture {
protected:
    // makeFrame also starts the controllers and shows the home screen, so a test body begins on
    // Home. It has to call enter() itself, after changing whatever settings or records the screen
    // should find on entry.
    ClientInfoScreenTest() { frame = makeFrame<TClientInfo>(TViewEnum::ClientInfo); }

    // Finds an input by the object name of its form row. The result is null when the row is
    // missing or holds no line edit, so callers assert on it before typing.
    QLineEdit *lineEditOf(const char *line)
    {
        QWidget *row = frame->layGeneratedContent->findChild<QWidget *>(QString::fromUtf8(line));
        return row ? row->findChild<QLineEdit *>() : nullptr;
    }

    // Taps the same button twice: the first tap opens the memo for typing and turns the caption to
    // "Done", the second takes the note and turns it back to "Add Note". The panel must be in its
    // read-only state at the call and is checked to be there again at the end, so calls can follow
    // one another.
    void addNote(const QString &text)
    {
        TRecordNotesPanel *panel = frame->notesPanel;
        kirn::Tap(panel->btnAddNote);
        EXPECT_EQ(panel->btnAddNote->text(), QStringLiteral("Done"));
        EXPECT_FALSE(panel->memNote->isReadOnly());
        EXPECT_EQ(panel->rectNotesBackground->Fill(), 0xFFEEEEEEu);
        EXPECT_FALSE(panel->btnAddSavedNote->isEnabled());
        // Typing replaces a selection, so the memo then holds just the new text, without anything
        // it showed before.
        panel->memNote->selectAll();
        QTest::keyClicks(panel->memNote, text);
        kirn::Tap(panel->btnAddNote);
        EXPECT_EQ(panel->btnAddNote->text(), QStringLiteral("Add Note"));
        EXPECT_TRUE(panel->memNote->isReadOnly());
        EXPECT_TRUE(panel->btnAddSavedNote->isEnabled());
    }

    // Reads the first column of the grid as it stands, so the result follows the current search
    // and the order on screen. Buttons sit in the further columns.
    QStringList savedRows()
    {
        QStringList rows;
        for (int row = 0; row < frame->savedNotes->sgNotes->rowCount(); ++row)
            rows << frame->savedNotes->sgNotes->item(row, 0)->text();
        return rows;
    }

    TClientInfo *frame = nullptr;
};

// What a server may send for the client and project screens: an empty company, a null city, no
// project record.
const char *const kClientAServerMaySend = R"({
 "$typename": "ZAZ_File", "$id": 1, "$selfcontained": true,
 "ID": "{F0000079-0000-4000-8000-000000000001}", "FileID": "NW-7901",
 "FileType": "SiteAssessmentData", "FileState": "New",
 "Program": {"$typename": "ZAZ_Program", "$id": 2, "ID": "%PROGRAM%"},
 "ClientInfo": {"$typename": "ZAZ_ClientInfo", "$id": 3, "ID": "{C0000079-0000-4000-8000-000000000001}",
  "ClassIdentifier": "Homeowner", "Company": "", "City": null}
})";

// Looking is not editing: the client and the project screens left without input, by the back
// button or after opening and cancelling the saved notes, leave the store byte for byte as it was
// and the file unmarked, on a file as the server sends it and on one with what a server may send.
// An empty company stays empty; a file without a project record gets none.
TEST_F(ClientInfoScreenTest, LookingWithoutInputLeavesTheStoreAsItWas)
{
    // ASSERT macros need a function returning void, so a seed file that does not open is recorded
    // as a failure here and the lambda carries on with empty bytes.
    const auto seed = [] {
        QFile file(QStringLiteral(KIRN_TEST_SERVER_SEED "/files/file1.json"));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll();
    };
    const struct {
        const char *name;
        QByteArray json;
    } files[] = { { "the test server's file", seed() }, { "what a server may send", kClientAServerMaySend } };
    // Both files go through one store in turn, so the second is read into a database that already
    // holds the first.
    for (const auto &served : files) {
        SCOPED_TRACE(served.name);
        QByteArray json = served.json;
        // Ties the JSON to this fixture: the program reference becomes the ID of the program made
        // in the constructor, and the client class becomes "Homeowner", which has a mapping here.
        // A pattern that does not occur is left alone, so one chain serves both files.
        const QByteArray programID = GuidToText(program->ID()).toUtf8();
        json.replace("%PROGRAM%", programID)
            .replace("{B0000000-0000-4000-8000-0000000000B1}", programID)
            .replace("Business client", "Homeowner");
        TIBF_File *read = ReadServerFile(cases, json);
        ASSERT_NE(read, nullptr);
        app.SetCurrentFile(read);
        // Taken after the file is read and made current, so that rows written by the reading count
        // as the starting state and not as a change made by a visit.
        const QMap<QString, QString> before = StoredCaseColumns(cases.folder.databaseFile());
        // The four visits share one snapshot: client then project, each left first by the back
        // button alone and then after the saved notes were opened and cancelled. A write made by
        // an early visit would therefore show up in the later ones too.
        for (const bool project : { false, true }) {
            for (const bool savedNotes : { false, true }) {
                SCOPED_TRACE(project ? "project" : "client");
                SCOPED_TRACE(savedNotes ? "saved notes opened and cancelled" : "back");
                app.useProjectInfo = project;
                enter(TViewEnum::ClientInfo);
                if (savedNotes) {
                    Tap(frame->notesPanel->btnAddSavedNote);
                    Tap(frame->savedNotes->btnCancel);
                }
                Tap(frame->NavigationHeader1->btnLeft);
                // Waits for the home screen instead of expecting it right after the tap, so the
                // store is not compared while the screen is still being left.
                ASSERT_TRUE(QTest::qWaitFor([this] { return presentation.GetCurrentView() == TViewEnum::Home; }));
                EXPECT_EQ(ChangedColumns(before, StoredCaseColumns(cases.folder.databaseFile())), QString());
                EXPECT_FALSE(IsFileMarkedAsChanged(read));
                // The device's saved notes stay unset: an empty library read is no note saved.
                EXPECT_EQ(
                    stored(QStringLiteral(
                        "SELECT quote(LOCAL_CLIENT_INFO_NOTES) || quote(LOCAL_PROJECT_INFO_NOTES) FROM VOSETTINGS")),
                    QStringLiteral("NULLNULL"));
            }
        }
    }
    // The filter picks the client that came with an empty company. Had a visit replaced it with
    // "Unnamed Client", no row would match and stored() would return "<no row>".
    EXPECT_EQ(
        stored(QStringLiteral("SELECT quote(COMPANY) FROM ZAZ_CLIENT_INFO WHERE COMPANY = ''")), QStringLiteral("''"));
}

// Covers an edited company that is still blank, and three typed notes of which the second differs
// from the first in letter case alone, so two are kept. The memo lists them newest first while the
// stored array is oldest first: "Key at reception" is on top of the memo, but Notes[0] is "Boiler
// room locked".
TEST_F(ClientInfoScreenTest, ABlankCompanyIsStoredAsUnnamedClientAndANoteOnceWhateverItsCase)
{
    enter(TViewEnum::ClientInfo);
    EXPECT_EQ(frame->NavigationHeader1->lblTitle->text(), QStringLiteral("Client info"));
    QLineEdit *company = lineEditOf("Company");
    ASSERT_NE(company, nullptr);
    // Spaces are typed so that the field really is edited; an empty company that nobody touches
    // stays empty.
    QTest::keyClicks(company, QStringLiteral("   "));

    // A second of slack on either side of the visit keeps rounding of the stored time from failing
    // the range check below.
    const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(-1);
    addNote(QStringLiteral("Boiler room locked"));
    addNote(QStringLiteral("boiler ROOM locked"));
    addNote(QStringLiteral("Key at reception"));
    // Newest first, each under its header.
    const QStringList memo = frame->notesPanel->memNote->toPlainText().split(QLatin1Char('\n'));
    // Two notes of two lines, header and text, make four; with the repeated note there would be
    // six. It is an ASSERT because the lines are indexed next.
    ASSERT_EQ(memo.size(), 4);
    EXPECT_TRUE(memo[0].endsWith(QStringLiteral(" by Ada Inspector:"))) << memo[0].toStdString();
    EXPECT_EQ(memo[1], QStringLiteral("Key at reception"));
    EXPECT_EQ(memo[3], QStringLiteral("Boiler room locked"));
    picture(frame, "client-info-screen");
    leave();

    EXPECT_EQ(stored(QStringLiteral("SELECT COMPANY FROM ZAZ_CLIENT_INFO")), QStringLiteral("Unnamed Client"));
    EXPECT_EQ(
        stored(QStringLiteral("SELECT json_array_length(NOTES, '$.Notes') FROM ZAZ_CLIENT_INFO")), QStringLiteral("2"));
    EXPECT_EQ(stored(QStringLiteral("SELECT json_extract(NOTES, '$.Notes[0].text') FROM ZAZ_CLIENT_INFO")),
        QStringLiteral("Boiler room locked"));
    EXPECT_EQ(stored(QStringLiteral("SELECT json_extract(NOTES, '$.Notes[0].userName') FROM ZAZ_CLIENT_INFO")),
        QStringLiteral("Ada Inspector"));
    const QString stamp
        = stored(QStringLiteral("SELECT json_extract(NOTES, '$.Notes[0].lastChangedDateTime') FROM ZAZ_CLIENT_INFO"));
    // The trailing Z marks the time as UTC, so the parsed value can be compared with the UTC times
    // taken around the visit.
    EXPECT_TRUE(stamp.endsWith(QLatin1Char('Z'))) << stamp.toStdString();
    const QDateTime written = QDateTime::fromString(stamp, Qt::ISODateWithMs);
    EXPECT_GE(written, before) << stamp.toStdString();
    EXPECT_LE(written, QDateTime::currentDateTimeUtc().addSecs(1)) << stamp.toStdString();
    // The visit changed the record: the file is marked.
    EXPECT_TRUE(FindFileStateObjectForFile(file)->IsModified().valueOrDefault());
}

// A row matches when it contains all the search terms, in whatever order and letter case; a quoted
// phrase counts as one term. So "wing BOILER" finds "Wing north boilers", while "north wing" in
// quotes does not, because the words stand the other way round there.
TEST_F(ClientInfoScreenTest, SavedNotesAreFoundByEveryWordAndDeletedOnlyWhenConfirmed)
{
    // Set before entering, so that the screen finds the four notes in the settings when it opens.
    app.Settings()->SetLocalClientInfoNotes(QStringLiteral(
        R"({"Notes":[{"id":"{N1}","text":"Boiler in the north wing"},{"id":"{N2}","text":"North entrance blocked"},)"
        R"({"id":"{N3}","text":"boiler serviced; WING B north side"},{"id":"{N4}","text":"Wing north boilers"}]})"));
    enter(TViewEnum::ClientInfo);
    kirn::Tap(frame->notesPanel->btnAddSavedNote);
    ASSERT_TRUE(frame->savedNotes->isVisible());
    EXPECT_EQ(savedRows().size(), 4);

    struct Case {
        const char *search;
        QStringList rows;
    };
    // This local array hides the fixture's store of the same name for the rest of the test;
    // stored() is a member function and still reaches the store.
    const Case cases[] = {
        { "wing BOILER", { "Boiler in the north wing", "boiler serviced; WING B north side", "Wing north boilers" } },
        { "\"north wing\"", { "Boiler in the north wing" } },
        { "entrance", { "North entrance blocked" } },
        { "boiler  \"wing b\"", { "boiler serviced; WING B north side" } },
        { "",
            { "Boiler in the north wing", "North entrance blocked", "boiler serviced; WING B north side",
                "Wing north boilers" } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.search);
        // Clearing first keeps the searches from running together. For the last case no key is
        // sent, so the clearing itself has to bring back all four rows.
        frame->savedNotes->edtSearchSavedNotes->clear();
        QTest::keyClicks(frame->savedNotes->edtSearchSavedNotes, QString::fromUtf8(c.search));
        EXPECT_EQ(savedRows(), c.rows);
    }
    picture(frame, "client-info-saved-notes");

    // Delete asks; No keeps the note, Yes removes it.
    frame->savedNotes->edtSearchSavedNotes->clear();
    QTableWidget *grid = frame->savedNotes->sgNotes;
    // The answer must be set before the click, because the question is asked and answered while
    // the signal is being handled.
    dialogs.answer = QMessageBox::No;
    // The arguments are row and column: column 1 deletes and column 2 uses the note. With the
    // search cleared, row 1 is "North entrance blocked".
    emit grid->cellClicked(1, 1);
    EXPECT_EQ(dialogs.texts, QStringList({ QStringLiteral("Do you want to delete the selected note?") }));
    EXPECT_EQ(savedRows().size(), 4);
    dialogs.answer = QMessageBox::Yes;
    emit grid->cellClicked(1, 1);
    EXPECT_EQ(savedRows().size(), 3);
    EXPECT_FALSE(savedRows().contains(QStringLiteral("North entrance blocked")));

    // Use takes the text as a note of the record and closes the overlay.
    emit grid->cellClicked(0, 2);
    EXPECT_FALSE(frame->savedNotes->isVisible());
    EXPECT_TRUE(frame->notesPanel->memNote->toPlainText().endsWith(QStringLiteral("\nBoiler in the north wing")));
    leave();
    // Four notes less the deleted one: using a saved note copies its text into the record and
    // leaves it in the library.
    EXPECT_EQ(stored(QStringLiteral("SELECT json_array_length(LOCAL_CLIENT_INFO_NOTES, '$.Notes') FROM VOSETTINGS")),
        QStringLiteral("3"));
    EXPECT_EQ(stored(QStringLiteral("SELECT json_extract(NOTES, '$.Notes[0].text') FROM ZAZ_CLIENT_INFO")),
        QStringLiteral("Boiler in the north wing"));
}

// The first tap comes before there is a note and must add nothing. After two notes, tapping twice
// still leaves one saved entry, the later note "Second", so saving the same note again does not
// duplicate it.
TEST_F(ClientInfoScreenTest, SaveLastNoteStoresTheNewestNoteAndDoesNothingWithoutNotes)
{
    enter(TViewEnum::ClientInfo);
    kirn::Tap(frame->notesPanel->btnSaveLastNote);
    EXPECT_EQ(frame->Controller().NotesPanel().localnotes->Notes.count(), 0);
    addNote(QStringLiteral("First"));
    addNote(QStringLiteral("Second"));
    kirn::Tap(frame->notesPanel->btnSaveLastNote);
    kirn::Tap(frame->notesPanel->btnSaveLastNote);
    ASSERT_EQ(frame->Controller().NotesPanel().localnotes->Notes.count(), 1);
    EXPECT_EQ(frame->Controller().NotesPanel().localnotes->Notes.at(0)->text, QStringLiteral("Second"));
}

// A note's header says only what the note holds: a note without a date (a server's null, the day
// 0) reads "No date" rather than a day of 1899, one without an author leaves out " by"; a dated
// note by its author keeps its date and name. Both panels, the record's and the item's.
TEST(NoteHeaderTest, SaysOnlyWhatTheNoteHolds)
{
    const DateTime dated = DateTime::fromDateAndTime(QDate(2025, 3, 4), QTime(13, 5, 6));
    const struct {
        const char *name;
        DateTime when;
        const char *author;
        const char *expected; // null: the dated header, checked by its parts
    } cases[] = {
        { "no date, no author", DateTime(), "", "No date:" },
        { "no date", DateTime(), "Ana Lopez", "No date by Ana Lopez:" },
        { "no author", dated, "", nullptr },
        { "a date and an author", dated, "Ana Lopez", nullptr },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        JSONNote record;
        record.lastChangedDateTime = c.when;
        record.userName = QString::fromUtf8(c.author);
        const TNotesPanelNote item { c.when, QString::fromUtf8(c.author), QString() };
        // The two panels have note types and header functions of their own; running both through
        // the same checks keeps their wording alike.
        for (const QString &header : { NoteHeaderLine(record), NoteHeaderText(item) }) {
            SCOPED_TRACE(header.toStdString());
            // The second pattern catches the year 1899 written with two digits and followed by a
            // space.
            EXPECT_FALSE(header.contains(QStringLiteral("1899")) || header.contains(QStringLiteral("99 ")));
            if (c.expected) {
                EXPECT_EQ(header, QString::fromUtf8(c.expected));
                continue;
            }
            // "25" is found whether the year is written as 2025 or as 25, so the check does not
            // depend on the date format.
            EXPECT_TRUE(header.contains(QStringLiteral("25")));
            EXPECT_TRUE(header.endsWith(*c.author ? QStringLiteral(" by Ana Lopez:") : QStringLiteral(":")));
            EXPECT_EQ(header.contains(QStringLiteral(" by")), *c.author != 0);
        }
    }
}

// The first visit makes the record and adds a note; the second must find that record again, so the
// count stays at 1 and the note is still there.
TEST_F(ClientInfoScreenTest, TheFirstProjectVisitMakesOneProjectRecord)
{
    app.useProjectInfo = true;
    EXPECT_EQ(stored(QStringLiteral("SELECT count(*) FROM ZAZ_PROJECT_INFO")), QStringLiteral("0"));
    for (int visit = 0; visit < 2; ++visit) {
        enter(TViewEnum::ClientInfo);
        EXPECT_EQ(frame->NavigationHeader1->lblTitle->text(), QStringLiteral("Project info"));
        ASSERT_NE(frame->Controller().projectInfo, nullptr);
        if (visit == 0)
            addNote(QStringLiteral("Project kick-off"));
        leave();
        EXPECT_EQ(stored(QStringLiteral("SELECT count(*) FROM ZAZ_PROJECT_INFO")), QStringLiteral("1"));
    }
    EXPECT_EQ(stored(QStringLiteral("SELECT json_extract(NOTES, '$.Notes[0].text') FROM ZAZ_PROJECT_INFO")),
        QStringLiteral("Project kick-off"));
    // The client record was not touched by the project visits.
    EXPECT_EQ(stored(QStringLiteral("SELECT COALESCE(NOTES, 'none') FROM ZAZ_CLIENT_INFO")), QStringLiteral("none"));
}

// The "Odd client" form has one column fed by a value list, and the program's lists are set to
// text that cannot be read, so building the form throws on entry. The error is shown in one
// dialog, the screen still becomes current, and the notes panel, which does not depend on the
// form, still takes and stores a note.
TEST_F(ClientInfoScreenTest, AFormThatCannotBeMadeIsReportedAndTheScreenStaysUsable)
{
    file->ClientInfo()->SetClassIdentifier(QStringLiteral("Odd client"));
    program->SetValueListValues(QStringLiteral("not a list"));
    enter(TViewEnum::ClientInfo);
    EXPECT_EQ(presentation.GetCurrentView(), TViewEnum::ClientInfo);
    ASSERT_EQ(dialogs.texts.size(), 1);
    EXPECT_TRUE(dialogs.texts[0].startsWith(QStringLiteral("Exception in CreateView: ")))
        << dialogs.texts[0].toStdString();
    addNote(QStringLiteral("Form missing, noted by hand"));
    kirn::Tap(frame->NavigationHeader1->btnLeft);
    QTRY_COMPARE(presentation.GetCurrentView(), TViewEnum::Home);
    EXPECT_EQ(stored(QStringLiteral("SELECT json_extract(NOTES, '$.Notes[0].text') FROM ZAZ_CLIENT_INFO")),
        QStringLiteral("Form missing, noted by hand"));
}

// The file is marked before entering. The form is disabled as a whole through its container, while
// adding notes stays possible on a finished file.
TEST_F(ClientInfoScreenTest, AFileMarkedDoneShowsTheFormDisabled)
{
    MarkFileAsDone(file);
    enter(TViewEnum::ClientInfo);
    EXPECT_FALSE(frame->layGeneratedContent->isEnabled());
    EXPECT_TRUE(frame->notesPanel->btnAddNote->isEnabled());
}

} // namespace
} // namespace kirn
