// The notes summary screen on a real store, reached through the program's composition: the rows
// of all three notes columns and of the recommended items in their fixed order with their context
// lines, the counts while searching, "View" changing a caption or a recommended item's note with
// the search kept, and columns that do not read.
#include "app/controls/icon_font.h"
#include "app/controls/navigation_header.h"
#include "app/controls/search_header.h"
#include "app/controls/veltrin_button.h"
#include "app/controls/veltrin_edit.h"
#include "app/presentation_controller.h"
#include "app/screen_frames.h"
#include "attachments/controller_notes_summary.h"
#include "attachments/measures_and_notes.h"
#include "attachments/notes_fixture.h"
#include "attachments/photo_display.h"
#include "attachments/sub_controller_photo_note.h"
#include "attachments/sub_controller_text_note.h"
#include "components/list_item_object.h"
#include "components/list_view.h"
#include "components/list_view_item.h"
#include "components/multi_detail_objects.h"
#include "composition/program_composition.h"
#include "fixtures/settle_timers.h"
#include "fixtures/tap.h"
#include "helpers/guid_text.h"
#include "model/model_registration.h"
#include "orm/area_item_text.h"

#include <QLabel>
#include <QLocale>
#include <QPlainTextEdit>

using namespace kirn;

namespace {

// Fixed so that the area note, the recommendation's photo note and the kitchen area agree:
// fillFile gives this id to the area with SetCompareID and writes its text form as the key of the
// notes.
const QUuid kKitchenID(QStringLiteral("{5A5A5A5A-0000-4000-8000-00000000000A}"));

// Formats with the default locale, so the expected context lines follow the machine the test runs
// on instead of fixing one date pattern.
QString shortDate(int year, int month, int day)
{
    return QLocale().toString(QDate(year, month, day), QLocale::ShortFormat);
}

// Runs the real screen over the store of NotesCase. A test fills the note columns, calls enter(),
// and then works through what a user sees: row texts, context lines, the count label, the search
// box and the "View" buttons. Stored values are read back with stored(), which opens a connection
// of its own.
class NotesSummaryTest : public NotesCase {
protected:
    // The order matters: the model classes and the Home controller are registered before the
    // screen is made, the screen exists before InitializeControllers runs, and Home is presented
    // last so that enter() arrives from another view.
    NotesSummaryTest()
    {
        RegisterIconFont();
        RegisterModelClasses();
        presentation.RegisterViewController(TViewEnum::Home, &home);
        // The cast is unchecked, so the MeasuresAndNotes maker has to produce a TMeasuresAndNotes.
        // The frame gets the host widget of NotesCase as its parent.
        frame = static_cast<TMeasuresAndNotes *>(
            ScreenFrameMakers().at(TViewEnum::MeasuresAndNotes)(&host, presentation));
        // The screen fills its window, upright as on a tablet.
        host.resize(768, 1024);
        frame->resize(768, 1024);
        frame->show();
        presentation.InitializeControllers();
        presentation.PresentView(TViewEnum::Home);
        app.currentNoteTarget = TNoteTarget::AllInFileTarget;
    }
    // This body runs before members and base are torn down, so the screen frames are cleared while
    // the controllers, the store and the host widget still exist.
    ~NotesSummaryTest() override { ClearScreenFrames(); }

