// The three-way merge of two copies of a case file against their base: values changed on one
// side, on both alike and on both in different ways; objects added, removed, and removed on one
// side while changed on the other; the members every device keeps up to date; the numbering of the
// merged document; and the values a copy changed since its base.
#include "orm/object_graph_merge.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace kirn {
namespace {

using Json = nlohmann::ordered_json;

const QString kFile = QStringLiteral("ZAZ_File");
const QString kClient = QStringLiteral("ZAZ_ClientInfo");
const QString kItem = QStringLiteral("ZAZ_AreaItem");
const QString kFileID = QStringLiteral("{F0000001-0000-4000-8000-000000000001}");
const QString kClientID = QStringLiteral("{C0000001-0000-4000-8000-000000000001}");
const std::string kAreaID = "{A0000001-0000-4000-8000-000000000001}";

struct Item {
    std::string id;
    std::string name;
    int count = 1;
    std::string hash = "H";
    std::string history {}; // written only when set
};

// An item's or area's history as the device writes it: removed or not.
std::string historyText(bool removed)
{
    return Json {
        { "stages", Json::array({ Json { { "id", "S1" }, { "stageID", 1 } } }) },
        { "itemState", removed ? "iosDeleted" : "iosActive" }
    }.dump();
}

// A small case file as the device's writer writes it: client, one area with its items, the
// members every device keeps up to date.
struct Copy {
    std::string phone = "555-0100";
    std::string zip = "01970";
    std::vector<Item> items
        = { { "{I0000001-0000-4000-8000-000000000001}", "Lamp" }, { "{I0000002-0000-4000-8000-000000000002}", "Fan" } };
    Json history = Json { { "stages", Json::array({ Json { { "id", "S1" }, { "stageID", 1 } } }) } };
    std::string lastModified = "2024-05-01 10:00:00.000";
    Json configuration = Json { { "stages", Json::array() } };
    std::string areaHistory = historyText(false);
    Json textNotes
        = Json::array({ Json { { "id", "{N1}" }, { "hash", "" }, { "text", "Customer asks for a quote" } } });

    JsonValue document() const
    {
        int number = 0;
        Json file = { { "$typename", "ZAZ_File" }, { "$id", ++number }, { "$selfcontained", true },
            { "ID", kFileID.toStdString() }, { "FileID", "F-1" }, { "LastModifiedDate", lastModified },
            { "History", history.dump() },
            { "FileNotes", Json { { "photoNotes", Json::array() }, { "textNotes", textNotes } }.dump() } };
        file["ClientInfo"] = { { "$typename", "ZAZ_ClientInfo" }, { "$id", ++number },
            { "ID", kClientID.toStdString() }, { "Company", "Acme" }, { "PhoneCell", phone }, { "Zip", zip } };
        const int areaNumber = ++number;
        Json area = { { "$typename", "ZAZ_Area" }, { "$id", areaNumber }, { "ID", kAreaID }, { "Name", "Office" },
            { "Configuration", configuration.dump() }, { "History", areaHistory }, { "File", { { "$ref", 1 } } } };
        Json list = Json::array();
        for (const Item &item : items) {
            list.push_back({ { "$typename", "ZAZ_AreaItem" }, { "$id", ++number }, { "ID", item.id },
                { "Name", item.name }, { "ItemCount", item.count }, { "AreaItemHashID", item.hash },
                { "Area", { { "$ref", areaNumber } } } });
            if (!item.history.empty())
                list.back()["History"] = item.history;
        }
        area["AreaItems"] = list;
        file["Areas"] = Json::array({ area });
        file["Program"] = { { "$typename", "ZAZ_Program" }, { "$id", ++number },
            { "ID", "{P0000001-0000-4000-8000-000000000001}" } };
        return *ParseJson(file.dump());
    }
};

struct Merged {
    ObjectGraphMergeResult result;
    JsonValue document;

