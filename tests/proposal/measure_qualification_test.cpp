// Which measures qualify for the case, an area or an item, before and after the measures are
// applied, and which automatic replacement items a measure offers: on a real store with the rules
// engine evaluating the measures' condition trees.
#include "proposal/measures_engine.h"

#include "fixtures/class_mapping_definitions.h"
#include "model/area_item_class_mappings.h"
#include "model/ibf_client_info.h"
#include "model/ibf_program.h"
#include "proposal/proposal_case.h"
#include "rules/expression_engine.h"

#include <gtest/gtest.h>

#include <map>

namespace kirn {
namespace {

// Condition trees as the measures carry them.
QString compare(const char *op, const char *variable, const char *literal)
{
    return QStringLiteral(R"({"_operator":"%1","_operand1":{"_type":"variable","_variable":"%2"},)"
                          R"("_operand2":{"_type":"literal","_literal":"%3"}})")
        .arg(QLatin1String(op), QLatin1String(variable), QLatin1String(literal));
}
QString copyOf(const char *type, const char *value)
{
    return QStringLiteral(R"({"_operator":"=","_operand1":{"_type":"%1","_%1":"%2"}})")
        .arg(QLatin1String(type), QLatin1String(value));
}

// The item conditions hold for items of more than 50 W, the area ones for "Area 2", the file
// ones for the client "Ada".
const QString kItemHolds = compare(">", "Watts", "50");
const QString kAreaHolds = compare("==", "Area.Name", "Area 2");
const QString kFileHolds = compare("==", "File.ClientInfo.Contact", "Ada");

// What must never count as holding, whatever the pair: the Boolean false, the number 1, the text
// "true" and an error (a variable nobody has).
const std::vector<std::pair<const char *, QString>> kNeverHolds = {
    { "false", copyOf("literal", "false") },
    { "one", copyOf("literal", "1") },
    { "text true", copyOf("variable", "File.ClientInfo.Remark") },
    { "unknown variable", compare(">", "Nowhere", "0") },
};

QString holdingConditionFor(const QString &scope)
{
    switch (TMeasuresEngine::GetMeasureScope(scope)) {
    case 0:
        return kFileHolds;
    case 1:
        return kAreaHolds;
    default:
        return kItemHolds;
    }
}

// A measure with the same condition before and after the measures, and automatic items.
QString measureJson(const QString &id, const QString &scope, const QString &condition,
    const QString &automaticItems = QStringLiteral("[]"))
{
    const QString tree = condition.isEmpty() ? QStringLiteral("null") : condition;
    return QStringLiteral(R"({"id":"%1","title":"%1","preConditionScope":"%2","preConditionParseTree":%3,)"
                          R"("postConditionScope":"%2","postConditionParseTree":%3,"automaticAreaItems":%4})")
        .arg(id, scope, tree, automaticItems);
}

// A recommended item of the class with its wattage, as Base64 text fit for a JSON string.
QString itemText(const char *name, const char *classIdentifier, double watts)
{
    TIBF_AreaItem item;
    item.SetName(QString::fromLatin1(name));
    item.SetClassIdentifier(QString::fromLatin1(classIdentifier));
    item.SetF(1, watts);
    return AreaItemToJSONBase64(&item).replace(QStringLiteral("\r\n"), QStringLiteral("\\r\\n"));
}

// Area 1 holds an LED tube of 32 W and a fan of 100 W, area 2 an LED panel of 60 W, area 3
// nothing, area 4 an LED spot of 90 W that no measure touches, area 5 LEDs of 70 W ("Bin") and
// 75 W ("Old"), area 6 is deleted and holds an LED of 95 W. The measure "APPLY" adds an LED of
// 80 W to area 1, exchanges the panel for a fan of 40 W, and in area 5 recounts "Bin", removes
// "Old" and associates an LED of 80 W: nothing there is a recommended item.
class MeasureQualificationTest : public ProposalCase, public testing::Test {
protected:
    MeasureQualificationTest()
    {
        StoreMappingModule(cases.manager(), QStringLiteral("Lighting"),
            { { "LED", QStringLiteral("ZAZ_AreaItem"), { { "F1", "Watts", "double" } } },
                { "Fan", QStringLiteral("ZAZ_AreaItem"), { { "F1", "Watts", "double" } } },
                { "Client", QStringLiteral("ZAZ_ClientInfo"),
                    { { "S100_1", "Contact", "string" }, { "S100_2", "Remark", "string" } } } });
        RebuildClassMappings(cases.manager());
        auto *client = new TIBF_ClientInfo;
        client->SetClassIdentifier(QStringLiteral("Client"));
        client->SetS100(1, QStringLiteral("Ada"));
        client->SetS100(2, QStringLiteral("true"));
        file->SetClientInfo(client);
        area1 = area(1);
        area2 = area(2);
        area3 = area(3);
        area4 = area(4);
        area5 = area(5);
        area6 = area(6);
        tube = lamp(area1, "Tube", "LED", 32);
        fan = lamp(area1, "Fan", "Fan", 100);
        panel = lamp(area2, "Panel", "LED", 60);
        lamp(area4, "Spot", "LED", 90);
        lamp(area5, "Bin", "LED", 70);
        lamp(area5, "Old", "LED", 75);
        lamp(area6, "Ghost", "LED", 95);
        SetObjectState(area6, JSONModel_AreaItemObjectState::iosDeleted);
        cases.manager().Flush();
    }