    // Notes in all three columns and one recommended item's note; the boiler's photo is a file.
    void fillFile()
    {
        // Makes seven rows: three from the item notes, two from the file notes, one from the area
        // notes and one from the measures. Each column gets its own date, so a context line also
        // shows which column its note came from.
        TIBF_Area *kitchen = cases.newArea(file, QStringLiteral("Kitchen"));
        kitchen->SetCompareID(kKitchenID);
        TIBF_AreaItem *boiler = cases.newItem(kitchen, QStringLiteral("Boiler"));
        boiler->SetAreaItemHashID(QStringLiteral("H-BOILER"));
        app.SaveAnchor();
        // Read back after saving instead of repeating the literal, so that the photo note is keyed
        // by the hash the item really holds.
        const QString boilerHash = boiler->AreaItemHashID();

        TAreaItemNoteHelper items;
        items.FromJson(QString());
        items.AddPhotoNote(boilerHash, QStringLiteral("BOILER.jpg"), QStringLiteral("boiler plate"));
        // C1 and T1 are the ids used in the measures below. No area item of the file stands behind
        // this note, and its expected context line is "Item was removed".
        items.AddPhotoNoteForRecommendation(QStringLiteral("C1"), QStringLiteral("T1"), GuidToText(kKitchenID),
            QStringLiteral("NEW.jpg"), QStringLiteral("new fixture"));
        // No item carries this hash, which gives the text-note case of a removed item.
        items.AddTextNote(QStringLiteral("H-GONE"), QStringLiteral("old lamp"));
        stamp(items, 2025, 4, 7);
        file->SetAreaItemNotes(items.ToJson());

        TAreaItemNoteHelper fileNotes;
        fileNotes.FromJson(QString());
        fileNotes.AddPhotoNote(QString(), QStringLiteral("DOOR.jpg"), QStringLiteral("front door"));
        // Makes the door photo the one photo row without a "View" button; the two item photos stay
        // editable.
        fileNotes.GetPhotoNotes().first()->isReadOnly = true;
        fileNotes.AddTextNote(QString(), QStringLiteral("file remark"));
        stamp(fileNotes, 2025, 5, 8);
        file->SetFileNotes(fileNotes.ToJson());

        TAreaItemNoteHelper areaNotes;
        areaNotes.FromJson(QString());
        areaNotes.AddTextNote(GuidToText(kKitchenID), QStringLiteral("kitchen drafty"));
        stamp(areaNotes, 2025, 6, 9);
        file->SetAreaNotes(areaNotes.ToJson());

        TIBF_AreaItem recommended;
        recommended.SetName(QStringLiteral("LED Panel 2x4"));
        // The text is pasted into a JSON string below, where a raw carriage return or line feed
        // would make the whole column invalid, so both are stripped.
        const QString itemText = AreaItemToJSONBase64(&recommended).remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));
        file->SetFileMeasures(QStringLiteral(R"({"items":[{"id":"C1","transformations":[
            {"id":"T1","operation":"add","actionV1":{"note":"ceiling","jsonObject":"%1"}}]}]})")
                                  .arg(itemText));
        app.SaveAnchor();
        // Of the three photo names in the notes, BOILER.jpg alone gets a file here, so it is the
        // one a dialog can show a picture for.
        boilerPhoto = writePhoto(QStringLiteral("BOILER.jpg"), QSize(400, 300));
    }

    // Gives one date to the notes the helper holds at the time of the call. It has to come after
    // the Add calls and before ToJson, or the notes keep the time they were created with.
    static void stamp(TAreaItemNoteHelper &helper, int year, int month, int day)
    {
        for (TAreaItemPhotoNote *note : helper.GetPhotoNotes())
            note->lastChangedDateTime = DateTime::fromParts(year, month, day, 12);
        for (TAreaItemTextNote *note : helper.GetTextNotes())
            note->lastChangedDateTime = DateTime::fromParts(year, month, day, 12);
    }

    void enter()
    {
        // A failing ASSERT leaves this helper but not the test that called it. A test that changes
        // columns after a first visit goes back to Home before calling this again.
        ASSERT_TRUE(presentation.PresentView(TViewEnum::MeasuresAndNotes));
        QCoreApplication::processEvents();
    }

    TVOListView *list() const { return frame->VOListView1; }
    QStringList rowTexts() const
    {
        QStringList texts;
        for (int i = 0; i < list()->ItemCount(); ++i)
            texts << list()->GetItem(i)->Text();
        return texts;
    }
    // The second line of a row is kept under the key "det2". There is no range check, so the row
    // must be below ItemCount().
    QString context(int row) const { return list()->GetItem(row)->Data(QStringLiteral("det2")).toString(); }
    bool viewShown(int row) const
    {
        // The cast gives null for a missing object as well as for one of another type, and the
        // instance data may be null too; both count as "not shown" instead of crashing the test.
        auto *button = dynamic_cast<TVOListItemActionButton *>(
            list()->GetItem(row)->Objects().ObjectByName(QStringLiteral("ButtonRight")));
        return button != nullptr && button->InstanceData() != nullptr && button->InstanceData()->Visible;
    }
    void search(const QString &text)
    {
        frame->SearchHeader1->edtSearch->setText(text);
        QCoreApplication::processEvents();
    }
    // A tap on the row's "View" button.
    void tapView(int row)
    {
        // Taking the picture runs the event loop and renders the frame, so the rectangles read
        // below belong to a list that has been laid out.
        picture(frame, "notes_summary_before_tap");
        TVOListItemObject *button = list()->GetItem(row)->Objects().FindObject(QStringLiteral("ButtonRight"));
        ASSERT_NE(button, nullptr);
        // The button's rectangle is relative to its row, so the row's corner is added: a row at
        // (0, 80) with a button centre of (700, 30) is tapped at (700, 110) in list coordinates.
        const QPointF at = list()->GetItemRect(row).topLeft() + button->LocalRect().center();
        kirn::Tap(list(), at.toPoint());
        QCoreApplication::processEvents();
    }
    void waitForRelease()
    {
        // The controller may still hold the dialog right after Done, so timers are given a chance
        // to run. The check that follows turns a dialog that is never released into a failure.
        SettleTimers(30, [&] { return frame->Controller().OpenDialog() == nullptr; });
        EXPECT_EQ(frame->Controller().OpenDialog(), nullptr);
    }

    TPresentationController &presentation = app.PresentationController();
    ProgramComposition composition { app };
    // Hides the PhotoHome of the same name in NotesCase: in these tests "home" is the controller
    // of the Home view, while the photo folder stays alive in the base.
    TViewControllerBaseImpl home;
    TMeasuresAndNotes *frame = nullptr;
    QString boilerPhoto;
};

