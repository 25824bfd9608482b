#include "model/json/json_marshaller.h"

#include "fixtures/log_capture.h"
#include "fixtures/qt_print.h"
#include "helpers/guid_text.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>

namespace kirn {
namespace {

KIRN_ENUM(TTestColour, tcRed, tcGreen, tcBlue)

// clang-format off
#define KIRN_JSON_MEMBERS_TestPart(E) \
    E(QString, label) \
    E(double, size)

#define KIRN_JSON_MEMBERS_TestDocument(E) \
    E(QString, name) \
    E(qint32, count) \
    E(double, ratio) \
    E(bool, active) \
    E(DateTime, when) \
    E(Nullable<double>, optional) \
    E(TTestColour, colour) \
    E(QString, funit, JsonKey("unit")) \
    E(std::unique_ptr<TestPart>, part) \
    E(JsonArray<TestPart>, parts) \
    E(JsonTextArray, tags) \
    E(JsonByteArray, bytes) \
    E(QString, FlagText)
// clang-format on

class TestPart : public ReflectedObject {
    KIRN_JSON_MODEL(TestPart)
};

class TestDocument : public ReflectedObject {
    KIRN_JSON_MODEL(TestDocument)
};

KIRN_DEFINE_JSON_MODEL(TestPart)
KIRN_DEFINE_JSON_MODEL(TestDocument)

// Written by hand from the members below: keys in declaration order, the declared key "unit",
// "FlagText" lower-cased, the date as held with a "Z", the enumeration by name, bytes as numbers.
const char *const kFullText
    = R"({"name":"Zoë \"q\"","count":-3,"ratio":0.5,"active":true,"when":"2026-03-04T05:06:07.008Z",)"
      R"("optional":null,"colour":"tcBlue","unit":"kg","part":{"label":"p","size":2.0},)"
      R"("parts":[{"label":"a","size":1.5},{"label":"b","size":-0.25}],"tags":["x","ü"],"bytes":[0,255,7],)"
      R"("flagText":"f"})";

std::unique_ptr<TestDocument> fullDocument()
{
    auto document = std::make_unique<TestDocument>();
    document->name = QStringLiteral("Zoë \"q\"");
    document->count = -3;
    document->ratio = 0.5;
    document->active = true;
    document->when = DateTime::fromParts(2026, 3, 4, 5, 6, 7, 8);
    document->colour = TTestColour::tcBlue;
    document->funit = QStringLiteral("kg");
    document->part = std::make_unique<TestPart>();
    document->part->label = QStringLiteral("p");
    document->part->size = 2;
    auto &a = document->parts.appendNew();
    a.label = QStringLiteral("a");
    a.size = 1.5;
    auto &b = document->parts.appendNew();
    b.label = QStringLiteral("b");
    b.size = -0.25;
    document->tags.append(QStringLiteral("x"));
    document->tags.append(QStringLiteral("ü"));
    document->bytes.bytes() = QByteArray("\x00\xff\x07", 3);
    document->FlagText = QStringLiteral("f");
    return document;
}

TEST(JsonMarshallerTest, WritesMembersInDeclarationOrderWithTheSystemsKeysAndForms)
{
    EXPECT_EQ(ObjectToJsonString(*fullDocument()), QString::fromUtf8(kFullText));
}

TEST(JsonMarshallerTest, ReadsWhatItWroteBackIntoEqualMembers)
{
    const auto document = DocumentFromJsonString<TestDocument>(QString::fromUtf8(kFullText));
    EXPECT_EQ(document->name, QStringLiteral("Zoë \"q\""));
    EXPECT_EQ(document->count, -3);
    EXPECT_EQ(document->when, DateTime::fromParts(2026, 3, 4, 5, 6, 7, 8));
    EXPECT_FALSE(document->optional.hasValue());
    EXPECT_EQ(document->colour, TTestColour::tcBlue);
    EXPECT_EQ(document->funit, QStringLiteral("kg"));
    ASSERT_TRUE(document->part);
    EXPECT_EQ(document->part->label, QStringLiteral("p"));
    ASSERT_EQ(document->parts.count(), 2);
    EXPECT_EQ(document->parts.at(1)->size, -0.25);
    EXPECT_EQ(document->tags.values(), QStringList({ QStringLiteral("x"), QStringLiteral("ü") }));
    EXPECT_EQ(document->bytes.bytes(), QByteArray("\x00\xff\x07", 3));
    EXPECT_EQ(ObjectToJsonString(*document), QString::fromUtf8(kFullText));
}

TEST(JsonMarshallerTest, EmptyTextGivesAnEmptyDocumentAndMissingKeysKeepTheirValues)
{
    const auto empty = DocumentFromJsonString<TestDocument>(QString());
    EXPECT_EQ(ObjectToJsonString(*empty),
        QStringLiteral(R"({"name":"","count":0,"ratio":0.0,"active":false,"when":"1899-12-30T00:00:00.000Z",)"
                       R"("optional":null,"colour":"tcRed","unit":"","part":null,"parts":[],"tags":[],"bytes":[],)"
                       R"("flagText":""})"));

    auto document = fullDocument();
    JsonStringToObject(QStringLiteral(R"({"count":9,"part":null,"optional":1E20,"tags":null})"), *document);
    EXPECT_EQ(document->count, 9);
    EXPECT_EQ(document->name, QStringLiteral("Zoë \"q\""));
    EXPECT_FALSE(document->part);
    EXPECT_EQ(document->optional, Nullable<double>(1e20));
    EXPECT_TRUE(document->tags.isEmpty());
    EXPECT_EQ(document->parts.count(), 2);
}

TEST(JsonMarshallerTest, EnumerationsReadByNameInAnyCaseOrByPosition)
{
    EXPECT_EQ(
        DocumentFromJsonString<TestDocument>(QStringLiteral(R"({"colour":"TCGREEN"})"))->colour, TTestColour::tcGreen);
    EXPECT_EQ(DocumentFromJsonString<TestDocument>(QStringLiteral(R"({"colour":2})"))->colour, TTestColour::tcBlue);
}

// A document as another device or a newer server writes it: blanks, members this model does not
// know (at the top, in a record and in an array's records), members it knows left out, an integer
// in a number member and a null in an optional one.
const char *const kServerText = R"({ "server": {"rev": 7, "by": "portal"}, "name": "n", "count": 2, "ratio": 1,
  "optional": null, "parts": [ {"label": "a", "size": 3, "serverPart": true}, {"label": "b"} ],
  "part": {"label": "p", "extra": [1, 2]} })";

