// The measures, proposals and funding-source documents: empty forms, absent parts, the keys that
// differ from their fields, and the texts that stand for no document.
#include "model/json/column_document.h"
#include "model/json/funding_sources.h"
#include "model/json/measures.h"
#include "model/json/proposals.h"

#include <QFile>

#include <gtest/gtest.h>

namespace kirn {
namespace {

// An empty result means that the file could not be opened or holds only blanks.
QString fixtureText(const char *name)
{
    QFile file(QStringLiteral(QT_TESTCASE_SOURCEDIR "/json/fixtures/") + QString::fromUtf8(name));
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll()).trimmed();
}

TEST(MeasuresDocumentsTest, EmptyDocumentsWriteEmptyItemLists)
{
    // The whole text is compared, so an empty list has to be written as [] and not left out.
    // Funding sources use their own key for the list where the other two use "items".
    EXPECT_EQ(ObjectToJsonString(TMeasures()), QStringLiteral("{\"items\":[]}"));
    EXPECT_EQ(ObjectToJsonString(Proposals()), QStringLiteral("{\"items\":[]}"));
    EXPECT_EQ(TFundingSources().ToJsonString(), QStringLiteral("{\"fundingSources\":[]}"));
}

TEST(MeasuresDocumentsTest, AbsentPartsReadAsNoneAndANewRecordWritesThemAsNull)
{
    const auto measures = DocumentFromColumnText<TMeasures>(
        QStringLiteral(R"({"items":[{"id":"m1","transformations":[{"id":"t1","operation":"add"}]}]})"));
    ASSERT_EQ(measures->items.count(), 1);
    const Measure *measure = measures->items.first();
    // A record the text leaves out stays a null pointer, so code that walks a measure has to test
    // scopeHandling, filter and the like before following them.
    EXPECT_FALSE(measure->scopeHandling);
    EXPECT_FALSE(measure->areaItemClassHandling);
    ASSERT_EQ(measure->transformations.count(), 1);
    const TransformationV1 *transformation = measure->transformations.first();
    EXPECT_FALSE(transformation->filter);
    EXPECT_FALSE(transformation->actionV1);

    // Written back, the record gains no member the text left out; one made here writes them all.
    EXPECT_EQ(ObjectToJsonString(*transformation), QStringLiteral(R"({"id":"t1","operation":"add"})"));
    // This record was not read from a text, so there is no set of keys to keep: its unset records
    // come out as null and its unset userID as an empty string.
    TransformationV1 made;
    made.id = QStringLiteral("t1");
    const OrderedJson written = TextToJson(ObjectToJsonString(made));
    EXPECT_TRUE(written.at("filter").is_null());
    EXPECT_TRUE(written.at("actionV1").is_null());
    EXPECT_EQ(written.at("id"), "t1");
    EXPECT_EQ(written.at("userID"), "");
}

TEST(MeasuresDocumentsTest, KeysThatDifferFromTheirFields)
{
    // The path runs from the measure through its transformation to the filter and down to a range,
    // passing keys that differ from their fields on the way: scopeMeasureID fills scopeMeasureIDs,
    // areaItemType fills classIdentifier, and type and to fill _type and _to.
    const auto measures = DocumentFromColumnText<TMeasures>(QStringLiteral(
        R"({"items":[{"id":"m1","scopeMeasureID":["a","b"],"transformations":[{"id":"t1",)"
        R"("filter":{"areaItemType":"Lamp","propertiesV1":{"items":[{"type":"s","ranges":[{"from":"1","to":"2"}]}]}}}]}]})"));
    const Measure *measure = measures->items.first();
    EXPECT_EQ(measure->scopeMeasureIDs.values(), QStringList({ QStringLiteral("a"), QStringLiteral("b") }));
    const Filter *filter = measure->transformations.first()->filter.get();
    ASSERT_TRUE(filter);
    EXPECT_EQ(filter->classIdentifier, QStringLiteral("Lamp"));
    const FilterPropertyItem *item = filter->propertiesV1->items.first();
    EXPECT_EQ(item->_type, QStringLiteral("s"));
    EXPECT_EQ(item->ranges.first()->_to, QStringLiteral("2"));

    // Writing has to use the stored keys as well, or a document saved once could not be read by
    // the same model again.
    const OrderedJson written = TextToJson(ObjectToJsonString(*measures));
    const OrderedJson &writtenMeasure = written.at("items").at(0);
    EXPECT_EQ(writtenMeasure.at("scopeMeasureID"), OrderedJson::array({ "a", "b" }));
    EXPECT_FALSE(writtenMeasure.contains("scopeMeasureIDs"));
    EXPECT_EQ(writtenMeasure.at("transformations").at(0).at("filter").at("areaItemType"), "Lamp");
}

// Blank text and a null with blanks around it count as no document.
TEST(MeasuresDocumentsTest, TextsThatHoldNoDocument)
{
    const struct {
        const char *text;
        bool empty;
    } cases[] = {
        { "", true },
        { "   \r\n\t", true },
        { "null", true },
        { "  null \n", true },
        { "{\"items\":[]}", true },
        { "{\"items\":[{\"id\":\"m\"}]}", false },
    };
    for (const auto &c : cases) {
        const auto measures = DocumentFromColumnText<TMeasures>(QString::fromUtf8(c.text));
        // The result is an object even for blank or null text, so callers can go straight to its
        // items. An empty list does not tell whether the column held nothing or a document without
        // measures.
        ASSERT_TRUE(measures) << c.text;
        EXPECT_EQ(measures->items.isEmpty(), c.empty) << c.text;
    }
}

// Only the exact lower-case word stands for null, so "NULL" and "nul" raise. The others are a
// wrong top-level type, text cut short, an object where the list belongs, and a number in a text
// member.
TEST(MeasuresDocumentsTest, TextsThatAreNoDocumentRaise)
{
    for (const char *text :
        { "nul", "NULL", "[]", "{\"items\":[", "{\"items\":{}}", "\"text\"", "{\"items\":[{\"id\":5}]}" })
        EXPECT_THROW(DocumentFromColumnText<Proposals>(QString::fromUtf8(text)), JsonReadError) << text;
}

// The two roles are not opposites. An empty usage counts as a collector, but a usage in another
// case or with an unknown word has neither role, so one must not be derived by negating the other.
TEST(MeasuresDocumentsTest, RolesOfAMeasureFollowItsUsageExactly)
{
    const struct {
        const char *usage;
        bool collector;
        bool proposal;
    } cases[] = {
        { "", true, false },
        { "Collection", true, false },
        { "Proposal", false, true },
        { "collection", false, false },
        { "PROPOSAL", false, false },
        { "Other", false, false },
    };
    for (const auto &c : cases) {
        Measure measure;
        measure.usage = QString::fromUtf8(c.usage);
        EXPECT_EQ(measure.IsCollectorMeasure(), c.collector) << c.usage;
        EXPECT_EQ(measure.IsProposalMeasure(), c.proposal) << c.usage;
    }
}

TEST(FundingSourcesDocumentTest, NumbersSentAsTextAndUnknownMembers)
{
    // The cost items mix numbers and numbers in quotes: "4.5" reads as 4.5 and a plain 2 as 2.0.
    const auto library = TFundingSources::FromJsonString(QStringLiteral(
        R"({"fundingSources":[{"id":"x","name":"A","costItems":[)"
        R"({"catalogItemID":"C1","materialPrice":"4.5","materialTaxPercentage":"6.25","installationPrice":2},)"
        R"({"catalogItemID":"C2","materialTaxPercentage":"n/a","installationPrice":"2.75"}],"defaultIncentivePercentage":30}]})"));
    ASSERT_EQ(library->fundingSources.count(), 1);
    const FundingSource *source = library->fundingSources.first();
    EXPECT_EQ(source->name, QStringLiteral("A"));
    ASSERT_EQ(source->costItems.count(), 2);
    EXPECT_EQ(source->costItems.at(0)->materialPrice, 4.5);
    EXPECT_EQ(source->costItems.at(0)->materialTaxPercentage, 6.25);
    EXPECT_EQ(source->costItems.at(0)->installationPrice, 2.0);
    // Text that is no number reads as 0 instead of raising, so a zero tax percentage here can also
    // mean that the value was unreadable.
    EXPECT_EQ(source->costItems.at(1)->materialTaxPercentage, 0.0);
    EXPECT_EQ(source->costItems.at(1)->installationPrice, 2.75);
    // Only the cost items are lenient: the library's own members follow the format.
    EXPECT_THROW(TFundingSources::FromJsonString(QStringLiteral(R"({"fundingSources":[{"name":7}]})")), JsonReadError);
}

// The fixture was packed with Python: base64.b64encode(zlib.compress(json_text.encode("utf-8"))).
TEST(FundingSourcesDocumentTest, PackedAndPlainStoredForms)
{
    const QString packed = fixtureText("funding_sources_packed.txt");
    // Without this check a missing fixture would show up as a wrong number of funding sources.
    ASSERT_FALSE(packed.isEmpty());
    // FromStoredText takes both stored forms and finds out from the text which one it has; the
    // caller does not say.
    const auto library = TFundingSources::FromStoredText(packed);
    ASSERT_EQ(library->fundingSources.count(), 2);
    // The accented letters show that the unpacked bytes are read as UTF-8.
    EXPECT_EQ(library->fundingSources.at(0)->name, QStringLiteral("Énergie Québec"));
    EXPECT_EQ(library->fundingSources.at(0)->costItems.first()->catalogItemID, QStringLiteral("CAT-100"));
    EXPECT_EQ(library->fundingSources.at(0)->costItems.first()->materialTaxPercentage, 6.25);
    EXPECT_EQ(library->fundingSources.at(0)->defaultIncentivePercentage, 35.0);
    EXPECT_EQ(library->fundingSources.at(1)->name, QStringLiteral("City \"Green\" Fund, 2026"));

    // The same library in Base64 lines of 76 characters still unpacks.
    QString wrapped;
    // Each step takes 76 characters and adds a line break. The last piece may be shorter, as mid
    // stops at the end of the text, and it gets a break too, so the unpacking has to skip breaks
    // between the lines and after them.
    for (qsizetype i = 0; i < packed.size(); i += 76)
        wrapped += packed.mid(i, 76) + QStringLiteral("\r\n");
    EXPECT_EQ(TFundingSources::FromStoredText(wrapped)->fundingSources.count(), 2);

    const auto plain = TFundingSources::FromStoredText(fixtureText("funding_sources.json"));
    ASSERT_EQ(plain->fundingSources.count(), 1);
    EXPECT_EQ(plain->fundingSources.first()->costItems.first()->BudgetTypeID, QStringLiteral("B7"));

    // Base64 that is no zlib stream, and text that is neither form.
    EXPECT_THROW(TFundingSources::FromStoredText(QStringLiteral("aGVsbG8gd29ybGQ=")), JsonReadError);
    // Both failures reach the caller as JsonReadError, so one handler covers a bad packed text and
    // a plain text that is cut short.
    EXPECT_THROW(TFundingSources::FromStoredText(QStringLiteral("{\"fundingSources\":")), JsonReadError);
}

} // namespace
} // namespace kirn
