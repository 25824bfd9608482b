// The merge inside the documents a case file keeps as text: notes by their identity (a note
// without one by its content), measures measure by measure and occurrence by occurrence inside
// their Base64 text, a count that followed its item worked out rather than asked, elements removed
// (gone or marked deleted) on one side and changed on the other asked as removals, proposals'
// lists and stamps, drawings and documents one by one; and the paths that name a colliding value.
#include "orm/text_document_merge.h"

#include "orm/base64_lines.h"

#include <gtest/gtest.h>

#include <map>

namespace kirn {
namespace {

using Json = nlohmann::ordered_json;

// Builds small case-file documents, runs them through MergeTextDocuments and checks the merged
// text, the collisions and the paths that name them. A test makes a base and two sides from it as
// JSON trees, dumps them to text (wrapped in Base64 lines for measures and proposals) and parses
// the merged text back, so that it compares values and not formatting. The local merge() helper
// fills the context: which side wins a collision and, where needed, a callback giving the item
// count on a side. The tests share no changeable state; this constant is the one area that
// measures and area links refer to.
const std::string kLobby = "{A0000001-0000-4000-8000-000000000000}";

// A null id leaves the "id" key out altogether instead of storing an empty one; that is how the
// tests make a note that can be found by its content alone.
Json textNote(const char *id, const char *text)
{
    Json note = { { "hash", "" }, { "text", text } };
    if (id != nullptr)
        note["id"] = id;
    return note;
}

// The argument must already be a JSON array, as it becomes the value of "textNotes" unchanged. The
// empty "photoNotes" list is there in every document this builds, so both sides agree on it and it
// cannot collide.
std::string notesText(const Json &textNotes)
{
    return Json { { "photoNotes", Json::array() }, { "textNotes", textNotes } }.dump();
}

// The texts of the merged document's text notes, in order.
std::vector<std::string> noteTexts(const std::string &merged)
{
    std::vector<std::string> texts;
    // Parsing throws on text that is not JSON, which fails the calling test. The tree is const, so
    // the lookup of "textNotes" below adds no missing key: the merged text has to hold that list.
    const Json document = Json::parse(merged);
    for (const Json &note : document["textNotes"])
        texts.push_back(note["text"]);
    return texts;
}

// Wraps the call so that a test names only what it varies. By default this device's side wins
// collisions and no item counts are known. The result is empty when the texts cannot be merged as
// documents, so callers check it before they read from it.
std::optional<TextMergeResult> merge(TextDocumentKind kind, const std::string &base, const std::string &mine,
    const std::string &theirs, bool takesMine = true,
    std::function<std::optional<qint64>(TextSide, const std::string &, const std::string &)> itemCount = {})
{
    TextMergeContext context;
    context.takesMine = takesMine;
    context.itemCount = std::move(itemCount);
    // The base goes in by address and is never null here; these tests cover merges that have a
    // common starting copy, even if that copy is the text "null".
    return MergeTextDocuments(kind, &base, mine, theirs, context);
}

TEST(TextDocumentMergeTest, NotesAreMergedNoteByNoteAndOnlyANoteChangedOnBothSidesCollides)
{
    // The server's own note carries no identifier: it is found by its content.
    const Json seed = textNote(nullptr, "Customer asks for a quote before June");
    const Json hums = textNote("{N1}", "Lamp hums");
    const std::string base = notesText(Json::array({ seed, hums }));
    // One row gives the two sides as edited from the base, the texts expected when this device's
    // side is taken, and the path of the single collision, if there is one.
    struct Case {
        const char *name;
        Json mine;
        Json theirs;
        std::vector<std::string> merged; // this device's choice
        std::string collidesAt; // empty: no collision
    };
    // The order matters: rows 3 and 4 are used again by index after the loop, so a new row belongs
    // at the end. A removal against an untouched note goes through unasked, while a removal
    // against an edited one is a collision on the whole note, which is why that path stops at the
    // note and has no "/text".
    const Case cases[] = {
        { "a note added on each side", Json::array({ seed, hums, textNote("{I1}", "A note from Ina") }),
            Json::array({ seed, hums, textNote("{V1}", "A note from Ivo") }),
            // The server's addition after the note it follows there.
            { "Customer asks for a quote before June", "Lamp hums", "A note from Ivo", "A note from Ina" }, "" },
        { "a note without identifier edited here, another added there",
            Json::array({ textNote(nullptr, "Customer asks for a quote before July"), hums }),
            Json::array({ seed, hums, textNote("{V1}", "A note from Ivo") }),
            { "Customer asks for a quote before July", "Lamp hums", "A note from Ivo" }, "" },
        { "a note removed here, left there", Json::array({ seed }), Json::array({ seed, hums }),
            { "Customer asks for a quote before June" }, "" },
        { "one note edited on both sides", Json::array({ seed, textNote("{N1}", "Lamp hums loudly") }),
            Json::array({ seed, textNote("{N1}", "Lamp hums softly") }),
            { "Customer asks for a quote before June", "Lamp hums loudly" }, "textNotes[id={N1}]/text" },
        { "a note removed here, edited there", Json::array({ seed }),
            Json::array({ seed, textNote("{N1}", "Lamp hums softly") }), { "Customer asks for a quote before June" },
            "textNotes[id={N1}]" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto merged = merge(TextDocumentKind::Notes, base, notesText(c.mine), notesText(c.theirs));
        ASSERT_TRUE(merged);
        EXPECT_EQ(noteTexts(merged->text), c.merged);
        // Asserted rather than expected, because the path check below takes the first collision
        // and must not do so on an empty list.
        ASSERT_EQ(merged->collisions.size(), c.collidesAt.empty() ? 0u : 1u);
        if (!c.collidesAt.empty()) {
            EXPECT_EQ(TextPathKey(merged->collisions.front().path), c.collidesAt);
        }
    }
    // The server's side chosen: its edit, and the note it kept.
    const auto edited
        = merge(TextDocumentKind::Notes, base, notesText(cases[3].mine), notesText(cases[3].theirs), false);
    // Row 3 again with the other side taken: the note has the same place and identity, but its
    // text is now "softly" instead of "loudly".
    EXPECT_EQ(noteTexts(edited->text),
        (std::vector<std::string> { "Customer asks for a quote before June", "Lamp hums softly" }));
    // Row 4 with the server's side taken: the note that this device removed comes back, and with
    // the server's edited text, not the base's "Lamp hums".
    const auto kept = merge(TextDocumentKind::Notes, base, notesText(cases[4].mine), notesText(cases[4].theirs), false);
    EXPECT_EQ(noteTexts(kept->text),
        (std::vector<std::string> { "Customer asks for a quote before June", "Lamp hums softly" }));
    const auto removed = merge(TextDocumentKind::Notes, base, notesText(cases[4].mine), notesText(cases[4].theirs));
    // A reference into the result, so `removed` has to stay alive for the checks that follow.
    const TextCollision &removal = removed->collisions.front();
    EXPECT_TRUE(removal.isRemoval());
    // The side that removed the note has no value to show, which the collision marks with a
    // discarded JSON value. The other side carries the whole note, so its text can be read from
    // it.
    EXPECT_TRUE(removal.mine.is_discarded());
    EXPECT_EQ(removal.theirs["text"], "Lamp hums softly");
}

TEST(TextDocumentMergeTest, NotesStoredWithEscapedQuotesOrAsNothingStillMerge)
{
    // In the raw string the backslashes are real characters, so this text is not valid JSON until
    // the escaped quotes are resolved. It serves as both base and mine; the server's side is
    // ordinary JSON, and the note {N1} must still be recognized as the same one in both forms.
    const std::string escaped
        = R"({\"photoNotes\":[],\"textNotes\":[{\"id\":\"{N1}\",\"hash\":\"\",\"text\":\"Lamp hums\"}]})";
    const auto fromEscaped = merge(TextDocumentKind::Notes, escaped, escaped,
        notesText(Json::array({ textNote("{N1}", "Lamp hums"), textNote("{V1}", "A note from Ivo") })));
    ASSERT_TRUE(fromEscaped);
    EXPECT_EQ(noteTexts(fromEscaped->text), (std::vector<std::string> { "Lamp hums", "A note from Ivo" }));
    // A base of "null" holds no notes, so both notes are additions. Neither follows a note the
    // sides have in common, and this device's comes first.
    const auto fromNothing = merge(TextDocumentKind::Notes, "null", notesText(Json::array({ textNote("{I1}", "Ina") })),
        notesText(Json::array({ textNote("{V1}", "Ivo") })));
    ASSERT_TRUE(fromNothing);
    EXPECT_EQ(noteTexts(fromNothing->text), (std::vector<std::string> { "Ina", "Ivo" }));
    // A side that cannot be read, here with an empty base, gives no result at all rather than a
    // document with the notes of the readable side.
    EXPECT_FALSE(merge(TextDocumentKind::Notes, "", "not a document", notesText(Json::array())));
}

// A collector measure and its copy in a proposal, each replacing the lamp of hash H1 in the lobby.
struct Measures {
    // The defaults describe the base: a default Measures is the copy both sides started from, and
    // a test changes just the fields its side edited. Whatever is left alone is equal in all three
    // texts and cannot collide.
    int collectorCount = 2;
    int copyCount = 2;
    double copyItemPrice = 11.0;
    double copyInstallationPrice = 7.0;
    bool copyDeleted = false;

    // Builds one measure with a single transformation and a single target. Both measures use the
    // transformation id {T1}, so a path has to name the measure as well to tell the collector from
    // its copy.
    static Json measure(
        const char *id, const char *usage, int count, double itemPrice, double installationPrice, bool deleted)
    {
        Json target = { { "areaCompareID", kLobby }, { "count", count }, { "usedInProposal", true } };
        // The mark is written only when set. An occurrence that was never deleted has no such key,
        // so the tests read it with a default of false.
        if (deleted)
            target["isDeleted"] = true;
        // The filter hash H1 and the target's areaCompareID are together the pair that the item
        // count callback is asked with: the hash says which item, the area says where.
        return { { "id", id }, { "title", "LED retrofit" }, { "usage", usage },
            { "transformations",
                Json::array({ { { "id", "{T1}" }, { "operation", "exchange" },
                    { "filter", { { "areaItemType", "Lamp" }, { "filterMode", "hash" }, { "filterHash", "H1" } } },
                    { "actionV1",
                        { { "jsonObject", "" }, { "unitItemPrice", itemPrice },
                            { "unitInstallationPrice", installationPrice },
                            { "targets", Json::array({ target }) } } } } }) } };
    }
    // The collector comes first and the copy second; copyTarget relies on that order. The
    // collector's prices are fixed at 11.0 and 7.0 and it is never marked deleted, so apart from
    // its count any edit is made to the copy.
    Json document() const
    {
        return { { "items",
            Json::array({ measure("{M1}", "Collection", collectorCount, 11.0, 7.0, false),
                measure("{M2}", "Proposal", copyCount, copyItemPrice, copyInstallationPrice, copyDeleted) }) } };
    }
    // As the object graph holds it.
    std::string text() const { return EncodeBase64LinesUtf8(QString::fromStdString(document().dump())).toStdString(); }
};

Json decoded(const std::string &text)
{
    return Json::parse(DecodeBase64Lines(QString::fromStdString(text)).toStdString());
}

// Returns a reference into the tree it is given. A freshly decoded tree may be passed directly if
// the value is used within the same expression; otherwise the tree must be kept in a variable
// first.
const Json &copyTarget(const Json &measures)
{
    return measures["items"][1]["transformations"][0]["actionV1"]["targets"][0];
}

TEST(TextDocumentMergeTest, AnItemCountAndAPriceMergeInsideTheMeasuresBase64Text)
{
    Measures counted; // the lamps raised from 2 to 3, the copy in line
    counted.collectorCount = 3;
    counted.copyCount = 3;
    Measures priced; // a 15 % margin on the proposal's prices
    // The proposal's prices with the margin: 11.0 x 1.15 = 12.65 for the item and 7.0 x 1.15 =
    // 8.05 for its installation. The counts stay at 2 on this side, so the two sides touch
    // different fields of the same measure.
    priced.copyItemPrice = 12.65;
    priced.copyInstallationPrice = 8.05;
    const auto merged = merge(TextDocumentKind::Measures, Measures().text(), counted.text(), priced.text());
    ASSERT_TRUE(merged);
    EXPECT_TRUE(merged->collisions.empty());
    // The merged text must come back in the wrapped form: lines separated by CR LF and no longer
    // than 76 characters, which is 19 groups of four and so 57 bytes a line.
    for (const QString &line : QString::fromStdString(merged->text).split(QStringLiteral("\r\n")))
        EXPECT_LE(line.size(), 76);
    const Json measures = decoded(merged->text);
    // Both counts changed on one side only, from 2 to 3, so they are merged as plain one-sided
    // edits; no item count callback is given in this test.
    EXPECT_EQ(measures["items"][0]["transformations"][0]["actionV1"]["targets"][0]["count"], 3);
    EXPECT_EQ(copyTarget(measures)["count"], 3);
    // Comparing doubles exactly works here: the price is written to text and read back, but no
    // arithmetic is done on it.
    EXPECT_EQ(measures["items"][1]["transformations"][0]["actionV1"]["unitItemPrice"], 12.65);
    EXPECT_EQ(measures["items"][1]["transformations"][0]["actionV1"]["unitInstallationPrice"], 8.05);
}

// A measures text that is not Base64 (here "{}" with a stray character) is no document: merged as
// the text it decodes to, it would take every measure away.
TEST(TextDocumentMergeTest, AMeasuresTextThatIsNotBase64IsNotMergedInside)
{
    // Tried on each side in turn with the other two texts intact, so the one unreadable text alone
    // must be what stops the merge.
    EXPECT_FALSE(merge(TextDocumentKind::Measures, Measures().text(), "e30=#", Measures().text()));
    EXPECT_FALSE(merge(TextDocumentKind::Measures, Measures().text(), Measures().text(), "e30=#"));
}

// The lobby's lamp held 2; each case says what each side made of the item and of the copy's count.
TEST(TextDocumentMergeTest, ACountThatFollowedItsItemIsWorkedOutFromTheItemAndNeverAsked)
{
    // The first four numbers are the lamps each side has in the lobby and the count its proposal
    // copy holds. Base values are 2 and 2 in every row.
    struct Case {
        const char *name;
        int mineItem, mineCount, theirsItem, theirsCount;
        std::optional<int> mergedMine, mergedTheirs; // by the side chosen; none: asked
    };
    // Row by row: in the first, each count equals its own item, so the result follows the item of
    // the side chosen, 3 or 4. In the second, 3 follows its item while 1 differs from an item
    // still at 2; it was set by hand and wins whichever side is chosen. In the third, 3 and 1 both
    // differ from the item's 2, so neither can be worked out and the question remains.
    const Case cases[] = {
        { "the item raised on both sides, each count following", 3, 3, 4, 4, 3, 4 },
        { "the item raised here, the count set by hand there", 3, 3, 2, 1, 1, 1 },
        { "the count set by hand on both sides", 2, 3, 2, 1, std::nullopt, std::nullopt },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::map<TextSide, qint64> items
            = { { TextSide::Base, 2 }, { TextSide::Mine, c.mineItem }, { TextSide::Theirs, c.theirsItem } };
        // Stands in for the item data of each side. It answers for the one hash and area the
        // measures use and otherwise says that the count is unknown. It captures by reference,
        // which holds because merge() is called within the same pass of the loop.
        const auto itemCount
            = [&](TextSide side, const std::string &hash, const std::string &area) -> std::optional<qint64> {
            if (hash != "H1" || area != kLobby)
                return std::nullopt;
            return items.at(side);
        };
        // Only the copy's count is set. The collector's count stays 2 in all three texts, so the
        // raised item is known to the merge through the callback and not through the collector
        // measure.
        Measures mine;
        mine.copyCount = c.mineCount;
        Measures theirs;
        theirs.copyCount = c.theirsCount;
        // Both choices are run because a worked-out count may depend on the side, as in the first
        // row, or must not, as in the second.
        for (const bool takesMine : { true, false }) {
            const auto merged = merge(
                TextDocumentKind::Measures, Measures().text(), mine.text(), theirs.text(), takesMine, itemCount);
            ASSERT_TRUE(merged);
            const std::optional<int> expected = takesMine ? c.mergedMine : c.mergedTheirs;
            ASSERT_EQ(merged->collisions.size(), expected ? 0u : 1u);
            if (expected) {
                EXPECT_EQ(copyTarget(decoded(merged->text))["count"], *expected);
            } else {
                // List steps carry the identity of their element in brackets, while plain object
                // steps such as actionV1 and count stand alone. The target is named by its area,
                // as it has no id.
                EXPECT_EQ(TextPathKey(merged->collisions.front().path),
                    "items[id={M2}]/transformations[id={T1}]/actionV1/targets[areaCompareID=" + kLobby + "]/count");
            }
        }
    }
}

TEST(TextDocumentMergeTest, AnOccurrenceMarkedDeletedOnOneSideAndChangedOnTheOtherIsAskedAsARemoval)
{
    // The removing side sets the mark and keeps the count at 2; the other side raises the count to
    // 5 without a mark. Merged field by field, the two edits would not meet at all.
    Measures removed;
    removed.copyDeleted = true;
    Measures changed;
    changed.copyCount = 5;
    for (const bool takesMine : { true, false }) {
        SCOPED_TRACE(takesMine ? "the removal chosen" : "the change chosen");
        const auto merged
            = merge(TextDocumentKind::Measures, Measures().text(), removed.text(), changed.text(), takesMine);
        ASSERT_TRUE(merged);
        ASSERT_EQ(merged->collisions.size(), 1u);
        const TextCollision &collision = merged->collisions.front();
        EXPECT_TRUE(collision.isRemoval());
        // An occurrence marked deleted counts as gone, although its text still holds it: this side
        // has no value in the collision, just like a note that was really taken out of its list.
        EXPECT_TRUE(collision.mine.is_discarded());
        EXPECT_EQ(collision.theirs["count"], 5);
        const Json measures = decoded(merged->text);
        const Json &target = copyTarget(measures);
        // Choosing the removal leaves the occurrence in its list with the mark and its old count
        // 2. Choosing the change gives count 5 and no mark. The two are never mixed into a deleted
        // occurrence with count 5.
        EXPECT_EQ(target.value("isDeleted", false), takesMine);
        EXPECT_EQ(target["count"], takesMine ? 2 : 5);
    }
    // Left as it was on the other side, the removal stands.
    const auto alone = merge(TextDocumentKind::Measures, Measures().text(), removed.text(), Measures().text());
    EXPECT_TRUE(alone->collisions.empty());
    const Json measures = decoded(alone->text);
    EXPECT_TRUE(copyTarget(measures).value("isDeleted", false));
}

TEST(TextDocumentMergeTest, ProposalsMergeTheirListsAndTheLaterStampWithoutAQuestion)
{
    // Puts one proposal into an "items" list and encodes it the same way as the measures text.
    const auto proposals = [](const Json &proposal) {
        return EncodeBase64LinesUtf8(QString::fromStdString(Json { { "items", Json::array({ proposal }) } }.dump()))
            .toStdString();
    };
    const Json base = { { "id", "{P1}" }, { "title", "Proposal 1" }, { "additionalCosts", Json::array() },
        { "measureIDs", Json::array({ "{M2}", "{M3}" }) }, { "lastChanged", "2024-05-01 10:00:00.000" },
        { "lastChangedUserOID", "u-base" } };
    Json mine = base;
    mine["additionalCosts"].push_back({ { "id", "{C1}" }, { "title", "Lift" }, { "cost", 200.0 } });
    // The list is merged entry by entry: this device adds {M4} and the server drops {M3}, so {M2},
    // {M3} becomes {M2}, {M4}. Taking either side's list whole would lose one of the two edits.
    mine["measureIDs"].push_back("{M4}");
    mine["lastChanged"] = "2024-05-02 09:00:00.000";
    mine["lastChangedUserOID"] = "u-ina";
    Json theirs = base;
    theirs["title"] = "Spring offer";
    theirs["measureIDs"] = Json::array({ "{M2}" });
    // Later than this device's 09:00 on the same day. The merge runs with this device's side
    // preferred, so the server's stamp can win only by its time.
    theirs["lastChanged"] = "2024-05-02 11:00:00.000";
    theirs["lastChangedUserOID"] = "u-ivo";
    const auto merged = merge(TextDocumentKind::Proposals, proposals(base), proposals(mine), proposals(theirs));
    ASSERT_TRUE(merged);
    EXPECT_TRUE(merged->collisions.empty());
    const Json proposal = decoded(merged->text)["items"][0];
    EXPECT_EQ(proposal["title"], "Spring offer");
    EXPECT_EQ(proposal["additionalCosts"].size(), 1u);
    EXPECT_EQ(proposal["measureIDs"], Json::array({ "{M2}", "{M4}" }));
    EXPECT_EQ(proposal["lastChanged"], "2024-05-02 11:00:00.000");
    // The user goes with the stamp: the merged proposal must not pair the server's time with this
    // device's user.
    EXPECT_EQ(proposal["lastChangedUserOID"], "u-ivo");
}

TEST(TextDocumentMergeTest, DrawingsAndDocumentsMergeOneByOneAndFieldByField)
{
    const auto drawings = [](const Json &list) { return Json { { "drawings", list } }.dump(); };
    const Json plan = { { "title", "Plan" }, { "id", "{D1}" }, { "data", Json::array() } };
    // Added here only, while the next one is added on the server only. The ids differ, so these
    // are two new drawings and not one drawing changed twice.
    const Json here = { { "title", "Lobby sketch" }, { "id", "{D2}" }, { "data", Json::array({ Json::object() }) } };
    const Json there = { { "title", "Office sketch" }, { "id", "{D3}" }, { "data", Json::array({ Json::object() }) } };
    const auto mergedDrawings = merge(TextDocumentKind::Drawings, drawings(Json::array({ plan })),
        drawings(Json::array({ plan, here })), drawings(Json::array({ plan, there })));
    ASSERT_TRUE(mergedDrawings);
    EXPECT_TRUE(mergedDrawings->collisions.empty());
    // The server's addition is placed right behind the drawing it follows there, so it comes
    // before the one added on this device.
    EXPECT_EQ(Json::parse(mergedDrawings->text)["drawings"], Json::array({ plan, there, here }));

    // Two documents without ids, told apart by name. The flag signs the second and the page
    // address belongs to the first, so a test can edit one document on each side or the same one
    // on both.
    const auto documents = [](bool signedHere, const char *pages) {
        return Json {
            { "documents",
                Json::array(
                    { { { "name", "Work authorization" }, { "pages", Json::array({ pages }) }, { "isSigned", false } },
                        { { "name", "Service agreement" }, { "pages", Json::array({ "portal://a.pdf" }) },
                            { "isSigned", signedHere } } }) }
        }.dump();
    };
    const std::string base = documents(false, "portal://w.png");
    // This device signs the service agreement and the server replaces the page of the work
    // authorization; the merged text must equal a document with both edits.
    const auto fieldByField = merge(TextDocumentKind::SignableDocuments, base, documents(true, "portal://w.png"),
        documents(false, "mobile://w2.png"));
    ASSERT_TRUE(fieldByField);
    EXPECT_TRUE(fieldByField->collisions.empty());
    EXPECT_EQ(Json::parse(fieldByField->text), Json::parse(documents(true, "mobile://w2.png")));
    const auto pagesBothWays = merge(TextDocumentKind::SignableDocuments, base, documents(false, "mobile://w2.png"),
        documents(false, "mobile://w3.png"));
    ASSERT_EQ(pagesBothWays->collisions.size(), 1u);
    // The list of pages collides as one value: the path ends at "pages" and names no single page.
    // The space in the document's name stays as it is in the key.
    EXPECT_EQ(TextPathKey(pagesBothWays->collisions.front().path), "documents[name=Work authorization]/pages");
}

// The server's own note has no identifier: each side finds it through the copy both started from,
// so an edit of it on each side is one note changed twice, and a note removed here and left there
// goes.
TEST(TextDocumentMergeTest, ANoteWithoutAnIdentifierIsFoundThroughTheBaseCopy)
{
    const Json seed = textNote(nullptr, "Customer asks for a quote before June");
    const Json hums = textNote("{N1}", "Lamp hums");
    const std::string base = notesText(Json::array({ seed, hums }));
    const Json july = textNote(nullptr, "Customer asks for a quote before July");
    const Json august = textNote(nullptr, "Customer asks for a quote before August");
    struct Case {
        const char *name;
        Json mine;
        Json theirs;
        std::vector<std::string> merged; // this device's side taken
        bool collides;
    };
    // Row 0 is used again after the loop. A note without id that was edited matches no note of the
    // base by content, so the rows check that it is still paired with the note it came from:
    // "July" against "August" is one collision, not two added notes, and "July" on both sides is
    // no question.
    const Case cases[] = {
        { "edited on both sides, each its own way", Json::array({ july, hums }), Json::array({ august, hums }),
            { "Customer asks for a quote before July", "Lamp hums" }, true },
        { "edited on both sides the same way", Json::array({ july, hums }), Json::array({ july, hums }),
            { "Customer asks for a quote before July", "Lamp hums" }, false },
        { "edited here, another note edited there", Json::array({ july, hums }),
            Json::array({ seed, textNote("{N1}", "Lamp hums loudly") }),
            { "Customer asks for a quote before July", "Lamp hums loudly" }, false },
        { "edited here, removed there", Json::array({ july, hums }), Json::array({ hums }),
            { "Customer asks for a quote before July", "Lamp hums" }, true },
        { "removed here, left there", Json::array({ hums }), Json::array({ seed, hums }), { "Lamp hums" }, false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto merged = merge(TextDocumentKind::Notes, base, notesText(c.mine), notesText(c.theirs));
        ASSERT_TRUE(merged);
        EXPECT_EQ(noteTexts(merged->text), c.merged);
        ASSERT_EQ(merged->collisions.size(), c.collides ? 1u : 0u);
        if (!c.collides)
            continue;
        // Named as the base names it: the note both sides started from.
        const TextCollision &collision = merged->collisions.front();
        // The path is looked up in the base and not in the merged text. There the note already
        // reads "July", and content is all that identifies it.
        const std::optional<TextPlace> place
            = FindInTextDocument(TextDocumentKind::Notes, Json::parse(base), collision.path);
        ASSERT_TRUE(place) << TextPathKey(collision.path);
        ASSERT_FALSE(place->elements.empty());
        // Holds for both colliding rows, also where the server removed the note: the path still
        // leads to the text both sides started from.
        EXPECT_EQ(place->elements.front().second["text"], "Customer asks for a quote before June");
    }
    const auto theirsTaken
        = merge(TextDocumentKind::Notes, base, notesText(cases[0].mine), notesText(cases[0].theirs), false);
    EXPECT_EQ(noteTexts(theirsTaken->text),
        (std::vector<std::string> { "Customer asks for a quote before August", "Lamp hums" }));
}

// Shapes have no identifier: a shape is what it draws, so two shapes added to one drawing on two
// devices are two shapes, and an undone shape goes. An area link is found by its area; the size of
// the screen a drawing was last shown on is no edit.
TEST(TextDocumentMergeTest, ShapesOfOneDrawingMergeShapeByShape)
{
    // The path data is filled for type "path" only. The rectangle is 50 wide and 40 high from its
    // left top corner, so the box at 100, 100 has [100, 100, 150, 140].
    const auto shape = [](const char *type, double left, double top) {
        return Json { { "pathType", type }, { "pathData", std::string(type) == "path" ? "M10,20 L30,40 " : "" },
            { "foreGroundColor", -16777216 }, { "backGroundColor", -1 }, { "lineThickness", 2.0 }, { "noFill", true },
            { "boundingRectangle", Json::array({ left, top, left + 50, top + 40 }) } };
    };
    // Each link points to the lobby, so links on two sides are the same link even when their
    // positions differ.
    const auto link = [](double x, double y) {
        return Json { { "areaCompareID", kLobby }, { "name", "Lobby" }, { "position", Json::array({ x, y }) },
            { "scale", Json::array({ 1.0, 1.0 }) } };
    };
    // The width stands for the screen the drawing was last shown on; the height is 600 throughout.
    const auto drawing = [](const Json &data, const Json &links, double width) {
        return Json {
            { "drawings",
                Json::array({ { { "title", "Plan" }, { "id", "{D1}" }, { "data", data }, { "areaLinks", links },
                    { "targetSize", Json::array({ width, 600.0 }) } } }) }
        }.dump();
    };
    const Json stroke = shape("path", 0, 0);
    const Json box = shape("rect", 100, 100);
    const Json ring = shape("ellipse", 200, 50);
    const std::string base = drawing(Json::array({ stroke }), Json::array({ link(50, 50) }), 800);
    struct Case {
        const char *name;
        std::string mine;
        std::string theirs;
        Json data; // the merged shapes
        Json position; // the merged link's position
        bool collides;
    };
    // In the first row the widths 1024 and 640 both differ from the base's 800 and from each
    // other, yet nothing collides. In the second the server still has the stroke, but unchanged,
    // so undoing it here wins and the ring alone remains. In the last the same link is at [70, 90]
    // and at [10, 20], which has to be asked.
    const Case cases[] = {
        { "a shape added on each side, each on a screen of its own",
            drawing(Json::array({ stroke, box }), Json::array({ link(50, 50) }), 1024),
            drawing(Json::array({ stroke, ring }), Json::array({ link(50, 50) }), 640),
            // The server's shape after the one it follows there.
            Json::array({ stroke, ring, box }), Json::array({ 50.0, 50.0 }), false },
        { "a shape undone here, one added there", drawing(Json::array(), Json::array({ link(50, 50) }), 800),
            drawing(Json::array({ stroke, ring }), Json::array({ link(50, 50) }), 800), Json::array({ ring }),
            Json::array({ 50.0, 50.0 }), false },
        { "the link moved here, a shape added there",
            drawing(Json::array({ stroke }), Json::array({ link(70, 90) }), 800),
            drawing(Json::array({ stroke, box }), Json::array({ link(50, 50) }), 800), Json::array({ stroke, box }),
            Json::array({ 70.0, 90.0 }), false },
        { "the link moved on both sides", drawing(Json::array({ stroke }), Json::array({ link(70, 90) }), 800),
            drawing(Json::array({ stroke }), Json::array({ link(10, 20) }), 800), Json::array({ stroke }),
            Json::array({ 70.0, 90.0 }), true },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto merged = merge(TextDocumentKind::Drawings, base, c.mine, c.theirs);
        ASSERT_TRUE(merged);
        const Json plan = Json::parse(merged->text)["drawings"][0];
        EXPECT_EQ(plan["data"], c.data);
        EXPECT_EQ(plan["areaLinks"][0]["position"], c.position);
        ASSERT_EQ(merged->collisions.size(), c.collides ? 1u : 0u);
        if (c.collides) {
            // The position is one value: x and y collide together, so a merged link cannot end up
            // with one side's x and the other's y.
            EXPECT_EQ(TextPathKey(merged->collisions.front().path),
                "drawings[id={D1}]/areaLinks[areaCompareID=" + kLobby + "]/position");
        }
    }
}

TEST(TextDocumentMergeTest, APathNamesItsValueWhateverItsIdentitiesHold)
{
    // The identities contain a slash, brackets and a percent sign, characters that would confuse a
    // key that is split at its slashes and brackets. Turning the path into a key and back must
    // give the same path.
    const TextPath path = { { "items", "id={M/1]" }, { "transformations", "id=[T%1" }, { "actionV1", {} },
        { "targets", "areaCompareID=" + kLobby }, { "count", {} } };
    EXPECT_EQ(TextPathFromKey(TextPathKey(path)), path);
    Json measures = Measures().document();
    // The collector's ids are changed to match the path, so the lookup below has to compare them
    // as they are and not in some escaped form.
    measures["items"][0]["id"] = "{M/1]";
    measures["items"][0]["transformations"][0]["id"] = "[T%1";
    const std::optional<TextPlace> place = FindInTextDocument(TextDocumentKind::Measures, measures, path);
    ASSERT_TRUE(place);
    EXPECT_EQ(place->value, 2);
    // Three steps of the five name an element by identity: the measure, the transformation and the
    // target. The steps actionV1 and count are plain keys and add no element. The elements are in
    // path order, outermost first.
    ASSERT_EQ(place->elements.size(), 3u);
    EXPECT_EQ(place->elements[0].first, "items");
    EXPECT_EQ(place->elements[0].second["title"], "LED retrofit");
    EXPECT_EQ(place->elements[2].second["areaCompareID"], kLobby);
    // An identity that no element has gives an empty result, not the nearest element or the list
    // itself.
    EXPECT_FALSE(FindInTextDocument(TextDocumentKind::Measures, measures, { { "items", "id={M9}" } }));
}

} // namespace
} // namespace kirn
