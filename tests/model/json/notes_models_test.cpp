/*
 * Checks the JSON note models: the photo and text notes of an area item, a simple note list that
 * may also begin as ordinary text, and notes grouped by class identifier. The tests feed JSON text
 * in, change the notes through the models' own methods, and then look at the objects or at the
 * text written back. Where the user stamped on a new note matters, a UserLink has to be installed
 * before the note is added. Several tests fix which comparisons ignore case, and that differs
 * between the models.
 */
#include "model/json/area_item_note_helper.h"
#include "model/json/json_marshaller.h"
#include "model/json/notes_models.h"

#include "fixtures/qt_print.h"
#include "model/application_link.h"

#include <gtest/gtest.h>

namespace kirn {
namespace {

// Installs itself as the application link on construction and sets the link to null on
// destruction, so it must stay alive while notes are added. Use one at a time: destroying a second
// one would leave no link for the first.
class UserLink : public ApplicationLink {
public:
    UserLink() { InstallApplicationLink(this); }
    ~UserLink() override { InstallApplicationLink(nullptr); }
    QString GetUserID() const override { return QStringLiteral("U-7"); }
    QString GetUserFullname() const override { return QStringLiteral("Zoë Ng"); }
};

// In the raw string the backslashes belong to the JSON, so the parsed text holds two plain quotes
// around the word no.
const char *const kNotesWithQuote
    = R"({"photoNotes":[],"textNotes":[{"id":"T1","hash":"H1","text":"He said \"no\" and left","userID":"U"}]})";