TEST(JsonMarshallerTest, ADocumentThatDidNotChangeKeepsItsText)
{
    const auto document = DocumentFromJsonString<TestDocument>(QString::fromUtf8(kServerText));
    EXPECT_EQ(ObjectToJsonString(*document), QString::fromUtf8(kServerText));
    // A value set to what it holds is no change either.
    document->ratio = 1;
    document->parts.at(0)->size = 3;
    EXPECT_EQ(ObjectToJsonString(*document), QString::fromUtf8(kServerText));
}

// Written back, a read document keeps every member it did not change, known or not, in its form
// and place; a changed member takes its new value; a member the text left out is added only when
// it was set; a record made here is written whole, a record removed is gone.
TEST(JsonMarshallerTest, AChangedDocumentReplacesOnlyWhatChanged)
{
    const QString kept = QStringLiteral(R"({"server":{"rev":7,"by":"portal"},"name":"n",)");
    const QString part = QStringLiteral(R"("part":{"label":"p","extra":[1,2]})");
    const QString partA = QStringLiteral(R"({"label":"a","size":3,"serverPart":true})");
    struct Case {
        const char *name;
        std::function<void(TestDocument &)> change;
        QString expected;
    };
    const Case cases[] = {
        { "a value", [](TestDocument &d) { d.count = 5; },
            kept + QStringLiteral(R"("count":5,"ratio":1,"optional":null,"parts":[)") + partA
                + QStringLiteral(R"(,{"label":"b"}],)") + part + QStringLiteral("}") },
        { "a number in a record, an optional value",
            [](TestDocument &d) {
                d.parts.at(1)->size = 0.5;
                d.optional = 2.5;
            },
            kept + QStringLiteral(R"("count":2,"ratio":1,"optional":2.5,"parts":[)") + partA
                + QStringLiteral(R"(,{"label":"b","size":0.5}],)") + part + QStringLiteral("}") },
        { "members the text left out",
            [](TestDocument &d) {
                d.active = true;
                d.tags.append(QStringLiteral("t"));
                d.part->size = 4;
            },
            kept + QStringLiteral(R"("count":2,"ratio":1,"optional":null,"parts":[)") + partA
                + QStringLiteral(R"(,{"label":"b"}],"part":{"label":"p","extra":[1,2],"size":4.0},"active":true,)")
                + QStringLiteral(R"("tags":["t"]})") },
        { "a record made here, a record removed",
            [](TestDocument &d) {
                d.parts.removeAt(1);
                d.parts.appendNew().label = QStringLiteral("c");
            },
            kept + QStringLiteral(R"("count":2,"ratio":1,"optional":null,"parts":[)") + partA
                + QStringLiteral(R"(,{"label":"c","size":0.0}],)") + part + QStringLiteral("}") },
        { "the record replaced", [](TestDocument &d) { d.part = std::make_unique<TestPart>(); },
            kept + QStringLiteral(R"("count":2,"ratio":1,"optional":null,"parts":[)") + partA
                + QStringLiteral(R"(,{"label":"b"}],"part":{"label":"","size":0.0}})") },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto document = DocumentFromJsonString<TestDocument>(QString::fromUtf8(kServerText));
        c.change(*document);
        EXPECT_EQ(ObjectToJsonString(*document), c.expected);
    }
}

TEST(JsonMarshallerTest, NumbersThatAreNotFiniteAreWrittenAsNull)
{
    TestDocument document;
    document.ratio = std::numeric_limits<double>::quiet_NaN();
    EXPECT_TRUE(ObjectToJsonString(document).contains(QStringLiteral(R"("ratio":null)")));
}

