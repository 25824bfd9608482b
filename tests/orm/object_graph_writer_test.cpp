/*
 * Builds small object graphs in memory, writes them as JSON and checks either the exact text or
 * the parsed result. The cases start from different roots: a file, a list of areas, an item and a
 * bare record. Each object is written whole where the writer first meets it and gets a number
 * there; later meetings become a $ref to that number, which is how cycles between owners and their
 * lists end. The remaining cases cover excluded fields and values that need a special form.
 */
#include "orm/object_graph_writer.h"

#include "orm/graph_test_model.h"
#include "orm/json_value.h"

#include <gtest/gtest.h>

#include <limits>

namespace kirn {
namespace {

class ObjectGraphWriterTest : public testing::Test {
protected:
    // Runs before each test, since the writer needs the model classes registered.
    void SetUp() override { RegisterGraphTestModel(); }
    // gtest builds a new fixture for each test, so a graph changed in one test does not reach the
    // next.
    TestObjects m_objects;
};

TEST_F(ObjectGraphWriterTest, WritesTheWholeGraphInTheExchangeForm)
{
    TIBF_TstFile *file = BuildSampleFile(m_objects);
    TVeltrinJsonSerializer writer;
    EXPECT_EQ(writer.ToJson(file), QString::fromUtf8(kSampleFileDocument));
    // A second document of the same writer numbers its root 1 again.
    EXPECT_EQ(writer.ToJson(file), QString::fromUtf8(kSampleFileDocument));
}

TEST_F(ObjectGraphWriterTest, NoObjectIsNullAndAListRootIsAnArrayWithoutSelfContainedMark)
{
    TVeltrinJsonSerializer writer;
    EXPECT_EQ(writer.ToJson(nullptr), QStringLiteral("null"));

    TIBF_TstFile *file = BuildSampleFile(m_objects);
    auto *second = m_objects.make<TIBF_TstArea>(QUuid(QStringLiteral("{66666666-6666-6666-6666-666666666666}")));
    second->Set_File(file);
    file->Areas().append(second);
    // The root here is the file's own list, so the same list is met twice: once as the root and
    // once inside the file.
    const auto document = ParseJson(writer.ToJsonUtf8(&file->Areas()));
    ASSERT_TRUE(document && document->isArray());
    ASSERT_EQ(document->elements.size(), 2u);
    EXPECT_FALSE(document->elements[0].has("$selfcontained"));
    // The file is met below the first area and written whole there, with the second area in its
    // list; the root list then refers to that second area.
    EXPECT_EQ(document->elements[0].find("File")->find("$id")->integer, 3);
    EXPECT_EQ(document->elements[1].jsonText(), R"({"$ref":4})");
}

TEST_F(ObjectGraphWriterTest, AnItemRootWritesItsOwnerWholeAndTheOwnersListRefersBack)
{
    TIBF_TstFile *file = BuildSampleFile(m_objects);
    TIBF_TstItem *item = file->Areas().first()->AreaItems().first();
    TVeltrinJsonSerializer writer;
    const auto document = ParseJson(writer.ToJsonUtf8(item));
    ASSERT_TRUE(document);
    const JsonValue *area = document->find("Area");
    ASSERT_TRUE(area);
    EXPECT_EQ(area->find("$id")->integer, 2);
    // The item is the root and holds number 1, its area is met next and gets 2. The area's list
    // therefore holds a reference to 1, and the file's list a reference to 2.
    EXPECT_EQ(area->find("AreaItems")->jsonText(), R"([{"$ref":1}])");
    EXPECT_EQ(area->find("File")->find("Areas")->jsonText(), R"([{"$ref":2}])");
}

TEST_F(ObjectGraphWriterTest, ExcludedFieldNamesIgnoreLetterCaseAndKeysExcludeNothing)
{
    TIBF_TstFile *file = BuildSampleFile(m_objects);
    TIBF_TstItem *item = file->Areas().first()->AreaItems().first();
    TVeltrinJsonSerializer writer;
    // Names are matched against fields, not document keys: farea drops the key Area, while Cost is
    // itself a key and drops nothing.
    writer.excludedPropertyNames = { QStringLiteral("farea"), QStringLiteral("Cost") };
    const auto document = ParseJson(writer.ToJsonUtf8(item));
    ASSERT_TRUE(document);
    EXPECT_FALSE(document->has("Area"));
    EXPECT_TRUE(document->has("Cost"));
}

TEST_F(ObjectGraphWriterTest, NumbersThatAreNotFiniteAreWrittenAsNull)
{
    auto *item = m_objects.make<TIBF_TstItem>(QUuid(QStringLiteral("{33333333-3333-3333-3333-333333333333}")));
    // JSON has no form for NaN or the infinities, so writing them as numbers would give a text
    // that the parse at the end rejects.
    item->SetCost(std::numeric_limits<double>::quiet_NaN());
    item->SetF(1, std::numeric_limits<double>::infinity());
    item->SetF(2, -std::numeric_limits<double>::infinity());
    TVeltrinJsonSerializer writer;
    const std::string text = writer.ToJsonUtf8(item);
    EXPECT_NE(text.find(R"("Cost":null,)"), std::string::npos) << text;
    EXPECT_NE(text.find(R"("F1":null,"F2":null,)"), std::string::npos) << text;
    EXPECT_TRUE(ParseJson(text));
}

TEST_F(ObjectGraphWriterTest, AZeroKeyAndAnEmptyTextAndTheZeroDate)
{
    auto *record = m_objects.make<TIBF_TstRecord>();
    TVeltrinJsonSerializer writer;
    // No field is set after the record is made, so this is the form of the defaults: the keys stay
    // in the document, with null for ID and empty strings for Company and OpensAt.
    EXPECT_EQ(writer.ToJson(record),
        QStringLiteral(
            R"({"$typename":"IBF_TstRecord","$id":1,"$selfcontained":true,"ID":null,"Company":"","OpensAt":""})"));
}

} // namespace
} // namespace kirn
