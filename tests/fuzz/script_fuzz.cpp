// libFuzzer target of the rules' scripts as the program runs them: any input, taken as the script
// of a program's rule set, goes through the real rules engine on a real store, the engine making
// its interpreter as it always does (the program's own limits, the system library without the
// routines that reach files, the "KIRN", "Utilities" and "DynamicUIConfiguration" objects, the
// string lists and bulk tables), against a file with a client, a building, a utility, an area,
// items, measures, proposals, signable documents, global properties and a program with lookup
// tables. The script runs as an item's rule on a property change ("Calculate"), as its
// completeness question ("IsComplete") and as an audit step of the dashboard ("HandleState").
// A script may fail in any way a script fails (compile error, run-time error, a limit), but
// nothing may crash, no other exception may come out of the engine, and each call of the script
// ends within the time limit the engine gave its interpreter (a few seconds later at most).
#include "app/file_state_marks.h"
#include "fixtures/case_store.h"
#include "fixtures/class_mapping_definitions.h"
#include "model/area_item_class_mappings.h"
#include "model/ibf_building_info.h"
#include "model/ibf_client_info.h"
#include "model/ibf_program.h"
#include "model/ibf_utility.h"
#include "model/json/audit_scripts.h"
#include "model/json/expression.h"
#include "model/json/program_expressions.h"
#include "model/model_registration.h"
#include "model/vo_settings.h"
#include "orm/area_item_text.h"
#include "platform/script/interpreter.h"
#include "proposal/measures_engine_for_rules.h"
#include "rules/expression_engine.h"
#include "rules/rules_message_sink.h"

#include <QCoreApplication>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <tuple>
#include <vector>

