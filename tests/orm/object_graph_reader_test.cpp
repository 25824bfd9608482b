/*
 * Tests for TVeltrinJsonDeserializer: JSON text is parsed with ParseJson, turned into linked model
 * objects by FromJson, and then checked by members, pointers between objects, log lines or the
 * exact error text. The tests' find handlers supply the instance for an identity the reader does
 * not know yet, while the reader remembers what it has already read. That memory lasts as long as
 * the reader, so several reads through one reader meet the same objects again, and some tests rely
 * on this or clean up because of it. Three outcomes are kept apart: a value that is converted,
 * sometimes with a log line, an entry that reads as nothing, and a document refused with an
 * exception.
 */
#include "orm/object_graph_reader.h"

#include "fixtures/log_capture.h"
#include "orm/graph_test_model.h"
#include "orm/json_value.h"
#include "orm/object_graph_meter.h"
#include "orm/object_graph_writer.h"

#include "fixtures/model_links.h"
#include "model/ibf_client_info.h"
#include "model/model_registration.h"

#include <gtest/gtest.h>

namespace kirn {
namespace {

// Shared set-up with one reader per test. m_objects is declared before m_reader and so is
// destroyed after it; keep that order, because the handler set on the reader uses m_objects.
class ObjectGraphReaderTest : public testing::Test {
protected:
    void SetUp() override
    {
        RegisterGraphTestModel();
        // The handler ignores the id it is given, so it cannot match identities itself. When two
        // reads end in one object, that comes from the reader, and m_findCalls shows how often it
        // had to ask.
        m_reader.SetOnFindObject([this](TVeltrinJsonDeserializer &, const ClassInfo &objectClass, const QString &) {
            ++m_findCalls;
            return m_objects.make(objectClass);
        });
    }

    // Reads through the shared m_reader. Text that does not parse is recorded as a test failure
    // and gives nullptr, the same result as a root that reads as nothing; exceptions from FromJson
    // pass through to the caller. The default root class suits documents whose outermost object is
    // an IBF_TstFile.
    TBOBaseObject *read(std::string_view json, const ClassInfo &rootClass = TIBF_TstFile::staticClassInfo())
    {
        const auto document = ParseJson(json);
        EXPECT_TRUE(document) << json;
        return document ? m_reader.FromJson(*document, rootClass) : nullptr;
    }

    // Reads one member of a fresh item given as JSON text; the read's error text, if any.
    QString readItemMember(const char *key, const char *jsonValue, TIBF_TstItem **item = nullptr)
    {
        // jsonValue is pasted in as raw JSON, so a text value must bring its own quotes: key Cost
        // with value 3 ends in "Cost":3}, with value "2.5" in "Cost":"2.5"}. The ID is fixed, so
        // repeated calls in one test address one identity in m_reader.
        const std::string json
            = std::string(R"({"$typename":"IBF_TstItem","ID":"{33333333-3333-3333-3333-333333333333}",")") + key
            + "\":" + jsonValue + "}";
        try {
            // this-> is needed: the local variable read is already in scope in its own initializer
            // and would hide the method.
            auto *read = static_cast<TIBF_TstItem *>(this->read(json, TIBF_TstItem::staticClassInfo()));
            if (item)
                *item = read;
        } catch (const Error &error) {
            // On an error *item is left as the caller set it, because it is assigned only after a
            // successful read.
            return error.message();
        }
        return QString();
    }

