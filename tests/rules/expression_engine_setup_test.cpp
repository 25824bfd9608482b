/*
 * Checks how TExpressionEngine turns a file, its areas and its items into dictionaries, and what
 * rule trees then read from them. The first tests fill single dictionaries; later ones prepare a
 * whole file by identifier or run complete rule sets through CalculateExpressions, which returns
 * the results as JSON text. Prepared dictionaries are snapshots: a change made to an object
 * afterwards stays unseen by CalculateExpression, whereas CalculateExpressionLocalData reads the
 * objects as they are at the call. Irregular data, such as an item listed twice, goes to the log
 * and does not stop the evaluation.
 */
#include "rules/expression_engine.h"

#include "fixtures/rules/expression_builders.h"
#include "helpers/guid_text.h"
#include "model/json/program_expressions.h"
#include "rules_case_fixture.h"

#include <gtest/gtest.h>

using namespace kirn;
using namespace rules_test;

namespace {

using EngineDataTest = RulesCase;

TEST_F(EngineDataTest, ItemDictionaryHoldsTheMappedPropertiesByType)
{
    TExpressionEngine engine;
    TResultDictionary dictionary;
    // The prefix is put in front of each key; an empty one gives the plain names that trees use
    // for the item being evaluated.
    engine.SetupItemData(dictionary, item, QString());

    ASSERT_EQ(dictionary.size(), 7); // six mapped properties and the class identifier
    EXPECT_EQ(dictionary.value(QStringLiteral("Lamp")).valueString, QStringLiteral("T8"));
    EXPECT_EQ(dictionary.value(QStringLiteral("Watts")).valueDouble, 32.0);
    // A property without a value still gets its key and its type, with isNull set, so a tree can
    // tell an empty TotalWatts from an unknown name.
    const TResult total = dictionary.value(QStringLiteral("TotalWatts"));
    EXPECT_EQ(total.dataType, rdtDouble);
    EXPECT_TRUE(total.isNull);
    EXPECT_EQ(dictionary.value(QStringLiteral("Dimmable")).dataType, rdtBoolean);
    EXPECT_EQ(dictionary.value(QStringLiteral("Internal.ClassIdentifier")).valueString, QStringLiteral("LED"));

    // With a prefix the keys are added to what is there.
    engine.SetupItemData(dictionary, item, QStringLiteral("Existing."));
    // The second call adds the same seven entries under new keys, the class identifier included: 7
    // + 7 = 14.
    EXPECT_EQ(dictionary.size(), 14);
    EXPECT_EQ(dictionary.value(QStringLiteral("Existing.Lamp")).valueString, QStringLiteral("T8"));
    EXPECT_TRUE(messages.messages.isEmpty());
}

TEST_F(EngineDataTest, AnItemWithoutValidMappingContributesNothing)
{
    // No mapping exists for this class identifier, so the engine cannot tell which columns stand
    // for which properties.
    item->SetClassIdentifier(QStringLiteral("Unknown"));
    TExpressionEngine engine;
    // The entry is there to be removed: without a prefix the dictionary is emptied even when the
    // item then adds nothing, so values of an earlier item cannot linger.
    TResultDictionary dictionary { { QStringLiteral("Left"), TResult::number(1) } };
    engine.SetupItemData(dictionary, item, QString());
    EXPECT_TRUE(dictionary.isEmpty());
    EXPECT_TRUE(StoreFolder::contains(
        folder.takeLog(), QStringLiteral("Expression Engine: invalid class mapping for Unknown")));
    // A tree then finds only file-level keys.
    const auto tree = Op("=", Var("Lamp"));
    // Lamp cannot be found now, and "=" reports its own assign error in place of the one from the
    // look-up.
    EXPECT_EQ(engine.CalculateExpressionLocalData(tree.get(), nullptr, item).valueError,
        QStringLiteral("Invalid datatype in operator assign"));
}

TEST_F(EngineDataTest, AreaDictionaryHoldsTheAreaPropertiesShownInDetailViews)
{
    // Width is set and Depth is not, so that the checks below cover both a filled and a null area
    // property.
    area->SetWidth(12.5);
    TExpressionEngine engine;
    TResultDictionary dictionary;
    engine.SetupAreaData(dictionary, area);
    EXPECT_EQ(dictionary.value(QStringLiteral("Area.Name")).valueString, QStringLiteral("Hall"));
    EXPECT_EQ(dictionary.value(QStringLiteral("Area.Width")).valueDouble, 12.5);
    EXPECT_TRUE(dictionary.value(QStringLiteral("Area.Depth")).isNull);
    EXPECT_TRUE(dictionary.contains(QStringLiteral("Area.AreaCount")));
    EXPECT_TRUE(dictionary.contains(QStringLiteral("Area.SquareFeet")));
    // These names must stay out of the dictionary; a tree that uses one gets an error, not a
    // value.
    for (const char *absent : { "Area.CompareID", "Area.AreaStatus", "Area.LastModifiedDate", "Area.AreaItems",
             "Area._File", "Area.AreaNotes", "Area.S100_1" })
        EXPECT_FALSE(dictionary.contains(QString::fromLatin1(absent))) << absent;
}

TEST_F(EngineDataTest, PreparedDataFindsOneAreaAndItemByIdentifier)
{
    TExpressionEngine engine;
    // Without an area and an item there is nothing specific to prepare, and both maps stay empty.
    engine.SetupSpecificBOItemData(file, nullptr, nullptr);
    EXPECT_TRUE(engine.areasData.empty());
    EXPECT_TRUE(engine.areaItemsData.empty());

    engine.SetupCompleteData(file);
    // Computes Watts + Area.Width. Width is still null at the set-up and counts as 0, so the
    // prepared data gives 32 + 0 = 32.
    const auto tree = Op("+", Var("Watts"), Sub(Op("=", Var("Area.Width"))));
    area->SetWidth(3.0); // the dictionaries hold the values of the set-up
    EXPECT_EQ(ResultToString(engine.CalculateExpression(tree.get(), area, item)), QStringLiteral("32"));
    // Without an area and an item neither variable can be resolved, although the maps are filled;
    // the addition answers with an error result, not an exception.
    EXPECT_EQ(engine.CalculateExpression(tree.get(), nullptr, nullptr).valueError,
        QStringLiteral("Invalid datatype in operator add"));
    // A second complete set-up keeps the values of the first and logs each identifier met again.
    folder.takeLog();
    // Width is 3 by now, yet the result below stays 32, because an identifier already present is
    // not overwritten.
    EXPECT_NO_THROW(engine.SetupCompleteData(file));
    EXPECT_EQ(ResultToString(engine.CalculateExpression(tree.get(), area, item)), QStringLiteral("32"));
    const QStringList log = folder.takeLog();
    EXPECT_TRUE(StoreFolder::contains(log,
        QStringLiteral("Expression Engine: area %1 is already set up; its first values are kept")
            .arg(GuidToText(area->ID()))));
    EXPECT_TRUE(StoreFolder::contains(log,
        QStringLiteral("Expression Engine: area item %1 is already set up; its first values are kept")
            .arg(GuidToText(item->ID()))));

    // The local calculation reads the objects themselves, so the new width counts: 32 + 3 = 35.
    const TResult local = engine.CalculateExpressionLocalData(tree.get(), area, item);
    EXPECT_EQ(ResultToString(local), QStringLiteral("35"));
    // Both pointers are null again, so that no later evaluation reads the data of this finished
    // call.
    EXPECT_EQ(engine.areaItemData, nullptr);
    EXPECT_EQ(engine.areaData, nullptr);
    // The item data prepared by the complete set-up is gone too after a local calculation.
    EXPECT_TRUE(engine.areaItemsData.empty());
}

TEST_F(EngineDataTest, AnItemListedTwiceIsSetUpOnceAndTheRestOfTheFileStill)
{
    // The item is listed again in a second area, before an item of its own.
    auto *second = new TIBF_Area;
    second->SetName(QStringLiteral("Office"));
    second->Set_File(file);
    file->Areas().append(second);
    // Only the list changes: the item is not given a new area, so it now appears in two lists
    // under one identifier.
    second->AreaItems().append(item);
    auto *other = new TIBF_AreaItem;
    other->SetClassIdentifier(QStringLiteral("LED"));
    // Differs from the 32 of the first item, so a mix-up of the two dictionaries would show in the
    // results below.
    other->SetF(1, 40.0);
    other->SetArea(second);
    second->AreaItems().append(other);
    manager().Save(second); // gives both their keys and their owner; nothing is written
    ASSERT_FALSE(second->ID().isNull());
    ASSERT_FALSE(other->ID().isNull());

    TExpressionEngine engine;
    EXPECT_NO_THROW(engine.SetupCompleteData(file));
    EXPECT_EQ(engine.areasData.size(), 2u);
    // Three list entries, but the first item counts once. The second entry for it is skipped, and
    // the item behind it in the same list is still reached.
    EXPECT_EQ(engine.areaItemsData.size(), 2u);
    const auto watts = Op("=", Var("Watts"));
    EXPECT_EQ(ResultToString(engine.CalculateExpression(watts.get(), area, item)), QStringLiteral("32"));
    EXPECT_EQ(ResultToString(engine.CalculateExpression(watts.get(), second, other)), QStringLiteral("40"));
    const QStringList log = folder.takeLog();
    EXPECT_TRUE(StoreFolder::contains(log,
        QStringLiteral("Expression Engine: area item %1 is already set up; its first values are kept")
            .arg(GuidToText(item->ID()))));
    // Only the item is repeated. The text searched for has the identifier right after "area ", so
    // the "area item" message does not match it.
    EXPECT_FALSE(StoreFolder::contains(log, QStringLiteral("Expression Engine: area ") + GuidToText(second->ID())));
}

// Two meters of gas: the rules know one utility per fuel type, the first; the log says that the
// file holds another, and the person is not asked about it.
TEST_F(EngineDataTest, RuleSetsSeeTheFirstUtilityOfAFuelTypeAndTheRecordKeys)
{
    // List order decides which utility counts as the first, so the order of these names matters.
    for (const char *name : { "First gas", "Second gas" }) {
        auto *utility = new TIBF_Utility;
        utility->SetName(QString::fromLatin1(name));
        utility->SetFuelType(QStringLiteral("Gas"));
        utility->SetUsage(100.0);
        utility->Set_File(file);
        file->Utilities().append(utility);
    }
    // Each expression copies one variable, and its resultStoragePropertyName becomes the key in
    // the returned JSON. The rule set does not ask for storage in the item, so the names gas and
    // zip need no mapped property.
    const auto exs = JSONProgramExpressions::FromJSONString(
        QStringLiteral("{\"items\":[{\"evaluateOnFTSiteAssessmentData\":true,\"_expressions\":["
                       "{\"_operator\":\"=\",\"resultStoragePropertyName\":\"gas\",\"_operand1\":{\"_type\":"
                       "\"variable\",\"_variable\":\"Utility.Gas.Name\"}},"
                       "{\"_operator\":\"=\",\"resultStoragePropertyName\":\"zip\",\"_operand1\":{\"_type\":"
                       "\"variable\",\"_variable\":\"File.ZIP\"}}]}]}"));
    TExpressionEngine engine;
    TModifiedProperties written;
    const QString result = engine.CalculateExpressions(
        *exs->items.first(), file, area, item, nullptr, written, nullptr, QString(), false, QString(), false, false);
    EXPECT_EQ(result, QStringLiteral("{\"gas\":\"First gas\",\"zip\":\"12345\"}"));
    // The duplicate must not reach the person as a message; the log entry below is the only trace
    // of it.
    EXPECT_EQ(messages.messages, QStringList());
    EXPECT_TRUE(StoreFolder::contains(folder.takeLog(),
        QStringLiteral("Rules: file %1 holds another utility of fuel type Gas, \"Second gas\"; the first, "
                       "\"First gas\", is used")
            .arg(file->FileID())));
    // Choosing the first utility affects what the rules see, not the file: both remain in it.
    EXPECT_EQ(file->Utilities().count(), 2);
    // After CalculateExpressions the item dictionary stays assigned, unlike after
    // CalculateExpressionLocalData, so its record keys can be inspected here.
    EXPECT_TRUE(engine.areaItemData->value(QStringLiteral("Internal.IsDeleting")).dataType == rdtBoolean);
    EXPECT_FALSE(engine.areaItemData->value(QStringLiteral("Existing.IsDefined")).valueBoolean);
}

TEST_F(EngineDataTest, FilesOfKindsWithoutRulesRunNothing)
{
    file->SetFileType(TEnumFileType::ConsolidatedProposalData);
    // The rule set is switched on for two kinds of file and needs no variable, so an empty result
    // can only come from the kind of this file.
    const auto exs = JSONProgramExpressions::FromJSONString(QStringLiteral(
        "{\"items\":[{\"evaluateOnFTSiteAssessmentData\":true,\"evaluateOnFTProposalData\":true,\"_expressions\":["
        "{\"_operator\":\"=\",\"resultStoragePropertyName\":\"x\",\"_operand1\":{\"_type\":\"literal\",\"_literal\":"
        "\"1\"}}]}]}"));
    TExpressionEngine engine;
    TModifiedProperties written;
    EXPECT_EQ(engine.CalculateExpressions(*exs->items.first(), file, area, item, nullptr, written, nullptr, QString(),
                  false, QString(), false, false),
        QString());
    // Nothing was prepared either: the file's kind is checked before any dictionary is filled.
    EXPECT_TRUE(engine.fileData.isEmpty());
    EXPECT_EQ(engine.areaItemData, nullptr);
}

// A rule set importing the complete data: its trees read the item being evaluated, so the area and
// item dictionaries of the whole file are made only when CalculateExpression reads them, with the
// values the objects hold then; items without identifier (not yet saved) do not stop the rule set.
TEST_F(EngineDataTest, CompleteDataOfARuleSetIsReadyWhenATreeLooksAnAreaOrItemUp)
{
    // Two unsaved items are needed: both have a null identifier, so they would clash as keys if
    // the data of the whole file were prepared now.
    for (const char *name : { "New tube", "Other new tube" }) {
        auto *unsaved = new TIBF_AreaItem;
        unsaved->SetClassIdentifier(QStringLiteral("LED"));
        unsaved->SetName(QString::fromLatin1(name));
        unsaved->SetF(1, 9.0);
        unsaved->SetArea(area);
        area->AreaItems().append(unsaved);
    }
    // The rule set runs on an unsaved item first: 9 * 2 = 18, both returned and stored in F2.
    TIBF_AreaItem *unsaved = area->AreaItems().last();
    const auto exs = JSONProgramExpressions::FromJSONString(
        QStringLiteral("{\"items\":[{\"evaluateOnFTSiteAssessmentData\":true,\"importCompleteFileData\":true,"
                       "\"isStoreResultInItem\":true,\"_expressions\":[{\"_operator\":\"*\","
                       "\"resultStoragePropertyName\":\"TotalWatts\",\"_operand1\":{\"_type\":\"variable\","
                       "\"_variable\":\"Watts\"},\"_operand2\":{\"_type\":\"literal\",\"_literal\":\"2\"}}]}]}"));
    TExpressionEngine engine;
    TModifiedProperties written;
    EXPECT_EQ(engine.CalculateExpressions(*exs->items.first(), file, area, unsaved, nullptr, written, nullptr,
                  QString(), false, QString(), false, false),
        QStringLiteral("{\"TotalWatts\":\"18\"}"));
    EXPECT_EQ(unsaved->F(2), Nullable<double>(18.0));
    // The same engine then takes another item and must not reuse the values of the previous one:
    // 32 * 2 = 64.
    EXPECT_EQ(engine.CalculateExpressions(*exs->items.first(), file, area, item, nullptr, written, nullptr, QString(),
                  false, QString(), false, false),
        QStringLiteral("{\"TotalWatts\":\"64\"}"));

    // Saved, changed after the rule sets ran and before the first look-up: the look-up sees it.
    manager().SaveOrUpdate(area);
    area->SetWidth(4.0);
    item->SetF(1, 30.0);
    const auto tree = Op("+", Var("Watts"), Sub(Op("=", Var("Area.Width"))));
    // The maps are made by this look-up, after both changes: 30 + 4 = 34. Data taken when the rule
    // sets ran would give 32, the old Watts with a null width.
    EXPECT_EQ(ResultToString(engine.CalculateExpression(tree.get(), area, item)), QStringLiteral("34"));
    EXPECT_EQ(engine.areasData.size(), 1u);
    // Saving gave the two new items identifiers, so they now count beside the original one.
    EXPECT_EQ(engine.areaItemsData.size(), 3u);
    EXPECT_TRUE(messages.messages.isEmpty());
}

} // namespace
