// Edits of the measures document, each checked on the text that UpdateFile writes into the file.
#include "proposal/measures_engine.h"

#include "model/ibf_area_item.h"
#include "model/ibf_file.h"
#include "model/json/json_marshaller.h"
#include "model/model_registration.h"
#include "orm/area_item_text.h"
#include "orm/base64_lines.h"
#include "proposal/engine_test_application.h"

#include <QRegularExpression>

#include <functional>

#include <gtest/gtest.h>

namespace kirn {
namespace {

// A recommended LED panel with its three costs, as the inventory hands it over.
QString ledPanelText()
{
    // The three costs differ, so a mix-up shows in the checks: labor 12.5 is expected as
    // unitInstallationCost, material 40.25 as unitItemCost and yearly maintenance 1.5 as
    // unitMaintenanceItemCost.
    TIBF_AreaItem item;
    item.SetName(QStringLiteral("LED Panel"));
    item.SetClassIdentifier(QStringLiteral("LampFixture"));
    item.SetLaborCost(12.5);
    item.SetMaterialCost(40.25);
    item.SetMaintenanceCostPerYear(1.5);
    return AreaItemToJSONBase64(&item);
}

QString jsonString(const QString &text)
{
    // Returns the text with its quotes and escapes, ready to stand as a JSON value. The item text
    // is Base64 that may contain line breaks, which would be invalid inside a JSON string unless
    // escaped.
    return QString::fromStdString(OrderedJson(text.toStdString()).dump());
}

// One expectation on the document after the edit. The pointer is a JSON pointer from the root of
// the measures document, to which the test adds two members of its own: "/proposals" for the
// proposals document and "/returned" for the string the edit returned.
struct Check {
    const char *pointer;
    // JSON, or "absent"; "%1" stands for the identifier the edit returned, "%2" for the LED panel's text.
    const char *value;
};

// One row of the table. The name becomes the suffix of the test's name, so it must be unique and
// consist of letters, digits or underscores. A null proposals pointer leaves the file without a
// proposals document.
struct EditCase {
    const char *name;
    const char *measures;
    const char *proposals;
    // Returns the identifier the edit hands out, if any.
    std::function<QString(TMeasuresEngine &, const QString &ledPanel)> edit;
    std::vector<Check> checks;
};

// Shared by the soft deletion and the first split. T-Ex has 2 pieces in {A} and 3 in {B}; T-As
// accompanies it with 2 and 1. The link between them is the transformationID in the filter of
// T-As, not their position in the list.
const char *const kExchangeWithAccessory = R"({"items":[{"id":"M1","transformations":[
    {"id":"T-Ex","operation":"exchange","filter":{"areaItemType":"Lamp","filterMode":"hash","filterHash":"H1"},
     "actionV1":{"jsonObject":"OLD","unitItemPrice":9.5,"targets":[{"areaCompareID":"{A}","count":2},{"areaCompareID":"{B}","count":3}]}},
    {"id":"T-As","operation":"associated","filter":{"filterMode":"transformation","transformationID":"T-Ex"},
     "actionV1":{"jsonObject":"BULB","targets":[{"areaCompareID":"{A}","count":2},{"areaCompareID":"{B}","count":1}]}}]}]})";