    TestObjects m_objects;
    TVeltrinJsonDeserializer m_reader;
    // Counts calls of the find handler, not objects read; an identity the reader already knows
    // adds nothing.
    int m_findCalls = 0;
};

TEST_F(ObjectGraphReaderTest, ReadsItsOwnDocumentBackWithLinksAndWritesTheSameText)
{
    // The source graph gets its own TestObjects, apart from the m_objects that serves the reader,
    // so the objects read are distinct from those written.
    TestObjects sourceObjects;
    TIBF_TstFile *source = BuildSampleFile(sourceObjects);
    // The Hidden link is cleared before writing and so takes no part in this round trip; it is
    // tested through "$reference" further down.
    source->SetHidden(nullptr);
    TVeltrinJsonSerializer writer;
    const std::string text = writer.ToJsonUtf8(source);

    auto *file = dynamic_cast<TIBF_TstFile *>(read(text));
    ASSERT_TRUE(file);
    EXPECT_NE(file, source);
    EXPECT_EQ(file->ID(), source->ID());
    EXPECT_EQ(file->FileID(), source->FileID());
    EXPECT_EQ(file->State(), TTstState::Working);
    EXPECT_EQ(file->Stamp(), source->Stamp());
    EXPECT_EQ(file->FileMeasures(), source->FileMeasures());
    ASSERT_EQ(file->Areas().count(), 1);
    TIBF_TstArea *area = file->Areas().first();
    // Links are compared as pointers, not by key: the area must point back to this very file
    // object, and the item below to this very area.
    EXPECT_EQ(area->_File(), file);
    ASSERT_EQ(area->AreaItems().count(), 1);
    TIBF_TstItem *item = area->AreaItems().first();
    EXPECT_EQ(item->Area(), area);
    // The second "ID" of an item is its text member; the key stays.
    EXPECT_EQ(item->ID(), QUuid(QStringLiteral("{33333333-3333-3333-3333-333333333333}")));
    EXPECT_EQ(item->TextID(), Nullable<QString>(QStringLiteral("X-7")));
    EXPECT_EQ(item->OtherCosts(), Nullable<double>(7.0));
    ASSERT_TRUE(file->_Program());
    EXPECT_EQ(file->_Program()->ID(), QUuid(QStringLiteral("{44444444-4444-4444-4444-444444444444}")));
    EXPECT_EQ(file->Record()->OpensAt(), source->Record()->OpensAt());

    // The whole text is compared, so a member lost, reordered or formatted differently fails here
    // even if no check above covers it. The same writer is used twice, so anything left over from
    // its first run that showed in the second text would fail too.
    EXPECT_EQ(writer.ToJsonUtf8(file), text);
}

TEST_F(ObjectGraphReaderTest, AnItemWhoseTextIdIsNullOrNoGuidKeepsItsKey)
{
    // An item's JSON carries "ID" twice: the first is its key, the second its text member. A
    // second value that is null or no GUID must neither replace the key nor fail the read.
    for (const char *textId : { "null", R"("not a guid")" }) {
        TIBF_TstItem *item = nullptr;
        const std::string json
            = std::string(
                  R"({"$typename":"IBF_TstItem","$id":1,"ID":"{33333333-3333-3333-3333-333333333333}","Name":"n","ID":)")
            + textId + "}";
        item = static_cast<TIBF_TstItem *>(read(json, TIBF_TstItem::staticClassInfo()));
        ASSERT_TRUE(item) << textId;
        EXPECT_EQ(item->ID(), QUuid(QStringLiteral("{33333333-3333-3333-3333-333333333333}"))) << textId;
    }
}

TEST_F(ObjectGraphReaderTest, ServerFormsAreLinkedAndUnknownKeysLogged)
{
    // Created before the read so that it catches the lines the reader logs on the way.
    LogCapture log;
    // Namespaced type names in both spellings, an unbraced key, numbers as text, an enumeration
    // ordinal, a "$reference" to the program read earlier, unknown and silent keys.
    const char *json = R"({"$typename":"Veltrin.Model.IBF_TstFile","$id":1,"$selfcontained":true,
        "ID":"11111111-1111-1111-1111-111111111111","State":2,"TypeIndex":"12","Ratio":"0.5","FileID":12,
        "Program":{"$typename":"Veltrin.Model.IBF_TstProgram","ID":"{44444444-4444-4444-4444-444444444444}"},
        "Areas":[{"$typename":"Veltrin.Model.IBF_TstArea","$id":2,"ID":"{22222222-2222-2222-2222-222222222222}",
                  "File":{"$ref":1},"Colour":"red",
                  "AreaItems":[{"$typename":"IBF_TstItem","ID":"{33333333-3333-3333-3333-333333333333}",
                                "Area":{"$ref":2},"_File":1,"Lifetime":3,"GetRealPowerDensities":[],"NeedsIdentification":true,
                                "UseDeemedSavings":false,"OtherCosts":1.5},
                               {"ID":"{77777777-7777-7777-7777-777777777777}","Name":"no type"}]}],
        "Hidden":{"$reference":"single","class":"Veltrin.Model.IBF_TstFile","member":"Hidden",
                  "$id":"{11111111-1111-1111-1111-111111111111}","$typename":"IBF_TstProgram",
                  "key":"{44444444-4444-4444-4444-444444444444}"}})";
    auto *file = dynamic_cast<TIBF_TstFile *>(read(json));
    ASSERT_TRUE(file);
    EXPECT_EQ(file->ID(), QUuid(QStringLiteral("{11111111-1111-1111-1111-111111111111}")));
    // The document gives the ordinal 2, which must arrive as Finished.
    EXPECT_EQ(file->State(), TTstState::Finished);
    EXPECT_EQ(file->TypeIndex(), Nullable<qint32>(12));
    EXPECT_EQ(file->Ratio(), Nullable<double>(0.5));
    // Conversion works both ways: TypeIndex takes the text "12" as a number, FileID takes the
    // number 12 as a text.
    EXPECT_EQ(file->FileID(), QStringLiteral("12"));
    ASSERT_EQ(file->Areas().count(), 1);
    TIBF_TstArea *area = file->Areas().first();
    EXPECT_EQ(area->_File(), file);
    // AreaItems has two entries in the document. The second has no "$typename", so no object is
    // made for it and one item remains.
    ASSERT_EQ(area->AreaItems().count(), 1);
    // "$ref" points to the "$id" number of an object in the same document: 2 is the area, and 1,
    // used by the area's File, is the outer file.
    EXPECT_EQ(area->AreaItems().first()->Area(), area);
    ASSERT_TRUE(file->_Program());
    // The reference names its target by key, 4444..., which is the ID of the Program read just
    // before it. The same instance must be linked, not a second program with that key.
    EXPECT_EQ(file->Hidden(), file->_Program());

