// The program's start installs the engines above the application object: removing an item reaches
// the program's before-delete rules, the counts and commits reach the measures engine, the measures
// engine gets the application's answers and libraries, the object-graph reader's timing lands in
// the performance meter; ending the program removes them all again.
#include "composition/program_composition.h"

#include "app/case_engines.h"
#include "app/dashboard_counts.h"
#include "app/performance_meter.h"
#include "composition/case_measures_engines.h"
#include "fixtures/case_store.h"
#include "fixtures/class_mapping_definitions.h"
#include "helpers/guid_text.h"
#include "model/area_item_class_mappings.h"
#include "model/ibf_program.h"
#include "model/json/measures.h"
#include "model/json/program_expressions.h"
#include "orm/area_item_text.h"
#include "orm/object_graph_meter.h"
#include "proposal/engine_application.h"
#include "proposal/measure_templates.h"
#include "proposal/option_item_cache.h"
#include "rules/rules_measures_engine.h"
#include "rules/rules_program_reports.h"

#include <gtest/gtest.h>

using namespace kirn;

namespace {

// One collector measure with two transformations: three occurrences of which one is deleted. The
// proposal copy repeats two of them and must not count.
const char *const kFileMeasures = R"({"items":[)"
                                  R"({"id":"{M-1}","usage":"Collection","transformations":[)"
                                  R"({"id":"T1","actionV1":{"targets":[{"isDeleted":false},{"isDeleted":true}]}},)"
                                  R"({"id":"T2","actionV1":{"targets":[{"isDeleted":false}]}}]},)"
                                  R"({"id":"{M-2}","usage":"Proposal","transformations":[)"
                                  R"({"id":"T3","actionV1":{"targets":[{"isDeleted":false},{"isDeleted":false}]}}]}]})";

// Before an item is deleted, the program's rule writes "deleting" into the item's label.
const char *const kBeforeDeleteRules
    = R"({"items":[{"evaluateOnBeforeItemDeleting":true,"evaluateOnFTSiteAssessmentData":true,)"
      R"("classIdentifier":"LED","isExisting":true,"isStoreResultInItem":true,"_expressions":[)"
      R"({"_operator":"?","resultStoragePropertyName":"Label",)"
      R"("_operand1":{"_type":"variable","_variable":"Internal.IsDeleting"},)"
      R"("_operand2":{"_type":"literal","_literal":"deleting"}}]}]})";

class ProgramCompositionTest : public testing::Test {
protected:
    ProgramCompositionTest()
    {
        StoreMappingModule(cases.manager(), QStringLiteral("Lighting"),
            { { "LED", QStringLiteral("ZAZ_AreaItem"),
                  { { "S100_1", "Lamp", "string" }, { "S100_2", "Label", "string" }, { "F1", "Watts", "double" } } },
                { "Timer", QStringLiteral("ZAZ_AreaItem"), { { "S100_1", "Model", "string" } }, true } });
        RebuildClassMappings(cases.manager());
        program = new TIBF_Program;
        program->SetTitle(QStringLiteral("Lights 2026"));
        program->SetAreaItemScripts(QString::fromLatin1(kBeforeDeleteRules));
        program->SetMeasureLibrary(QStringLiteral(R"({"items":[{"id":"{T-1}","title":"LED retrofit"}]})"));
        program->SetReports(
            QStringLiteral(R"({"reports":[{"id":"R1","title":"Audit","content":"PGgxPkF1ZGl0PC9oMT4="}]})"));
        file = cases.newFile();
        file->Set_Program(program);
        area = cases.newArea(file, QStringLiteral("Hall"));
        item = cases.newItem(area, QStringLiteral("LED tube"));
        item->SetClassIdentifier(QStringLiteral("LED"));
        item->SetS100(1, QStringLiteral("T8"));
        cases.manager().Save(program);
        cases.app.SaveAnchor();
        cases.folder.takeLog();
    }

