// The exit checklist on a real store: one keystroke in its measure search over a library of 2,000
// measures (filter and the list of at most 200 rows made anew), and opening it (Present) on a file
// of 500 items with a library of 300 measures (qualification before and after, validation of every
// group, the three tabs filled). Baselines in the same process: the search's filter alone over the
// same 2,000 texts, and the engine's pre-qualification of the 300 measures alone.
#include "app/item_lookup.h"
#include "composition/program_composition.h"
#include "fixtures/case_store.h"
#include "fixtures/class_mapping_definitions.h"
#include "model/area_item_class_mappings.h"
#include "model/area_item_permissions.h"
#include "model/ibf_program.h"
#include "model/json/measures.h"
#include "proposal/document_items.h"
#include "proposal/measure_templates.h"
#include "proposal/measures_engine.h"
#include "screens/editors/sub_controller_exit_checklist.h"

#include <QApplication>
#include <QLineEdit>

#include <benchmark/benchmark.h>

using namespace kirn;

namespace {

// Gives one measure whose condition is Watts greater than a literal. Index 12 gives {M12} with
// scope Class5 and Watts > 12; index 57 gives Class1 and Watts > 7. The items below use only
// Class0 to Class4, so the scopes Class5 and Class6 name classes without an item.
QString measureJson(int index)
{
    return QStringLiteral(R"({"id":"{M%1}","title":"Measure %1 lighting retrofit","uniqueMeasureCode":"C-%1",)"
                          R"("measureType":"Lighting","preConditionScope":"Class%2","preConditionParseTree":)"
                          R"({"_operator":">","_operand1":{"_type":"variable","_variable":"Watts"},)"
                          R"("_operand2":{"_type":"literal","_literal":"%3"}}})")
        .arg(index)
        .arg(index % 7)
        .arg(index % 50);
}

// The member order matters: composition is made from cases.app, so cases must be declared before
// it. Destruction runs the other way, with page first and the store last.
struct ChecklistBenchCase {
    CaseStore cases;
    ProgramComposition composition { cases.app };
    TIBF_File *file = nullptr;
    TIBF_Program *program = new TIBF_Program;
    QWidget page;

    ChecklistBenchCase(int measures, int items)
    {
        std::vector<ClassMappingDefinition> mappings;
        for (int c = 0; c < 7; ++c)
            mappings.push_back({ QStringLiteral("Class%1").arg(c).toUtf8().constData(), QStringLiteral("ZAZ_AreaItem"),
                { { "F1", "Watts", "double" } } });
        StoreMappingModule(cases.manager(), QStringLiteral("Lighting"), mappings);
        RebuildClassMappings(cases.manager());
        // Only Class1 has a rule, Watts > 0. Item i is of Class1 when i % 5 is 1, and then i % 40
        // is never 0, so each of these items has a positive value.
        program->SetModulePermissions(QStringLiteral(R"({"areaItemProperties":[
            {"typeName":"Class1","propertyName":"Watts","validator":{"validateOnExisting":true,"validateOnRecommended":true,
              "validator":{"_operator":">","_operand1":{"_type":"variable","_variable":"Watts"},
                           "_operand2":{"_type":"literal","_literal":"0"}}}}]})"));
        QStringList library;
        for (int i = 0; i < measures; ++i)
            library.append(measureJson(i));
        program->SetMeasureLibrary(QStringLiteral(R"({"items":[%1]})").arg(library.join(u',')));
        file = cases.newFile();
        file->Set_Program(program);
        for (int a = 0; a < 10; ++a) {
            TIBF_Area *area = cases.newArea(file, QStringLiteral("Area %1").arg(a));
            // Integer division shares the items out over ten areas: 500 gives 50 each, 20 gives 2
            // each, and a total that is not a multiple of ten is rounded down.
            for (int i = 0; i < items / 10; ++i) {
                TIBF_AreaItem *item = cases.newItem(area, QStringLiteral("Item %1").arg(i), 2);
                item->SetClassIdentifier(QStringLiteral("Class%1").arg(i % 5));
                // F1 is the column mapped to Watts above, so this is the value the measures
                // compare. Item 12 is of Class2 with 12 watts, which is above the literal 9 of
                // measure 9, also of Class2.
                item->SetF(1, double(i % 40));
                cases.app.UpdateHash(item, true, false);
            }
        }
        cases.manager().Save(program);
        cases.app.SaveAnchor();
        cases.app.InstallPrograms();
        cases.app.permissions->SetPermissionsForProgram(program);
        cases.app.SetCurrentProgram(program);
        cases.app.SetCurrentFile(file);
        page.resize(900, 900);
        page.show();
    }
    // The body runs before the members are destroyed, so the current file is cleared while the
    // store still exists.
    ~ChecklistBenchCase() { cases.app.SetCurrentFile(nullptr); }
};