TEST_F(NotesSummaryTest, RowsComeInTheirFixedOrderWithContextLines)
{
    fillFile();
    enter();
    EXPECT_EQ(frame->NavigationHeader1->lblTitle->text(), QStringLiteral("Notes Summary"));
    // Columns come in the order items, file, areas, measures, and within a column photo notes come
    // before text notes.
    EXPECT_EQ(rowTexts(),
        QStringList(
            { "boiler plate", "new fixture", "old lamp", "front door", "file remark", "kitchen drafty", "ceiling" }));
    const QString items = shortDate(2025, 4, 7), onFile = shortDate(2025, 5, 8), area = shortDate(2025, 6, 9);
    const QStringList expected = { QStringLiteral("On item: Boiler, last update: ") + items,
        QStringLiteral("On item: Item was removed, last update: ") + items,
        QStringLiteral("On item: Item was removed, last update: ") + items,
        QStringLiteral("On item: File, last update: ") + onFile,
        QStringLiteral("On item: File, last update: ") + onFile,
        QStringLiteral("On item: Kitchen, last update: ") + area,
        QStringLiteral("On recommended item: LED Panel 2x4") };
    picture(frame, "notes_summary");
    for (int row = 0; row < expected.size(); ++row)
        EXPECT_EQ(context(row), expected[row]) << row;
    // Editable photos and recommended items open; text notes and read-only photos do not.
    const bool views[] = { true, true, false, false, false, false, true };
    // Row 1 has its button although NEW.jpg was never written, so the button depends on the kind
    // of note and its read-only flag, not on the photo file.
    for (int row = 0; row < 7; ++row)
        EXPECT_EQ(viewShown(row), views[row]) << row;
    EXPECT_EQ(frame->SearchHeader1->lblCount->text(), QStringLiteral("7 notes"));
    EXPECT_FALSE(frame->lblNoSchedules->isVisible());
}