// Indexes in the checks count positions after the edit, so they can name another element than in
// the input: once measures are removed, "/items/0" may be what used to be the third. A check for
// "absent" one past the last expected element pins the length of a list.
const EditCase kEdits[] = {
    { "AppendAnExchange", R"({"items":[{"id":"M1"}]})", nullptr,
        [](TMeasuresEngine &engine, const QString &ledPanel) {
            // The measure is found although it is written "m1". The filter's areaItemType is not
            // passed in: it comes from the class of the item read out of the panel's text, as do
            // the three costs. Prices start at 0 because the item holds none.
            const QString id = engine.AppendExchangeItem(QStringLiteral("H7"), ledPanel, QStringLiteral("m1"));
            // The exchange starts without occurrences; this call adds the first. The targets check
            // below lists every member of a new occurrence with its starting value.
            engine.AppendAreaTargetCount(id, QStringLiteral("M1"), QStringLiteral("{A}"), 4);
            return id;
        },
        {
            { "/items/0/transformations/0/id", R"("%1")" },
            { "/items/0/transformations/0/operation", R"("exchange")" },
            { "/items/0/transformations/0/filter",
                R"({"areaItemType":"LampFixture","filterMode":"hash","filterHash":"H7","transformationID":"","propertiesV1":null})" },
            { "/items/0/transformations/0/userID", R"("U-7")" },
            { "/items/0/transformations/0/optionalDeinstallationCost", "0" },
            { "/items/0/transformations/0/actionV1/jsonObject", R"("%2")" },
            { "/items/0/transformations/0/actionV1/unitInstallationCost", "12.5" },
            { "/items/0/transformations/0/actionV1/unitItemCost", "40.25" },
            { "/items/0/transformations/0/actionV1/unitMaintenanceItemCost", "1.5" },
            { "/items/0/transformations/0/actionV1/unitInstallationPrice", "0" },
            { "/items/0/transformations/0/actionV1/unitItemPrice", "0" },
            { "/items/0/transformations/0/actionV1/estimatedUnitLifetimeYears", "5" },
            { "/items/0/transformations/0/actionV1/isControl", "false" },
            { "/items/0/transformations/0/actionV1/incentive", "null" },
            { "/items/0/transformations/0/actionV1/targets",
                R"([{"areaCompareID":"{A}","count":4,"usedInProposal":false,"controlTargets":[],"availableIndicator":0,)"
                R"("inspectionState":"","inspectionDate":"","monitorInspectionState":"","monitorInspectionDate":"",)"
                R"("installationDateTime":"","isOperatingScheduleChanged":false,"newOperatingSchedule":0,)"
                R"("newOperatingScheduleInPeak":0,"timeRecords":[],"isDeleted":false}])" },
        } },
    { "AppendToAMissingMeasureLeavesTheDocument", R"({"items":[{"id":"M1"}]})", nullptr,
        [](TMeasuresEngine &engine, const QString &ledPanel) {
            return engine.AppendAddItem(ledPanel, QStringLiteral("M2"));
        },
        // Nothing changed: the document stays as stored, without the lists the engine fills in.
        { { "/items/0/transformations", "absent" } } },
    { "ReviveADeletedOccurrence",
        R"({"items":[{"id":"M1","transformations":[{"id":"T1","operation":"add","actionV1":{"targets":[
            {"areaCompareID":"{A}","count":1},{"areaCompareID":"{B}","count":3,"isDeleted":true}]}}]}]})",
        nullptr,
        [](TMeasuresEngine &engine, const QString &) {
            // The deleted {B} is reused at its old position instead of being added again. Its
            // count is replaced, not summed: 3 becomes 5, not 8. The transformation is found as
            // "t1", so only the area identifier is compared exactly here.
            engine.AppendAreaTargetCount(QStringLiteral("t1"), QStringLiteral("M1"), QStringLiteral("{B}"), 5);
            // Another letter case is another area here: a new occurrence.
            engine.AppendAreaTargetCount(QStringLiteral("T1"), QStringLiteral("M1"), QStringLiteral("{a}"), 7);
            return QString();
        },
        {
            { "/items/0/transformations/0/actionV1/targets/1/count", "5" },
            { "/items/0/transformations/0/actionV1/targets/1/isDeleted", "false" },
            { "/items/0/transformations/0/actionV1/targets/0/count", "1" },
            { "/items/0/transformations/0/actionV1/targets/2/areaCompareID", R"("{a}")" },
            { "/items/0/transformations/0/actionV1/targets/2/count", "7" },
        } },
    { "SoftDeleteAnOccurrence", kExchangeWithAccessory, nullptr,
        [](TMeasuresEngine &engine, const QString &) {
            // Filled beforehand so that the size of 0 below proves the call empties the list, and
            // not merely that it adds nothing.
            QStringList handedOut { QStringLiteral("stale") };
            // Unlike AppendAreaTargetCount, this call finds {A} when given "{a}". The occurrence
            // is only marked and keeps its count of 2, and the mark is carried over to the
            // occurrence of T-As in the same area, while {B} stays untouched in both
            // transformations.
            const bool removable = engine.RemoveOccurence(
                QStringLiteral("T-Ex"), QStringLiteral("M1"), QStringLiteral("{a}"), handedOut);
            // An edit can return only one string, so the flag and the size of the list are packed
            // together and checked as "false 0" under "/returned".
            return QStringLiteral("%1 %2").arg(removable ? "true" : "false").arg(handedOut.size());
        },
        {
            { "/items/0/transformations/0/actionV1/targets/0/isDeleted", "true" },
            { "/items/0/transformations/0/actionV1/targets/0/count", "2" },
            // Left as it was: without the mark.
            { "/items/0/transformations/0/actionV1/targets/1/isDeleted", "absent" },
            { "/items/0/transformations/1/actionV1/targets/0/isDeleted", "true" },
            { "/items/0/transformations/1/actionV1/targets/1/isDeleted", "absent" },
            // Not removable, and no accompanying transformation is handed out.
            { "/returned", R"("false 0")" },
        } },
    { "RemoveAnAreaFromAllTransformations",
        R"({"items":[{"id":"M1","transformations":[{"id":"T1","operation":"add","actionV1":{"targets":[]}}]},
            {"id":"M2"},
            {"id":"M3","transformations":[{"id":"T3","operation":"add","actionV1":{"targets":[{"areaCompareID":"{A}","count":1}]}}]},
            {"id":"M4","scopeMeasureID":["M2","M1","M3"]}]})",
        R"({"items":[{"id":"P","measureIDs":["M1","M2","M3"]}]})",
        [](TMeasuresEngine &engine, const QString &) {
            // The clean-up covers the whole document, not just measures with an occurrence in {A}:
            // M1 never had one and still goes. M3 stays, because an occurrence marked deleted
            // still counts as a target and keeps its transformation. The proposal's list shrinks
            // from M1, M2, M3 to M3 alone.
            engine.RemoveOccurenceInAllTransformations(QStringLiteral("{A}"));
            return QString();
        },
        {
            // M1 lost its transformation without targets, M2 had none: both go, from every list too;
            // M4 has no transformations either.
            { "/items/0/id", R"("M3")" },
            { "/items/0/transformations/0/actionV1/targets/0/isDeleted", "true" },
            { "/items/1", "absent" },
            { "/proposals/items/0/measureIDs", R"(["M3"])" },
        } },
    { "SplitWithAnAccompanyingTransformationInBothAreas", kExchangeWithAccessory, nullptr,
        [](TMeasuresEngine &engine, const QString &) {
            // The two existing transformations keep {B}, and two new ones for {A} are appended
            // behind them, giving four. The new exchange takes over the hash, the price of 9.5 and
            // the count of 2, but gets the new item text and the current user. The new
            // accompanying part has to point to the new exchange's identifier; with the old one it
            // would still belong to the part in {B}.
            return engine.SplitTransformation(
                QStringLiteral("t-ex"), QStringLiteral("M1"), QStringLiteral("{a}"), QStringLiteral("NEW"));
        },
        {
            { "/items/0/transformations/0/actionV1/targets/0/areaCompareID", R"("{B}")" },
            { "/items/0/transformations/0/actionV1/targets/1", "absent" },
            { "/items/0/transformations/1/actionV1/targets/0/areaCompareID", R"("{B}")" },
            { "/items/0/transformations/1/filter/transformationID", R"("T-Ex")" },
            { "/items/0/transformations/1/actionV1/targets/1", "absent" },
            { "/items/0/transformations/2/id", R"("%1")" },
            { "/items/0/transformations/2/operation", R"("exchange")" },
            { "/items/0/transformations/2/filter/filterHash", R"("H1")" },
            { "/items/0/transformations/2/userID", R"("U-7")" },
            { "/items/0/transformations/2/actionV1/jsonObject", R"("NEW")" },
            { "/items/0/transformations/2/actionV1/unitItemPrice", "9.5" },
            { "/items/0/transformations/2/actionV1/targets/0/areaCompareID", R"("{A}")" },
            { "/items/0/transformations/2/actionV1/targets/0/count", "2" },
            { "/items/0/transformations/2/actionV1/targets/1", "absent" },
            { "/items/0/transformations/3/operation", R"("associated")" },
            { "/items/0/transformations/3/filter/transformationID", R"("%1")" },
            { "/items/0/transformations/3/actionV1/jsonObject", R"("BULB")" },
            { "/items/0/transformations/3/actionV1/targets/0/areaCompareID", R"("{A}")" },
            { "/items/0/transformations/3/actionV1/targets/1", "absent" },
            { "/items/0/transformations/4", "absent" },
        } },
    { "SplitWithAnAccompanyingTransformationInThatAreaOnly",
        R"({"items":[{"id":"M1","transformations":[
            {"id":"T-Ex","operation":"exchange","actionV1":{"targets":[{"areaCompareID":"{A}","count":2},{"areaCompareID":"{B}","count":3}]}},
            {"id":"T-As","operation":"associated","filter":{"filterMode":"transformation","transformationID":"T-Ex"},
             "actionV1":{"targets":[{"areaCompareID":"{A}","count":2}]}}]}]})",
        nullptr,
        [](TMeasuresEngine &engine, const QString &) {
            // T-As has no occurrence outside {A}, so there is nothing to divide: it moves over
            // whole, keeps its identifier and position, and only its link changes to the new
            // exchange. That makes three transformations, where the previous case ends with four.
            return engine.SplitTransformation(
                QStringLiteral("T-Ex"), QStringLiteral("M1"), QStringLiteral("{A}"), QStringLiteral("NEW"));
        },
        {
            { "/items/0/transformations/1/id", R"("T-As")" },
            { "/items/0/transformations/1/filter/transformationID", R"("%1")" },
            { "/items/0/transformations/1/actionV1/targets/0/areaCompareID", R"("{A}")" },
            { "/items/0/transformations/2/id", R"("%1")" },
            { "/items/0/transformations/3", "absent" },
        } },
    // An occurrence marked deleted names no item: only a live one in the areas moves the hash.
    { "HashChangesInSomeAreasOnly",
        R"({"items":[{"id":"M1","transformations":[
            {"id":"T1","filter":{"filterMode":"hash","filterHash":"H1"},"actionV1":{"targets":[{"areaCompareID":"{B}"},{"areaCompareID":"{A}","isDeleted":true}]}},
            {"id":"T2","filter":{"filterMode":"hash","filterHash":"H1"},"actionV1":{"targets":[{"areaCompareID":"{B}"}]}},
            {"id":"T3","filter":{"filterMode":"transformation","filterHash":"H1"},"actionV1":{"targets":[{"areaCompareID":"{A}"}]}},
            {"id":"T4","filter":{"filterMode":"hash","filterHash":"H1"},"actionV1":{"targets":[{"areaCompareID":"{A}"}]}}]}]})",
        nullptr,
        [](TMeasuresEngine &engine, const QString &) {
            // Only T4 meets every condition. T1 has just a deleted occurrence in {A}, T2 is in {B}
            // only, and T3 is linked by transformation, so its H1 is not used as a hash. The area
            // is found although given as "{a}". The absent fifth transformation shows that T1 was
            // not split either.
            engine.ChangeHashInSpecificTransformations(
                QStringLiteral("H1"), QStringLiteral("H9"), { QStringLiteral("{a}") });
            return QString();
        },
        {
            { "/items/0/transformations/0/filter/filterHash", R"("H1")" },
            { "/items/0/transformations/1/filter/filterHash", R"("H1")" },
            { "/items/0/transformations/2/filter/filterHash", R"("H1")" },
            { "/items/0/transformations/3/filter/filterHash", R"("H9")" },
            { "/items/0/transformations/4", "absent" },
        } },
    // The item in A changed, the one in B did not: A's occurrences of the exchange and of what
    // accompanies it become a part of their own under the new hash, with the same identifiers in
    // the collector and in its proposal copy, which keeps its typed price.
    { "HashChangesInOneOfTheAreasOfATransformationSplitsItAlikeInItsCopy",
        R"({"items":[
            {"id":"M1","transformations":[
             {"id":"T-Ex","operation":"exchange","filter":{"filterMode":"hash","filterHash":"H1"},
              "actionV1":{"unitItemPrice":9.5,"targets":[{"areaCompareID":"{A}","count":2},{"areaCompareID":"{B}","count":3}]}},
             {"id":"T-As","operation":"associated","filter":{"filterMode":"transformation","transformationID":"T-Ex"},
              "actionV1":{"targets":[{"areaCompareID":"{A}","count":2},{"areaCompareID":"{B}","count":1}]}}]},
            {"id":"M2","collectorMeasureID":"M1","usage":"Proposal","transformations":[
             {"id":"T-Ex","operation":"exchange","filter":{"filterMode":"hash","filterHash":"H1"},
              "actionV1":{"unitItemPrice":12.0,"targets":[{"areaCompareID":"{A}","count":2},{"areaCompareID":"{B}","count":3}]}},
             {"id":"T-As","operation":"associated","filter":{"filterMode":"transformation","transformationID":"T-Ex"},
              "actionV1":{"targets":[{"areaCompareID":"{A}","count":2},{"areaCompareID":"{B}","count":1}]}}]}]})",
        nullptr,
        [](TMeasuresEngine &engine, const QString &) {
            // Both areas are live here, so changing the hash in place would also rename the
            // unchanged item in {B}. T-Ex keeps H1 for {B}, and a new part takes H9 for {A}. M2
            // refers to M1 through its collectorMeasureID and must receive the same new
            // identifier, or the two could no longer be matched.
            engine.ChangeHashInSpecificTransformations(
                QStringLiteral("H1"), QStringLiteral("H9"), { QStringLiteral("{a}") });
            const Measure *collector = engine.GetMeasure(QStringLiteral("M1"));
            // The call returns nothing, so the new identifier is read from the third position,
            // where split parts are appended. If no split took place there are only two
            // transformations; the empty string then makes the checks fail instead of reading past
            // the end.
            return collector->transformations.count() > 2 ? collector->transformations.at(2)->id : QString();
        },
        {
            { "/items/0/transformations/0/filter/filterHash", R"("H1")" },
            { "/items/0/transformations/0/actionV1/targets/0/areaCompareID", R"("{B}")" },
            { "/items/0/transformations/0/actionV1/targets/1", "absent" },
            { "/items/0/transformations/1/actionV1/targets/0/areaCompareID", R"("{B}")" },
            { "/items/0/transformations/1/actionV1/targets/1", "absent" },
            { "/items/0/transformations/2/id", R"("%1")" },
            { "/items/0/transformations/2/filter/filterHash", R"("H9")" },
            { "/items/0/transformations/2/actionV1/targets/0/areaCompareID", R"("{A}")" },
            { "/items/0/transformations/2/actionV1/targets/0/count", "2" },
            { "/items/0/transformations/2/actionV1/targets/1", "absent" },
            { "/items/0/transformations/3/filter/transformationID", R"("%1")" },
            { "/items/0/transformations/3/actionV1/targets/0/areaCompareID", R"("{A}")" },
            { "/items/0/transformations/4", "absent" },
            { "/items/1/transformations/0/actionV1/targets/0/areaCompareID", R"("{B}")" },
            { "/items/1/transformations/2/id", R"("%1")" },
            { "/items/1/transformations/2/filter/filterHash", R"("H9")" },
            { "/items/1/transformations/2/actionV1/unitItemPrice", "12.0" },
            { "/items/1/transformations/2/actionV1/targets/0/areaCompareID", R"("{A}")" },
            { "/items/1/transformations/3/filter/transformationID", R"("%1")" },
            { "/items/1/transformations/4", "absent" },
        } },
    // Controlled items are named by their hashes too.
    { "HashChangesEverywhereAlsoInControlledItems",
        R"({"items":[{"id":"M1","transformations":[
            {"id":"T1","operation":"add","filter":{},"actionV1":{"targets":[{"areaCompareID":"{A}","controlTargets":[
             {"controlSavingsPercentage":30,"areaCompareID":"{A}","filter":{"filterMode":"hash","filterHash":"H1"}},
             {"controlSavingsPercentage":20,"areaCompareID":"{A}","filter":{"filterMode":"hash","filterHash":"H2"}}]}]}}]}]})",
        nullptr,
        [](TMeasuresEngine &engine, const QString &) {
            // T1 has no hash of its own in its filter. The change has to reach the filters nested
            // in the control targets, where H1 becomes H9 and H2 stays.
            engine.ChangeHashInAllTransformations(QStringLiteral("H1"), QStringLiteral("H9"));
            return QString();
        },
        {
            { "/items/0/transformations/0/actionV1/targets/0/controlTargets/0/filter/filterHash", R"("H9")" },
            { "/items/0/transformations/0/actionV1/targets/0/controlTargets/1/filter/filterHash", R"("H2")" },
        } },
    { "CostsAndLifetimeOfARemoval",
        R"({"items":[{"id":"M1","transformations":[{"id":"T1","operation":"remove","optionalDeinstallationCost":1.0,
            "actionV1":{"unitInstallationCost":3.0,"estimatedUnitLifetimeYears":4.0}}]}]})",
        nullptr,
        [](TMeasuresEngine &engine, const QString &) {
            // The second number is the installation cost, 20 here. For a removal it goes to
            // optionalDeinstallationCost, and the unitInstallationCost in the action keeps its 3.
            engine.UpdateItemCosts(
                QStringLiteral("t1"), 10, 20, 30, 40, 50, 60, 70, 80, 90, QStringLiteral("M1"), QStringLiteral("Fund"));
            // A removal installs nothing that could age, so the 12 years are not taken over and
            // the stored 4 remains.
            engine.UpdateItemLifetime(QStringLiteral("T1"), 12, QStringLiteral("M1"));
            return QString();
        },
        {
            { "/items/0/transformations/0/optionalDeinstallationCost", "20" },
            { "/items/0/transformations/0/actionV1/unitInstallationCost", "3" },
            // No funding source for a removal: the member stays out, as the document had it.
            { "/items/0/transformations/0/actionV1/selectedFundingSourceName", "absent" },
            { "/items/0/transformations/0/actionV1/estimatedUnitLifetimeYears", "4" },
        } },
    { "DeletionsCompareIdentifiersExactly",
        R"({"items":[{"id":"M1","transformations":[{"id":"T1"},{"id":"T2"}],"manualIncentives":[{"id":"I1"}],
            "calculatedIncentives":[{"id":"I2"}]},{"id":"M2","scopeMeasureID":["m3","M3","M3"]},{"id":"M3"}]})",
        R"({"items":[{"id":"P","measureIDs":["M3","M2","M3","m3"]}]})",
        [](TMeasuresEngine &engine, const QString &) {
            // Has no effect: the transformation must match letter for letter, and only T1 exists.
            engine.DeleteTransformation(QStringLiteral("t1"), QStringLiteral("M1"));
            // The measure is still found ignoring case, so "m1" reaches M1 and T2 is deleted.
            // Exact comparison applies to the thing being deleted, not to the measure that holds
            // it.
            engine.DeleteTransformation(QStringLiteral("T2"), QStringLiteral("m1"));
            // The call names no kind of incentive; I2 is found among the calculated ones, and I1
            // in the manual list is left alone.
            engine.DeleteMeasureIncentive(QStringLiteral("M1"), QStringLiteral("I2"));
            // No measure is called m3, yet references spelled that way are still removed. The
            // scope m3, M3, M3 becomes M3, M3 here and M3 after the next call. The proposal goes
            // from M3, M2, M3, m3 to M3, M2, M3 and then to M2, M3.
            engine.DeleteMeasure(QStringLiteral("m3"));
            engine.DeleteMeasure(QStringLiteral("M3"));
            return QString();
        },
        {
            { "/items/0/transformations/0/id", R"("T1")" },
            { "/items/0/transformations/1", "absent" },
            { "/items/0/manualIncentives/0/id", R"("I1")" },
            { "/items/0/calculatedIncentives", "[]" },
            { "/items/1/id", R"("M2")" },
            { "/items/2", "absent" },
            // Each deletion takes out the first entry of exactly its identifier.
            { "/items/1/scopeMeasureID", R"(["M3"])" },
            { "/proposals/items/0/measureIDs", R"(["M2","M3"])" },
        } },
};

