// The text and photo note dialogs on a real store: Done, and every way out but Cancel (a tap beside
// the dialog), changes only the text of one note (or of a recommended item's note in the measures)
// and commits; Cancel and a note that cannot be written write nothing.
#include "app/controls/veltrin_button.h"
#include "app/file_state_marks.h"
#include "attachments/notes_columns.h"
#include "attachments/notes_fixture.h"
#include "attachments/photo_display.h"
#include "attachments/sub_controller_photo_note.h"
#include "attachments/sub_controller_text_note.h"
#include "model/json/json_marshaller.h"
#include "model/model_registration.h"
#include "orm/area_item_text.h"
#include "proposal/measures_engine.h"

#include <QLabel>
#include <QPlainTextEdit>

using namespace kirn;

namespace {

// A notes document of two text notes and one photo note with fixed ids, authors and times.
QString notesDocument(const QString &photoPath = QStringLiteral("mobile://AB12.jpg"))
{
    TAreaItemNoteHelper helper;
    helper.FromJson(QString());
    helper.AddTextNote(QStringLiteral("H1"), QStringLiteral("first"));
    helper.AddTextNote(QStringLiteral("H2"), QStringLiteral("second"));
    helper.AddPhotoNote(QStringLiteral("H1"), QStringLiteral("x"), QStringLiteral("caption"));
    const QList<TAreaItemTextNote *> texts = helper.GetTextNotes();
    // The generated ids, authors and times are overwritten so the tests can compare exact values:
    // index 0 becomes N1 of 10 March, index 1 becomes N2 of 11 March. The JSON paths in the tests
    // count from 0, the ids from 1.
    for (int i = 0; i < texts.size(); ++i) {
        texts[i]->id = QStringLiteral("N%1").arg(i + 1);
        texts[i]->userID = QStringLiteral("U-%1").arg(i + 1);
        texts[i]->userName = QStringLiteral("Author %1").arg(i + 1);
        texts[i]->lastChangedDateTime = DateTime::fromParts(2025, 3, 10 + i, 8, 30, 15, 250);
    }
    TAreaItemPhotoNote *photo = helper.GetPhotoNotes().first();
    photo->id = QStringLiteral("P1");
    photo->photoPath = photoPath;
    photo->userid = QStringLiteral("U-9");
    photo->lastChangedDateTime = DateTime::fromParts(2024, 1, 2, 3, 4, 5, 6);
    photo->latitude = 47.5;
    photo->hasLocation = true;
    return helper.ToJson();
}

// Each test stores a column, fills a dialog's dto, presents the dialog on the host window, leaves
// it, and then reads the column back from the store.
class NoteDialogsTest : public NotesCase {
protected:
    // The dto must be filled before this call. The close callback is set before the dialog is
    // shown so that no close is missed, and the pending events are processed so the test finds the
    // dialog ready.
    template <typename Dialog> void present(Dialog &dialog)
    {
        dialog.SetOnClose([this] { ++closes; });
        dialog.Present(&host);
        QCoreApplication::processEvents();
    }