TEST_F(NotesSummaryTest, NotesWithoutATimeStampShowNoDate)
{
    // As the organisation's server sends a file's notes: no id, author or time.
    file->SetFileNotes(QStringLiteral(R"({"photoNotes":[],"textNotes":[{"hash":"","text":"Customer asks for a quote"},)"
                                      R"({"hash":"","text":"Side gate code 4711","lastChangedDateTime":null}]})"));
    app.SaveAnchor();
    enter();
    ASSERT_EQ(rowTexts(), QStringList({ "Customer asks for a quote", "Side gate code 4711" }));
    picture(frame, "notes_summary_undated");
    // One note lacks the time field and the other holds null. Both lines must stop after the item
    // name, with no ", last update: " part; the empty hash is what makes them notes on the file.
    for (int row = 0; row < 2; ++row)
        EXPECT_EQ(context(row), QStringLiteral("On item: File")) << row;
}

TEST_F(NotesSummaryTest, CountsFollowTheSearch)
{
    fillFile();
    enter();
    // The cases run in this order on one open screen. "FILE" finds "file remark" whatever the
    // case, but not "front door", whose context line also says "File": row texts are searched,
    // context lines are not. "o" finds "boiler plate", "old lamp" and "front door". The last case
    // shows that clearing the search after an empty result brings the rows back.
    const struct {
        const char *typed;
        const char *count;
        int rows;
        const char *emptyText; // nullptr: the label is hidden
    } table[] = {
        { "", "7 notes", 7, nullptr },
        { "ceil", "Showing 1 of 7 notes", 1, nullptr },
        { "FILE", "Showing 1 of 7 notes", 1, nullptr },
        { "o", "Showing 3 of 7 notes", 3, nullptr },
        { "boiler plate", "Showing 1 of 7 notes", 1, nullptr },
        { "zzz", "Showing 0 of 7 notes", 0, "No notes match your criteria." },
        { "", "7 notes", 7, nullptr },
    };
    for (const auto &c : table) {
        SCOPED_TRACE(c.typed);
        search(QString::fromLatin1(c.typed));
        EXPECT_EQ(frame->SearchHeader1->lblCount->text(), QString::fromLatin1(c.count));
        EXPECT_EQ(list()->ItemCount(), c.rows);
        EXPECT_EQ(frame->lblNoSchedules->isVisible(), c.emptyText != nullptr);
        if (c.emptyText) {
            EXPECT_EQ(frame->lblNoSchedules->text(), QString::fromLatin1(c.emptyText));
        }
    }
}

TEST_F(NotesSummaryTest, AFileWithoutNotesOrWithOne)
{
    enter();
    EXPECT_EQ(frame->SearchHeader1->lblCount->text(), QStringLiteral("0 Items"));
    EXPECT_TRUE(frame->lblNoSchedules->isVisible());
    EXPECT_EQ(frame->lblNoSchedules->text(), QStringLiteral("There are no notes in this file.."));
    picture(frame, "notes_summary_empty");
    // Leaves the screen before the column changes, so that the next enter() builds the list from
    // the new notes.
    presentation.PresentView(TViewEnum::Home);

    TAreaItemNoteHelper one;
    one.FromJson(QString());
    one.AddTextNote(QString(), QStringLiteral("only"));
    file->SetFileNotes(one.ToJson());
    app.SaveAnchor();
    enter();
    EXPECT_EQ(frame->SearchHeader1->lblCount->text(), QStringLiteral("1 note"));
}