TEST(JsonMarshallerTest, TextThatDoesNotFitTheModelRaises)
{
    const char *const cases[] = {
        "{",
        "[]",
        "null",
        "12",
        R"({"count":"x"})",
        R"({"count":1.5})",
        R"({"count":4294967296})",
        R"({"colour":"tcPurple"})",
        R"({"colour":3})",
        R"({"when":"yesterday"})",
        R"({"bytes":[256]})",
        R"({"tags":"x"})",
        R"({"tags":[1]})",
        R"({"part":[]})",
        R"({"active":"true"})",
    };
    for (const char *text : cases) {
        SCOPED_TRACE(text);
        EXPECT_THROW(DocumentFromJsonString<TestDocument>(QString::fromUtf8(text)), JsonReadError);
    }
}

// A text refused says why in the program's words, never in the JSON library's; a whole number a
// double would round (2^53 + 1 would go back as 9.007199254740992e+15) does not read as a double.
TEST(JsonMarshallerTest, RefusalsSayWhyInTheProgramsWords)
{
    const struct {
        const char *text;
        QString error;
    } cases[] = {
        { R"({"ratio":1e400})", QStringLiteral("The JSON text holds the number 1e400, too large for the program") },
        { R"({"ratio":12,})", QStringLiteral("The JSON text does not read (at byte 13)") },
        { R"({"ratio":9007199254740993})",
            QStringLiteral("Member \"ratio\" of TestDocument cannot take the JSON number 9007199254740993") },
        { R"({"ratio":18446744073709551615})",
            QStringLiteral("Member \"ratio\" of TestDocument cannot take the JSON number 18446744073709551615") },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        try {
            DocumentFromJsonString<TestDocument>(QString::fromUtf8(c.text));
            ADD_FAILURE() << "read";
        } catch (const JsonReadError &error) {
            EXPECT_EQ(error.message(), c.error);
            EXPECT_FALSE(error.message().contains(QLatin1String("json.exception")));
        }
    }
    // A whole number a double holds stays readable.
    EXPECT_EQ(DocumentFromJsonString<TestDocument>(QStringLiteral(R"({"ratio":9007199254740992})"))->ratio,
        9007199254740992.0);
}

// 256 open containers read; one more is refused with its reason, by both readers, whether it is an
// array or an object, and however deep the text goes on (a million levels would exhaust the stack
// of any reader that recursed).
TEST(JsonMarshallerTest, TextNestedDeeperThanTheLimitIsRefusedWithItsReason)
{
    const auto nested = [](int depth, char open, char close) {
        std::string text;
        for (int i = 0; i < depth; ++i)
            text += open == '{' ? std::string(R"({"a":)") : std::string(1, open);
        text += "0";
        text += std::string(size_t(depth), close);
        return text;
    };
    struct Case {
        int depth;
        char open, close;
        bool readable;
    };
    const Case cases[] = { { 256, '[', ']', true }, { 256, '{', '}', true }, { 257, '[', ']', false },
        { 257, '{', '}', false }, { 1000000, '[', ']', false } };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.depth << c.open);
        const std::string text = nested(c.depth, c.open, c.close);
        if (c.readable) {
            EXPECT_FALSE(TextToJson(QString::fromStdString(text)).is_discarded());
            EXPECT_FALSE(BytesToJsonOrDiscarded(text).is_discarded());
            continue;
        }
        try {
            TextToJson(QString::fromStdString(text));
            ADD_FAILURE() << "read";
        } catch (const JsonReadError &error) {
            EXPECT_EQ(error.message(), QStringLiteral("The JSON text nests deeper than 256 levels"));
        }
        EXPECT_THROW(BytesToJsonOrDiscarded(text), JsonReadError);
    }
    // Text that is not JSON stays a discarded value for the answers' reader.
    EXPECT_TRUE(BytesToJsonOrDiscarded("[[1,").is_discarded());
}

TEST(JsonMarshallerTest, UnreadableColumnIsLoggedWithEntityKeyAndColumn)
{
    LogCapture log;
    const QUuid key = TextToGuid(QStringLiteral("{0A1B2C3D-0000-4000-8000-000000000001}"));
    EXPECT_EQ(ReadColumnDocument<TestDocument>(
                  QStringLiteral("{not json"), QStringLiteral("TIBF_File"), key, QStringLiteral("History")),
        nullptr);
    const QStringList lines = log.linesWith(QStringLiteral("Invalid JSON in column History of TIBF_File "
                                                           "{0A1B2C3D-0000-4000-8000-000000000001}"));
    EXPECT_EQ(lines.size(), 1) << log.lines().join(QLatin1Char('\n')).toStdString();

    const auto read = ReadColumnDocument<TestDocument>(
        QStringLiteral(R"({"count":2})"), QStringLiteral("TIBF_File"), key, QStringLiteral("History"));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->count, 2);
}

} // namespace
} // namespace kirn