    // Counts the closes of all dialogs presented in one test; present() does not reset it, so a
    // test that loops over cases has to.
    int closes = 0;
};

TEST_F(NoteDialogsTest, DoneChangesOnlyTheTextOfTheNoteAndCommits)
{
    file->SetAreaItemNotes(notesDocument());
    app.SaveAnchor();
    // Reads from the database column and not from the file object, so a change that was never
    // committed would not be seen here.
    const auto field = [this](const char *path) {
        return stored(QStringLiteral("json_extract(AREA_ITEM_NOTES, '$.%1')").arg(QString::fromLatin1(path)));
    };
    // All that Done must leave alone: the other members of N2 (index 1) and the texts of the two
    // other notes. The text of N2 is left out because it is what changes.
    const QStringList kept = { "textNotes[1].id", "textNotes[1].hash", "textNotes[1].lastChangedDateTime",
        "textNotes[1].userID", "textNotes[1].userName", "textNotes[0].text", "photoNotes[0].text" };
    QStringList before;
    for (const QString &path : kept)
        before << field(path.toLatin1().constData());

    TSubControllerTextNote dialog;
    dialog.dto.target = TNotesTargetType::nttAreaItem;
    dialog.dto.jsonID = QStringLiteral("N2");
    dialog.dto.text = QStringLiteral("second");
    present(dialog);
    EXPECT_EQ(dialog.View()->lblTitle->text(), QStringLiteral("Text Note"));
    EXPECT_EQ(dialog.View()->Memo1->toPlainText(), QStringLiteral("second"));
    picture(&host, "text_note_dialog");
    // The line break checks that a text of several lines comes back from the JSON column
    // unchanged.
    dialog.View()->Memo1->setPlainText(QStringLiteral("boiler room\nsecond line"));
    click(dialog.View()->btnDone);

    EXPECT_EQ(closes, 1);
    EXPECT_TRUE(dialog.dto.isChanged);
    EXPECT_TRUE(dialogs.texts.isEmpty());
    EXPECT_EQ(field("textNotes[1].text"), QStringLiteral("boiler room\nsecond line"));
    QStringList after;
    for (const QString &path : kept)
        after << field(path.toLatin1().constData());
    EXPECT_EQ(after, before);
    // Pins one value literally, since two lists of empty strings would also be equal. Entry 2 is
    // the time of N2: day 10 + 1, 08:30:15 and 250 ms.
    EXPECT_EQ(before[2], QStringLiteral("2025-03-11T08:30:15.250Z"));

    // An emptied memo leaves the note in place with an empty text.
    TSubControllerTextNote again;
    again.dto.target = TNotesTargetType::nttAreaItem;
    again.dto.jsonID = QStringLiteral("N1");
    present(again);
    again.View()->Memo1->clear();
    click(again.View()->btnDone);
    EXPECT_EQ(field("textNotes[0].text"), QString());
    // N1 still at index 0 shows that the emptied note was neither removed nor moved.
    EXPECT_EQ(field("textNotes[0].id"), QStringLiteral("N1"));

    // A tap beside the dialog keeps what is typed, as Done does.
    TSubControllerTextNote beside;
    beside.dto.target = TNotesTargetType::nttAreaItem;
    beside.dto.jsonID = QStringLiteral("N1");
    present(beside);
    beside.View()->Memo1->setPlainText(QStringLiteral("typed before a tap beside"));
    tapOverlay(beside.Background());
    EXPECT_TRUE(beside.dto.isChanged);
    EXPECT_EQ(field("textNotes[0].text"), QStringLiteral("typed before a tap beside"));
}

TEST_F(NoteDialogsTest, WaysOutThatWriteNothing)
{
    // The way decides the note id, the read-only flag and the button for each row; only
    // CancelButton uses Cancel, the others press Done and must still write nothing.
    enum class Way { CancelButton, DoneReadOnly, DoneMissingNote, DoneUnreadable };
    const struct {
        const char *what;
        Way way;
        QString column;
        QStringList messages;
    } table[] = {
        { "cancel", Way::CancelButton, notesDocument(), {} },
        { "read-only", Way::DoneReadOnly, notesDocument(), {} },
        { "note gone", Way::DoneMissingNote, notesDocument(), { kNoteNoLongerExistsMessage } },
        { "unreadable column", Way::DoneUnreadable, QStringLiteral("{\"textNotes\":[{\"id\":\"N1\","),
            { kUnreadableNotesMessage } },
    };
    for (const auto &c : table) {
        SCOPED_TRACE(c.what);
        file->SetFileNotes(c.column);
        app.SaveAnchor();
        const QString before = stored(QStringLiteral("FILE_NOTES"));
        // Messages, log and close count add up over the whole test, so each row starts by emptying
        // them; the log lines taken here are dropped on purpose.
        dialogs.texts.clear();
        cases.folder.takeLog();
        closes = 0;

        TSubControllerTextNote dialog;
        dialog.dto.target = TNotesTargetType::nttFile;
        // The document holds only N1 and N2, so N7 is a note that is gone. The unreadable column
        // is opened with N1, whose id does occur in the cut-off text, so its message is about the
        // reading and not about a missing note.
        dialog.dto.jsonID = c.way == Way::DoneMissingNote ? QStringLiteral("N7") : QStringLiteral("N1");
        dialog.dto.isReadOnly = c.way == Way::DoneReadOnly;
        // Starts as true so that the false expected below proves the dialog resets the flag, and
        // is not just its initial value.
        dialog.dto.isChanged = true;
        present(dialog);
        EXPECT_EQ(dialog.View()->Memo1->isReadOnly(), c.way == Way::DoneReadOnly);
        // A read-only memo refuses only the user's input, not setPlainText. So in the read-only
        // row too the memo differs from the stored note when Done is pressed.
        dialog.View()->Memo1->setPlainText(QStringLiteral("changed"));
        switch (c.way) {
        case Way::CancelButton:
            click(dialog.View()->btnCancel);
            break;
        default:
            click(dialog.View()->btnDone);
            break;
        }
        // The dialog closes in every row, also when the note could not be written; it does not
        // stay open after the message.
        EXPECT_EQ(closes, 1);
        EXPECT_FALSE(dialog.dto.isChanged);
        EXPECT_EQ(dialogs.texts, c.messages);
        EXPECT_EQ(stored(QStringLiteral("FILE_NOTES")), before);
        // Compared with a bool instead of just expected, so the three other rows also check that
        // the line is absent.
        EXPECT_EQ(StoreFolder::contains(cases.folder.takeLog(), QStringLiteral("Invalid JSON in column FileNotes")),
            c.way == Way::DoneUnreadable);
    }
}

TEST_F(NoteDialogsTest, ARecommendedItemsNoteLandsInTheMeasures)
{
    RegisterModelClasses();
    TIBF_AreaItem recommended;
    recommended.SetName(QStringLiteral("LED Panel 2x4"));
    // Base64 text may be broken into lines, and a raw line break inside a JSON string is invalid,
    // so both characters are taken out before the text goes into the column.
    const QString itemText = AreaItemToJSONBase64(&recommended).remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));
    file->SetFileMeasures(QStringLiteral(R"({"items":[{"id":"C1","transformations":[
        {"id":"T1","operation":"add","actionV1":{"note":"ceiling","jsonObject":"%1"}}]}]})")
                              .arg(itemText));
    app.SaveAnchor();
    TMeasuresEngine engine;
    // The engine is given the file only after the measures are in place. It is declared before the
    // dialogs that hold a pointer to it, so it outlives them.
    engine.SetFile(file);

    TSubControllerTextNote dialog;
    dialog.dto.target = TNotesTargetType::nttRecommendedItem;
    dialog.dto.me = &engine;
    // A recommended item's note is found by its measure and its transformation, not by a jsonID as
    // the notes in the notes columns are.
    dialog.dto.measureID = QStringLiteral("C1");
    dialog.dto.tranformationID = QStringLiteral("T1");
    dialog.dto.text = QStringLiteral("ceiling");
    present(dialog);
    dialog.View()->Memo1->setPlainText(QStringLiteral("ceiling, 12 ft"));
    click(dialog.View()->btnDone);

    EXPECT_TRUE(dialog.dto.isChanged);
    EXPECT_EQ(stored(QStringLiteral("json_extract(FILE_MEASURES, '$.items[0].transformations[0].actionV1.note')")),
        QStringLiteral("ceiling, 12 ft"));
    // The note must not land in a notes column as well. ifnull tells a column that is still NULL
    // from one that was written with an empty text.
    for (const char *column : { "FILE_NOTES", "AREA_NOTES", "AREA_ITEM_NOTES" })
        EXPECT_EQ(
            stored(QStringLiteral("ifnull(%1, '<null>')").arg(QString::fromLatin1(column))), QStringLiteral("<null>"));

    // A transformation that is gone: the message, nothing reported as changed.
    TSubControllerTextNote gone;
    // The copied dto brings along isChanged as true from the first dialog, so the false below has
    // to be set by this one.
    gone.dto = dialog.dto;
    gone.dto.tranformationID = QStringLiteral("T9");
    present(gone);
    click(gone.View()->btnDone);
    EXPECT_FALSE(gone.dto.isChanged);
    // The list was not cleared since the test began, so a single entry also shows that the first
    // dialog raised no message.
    EXPECT_EQ(dialogs.texts, QStringList({ kNoteNoLongerExistsMessage }));
}