namespace {

using namespace kirn;

class DiscardedMessages : public RulesMessageSink {
public:
    void ShowMessage(const QString &) override { }
};

// The values of every plain property of some objects, to put back what a script changed, so that
// each input starts from the same case.
class PropertySnapshot {
public:
    void take(ReflectedObject &object)
    {
        for (const PropertyInfo *property : object.GetClassInfo().properties()) {
            const TypeInfo::Kind kind = property->type().kind();
            if (!property->isReadable() || !property->isWritable() || kind == TypeInfo::Kind::Object
                || kind == TypeInfo::Kind::List || kind == TypeInfo::Kind::Reference)
                continue;
            m_values.emplace_back(&object, property, property->getValue(object));
        }
    }
    void restore() const
    {
        for (const auto &[object, property, value] : m_values)
            if (property->getValue(*object) != value)
                property->setValue(*object, value);
    }

private:
    std::vector<std::tuple<ReflectedObject *, const PropertyInfo *, Value>> m_values;
};

const char kLookupTables[] = R"({"simpleTables":[{"name":"Wattage","items":[{"key":"T8","value":"32"},)"
                             R"({"key":"T5","value":"28"}]}],"dualTables":[{"name":"Rebate","items":[)"
                             R"({"keyPrimary":"LED","keySecondary":"Office","value":"12.5"}]}]})";

const char kDocuments[] = R"({"documents":[{"name":"Contract","isSigned":true,"isPDFAnnotationsProcessed":true,)"
                          R"("pdfAnnotationItems":[{"annotationType":"text","name":"Client Name","text":"Ann",)"
                          R"("textFontSize":11.5,"textMaxLines":2,"pageIndex":1},)"
                          R"({"annotationType":"signature","name":"Sign"}]},{"name":"Waiver","isSigned":false}]})";

struct World {
    World()
    {
        RegisterModelClasses();
        InstallMeasuresEngineForRules();
        SetRulesMessageSink(&messages);
        TVeltrinObjectManager &manager = cases.manager();
        StoreMappingModule(manager, QStringLiteral("Lighting"),
            { { "LED", QStringLiteral("ZAZ_AreaItem"),
                  { { "S100_1", "Lamp", "string" }, { "F1", "Watts", "double" }, { "F2", "TotalWatts", "double" },
                      { "S100_2", "Label", "string" }, { "S8000_1", "Summary", "string" },
                      { "B1", "Dimmable", "boolean" }, { "I1", "Fixtures", "integer" } } },
                { "Client", QStringLiteral("ZAZ_ClientInfo"), { { "S100_1", "Contact", "string" } } },
                { "Building", QStringLiteral("ZAZ_BuildingInfo"), { { "F1", "FloorArea", "double" } } } });
        RebuildClassMappings(manager);

        program = new TIBF_Program;
        program->SetTitle(QStringLiteral("Lighting rebates"));
        program->SetProgramLookupTables(QString::fromUtf8(kLookupTables));
        manager.Save(program);

        file = cases.newFile();
        file->Set_Program(program);
        auto *client = new TIBF_ClientInfo;
        client->SetClassIdentifier(QStringLiteral("Client"));
        client->SetZip(QStringLiteral("12345"));
        client->SetS100(1, QStringLiteral("Ann"));
        file->SetClientInfo(client);
        auto *building = new TIBF_BuildingInfo;
        building->SetClassIdentifier(QStringLiteral("Building"));
        building->SetBuildingType(QStringLiteral("Office"));
        building->SetF(1, 1200.0);
        file->SetBuildingInfo(building);
        auto *utility = new TIBF_Utility;
        utility->SetName(QStringLiteral("Main gas"));
        utility->SetFuelType(QStringLiteral("Gas"));
        utility->SetUsage(1500.0);
        utility->Set_File(file);
        file->Utilities().append(utility);
        area = cases.newArea(file, QStringLiteral("Hall"), 2);
        area->SetCompareID(QUuid(QStringLiteral("{11111111-2222-3333-4444-555555555555}")));
        item = cases.newItem(area, QStringLiteral("LED tube"), 4);
        item->SetClassIdentifier(QStringLiteral("LED"));
        item->SetAreaItemHashID(QStringLiteral("H1"));
        item->SetS100(1, QStringLiteral("T8"));
        item->SetF(1, 32.0);
        TIBF_AreaItem *spare = cases.newItem(area, QStringLiteral("LED spare"), 1);
        spare->SetClassIdentifier(QStringLiteral("LED"));
        spare->SetAreaItemHashID(QStringLiteral("H2"));
        spare->SetS100(1, QStringLiteral("A19"));
        // The recommended item of the measure, as a transformation keeps it.
        TIBF_AreaItem recommended;
        recommended.SetClassIdentifier(QStringLiteral("LED"));
        recommended.SetName(QStringLiteral("LED T5"));
        recommended.SetS100(1, QStringLiteral("T5"));
        recommended.SetF(1, 15.0);
        const QString recommendedText = SerializeAreaItemToString(&recommended)
                                            .replace(QLatin1Char('\r'), QStringLiteral("\\r"))
                                            .replace(QLatin1Char('\n'), QStringLiteral("\\n"));
        file->SetFileMeasures(QStringLiteral(R"({"items":[{"id":"M1","usage":"","transformations":[)"
                                             R"({"id":"T1","operation":"exchange","filter":{"areaItemType":"led",)"
                                             R"("filterHash":"H1"},"actionV1":{"jsonObject":"%1","unitItemCost":20,)"
                                             R"("targets":[{"areaCompareID":"{11111111-2222-3333-4444-555555555555}",)"
                                             R"("count":3,"inspectionState":"passed"}]}}]}]})")
                                  .arg(recommendedText));
        file->SetFileProposals(QStringLiteral(R"({"items":[{"id":"P1","title":"Lights","measureIDs":["M1"]}]})"));
        file->SetSignableDocuments(QString::fromUtf8(kDocuments));
        file->SetGlobalScriptProperties(QStringLiteral(R"({"items":[{"name":"Visits","value":"1"}]})"));
        manager.SaveOrUpdate(file);
        manager.Flush();
        AddFileToFileStateList(file);
        cases.app.InstallPrograms();
        cases.app.SetCurrentFile(file);
        cases.app.SaveAnchor();

        for (ReflectedObject *object :
            std::initializer_list<ReflectedObject *> { file, client, building, utility, area, item, spare, program })
            snapshot.take(*object);
        if (TVOFileState *state = FindFileStateObjectForFile(file))
            snapshot.take(*state);
        // The engine logs every failing script whole: a fuzzing run would fill the disk.
        FinalizeLog();
    }
    ~World() { SetRulesMessageSink(nullptr); }