    // The two counts belong together: one such line in all, and that one is for Colour. So _File,
    // Lifetime, GetRealPowerDensities, NeedsIdentification and UseDeemedSavings are skipped
    // without this message. The logged key has an underscore in front.
    EXPECT_EQ(log.linesWith(QStringLiteral("Json Property not found:")).size(), 1);
    EXPECT_EQ(log.linesWith(QStringLiteral("Json Property not found:  _Colour: \"red\"")).size(), 1);
}

TEST_F(ObjectGraphReaderTest, OneReaderKeepsOneInstancePerIdentityAcrossDocuments)
{
    const char *first = R"({"$typename":"IBF_TstFile","ID":"{11111111-1111-1111-1111-111111111111}",
        "Program":{"$typename":"IBF_TstProgram","ID":"{44444444-4444-4444-4444-444444444444}","Name":"one"}})";
    const char *second = R"({"$typename":"IBF_TstFile","ID":"{88888888-8888-8888-8888-888888888888}",
        "Program":{"$typename":"Ns.IBF_TstProgram","ID":"{44444444-4444-4444-4444-444444444444}","Name":"two"}})";
    auto *a = static_cast<TIBF_TstFile *>(read(first));
    auto *b = static_cast<TIBF_TstFile *>(read(second));
    ASSERT_TRUE(a && b);
    // The second document spells the type with a namespace, yet it is the same identity: the
    // spelling must not split one program into two.
    EXPECT_EQ(a->_Program(), b->_Program());
    // Meeting a known object again still reads its members, so the later document wins.
    EXPECT_EQ(a->_Program()->Name(), QStringLiteral("two"));
    // Two files and one program make three calls; the program's second appearance is answered from
    // the reader's memory.
    EXPECT_EQ(m_findCalls, 3);
}