    TIBF_AreaItem *lamp(TIBF_Area *where, const char *hash, const char *classIdentifier, double watts)
    {
        TIBF_AreaItem *made = item(where, hash, 1, 0, 0, 0, classIdentifier);
        made->SetF(1, watts);
        return made;
    }

    QString applyMeasure() const
    {
        return QStringLiteral(R"({"id":"APPLY","transformations":[
            {"id":"T-ADD","operation":"add","actionV1":{"jsonObject":"%1",
             "targets":[{"areaCompareID":"%3","count":1,"usedInProposal":true}]}},
            {"id":"T-EX","operation":"exchange","filter":{"filterMode":"hash","filterHash":"Panel"},
             "actionV1":{"jsonObject":"%2","targets":[{"areaCompareID":"%4","count":1,"usedInProposal":true}]}},
            {"id":"T-COUNT","operation":"changeCount","filter":{"filterMode":"hash","filterHash":"Bin"},
             "actionV1":{"targets":[{"areaCompareID":"%5","count":2,"usedInProposal":true}]}},
            {"id":"T-RM","operation":"remove","filter":{"filterMode":"hash","filterHash":"Old"},
             "actionV1":{"targets":[{"areaCompareID":"%5","count":1,"usedInProposal":true}]}},
            {"id":"T-AS","operation":"associated","actionV1":{"jsonObject":"%1",
             "targets":[{"areaCompareID":"%5","count":1,"usedInProposal":true}]}}]})")
            .arg(itemText("New LED", "LED", 80), itemText("New Fan", "Fan", 40), AreaKey(1), AreaKey(2), AreaKey(5));
    }

    void bindMeasures(const QStringList &measures) { bind(QStringLiteral("{\"items\":[%1]}").arg(measures.join(','))); }

    Measure &measure(const QString &id)
    {
        Measure *found = engine.GetMeasure(id);
        if (!found)
            throw Error(QStringLiteral("no measure ") + id);
        return *found;
    }

    TIBF_Area *area1 = nullptr;
    TIBF_Area *area2 = nullptr;
    TIBF_Area *area3 = nullptr;
    TIBF_Area *area4 = nullptr;
    TIBF_Area *area5 = nullptr;
    TIBF_Area *area6 = nullptr;
    TIBF_AreaItem *tube = nullptr;
    TIBF_AreaItem *fan = nullptr;
    TIBF_AreaItem *panel = nullptr;
};

// Levels as one character: 'B' both, '1' level 1 only, '-' neither.
char levelsText(bool level1, bool level2)
{
    return level2 ? (level1 ? 'B' : '2') : (level1 ? '1' : '-');
}

struct QualificationRow {
    const char *scope;
    const char *given; // "-", "A1" … "A6", "Tube", "Panel", "Fan" or "A1+Panel"
    // For no condition, a holding condition and each condition that never holds, in that order.
    const char *pre;
    const char *post;
};