    CaseStore cases;
    std::unique_ptr<ProgramComposition> composition = std::make_unique<ProgramComposition>(cases.app);
    TIBF_Program *program = nullptr;
    TIBF_File *file = nullptr;
    TIBF_Area *area = nullptr;
    TIBF_AreaItem *item = nullptr;
};

} // namespace

TEST_F(ProgramCompositionTest, RemovingAnItemReachesTheProgramsBeforeDeleteRules)
{
    cases.app.SetCurrentFile(file);
    cases.app.RemoveAreaItem(file, item);

    // The item came from the server: it stays, marked deleted, with what the rule wrote committed.
    EXPECT_EQ(item->S100(2), Nullable<QString>(QStringLiteral("deleting")));
    EXPECT_TRUE(StoreFolder::contains(
        cases.folder.takeLog(), QStringLiteral("TExpressionEngine.HandleOnBeforeItemDeleting result")));
    EXPECT_TRUE(cases.manager().IsManaged(item));
}

TEST_F(ProgramCompositionTest, CountsAndEnginesReachTheMeasuresEngine)
{
    file->SetFileMeasures(QString::fromLatin1(kFileMeasures));
    EXPECT_EQ(cases.app.GetAreaItemRecommendationCount(file), 2);

    std::unique_ptr<RulesMeasuresEngine> rulesEngine = CreateRulesMeasuresEngine(file);
    ASSERT_NE(rulesEngine, nullptr);
    ASSERT_EQ(rulesEngine->GetCollectorMeasures().size(), 1);
    EXPECT_EQ(rulesEngine->GetCollectorMeasures().first()->id, QStringLiteral("{M-1}"));
    EXPECT_NE(rulesEngine->GetTransformation(QStringLiteral("{m-1}"), QStringLiteral("t2")), nullptr);

    const qsizetype customBefore = customMeasures().items.count();
    GCaseEngines().InstallCustomMeasures();
    EXPECT_EQ(customMeasures().items.count(), customBefore + 4);

    // Without measures there is nothing to count.
    file->SetFileMeasures(QString());
    EXPECT_EQ(cases.app.GetAreaItemRecommendationCount(file), 0);
}

// A file whose measures engine cannot bind (here its measures do not read) counts 0 and is logged,
// so that the home list and the case dashboard still show the file.
TEST_F(ProgramCompositionTest, CountsOfAFileTheMeasuresEngineCannotReadAreZeroAndLogged)
{
    file->SetFileMeasures(QStringLiteral("{broken"));
    cases.folder.takeLog();
    EXPECT_EQ(cases.app.GetAreaItemRecommendationCount(file), 0);
    EXPECT_EQ(GetMeasureNoteCount(file), 0);
    const QStringList log = cases.folder.takeLog();
    for (const char *count :
        { "GetAreaItemRecommendationCount: the measures of file ", "GetMeasureNoteCount: the measures of file " })
        EXPECT_TRUE(StoreFolder::contains(log, QString::fromLatin1(count))) << count;
}

// The lists of a file's first screens find its recommended items read: opening the file reads
// them ahead on a thread of their own.
TEST_F(ProgramCompositionTest, OpeningAFileReadsItsRecommendedItemsAhead)
{
    TIBF_AreaItem recommended;
    recommended.SetName(QStringLiteral("LED panel"));
    recommended.SetClassIdentifier(QStringLiteral("LED"));
    const QString text = AreaItemToJSONBase64(&recommended);
    QString inJson = text;
    inJson.replace(QStringLiteral("\r\n"), QStringLiteral("\\r\\n"));
    file->SetFileMeasures(QStringLiteral(R"({"items":[{"id":"M1","transformations":[)"
                                         R"({"id":"X1","operation":"exchange","actionV1":{"jsonObject":"%1"}}]}]})")
                              .arg(inJson));
    OptionItemCache::Shared().Clear();

    cases.app.SetCurrentFile(file);
    static_cast<ProgramCaseEngines &>(GCaseEngines()).optionItemReadAhead().WaitUntilDone();

    EXPECT_TRUE(OptionItemCache::Shared().Holds(text));
    EXPECT_EQ(OptionItemCache::Shared().FactsOf(text).name, QStringLiteral("LED panel"));
    OptionItemCache::Shared().Clear();
}