// Looking is not editing: Done on a note whose text was left as it was keeps the notes column and
// the measures as they were spelt (by the server here), and marks nothing.
TEST_F(NoteDialogsTest, DoneOnAnUnchangedNoteWritesNothingAndMarksNothing)
{
    RegisterModelClasses();
    AddFileToFileStateList(file);
    TIBF_AreaItem recommended;
    recommended.SetName(QStringLiteral("LED Panel 2x4"));
    const QString itemText = AreaItemToJSONBase64(&recommended).remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));
    // The blanks after colons and commas matter: a document parsed and written again with other
    // spacing would hold the same notes but fail the comparison of the column text.
    file->SetAreaItemNotes(QStringLiteral(R"({"photoNotes": [{"id": "P1", "hash": "H1", "text": "caption", )"
                                          R"("photoPath": "portal://AB12.jpg"}], )"
                                          R"("textNotes": [{"id": "N1", "hash": "H1", "text": "first"}]})"));
    file->SetFileMeasures(
        QStringLiteral(R"({"items": [{"id": "C1", "transformations": [{"id": "T1", )"
                       R"("operation": "add", "actionV1": {"note": "ceiling", "jsonObject": "%1"}}]}]})")
            .arg(itemText));
    app.SaveAnchor();
    // Clears the mark after the columns are set, so that a mark found at the end can only come
    // from the dialogs.
    FindFileStateObjectForFile(file)->SetIsModified(false);
    app.SaveAnchor();
    // Both columns are filled above; in SQL a NULL in either would make the joined text NULL and
    // the comparison meaningless.
    const QString before = stored(QStringLiteral("AREA_ITEM_NOTES || FILE_MEASURES"));
    TMeasuresEngine engine;
    engine.SetFile(file);

    TSubControllerTextNote text;
    text.dto.target = TNotesTargetType::nttAreaItem;
    text.dto.jsonID = QStringLiteral("N1");
    text.dto.text = QStringLiteral("first");
    present(text);
    click(text.View()->btnDone);
    TSubControllerPhotoNote photo;
    photo.dto.target = TPhotoNotesTargetType::nttAreaItem;
    photo.dto.jsonID = QStringLiteral("P1");
    photo.dto.photoPath = QStringLiteral("portal://AB12.jpg");
    photo.dto.text = QStringLiteral("caption");
    present(photo);
    click(photo.View()->btnDone);
    TSubControllerTextNote recommendation;
    recommendation.dto.target = TNotesTargetType::nttRecommendedItem;
    recommendation.dto.me = &engine;
    recommendation.dto.measureID = QStringLiteral("C1");
    recommendation.dto.tranformationID = QStringLiteral("T1");
    recommendation.dto.text = QStringLiteral("ceiling");
    present(recommendation);
    click(recommendation.View()->btnDone);

    EXPECT_EQ(closes, 3);
    EXPECT_TRUE(dialogs.texts.isEmpty()) << dialogs.texts.join(QLatin1Char('|')).toStdString();
    // Saves once more before reading, so a change that a dialog made to the file object without
    // committing it would show up too.
    app.SaveAnchor();
    EXPECT_EQ(stored(QStringLiteral("AREA_ITEM_NOTES || FILE_MEASURES")), before);
    EXPECT_FALSE(IsFileMarkedAsChanged(file));
}