// Before the measures every area counts, the deleted one too. After "APPLY", area 1 recommends an
// LED of 80 W and area 2 a fan of 40 W; untouched, recounted, removed and associated items only
// count when given, and the deleted area has no view items.
const QualificationRow kQualificationRows[] = {
    { "scopeFile", "-", "BB-", "BB-" },
    { "scopeFile", "A1", "BB-", "BB-" },
    { "scopeFile", "Fan", "BB-", "BB-" },
    { "scopeArea", "-", "BB-", "BB-" },
    { "scopeArea", "A1", "B--", "B--" },
    { "scopeArea", "A2", "BB-", "BB-" },
    { "scopeArea", "A3", "B--", "B--" },
    { "scopeArea", "A4", "B--", "B--" },
    { "scopeArea", "Tube", "BB-", "BB-" },
    { "scopeArea", "A1+Panel", "B--", "B--" },
    { "SCOPEAREA", "-", "BB-", "BB-" },
    { "SCOPEAREA", "A2", "BB-", "BB-" },
    { "SCOPEAREA", "A1", "B--", "B--" },
    { "LED", "-", "BB1", "BB1" },
    { "LED", "A1", "B11", "BB1" },
    { "LED", "A2", "BB1", "---" },
    { "LED", "A3", "---", "---" },
    { "LED", "A4", "BB1", "---" },
    { "LED", "A5", "BB1", "---" },
    { "LED", "A6", "BB1", "---" },
    { "LED", "Tube", "B11", "B11" },
    { "LED", "Panel", "BB1", "BB1" },
    { "LED", "Fan", "---", "---" },
    { "LED", "A1+Panel", "BB1", "BB1" },
    { "led", "-", "BB1", "BB1" },
    { "led", "A1", "B11", "BB1" },
    { "led", "Tube", "B11", "B11" },
    { "Pump", "-", "---", "---" },
    { "Pump", "A1", "---", "---" },
    { "Pump", "Tube", "---", "---" },
    { "", "-", "BB1", "BB-" },
    { "", "A1", "BB-", "BB-" },
    { "", "A2", "BB-", "B--" },
    { "", "A3", "B--", "B--" },
    { "", "A4", "BB-", "B--" },
    { "", "A5", "BB-", "B--" },
    { "", "A6", "BB-", "B--" },
    { "", "Tube", "B--", "B--" },
    { "", "Panel", "BB-", "BB-" },
    { "", "Fan", "BB-", "BB-" },
    { "", "A1+Panel", "BB-", "BB-" },
};

