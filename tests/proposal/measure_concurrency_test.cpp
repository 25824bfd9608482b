// Whether a measure works on the items a proposal's measures already work on.
#include "proposal/measures_engine.h"

#include "model/ibf_area_item.h"
#include "model/ibf_file.h"
#include "model/model_registration.h"
#include "orm/area_item_text.h"
#include "proposal/engine_test_application.h"

#include <gtest/gtest.h>

namespace kirn {
namespace {

// M meets proposal P only through T-Shared; its other three transformations each miss for a
// different reason.
TEST(MeasureConcurrencyTest, ASharedItemInALiveAreaIsListedOncePerTransformation)
{
    RegisterModelClasses();
    TestEngineApplication application;
    TIBF_AreaItem led;
    led.SetName(QStringLiteral("LED Panel"));
    // The line breaks of the Base64 text must go, because a raw CR or LF inside a JSON string
    // would make the measures unreadable.
    const QString ledText = AreaItemToJSONBase64(&led).remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));
    const QString measures = QStringLiteral(R"({"items":[
        {"id":"P1","title":"Lighting","transformations":[
            {"id":"PT","operation":"exchange","filter":{"areaItemType":"Lamp","filterHash":"H1"},
             "actionV1":{"targets":[{"areaCompareID":"{A}"},{"areaCompareID":"{B}","isDeleted":true}]}}]},
        {"id":"M","transformations":[
            {"id":"T-Add","operation":"add","filter":{"areaItemType":"Lamp","filterHash":"H1"},
             "actionV1":{"targets":[{"areaCompareID":"{A}"}]}},
            {"id":"T-OtherClass","operation":"exchange","filter":{"areaItemType":"lamp","filterHash":"H1"},
             "actionV1":{"targets":[{"areaCompareID":"{A}"}]}},
            {"id":"T-DeletedThere","operation":"remove","filter":{"areaItemType":"Lamp","filterHash":"H1"},
             "actionV1":{"targets":[{"areaCompareID":"{B}"}]}},
            {"id":"T-Shared","operation":"exchange","filter":{"areaItemType":"Lamp","filterHash":"H1"},
             "actionV1":{"jsonObject":"%1","targets":[{"areaCompareID":"{C}"},{"areaCompareID":"{a}"}]}}]},
        {"id":"ADDS","transformations":[{"id":"T-A2","operation":"add","filter":{"areaItemType":"Lamp","filterHash":"H1"},
             "actionV1":{"targets":[{"areaCompareID":"{A}"}]}}]}]})")
                                 .arg(ledText);
    TIBF_File file;
    file.SetFileMeasures(measures);
    // An identifier without a measure stands before the real one, so it must be passed over rather
    // than end the search.
    file.SetFileProposals(QStringLiteral(R"({"items":[{"id":"P","measureIDs":["GONE","P1"]}]})"));
    TMeasuresEngine engine;
    engine.SetFile(&file);

    QStringList lines { QStringLiteral("stale") };
    // T-Add drops out as an add, T-OtherClass because "lamp" differs from "Lamp" in case, and
    // T-DeletedThere because P1 marks {B} deleted. In T-Shared, {C} has no partner in P1, but {a}
    // matches {A}, as area identifiers compare without regard to case.
    EXPECT_TRUE(engine.IsMeasureConcurrentWithProposal(QStringLiteral("P"), QStringLiteral("M"), lines));
    // The item name comes from the jsonObject of M, since PT carries none, and the title from P1.
    // The area name is empty because the file has no areas.
    EXPECT_EQ(lines, QStringList { QStringLiteral(R"("LED Panel" in Area "" (from Measure "Lighting".))") });

    struct Case {
        const char *proposal;
        const char *measure;
    };
    for (const Case &none : { Case { "P", "ADDS" }, Case { "P", "GONE" }, Case { "NO", "M" } }) {
        // Refilled each round, so that an empty list afterwards proves the call cleared it.
        lines = QStringList { QStringLiteral("stale") };
        EXPECT_FALSE(engine.IsMeasureConcurrentWithProposal(
            QString::fromLatin1(none.proposal), QString::fromLatin1(none.measure), lines))
            << none.measure;
        EXPECT_TRUE(lines.isEmpty()) << none.measure;
    }

    EXPECT_THROW(TMeasuresEngine::IsMeasureApplicableForPreCondition(*engine.GetMeasure(QStringLiteral("M")), {}), Error);
    try {
        // Caught by hand because the message is checked too, which EXPECT_THROW cannot do.
        TMeasuresEngine::IsMeasureApplicableForPreConditionAndSpecificAreaItem(
            *engine.GetMeasure(QStringLiteral("M")), &led);
        ADD_FAILURE() << "no error";
    } catch (const Error &error) {
        EXPECT_EQ(error.message(), QStringLiteral("Method needs to be converted to class identifiers"));
    }
}

} // namespace
} // namespace kirn
