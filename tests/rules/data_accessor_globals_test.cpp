/*
 * Checks what rule scripts can do through the KIRN object: keep global properties, write to the
 * log, and read or set existing and recommended items in bulk. A test either runs script text with
 * run() or calls the object directly with kirn(), then looks at the result, the stored properties
 * and the log. The log gathers lines until takeLog() returns and empties it, so many tests take it
 * before the step they want to observe. The bulk tests share a file whose items and measures are
 * tied together by item hashes and area identifiers.
 */
#include "model/json/global_properties.h"
#include "model/json/stage_models.h"
#include "rules/data_accessor_bulk_result.h"
#include "script_object_case.h"

#include <gtest/gtest.h>

using namespace kirn;
using namespace rules_test;

namespace {

using GlobalPropertiesTest = ScriptObjectCase;

TEST_F(GlobalPropertiesTest, NamesMatchIgnoringCaseAndEveryStepIsLogged)
{
    // Setting a property looks the name up first, which is why the very first set logs a name not
    // found, in lower case, before it logs the addition.
    EXPECT_EQ(run(QStringLiteral("KIRN.GlobalPropertySet('Budget', 1.5);\n"
                                 "Result := KIRN.GlobalPropertyGetAsNumber('BUDGET');"))
                  .toDouble(),
        1.5);
    QStringList log = folder.takeLog();
    EXPECT_TRUE(hasLine(log, QStringLiteral("Global Property not found in getter: \"budget\"")));
    EXPECT_TRUE(hasLine(log, QStringLiteral("Added Global Property Budget:1.5 ")));

    // This set finds the property under another spelling. It replaces the value but keeps the name
    // Budget from the first set, and the log shows that name too.
    EXPECT_EQ(run(QStringLiteral("KIRN.GlobalPropertySet('BUDGET', 2);\n"
                                 "Result := KIRN.GlobalPropertyGetAsString('budget');"))
                  .toString(),
        QStringLiteral("2"));
    log = folder.takeLog();
    EXPECT_TRUE(hasLine(log, QStringLiteral("Set Global Property Budget:2 ")));
    EXPECT_FALSE(hasLine(log, QStringLiteral("not found in getter")));
    // One property after two sets shows that the spelling did not create a second one.
    ASSERT_EQ(engine.FGlobalScriptProperties->items.count(), 1);
    EXPECT_EQ(engine.FGlobalScriptProperties->items.first()->name, QStringLiteral("Budget"));

    // A missing name: the lookup's line and the getter's, and the neutral value.
    EXPECT_EQ(run(QStringLiteral("Result := KIRN.GlobalPropertyGetAsNumber('Rebate');")).toDouble(), 0.0);
    log = folder.takeLog();
    EXPECT_TRUE(hasLine(log, QStringLiteral("Global Property not found in getter: \"rebate\"")));
    EXPECT_TRUE(hasLine(log, QStringLiteral("Global Property Rebate does not exist")));

    EXPECT_EQ(
        run(QStringLiteral("Result := KIRN.GlobalPropertyExists('bUdGeT') and KIRN.GlobalPropertyDelete('BUDGET')"
                           " and not KIRN.GlobalPropertyExists('Budget') and not KIRN.GlobalPropertyDelete('Budget');"))
            .toBool(),
        true);
    EXPECT_EQ(engine.FGlobalScriptProperties->items.count(), 0);

    // Null is accepted as a value; the line expected for A ends right after the colon.
    EXPECT_EQ(run(QStringLiteral("KIRN.GlobalPropertySet('A', Null); KIRN.GlobalPropertySet('B', True);\n"
                                 "Result := KIRN.GlobalPropertyDeleteAll;"))
                  .toBool(),
        true);
    EXPECT_EQ(engine.FGlobalScriptProperties->items.count(), 0);
    EXPECT_TRUE(hasLine(folder.takeLog(), QStringLiteral("Added Global Property A: ")));
}

TEST_F(GlobalPropertiesTest, TypedGettersReadTheStoredText)
{
    // Each row gives the text stored, what the two getters return and whether each logs a failed
    // conversion. A number counts as a boolean by being other than 0, so "2.5e3" is true, while
    // "true" is no number. "12,5" fails both ways, as the comma is not a decimal separator here.
    const struct {
        const char *stored;
        bool asBoolean;
        double asNumber;
        bool booleanFails;
        bool numberFails;
    } cases[] = {
        { "1", true, 1, false, false },
        { "-1", true, -1, false, false },
        { "0", false, 0, false, false },
        { "true", true, 0, false, true },
        { "TRUE", true, 0, false, true },
        { "False", false, 0, false, true },
        { "yes", false, 0, true, true },
        { "12,5", false, 0, true, true },
        { "2.5e3", true, 2500, false, false },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.stored);
        const QString stored = QString::fromLatin1(c.stored);
        // Each row overwrites the same property, and the getters ask for it in two other
        // spellings.
        kirn().GlobalPropertySet(QStringLiteral("Flag"), script::Value(stored));
        // Drops the lines of the set, so that what follows comes from the getter.
        folder.takeLog();
        EXPECT_EQ(kirn().GlobalPropertyGetAsBoolean(QStringLiteral("flag")), c.asBoolean);
        // A failed conversion returns False or 0, the same as a stored "False" or "0". The log
        // line is what tells the two apart, so value and line are checked together.
        EXPECT_EQ(hasLine(folder.takeLog(),
                      QStringLiteral("Global Property Flag:%1 does not convert to boolean").arg(stored)),
            c.booleanFails);
        EXPECT_EQ(kirn().GlobalPropertyGetAsNumber(QStringLiteral("FLAG")), c.asNumber);
        EXPECT_EQ(
            hasLine(folder.takeLog(), QStringLiteral("Global Property Flag:%1 does not convert to number").arg(stored)),
            c.numberFails);
    }
}