TEST_F(MeasureQualificationTest, TheScopeTheGivenAreaOrItemAndTheConditionDecideBothLevels)
{
    // One measure per scope and condition: "<scope index>/<condition>".
    QStringList scopes;
    for (const QualificationRow &row : kQualificationRows) {
        if (!scopes.contains(QLatin1String(row.scope)))
            scopes.append(QLatin1String(row.scope));
    }
    const auto idOf = [&](const char *scope, const QString &condition) {
        return QStringLiteral("%1/%2").arg(scopes.indexOf(QLatin1String(scope))).arg(condition);
    };
    QStringList measures { applyMeasure() };
    for (const QString &scope : scopes) {
        const QByteArray scopeText = scope.toLatin1();
        measures << measureJson(idOf(scopeText, QStringLiteral("none")), scope, QString())
                 << measureJson(idOf(scopeText, QStringLiteral("holds")), scope, holdingConditionFor(scope));
        for (const auto &[name, condition] : kNeverHolds)
            measures << measureJson(idOf(scopeText, QLatin1String(name)), scope, condition);
    }
    bindMeasures(measures);
    TExpressionEngine rules;
    rules.SetupCompleteData(file);

    const auto givenArea = [&](const QString &given) -> TIBF_Area * {
        if (given.startsWith(QLatin1String("A1")))
            return area1;
        const std::map<QString, TIBF_Area *> areas { { QStringLiteral("A2"), area2 }, { QStringLiteral("A3"), area3 },
            { QStringLiteral("A4"), area4 }, { QStringLiteral("A5"), area5 }, { QStringLiteral("A6"), area6 } };
        const auto found = areas.find(given);
        return found == areas.end() ? nullptr : found->second;
    };
    const auto givenItem = [&](const QString &given) -> TIBF_AreaItem * {
        if (given.endsWith(QLatin1String("Panel")))
            return panel;
        return given == u"Tube" ? tube : given == u"Fan" ? fan : nullptr;
    };
    // The levels for each condition in the order of the expected texts, the never-holding
    // conditions each checked against the third character.
    const auto levelsOf = [&](const QualificationRow &row, bool post) {
        const QString given = QLatin1String(row.given);
        QString levels;
        QStringList conditions { QStringLiteral("none"), QStringLiteral("holds") };
        for (const auto &never : kNeverHolds)
            conditions << QLatin1String(never.first);
        for (const QString &condition : conditions) {
            bool level1 = true;
            bool level2 = true;
            const Measure &tested = measure(idOf(row.scope, condition));
            const bool result = post
                ? engine.IsMeasurePostQualified(tested, level1, level2, givenArea(given), givenItem(given))
                : engine.IsMeasureQualified(tested, rules, level1, level2, givenArea(given), givenItem(given), false);
            EXPECT_EQ(result, level2);
            levels += QLatin1Char(levelsText(level1, level2));
        }
        return levels.toStdString();
    };
    const auto expected = [](const char *levels) {
        QString text = QLatin1String(levels);
        return (text + QString(int(kNeverHolds.size()) - 1, text.back())).toStdString();
    };

    for (const QualificationRow &row : kQualificationRows)
        EXPECT_EQ(levelsOf(row, false), expected(row.pre)) << "before, scope '" << row.scope << "' given " << row.given;

    engine.InitializeViewItemData();
    engine.CalculateViewItemDataForMeasureRecursively(QStringLiteral("APPLY"));
    QList<TProposalViewItemType> area5Types;
    for (const auto &entry : entries(5))
        area5Types << entry->itemType;
    ASSERT_EQ(area5Types,
        (QList<TProposalViewItemType> {
            TProposalViewItemType::changeCount, TProposalViewItemType::removed, TProposalViewItemType::associated }));
    ASSERT_EQ(engine.GetAreaViewItemData(AreaKey(6)), nullptr);
    for (const QualificationRow &row : kQualificationRows)
        EXPECT_EQ(levelsOf(row, true), expected(row.post)) << "after, scope '" << row.scope << "' given " << row.given;
}

TEST_F(MeasureQualificationTest, AfterTheMeasuresAnAreaWithoutCompareIDIsFoundUnderTheAllZeroIdentifier)
{
    TIBF_Area *unnamed = cases.newArea(file, QStringLiteral("Unnamed"));
    cases.manager().Flush();
    bindMeasures({ QStringLiteral(R"({"id":"ZERO","transformations":[{"id":"T-ADD","operation":"add",
        "actionV1":{"jsonObject":"%1","targets":[{"areaCompareID":"{00000000-0000-0000-0000-000000000000}",
        "count":1,"usedInProposal":true}]}}]})")
                       .arg(itemText("New LED", "LED", 80)),
        measureJson(QStringLiteral("LED"), QStringLiteral("LED"), kItemHolds) });
    engine.InitializeViewItemData();
    engine.CalculateViewItemDataForMeasureRecursively(QStringLiteral("ZERO"));
    bool level1 = false;
    bool level2 = false;
    EXPECT_TRUE(engine.IsMeasurePostQualified(measure(QStringLiteral("LED")), level1, level2, unnamed, nullptr));
    EXPECT_TRUE(level1);
}

