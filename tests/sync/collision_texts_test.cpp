// What a person reads of a colliding value: a note by its first words, a measure by its name (a
// proposal's copy with its proposal), the recommended item by its name and area, an item by its
// name and area, both values as a worker reads them (a long one shortened where the two differ),
// and never JSON or Base64.
#include "sync/collision_texts.h"

#include "model/model_registration.h"
#include "orm/base64_lines.h"
#include "orm/json_value.h"
#include "orm/text_document_merge.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace kirn {
namespace {

using Json = nlohmann::ordered_json;

// The copies below and the collisions in the case tables share these constants, so the object a
// collision names is one the indexed copy holds. A collision with another ID would find no name,
// unless the case is about an object that is absent from the copy, such as the client info.
const QString kFileType = QStringLiteral("ZAZ_File");
const QString kFileID = QStringLiteral("{F0000001-0000-4000-8000-000000000001}");
// A std::string, unlike its neighbours, because it goes straight into nlohmann values and is
// joined into a std::string path; the collisions need it converted with QString::fromStdString.
const std::string kLobby = "{A0000001-0000-4000-8000-000000000000}";
const QString kLamp = QStringLiteral("{E0000001-0000-4000-8000-000000000000}");

// The measures, the proposals and the recommended item inside a measure are stored in this
// wrapping, while notes and drawings are stored as plain JSON text. The fixture has to keep that
// difference, since the wording must get through both.
std::string base64(const Json &json)
{
    return EncodeBase64LinesUtf8(QString::fromStdString(json.dump())).toStdString();
}

// A file as the device writes it: the lobby with its lamp, a note, the LED retrofit with its copy
// in Proposal 1.
JsonValue copyOfFile()
{
    // The name in here is the source of "LED lamp 9W" in the expected words. It can be read only
    // by unpacking the measure's jsonObject, which itself lies within the Base64 of FileMeasures.
    const Json ledLamp = { { "$typename", "ZAZ_AreaItem" }, { "$id", 1 },
        { "ID", "{E1000000-0000-4000-8000-0000000000ED}" }, { "Name", "LED lamp 9W" } };
    // Both measures get the same title, transformation ID and target, so only the measure's own ID
    // tells the collector's measure from the proposal's copy. The filter hash "H1" is the one
    // "Lamp 1" bears, yet the words are expected to name the replacement, not the lamp it matches.
    const auto measure = [&](const char *id, const char *usage) {
        return Json {
            { "id", id }, { "title", "LED retrofit" }, { "usage", usage },
            { "transformations",
                Json::array({ { { "id", "{T1}" }, { "operation", "exchange" },
                    { "filter", { { "filterMode", "hash" }, { "filterHash", "H1" } } },
                    { "actionV1",
                        { { "jsonObject", base64(ledLamp) }, { "unitItemPrice", 11.0 },
                            { "targets", Json::array({ { { "areaCompareID", kLobby }, { "count", 3 } } }) } } } } }) }
        };
    };
    // Wrapped twice by the end: each jsonObject is already Base64 when the whole list is encoded
    // again for FileMeasures.
    const Json measures = { { "items", Json::array({ measure("{M1}", "Collection"), measure("{M2}", "Proposal") }) } };
    // The measureIDs entry is what ties {M2} to its proposal. A path through {M2} therefore reads
    // "Measure "LED retrofit" of Proposal "Proposal 1"", while one through {M1}, which is in no
    // proposal, reads "Measure "LED retrofit"" alone.
    const Json proposals = { { "items",
        Json::array({ { { "id", "{P1}" }, { "title", "Proposal 1" }, { "measureIDs", Json::array({ "{M2}" }) } } }) } };
    // Seven words, so that the expected name, which keeps the first five and an ellipsis, shows
    // the shortening.
    const Json notes = { { "photoNotes", Json::array() },
        { "textNotes",
            Json::array(
                { { { "id", "{N1}" }, { "hash", "" }, { "text", "Customer asks for a quote before June" } } }) } };
    // The $ref numbers must match the $id numbers: the area points back to file 1 and the lamp to
    // area 2. The area's CompareID equals its ID, so a target's areaCompareID leads to "Lobby". In
    // nlohmann a braced list made up wholly of pairs that begin with a string becomes an object,
    // which is why lists are written with Json::array.
    const Json file = { { "$typename", "ZAZ_File" }, { "$id", 1 }, { "$selfcontained", true },
        { "ID", kFileID.toStdString() }, { "FileNotes", notes.dump() }, { "FileMeasures", base64(measures) },
        { "FileProposals", base64(proposals) },
        { "Areas",
            Json::array({ { { "$typename", "ZAZ_Area" }, { "$id", 2 }, { "ID", kLobby }, { "Name", "Lobby" },
                { "CompareID", kLobby }, { "File", { { "$ref", 1 } } },
                { "AreaItems",
                    Json::array({ { { "$typename", "ZAZ_AreaItem" }, { "$id", 3 }, { "ID", kLamp.toStdString() },
                        { "Name", "Lamp 1" }, { "ItemCount", 3 }, { "AreaItemHashID", "H1" },
                        { "Area", { { "$ref", 2 } } } } }) } } }) } };
    return *ParseJson(file.dump());
}

// Nothing a worker cannot read: no JSON, no Base64.
void expectPlainWords(const QString &text)
{
    // Spaces and punctuation break a run, so ordinary sentences do not match; it takes 40
    // characters of the Base64 alphabet in a row. The expression is static so that it is built
    // once for the many calls.
    static const QRegularExpression base64Run(QStringLiteral("[A-Za-z0-9+/=]{40,}"));
    // The brace check also catches a raw identifier such as {M2}, not just a JSON object.
    EXPECT_FALSE(text.contains(QLatin1Char('{'))) << text.toStdString();
    EXPECT_FALSE(text.contains(QLatin1Char('['))) << text.toStdString();
    EXPECT_FALSE(base64Run.match(text).hasMatch()) << text.toStdString();
}

// The names of kinds and fields come from the model's classes, known once the model is registered
// (the store does it at start).
class CollisionTextsTest : public testing::Test {
protected:
    // GoogleTest builds a new fixture object for each test, so the registration runs again before
    // every one of them and has to bear being repeated in one process.
    CollisionTextsTest() { RegisterModelClasses(); }
};

// Each case gives one collision and the four texts expected for it. The object's name is looked up
// in the indexed copy, while the two values come from the collision itself: the note is named by
// its stored text, though the values end in "May" and "July".
TEST_F(CollisionTextsTest, AValueInsideADocumentIsNamedByWhatItBelongsTo)
{
    // Each part of the path adds something to the words: {M2} gives the measure and its proposal,
    // {T1} the recommended item, the areaCompareID "in Lobby", and the last step the field
    // "count".
    const std::string copyTarget
        = "items[id={M2}]/transformations[id={T1}]/actionV1/targets[areaCompareID=" + kLobby + "]/count";
    // A collision is filled in this order: type, object ID, property, path inside the property's
    // document, my value, their value. Values are JSON text, so a string keeps its quotes. The
    // path is empty when the property as a whole collides, and the property is empty too when the
    // object itself does.
    struct Case {
        const char *name;
        MergeCollision collision;
        CollisionWords words;
    };
    // An empty value reads "(removed)", and the other side then reads "(changed)" instead of
    // showing its JSON. When neither side can be read as text, "(changed here)" and "(changed on
    // the server)" keep them apart; when one can, as with "Call before noon", the other is just
    // "(changed)". A number loses its idle decimals: 13.0 reads "13".
    const Case cases[] = {
        { "a note's text",
            { kFileType, kFileID, QStringLiteral("FileNotes"), QStringLiteral("textNotes[id={N1}]/text"),
                QStringLiteral("\"Customer asks for a quote before May\""),
                QStringLiteral("\"Customer asks for a quote before July\"") },
            { QStringLiteral("Note \"Customer asks for a quote…\""), QStringLiteral("text"),
                QStringLiteral("Customer asks for a quote before May"),
                QStringLiteral("Customer asks for a quote before July") } },
        { "a note removed here and edited there",
            { kFileType, kFileID, QStringLiteral("FileNotes"), QStringLiteral("textNotes[id={N1}]"), QString(),
                QStringLiteral("{\"id\":\"{N1}\",\"text\":\"Customer asks\"}") },
            { QStringLiteral("Note \"Customer asks for a quote…\""), QString(), QStringLiteral("(removed)"),
                QStringLiteral("(changed)") } },
        { "the count of a proposal's copy of a measure",
            { kFileType, kFileID, QStringLiteral("FileMeasures"), QString::fromStdString(copyTarget),
                QStringLiteral("4"), QStringLiteral("5") },
            { QStringLiteral("Measure \"LED retrofit\" of Proposal \"Proposal 1\", LED lamp 9W in Lobby"),
                QStringLiteral("count"), QStringLiteral("4"), QStringLiteral("5") } },
        { "a price of the collector measure",
            { kFileType, kFileID, QStringLiteral("FileMeasures"),
                QStringLiteral("items[id={M1}]/transformations[id={T1}]/actionV1/unitItemPrice"),
                QStringLiteral("12.65"), QStringLiteral("13.0") },
            { QStringLiteral("Measure \"LED retrofit\", LED lamp 9W"), QStringLiteral("unit item price"),
                QStringLiteral("12.65"), QStringLiteral("13") } },
        { "an item removed on the server and changed here",
            { QStringLiteral("ZAZ_AreaItem"), kLamp, QString(), QString(), QStringLiteral("true"), QString() },
            { QStringLiteral("Item \"Lamp 1\" in Lobby"), QString(), QStringLiteral("(changed)"),
                QStringLiteral("(removed)") } },
        { "the measures as one text that does not read",
            { kFileType, kFileID, QStringLiteral("FileMeasures"), QString(),
                QStringLiteral("\"eyJpdGVtcyI6W3siaWQiOiJ7RDEwMDAwMDAtMDAwMC00MDAwLTgwMDAtMDAw\""),
                QStringLiteral("\"{\\\"items\\\":[\"") },
            { QStringLiteral("File"), QStringLiteral("Measures"), QStringLiteral("(changed here)"),
                QStringLiteral("(changed on the server)") } },
        { "the client's notes kept as a plain sentence",
            { QStringLiteral("ZAZ_ClientInfo"), QStringLiteral("{C0000001-0000-4000-8000-000000000001}"),
                QStringLiteral("Notes"), QString(), QStringLiteral("\"Call before noon\""),
                QStringLiteral("\"{\\\"Notes\\\":[\"") },
            { QStringLiteral("Client Info"), QStringLiteral("Notes"), QStringLiteral("Call before noon"),
                QStringLiteral("(changed)") } },
    };
    // Both sides index the same copy, so any difference between the two texts must come from the
    // collision's values.
    const JsonValue copy = copyOfFile();
    const ObjectGraphIndex mine(copy);
    const ObjectGraphIndex theirs(copy);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const CollisionWords words = CollisionInWords(mine, theirs, c.collision);
        EXPECT_EQ(words.object, c.words.object);
        EXPECT_EQ(words.field, c.words.field);
        EXPECT_EQ(words.mine, c.words.mine);
        EXPECT_EQ(words.theirs, c.words.theirs);
        // Run on the actual words, so it also guards the table: an expectation that itself held
        // JSON would match the result above but fail here.
        for (const QString &text : { words.object, words.field, words.mine, words.theirs })
            expectPlainWords(text);
    }
}