TEST_F(GlobalPropertiesTest, PropertiesTravelWithTheFileFromOneRuleSetToTheNext)
{
    // The file starts with Visits at 1, written as text. Each run of the rule reads it, adds 1 and
    // stores it under a different spelling.
    file->SetGlobalScriptProperties(QStringLiteral(R"({"items":[{"name":"Visits","value":"1"}]})"));
    const QString rule = RuleSet(QStringLiteral("evaluateOnAddToArea"),
        QStringLiteral("\"classIdentifier\":\"LED\",\"isExisting\":true,\"isStoreResultInItem\":true,"
                       "\"_scriptExpressions\":[%1]")
            .arg(ScriptRule(QStringLiteral("Label"),
                { QStringLiteral("function Calculate(changedProperty): Variant;"), QStringLiteral("begin"),
                    QStringLiteral("  KIRN.GlobalPropertySet('visits', KIRN.GlobalPropertyGetAsNumber('VISITS') + 1);"),
                    QStringLiteral("  KIRN.GlobalPropertySet('Seen', True);"),
                    QStringLiteral("  Result := KIRN.GlobalPropertyGetAsString('Visits');"),
                    QStringLiteral("end;") })));
    setProgramRules(QLatin1Char('[') + rule + QLatin1Char(']'));
    // The two calls share nothing but the file and its item. Visits can go from 1 to 2 to 3 only
    // if the first call writes the properties back to the file and the second reads them again.
    for (int run = 0; run < 2; ++run) {
        TModifiedProperties changed;
        TExpressionEngine::HandleOnItemAdd(file, area, item, nullptr, changed);
    }
    // The rule returns the text of Visits after its own addition, and the result is stored in the
    // item, so the second run leaves 3 in the field.
    EXPECT_EQ(item->S100(2), Nullable<QString>(QStringLiteral("3")));
    const auto stored = GlobalProperties::CreateFromString(file->GlobalScriptProperties().valueOrDefault());
    // Visits keeps its first spelling and place, and Seen is appended once although both runs set
    // it. Its boolean is kept as the text True.
    ASSERT_EQ(stored->items.count(), 2);
    EXPECT_EQ(stored->items.at(0)->name, QStringLiteral("Visits"));
    EXPECT_EQ(stored->items.at(0)->value, QStringLiteral("3"));
    EXPECT_EQ(stored->items.at(1)->name, QStringLiteral("Seen"));
    EXPECT_EQ(stored->items.at(1)->value, QStringLiteral("True"));
}