TEST_F(ObjectGraphReaderTest, LooseValueKindsAreConvertedOrLogged)
{
    LogCapture log;
    // Each row holds the expected state of all three members after reading one of them, so a value
    // landing in the wrong member is noticed as well. The lowest 32-bit value is written as
    // -2147483647 - 1 because 2147483648 does not fit an int literal.
    const struct {
        const char *key;
        const char *json;
        QString name;
        Nullable<qint32> count;
        Nullable<double> cost;
    } cases[] = {
        { "Name", "12", QStringLiteral("12"), {}, {} },
        { "Name", "true", QStringLiteral("true"), {}, {} },
        { "Name", "0.1", QStringLiteral("0.1"), {}, {} },
        { "Name", "null", QString(), {}, {} },
        { "ItemCount", R"("12")", QString(), 12, {} },
        { "ItemCount", "null", QString(), {}, {} },
        { "ItemCount", "5.0", QString(), 5, {} },
        { "ItemCount", "2147483647", QString(), 2147483647, {} },
        { "ItemCount", "-2147483648", QString(), -2147483647 - 1, {} },
        { "Cost", "3", QString(), {}, 3.0 },
        { "Cost", R"("2.5")", QString(), {}, 2.5 },
        { "Cost", "false", QString(), {}, 0.0 },
    };
    for (const auto &c : cases) {
        TIBF_TstItem *item = nullptr;
        EXPECT_EQ(readItemMember(c.key, c.json, &item), QString()) << c.key << " " << c.json;
        ASSERT_TRUE(item);
        EXPECT_EQ(item->Name(), c.name) << c.key << " " << c.json;
        EXPECT_EQ(item->ItemCount(), c.count) << c.key << " " << c.json;
        EXPECT_EQ(item->Cost(), c.cost) << c.key << " " << c.json;
        // The fixed ID brings back the same item on each pass, so its members are emptied by hand.
        // Otherwise the count of -2147483648 would still be there in the first Cost case, which
        // expects none.
        item->SetName(QString());
        item->SetItemCount({});
        item->SetCost({});
    }
    // A value of an unexpected kind is logged but still stored: all cases above returned without
    // an error text. One of the four Name cases and one of the three Cost cases leave such a line.
    EXPECT_EQ(log.linesWith(QStringLiteral("invalid value type: 6 in TIBF_TstItem.Name")).size(), 1);
    EXPECT_EQ(log.linesWith(QStringLiteral("invalid value type: 5 in TIBF_TstItem.Cost")).size(), 1);
}

TEST_F(ObjectGraphReaderTest, ValuesOfTheWrongKindFailTheRead)
{
    // Messages are compared whole, so rewording one in the reader means changing it here. The
    // "$reference" rows add one field at a time and thereby fix the order of the checks: member,
    // "$id", "$typename", key. The indicator is case-sensitive: "Single" is refused where "single"
    // is accepted.
    const struct {
        const char *json;
        const char *error;
    } cases[] = {
        { R"({"$typename":"IBF_TstFile","ID":"{11111111-1111-1111-1111-111111111111}","Locked":"true"})",
            "Locked: (Boolean): Not a JSON boolean" },
        { R"({"$typename":"IBF_TstFile","ID":"{11111111-1111-1111-1111-111111111111}","Stamp":5})",
            "Stamp holds the number 5 where a date belongs" },
        { R"({"$typename":"IBF_TstFile","ID":"{11111111-1111-1111-1111-111111111111}","Stamp":"yesterday"})",
            "'yesterday' is not a valid date and time" },
        { R"({"$typename":"IBF_TstFile","ID":"{11111111-1111-1111-1111-111111111111}","CompareID":1})",
            "CompareID holds the number 1 where an identifier belongs" },
        { R"({"$typename":"IBF_TstFile","ID":"nope"})", "'nope' is not a valid GUID value" },
        // Decoded as it is, it would read as an empty text.
        { R"({"$typename":"IBF_TstFile","ID":"{11111111-1111-1111-1111-111111111111}","FileMeasures":"{\"items\":[]}"})",
            "FileMeasures holds a text that is not Base64" },
        { R"({"$typename":"IBF_TstFile","ID":"{11111111-1111-1111-1111-111111111111}","TypeIndex":"x"})",
            "'x' is not a valid integer value" },
        { R"({"$typename":"IBF_TstFile","ID":"{11111111-1111-1111-1111-111111111111}","Record":"x"})",
            "Record holds a text where an object belongs" },
        { R"({"$typename":"IBF_TstFile","ID":"{11111111-1111-1111-1111-111111111111}","Areas":5})",
            "Areas holds the number 5 where a list belongs" },
        { R"({"$typename":"IBF_TstFile","ID":"{11111111-1111-1111-1111-111111111111}","Record":{"$ref":"1"}})",
            "$ref: Not a JSON integer" },
        { R"({"$typename":"IBF_TstFile","ID":"{11111111-1111-1111-1111-111111111111}","Record":{"$proxy":"single","class":"T"}})",
            "(ProxyInfo): ProxyMember property not found" },
        { R"({"$reference":"Single"})", "Invalid $reference indicator" },
        { R"({"$reference":"list","class":"C"})", "Missing proxy member" },
        { R"({"$reference":"list","class":"C","member":"M"})", "Missing ID" },
        { R"({"$reference":"list","class":"C","member":"M","$id":"1"})", "Missing $type" },
        { R"({"$reference":"list","class":"C","member":"M","$id":"1","$typename":"T"})", "Missing key" },
    };
    for (const auto &c : cases) {
        try {
            // All rows go through the same m_reader, so a failed read must leave it able to report
            // the next failure correctly.
            read(c.json);
            // Reached only if the read did not throw. It records the failure without leaving the
            // loop, so the remaining rows still run.
            ADD_FAILURE() << "no failure for " << c.json;
        } catch (const Error &error) {
            EXPECT_EQ(error.message(), QString::fromUtf8(c.error)) << c.json;
        }
    }
}