// Each row of the table runs on a new fixture, so no row sees the application state left by
// another. RegisterModelClasses runs again with each of them and must bear repeated calls.
class MeasuresEngineEditTest : public testing::TestWithParam<EditCase> {
protected:
    MeasuresEngineEditTest() { RegisterModelClasses(); }
    TestEngineApplication application;
};

TEST_P(MeasuresEngineEditTest, TheWrittenDocumentShowsTheEdit)
{
    const EditCase &edit = GetParam();
    // Built here, after the fixture has registered the model classes; the table itself is filled
    // before main() starts.
    const QString ledPanel = ledPanelText();
    TIBF_File file;
    file.SetFileMeasures(QString::fromUtf8(edit.measures));
    if (edit.proposals)
        file.SetFileProposals(QString::fromUtf8(edit.proposals));

    TMeasuresEngine engine;
    engine.SetFile(&file);
    const QString returned = edit.edit(engine, ledPanel);
    // The checks read the file's text and not the engine's objects, so without this call they
    // would see the document as it was stored.
    engine.UpdateFile();

    OrderedJson written = TextToJson(file.FileMeasures().value());
    // The proposals are written only when an edit changed them.
    written["proposals"] = file.FileProposals().hasValue() ? TextToJson(file.FileProposals().value()) : OrderedJson();
    // Puts the returned string beside the document so that the same pointer checks can reach it.
    // Edits that return nothing leave an empty string here.
    written["returned"] = returned.toStdString();
    for (const Check &check : edit.checks) {
        const OrderedJson::json_pointer pointer(check.pointer);
        // Has to come before the value is parsed, since the marker itself is not JSON. It means
        // that the member is missing: a member holding null counts as present and is checked with
        // the value "null".
        if (QByteArray(check.value) == "absent") {
            EXPECT_FALSE(written.contains(pointer)) << check.pointer;
            continue;
        }
        QString expectedText = QString::fromUtf8(check.value);
        // The quotes around the marker are replaced together with it, because jsonString brings
        // its own. Replacing the marker alone would double them and leave text that does not
        // parse.
        expectedText.replace(QStringLiteral("\"%1\""), jsonString(returned));
        expectedText.replace(QStringLiteral("\"%2\""), jsonString(ledPanel));
        // Ends this row at the first missing member, as at() below would throw for it.
        ASSERT_TRUE(written.contains(pointer)) << check.pointer;
        // Both sides are compared as parsed values, so spacing does not matter and a number
        // written as 5.0 equals the expected 5.
        EXPECT_EQ(written.at(pointer), TextToJson(expectedText)) << check.pointer;
    }
}