TEST_F(GlobalPropertiesTest, LogStringWritesEachKindOfValue)
{
    // Pairs a statement with the lines it must log, in order. An array within an array is written
    // with both indexes, and its Null appears as "null", unlike the "Null" of a flat array. An
    // object has no text and gives an exception line instead, and a bulk result of nil gives its
    // start line and nothing more.
    const struct {
        const char *statement;
        QStringList lines;
    } cases[] = {
        { "KIRN.LogString(Null)", { QStringLiteral("KIRN.LogString => IsNull") } },
        { "var v: Variant;\nbegin\nKIRN.LogString(v);\nend;", { QStringLiteral("KIRN.LogString => IsEmpty") } },
        { "KIRN.LogString(2.5)", { QStringLiteral("KIRN.LogString => 2.5") } },
        { "KIRN.LogString(VarArrayOf(['lamp', Null]))",
            { QStringLiteral("KIRN.LogString => IsArray:"), QStringLiteral("KIRN.LogString => 0: lamp"),
                QStringLiteral("KIRN.LogString => 1: Null") } },
        { "KIRN.LogString(VarArrayOf([VarArrayOf([7, Null]), True]))",
            { QStringLiteral("KIRN.LogString => IsArray:"), QStringLiteral("KIRN.LogString => [0,0]: 7"),
                QStringLiteral("KIRN.LogString => [0,1]: null"), QStringLiteral("KIRN.LogString => 1: True") } },
        { "KIRN.LogString(KIRN)", { QStringLiteral("KIRN.LogString (exception) => ") } },
        { "KIRN.LogTDataAccessorBulkResult(nil)",
            { QStringLiteral("KIRN.LogString => KIRN.LogTDataAccessorBulkResult-> Start") } },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.statement);
        const QString statement = QString::fromLatin1(c.statement);
        // Single calls get their semicolon here; the statement with a var block already ends in
        // one.
        run(statement.endsWith(QLatin1Char(';')) ? statement : statement + QLatin1Char(';'));
        // Other log lines of the script run are set aside, so the count below covers the output of
        // LogString alone.
        const QStringList log = folder.takeLog().filter(QStringLiteral("KIRN.LogString"));
        ASSERT_EQ(log.size(), c.lines.size()) << log.join(QLatin1Char('\n')).toStdString();
        for (int i = 0; i < log.size(); ++i)
            EXPECT_TRUE(log.at(i).contains(c.lines.at(i))) << log.at(i).toStdString();
    }
}