// A number its member cannot hold as it is refuses the document: stored, it would be another number
// (cut to 32 bits, a fraction dropped, a number beyond 64 bits as 0, one too small for a double as 0,
// a whole number past 2^53 rounded).
TEST_F(ObjectGraphReaderTest, NumbersThatDoNotFitTheirMemberFailTheRead)
{
    // The rows sit just outside the limits: 2147483648 and -2147483649 are one step beyond 32
    // bits, 9223372036854775808 is 2^63 and 18446744073709551616 is 2^64. 4294967298 is 2^32 + 2
    // and would become a harmless-looking 2 if cut. Numbers given as text follow the same rule.
    // The message repeats the number as the document spells it, 1e30 for instance, so it has to
    // come from the source text and not from a converted value.
    const struct {
        const char *key;
        const char *json;
        const char *error;
    } cases[] = {
        { "ItemCount", "4294967298", "ItemCount 4294967298 does not fit" },
        { "ItemCount", "2147483648", "ItemCount 2147483648 does not fit" },
        { "ItemCount", "-2147483649", "ItemCount -2147483649 does not fit" },
        { "ItemCount", "18446744073709551616", "ItemCount 18446744073709551616 does not fit" },
        { "ItemCount", "9223372036854775808", "ItemCount 9223372036854775808 does not fit" },
        { "ItemCount", R"("4294967298")", "ItemCount 4294967298 does not fit" },
        { "ItemCount", R"("18446744073709551616")", "ItemCount 18446744073709551616 does not fit" },
        { "ItemCount", "1.5", "ItemCount 1.5 does not fit" },
        { "ItemCount", "1e30", "ItemCount 1e30 does not fit" },
        { "Cost", R"("1e400")", "Cost 1e400 does not fit" },
        // Too small for a double, it would read as 0.
        { "ItemCount", "1e-400", "ItemCount 1e-400 does not fit" },
        { "Cost", "1e-400", "Cost 1e-400 does not fit" },
        // 2^53 + 1: held as a double it would go back as 9.007199254740992e+15.
        { "Cost", "9007199254740993", "Cost 9007199254740993 does not fit" },
        { "Cost", "18446744073709551617", "Cost 18446744073709551617 does not fit" },
    };
    for (const auto &c : cases) {
        TIBF_TstItem *item = nullptr;
        EXPECT_EQ(readItemMember(c.key, c.json, &item), QString::fromUtf8(c.error)) << c.key << " " << c.json;
    }
}

TEST_F(ObjectGraphReaderTest, LooseGuidAndDateForms)
{
    const char *json = R"({"$typename":"IBF_TstFile","ID":"{11111111-1111-1111-1111-111111111111}",
        "CompareID":"abcdef01-2345-6789-abcd-ef0123456789","Stamp":"2024-03-05 13:14:15.160",
        "Record":{"$typename":"IBF_TstRecord","ID":"{55555555-5555-5555-5555-555555555555}","OpensAt":"07:05"}})";
    auto *file = static_cast<TIBF_TstFile *>(read(json));
    ASSERT_TRUE(file);
    // The document has the identifier in lower case and without braces; QUuid compares the value,
    // so neither matters.
    EXPECT_EQ(file->CompareID(), Nullable<QUuid>(QUuid(QStringLiteral("{ABCDEF01-2345-6789-ABCD-EF0123456789}"))));
    EXPECT_EQ(file->Stamp(), DateTime::fromParts(2024, 3, 5, 13, 14, 15, 160));
    // A time without a date is placed on 30 December 1899, so "07:05" becomes 07:05 on that day.
    EXPECT_EQ(file->Record()->OpensAt(), DateTime::fromParts(1899, 12, 30, 7, 5));

    // The result is not needed: the ID is that of the first document, so the reader fills the same
    // object and file sees the change. null empties the identifier, and an empty text gives the
    // zero date instead of the error that "yesterday" causes.
    read(R"({"$typename":"IBF_TstFile","ID":"{11111111-1111-1111-1111-111111111111}","CompareID":null,"Stamp":""})");
    EXPECT_EQ(file->CompareID(), Nullable<QUuid>());
    EXPECT_TRUE(file->Stamp().isZero());
}