INSTANTIATE_TEST_SUITE_P(Edits, MeasuresEngineEditTest, testing::ValuesIn(kEdits),
    [](const testing::TestParamInfo<EditCase> &info) { return std::string(info.param.name); });

TEST(MeasuresEngineEditRulesTest, NewIdentifiersAndRepeatedIdentifiers)
{
    RegisterModelClasses();
    TestEngineApplication application;
    TIBF_File file;
    file.SetFileMeasures(QStringLiteral(R"({"items":[{"id":"M1"}]})"));
    TMeasuresEngine engine;
    engine.SetFile(&file);

    const QRegularExpression guidText(
        QStringLiteral("^\\{[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\}$"));
    const QString changeCount = engine.AppendChangeCountItem(QStringLiteral("H1"), QStringLiteral("M1"));
    EXPECT_TRUE(guidText.match(changeCount).hasMatch()) << changeCount.toStdString();
    // The measure comes first in this call, while the editing calls take the transformation first.
    // Both are strings, so the compiler does not notice a swap.
    const TransformationV1 *recount = engine.GetTransformation(QStringLiteral("M1"), changeCount);
    ASSERT_TRUE(recount && recount->actionV1);
    // A recount recommends no item, hence no item text, no class and a lifetime of 0, where the
    // exchange in the table starts with 5 years.
    EXPECT_EQ(recount->actionV1->jsonObject, QString());
    EXPECT_EQ(recount->actionV1->estimatedUnitLifetimeYears, 0.0);
    EXPECT_EQ(recount->filter->classIdentifier, QString());
    EXPECT_EQ(engine.FindChangeCountTransformation(QStringLiteral("H1"), QStringLiteral("M1")), changeCount);

    // An item text that does not read still records the transformation, without costs or class.
    const QString unreadable = engine.AppendAddItem(QStringLiteral("bm90IGpzb24="), QStringLiteral("M1"));
    const TransformationV1 *added = engine.GetTransformation(QStringLiteral("M1"), unreadable);
    ASSERT_TRUE(added);
    EXPECT_EQ(added->actionV1->unitItemCost, 0.0);
    EXPECT_EQ(added->filter->classIdentifier, QString());

    Measure *measure = engine.GetMeasure(QStringLiteral("M1"));
    auto repeated = std::make_unique<TransformationV1>();
    repeated->id = changeCount;
    // Caught by hand because the message is checked as well as the type. ADD_FAILURE records the
    // failure without throwing, so the handler cannot mistake it for the expected error.
    try {
        engine.AppendTransformation(measure, std::move(repeated));
        ADD_FAILURE() << "a repeated identifier was taken";
    } catch (const Error &error) {
        EXPECT_EQ(error.message(), QStringLiteral("Transformation with same id detected"));
    }
    // The recount and the unreadable item are the two; the rejected transformation must not have
    // been added before the error was raised.
    EXPECT_EQ(measure->transformations.count(), 2);

    // Returns the new incentive itself, again finding the measure in any letter case. For an
    // unknown measure, as with M9 below, it returns null and does not throw.
    ManualIncentive *incentive = engine.AddMeasureIncentive(QStringLiteral("m1"));
    ASSERT_TRUE(incentive);
    EXPECT_TRUE(guidText.match(incentive->id).hasMatch());
    EXPECT_EQ(engine.AddMeasureIncentive(QStringLiteral("M9")), nullptr);
}