// A file with two existing lighting items and measures that replace one, add beside it and, in a
// measure of a proposal only, add one more.
class BulkRetrievalTest : public ScriptObjectCase {
protected:
    BulkRetrievalTest()
    {
        // H1 is the hash that the exchange T1 filters on, which ties this item to it. The hash H2
        // of the spare item occurs in no measure.
        item->SetAreaItemHashID(QStringLiteral("H1"));
        item->SetItemCount(3);
        JSONModel_AreaItemHistoryItems history;
        // The installed state comes back as 3 in the rows of the proposal test.
        history.GetEnsuredStage(0).state = JSONModel_AreaItemHistoryItemState::hisInstalled;
        item->SetHistory(history.ToString());
        spare = addItem(QStringLiteral("LED spare"), QStringLiteral("H2"), false);
        // This field is the one read as Lamp. Watts is left unset on the spare item, so it is
        // expected as Null.
        spare->SetS100(1, QStringLiteral("A19"));
        addItem(QStringLiteral("LED gone"), QStringLiteral("H3"), true);
        // The items are written out before the measures and the proposal are set on the file
        // object; those are not saved here.
        manager().SaveOrUpdate(file);
        manager().Flush();

        const QString hall = areaCompareID();
        const QString t5 = recommendedItemText(QStringLiteral("LED"), QStringLiteral("T5"), 15);
        const QString a19 = recommendedItemText(QStringLiteral("LED"), QStringLiteral("A19 LED"), 9);
        // T1 has a live target of 3 units and a deleted one of 9 that must not count. T3 is for
        // another class and must give no row for LED. M2 is marked for proposals, so it must stay
        // out unless one is asked for.
        file->SetFileMeasures(
            QStringLiteral(R"({"items":[)"
                           R"({"id":"M1","usage":"","transformations":[)"
                           R"({"id":"T1","operation":"exchange","filter":{"areaItemType":"led","filterHash":"H1"},)"
                           R"("actionV1":{"jsonObject":"%1","unitInstallationCost":10,"unitItemCost":20,)"
                           R"("unitInstallationPrice":12.5,"unitItemPrice":25,"unitInstallationTax":1.5,)"
                           R"("unitMaterialTax":0.7,"targets":[{"areaCompareID":"%2","count":3,"usedInProposal":true,)"
                           R"("availableIndicator":1,"inspectionState":"passed","inspectionDate":"2026-05-01"},)"
                           R"({"areaCompareID":"%2","count":9,"isDeleted":true}]}},)"
                           R"({"id":"T2","operation":"add","filter":{"areaItemType":"LED"},)"
                           R"("actionV1":{"jsonObject":"%1","targets":[{"areaCompareID":"%2","count":2}]}},)"
                           R"({"id":"T3","operation":"add","filter":{"areaItemType":"Pump"},)"
                           R"("actionV1":{"jsonObject":"%1","targets":[{"areaCompareID":"%2","count":1}]}}]},)"
                           R"({"id":"M2","usage":"Proposal","transformations":[)"
                           R"({"id":"T4","operation":"add","filter":{"areaItemType":"LED"},)"
                           R"("actionV1":{"jsonObject":"%3","targets":[{"areaCompareID":"%2","count":4}]}}]}]})")
                .arg(t5, hall, a19));
        file->SetFileProposals(QStringLiteral(R"({"items":[{"id":"P1","measureIDs":["M2"]}]})"));
    }

    // Adds a further LED item to the area and links it in both directions, since item and area
    // each hold their side of the relation. The count stays unset.
    TIBF_AreaItem *addItem(const QString &name, const QString &hash, bool deleted)
    {
        auto *added = new TIBF_AreaItem;
        added->SetClassIdentifier(QStringLiteral("LED"));
        added->SetName(name);
        added->SetAreaItemHashID(hash);
        // Deletion is a state in the item's history, not a removal: the item stays in the area's
        // list, and the retrieval itself has to pass over it.
        if (deleted) {
            JSONModel_AreaItemHistoryItems history;
            history.itemState = JSONModel_AreaItemObjectState::iosDeleted;
            added->SetHistory(history.ToString());
        }
        added->SetArea(area);
        area->AreaItems().append(added);
        return added;
    }

    // The default class identifier is "Led" and not "LED", so every call that leaves it out also
    // shows that the class is matched whatever its case.
    std::shared_ptr<TDataAccessorBulkResult> retrieve(const script::Value &names, bool useProposal = false,
        const QString &proposal = QString(), const QString &classIdentifier = QStringLiteral("Led"))
    {
        return kirn().RetrieveGlobalPropertiesRecommendedAndExistingBulk(classIdentifier, names, useProposal, proposal);
    }

    static script::Value names(const QStringList &list)
    {
        std::vector<script::Value> values;
        for (const QString &name : list)
            values.push_back(script::Value(name));
        return script::Value::array(std::move(values));
    }

    // Joins the values of a row side with bars. Null and Empty are told apart first, because the
    // rows use them differently and neither holds an array to walk through.
    static QString textOf(const script::Value &value)
    {
        if (value.isNull())
            return QStringLiteral("Null");
        if (value.isEmpty())
            return QStringLiteral("Empty");
        QStringList parts;
        for (const script::Value &element : value.arrayValue().items)
            parts << (element.isNull() ? QStringLiteral("Null") : element.toString());
        return parts.join(QLatin1Char('|'));
    }