TEST(TAreaItemNoteHelperTest, NoteWithADoubleQuoteReadsAndWritesBackUnchanged)
{
    TAreaItemNoteHelper helper;
    helper.FromJson(QString::fromUtf8(kNotesWithQuote));
    const auto notes = helper.GetTextNotesForHash(QStringLiteral("H1"));
    ASSERT_EQ(notes.size(), 1);
    EXPECT_EQ(notes.at(0)->text, QStringLiteral("He said \"no\" and left"));
    EXPECT_TRUE(helper.ToJson().contains(QStringLiteral(R"("text":"He said \"no\" and left")")));
}

// Here the structural quotes are escaped too, so {"id" arrives as {\"id\", which is not JSON until
// the escaping is undone. The test above guards the opposite case, where only quotes inside a
// value are escaped and have to survive.
TEST(TAreaItemNoteHelperTest, TextWithEveryQuoteEscapedReadsLikeTheUnescapedText)
{
    const QString plain = QStringLiteral(R"({"photoNotes":[],"textNotes":[{"id":"T1","hash":"H1","text":"ok"}]})");
    QString escaped = plain;
    escaped.replace(QStringLiteral("\""), QStringLiteral("\\\""));
    TAreaItemNoteHelper helper;
    helper.FromJson(escaped);
    ASSERT_EQ(helper.GetTextNotes().size(), 1);
    EXPECT_EQ(helper.GetTextNoteByID(QStringLiteral("T1"))->text, QStringLiteral("ok"));
}

TEST(TAreaItemNoteHelperTest, NullOrEmptyGivesAnEmptyDocumentAndBadTextLeavesNone)
{
    for (const QString &text : { QString(), QStringLiteral("NULL"), QStringLiteral("null") }) {
        TAreaItemNoteHelper helper;
        helper.FromJson(text);
        EXPECT_EQ(helper.ToJson(), QStringLiteral(R"({"photoNotes":[],"textNotes":[]})"));
    }
    // The helper first holds an empty document, so the null Notes() after the failed read shows
    // that the earlier document is dropped, not kept. From then on asking for photo notes raises
    // instead of giving an empty list.
    TAreaItemNoteHelper helper;
    helper.FromJson(QString());
    EXPECT_THROW(helper.FromJson(QStringLiteral("{broken")), JsonReadError);
    EXPECT_EQ(helper.Notes(), nullptr);
    EXPECT_THROW(helper.GetPhotoNotes(), Error);
}

TEST(TAreaItemNoteHelperTest, RecommendationPhotosStayOutOfTheItemsNotesAndHashMoves)
{
    UserLink user;
    TAreaItemNoteHelper helper;
    helper.FromJson(QString());
    helper.AddPhotoNote(QStringLiteral("H1"), QStringLiteral("a.jpg"), QStringLiteral("front"));
    helper.AddPhotoNoteForRecommendation(
        QStringLiteral("M"), QStringLiteral("T"), QStringLiteral("A"), QStringLiteral("b.jpg"), QStringLiteral("rec"));
    // Gives the recommendation's photo the same hash as the item's photo. A lookup by hash alone
    // would now find two, so the single result below proves that recommendation photos are
    // filtered out separately.
    helper.GetPhotoNotes().at(1)->hash = QStringLiteral("H1");
    helper.AddTextNote(QStringLiteral("H1"), QStringLiteral("note"));

    const auto photos = helper.GetPhotoNotesForHash(QStringLiteral("H1"));
    ASSERT_EQ(photos.size(), 1);
    EXPECT_EQ(photos.at(0)->photoPath, QStringLiteral("mobile://a.jpg"));
    EXPECT_EQ(photos.at(0)->userid, QStringLiteral("U-7"));
    // A UUID in braces: 32 hex digits, 4 dashes and 2 braces make 38 characters.
    EXPECT_EQ(photos.at(0)->id.size(), 38);
    EXPECT_EQ(helper.GetTextNotes().at(0)->userName, QStringLiteral("Zoë Ng"));
    EXPECT_EQ(
        helper.GetPhotoNotesForRecommendation(QStringLiteral("M"), QStringLiteral("T"), QStringLiteral("A")).size(), 1);
    // The identifiers of a recommendation are matched with case, so "m" does not find the photo
    // stored under "M".
    EXPECT_TRUE(
        helper.GetPhotoNotesForRecommendation(QStringLiteral("m"), QStringLiteral("T"), QStringLiteral("A")).isEmpty());

    // Moves the item's photo and text note to H2. The recommendation's photo keeps H1 although it
    // carried the old hash as well.
    helper.ChangeNotesHash(QStringLiteral("H1"), QStringLiteral("H2"));
    EXPECT_EQ(helper.GetPhotoNotesForHash(QStringLiteral("H2")).size(), 1);
    EXPECT_EQ(helper.GetTextNotesForHash(QStringLiteral("H2")).size(), 1);
    EXPECT_EQ(helper.GetPhotoNotes().at(1)->hash, QStringLiteral("H1"));
}

TEST(TAreaItemNoteHelperTest, DeleteRemovesOnlyTheFirstNoteOfAnId)
{
    TAreaItemNoteHelper helper;
    // Two text notes share the id X, and the photo has nothing but an id, so absent keys are
    // accepted on reading.
    helper.FromJson(QStringLiteral(
        R"({"textNotes":[{"id":"X","text":"first"},{"id":"X","text":"second"}],"photoNotes":[{"id":"P"}]})"));
    helper.DeleteTextNote(QStringLiteral("X"));
    ASSERT_EQ(helper.GetTextNotes().size(), 1);
    EXPECT_EQ(helper.GetTextNotes().at(0)->text, QStringLiteral("second"));
    helper.DeletePhotoNote(QStringLiteral("p"));
    EXPECT_EQ(helper.GetPhotoNotes().size(), 1);
    EXPECT_TRUE(TAreaItemNoteHelper::IsMobile(QStringLiteral("MOBILE://x.jpg")));
    EXPECT_FALSE(TAreaItemNoteHelper::IsMobile(QStringLiteral("portal://x.jpg")));
}

TEST(JSONNotesTest, PlainTextBecomesOneNoteAndNoTextNone)
{
    // A user is available, so the empty user fields below show that reading old text deliberately
    // does not stamp the current one.
    UserLink user;
    const auto notes = JSONNotes::FromJSONString(QStringLiteral("Gate code is 1234"));
    ASSERT_EQ(notes->Notes.count(), 1);
    const JSONNote *note = notes->Notes.at(0);
    EXPECT_EQ(note->text, QStringLiteral("Gate code is 1234"));
    EXPECT_EQ(note->id.size(), 38);
    // Nobody knows when or by whom an old plain note was written: it is not the reader's.
    EXPECT_EQ(note->userID, QString());
    EXPECT_EQ(note->userName, QString());
    EXPECT_TRUE(note->lastChangedDateTime.isZero());
    // The saved form is JSON, so reading it again takes the notes from it instead of wrapping the
    // whole text in another note.
    EXPECT_TRUE(notes->ToJSONString().startsWith(QStringLiteral(R"({"Notes":[)")));
    // Saved and read again, it stays so.
    const auto saved = JSONNotes::FromJSONString(notes->ToJSONString());
    ASSERT_EQ(saved->Notes.count(), 1);
    EXPECT_EQ(saved->Notes.at(0)->text, QStringLiteral("Gate code is 1234"));
    EXPECT_EQ(saved->Notes.at(0)->userID, QString());
    EXPECT_TRUE(saved->Notes.at(0)->lastChangedDateTime.isZero());

    EXPECT_TRUE(JSONNotes::FromJSONString(QString())->Notes.isEmpty());
    EXPECT_TRUE(JSONNotes::FromJSONString(QStringLiteral("null"))->Notes.isEmpty());

    // A text that differs from an existing note only in case counts as a duplicate and adds
    // nothing.
    notes->AddNote(QStringLiteral("GATE CODE IS 1234"));
    EXPECT_EQ(notes->Notes.count(), 1);
    // Unlike the area item helper, this list ignores case when it looks up an id. The note pointer
    // must not be used after this call.
    notes->DeleteNote(note->id.toLower());
    EXPECT_TRUE(notes->Notes.isEmpty());
}

TEST(JSONLocalNotesWithClassIdentifiersTest, NotesGroupByClassIdentifierIgnoringCase)
{
    const auto store = JSONLocalNotesWithClassIdentifiers::FromJSONString(QStringLiteral("null"));
    // Three spellings of one identifier share one item, which keeps the first spelling. "broken"
    // repeats "Broken" apart from case, so three calls leave two notes.
    store->AddNote(QStringLiteral("ZAZ_Lamp"), QStringLiteral("Broken"));
    store->AddNote(QStringLiteral("zaz_lamp"), QStringLiteral("Dusty"));
    store->AddNote(QStringLiteral("ZAZ_LAMP"), QStringLiteral("broken"));
    ASSERT_EQ(store->items.count(), 1);
    EXPECT_EQ(store->items.at(0)->classIdentifier, QStringLiteral("ZAZ_Lamp"));
    ASSERT_EQ(store->items.at(0)->notes.count(), 2);

    // The id is copied out because the note it comes from is deleted next.
    const QString dustyId = store->items.at(0)->notes.at(1)->id;
    store->DeleteNote(QStringLiteral("zaz_LAMP"), dustyId.toLower());
    EXPECT_EQ(store->GetNotes(QStringLiteral("zaz_lamp"))->notes.count(), 1);
    // Deleting under an unknown identifier does nothing and does not create an item for it, so the
    // lookup still gives null.
    store->DeleteNote(QStringLiteral("Other"), dustyId);
    EXPECT_EQ(store->GetNotes(QStringLiteral("Other")), nullptr);
    // Text that is not JSON raises here, whereas JSONNotes turns it into a note.
    EXPECT_THROW(JSONLocalNotesWithClassIdentifiers::FromJSONString(QStringLiteral("nope")), JsonReadError);
}

} // namespace
} // namespace kirn
