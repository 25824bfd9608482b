// A lighting item in a real local store, shown in the generated editor inside a scroll box: a
// class mapping with one column of every kind of editor, a program that permits and orders the
// columns and validates "Watts", named operating schedules, and the program's value lists.
#pragma once

#include "app/file_state_marks.h"
#include "composition/program_composition.h"
#include "fixtures/case_store.h"
#include "fixtures/class_mapping_definitions.h"
#include "fixtures/qt_print.h"
#include "fixtures/recording_dialogs.h"
#include "model/area_item_class_mappings.h"
#include "model/area_item_permissions.h"
#include "model/editor_adapter.h"
#include "model/ibf_operating_schedule.h"
#include "model/ibf_program.h"
#include "screens/editors/default_view_controller.h"
#include "screens/editors/generated_editor_adapter.h"
#include "screens/editors/layout_generator.h"
#include "screens/editors/layout_line.h"
#include "screens/editors/layout_strategy_one_column.h"

#include <QProcess>
#include <QScrollArea>
#include <QTest>

#include <gtest/gtest.h>

namespace kirn {

// Sets up a saved one-item file for each test and gives access to the form drawn for it. The
// constructor stores mappings, program, file and item in that order and makes program and file
// current, but draws no form; showEditor then creates the controller that fills parent. settle,
// strategy, adapter and editorOf reach through that controller, so they need showEditor first.
// storedColumn goes round the model and reads the item back from the database file.
class EditorCase : public testing::Test {
protected:
    EditorCase()
    {
        // The type names tie each list together: they have to be the same here, in the column that
        // uses the list and in SetValueListValues below.
        StoreValueListMappings(cases.manager(),
            { { QStringLiteral("ZAZ_VL_Mounting"), QStringLiteral("StringValue"), QStringLiteral("string") },
                { QStringLiteral("ZAZ_VL_BallastFactor"), QStringLiteral("FloatValue"), QStringLiteral("double") } });
        // Each entry pairs a storage column with the name the form uses: F1 is "Watts", so SetF(1,
        // 32.0) further down gives Watts 32. The last string lists the groups in order; Remark's
        // group, "Unlisted", is not among them.
        StoreMappingModule(cases.manager(), QStringLiteral("Lighting"),
            { { "LED", QStringLiteral("ZAZ_AreaItem"),
                { { "S100_1", "Lamp", "string", "", false, {}, {}, "Lamp" },
                    { "F1", "Watts", "double", "", false, {}, {}, "Lamp" },
                    { "I1", "Lamps per Fixture", "int32", "", false, {}, {}, "Lamp" },
                    { "B1", "Dimmable", "boolean", "", false, {}, {}, "Lamp" },
                    { "S100_2", "Mounting", "string", "ZAZ_VL_Mounting", false, {}, {}, "Lamp" },
                    { "F3", "Ballast Factor", "double", "ZAZ_VL_BallastFactor", true, {}, {}, "Lamp" },
                    { "F4", "Total Watts", "double", "", false, true, {}, "Lamp" },
                    { "F2", "Unit Cost", "double", "", false, {}, {}, "Financial" },
                    { "Operating_Schedule", "Operating_Schedule", "OperatingSchedule", "", false, {}, {}, "Schedule" },
                    { "LastModifiedDate", "Installed On", "date", "", false, {}, {}, "Schedule" },
                    { "S100_3", "Secret", "string", "", false, {}, {}, "Lamp" },
                    { "S100_4", "Remark", "string", "", false, {}, {}, "Unlisted" } },
                false, "Lamp,Schedule,Financial" } });
        RebuildClassMappings(cases.manager());

        program = new TIBF_Program;
        // Every column but "Secret", in an order of the program's own; Watts must be above 0.
        program->SetModulePermissions(QStringLiteral(R"({"areaItemProperties":[
            {"typeName":"LED","propertyName":"Watts","validator":{"validateOnExisting":true,"validateOnRecommended":true,
              "validator":{"_operator":">","_operand1":{"_type":"variable","_variable":"Watts"},
                           "_operand2":{"_type":"literal","_literal":"0"}}}},
            {"typeName":"LED","propertyName":"Lamp"},
            {"typeName":"LED","propertyName":"Lamps per Fixture"},
            {"typeName":"LED","propertyName":"Mounting"},
            {"typeName":"LED","propertyName":"Ballast Factor"},
            {"typeName":"LED","propertyName":"Dimmable"},
            {"typeName":"LED","propertyName":"Total Watts"},
            {"typeName":"LED","propertyName":"Unit Cost"},
            {"typeName":"LED","propertyName":"Operating_Schedule"},
            {"typeName":"LED","propertyName":"Installed On"},
            {"typeName":"LED","propertyName":"Remark"}]})"));
        // The class name has to agree with the mapping's "LED", the typeName in the permissions
        // and the item's class identifier.
        program->SetClassIdentifiers(QStringLiteral(R"({"items":["LED"]})"));
        // Neither list is given in sorted order, and "pendant" alone starts in lower case, so
        // sorting or reordering shows in a test.
        program->SetValueListValues(QStringLiteral(
            R"({"items":[{"ValueListTypeName":"ZAZ_VL_Mounting","Values":["Surface","pendant","Recessed"]},)"
            R"({"ValueListTypeName":"ZAZ_VL_BallastFactor","Values":["1.2","0.88","1"]}]})"));