    TIBF_AreaItem *spare = nullptr;
};

TEST_F(BulkRetrievalTest, RecommendedRowsComeFirstThenExistingItemsNoExchangeCovers)
{
    // The values of a row follow the order of the names asked for, lamp before watts, and not the
    // spelling or order within the item.
    const auto result = retrieve(names({ QStringLiteral("lamp"), QStringLiteral("WATTS") }));
    const QString hall = areaCompareID();
    // Rows carry identifiers in braces and upper case, so the expected ones are brought into that
    // form.
    const QString itemID = item->ID().toString(QUuid::WithBraces).toUpper();
    const QString spareID = spare->ID().toString(QUuid::WithBraces).toUpper();
    // The rows are the exchange T1, the addition T2 and the spare item.
    ASSERT_EQ(result->items.size(), 3u);

    const TDataAccessorBulkResultRow &exchange = *result->items[0];
    EXPECT_EQ(exchange.areaID, hall);
    EXPECT_TRUE(exchange.hasExisting);
    EXPECT_TRUE(exchange.hasRecommendation);
    EXPECT_EQ(exchange.existingOID, itemID);
    EXPECT_EQ(exchange.existingCount, 3);
    // The 3 comes from the live target alone; with the deleted one it would be 12.
    EXPECT_EQ(exchange.recommendedCount, 3);
    EXPECT_EQ(textOf(exchange.recommendedValues), QStringLiteral("T5|15"));
    EXPECT_EQ(textOf(exchange.existingValues), QStringLiteral("T8|32"));
    // The existing state stays 0 in an exchange row, although the item has an installed stage. The
    // state of 1 below goes with the target's availableIndicator.
    EXPECT_EQ(exchange.existingInstallationState, 0);
    EXPECT_EQ(exchange.recommendedInstallationState, 1);
    EXPECT_EQ(exchange.recommendedInspectionState, QStringLiteral("passed"));
    EXPECT_EQ(exchange.recommendedInspectionDateTime, QStringLiteral("2026-05-01"));
    EXPECT_EQ(exchange.unitInstallationCost, 10.0);
    EXPECT_EQ(exchange.unitItemCost, 20.0);
    EXPECT_EQ(exchange.unitInstallationPrice, 12.5);
    EXPECT_EQ(exchange.unitItemPrice, 25.0);
    EXPECT_EQ(exchange.unitInstallationTax, 1.5);
    EXPECT_EQ(exchange.unitMaterialTax, 0.7);
    EXPECT_TRUE(exchange.usedInProposal);

    const TDataAccessorBulkResultRow &added = *result->items[1];
    EXPECT_FALSE(added.hasExisting);
    EXPECT_TRUE(added.hasRecommendation);
    EXPECT_EQ(added.existingOID, QString());
    EXPECT_EQ(added.existingCount, 0);
    EXPECT_EQ(added.recommendedCount, 2);
    // An addition has no existing side, and its values are Empty. A row without a recommendation
    // has Null instead, as the last row shows, so a script cannot use one test for both.
    EXPECT_EQ(textOf(added.existingValues), QStringLiteral("Empty"));
    EXPECT_EQ(textOf(added.recommendedValues), QStringLiteral("T5|15"));
    // T2 names no costs, and an absent cost reads as 0.
    EXPECT_EQ(added.unitItemCost, 0.0);

    // The item the exchange covers gives no row of its own; the deleted item gives none at all.
    const TDataAccessorBulkResultRow &existing = *result->items[2];
    EXPECT_EQ(existing.areaID, hall);
    EXPECT_TRUE(existing.hasExisting);
    EXPECT_FALSE(existing.hasRecommendation);
    EXPECT_EQ(existing.existingOID, spareID);
    // The spare item's count was never set and is taken as 1.
    EXPECT_EQ(existing.existingCount, 1);
    EXPECT_EQ(textOf(existing.recommendedValues), QStringLiteral("Null"));
    EXPECT_EQ(textOf(existing.existingValues), QStringLiteral("A19|Null"));
}