// Measures for the list operations; "BIG" conditions ask for more than 500 W, which no item has.
QStringList listedMeasures()
{
    const QString big = compare(">", "Watts", "500");
    return { measureJson(QStringLiteral("NOCOND-LED"), QStringLiteral("LED"), QString()),
        measureJson(QStringLiteral("NOCOND-AREA"), QStringLiteral("scopeArea"), QString()),
        measureJson(QStringLiteral("NOCOND-NONE"), QString(), QString()),
        measureJson(QStringLiteral("NOCOND-PUMP"), QStringLiteral("Pump"), QString()),
        measureJson(QStringLiteral("FILE"), QStringLiteral("scopeFile"), kFileHolds),
        measureJson(QStringLiteral("FILE-LOWER"), QStringLiteral("scopefile"), kFileHolds),
        measureJson(QStringLiteral("FILE-FALSE"), QStringLiteral("scopeFile"), copyOf("literal", "false")),
        measureJson(QStringLiteral("AREA"), QStringLiteral("scopeArea"), kAreaHolds),
        measureJson(QStringLiteral("AREA-UPPER"), QStringLiteral("SCOPEAREA"), kAreaHolds),
        measureJson(QStringLiteral("LED"), QStringLiteral("LED"), kItemHolds),
        measureJson(QStringLiteral("LED-BIG"), QStringLiteral("LED"), big),
        measureJson(QStringLiteral("NONE"), QString(), kItemHolds),
        measureJson(QStringLiteral("NONE-BIG"), QString(), big) };
}

// "ID:levels" per result, and the identifiers of the qualified measures.
QString resultsText(const TMeasureQualificationResults &results)
{
    QStringList texts;
    for (const TMeasureQualificationResult &result : results)
        texts << result.measureID + QLatin1Char(':')
                + QLatin1Char(levelsText(result.level1Qualified, result.level2Qualified));
    return texts.join(QLatin1Char(' '));
}
QString idsText(const QList<Measure *> &measures)
{
    QStringList ids;
    for (const Measure *measure : measures)
        ids << measure->id;
    return ids.join(QLatin1Char(' '));
}

TEST_F(MeasureQualificationTest, TheListsTestEveryMeasureOnTheirOwnPreparationOfTheCase)
{
    bindMeasures(listedMeasures());
    const QList<Measure *> tested = engine.GetCollectorMeasures();
    Measure stale;
    QList<Measure *> qualified { &stale };
    TMeasureQualificationResults results { { QStringLiteral("stale"), true, true } };

    engine.GetListOfPrequalifiedMeasures(tested, qualified, results);
    EXPECT_EQ(resultsText(results),
        "NOCOND-LED:B NOCOND-AREA:B NOCOND-NONE:B NOCOND-PUMP:- FILE:B FILE-LOWER:B FILE-FALSE:- AREA:B AREA-UPPER:B "
        "LED:B LED-BIG:1 NONE:B NONE-BIG:1");
    EXPECT_EQ(idsText(qualified), "NOCOND-LED NOCOND-AREA NOCOND-NONE FILE FILE-LOWER AREA AREA-UPPER LED NONE");

    // Only the tube and area 1 have values: the fan of area 1 cannot make "NONE" hold.
    engine.GetListOfPrequalifiedMeasuresForSpecificAreaItem(tested, tube, area1, qualified, results);
    EXPECT_EQ(resultsText(results),
        "NOCOND-LED:B NOCOND-AREA:B NOCOND-NONE:B NOCOND-PUMP:- FILE:B FILE-LOWER:B FILE-FALSE:- AREA:- AREA-UPPER:- "
        "LED:1 LED-BIG:1 NONE:- NONE-BIG:-");
    EXPECT_EQ(idsText(qualified), "NOCOND-LED NOCOND-AREA NOCOND-NONE FILE FILE-LOWER");
    engine.GetListOfPrequalifiedMeasuresForSpecificAreaItem(tested, nullptr, area1, qualified, results);
    EXPECT_EQ(resultsText(results),
        "NOCOND-LED:B NOCOND-AREA:B NOCOND-NONE:B NOCOND-PUMP:- FILE:B FILE-LOWER:B FILE-FALSE:- AREA:- AREA-UPPER:- "
        "LED:1 LED-BIG:1 NONE:- NONE-BIG:-");
    engine.GetListOfPrequalifiedMeasuresForSpecificAreaItem(tested, panel, area2, qualified, results);
    EXPECT_EQ(idsText(qualified), "NOCOND-LED NOCOND-AREA NOCOND-NONE FILE FILE-LOWER AREA AREA-UPPER LED NONE");

    // The area list takes measures without a pre-condition, and those whose scope is spelt exactly
    // "scopeFile" or "scopeArea" when their condition holds; it makes no results.
    engine.GetListOfPrequalifiedMeasuresForSpecificArea(tested, area2, qualified);
    EXPECT_EQ(idsText(qualified), "NOCOND-LED NOCOND-AREA NOCOND-NONE NOCOND-PUMP FILE AREA");
    engine.GetListOfPrequalifiedMeasuresForSpecificArea(tested, area1, qualified);
    EXPECT_EQ(idsText(qualified), "NOCOND-LED NOCOND-AREA NOCOND-NONE NOCOND-PUMP FILE");

    engine.GetListOfPrequalifiedMeasures({}, qualified, results);
    EXPECT_TRUE(qualified.isEmpty());
    EXPECT_TRUE(results.empty());
}