// Two different texts, used in turn, because QLineEdit reports textChanged only when the text
// differs from the one it holds.
const QString kTyped[] = { QStringLiteral("measure 1"), QStringLiteral("measure 12") };

void BM_SearchFilterAloneOver2000Measures(benchmark::State &state)
{
    ChecklistBenchCase bench(2000, 20);
    QList<Measure *> measures = Items(bench.cases.app.ProgramMeasures(bench.program->ID())->items);
    TItemLookup<Measure> lookup;
    // The filter searches this joined text, for example "Measure 12 lighting retrofit C-12
    // Lighting".
    lookup.SetOnItemLookupObjectToString([](const Measure *measure) {
        return measure->title + QLatin1Char(' ') + measure->uniqueMeasureCode + QLatin1Char(' ') + measure->measureType;
    });
    lookup.SetItems(measures, false);
    int keystroke = 0;
    for (auto _ : state) {
        lookup.Filter(kTyped[keystroke++ % 2]);
        benchmark::DoNotOptimize(lookup.GetFilterCount());
    }
}
BENCHMARK(BM_SearchFilterAloneOver2000Measures)->Unit(benchmark::kMillisecond);

void BM_SearchKeystrokeOver2000Measures(benchmark::State &state)
{
    ChecklistBenchCase bench(2000, 20);
    // Declared after bench, so the dialog is destroyed while the page it was presented on still
    // exists.
    TSubControllerExitCheckList dialog;
    dialog.Present(&bench.page);
    QLineEdit *search = dialog.View()->edtSearch;
    int keystroke = 0;
    for (auto _ : state)
        search->setText(kTyped[keystroke++ % 2]);
}
BENCHMARK(BM_SearchKeystrokeOver2000Measures)->Unit(benchmark::kMillisecond);

void BM_PrequalificationAloneOf300MeasuresOn500Items(benchmark::State &state)
{
    ChecklistBenchCase bench(300, 500);
    for (auto _ : state) {
        // Engine and templates are made anew in each pass, so setting them up counts in the time
        // and nothing they hold carries over to the next pass.
        TMeasuresEngine engine;
        engine.SetFile(bench.file);
        TMeasureTemplates templates;
        templates.SetFile(bench.file, true);
        QList<Measure *> measures;
        for (TMeasures *library : templates.measures)
            measures.append(Items(library->items));
        QList<Measure *> qualified;
        TMeasureQualificationResults results;
        engine.GetListOfPrequalifiedMeasures(measures, qualified, results);
        benchmark::DoNotOptimize(qualified.size());
    }
}
BENCHMARK(BM_PrequalificationAloneOf300MeasuresOn500Items)->Unit(benchmark::kMillisecond);

void BM_PresentOn500ItemsAnd300Measures(benchmark::State &state)
{
    ChecklistBenchCase bench(300, 500);
    for (auto _ : state) {
        // Making and destroying the dialog falls inside the loop, so both are measured along with
        // Present.
        TSubControllerExitCheckList dialog;
        dialog.Present(&bench.page);
        benchmark::DoNotOptimize(dialog.MissingDetailData().size());
    }
}
BENCHMARK(BM_PresentOn500ItemsAnd300Measures)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // The platform plugin is chosen when QApplication is made, so the variable has to be set
    // before that. A value given by the caller is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