        file = cases.newFile();
        file->Set_Program(program);
        // The hours count a year of 364 days: 12 x 364 = 4368 and 24 x 364 = 8736.
        for (const auto &[name, hours] :
            { std::pair { "On for 12 hours per day", 4368.0 }, std::pair { "On for 24 hours per day", 8736.0 } }) {
            auto *schedule = new TIBF_OperatingSchedule;
            schedule->SetName(QString::fromUtf8(name));
            schedule->SetHoursPerYear(hours);
            schedule->Set_File(file);
            file->Operating_Schedules().append(schedule);
        }
        area = cases.newArea(file, QStringLiteral("Warehouse"));
        item = cases.newItem(area, QStringLiteral("LED high bay"));
        item->SetClassIdentifier(QStringLiteral("LED"));
        item->SetS100(1, QStringLiteral("T8 tube"));
        item->SetF(1, 32.0);
        item->SetS100(2, QStringLiteral("Recessed"));
        // The item holds hours, not a schedule: 8736 matches "On for 24 hours per day" by value.
        item->SetOperating_Schedule(8736.0);
        cases.manager().Save(program);
        cases.app.SaveAnchor();
        cases.app.SetCurrentProgram(program);
        cases.app.SetCurrentFile(file);
        AddFileToFileStateList(file);

        host.resize(900, 700);
        host.setWidgetResizable(true);
        parent = new QWidget;
        // The scroll area takes ownership of parent, so nothing here deletes it.
        host.setWidget(parent);
    }

    ~EditorCase() override
    {
        // Reset by hand so that the controller goes before the current file is cleared; member
        // destruction would come only after that.
        controller.reset();
        cases.app.SetCurrentFile(nullptr);
    }

    // Shows the item's form; rules run after edits when evaluate.
    void showEditor(bool evaluate = false, QComboBox *groups = nullptr, bool viewMode = false)
    {
        // The flag is passed inverted. On a second call the assignment destroys the former
        // controller before CreateView fills the same parent again.
        controller = std::make_unique<TDefaultViewController>(!evaluate);
        controller->SetBusinessObject(item, false, nullptr, nullptr, QString());
        controller->CreateView(parent, groups, viewMode, false);
        settle();
    }

    // Lets the deferred refresh run.
    void settle()
    {
        // Ten rounds of 5 ms, about 50 ms in all, ending early once nothing is pending. A refresh
        // still pending after that raises no failure here.
        for (int i = 0; i < 10 && strategy().IsDeferredUpdatePending(); ++i)
            QTest::qWait(5);
        QCoreApplication::processEvents();
    }

    TLayoutStrategyOneColumn &strategy()
    {
        // The cast is unchecked and holds only while the generator's strategy is the one-column
        // one.
        return static_cast<TLayoutStrategyOneColumn &>(controller->LayoutGenerator().Strategy());
    }
    GeneratedEditorAdapter &adapter() { return *controller->LayoutGenerator().GetBOEditorAdapter(); }
    // The editor of the line with that mapped name; none when the form has no such line.
    template <typename T = QWidget> T *editorOf(const char *name)
    {
        TBOEditorAdpaterItem *binding = adapter().FindByPropertyName(QString::fromUtf8(name));
        // Null also when the line exists but its editor is not a T.
        return binding ? qobject_cast<T *>(binding->editor) : nullptr;
    }
    QWidget *lineOf(const char *name) { return parent->findChild<EditorLine *>(QString::fromUtf8(name)); }

    // The committed column of the item as the store file holds it, through the sqlite3 tool.
    QString storedColumn(const QString &expression)
    {
        // Saved first, so that the separate process finds the item's latest values in the file.
        cases.app.SaveAnchor();
        QProcess sqlite;
        // The expression goes into the SELECT as it stands, so a SQL function call works as well
        // as a bare column. The row is found by the name set in the constructor; a renamed item
        // gives no row.
        sqlite.start(QStringLiteral("sqlite3"),
            { cases.folder.databaseFile(),
                QStringLiteral("SELECT %1 FROM ZAZ_AREA_ITEM WHERE NAME = 'LED high bay'").arg(expression) });
        sqlite.waitForFinished(30000);
        // Error text is appended, so a failed query shows its message in the comparison. A NULL
        // column, no matching row and a tool that did not start all give an empty string.
        return QString::fromUtf8(sqlite.readAllStandardOutput()).trimmed()
            + QString::fromUtf8(sqlite.readAllStandardError()).trimmed();
    }

    // Declared first and so destroyed last: composition is built on its app, and the controller,
    // declared last, goes before everything it shows.
    CaseStore cases;
    ProgramComposition composition { cases.app };
    RecordingDialogs dialogs;
    TIBF_Program *program = nullptr;
    TIBF_File *file = nullptr;
    TIBF_Area *area = nullptr;
    TIBF_AreaItem *item = nullptr;
    QScrollArea host;
    QWidget *parent = nullptr;
    std::unique_ptr<TDefaultViewController> controller;
};

} // namespace kirn