TEST_F(MeasureQualificationTest, ACaseWithoutAreasQualifiesOnlyWhatNeedsNoItem)
{
    TIBF_File *empty = cases.newFile();
    auto *client = new TIBF_ClientInfo;
    client->SetClassIdentifier(QStringLiteral("Client"));
    client->SetS100(1, QStringLiteral("Ada"));
    empty->SetClientInfo(client);
    empty->SetFileMeasures(QStringLiteral("{\"items\":[%1]}").arg(listedMeasures().join(',')));
    TMeasuresEngine emptyEngine;
    emptyEngine.SetFile(empty);
    QList<Measure *> qualified;
    TMeasureQualificationResults results;
    emptyEngine.GetListOfPrequalifiedMeasures(emptyEngine.GetCollectorMeasures(), qualified, results);
    EXPECT_EQ(resultsText(results),
        "NOCOND-LED:- NOCOND-AREA:B NOCOND-NONE:B NOCOND-PUMP:- FILE:B FILE-LOWER:B FILE-FALSE:- AREA:- AREA-UPPER:- "
        "LED:- LED-BIG:- NONE:- NONE-BIG:-");
}

TEST_F(MeasureQualificationTest, AskedForThePostConditionTheCallersEngineEvaluatesItsTreeInItsScope)
{
    // Before the measures: an LED of area 2 must exceed 500 W; after: the client must be "Ada".
    QString both = measureJson(QStringLiteral("M"), QStringLiteral("LED"), compare(">", "Watts", "500"));
    both.replace(
        QStringLiteral("\"postConditionScope\":\"LED\""), QStringLiteral("\"postConditionScope\":\"scopeFile\""));
    both.replace(QStringLiteral("\"postConditionParseTree\":") + compare(">", "Watts", "500"),
        QStringLiteral("\"postConditionParseTree\":") + kFileHolds);
    bindMeasures({ both });
    TExpressionEngine rules;
    rules.SetupCompleteData(file);
    bool level1 = false;
    bool level2 = false;
    EXPECT_FALSE(engine.IsMeasureQualified(measure(QStringLiteral("M")), rules, level1, level2, area2, nullptr, false));
    EXPECT_EQ(levelsText(level1, level2), '1');
    EXPECT_TRUE(engine.IsMeasureQualified(measure(QStringLiteral("M")), rules, level1, level2, area2, nullptr, true));
    EXPECT_EQ(levelsText(level1, level2), 'B');
}

// Three automatic items: more than 50 W, more than 500 W, and one without a choice condition; all
// start with the position 7.
QString automaticItems()
{
    return QStringLiteral(R"([{"id":"first","choiceConditionParseTree":%1,"arrayIndex":7},)"
                          R"({"id":"second","choiceConditionParseTree":%2,"arrayIndex":7},)"
                          R"({"id":"third","arrayIndex":7}])")
        .arg(kItemHolds, compare(">", "Watts", "500"));
}

QString automaticText(const QList<AutomaticAreaItemReplacement *> &items)
{
    QStringList texts;
    for (const AutomaticAreaItemReplacement *item : items)
        texts << item->id;
    return texts.join(QLatin1Char(' '));
}

QList<qint32> positions(const Measure &measure)
{
    QList<qint32> indexes;
    for (const auto &item : measure.automaticAreaItems)
        indexes << item->arrayIndex;
    return indexes;
}