TEST_F(NoteDialogsTest, PhotoNoteCaptionChangesAndThePhotoStaysAsWritten)
{
    const QString photo = writePhoto(QStringLiteral("AB12.jpg"), QSize(320, 240));
    const QByteArray sha = Sha256OfFile(photo);
    file->SetAreaNotes(notesDocument());
    app.SaveAnchor();
    const QString photoBefore = stored(QStringLiteral("json_extract(AREA_NOTES, '$.photoNotes[0]')"));

    TSubControllerPhotoNote dialog;
    dialog.dto.target = TPhotoNotesTargetType::nttArea;
    dialog.dto.jsonID = QStringLiteral("P1");
    dialog.dto.photoPath = QStringLiteral("mobile://AB12.jpg");
    dialog.dto.text = QStringLiteral("caption");
    present(dialog);
    EXPECT_EQ(dialog.View()->imgPhoto->Picture().size(), QSize(320, 240));
    picture(&host, "photo_note_dialog");
    dialog.View()->Memo1->setPlainText(QStringLiteral("meter, east wall"));
    click(dialog.View()->btnDone);

    EXPECT_TRUE(dialog.dto.isChanged);
    QString expected = photoBefore;
    // The expected note is the earlier one with only its caption replaced, so id, path, author,
    // time and location are all compared. SQLite returns the extracted object without blanks,
    // which is why the pattern has none.
    expected.replace(QStringLiteral("\"text\":\"caption\""), QStringLiteral("\"text\":\"meter, east wall\""));
    EXPECT_EQ(stored(QStringLiteral("json_extract(AREA_NOTES, '$.photoNotes[0]')")), expected);
    EXPECT_EQ(Sha256OfFile(photo), sha);
}

