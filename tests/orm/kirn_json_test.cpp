/*
 * Converts small reflected models to JSON through TKIRNJson::ObjectToJsonString and compares the
 * whole text, so member order counts as well as the values. The member-list macros below declare
 * the fields of three models, of which SafeCost is nested in the other two. One test varies the
 * method for numbers that are not finite, others vary the options for keys, dates, bytes and empty
 * members. The last runs two conversions of one object at the same time.
 */
#include "orm/kirn_json.h"

#include "fixtures/qt_print.h"
#include "model/json/json_members.h"

#include <gtest/gtest.h>

#include <limits>
#include <thread>

namespace kirn {
namespace {

// clang-format off
#define KIRN_JSON_MEMBERS_SafeCost(E) \
    E(QString, label) \
    E(double, amount)

#define KIRN_JSON_MEMBERS_SafeResult(E) \
    E(QString, note) \
    E(JsonArray<SafeCost>, costs) \
    E(Nullable<double>, optional) \
    E(double, simplePaybackYears)

// JsonKey fixes the key of fcode: it stays "Code" under each key-case option tested below, while
// FirstName turns into firstName, firstname or FIRSTNAME.
#define KIRN_JSON_MEMBERS_SafeForm(E) \
    E(QString, FirstName) \
    E(QString, fcode, JsonKey("Code")) \
    E(DateTime, stamp) \
    E(JsonByteArray, bytes) \
    E(JsonTextArray, tags) \
    E(std::unique_ptr<SafeCost>, main) \
    E(JsonArray<SafeCost>, costs)
// clang-format on

class SafeCost : public ReflectedObject {
    KIRN_JSON_MODEL(SafeCost)
};
class SafeResult : public ReflectedObject {
    KIRN_JSON_MODEL(SafeResult)
};
class SafeForm : public ReflectedObject {
    KIRN_JSON_MODEL(SafeForm)
};
KIRN_DEFINE_JSON_MODEL(SafeCost)
KIRN_DEFINE_JSON_MODEL(SafeResult)
KIRN_DEFINE_JSON_MODEL(SafeForm)

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

TEST(KIRNJsonTest, NumbersThatAreNotFiniteAreWrittenAsTheMethodSays)
{
    struct Case {
        double value;
        TKIRNJsonConverterMethod method;
        const char *written;
    };
    using enum TKIRNJsonConverterMethod;
    // cmNull drops the sign of an infinity, cm999999 keeps it, and NaN counts as positive there.
    // Finite values come out the same under both methods.
    const Case cases[] = {
        { kNaN, cmNull, "null" },
        { kInf, cmNull, "null" },
        { -kInf, cmNull, "null" },
        { kNaN, cm999999, "999999999" },
        { kInf, cm999999, "999999999" },
        { -kInf, cm999999, "-999999999" },
        { 1.5, cmNull, "1.5" },
        { 1.5, cm999999, "1.5" },
        { 5, cm999999, "5.0" },
        { -0.25, cmNull, "-0.25" },
    };
    for (const Case &c : cases) {
        // The value stands in a nested array, in a nullable and as the very last member; the note
        // holds the tokens a text replacement would have hit.
        SafeResult result;
        result.note = QStringLiteral("x:NAN,INF,");
        auto &cost = result.costs.appendNew();
        cost.label = QStringLiteral("a");
        cost.amount = c.value;
        // A nullable that holds NaN counts as set and follows the method. One that was never
        // assigned is written as null even under cm999999, as the end of the thread test's text
        // shows.
        result.optional = c.value;
        result.simplePaybackYears = c.value;
        const QString v = QString::fromLatin1(c.written);
        // One arg() call fills all three places, because QString::arg replaces each occurrence of
        // the lowest-numbered marker.
        EXPECT_EQ(TKIRNJson::ObjectToJsonString(result, c.method),
            QStringLiteral(R"({"note":"x:NAN,INF,","costs":[{"label":"a","amount":%1}],"optional":%1,)"
                           R"("simplePaybackYears":%1})")
                .arg(v))
            << c.value << " " << c.written;
    }
}

// Fills each member and puts in the edge cases the option tests rely on: an empty text inside an
// array, an empty label in a nested object, and a cost whose amount keeps its default of 0.0.
SafeForm sampleForm()
{
    SafeForm form;
    form.FirstName = QStringLiteral("Ann");
    form.fcode = QStringLiteral("C7");
    form.stamp = DateTime::fromParts(2026, 12, 14, 9, 30, 5, 120);
    // 255 shows that bytes are written unsigned. The same two bytes in Base64 are "Af8=": the bits
    // 000000 011111 1111, padded with two zero bits, give A, f and 8.
    form.bytes.bytes() = QByteArray("\x01\xff", 2);
    form.tags.append(QString());
    form.main = std::make_unique<SafeCost>();
    form.main->label = QString();
    form.main->amount = 2;
    form.costs.appendNew().label = QStringLiteral("b");
    return form;
}

TEST(KIRNJsonTest, StandardOptionsWriteUtcDatesByteArraysAndCamelCaseKeys)
{
    // No options are passed, so this pins the defaults. A change to them shows up here, while the
    // table in the next test names its options itself.
    EXPECT_EQ(TKIRNJson::ObjectToJsonString(sampleForm(), TKIRNJsonConverterMethod::cm999999),
        QStringLiteral(R"({"firstName":"Ann","Code":"C7","stamp":"2026-12-14T09:30:05.120Z","bytes":[1,255],)"
                       R"("tags":[""],"main":{"label":"","amount":2.0},"costs":[{"label":"b","amount":0.0}]})"));
}

TEST(KIRNJsonTest, OptionsChooseKeyCaseDateAndBytesFormsAndLeaveOutEmptyMembers)
{
    struct Case {
        TJsonOptions options;
        const char *written;
    };
    // The first three rows set competing options together to pin which one wins: lower case over
    // upper, upper over preserve, Unix time over ISO 8601, Base64 over array. The last row sets no
    // key case and gets camel case. Unix time is in whole seconds, so 09:30:05.120 on 2026-12-14
    // gives 1797240605 and the 120 milliseconds are dropped.
    const Case cases[] = {
        { joIndentCaseLower | joIndentCaseUpper | joDateIsUTC,
            R"({"firstname":"Ann","Code":"C7","stamp":"2026-12-14T09:30:05.120Z","bytes":[1,255],"tags":[""],)"
            R"("main":{"label":"","amount":2.0},"costs":[{"label":"b","amount":0.0}]})" },
        { joIndentCaseUpper | joIndentCasePreserve | joDateIsUTC | joDateFormatUnix | joDateFormatISO8601,
            R"({"FIRSTNAME":"Ann","Code":"C7","STAMP":1797240605,"BYTES":[1,255],"TAGS":[""],)"
            R"("MAIN":{"LABEL":"","AMOUNT":2.0},"COSTS":[{"LABEL":"b","AMOUNT":0.0}]})" },
        { joIndentCasePreserve | joDateIsUTC | joBytesFormatBase64 | joBytesFormatArray,
            R"({"FirstName":"Ann","Code":"C7","stamp":"2026-12-14T09:30:05.120Z","bytes":"Af8=","tags":[""],)"
            R"("main":{"label":"","amount":2.0},"costs":[{"label":"b","amount":0.0}]})" },
        // Empty texts go at every depth; the array holding one empty text is not empty.
        { joIgnoreEmptyStrings | joDateIsUTC,
            R"({"firstName":"Ann","Code":"C7","stamp":"2026-12-14T09:30:05.120Z","bytes":[1,255],"tags":[""],)"
            R"("main":{"amount":2.0},"costs":[{"label":"b","amount":0.0}]})" },
    };
    for (const Case &c : cases) {
        EXPECT_EQ(TKIRNJson::ObjectToJsonString(sampleForm(), TKIRNJsonConverterMethod::cmNull, c.options),
            QString::fromUtf8(c.written))
            << c.options.toInt();
    }

    // Members left unset here show what counts as empty. A null main is still written, and so is
    // the stamp, whose default is 1899-12-30.
    SafeForm empty;
    empty.FirstName = QStringLiteral("Bo");
    empty.costs.appendNew(); // label ""
    // Code, bytes and tags disappear. The costs array stays because it has one element, even
    // though that element loses its empty label.
    EXPECT_EQ(TKIRNJson::ObjectToJsonString(empty, TKIRNJsonConverterMethod::cmNull,
                  joIgnoreEmptyArrays | joIgnoreEmptyStrings | joDateIsUTC | joBytesFormatBase64),
        QStringLiteral(
            R"({"firstName":"Bo","stamp":"1899-12-30T00:00:00.000Z","main":null,"costs":[{"amount":0.0}]})"));
    // Without joIgnoreEmptyStrings the empty Code and label return. The bytes are in array form
    // here, so an empty one is left out like the empty tags.
    EXPECT_EQ(TKIRNJson::ObjectToJsonString(empty, TKIRNJsonConverterMethod::cmNull, joIgnoreEmptyArrays | joDateIsUTC),
        QStringLiteral(
            R"({"firstName":"Bo","Code":"","stamp":"1899-12-30T00:00:00.000Z","main":null,"costs":[{"label":"","amount":0.0}]})"));
}

TEST(KIRNJsonTest, ConversionsOnTwoThreadsAtOnceBothGiveTheWholeText)
{
    SafeResult result;
    for (int i = 0; i < 2000; ++i) {
        auto &cost = result.costs.appendNew();
        cost.label = QString::number(i);
        // Multiples of three hold NaN, so both threads keep passing through the replacement of
        // such numbers: 1998 is written as 999999999 and 1999 as 1999.0.
        cost.amount = i % 3 ? double(i) : kNaN;
    }
    // Made before the threads start, so the reference text comes from a conversion that ran alone.
    const QString expected = TKIRNJson::ObjectToJsonString(result, TKIRNJsonConverterMethod::cm999999);
    QString first;
    QString second;
    // Both threads only read result, and each writes a string of its own. Both must be joined
    // before the strings are compared.
    std::thread a([&] { first = TKIRNJson::ObjectToJsonString(result, TKIRNJsonConverterMethod::cm999999); });
    std::thread b([&] { second = TKIRNJson::ObjectToJsonString(result, TKIRNJsonConverterMethod::cm999999); });
    a.join();
    b.join();
    EXPECT_EQ(first, expected);
    EXPECT_EQ(second, expected);
    EXPECT_TRUE(expected.endsWith(QStringLiteral(
        R"({"label":"1998","amount":999999999},{"label":"1999","amount":1999.0}],"optional":null,"simplePaybackYears":0.0})")));
}

} // namespace
} // namespace kirn