    QString value(const QString &type, const QString &id, const char *member) const
    {
        const std::optional<QString> found = ObjectGraphIndex(document).valueOf(type, id, QString::fromLatin1(member));
        return found ? *found : QStringLiteral("<absent>");
    }
    QString client(const char *member) const { return value(kClient, kClientID, member); }
    QString item(const std::string &id, const char *member) const
    {
        return value(kItem, QString::fromStdString(id), member);
    }
    // The names of the area's items, in the merged order.
    std::vector<std::string> itemNames() const
    {
        std::vector<std::string> names;
        const JsonValue *areas = document.find("Areas");
        if (areas == nullptr || areas->elements.empty())
            return names;
        for (const JsonValue &item : areas->elements.front().find("AreaItems")->elements)
            names.push_back(item.find("Name")->text);
        return names;
    }
};

Merged merge(const Copy &base, const Copy &mine, const Copy &theirs, CollisionSide side = CollisionSide::Mine)
{
    Merged merged { MergeObjectGraphs(base.document(), mine.document(), theirs.document(), side), {} };
    const std::optional<JsonValue> parsed = ParseJson(merged.result.document);
    EXPECT_TRUE(parsed && parsed->isObject()) << merged.result.document;
    if (parsed)
        merged.document = *parsed;
    return merged;
}

QString quoted(const std::string &text)
{
    return QString::fromStdString(Json(text).dump());
}

TEST(ObjectGraphMergeTest, AValueChangedOnOneSideTakesThatSidesAndOnlyDifferentChangesOnBothSidesCollide)
{
    struct Case {
        const char *name;
        std::string minePhone;
        std::string theirsPhone;
        std::string merged;
        bool collides;
    };
    const Case cases[] = {
        { "nobody", "555-0100", "555-0100", "555-0100", false },
        { "this device", "555-0111", "555-0100", "555-0111", false },
        { "the server", "555-0100", "555-0222", "555-0222", false },
        { "both alike", "555-0333", "555-0333", "555-0333", false },
        { "both in their own ways", "555-0111", "555-0222", "555-0111", true },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Copy mine;
        mine.phone = c.minePhone;
        mine.zip = "01971"; // a change of this device's elsewhere never collides with the phone
        Copy theirs;
        theirs.phone = c.theirsPhone;
        const Merged merged = merge(Copy(), mine, theirs);
        EXPECT_EQ(merged.client("PhoneCell"), quoted(c.merged));
        EXPECT_EQ(merged.client("Zip"), quoted("01971"));
        ASSERT_EQ(merged.result.collisions.size(), c.collides ? 1u : 0u);
        if (c.collides) {
            const MergeCollision &collision = merged.result.collisions.front();
            EXPECT_EQ(collision.objectType, kClient);
            EXPECT_EQ(collision.objectID, kClientID);
            EXPECT_EQ(collision.member, QStringLiteral("PhoneCell"));
            EXPECT_EQ(collision.mine, quoted("555-0111"));
            EXPECT_EQ(collision.theirs, quoted("555-0222"));
        }
    }
}

TEST(ObjectGraphMergeTest, TheChosenSideDecidesTheCollidingValuesOnlyAndEverythingElseStaysMerged)
{
    Copy mine;
    mine.phone = "555-0111";
    mine.items[0].count = 3;
    Copy theirs;
    theirs.phone = "555-0222";
    theirs.zip = "01972";
    for (const CollisionSide side : { CollisionSide::Mine, CollisionSide::Theirs }) {
        SCOPED_TRACE(side == CollisionSide::Mine ? "mine" : "theirs");
        const Merged merged = merge(Copy(), mine, theirs, side);
        EXPECT_EQ(merged.client("PhoneCell"), quoted(side == CollisionSide::Mine ? "555-0111" : "555-0222"));
        EXPECT_EQ(merged.client("Zip"), quoted("01972"));
        EXPECT_EQ(merged.item(mine.items[0].id, "ItemCount"), QStringLiteral("3"));
        EXPECT_EQ(merged.result.collisions.size(), 1u);
    }
}

TEST(ObjectGraphMergeTest, ObjectsAddedOnEitherSideAreKeptAndARemovalLeftAsItWasIsARemoval)
{
    const Item boiler { "{I0000003-0000-4000-8000-000000000003}", "Boiler" };
    const Item pump { "{I0000004-0000-4000-8000-000000000004}", "Pump" };
    Copy mine;
    mine.items.push_back(boiler); // added here
    Copy theirs;
    theirs.items.erase(theirs.items.begin()); // the lamp removed there, left as it was here
    theirs.items.push_back(pump); // added there
    const Merged merged = merge(Copy(), mine, theirs);
    EXPECT_TRUE(merged.result.collisions.empty());
    // This device's order, the server's addition after the item it follows there.
    EXPECT_EQ(merged.itemNames(), (std::vector<std::string> { "Fan", "Pump", "Boiler" }));
}

TEST(ObjectGraphMergeTest, AnObjectRemovedOnOneSideAndChangedOnTheOtherCollidesAndTheChoiceDecides)
{
    struct Case {
        const char *name;
        bool removedHere; // else removed there, changed here
        CollisionSide side;
        bool kept;
    };
    const Case cases[] = {
        { "removed here, kept by this device's choice", true, CollisionSide::Mine, false },
        { "removed here, the server's change chosen", true, CollisionSide::Theirs, true },
        { "removed there, this device's change chosen", false, CollisionSide::Mine, true },
        { "removed there, the server's removal chosen", false, CollisionSide::Theirs, false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Copy removing;
        removing.items.erase(removing.items.begin());
        Copy changing;
        changing.items[0].count = 5;
        const Merged merged
            = c.removedHere ? merge(Copy(), removing, changing, c.side) : merge(Copy(), changing, removing, c.side);
        ASSERT_EQ(merged.result.collisions.size(), 1u);
        const MergeCollision &collision = merged.result.collisions.front();
        EXPECT_EQ(collision.objectType, kItem);
        EXPECT_TRUE(collision.member.isEmpty());
        const std::vector<std::string> expected
            = c.kept ? std::vector<std::string> { "Lamp", "Fan" } : std::vector<std::string> { "Fan" };
        std::vector<std::string> names = merged.itemNames();
        std::sort(names.begin(), names.end());
        std::vector<std::string> sorted = expected;
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(names, sorted);
        if (c.kept) {
            EXPECT_EQ(merged.item(changing.items[0].id, "ItemCount"), QStringLiteral("5"));
        }
    }
}

TEST(ObjectGraphMergeTest, TheMembersEveryDeviceKeepsUpToDateNeverCollide)
{
    Copy mine;
    mine.items[0].count = 3;
    mine.items[0].hash = "H-mine";
    mine.lastModified = "2024-05-01 11:00:00.000";
    mine.history["stages"][0]["lastChanged"] = "mine";
    mine.history["stages"].push_back({ { "id", "S2-mine" }, { "stageID", 2 } });
    Copy theirs;
    theirs.items[0].name = "Lamp 40W";
    theirs.items[0].hash = "H-theirs";
    theirs.lastModified = "2024-05-01 12:00:00.000";
    theirs.history["stages"][0]["lastChanged"] = "theirs";
    theirs.history["stages"][0]["userID"] = "other";
    theirs.history["stages"].push_back({ { "id", "S3-theirs" }, { "stageID", 3 } });
    const Merged merged = merge(Copy(), mine, theirs);
    EXPECT_TRUE(merged.result.collisions.empty());
    EXPECT_EQ(merged.item(mine.items[0].id, "ItemCount"), QStringLiteral("3"));
    EXPECT_EQ(merged.item(mine.items[0].id, "Name"), quoted("Lamp 40W"));
    EXPECT_EQ(merged.item(mine.items[0].id, "AreaItemHashID"), quoted("H-mine"));
    EXPECT_EQ(merged.value(kFile, kFileID, "LastModifiedDate"), quoted("2024-05-01 12:00:00.000"));
    // Record by record: both sides' new stages, and in the shared one each side's own values.
    const Json history
        = Json::parse(Json::parse(merged.value(kFile, kFileID, "History").toStdString()).get<std::string>());
    const Json expected = Json::parse(R"({"stages":[{"id":"S1","stageID":1,"lastChanged":"mine","userID":"other"},
        {"id":"S2-mine","stageID":2},{"id":"S3-theirs","stageID":3}]})");
    EXPECT_EQ(history, expected) << history.dump();
}