TEST_F(BulkRetrievalTest, ProposalMeasuresAndTheExistingItemsInstallationState)
{
    // With the proposal, whose identifier is matched in any case, its measure M2 takes the place
    // of M1. The exchange T1 is then out of play, and the lamp it covered gets a row of its own.
    const auto result = retrieve(names({ QStringLiteral("Lamp") }), true, QStringLiteral("p1"));
    ASSERT_EQ(result->items.size(), 3u);
    EXPECT_EQ(textOf(result->items[0]->recommendedValues), QStringLiteral("A19 LED"));
    EXPECT_EQ(result->items[0]->recommendedCount, 4);
    // Without an exchange both existing items have rows, in area order; the first has its stage.
    EXPECT_EQ(result->items[1]->existingOID, item->ID().toString(QUuid::WithBraces).toUpper());
    EXPECT_EQ(result->items[1]->existingInstallationState, 3);
    EXPECT_EQ(textOf(result->items[2]->existingValues), QStringLiteral("A19"));
}

TEST_F(BulkRetrievalTest, ScriptsReadTheTableAndErrorsGiveAnEmptyOne)
{
    // The script reads one value from each row: the tax of the exchange, the watts of the
    // addition, and the unknown property of the spare item. The unknown name keeps its place in
    // the array as Null, so the indexes still match the names. The proposal text has no effect
    // because the flag before it is False.
    EXPECT_EQ(
        run(QStringLiteral(
                "var r: TDataAccessorBulkResult;\nbegin\n"
                "r := KIRN.RetrieveGlobalPropertiesRecommendedAndExistingBulk('LED', "
                "VarArrayOf(['Watts', 'Bogus']), False, 'ignored');\n"
                "Result := IntToStr(r.items.Count) + '|' + FloatToStr(r.items[0].unitMaterialTax) + '|' + "
                "VarToStr(r.items[1].recommendedValues[0]) + '|' + VarToStr(VarIsNull(r.items[2].existingValues[1]));\n"
                "end;"))
            .toString(),
        QStringLiteral("3|0.7|15|True"));
    QStringList log = folder.takeLog();
    const QString unknown = QStringLiteral("Expression Engine RetrieveGlobalPropertiesRecommendedAndExistingBulk: "
                                           "unknown property Bogus, classIdentifier led");
    // The unknown name is reported once for each side of a row that is filled: two for the
    // exchange, one for the addition and one for the spare item make 4.
    EXPECT_EQ(std::count_if(log.begin(), log.end(), [&](const QString &line) { return line.endsWith(unknown); }), 4);

    // Each row breaks one precondition: a class with no mapping, names that are Null, and a
    // proposal that the file does not have.
    const struct {
        script::Value names;
        bool useProposal;
        const char *classIdentifier;
        const char *line;
    } failures[] = {
        { names({ QStringLiteral("Lamp") }), false, "Pump",
            "Expression Engine RetrieveGlobalPropertiesRecommendedAndExistingBulk: invalid class mapping for pump" },
        { script::Value::null(), false, "LED",
            "Expression Engine RetrieveGlobalPropertiesRecommendedAndExistingBulk: arrayOfPropertyNames is null or "
            "empty for led" },
        { names({ QStringLiteral("Lamp") }), true, "LED",
            "Expression Engine RetrieveGlobalPropertiesRecommendedAndExistingBulk: invalid proposalID P9" },
    };
    for (const auto &f : failures) {
        SCOPED_TRACE(f.line);
        // The identifier P9 is passed in all three cases but matters just in the last one, where
        // the proposal flag is set.
        EXPECT_TRUE(retrieve(f.names, f.useProposal, QStringLiteral("P9"), QString::fromLatin1(f.classIdentifier))
                        ->items.empty());
        log = folder.takeLog();
        // One line for each failure shows that the retrieval stops at the first problem.
        ASSERT_EQ(log.size(), 1);
        EXPECT_TRUE(log.first().endsWith(QString::fromLatin1(f.line)));
    }

    // An empty list of names still gives rows, with empty value arrays.
    const auto bare = retrieve(script::Value::array({}));
    ASSERT_EQ(bare->items.size(), 3u);
    EXPECT_TRUE(bare->items[0]->recommendedValues.arrayValue().items.empty());

    kirn().LogTDataAccessorBulkResult(bare.get());
    log = folder.takeLog();
    // The start line being first also shows that the retrieval before it logged nothing.
    EXPECT_TRUE(log.first().endsWith(QStringLiteral("KIRN.LogString => KIRN.LogTDataAccessorBulkResult-> Start")));
    EXPECT_TRUE(log.at(1).endsWith(QStringLiteral("KIRN.LogString => Item Count: 3")));
    EXPECT_TRUE(hasLine(log, QStringLiteral("KIRN.LogString => unitInstallationPrice: 12.5")));
    EXPECT_TRUE(hasLine(log, QStringLiteral("KIRN.LogString => usedInProposal: True")));
    // This line stems from the row of the addition, whose existing values are Empty.
    EXPECT_TRUE(hasLine(log, QStringLiteral("KIRN.LogString => IsEmpty")));
    EXPECT_TRUE(log.last().endsWith(QStringLiteral("KIRN.LogString => KIRN.LogTDataAccessorBulkResult-> End")));
}

