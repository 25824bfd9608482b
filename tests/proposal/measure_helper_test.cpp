/*
 * Checks how a measure helper reads, writes, looks up, adds and deletes the measures of one JSON
 * document. Text goes in through FromJSONString, and measures are then found by exact identifier
 * or by position. Adding replaces the identifiers of the measure and its incentives, so the test
 * reaches the new measure by position.
 */
#include "proposal/measure_helper.h"

#include "model/json/json_marshaller.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace kirn {
namespace {

TEST(MeasureHelperTest, EmptyTextsAndTheHeldDocument)
{
    TMeasureHelper fresh;
    // A helper that has read nothing writes empty text, whereas one that has read empty or null
    // text writes an empty list.
    EXPECT_EQ(fresh.ToJSONString(), QString());
    EXPECT_EQ(fresh.GetMeasure(QStringLiteral("A")), nullptr);

    for (const char *text : { "", "null", " null\r\n" }) {
        TMeasureHelper helper;
        helper.FromJSONString(QString::fromUtf8(text));
        EXPECT_EQ(helper.ToJSONString(), QStringLiteral("{\"items\":[]}")) << text;
    }

    TMeasureHelper helper;
    helper.FromJSONString(QStringLiteral(R"({"items":[{"id":"Abc","title":"Kept"}]})"));
    // Unreadable text is refused and the document held so far stays.
    EXPECT_THROW(helper.FromJSONString(QStringLiteral(R"({"items":)")), JsonReadError);
    EXPECT_EQ(helper.GetMeasure(QStringLiteral("Abc"))->title, QStringLiteral("Kept"));
    EXPECT_EQ(helper.GetMeasure(QStringLiteral("abc")), nullptr);
    EXPECT_EQ(helper.GetMeasure(0)->id, QStringLiteral("Abc"));
}

TEST(MeasureHelperTest, AddedMeasuresBecomeCopiesOfTheirTemplate)
{
    TMeasureHelper helper;
    helper.FromJSONString(QStringLiteral(R"({"items":[{"id":"First"}]})"));
    auto measure = std::make_unique<Measure>();
    JsonStringToObject(QStringLiteral(R"({"id":"TPL-1","title":"Template","manualIncentives":[{"id":"I-1"}],)"
                                      R"("calculatedIncentives":[{"id":"I-2"},{"id":"I-3"}]})"),
        *measure);
    helper.AddMeasure(std::move(measure));

    const QRegularExpression guidText(
        QStringLiteral("^\\{[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\}$"));
    const Measure *added = helper.GetMeasure(1);
    EXPECT_EQ(added->templateMeasureID, QStringLiteral("TPL-1"));
    EXPECT_EQ(added->title, QStringLiteral("Template"));
    QStringList ids { added->id };
    ids.append(added->manualIncentives.at(0)->id);
    ids.append(added->calculatedIncentives.at(0)->id);
    ids.append(added->calculatedIncentives.at(1)->id);
    for (const QString &id : ids)
        EXPECT_TRUE(guidText.match(id).hasMatch()) << id.toStdString();
    ids.removeDuplicates();
    // One measure, one manual and two calculated incentives make four identifiers; a repeated one
    // would leave fewer.
    EXPECT_EQ(ids.size(), 4);

    // The case differs from "First", so nothing is deleted and the count stays 2.
    helper.DeleteMeasure(QStringLiteral("first"));
    EXPECT_EQ(helper.measures()->items.count(), 2);
    helper.DeleteMeasure(QStringLiteral("First"));
    EXPECT_EQ(helper.measures()->items.count(), 1);
    // Deleting position 0 moves the added measure from 1 to 0 but keeps the same object, so the
    // earlier pointer still holds.
    EXPECT_EQ(helper.GetMeasure(0), added);
}

} // namespace
} // namespace kirn