// Each device makes its own record of a stage in a configuration, under an identifier of its own:
// that never collides; a setting of a stage that both sides gave a value of their own does.
TEST(ObjectGraphMergeTest, StageRecordsOfAConfigurationMergeByStageAndOnlyASettingGivenOnBothSidesCollides)
{
    const auto stage = [](const char *id, int stageID) { return Json { { "id", id }, { "stageID", stageID } }; };
    struct Case {
        const char *name;
        Json mine;
        Json theirs;
        bool collides;
        Json merged; // when it does not collide
    };
    const Case cases[] = {
        { "the same stage made on both devices", Json::array({ stage("{A}", 1) }), Json::array({ stage("{B}", 1) }),
            false, Json::array({ stage("{A}", 1) }) },
        { "different stages", Json::array({ stage("{A}", 1) }), Json::array({ stage("{B}", 2) }), false,
            Json::array({ stage("{A}", 1), stage("{B}", 2) }) },
        { "a setting on both sides", Json::array({ Json { { "id", "{A}" }, { "stageID", 1 }, { "flag", true } } }),
            Json::array({ Json { { "id", "{B}" }, { "stageID", 1 }, { "flag", false } } }), true, Json() },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Copy mine;
        mine.configuration["stages"] = c.mine;
        Copy theirs;
        theirs.configuration["stages"] = c.theirs;
        const Merged merged = merge(Copy(), mine, theirs);
        ASSERT_EQ(merged.result.collisions.size(), c.collides ? 1u : 0u);
        if (c.collides) {
            EXPECT_EQ(merged.result.collisions.front().member, QStringLiteral("Configuration"));
            continue;
        }
        const QString text = merged.value(QStringLiteral("ZAZ_Area"), QString::fromStdString(kAreaID), "Configuration");
        EXPECT_EQ(Json::parse(Json::parse(text.toStdString()).get<std::string>()), (Json { { "stages", c.merged } }));
    }
}