TEST_F(ObjectGraphReaderTest, ObjectsThatReadAsNothingAreLeftOutOfLists)
{
    const char *json = R"({"$typename":"IBF_TstFile","ID":"{11111111-1111-1111-1111-111111111111}","Areas":[
        {"$typename":"IBF_TstArea","ID":"{22222222-2222-2222-2222-222222222222}","Name":"a"},
        {"ID":"{66666666-6666-6666-6666-666666666666}","Name":"no type"},
        {"$typename":"IBF_Unknown","ID":"{66666666-6666-6666-6666-666666666666}"},
        {"$ref":9}, 5, null,
        {"$typename":"IBF_TstArea","ID":"{99999999-9999-9999-9999-999999999999}","Name":"b"}]})";
    auto *file = static_cast<TIBF_TstFile *>(read(json));
    ASSERT_TRUE(file);
    // Of seven entries two remain: those without a type, with an unknown type, with a "$ref" to a
    // number no object has, the plain 5 and the null are dropped without a gap. A wrong entry is
    // only left out, whereas a wrong value for the list itself, such as "Areas":5, fails the read.
    ASSERT_EQ(file->Areas().count(), 2);
    EXPECT_EQ(file->Areas().at(0)->Name(), QStringLiteral("a"));
    EXPECT_EQ(file->Areas().at(1)->Name(), QStringLiteral("b"));
}

TEST_F(ObjectGraphReaderTest, UnresolvedReferencesBecomeDeferredItemsThatResolveLater)
{
    LogCapture log;
    TVeltrinJsonDeserializer reader; // without a find handler for "$reference" targets
    TestObjects objects;
    // Declines just the program with the 4444 key and makes an object for anything else, so the
    // file can be read while the target of its Hidden reference cannot be found.
    reader.SetOnFindObject([&](TVeltrinJsonDeserializer &, const ClassInfo &c, const QString &id) -> TBOBaseObject * {
        if (c.name() == QLatin1String("TIBF_TstProgram") && id.startsWith(QLatin1Char('{'))
            && id.contains(QLatin1String("4444")))
            return nullptr;
        return objects.make(c);
    });
    const auto document
        = ParseJson(std::string_view(R"({"$typename":"IBF_TstFile","ID":"{11111111-1111-1111-1111-111111111111}",
        "Hidden":{"$reference":"single","class":"IBF_TstFile","member":"Hidden","$id":"{11111111-1111-1111-1111-111111111111}",
                  "$typename":"IBF_TstProgram","key":"{44444444-4444-4444-4444-444444444444}"}})"));
    auto *file = static_cast<TIBF_TstFile *>(reader.FromJson(*document, TIBF_TstFile::staticClassInfo()));
    ASSERT_TRUE(file);
    // A missing target does not fail the read: the link stays null and the reader notes what is
    // needed to set it later.
    EXPECT_EQ(file->Hidden(), nullptr);
    ASSERT_EQ(reader.DeferredLoadListCount(), 1);
    // Taken by value, so it stays usable whatever resolving does to the reader's list.
    const TDeferredLoadItem item = reader.DeferredLoadListGet(0);
    // Both names are the class names with the leading T, although the document has them without
    // it.
    EXPECT_EQ(item.className, QStringLiteral("TIBF_TstFile"));
    EXPECT_EQ(item.itemType, QStringLiteral("TIBF_TstProgram"));
    EXPECT_EQ(
        log.linesWith(QStringLiteral("Deserializer added deferred item: class TIBF_TstFile, member Hidden")).size(), 1);

    auto *program = objects.make<TIBF_TstProgram>();
    // Stands in for a database lookup and returns the program without looking at the item. It
    // captures a local by reference, so it may only be called within this test.
    reader.SetOnTryResolveFromDatabase([&](TVeltrinJsonDeserializer &, const TDeferredLoadItem &) { return program; });
    EXPECT_TRUE(reader.TryResolveReference(item));
    // The file is not passed to TryResolveReference; the reader has to get from the deferred item
    // back to the object read earlier and set its member.
    EXPECT_EQ(file->Hidden(), program);
}