TEST_F(MeasureQualificationTest, AutomaticItemsAreChosenByTheirConditionsAndAllGetTheirPosition)
{
    bindMeasures({ measureJson(QStringLiteral("AUTO"), QString(), QString(), automaticItems()),
        measureJson(QStringLiteral("TRY"), QString(), QString(), automaticItems()),
        measureJson(QStringLiteral("NONE"), QString(), QString()) });
    Measure &automatic = measure(QStringLiteral("AUTO"));

    // Without an item or an area nothing is tested and no position written.
    EXPECT_TRUE(engine.GetAutomaticReplacementItems(&automatic, nullptr, nullptr).isEmpty());
    EXPECT_EQ(positions(automatic), (QList<qint32> { 7, 7, 7 }));
    EXPECT_TRUE(engine.GetAutomaticReplacementItems(nullptr, panel, nullptr).isEmpty());
    EXPECT_TRUE(engine.GetAutomaticReplacementItems(&measure(QStringLiteral("NONE")), panel, nullptr).isEmpty());

    struct Case {
        TIBF_AreaItem *item;
        TIBF_Area *area;
        const char *chosen;
    };
    // With only an area, the items' values are not there: the wattage conditions fail.
    for (const Case &each : { Case { panel, nullptr, "first third" }, Case { panel, area2, "first third" },
             Case { tube, nullptr, "third" }, Case { nullptr, area2, "third" } }) {
        EXPECT_EQ(automaticText(engine.GetAutomaticReplacementItems(&automatic, each.item, each.area)), each.chosen)
            << (each.item ? each.item->Name() : QString()).toStdString() << ' '
            << (each.area ? each.area->Name() : QString()).toStdString();
        EXPECT_EQ(positions(automatic), (QList<qint32> { 0, 1, 2 }));
    }

    // The first whose condition holds; an item without a condition is never taken here, and no
    // position is written.
    Measure &trying = measure(QStringLiteral("TRY"));
    AutomaticAreaItemReplacement stale;
    AutomaticAreaItemReplacement *chosen = &stale;
    EXPECT_TRUE(engine.TryGetAutomaticReplacementItem(&trying, panel, chosen));
    EXPECT_EQ(chosen, trying.automaticAreaItems.at(0));
    chosen = &stale;
    EXPECT_FALSE(engine.TryGetAutomaticReplacementItem(&trying, tube, chosen));
    EXPECT_EQ(chosen, nullptr);
    chosen = &stale;
    EXPECT_FALSE(engine.TryGetAutomaticReplacementItem(&trying, nullptr, chosen));
    EXPECT_EQ(chosen, nullptr);
    EXPECT_EQ(positions(trying), (QList<qint32> { 7, 7, 7 }));
}

TEST_F(MeasureQualificationTest, TheProgramOffersAnAutomaticItemOnlyThroughAMeasureThatQualifiesForTheItem)
{
    auto *program = new TIBF_Program;
    program->SetMeasureLibrary(QStringLiteral("stored"));
    file->Set_Program(program);
    cases.manager().Save(program);
    cases.manager().Flush();
    // LEDs over 50 W get an item without a choice condition; fans qualify but their item asks for
    // more than 500 W.
    application.programsMeasures[program->ID()] = TMeasuresEngine::FromMeasureString(
        QStringLiteral("{\"items\":[%1]}")
            .arg(QStringList { measureJson(QStringLiteral("LIB-LED"), QStringLiteral("LED"), kItemHolds,
                                   QStringLiteral(R"([{"id":"bright"}])")),
                measureJson(QStringLiteral("LIB-FAN"), QStringLiteral("Fan"), QString(),
                    QStringLiteral(R"([{"id":"strong","choiceConditionParseTree":%1}])")
                        .arg(compare(">", "Watts", "500"))) }
                     .join(',')));
    bindMeasures({});

    EXPECT_TRUE(engine.CheckProgramHasAutomaticReplacementItemsForAreaItem(panel));
    EXPECT_FALSE(engine.CheckProgramHasAutomaticReplacementItemsForAreaItem(tube));
    EXPECT_FALSE(engine.CheckProgramHasAutomaticReplacementItemsForAreaItem(fan));
    EXPECT_FALSE(engine.CheckProgramHasAutomaticReplacementItemsForAreaItem(nullptr));
}

} // namespace
} // namespace kirn