// The merged document numbers its objects afresh and refers back to them, as the writer does: the
// root carries "$selfcontained", each object is written whole once, and back links are references.
TEST(ObjectGraphMergeTest, TheMergedDocumentIsWrittenAsTheWriterWritesOne)
{
    Copy theirs;
    theirs.items.push_back({ "{I0000005-0000-4000-8000-000000000005}", "Heater" });
    const Merged merged = merge(Copy(), Copy(), theirs);
    const JsonValue &root = merged.document;
    EXPECT_EQ(root.find("$id")->integer, 1);
    ASSERT_NE(root.find("$selfcontained"), nullptr);
    const JsonValue &area = root.find("Areas")->elements.front();
    EXPECT_EQ(area.find("File")->jsonText(), R"({"$ref":1})");
    const qint64 areaNumber = area.find("$id")->integer;
    std::vector<qint64> numbers = { 1, areaNumber };
    for (const JsonValue &item : area.find("AreaItems")->elements) {
        EXPECT_EQ(item.find("Area")->jsonText(), "{\"$ref\":" + std::to_string(areaNumber) + "}");
        numbers.push_back(item.find("$id")->integer);
    }
    std::sort(numbers.begin(), numbers.end());
    EXPECT_EQ(std::adjacent_find(numbers.begin(), numbers.end()), numbers.end()) << "each number once";
    EXPECT_EQ(root.find("Program")->jsonText(),
        R"({"$typename":"ZAZ_Program","$id":)" + std::to_string(root.find("Program")->find("$id")->integer)
            + R"(,"ID":"{P0000001-0000-4000-8000-000000000001}"})");
}

