// The file notes dialog on a real store: stored notes edited in the memo, notes added with the
// plus glyph or by leaving the memo, pending notes dropped again, Done and Cancel, and a notes
// column that does not read.
#include "app/controls/veltrin_button.h"
#include "app/file_state_marks.h"
#include "attachments/notes_columns.h"
#include "attachments/notes_fixture.h"
#include "attachments/sub_controller_file_notes.h"
#include "fixtures/qt_print.h"
#include "fixtures/settle_timers.h"
#include "fixtures/tap.h"

#include <QDeadlineTimer>
#include <QLabel>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTableWidget>
#include <QTextCursor>
#include <QTimer>

#include <algorithm>
#include <functional>

using namespace kirn;

namespace {

class FileNotesTest : public NotesCase {
protected:
    FileNotesTest()
    {
        host.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&host));
    }

    // Two stored notes with fixed ids, authors and times.
    void storeTwoNotes()
    {
        TAreaItemNoteHelper helper;
        helper.FromJson(QString());
        helper.AddTextNote(QString(), QStringLiteral("gas meter outside"));
        helper.AddTextNote(QString(), QStringLiteral("attic not reachable"));
        int n = 0;
        for (TAreaItemTextNote *note : helper.GetTextNotes()) {
            ++n;
            note->id = QStringLiteral("N%1").arg(n);
            note->userID = QStringLiteral("U-%1").arg(n);
            note->userName = QStringLiteral("Author %1").arg(n);
            note->lastChangedDateTime = DateTime::fromParts(2025, 2, n, 9, 0, 0, 125);
        }
        file->SetFileNotes(helper.ToJson());
        app.SaveAnchor();
    }

    void open()
    {
        dialog = std::make_unique<TSubControllerFileNotes>();
        dialog->dto.title = QStringLiteral("Acme Bakery");
        dialog->SetOnClose([this] { ++closes; });
        dialog->Present(&host);
        QCoreApplication::processEvents();
    }

    QTableWidget *grid() const { return dialog->View()->sgNotes; }
    QPlainTextEdit *memo() const { return dialog->View()->Memo1; }
    QString cell(int row, int column) const
    {
        const QTableWidgetItem *item = grid()->item(row, column);
        return item ? item->text() : QString();
    }
    QStringList rows() const
    {
        QStringList result;
        for (int row = 0; row < grid()->rowCount(); ++row)
            result << TSubControllerFileNotes::GlyphOf(grid(), row) + QLatin1Char(' ') + cell(row, 1);
        return result;
    }
    void clickCell(int row, int column)
    {
        const QRect rect = grid()->visualRect(grid()->model()->index(row, column));
        kirn::Tap(grid()->viewport(), rect.center());
        settle();
    }
    // Lets the dialog's deferred rebuild run, however slow the machine: until none of its timers waits.
    void settle()
    {
        QTest::qWait(20);
        QDeadlineTimer deadline(10000);
        const auto waiting = [this] {
            const QList<QTimer *> timers = dialog->findChildren<QTimer *>();
            return std::any_of(timers.begin(), timers.end(), [](const QTimer *timer) { return timer->isActive(); });
        };
        while (waiting() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    // Types into the memo and leaves it for the grid.
    void typeAndLeave(const QString &text)
    {
        memo()->setFocus();
        QCoreApplication::processEvents();
        memo()->setPlainText(text);
        grid()->setFocus();
        QCoreApplication::processEvents();
    }
    QString note(int index, const char *field)
    {
        return stored(
            QStringLiteral("json_extract(FILE_NOTES, '$.textNotes[%1].%2')").arg(index).arg(QLatin1String(field)));
    }

    std::unique_ptr<TSubControllerFileNotes> dialog;
    int closes = 0;
};

TEST_F(FileNotesTest, TypingAfterThePlusGlyphReplacesNewNoteAndANoteWithoutADateShowsNone)
{
    // A note that came without a time stamp: day 0 is no date anybody wrote.
    TAreaItemNoteHelper helper;
    helper.FromJson(QString());
    helper.AddTextNote(QString(), QStringLiteral("meter room locked"));
    helper.GetTextNotes().first()->lastChangedDateTime = DateTime();
    file->SetFileNotes(helper.ToJson());
    app.SaveAnchor();
    open();
    EXPECT_EQ(cell(0, 1), QStringLiteral("meter room locked"));
    EXPECT_EQ(cell(0, 2), QString());

    Tap(grid()->viewport(), grid()->visualRect(grid()->model()->index(1, 0)).center());
    settle();
    EXPECT_EQ(memo()->toPlainText(), QStringLiteral("New Note"));
    // The keys go to the memo, whose "New Note" they replace.
    EXPECT_EQ(QApplication::focusWidget(), memo());
    QTest::keyClicks(memo(), QStringLiteral("Garage door"));
    EXPECT_EQ(memo()->toPlainText(), QStringLiteral("Garage door"));
    grid()->setFocus();
    QCoreApplication::processEvents();
    EXPECT_EQ(rows(), QStringList({ "0 meter room locked", "0 Garage door", "1 " }));
}

// The default words of a note just added give way to the first thing typed, also after a tap into
// the memo put the cursor behind them.
TEST_F(FileNotesTest, TypingAfterThePlusGlyphAndATapIntoTheMemoReplacesNewNote)
{
    AddFileToFileStateList(file);
    open();
    clickCell(0, 0);
    ASSERT_EQ(memo()->toPlainText(), QStringLiteral("New Note"));
    Tap(memo(), QPoint(memo()->width() - 20, memo()->height() / 2));
    QTest::keyClicks(memo(), QStringLiteral("A note from Ina"));
    EXPECT_EQ(memo()->toPlainText(), QStringLiteral("A note from Ina"));
    clickCell(0, 2);
    EXPECT_EQ(rows(), QStringList({ "0 A note from Ina", "1 " }));
    Tap(dialog->View()->btnDone);
    EXPECT_EQ(note(0, "text"), QStringLiteral("A note from Ina"));
    EXPECT_TRUE(IsFileMarkedAsChanged(file));
}

// A stored note read in the memo (tapped, tapped into, left for the list) and closed by Done is no
// change: its text stays as it came, CR LF and no-break space included, the column byte for byte and
// the file unmarked. A typed change is stored.
TEST_F(FileNotesTest, AStoredNoteReadInTheMemoAndLeftByDoneKeepsItsText)
{
    AddFileToFileStateList(file);
    const char *const columns[] = {
        // As the test server sends it.
        R"({"photoNotes": [], "textNotes": [{"hash": "", "text": "Customer asks for a quote before June"}]})",
        // What a server may send: CR LF and a no-break space.
        "{\"photoNotes\":[],\"textNotes\":[{\"hash\":\"\",\"text\":\"Gate code 1234\\r\\nRing twice\\u00a0please\"}]}",
    };
    for (const char *column : columns) {
        SCOPED_TRACE(column);
        file->SetFileNotes(QString::fromUtf8(column));
        app.SaveAnchor();
        FindFileStateObjectForFile(file)->SetIsModified(false);
        app.SaveAnchor();
        const QString before = stored(QStringLiteral("quote(FILE_NOTES)"));
        open();
        clickCell(0, 1);
        Tap(memo());
        clickCell(0, 2);
        Tap(dialog->View()->btnDone);
        app.SaveAnchor();
        EXPECT_EQ(stored(QStringLiteral("quote(FILE_NOTES)")), before);
        EXPECT_FALSE(IsFileMarkedAsChanged(file));
    }

    open();
    clickCell(0, 1);
    Tap(memo());
    memo()->moveCursor(QTextCursor::End);
    QTest::keyClicks(memo(), QStringLiteral(" at the back"));
    clickCell(0, 2);
    Tap(dialog->View()->btnDone);
    // The changed note is stored as the memo has it.
    EXPECT_EQ(note(0, "text"), QStringLiteral("Gate code 1234\nRing twice please at the back"));
    EXPECT_TRUE(IsFileMarkedAsChanged(file));
}

TEST_F(FileNotesTest, ANoteAsTheServerSendsItIsWrittenBackWithoutInventedMembers)
{
    // The server's notes carry neither id, author nor time; a null time is no time either, and
    // goes back as the null it came as.
    const struct {
        const char *column;
        const char *written;
    } cases[] = {
        { R"({"photoNotes":[],"textNotes":[{"hash":"","text":"Customer asks for a quote"}]})",
            R"({"photoNotes":[],"textNotes":[{"hash":"","text":"Customer asks for a quote before June"}]})" },
        { R"({"photoNotes":[],"textNotes":[{"hash":"","text":"Customer asks for a quote","lastChangedDateTime":null}]})",
            R"({"photoNotes":[],"textNotes":[{"hash":"","text":"Customer asks for a quote before June",)"
            R"("lastChangedDateTime":null}]})" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.column);
        file->SetFileNotes(QString::fromUtf8(c.column));
        app.SaveAnchor();
        open();
        EXPECT_EQ(cell(0, 2), QString());
        clickCell(0, 1);
        typeAndLeave(QStringLiteral("Customer asks for a quote before June"));
        kirn::Tap(dialog->View()->btnDone);
        EXPECT_EQ(stored(QStringLiteral("FILE_NOTES")), QString::fromUtf8(c.written));
    }
}

// Looking is not editing: a note looked at in the memo and left by Done with nothing typed keeps
// the column's own text, in whatever spelling it came ("null" and empty included), and the file
// unmarked; a typed change marks it.
TEST_F(FileNotesTest, DoneWithNothingTypedKeepsTheColumnsTextAndTheFileUnmarked)
{
    AddFileToFileStateList(file);
    const char *const columns[] = {
        R"({"photoNotes": [], "textNotes": [{"hash": "", "text": "Customer asks for a quote before June"}]})",
        "null",
        "",
    };
    for (const char *column : columns) {
        SCOPED_TRACE(column);
        file->SetFileNotes(QString::fromUtf8(column));
        app.SaveAnchor();
        FindFileStateObjectForFile(file)->SetIsModified(false);
        app.SaveAnchor();
        const QString before = stored(QStringLiteral("quote(FILE_NOTES)"));
        closes = 0;
        open();
        if (grid()->rowCount() > 1) {
            clickCell(0, 1);
            typeAndLeave(memo()->toPlainText());
        }
        kirn::Tap(dialog->View()->btnDone);
        EXPECT_EQ(closes, 1);
        app.SaveAnchor();
        EXPECT_EQ(stored(QStringLiteral("quote(FILE_NOTES)")), before);
        EXPECT_FALSE(IsFileMarkedAsChanged(file));
    }

    file->SetFileNotes(QString::fromUtf8(columns[0]));
    app.SaveAnchor();
    open();
    clickCell(0, 1);
    typeAndLeave(QStringLiteral("Quote sent"));
    kirn::Tap(dialog->View()->btnDone);
    EXPECT_EQ(note(0, "text"), QStringLiteral("Quote sent"));
    EXPECT_TRUE(IsFileMarkedAsChanged(file));
}

TEST_F(FileNotesTest, ThePlusGlyphAddsANoteThatTheMemoThenEdits)
{
    open();
    EXPECT_EQ(dialog->View()->lblTitle->text(), QStringLiteral("Notes for Acme Bakery"));
    EXPECT_EQ(rows(), QStringList({ "1 " }));
    clickCell(0, 0);
    EXPECT_EQ(memo()->toPlainText(), QStringLiteral("New Note"));
    EXPECT_EQ(rows(), QStringList({ "0 New Note", "1 " }));
    typeAndLeave(QStringLiteral("boiler in basement"));
    typeAndLeave(QStringLiteral("boiler in basement, 1998"));
    EXPECT_EQ(rows(), QStringList({ "0 boiler in basement, 1998", "1 " }));
    EXPECT_EQ(cell(0, 3), QString());
    picture(&host, "file_notes_dialog");
    kirn::Tap(dialog->View()->btnDone);

    EXPECT_EQ(closes, 1);
    EXPECT_EQ(stored(QStringLiteral("json_array_length(FILE_NOTES, '$.textNotes')")), QStringLiteral("1"));
    EXPECT_EQ(note(0, "text"), QStringLiteral("boiler in basement, 1998"));
    EXPECT_EQ(note(0, "hash"), QString());
    EXPECT_EQ(note(0, "userID"), QStringLiteral("U-7"));
    EXPECT_EQ(note(0, "userName"), QStringLiteral("Ada Inspector"));
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\{[0-9A-F-]{36}\\}$")).match(note(0, "id")).hasMatch());
}

// A note still being typed in the memo (the focus still there) is kept by every way out that moves
// no focus, as Done keeps it: a tap beside the dialog, the device's back key or the window's close
// (which leave it as DoLeave does); Cancel keeps nothing.
TEST_F(FileNotesTest, ANoteBeingTypedIsKeptByEveryWayOutButCancel)
{
    const struct {
        const char *way;
        std::function<void(TSubControllerFileNotes &)> leave;
        const char *stored;
    } ways[] = {
        { "a tap beside", [](TSubControllerFileNotes &d) { kirn::Tap(d.Background(), QPoint(3, 3)); },
            "boiler in basement" },
        { "the back key or the window's close", [](TSubControllerFileNotes &d) { d.DoLeave(); },
            "boiler in basement" },
        { "Cancel", [](TSubControllerFileNotes &d) { kirn::Tap(d.View()->btnCancel); }, "" },
    };
    for (const auto &c : ways) {
        SCOPED_TRACE(c.way);
        file->SetFileNotes(Nullable<QString>());
        app.SaveAnchor();
        closes = 0;
        open();
        clickCell(0, 0);
        QTest::keyClicks(memo(), QStringLiteral("boiler in basement"));
        ASSERT_TRUE(memo()->hasFocus());
        c.leave(*dialog);
        EXPECT_EQ(closes, 1);
        EXPECT_EQ(note(0, "text"), QString::fromLatin1(c.stored));
    }
}

TEST_F(FileNotesTest, LeavingTheMemoTwiceWithoutARowAddsOneNote)
{
    storeTwoNotes();
    open();
    typeAndLeave(QStringLiteral("roof leaks"));
    typeAndLeave(QStringLiteral("roof leaks at the chimney"));
    EXPECT_EQ(
        rows(), QStringList({ "0 gas meter outside", "0 attic not reachable", "0 roof leaks at the chimney", "1 " }));
    // Pending notes show no date and are not read-only; stored ones show both.
    EXPECT_EQ(cell(0, 3), QStringLiteral("X"));
    EXPECT_EQ(cell(0, 2), QLocale().toString(QDate(2025, 2, 1), QLocale::ShortFormat));
    EXPECT_EQ(cell(2, 2) + cell(2, 3), QString());
    kirn::Tap(dialog->View()->btnDone);
    EXPECT_EQ(stored(QStringLiteral("json_array_length(FILE_NOTES, '$.textNotes')")), QStringLiteral("3"));
    EXPECT_EQ(note(2, "text"), QStringLiteral("roof leaks at the chimney"));
}

TEST_F(FileNotesTest, AStoredNoteChangesOnlyItsTextOnDoneAndNothingOnCancel)
{
    for (const bool done : { false, true }) {
        SCOPED_TRACE(done ? "done" : "cancel");
        storeTwoNotes();
        const QString before = stored(QStringLiteral("FILE_NOTES"));
        dialogs.texts.clear();
        open();
        clickCell(1, 1);
        EXPECT_EQ(memo()->toPlainText(), QStringLiteral("attic not reachable"));
        typeAndLeave(QStringLiteral("attic reachable from the garage"));
        EXPECT_EQ(cell(1, 1), QStringLiteral("attic reachable from the garage"));
        kirn::Tap(done ? dialog->View()->btnDone : dialog->View()->btnCancel);
        if (!done) {
            EXPECT_EQ(stored(QStringLiteral("FILE_NOTES")), before);
            continue;
        }
        EXPECT_EQ(note(1, "text"), QStringLiteral("attic reachable from the garage"));
        EXPECT_EQ(note(1, "id"), QStringLiteral("N2"));
        EXPECT_EQ(note(1, "userID"), QStringLiteral("U-2"));
        EXPECT_EQ(note(1, "userName"), QStringLiteral("Author 2"));
        EXPECT_EQ(note(1, "lastChangedDateTime"), QStringLiteral("2025-02-02T09:00:00.125Z"));
        EXPECT_EQ(note(0, "text"), QStringLiteral("gas meter outside"));
    }
}

// A stored note is removed with its minus glyph once the person said yes, the server's own note
// (it has no identifier) as any; the column loses it on Done only, and "No" or Cancel keep it.
TEST_F(FileNotesTest, AStoredNoteIsRemovedOnDoneAfterAYes)
{
    AddFileToFileStateList(file);
    struct Case {
        const char *name;
        QMessageBox::StandardButton answer;
        bool done;
        const char *left; // the texts of the column's notes afterwards
    };
    const Case cases[] = {
        { "yes and done", QMessageBox::Yes, true, "attic not reachable|Customer asks for a quote before June" },
        { "no", QMessageBox::No, true, "gas meter outside|attic not reachable|Customer asks for a quote before June" },
        { "yes and cancel", QMessageBox::Yes, false,
            "gas meter outside|attic not reachable|Customer asks for a quote before June" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        storeTwoNotes();
        // And the server's note, as the server sends it.
        TAreaItemNoteHelper helper;
        helper.FromJson(file->FileNotes().valueOrDefault());
        QString column = helper.ToJson();
        column.replace(
            QStringLiteral("]}"), QStringLiteral(R"(,{"hash":"","text":"Customer asks for a quote before June"}]})"));
        file->SetFileNotes(column);
        app.SaveAnchor();
        FindFileStateObjectForFile(file)->SetIsModified(false);
        app.SaveAnchor();
        dialogs.texts.clear();
        dialogs.answer = c.answer;
        open();
        clickCell(0, 0);
        EXPECT_EQ(dialogs.texts, QStringList({ "Remove the note \"gas meter outside\"?" }));
        if (c.answer == QMessageBox::Yes) {
            EXPECT_EQ(
                rows(), QStringList({ "0 attic not reachable", "0 Customer asks for a quote before June", "1 " }));
        }
        kirn::Tap(c.done ? dialog->View()->btnDone : dialog->View()->btnCancel);
        EXPECT_EQ(stored(QStringLiteral("(SELECT group_concat(json_extract(value, '$.text'), '|') FROM "
                                        "json_each(FILE_NOTES, '$.textNotes'))")),
            QString::fromLatin1(c.left));
        EXPECT_EQ(IsFileMarkedAsChanged(file), c.answer == QMessageBox::Yes && c.done);
        if (c.answer == QMessageBox::Yes && c.done) {
            EXPECT_EQ(note(0, "id"), QStringLiteral("N2")) << "the other notes keep their own";
        }
    }
    // The server's note too.
    dialogs.answer = QMessageBox::Yes;
    open();
    clickCell(2, 0);
    kirn::Tap(dialog->View()->btnDone);
    EXPECT_EQ(stored(QStringLiteral("(SELECT group_concat(json_extract(value, '$.text'), '|') FROM "
                                    "json_each(FILE_NOTES, '$.textNotes'))")),
        QStringLiteral("gas meter outside|attic not reachable"));
}

TEST_F(FileNotesTest, APendingNoteCanBeDroppedAgain)
{
    storeTwoNotes();
    const QString before = stored(QStringLiteral("FILE_NOTES"));
    open();
    clickCell(2, 0);
    EXPECT_EQ(grid()->rowCount(), 4);
    clickCell(2, 0);
    EXPECT_EQ(memo()->toPlainText(), QString());
    EXPECT_EQ(rows(), QStringList({ "0 gas meter outside", "0 attic not reachable", "1 " }));
    EXPECT_TRUE(dialogs.texts.isEmpty());
    kirn::Tap(dialog->View()->btnDone);
    EXPECT_EQ(stored(QStringLiteral("FILE_NOTES")), before);
}

TEST_F(FileNotesTest, ANullColumnReadsEmptyAndAnUnreadableOneIsLeftAlone)
{
    file->SetFileNotes(QStringLiteral("NULL"));
    app.SaveAnchor();
    open();
    EXPECT_EQ(rows(), QStringList({ "1 " }));
    kirn::Tap(dialog->View()->btnCancel);
    EXPECT_EQ(file->FileNotes().valueOrDefault(), QStringLiteral("NULL")) << "looking writes nothing";

    const QString broken = QStringLiteral("{\"textNotes\":[{\"id\":");
    file->SetFileNotes(broken);
    app.SaveAnchor();
    cases.folder.takeLog();
    closes = 0;
    open();
    SettleTimers(20, [&] { return closes == 1; });
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(dialogs.texts, QStringList({ kUnreadableNotesMessage }));
    EXPECT_EQ(stored(QStringLiteral("FILE_NOTES")), broken);
    EXPECT_TRUE(StoreFolder::contains(cases.folder.takeLog(), QStringLiteral("Invalid JSON in column FileNotes")));
}

} // namespace