    CaseStore cases;
    DiscardedMessages messages;
    TIBF_Program *program = nullptr;
    TIBF_File *file = nullptr;
    TIBF_Area *area = nullptr;
    TIBF_AreaItem *item = nullptr;
    PropertySnapshot snapshot;
};

World &world()
{
    static int argc = 1;
    static char name[] = "script_fuzz";
    static char *argv[] = { name, nullptr };
    static QCoreApplication application(argc, argv);
    static World made;
    return made;
}

// How much later than its time limit a step may end: the sanitizers and a loaded machine are slow.
constexpr std::chrono::milliseconds kLateness { 3000 };

// Runs one step of the engine, which calls the script once: a script's failure is a kirn::Error,
// anything else is a fault, and the step ends within the time limit the engine gave its interpreter.
template <typename Step> void expectScriptEnding(const char *what, const TExpressionEngine &engine, Step &&step)
{
    const auto start = std::chrono::steady_clock::now();
    try {
        step();
    } catch (const Error &) {
    } catch (const std::exception &error) {
        std::cerr << what << " raised " << error.what() << "\n";
        std::abort();
    }
    const auto took = std::chrono::steady_clock::now() - start;
    if (engine.scripter && engine.scripter->limits().maxMilliseconds > 0
        && took > std::chrono::milliseconds(engine.scripter->limits().maxMilliseconds) + kLateness) {
        std::cerr << what << " ran " << std::chrono::duration_cast<std::chrono::milliseconds>(took).count()
                  << " ms against a limit of " << engine.scripter->limits().maxMilliseconds << " ms\n";
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    World &w = world();
    const QString source = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    {
        // The item's rule set on a property change, then its completeness question, as the item
        // editor runs them: one engine for both.
        Expressions ruleSet;
        ruleSet.classIdentifier = QStringLiteral("LED");
        ruleSet.isExisting = true;
        ruleSet.isStoreResultInItem = true;
        ruleSet.evaluateOnItemInfoPropertyChange = true;
        ruleSet.evaluateOnFTSiteAssessmentData = true;
        ScriptExpression &script = ruleSet._scriptExpressions.appendNew();
        script.version = QStringLiteral("1");
        script.script = source;
        script.resultStoragePropertyName = QStringLiteral("Summary");
        TExpressionEngine engine;
        TModifiedProperties written;
        expectScriptEnding("the property-change rule", engine, [&] {
            engine.CalculateExpressions(ruleSet, w.file, w.area, w.item, nullptr, written, nullptr, QString(), false,
                QStringLiteral("Watts"), false, false);
        });
        ruleSet.evaluateOnIsCompleteQuery = true;
        expectScriptEnding("the completeness rule", engine, [&] {
            engine.CalculateExpressions(
                ruleSet, w.file, w.area, w.item, nullptr, written, nullptr, QString(), false, QString(), false, false);
        });
    }
    {
        // An audit step of the dashboard's to-do list.
        AuditScriptExpression step;
        step.version = QStringLiteral("1");
        step.order = 1;
        step.scriptID = QStringLiteral("S1");
        step.title = QStringLiteral("Walk-through");
        step.evaluateOnFTSiteAssessmentData = true;
        step.script = source;
        TExpressionEngine engine;
        expectScriptEnding("the audit step", engine, [&] {
            engine.BeginAuditScriptProcessing(w.file);
            engine.ProcessAuditStepObject(step);
            engine.EndAuditScriptProcessing();
        });
    }
    w.snapshot.restore();
    return 0;
}
