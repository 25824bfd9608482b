// The generated editor of a 190-property item (8 groups, 20 value lists) on a real store: how long
// the form takes to be made, refreshed once and drawn, and how long one keystroke takes with its
// deferred refresh (validation, a property-change rule, visibility). Baselines in the same
// process: a hand-made form of the same lines of labels and edits, and a keystroke in a plain edit.
#include "composition/program_composition.h"
#include "fixtures/case_store.h"
#include "fixtures/class_mapping_definitions.h"
#include "model/area_item_class_mappings.h"
#include "model/ibf_program.h"
#include "screens/editors/default_view_controller.h"
#include "screens/editors/generated_editor_adapter.h"
#include "screens/editors/layout_generator.h"
#include "screens/editors/layout_strategy_one_column.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QTest>
#include <QVBoxLayout>

#include <benchmark/benchmark.h>

using namespace kirn;

namespace {

// The groups must not be zero, as they divide the property index below, and the value lists must
// stay at 50 or fewer, because only the first 50 columns are texts.
constexpr int kGroups = 8;
constexpr int kValueLists = 20;
constexpr int kWidth = 900;
constexpr int kHeight = 700;

// One property of the item: the column that stores it, such as F1, the name that rules refer to,
// such as Number 1, and its data type.
struct Column {
    QString column;
    QString name;
    QString dataType;
};

// 50 texts, 70 numbers, 20 whole numbers and 50 check boxes; the first 20 texts have value lists.
std::vector<Column> Columns()
{
    // The order counts, because the case below deals out groups and value lists by index. Index 0
    // is Text 1, index 50 is Number 1 and index 120 is Count 1.
    std::vector<Column> columns;
    for (int i = 1; i <= 50; ++i)
        columns.push_back(
            { QStringLiteral("S100_%1").arg(i), QStringLiteral("Text %1").arg(i), QStringLiteral("string") });
    for (int i = 1; i <= 70; ++i)
        columns.push_back(
            { QStringLiteral("F%1").arg(i), QStringLiteral("Number %1").arg(i), QStringLiteral("double") });
    for (int i = 1; i <= 20; ++i)
        columns.push_back({ QStringLiteral("I%1").arg(i), QStringLiteral("Count %1").arg(i), QStringLiteral("int32") });
    for (int i = 1; i <= 50; ++i)
        columns.push_back(
            { QStringLiteral("B%1").arg(i), QStringLiteral("Flag %1").arg(i), QStringLiteral("boolean") });
    return columns;
}

struct EditorBenchCase {
    CaseStore cases;
    ProgramComposition composition { cases.app };
    TIBF_AreaItem *item = nullptr;