TEST(ObjectGraphMergeTest, TheValuesACopyChangedSinceItsBaseAreItsOwnEditsAlone)
{
    Copy now;
    now.phone = "555-0111";
    now.items[1].count = 4;
    now.items.push_back({ "{I0000006-0000-4000-8000-000000000006}", "Added" }); // new: not listed
    now.lastModified = "2024-06-01 00:00:00.000"; // kept up to date: not listed
    const std::vector<ObjectMemberValue> expected = {
        { kClient, kClientID, QStringLiteral("PhoneCell"), quoted("555-0111") },
        { kItem, QString::fromStdString(now.items[1].id), QStringLiteral("ItemCount"), QStringLiteral("4") },
    };
    EXPECT_EQ(ChangedValues(Copy().document(), now.document()), expected);
}

// A copy's removals are its edits too, each named by its object alone: an item gone, an item its
// history marks removed; one removed before the base is no new removal. The copy still holds the
// object marked removed, but not as one it keeps.
TEST(ObjectGraphMergeTest, TheObjectsACopyRemovedSinceItsBaseAreListedAsRemovals)
{
    Copy base;
    base.items.push_back({ "{I0000003-0000-4000-8000-000000000003}", "Heater", 1, "H", historyText(true) });
    Copy now = base;
    now.items[0].history = historyText(true);
    now.items.erase(now.items.begin() + 1);
    const std::vector<ObjectMemberValue> expected = {
        { kItem, QString::fromStdString(now.items[0].id), QString(), QString() },
        { kItem, QStringLiteral("{I0000002-0000-4000-8000-000000000002}"), QString(), QString() },
    };
    EXPECT_EQ(ChangedValues(base.document(), now.document()), expected);
    const JsonValue nowDocument = now.document();
    const ObjectGraphIndex index(nowDocument);
    EXPECT_FALSE(index.holds(kItem, QString::fromStdString(now.items[0].id)));
    EXPECT_FALSE(index.holds(kItem, QStringLiteral("{I0000002-0000-4000-8000-000000000002}")));
    EXPECT_TRUE(index.holds(kClient, kClientID));
}

// A removal the history records (the item stays in the copy, marked deleted) is a removal too: left
// as it was on the other side it stands; changed there, it is asked, and the choice decides.
TEST(ObjectGraphMergeTest, AnItemItsHistoryMarksRemovedOnOneSideAndChangedOnTheOtherIsAskedAsARemoval)
{
    struct Case {
        const char *name;
        bool removedHere; // else removed there
        int changedCount; // on the other side; 1: left as it was
        std::string otherHash; // the other side's hash, worked out again there
        CollisionSide side;
        bool asked;
        bool removed;
    };
    const Case cases[] = {
        { "removed here, left there", true, 1, "H", CollisionSide::Mine, false, true },
        { "removed here, there only its hash worked out again", true, 1, "H2", CollisionSide::Mine, false, true },
        { "removed here, changed there, the removal chosen", true, 2, "H", CollisionSide::Mine, true, true },
        { "removed here, changed there, the change chosen", true, 2, "H", CollisionSide::Theirs, true, false },
        { "removed there, changed here, the change chosen", false, 2, "H", CollisionSide::Mine, true, false },
        { "removed there, changed here, the removal chosen", false, 2, "H", CollisionSide::Theirs, true, true },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Copy base;
        base.items[0].history = historyText(false);
        Copy removing = base;
        removing.items[0].history = historyText(true);
        Copy changing = base;
        changing.items[0].count = c.changedCount;
        changing.items[0].hash = c.otherHash;
        const Merged merged
            = c.removedHere ? merge(base, removing, changing, c.side) : merge(base, changing, removing, c.side);
        ASSERT_EQ(merged.result.collisions.size(), c.asked ? 1u : 0u);
        const std::string lamp = base.items[0].id;
        if (c.asked) {
            const MergeCollision &collision = merged.result.collisions.front();
            EXPECT_EQ(collision.objectType, kItem);
            EXPECT_EQ(collision.objectID, QString::fromStdString(lamp));
            EXPECT_TRUE(collision.member.isEmpty());
            EXPECT_EQ(collision.mine.isEmpty(), c.removedHere) << "the removing side holds nothing";
            EXPECT_EQ(collision.theirs.isEmpty(), !c.removedHere);
        }
        const QString history = merged.item(lamp, "History");
        EXPECT_EQ(history.contains(QStringLiteral("iosDeleted")), c.removed) << history.toStdString();
        if (!c.removed) {
            EXPECT_EQ(merged.item(lamp, "ItemCount"), QString::number(c.changedCount));
        }
    }
}