TEST_F(ProgramCompositionTest, TheMeasuresEngineGetsTheApplicationsAnswers)
{
    cases.app.InstallPrograms();
    const EngineApplication &answers = GEngineApplication();
    EXPECT_EQ(answers.UserID(), QStringLiteral("U-7"));
    cases.app.DefaultLifetimeYears = 12.5;
    EXPECT_EQ(answers.DefaultLifetimeYears(), 12.5);

    TMeasures *library = answers.ProgramMeasures(program->ID());
    ASSERT_NE(library, nullptr);
    EXPECT_EQ(library, cases.app.programsMeasures.at(program->ID()).get());
    EXPECT_EQ(library->items.first()->programID, GuidToText(program->ID()));
    EXPECT_EQ(answers.ProgramFundingSources(program->ID()), nullptr);

    TIBF_AreaItem timer;
    timer.SetClassIdentifier(QStringLiteral("timer"));
    EXPECT_TRUE(answers.IsControl(timer));
    EXPECT_FALSE(answers.IsControl(*item));

    // The signed-in user's name and profile for the proposal results.
    cases.settings().SetUsername(QStringLiteral("ada"));
    auto *profile = new TVOUserData;
    cases.settings().SetUserData(profile);
    EXPECT_EQ(answers.UserName(), QStringLiteral("ada"));
    EXPECT_EQ(answers.UserProfile(), profile);
}

TEST_F(ProgramCompositionTest, TheScriptObjectFindsTheProgramsReports)
{
    cases.app.InstallPrograms();
    const ProgramReports *reports = RulesProgramReports()(program->ID());
    ASSERT_NE(reports, nullptr);
    ASSERT_EQ(reports->reports.count(), 1);
    EXPECT_EQ(reports->reports.first()->title, QStringLiteral("Audit"));
    EXPECT_EQ(reports->reports.first()->content, QStringLiteral("<h1>Audit</h1>"));
}

TEST_F(ProgramCompositionTest, ObjectGraphReadsAreTimedInThePerformanceMeter)
{
    perfMeter().Clear();
    {
        const ObjectGraphMeasurement measurement(QStringLiteral("JsonDeserializer"));
    }
    QStringList results;
    perfMeter().GetResults(results);
    ASSERT_EQ(results.size(), 1);
    EXPECT_TRUE(results.first().startsWith(QStringLiteral("JsonDeserializer: "))) << results.first().toStdString();
    EXPECT_TRUE(results.first().contains(QStringLiteral("Calls: 1")));
}

TEST_F(ProgramCompositionTest, EndingTheProgramRemovesWhatItInstalled)
{
    composition.reset();
    EXPECT_EQ(GCaseEngines().CreateMeasuresEngine(), nullptr);
    EXPECT_EQ(CreateRulesMeasuresEngine(file), nullptr);
    cases.app.InstallPrograms();
    EXPECT_EQ(GEngineApplication().ProgramMeasures(program->ID()), nullptr);
    EXPECT_EQ(RulesProgramReports()(program->ID()), nullptr);

    // The default before-delete rules do nothing.
    cases.app.SetCurrentFile(file);
    cases.app.RemoveAreaItem(file, item);
    EXPECT_EQ(item->S100(2), Nullable<QString>());

    perfMeter().Clear();
    {
        const ObjectGraphMeasurement measurement(QStringLiteral("JsonDeserializer"));
    }
    QStringList results;
    perfMeter().GetResults(results);
    EXPECT_TRUE(results.isEmpty());
}