TEST_F(BulkRetrievalTest, SetPropertyRecommendedStoresIntoTheTransformationsItem)
{
    // T1 and T2 were given the same item text. T2 now reads T5 HO while T1 still reads T5, so the
    // change stays within one transformation, and the watts of T2 keep their 15.
    EXPECT_EQ(run(QStringLiteral("KIRN.SetPropertyRecommended('m1', 't2', 'LAMP', 'T5 HO');\n"
                                 "Result := KIRN.GetPropertyGlobalRecommended('M1', 'T2', 'Lamp') + '|' + "
                                 "KIRN.GetPropertyGlobalRecommended('M1', 'T1', 'Lamp') + '|' + "
                                 "VarToStr(KIRN.GetPropertyGlobalRecommended('M1', 'T2', 'Watts'));"))
                  .toString(),
        QStringLiteral("T5 HO|T5|15"));
    folder.takeLog();
    // The three refusals are a value of the transformation rather than of its item, an unknown
    // transformation, and a property the class does not have.
    const struct {
        const char *measure;
        const char *transformation;
        const char *property;
        const char *line;
    } failures[] = {
        { "M1", "T2", "Transformation.ItemCount",
            "Expression Engine SetPropertyRecommended: Transformation.ItemCount cannot be set, measureID M1, "
            "transformationID T2" },
        { "M1", "T9", "Lamp",
            "Expression Engine SetPropertyRecommended: transformation not found for property Lamp, measureID M1, "
            "transformationID T9" },
        { "M1", "T2", "Height",
            "Expression Engine SetPropertyRecommended: unknown property Height for measureID M1, transformationID T2, "
            "classIdentifier LED" },
    };
    // Taken after the successful change above, so that the comparison at the end covers the
    // failing calls alone.
    const QString before = file->FileMeasures().valueOrDefault();
    for (const auto &f : failures) {
        SCOPED_TRACE(f.property);
        kirn().SetPropertyRecommended(QString::fromLatin1(f.measure), QString::fromLatin1(f.transformation),
            QString::fromLatin1(f.property), script::Value(7));
        const QStringList log = folder.takeLog();
        ASSERT_EQ(log.size(), 1);
        EXPECT_TRUE(log.first().endsWith(QString::fromLatin1(f.line)));
    }
    // A refused call must leave the text of the measures exactly as it was, not merely log its
    // line.
    EXPECT_EQ(file->FileMeasures().valueOrDefault(), before);
}

} // namespace