// The copy with other notes and a drawing of the lobby: its shapes and its area link.
JsonValue copyWith(const Json &textNotes, const Json &shapes, const Json &linkPosition)
{
    // Goes by way of the JSON text to replace only the notes and drawings; the measures, proposals
    // and areas stay as copyOfFile wrote them, so measure collisions can still be named.
    Json file = Json::parse(copyOfFile().jsonText());
    file["FileNotes"] = Json { { "photoNotes", Json::array() }, { "textNotes", textNotes } }.dump();
    const Json link = { { "areaCompareID", kLobby }, { "name", "Lobby" }, { "position", linkPosition },
        { "scale", Json::array({ 1.0, 1.0 }) } };
    // The {D1} here is what the paths of the drawing cases select, and the title is what they are
    // named by.
    file["FileDrawings"] = Json {
        { "drawings",
            Json::array({ { { "title", "Ground floor" }, { "id", "{D1}" }, { "data", shapes },
                { "areaLinks", Json::array({ link }) }, { "targetSize", Json::array({ 800.0, 600.0 }) } } }) }
    }.dump();
    return *ParseJson(file.dump());
}

// Colours are signed 32-bit ARGB numbers: -16777216 is 0xFF000000, read as "black", and -65536 is
// 0xFFFF0000, read as "red". A rectangle's place is in its corners, a pen stroke's in its path.
Json shape(const char *type, int color, const Json &corners, const char *path = "")
{
    return { { "pathType", type }, { "pathData", path }, { "foreGroundColor", color }, { "backGroundColor", -1 },
        { "lineThickness", 2.0 }, { "noFill", true }, { "boundingRectangle", corners } };
}