TEST_F(ObjectGraphReaderTest, StoredTypeNamesResolveAloneAndBehindNamespaces)
{
    // Adds the classes of the real model to the test model from SetUp, since TIBF_ClientInfo is
    // looked up by name here.
    RegisterModelClasses();
    for (const char *typeName : { "ZAZ_ClientInfo", "Veltrin.Model.ZAZ_ClientInfo", "IBF_ClientInfo" }) {
        const std::string json = std::string(R"({"$typename":")") + typeName
            + R"(","ID":"{12121212-1212-1212-1212-121212121212}","Company":"ACME"})";
        // A new reader and new objects for each spelling: the ID is the same each time, and a
        // shared reader could return the client of an earlier pass with Company already filled.
        TVeltrinJsonDeserializer reader;
        TestObjects objects;
        reader.SetOnFindObject(
            [&](TVeltrinJsonDeserializer &, const ClassInfo &c, const QString &) { return objects.make(c); });
        auto *client
            = dynamic_cast<TIBF_ClientInfo *>(reader.FromJson(*ParseJson(json), TIBF_ClientInfo::staticClassInfo()));
        ASSERT_TRUE(client) << typeName;
        EXPECT_EQ(client->Company(), QStringLiteral("ACME"));
    }
}

TEST_F(ObjectGraphReaderTest, ANullRootOrAnUnknownClassGivesNoObject)
{
    // Three roots give nullptr and no exception: null, a list, and an object of a known class that
    // is not the requested root class.
    EXPECT_EQ(read("null"), nullptr);
    EXPECT_EQ(read("[]"), nullptr);
    EXPECT_EQ(read(R"({"$typename":"IBF_TstArea","ID":"{22222222-2222-2222-2222-222222222222}"})"), nullptr);
    // In contrast, a root of the right class whose ID is no GUID throws. This reader is a
    // temporary one with no find handler set.
    EXPECT_THROW(
        TVeltrinJsonDeserializer().FromJson(
            *ParseJson(std::string_view(R"({"$typename":"IBF_TstFile","ID":"1"})")), TIBF_TstFile::staticClassInfo()),
        EIncompatibleJsonValueType);
}

TEST_F(ObjectGraphReaderTest, TheApplicationIsToldAndTheMeterTimesWhileAReadRuns)
{
    // The test never hands link over, so it receives its calls merely by existing; it has to be
    // created before the reads and outlive them.
    struct Link : FakeApplicationLink {
        void SetDeserializing(bool on) override { calls.push_back(on); }
        std::vector<bool> calls;
    } link;
    // Starts and stops go into one list, so their order is checked and not just their number.
    struct Meter : ObjectGraphMeter {
        void Start(const QString &name) override { calls << QStringLiteral("start ") + name; }
        void Stop(const QString &name) override { calls << QStringLiteral("stop ") + name; }
        QStringList calls;
    } meter;
    // Installed as a plain pointer to a local object, so it has to be taken out again before the
    // test ends; resetting it to nullptr below does that.
    InstallObjectGraphMeter(&meter);
    // Locked expects a boolean, so this read breaks off midway. The application must still be told
    // false and the meter still be stopped, or both would stay switched on after an error.
    EXPECT_THROW(
        read(R"({"$typename":"IBF_TstFile","ID":"{11111111-1111-1111-1111-111111111111}","Locked":1})"), Error);
    read(R"({"$typename":"IBF_TstFile","ID":"{11111111-1111-1111-1111-111111111111}","FileID":"x"})");
    InstallObjectGraphMeter(nullptr);
    read(R"({"$typename":"IBF_TstFile","ID":"{11111111-1111-1111-1111-111111111111}","FileID":"y"})");
    // Three reads give three on/off pairs, including the one that threw. The meter has only two
    // pairs, because the third read ran after it was removed, which also shows that reading works
    // without one.
    EXPECT_EQ(link.calls, (std::vector<bool> { true, false, true, false, true, false }));
    EXPECT_EQ(meter.calls,
        QStringList({ QStringLiteral("start JsonDeserializer"), QStringLiteral("stop JsonDeserializer"),
            QStringLiteral("start JsonDeserializer"), QStringLiteral("stop JsonDeserializer") }));
}

} // namespace
} // namespace kirn