TEST_F(NoteDialogsTest, PhotosThatCannotBeShownLeaveAnEmptyPicture)
{
    QFile notAnImage(QDir(GetPhotoPath()).filePath(QStringLiteral("note.jpg")));
    ASSERT_TRUE(notAnImage.open(QIODevice::WriteOnly));
    notAnImage.write("plain text, not a picture");
    // Closed before any dialog opens, so the bytes are on disk and not still in the buffer.
    notAnImage.close();
    // This photo does exist, so the reference to it through a parent folder in the table must be
    // turned down for its form, not because the file is missing.
    writePhoto(QStringLiteral("outside.jpg"));
    const struct {
        const char *reference;
        // Only a file that is there but cannot be decoded is logged; a missing file, a path with a
        // parent folder and an empty reference leave the picture empty without that line.
        bool logged;
    } table[] = {
        { "mobile://note.jpg", true },
        { "portal://missing.jpg", false },
        { "mobile://../Photos/outside.jpg", false },
        { "", false },
    };
    for (const auto &c : table) {
        SCOPED_TRACE(c.reference);
        cases.folder.takeLog();
        TSubControllerPhotoNote dialog;
        dialog.dto.photoPath = QString::fromLatin1(c.reference);
        present(dialog);
        EXPECT_TRUE(dialog.View()->imgPhoto->Picture().isNull());
        EXPECT_EQ(StoreFolder::contains(cases.folder.takeLog(), QStringLiteral("cannot be shown")), c.logged);
    }
}

TEST_F(NoteDialogsTest, ALargePhotoIsShownScaledDownAndLeftAsItWas)
{
    const QString path = writePhoto(QStringLiteral("BIG.jpg"), QSize(6000, 4000), Qt::darkCyan);
    const QByteArray sha = Sha256OfFile(path);
    TSubControllerPhotoNote dialog;
    dialog.dto.photoPath = QStringLiteral("mobile://BIG.jpg");
    present(dialog);
    const QSize shown = dialog.View()->imgPhoto->Picture().size();
    // The longer side is brought down to the limit and the 3:2 shape is kept: a limit of 1500
    // would give 1500 by 1000. The multiplication has to come first, as 2 / 3 alone is 0 in
    // integers.
    EXPECT_EQ(shown, QSize(kPhotoDisplaySide, kPhotoDisplaySide * 2 / 3));
    EXPECT_EQ(Sha256OfFile(path), sha);
}

} // namespace