TEST_F(NotesSummaryTest, ACaptionChangedThroughViewKeepsTheRestAndTheSearch)
{
    fillFile();
    const QByteArray sha = Sha256OfFile(boilerPhoto);
    const auto photoField = [this](const char *name) {
        // Reads the first photo note from the database through a separate connection, so a value
        // counts once it has been saved, not when it merely sits in memory.
        return stored(QStringLiteral("json_extract(AREA_ITEM_NOTES, '$.photoNotes[0].%1')").arg(QLatin1String(name)));
    };
    // The time stamp and user are among the fields that must survive: changing a caption through
    // "View" leaves them alone.
    const char *kept[] = { "id", "hash", "userid", "lastChangedDateTime", "photoPath" };
    QStringList before;
    for (const char *name : kept)
        before << photoField(name);
    enter();
    search(QStringLiteral("boiler"));
    ASSERT_EQ(list()->ItemCount(), 1);
    // Row 0 of the filtered list. The search text stays in place while the dialog is open.
    tapView(0);
    auto *dialog = dynamic_cast<TSubControllerPhotoNote *>(frame->Controller().OpenDialog());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->View()->Memo1->toPlainText(), QStringLiteral("boiler plate"));
    EXPECT_FALSE(dialog->View()->imgPhoto->Picture().isNull());
    picture(frame, "notes_summary_photo_note");
    dialog->View()->Memo1->setPlainText(QStringLiteral("boiler nameplate"));
    Tap(dialog->View()->btnDone);

    // The test does not save here, so Done itself must have brought the caption into the database.
    EXPECT_EQ(photoField("text"), QStringLiteral("boiler nameplate"));
    QStringList after;
    for (const char *name : kept)
        after << photoField(name);
    EXPECT_EQ(after, before);
    EXPECT_EQ(Sha256OfFile(boilerPhoto), sha);
    // The list is rebuilt and still follows the search text.
    EXPECT_EQ(frame->SearchHeader1->edtSearch->text(), QStringLiteral("boiler"));
    // The new caption still contains "boiler", so the row stays among the matches and the count
    // remains one of seven.
    EXPECT_EQ(rowTexts(), QStringList({ "boiler nameplate" }));
    EXPECT_EQ(frame->SearchHeader1->lblCount->text(), QStringLiteral("Showing 1 of 7 notes"));
    waitForRelease();
}

TEST_F(NotesSummaryTest, ARecommendedItemsNoteIsWrittenIntoTheMeasuresOnly)
{
    fillFile();
    const QStringList columns = { "AREA_ITEM_NOTES", "FILE_NOTES", "AREA_NOTES" };
    QStringList before;
    for (const QString &column : columns)
        before << stored(column);
    enter();
    search(QStringLiteral("ceiling"));
    ASSERT_EQ(list()->ItemCount(), 1);
    tapView(0);
    // A recommended item opens the text note dialog, not the photo one, and its note lives in the
    // measures JSON instead of a notes column.
    auto *dialog = dynamic_cast<TSubControllerTextNote *>(frame->Controller().OpenDialog());
    ASSERT_NE(dialog, nullptr);
    dialog->View()->Memo1->setPlainText(QStringLiteral("ceiling, 12 ft"));
    Tap(dialog->View()->btnDone);

    EXPECT_EQ(stored(QStringLiteral("json_extract(FILE_MEASURES, '$.items[0].transformations[0].actionV1.note')")),
        QStringLiteral("ceiling, 12 ft"));
    QStringList after;
    for (const QString &column : columns)
        after << stored(column);
    EXPECT_EQ(after, before);
    EXPECT_EQ(rowTexts(), QStringList({ "ceiling, 12 ft" }));
    waitForRelease();
}

TEST_F(NotesSummaryTest, ColumnsThatDoNotReadAreLeftOutAndLogged)
{
    const struct {
        const char *what;
        // Runs after fillFile has written the four columns afresh, so the damage of one case does
        // not reach the next. Both texts are cut off in the middle of the JSON.
        std::function<void(TIBF_File *)> spoil;
        QStringList rows;
        QString logged;
    } table[] = {
        { "area notes", [](TIBF_File *f) { f->SetAreaNotes(QStringLiteral("{\"textNotes\":[")); },
            { "boiler plate", "new fixture", "old lamp", "front door", "file remark", "ceiling" },
            QStringLiteral("Invalid JSON in column AreaNotes") },
        { "measures", [](TIBF_File *f) { f->SetFileMeasures(QStringLiteral("{\"items\":")); },
            { "boiler plate", "new fixture", "old lamp", "front door", "file remark", "kitchen drafty" },
            QStringLiteral("the measures of file") },
    };
    for (const auto &c : table) {
        SCOPED_TRACE(c.what);
        presentation.PresentView(TViewEnum::Home);
        fillFile();
        c.spoil(file);
        app.SaveAnchor();
        // Takes away what was logged while the file was being filled, so that the later check
        // looks at the messages of enter().
        cases.folder.takeLog();
        enter();
        EXPECT_EQ(rowTexts(), c.rows);
        EXPECT_TRUE(StoreFolder::contains(cases.folder.takeLog(), c.logged));
    }
}

} // namespace