// An area removed on one side whose item the other side changed: the work inside it is asked about.
TEST(ObjectGraphMergeTest, AnAreaRemovedOnOneSideWhoseItemChangedOnTheOtherIsAsked)
{
    Copy removing;
    removing.areaHistory = historyText(true);
    Copy changing;
    changing.items[1].count = 4;
    const Merged merged = merge(Copy(), removing, changing);
    ASSERT_EQ(merged.result.collisions.size(), 1u);
    EXPECT_EQ(merged.result.collisions.front().objectType, QStringLiteral("ZAZ_Area"));
    EXPECT_TRUE(merged.result.collisions.front().member.isEmpty());
}

// An item gone from one copy while the other only worked out its own figures again (its hash): a
// removal, not a question.
TEST(ObjectGraphMergeTest, AnObjectGoneFromOneCopyWhoseOtherCopyOnlyRefreshedItsFiguresIsRemoved)
{
    Copy removing;
    removing.items.erase(removing.items.begin());
    Copy refreshed;
    refreshed.items[0].hash = "H-new";
    const Merged merged = merge(Copy(), removing, refreshed);
    EXPECT_TRUE(merged.result.collisions.empty());
    EXPECT_EQ(merged.itemNames(), (std::vector<std::string> { "Fan" }));
}

// The file's notes are one text: it is merged note by note, and a colliding note's value is named
// inside it.
TEST(ObjectGraphMergeTest, ATextOfNotesChangedOnBothSidesIsMergedNoteByNote)
{
    const auto note = [](const char *id, const char *text) {
        return Json { { "id", id }, { "hash", "" }, { "text", text } };
    };
    const auto texts = [](const Merged &merged) {
        std::vector<std::string> list;
        const Json notes
            = Json::parse(Json::parse(merged.value(kFile, kFileID, "FileNotes").toStdString()).get<std::string>());
        for (const Json &entry : notes["textNotes"])
            list.push_back(entry["text"]);
        return list;
    };
    Copy mine;
    mine.textNotes.push_back(note("{I1}", "A note from Ina"));
    Copy theirs;
    theirs.textNotes.push_back(note("{V1}", "A note from Ivo"));
    const Merged added = merge(Copy(), mine, theirs);
    EXPECT_TRUE(added.result.collisions.empty());
    EXPECT_EQ(
        texts(added), (std::vector<std::string> { "Customer asks for a quote", "A note from Ivo", "A note from Ina" }));

    mine.textNotes[0]["text"] = "Customer asks for a quote by May";
    theirs.textNotes[0]["text"] = "Customer asks for a quote by June";
    const Merged edited = merge(Copy(), mine, theirs);
    ASSERT_EQ(edited.result.collisions.size(), 1u);
    const MergeCollision &collision = edited.result.collisions.front();
    EXPECT_EQ(collision.member, QStringLiteral("FileNotes"));
    EXPECT_EQ(collision.within, QStringLiteral("textNotes[id={N1}]/text"));
    EXPECT_EQ(collision.mine, quoted("Customer asks for a quote by May"));
    EXPECT_EQ(collision.theirs, quoted("Customer asks for a quote by June"));
    EXPECT_EQ(texts(edited),
        (std::vector<std::string> { "Customer asks for a quote by May", "A note from Ivo", "A note from Ina" }));
}

} // namespace
} // namespace kirn