std::string jsonText(const Json &value)
{
    return value.dump();
}

// Two sides never read alike: shapes by their kind, colour and place, an area link by where it
// stands, a number in as many digits as tell it apart, a text by the spaces that differ; a note
// without an identifier that both sides changed is named as both started from it.
TEST_F(CollisionTextsTest, TheTwoSidesOfAQuestionNeverReadAlike)
{
    // No "id" on purpose: this note can't be addressed by an identifier, in the base or on either
    // side.
    const Json seedNote = { { "hash", "" }, { "text", "Customer asks for a quote before June" } };
    // The bounding rectangle is all zeros in both strokes, so their place has to be read from the
    // path. They differ in one coordinate, the last y, 40 against 90, and that alone must make the
    // words differ.
    const Json stroke = shape("path", -16777216, Json::array({ 0.0, 0.0, 0.0, 0.0 }), "M10,20 L30,40 L50,40 ");
    const Json longerStroke = shape("path", -16777216, Json::array({ 0.0, 0.0, 0.0, 0.0 }), "M10,20 L30,40 L50,90 ");
    const Json redBox = shape("rect", -65536, Json::array({ 100.0, 120.0, 160.0, 150.0 }));
    const JsonValue base = copyWith(Json::array({ seedNote }), Json::array({ stroke }), Json::array({ 50.0, 50.0 }));
    // Each side rewrites the note's text entirely, so neither copy still holds the words the note
    // is expected to be named by. The link's position is a nested point followed by the same two
    // numbers, and has to read as a single place, "at 70, 90".
    const JsonValue mineCopy = copyWith(Json::array({ { { "hash", "" }, { "text", "Quote before July" } } }),
        Json::array({ stroke, redBox }), Json::array({ Json::array({ 70.0, 90.0 }), 70.0, 90.0 }));
    const JsonValue theirsCopy = copyWith(Json::array({ { { "hash", "" }, { "text", "Quote before August" } } }),
        Json::array({ longerStroke }), Json::array({ Json::array({ 10.0, 20.0 }), 10.0, 20.0 }));
    // Needed for the note case: "Customer asks for a quote…" stands in the base alone.
    const ObjectGraphIndex baseIndex(base);
    const ObjectGraphIndex mine(mineCopy);
    const ObjectGraphIndex theirs(theirsCopy);
    // Where the merge finds the note.
    const auto notes = [](const char *text) {
        // Has the same form as the notes copyWith stores, so the path the merge returns fits the
        // indexed copies as well.
        return Json {
            { "photoNotes", Json::array() }, { "textNotes", Json::array({ { { "hash", "" }, { "text", text } } }) }
        }.dump();
    };
    const std::string baseNotes = notes("Customer asks for a quote before June");
    // The merge itself supplies the path, because the key of a note without an identifier is the
    // merge's own making; one written by hand could drift from it.
    const std::optional<TextMergeResult> notesMerged = MergeTextDocuments(TextDocumentKind::Notes, &baseNotes,
        notes("Quote before July"), notes("Quote before August"), TextMergeContext());
    // Must stop the test on failure: the next line reads the first collision, which needs both a
    // merge result and a list that isn't empty.
    ASSERT_TRUE(notesMerged && notesMerged->collisions.size() == 1u);
    const std::string notePath = TextPathKey(notesMerged->collisions.front().path);
    const QString drawings = QStringLiteral("FileDrawings");
    const QString plan = QStringLiteral("drawings[id={D1}]");
    struct Case {
        const char *name;
        MergeCollision collision;
        CollisionWords words;
    };
    // The price pair needs more than fifteen digits: at fifteen, 0.30000000000000004 also prints
    // as 0.3, so it takes seventeen to tell them apart. In "Salem " the trailing space is shown as
    // a middle dot. The shapes shown are those in the collision's values, not all that the copy
    // holds: mine has the black stroke too, but the words name just the red rectangle.
    const Case cases[] = {
        { "an area link moved on both sides",
            { kFileType, kFileID, drawings,
                plan + QStringLiteral("/areaLinks[areaCompareID=") + QString::fromStdString(kLobby)
                    + QStringLiteral("]/position"),
                QStringLiteral("[[70.0,90.0],70.0,90.0]"), QStringLiteral("[[10.0,20.0],10.0,20.0]") },
            { QStringLiteral("Drawing \"Ground floor\", area link \"Lobby\""), QStringLiteral("place"),
                QStringLiteral("at 70, 90"), QStringLiteral("at 10, 20") } },
        { "the shapes of a drawing as one value",
            { kFileType, kFileID, drawings, plan + QStringLiteral("/data"),
                QString::fromStdString(jsonText(Json::array({ redBox }))),
                QString::fromStdString(jsonText(Json::array({ longerStroke }))) },
            { QStringLiteral("Drawing \"Ground floor\""), QStringLiteral("shapes"),
                QStringLiteral("red rectangle from 100, 120 to 160, 150"),
                QStringLiteral("black pen stroke from 10, 20 to 50, 90") } },
        { "two pen strokes of one colour and place",
            { kFileType, kFileID, drawings, plan + QStringLiteral("/data"),
                QString::fromStdString(jsonText(Json::array({ stroke }))),
                QString::fromStdString(jsonText(Json::array({ longerStroke }))) },
            { QStringLiteral("Drawing \"Ground floor\""), QStringLiteral("shapes"),
                QStringLiteral("black pen stroke from 10, 20 to 50, 40"),
                QStringLiteral("black pen stroke from 10, 20 to 50, 90") } },
        { "a price that prints alike in fifteen digits",
            { kFileType, kFileID, QStringLiteral("FileMeasures"),
                QStringLiteral("items[id={M1}]/transformations[id={T1}]/actionV1/unitItemPrice"),
                QStringLiteral("0.30000000000000004"), QStringLiteral("0.3") },
            { QStringLiteral("Measure \"LED retrofit\", LED lamp 9W"), QStringLiteral("unit item price"),
                QStringLiteral("0.30000000000000004"), QStringLiteral("0.3") } },
        { "a text that differs in its spaces",
            { QStringLiteral("ZAZ_ClientInfo"), QStringLiteral("{C0000001-0000-4000-8000-000000000001}"),
                QStringLiteral("City"), QString(), QStringLiteral("\"Salem \""), QStringLiteral("\"Salem\"") },
            { QStringLiteral("Client Info"), QStringLiteral("City"), QStringLiteral("Salem·"),
                QStringLiteral("Salem") } },
        { "the server's note without an identifier, edited on both sides",
            { kFileType, kFileID, QStringLiteral("FileNotes"), QString::fromStdString(notePath),
                QStringLiteral("\"Quote before July\""), QStringLiteral("\"Quote before August\"") },
            { QStringLiteral("Note \"Customer asks for a quote…\""), QStringLiteral("text"),
                QStringLiteral("Quote before July"), QStringLiteral("Quote before August") } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Unlike the first test, the base goes along, as the place to look up a name both sides
        // have changed.
        const CollisionWords words = CollisionInWords(mine, theirs, c.collision, &baseIndex);
        EXPECT_EQ(words.object, c.words.object);
        EXPECT_EQ(words.field, c.words.field);
        EXPECT_EQ(words.mine, c.words.mine);
        EXPECT_EQ(words.theirs, c.words.theirs);
        // simplified() trims the ends and joins runs of spaces, so two texts that differ in spaces
        // alone would count as alike here. "Salem·" passes because its space has become a visible
        // character.
        EXPECT_NE(words.mine.simplified(), words.theirs.simplified());
        for (const QString &text : { words.object, words.field, words.mine, words.theirs })
            expectPlainWords(text);
    }
}

TEST_F(CollisionTextsTest, ValuesTooLongToShowAreShortenedWhereTheyDiffer)
{
    // The shared opening is 70 characters long, more than the 62 allowed below. Cutting off the
    // ends would leave the same text on both sides, so the start has to go instead.
    const QString shared = QStringLiteral("The meter room is behind the bakery, down the stairs on the left, and ");
    const auto [mine, theirs]
        = ValuesInWords(QStringLiteral("\"") + shared + QStringLiteral("the key hangs by the door\""),
            QStringLiteral("\"") + shared + QStringLiteral("the caretaker keeps the key\""));
    EXPECT_TRUE(mine.startsWith(QStringLiteral("…"))) << mine.toStdString();
    // The sides part only after another shared "the ", so finding the phrase whole shows that a
    // little of the common text is kept before the difference.
    EXPECT_TRUE(mine.contains(QStringLiteral("the key hangs by the door"))) << mine.toStdString();
    EXPECT_TRUE(theirs.contains(QStringLiteral("the caretaker keeps the key"))) << theirs.toStdString();
    // The limit includes the ellipsis; the whole sentence would be 95 characters.
    EXPECT_LE(mine.size(), 62);
    // Short values stand whole; values that are no text read as a worker reads them.
    EXPECT_EQ(ValuesInWords(QStringLiteral("true"), QStringLiteral("null")),
        std::make_pair(QStringLiteral("yes"), QStringLiteral("(empty)")));
    // A list of texts is joined with commas, while an object has no plain reading and falls back
    // to "(changed)".
    EXPECT_EQ(ValuesInWords(QStringLiteral("[\"a\",\"b\"]"), QStringLiteral("{\"x\":1}")),
        std::make_pair(QStringLiteral("a, b"), QStringLiteral("(changed)")));
}

} // namespace
} // namespace kirn