TEST(MeasuresEngineEditRulesTest, CostsAreCarriedIntoTheRecommendedItem)
{
    RegisterModelClasses();
    TestEngineApplication application;
    TIBF_File file;
    file.SetFileMeasures(QStringLiteral(R"({"items":[{"id":"M1"}]})"));
    TMeasuresEngine engine;
    engine.SetFile(&file);
    const QString id = engine.AppendAddItem(ledPanelText(), QStringLiteral("M1"));
    // The nine numbers are, in order: item cost, installation cost, maintenance for item, labor
    // and other, item price, installation price, and the taxes on material and installation. All
    // differ from each other and from the lifetime of 12, so two swapped arguments cannot go
    // unnoticed.
    engine.UpdateItemCosts(id, 30, 15, 2, 3, 4, 45, 20, 1.5, 0.5, QStringLiteral("M1"), QStringLiteral("Utility"));
    engine.UpdateItemLifetime(id, 12, QStringLiteral("M1"));

    const TransformationActionV1 &action = *engine.GetTransformation(QStringLiteral("M1"), id)->actionV1;
    const struct {
        double actual;
        double expected;
    } values[] = {
        { action.unitItemCost, 30 },
        { action.unitInstallationCost, 15 },
        { action.unitMaintenanceItemCost, 2 },
        { action.unitMaintenanceLaborCost, 3 },
        { action.unitMaintenanceOtherCost, 4 },
        { action.unitItemPrice, 45 },
        { action.unitInstallationPrice, 20 },
        { action.unitMaterialTax, 1.5 },
        { action.unitInstallationTax, 0.5 },
        { action.estimatedUnitLifetimeYears, 12 },
    };
    for (const auto &v : values)
        EXPECT_EQ(v.actual, v.expected);
    EXPECT_EQ(action.selectedFundingSourceName, QStringLiteral("Utility"));

    // The costs live twice, in the action and inside its encoded item, so the item is read back
    // from the text to see that both agree.
    const ObjectGraph item
        = TDeSerializeStringToAreaItem(TIBF_AreaItem::staticClassInfo()).DeSerializeStringToAreaItem(action.jsonObject);
    const auto *areaItem = dynamic_cast<const TIBF_AreaItem *>(item.root());
    ASSERT_TRUE(areaItem);
    EXPECT_EQ(areaItem->Name(), QStringLiteral("LED Panel"));
    // Installation cost 15 replaces the labor cost of 12.5 and item cost 30 the material cost of
    // 40.25. Yearly maintenance takes only the item part, 2, and not the sum 2 + 3 + 4 = 9.
    EXPECT_EQ(areaItem->LaborCost().value(), 15.0);
    EXPECT_EQ(areaItem->MaterialCost().value(), 30.0);
    EXPECT_EQ(areaItem->MaintenanceCostPerYear().value(), 2.0);
}