    EditorBenchCase()
    {
        TVeltrinObjectManager &manager = cases.manager();
        QStringList groups;
        for (int g = 0; g < kGroups; ++g)
            groups << QStringLiteral("Group %1").arg(g + 1);
        auto *module = new TIBF_AreaItemClassMappingModule;
        module->SetMappingModule(QStringLiteral("Big"));
        auto *mapping = new TIBF_AreaItemClassMapping;
        mapping->SetClassIdentifier(QStringLiteral("BIG"));
        mapping->SetTargetType(QStringLiteral("ZAZ_AreaItem"));
        mapping->SetDisplayGroups(groups.join(QLatin1Char(',')));
        const std::vector<Column> columns = Columns();
        QStringList lists;
        for (size_t i = 0; i < columns.size(); ++i) {
            auto *property = new TIBF_MappingProperty;
            property->SetColumnName(columns[i].column);
            property->SetName(columns[i].name);
            property->SetDataType(columns[i].dataType);
            // Goes round the groups, so neighbouring properties land in different ones: Number 1,
            // at index 50, goes to Group 3 and Number 2 to Group 4. With 190 properties the first
            // six groups get 24 lines and the last two 23.
            property->SetDisplayGroup(groups.at(int(i) % kGroups));
            // Text 1 to Text 20 get the lists ZAZ_VL_0 to ZAZ_VL_19. The same name links the
            // property, the stored list mapping and the entry with the values in the program, so
            // it has to be the same in all three.
            if (int(i) < kValueLists) {
                const QString list = QStringLiteral("ZAZ_VL_%1").arg(i);
                property->SetValueListClassType(list);
                auto *listMapping = new TIBF_ValueListMapping;
                listMapping->SetClassIdentifier(list);
                listMapping->SetColumnName(QStringLiteral("StringValue"));
                listMapping->SetDataType(QStringLiteral("string"));
                manager.Save(listMapping);
                QStringList values;
                for (int v = 0; v < 12; ++v)
                    values << QStringLiteral("\"Choice %1\"").arg(v);
                lists << QStringLiteral(R"({"ValueListTypeName":"%1","Values":[%2]})")
                             .arg(list, values.join(QLatin1Char(',')));
            }
            mapping->Properties().append(property);
        }
        module->ClassMappings().append(mapping);
        manager.Save(module);
        manager.Flush();
        // Comes after the module and the list mappings were saved and flushed, so that they are in
        // the manager the rebuild works from.
        RebuildClassMappings(manager);

        auto *program = new TIBF_Program;
        program->SetValueListValues(QStringLiteral(R"({"items":[%1]})").arg(lists.join(QLatin1Char(','))));
        // When a property changes, Number 2 becomes twice Number 1. The stored Number 1 is 1.5,
        // which gives 3, the value Number 2 is filled with below as well.
        program->SetAreaItemScripts(QStringLiteral(
            R"({"items":[{"evaluateOnItemInfoPropertyChange":true,"evaluateOnFTSiteAssessmentData":true,"classIdentifier":"BIG",)"
            R"("isStoreResultInItem":true,"_expressions":[{"_operator":"*","resultStoragePropertyName":"Number 2",)"
            R"("_operand1":{"_type":"variable","_variable":"Number 1"},"_operand2":{"_type":"literal","_literal":"2"}}]}]})"));
        TIBF_File *file = cases.newFile();
        file->Set_Program(program);
        TIBF_Area *area = cases.newArea(file, QStringLiteral("Plant"));
        item = cases.newItem(area, QStringLiteral("Big item"));
        item->SetClassIdentifier(QStringLiteral("BIG"));
        // i % 12 stays within Choice 0 to Choice 11, so Text 1 to Text 20 each hold a value of
        // their list; Text 12 gets Choice 0.
        for (int i = 1; i <= 50; ++i)
            item->SetS100(i, QStringLiteral("Choice %1").arg(i % 12));
        for (int i = 1; i <= 70; ++i)
            item->SetF(i, i * 1.5);
        manager.Save(program);
        cases.app.SaveAnchor();
        cases.app.SetCurrentProgram(program);
        cases.app.SetCurrentFile(file);
    }
    ~EditorBenchCase() { cases.app.SetCurrentFile(nullptr); }
};

// Made on the first call, when main already has its application, and shared by both editor
// benchmarks. What the keystroke benchmark writes into the item therefore stays there.
EditorBenchCase &theCase()
{
    static EditorBenchCase instance;
    return instance;
}

// Paints the visible part straight into the image, so the drawing is done within the call and does
// not wait for a paint event.
void Draw(QScrollArea &host, QImage &image)
{
    host.viewport()->render(&image);
    benchmark::DoNotOptimize(image.constBits());
}

// A hand-made form of the same 190 lines: a label and an edit showing a text each.
void BM_BaselinePlainFormShown(benchmark::State &state)
{
    QImage image(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        // The host takes ownership of the form in setWidget and deletes it at the end of each
        // pass, so taking down the 190 lines is measured too.
        QScrollArea host;
        host.resize(kWidth, kHeight);
        host.setWidgetResizable(true);
        auto *parent = new QWidget;
        auto *lines = new QVBoxLayout(parent);
        for (const Column &column : Columns()) {
            auto *line = new QWidget(parent);
            auto *row = new QHBoxLayout(line);
            row->addWidget(new QLabel(column.name, line));
            row->addWidget(new QLineEdit(column.column, line));
            lines->addWidget(line);
        }
        host.setWidget(parent);
        host.show();
        Draw(host, image);
    }
}
BENCHMARK(BM_BaselinePlainFormShown)->Unit(benchmark::kMillisecond);

void BM_GeneratedEditorShown(benchmark::State &state)
{
    EditorBenchCase &c = theCase();
    QImage image(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QScrollArea host;
        host.resize(kWidth, kHeight);
        host.setWidgetResizable(true);
        auto *parent = new QWidget;
        host.setWidget(parent);
        TDefaultViewController controller(false);
        controller.SetBusinessObject(c.item, false, nullptr, nullptr, QString());
        controller.CreateView(parent, nullptr, false, true);
        // The refresh is called directly, since no event loop runs here to start it later. The
        // cast is unchecked: it holds only as long as the generator uses the one-column strategy.
        static_cast<TLayoutStrategyOneColumn &>(controller.LayoutGenerator().Strategy()).DeferredUpdateGroupStatus();
        host.show();
        Draw(host, image);
        state.PauseTiming();
        controller.FreeView();
        // Objects given to deleteLater go only when their event is delivered. With no event loop
        // running it is sent by hand, or they would pile up from pass to pass.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_GeneratedEditorShown)->Unit(benchmark::kMillisecond);

void BM_BaselinePlainKeystroke(benchmark::State &state)
{
    QLineEdit edit;
    edit.show();
    bool append = true;
    for (auto _ : state) {
        // A digit and a backspace take turns, so the text goes from empty to 1 and back and does
        // not grow with the number of passes.
        QTest::keyClick(&edit, append ? Qt::Key_1 : Qt::Key_Backspace);
        append = !append;
    }
}
BENCHMARK(BM_BaselinePlainKeystroke)->Unit(benchmark::kMicrosecond);

// One keystroke in "Number 1": the value is written and reported, then the refresh validates the
// lines, runs the rule that doubles it into "Number 2" and shows the result.
void BM_GeneratedEditorKeystrokeWithRefresh(benchmark::State &state)
{
    EditorBenchCase &c = theCase();
    QScrollArea host;
    host.resize(kWidth, kHeight);
    host.setWidgetResizable(true);
    auto *parent = new QWidget;
    host.setWidget(parent);
    TDefaultViewController controller(false);
    controller.SetBusinessObject(c.item, false, nullptr, nullptr, QString());
    controller.CreateView(parent, nullptr, false, true);
    auto &strategy = static_cast<TLayoutStrategyOneColumn &>(controller.LayoutGenerator().Strategy());
    strategy.DeferredUpdateGroupStatus();
    host.show();
    // Finds the editor by the name that Columns() gives the property, so a new name there must be
    // followed here and in the rule.
    QWidget *edit = strategy.BOEditorAdapter()->FindByPropertyName(QStringLiteral("Number 1"))->editor;
    bool append = true;
    for (auto _ : state) {
        QTest::keyClick(edit, append ? Qt::Key_1 : Qt::Key_Backspace);
        strategy.DeferredUpdateGroupStatus();
        append = !append;
    }
    // The view is freed while the host and its form still exist.
    controller.FreeView();
}
BENCHMARK(BM_GeneratedEditorKeystrokeWithRefresh)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    // QApplication reads this variable when it is made, so the default must be set first; it
    // applies only when the caller set none.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