// A proposal left as it was hands its costs back unchanged: the recommended item already holds
// them (a cost it leaves out is none), and its text stays byte for byte as the server sent it
// (here in one Base64 line, as another writer puts it), so that the file does not count as changed.
TEST(MeasuresEngineEditRulesTest, CostsTheRecommendedItemAlreadyHoldsLeaveItsTextAsItIs)
{
    RegisterModelClasses();
    TestEngineApplication application;
    TIBF_File file;
    file.SetFileMeasures(QStringLiteral(R"({"items":[{"id":"M1"}]})"));
    TMeasuresEngine engine;
    engine.SetFile(&file);
    TIBF_AreaItem lamp;
    lamp.SetName(QStringLiteral("LED lamp 9W"));
    lamp.SetClassIdentifier(QStringLiteral("Lamp"));
    lamp.SetMaterialCost(9.0);
    lamp.SetLaborCost(4.0);
    // Decoding and encoding again keeps the content but drops the line breaks. The text then
    // differs from what the engine's own writer produces, so even a rewrite with equal values
    // would be noticed.
    const QString serversText = QString::fromLatin1(DecodeBase64Lines(AreaItemToJSONBase64(&lamp)).toBase64());
    const QString id = engine.AppendAddItem(serversText, QStringLiteral("M1"));
    TransformationActionV1 &action = *engine.GetTransformation(QStringLiteral("M1"), id)->actionV1;
    // The comparisons below mean something only if appending has stored the text exactly as given.
    ASSERT_EQ(action.jsonObject, serversText);

    // Item cost 9 and installation cost 4 match the lamp, and the maintenance cost of 0 matches
    // one that was never set. The prices 11 and 7 have no counterpart in the item, so they change
    // the action while the text stays.
    engine.UpdateItemCosts(id, 9, 4, 0, 0, 0, 11, 7, 0, 0, QStringLiteral("M1"), QString());
    EXPECT_EQ(action.jsonObject, serversText);
    EXPECT_EQ(action.unitItemPrice, 11);

    // One differing cost, 41 instead of 9, is enough to have the text written anew, now with the
    // new material cost.
    engine.UpdateItemCosts(id, 41, 4, 0, 0, 0, 11, 7, 0, 0, QStringLiteral("M1"), QString());
    const ObjectGraph item
        = TDeSerializeStringToAreaItem(TIBF_AreaItem::staticClassInfo()).DeSerializeStringToAreaItem(action.jsonObject);
    const auto *areaItem = dynamic_cast<const TIBF_AreaItem *>(item.root());
    ASSERT_TRUE(areaItem);
    EXPECT_EQ(areaItem->MaterialCost().value(), 41.0);
}

} // namespace
} // namespace kirn
