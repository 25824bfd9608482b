// One item-added event on a file of 500 area items (10 areas of 50) whose program has five rule
// sets for the item's class: two expression trees (one of them importing the complete file data)
// and three scripts. Measured after a first call, as the inventory screen calls it each time the
// user adds an item. Baseline in the same process: the same five rule sets evaluated on one engine
// that is already prepared (data set up, script host made), the bare work of the rules; and, for
// scale, one tree evaluation on that engine.
#include "app/file_state_marks.h"
#include "app/vo_application.h"
#include "helpers/log.h"
#include "model/area_item_class_mappings.h"
#include "model/credential_store.h"
#include "model/ibf_class_mapping.h"
#include "model/ibf_file.h"
#include "model/ibf_user_extension.h"
#include "model/json/program_expressions.h"
#include "model/local_database.h"
#include "model/vo_settings.h"
#include "rules/expression_engine.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

#include <benchmark/benchmark.h>

using namespace kirn;

namespace {

// Every benchmark here works on one Case, built on first use, which owns the store, the
// application object and the filled file. The JSON from programRules goes into the file's program,
// and GetItemSEpressions or HandleOnItemAdd picks the rule sets that apply to the chosen item. The
// baselines keep one TExpressionEngine for all their iterations, while itemAdded goes through the
// static handler. The Case must be complete before rules are evaluated, because its constructor
// also installs the global store, the credential store and the class mappings that the property
// names depend on.
constexpr int kAreas = 10;
constexpr int kItemsPerArea = 50;

// The members land between the last comma and the closing brace, so they must be a non-empty list
// of JSON pairs without outer braces or a leading comma. Script rule sets pass through here too,
// which gives all five the same class and flags.
QString treeRuleSet(const QString &members)
{
    return QStringLiteral(R"({"evaluateOnAddToArea":true,"evaluateOnFTSiteAssessmentData":true,)"
                          R"("classIdentifier":"LED","isExisting":true,"isStoreResultInItem":true,%1})")
        .arg(members);
}

QString scriptRuleSet(const QString &storage, const QString &body)
{
    // The doubled backslash leaves a backslash and an n in the text, and the JSON parser later
    // turns that pair into a line break. A real line break or a bare double quote in the body
    // would break the JSON string, so the scripts quote with single quotes.
    QString script
        = QStringLiteral("function Calculate(changedProperty): Variant;\\nbegin\\n") + body + QStringLiteral("\\nend;");
    // Both values go into one arg call, which replaces the marks in a single pass. With two
    // chained calls, a percent mark followed by a digit in the first value could be replaced by
    // the second.
    return treeRuleSet(QStringLiteral(R"("_scriptExpressions":[{"version":"1","resultStoragePropertyName":"%1",)"
                                      R"("script":"%2"}])")
                           .arg(storage, script));
}

QString programRules()
{
    // The order matters: BM_BaselineOneTree takes entry 0 and reads its _expressions, so the first
    // rule set has to stay a tree. Each resultStoragePropertyName needs a column of that name in
    // the mapping that Case builds.
    const QStringList ruleSets = {
        treeRuleSet(QStringLiteral(
            R"("importBasicFileData":true,"_expressions":[{"_operator":"*","resultStoragePropertyName":"TotalWatts",)"
            R"("_operand1":{"_type":"variable","_variable":"Watts"},"_operand2":{"_type":"variable","_variable":"Quantity"}}])")),
        treeRuleSet(QStringLiteral(
            R"("importCompleteFileData":true,"_expressions":[{"_operator":"/","resultStoragePropertyName":"AnnualKWh",)"
            R"("_operand1":{"_type":"expression","_expression":{"_operator":"*","_operand1":{"_type":"variable",)"
            R"("_variable":"Watts"},"_operand2":{"_type":"literal","_literal":"8760"}}},)"
            R"("_operand2":{"_type":"literal","_literal":"1000"}}])")),
        scriptRuleSet(QStringLiteral("DoubleWatts"), QStringLiteral("  Result := KIRN.GetProperty('Watts') * 2;")),
        scriptRuleSet(QStringLiteral("Label"),
            QStringLiteral("  Result := KIRN.GetProperty('File.ZIP') + '-' + KIRN.GetProperty('Lamp');")),
        scriptRuleSet(QStringLiteral("Score"),
            QStringLiteral("  Result := 0;\\n  if KIRN.GetProperty('Dimmable') then Result := 1;\\n"
                           "  Result := Result + Utilities.items.Count;")),
    };
    return QStringLiteral(R"({"items":[)") + ruleSets.join(QLatin1Char(',')) + QStringLiteral("]}");
}

// A store in a temporary folder with the application object, its settings row, the lighting
// mapping and one site-assessment file of 500 items that has a device state.
struct Case {
    // Declared first and so destroyed last, which keeps the folder in place until the database in
    // it has been closed.
    QTemporaryDir documents;
    std::unique_ptr<TLocalDatabase> store;
    std::unique_ptr<TVOApplication> application;
    InMemoryCredentialStore credentials;
    // These three point into the object graph built by the constructor. Case never deletes them,
    // and they must not be used once the store is gone.
    TIBF_File *file = nullptr;
    TIBF_Area *area = nullptr;
    TIBF_AreaItem *item = nullptr;

    Case()
    {
        // The kirndir entry names the temporary folder. The file has to be written before the log
        // and the store are set up, as both receive this folder as a config location.
        QFile config(QDir(documents.path()).filePath(QStringLiteral("config.xml")));
        if (!config.open(QIODevice::WriteOnly | QIODevice::Text))
            qFatal("cannot write config.xml");
        // The unnamed stream flushes its buffer when it is destroyed at the end of this statement,
        // so the text has reached the file before close.
        QTextStream(&config) << "[user]\nkirndir=" << documents.path() << "\n";
        config.close();
        LogSetup logSetup;
        logSetup.configLocations = { documents.path(), QString() };
        logSetup.debuggerSink = [](const QString &) {};
        InitializeLog(logSetup);
        // The installed pointer refers to a member of this object, so the destructor has to
        // uninstall it before the member goes away.
        InstallCredentialStore(&credentials);
        LocalDatabaseSetup setup;
        setup.configLocations = logSetup.configLocations;
        setup.applicationTitle = QStringLiteral("KIRN");
        store = std::make_unique<TLocalDatabase>(setup);
        // TVOApplication takes no store as an argument, so the global is set before the object is
        // made.
        objectStore = store.get();
        application = std::make_unique<TVOApplication>();
        auto *settings = new TVOSettings;
        settings->SetUserID(QStringLiteral("U-1"));
        application->StartupObject().settingsObject = settings;
        application->StartupObject().anchorObject = new TIBF_UserExtension;
        manager().Save(settings);
        manager().Save(application->StartupObject().anchorObject);

        auto *module = new TIBF_AreaItemClassMappingModule;
        module->SetMappingModule(QStringLiteral("Lighting"));
        auto *mapping = new TIBF_AreaItemClassMapping;
        mapping->SetClassIdentifier(QStringLiteral("LED"));
        mapping->SetTargetType(QStringLiteral("ZAZ_AreaItem"));
        // Each row ties a storage slot to the name that the rules use. The numbers must agree with
        // the setters below: SetS100(1) fills Lamp, SetF(1) Watts, SetF(3) Quantity and SetB(1)
        // Dimmable.
        const struct {
            const char *column;
            const char *name;
            const char *type;
        } columns[] = { { "S100_1", "Lamp", "string" }, { "S100_2", "Label", "string" }, { "F1", "Watts", "double" },
            { "F2", "TotalWatts", "double" }, { "F3", "Quantity", "double" }, { "F4", "AnnualKWh", "double" },
            { "F5", "DoubleWatts", "double" }, { "F6", "Score", "double" }, { "B1", "Dimmable", "boolean" } };
        for (const auto &c : columns) {
            auto *property = new TIBF_MappingProperty;
            property->SetColumnName(QString::fromLatin1(c.column));
            property->SetName(QString::fromLatin1(c.name));
            property->SetDataType(QString::fromLatin1(c.type));
            mapping->Properties().append(property);
        }
        module->ClassMappings().append(mapping);
        manager().Save(module);
        // The mapping is flushed first, so that its rows are in the store when the class mappings
        // are rebuilt through the manager.
        manager().Flush();
        RebuildClassMappings(manager());

        auto *program = new TIBF_Program;
        program->SetAreaItemScripts(programRules());
        file = new TIBF_File;
        file->SetFileID(QStringLiteral("F-1"));
        file->SetFileType(TEnumFileType::SiteAssessmentData);
        file->Set_Program(program);
        auto *client = new TIBF_ClientInfo;
        client->SetZip(QStringLiteral("12345"));
        file->SetClientInfo(client);
        auto *utility = new TIBF_Utility;
        utility->SetName(QStringLiteral("Power"));
        utility->SetFuelType(QStringLiteral("Electricity"));
        // Both ends of the link are set by hand, the back pointer here and the parent's list in
        // the next line. Areas and items below follow the same pattern.
        utility->Set_File(file);
        file->Utilities().append(utility);
        for (int a = 0; a < kAreas; ++a) {
            auto *newArea = new TIBF_Area;
            newArea->SetName(QStringLiteral("Area %1").arg(a));
            newArea->Set_File(file);
            file->Areas().append(newArea);
            for (int i = 0; i < kItemsPerArea; ++i) {
                auto *newItem = new TIBF_AreaItem;
                newItem->SetClassIdentifier(QStringLiteral("LED"));
                newItem->SetName(QStringLiteral("LED %1").arg(i));
                // The values repeat at different rates: twelve lamp texts T0 to T11, Watts from 10
                // to 59, quantities 1 to 4, and every second item dimmable.
                newItem->SetS100(1, QStringLiteral("T%1").arg(i % 12));
                newItem->SetF(1, 10.0 + i);
                newItem->SetF(3, double(1 + i % 4));
                newItem->SetB(1, i % 2 == 0);
                newItem->SetArea(newArea);
                newArea->AreaItems().append(newItem);
            }
        }
        // With 10 areas of 50 this picks area 5 and item 25, which has Watts 35, Quantity 2, Lamp
        // T1 and is not dimmable. The rules then give TotalWatts 35 * 2 = 70, AnnualKWh 35 * 8760
        // / 1000 = 306.6, DoubleWatts 70, Label 12345-T1 and Score 0 + 1 utility = 1.
        area = file->Areas().at(kAreas / 2);
        item = area->AreaItems().at(kItemsPerArea / 2);
        application->StartupObject().anchorObject->TransferFiles().append(file);
        manager().Save(program);
        manager().Save(file);
        manager().Flush();
        AddFileToFileStateList(file);
    }

    ~Case()
    {
        // The application object goes first because it works on the store, and the global is
        // cleared before the store is destroyed, so that it never points to a dead one.
        application.reset();
        objectStore = nullptr;
        store.reset();
        InstallCredentialStore(nullptr);
        FinalizeLog();
    }

    TVeltrinObjectManager &manager() { return *store->ObjectManager(); }
};

Case &theCase()
{
    // The library calls a benchmark function several times while it settles the iteration count.
    // The static keeps the 500 items from being built again, and its first use falls after main
    // has made the QApplication.
    static Case instance;
    return instance;
}

void itemAdded(Case &c)
{
    // A fresh list for each call makes the size check below count this call's results alone.
    TModifiedProperties written;
    TExpressionEngine::HandleOnItemAdd(c.file, c.area, c.item, nullptr, written);
    // Each rule set stores one result, so another count means that a rule was skipped or failed.
    // Stopping here prevents a time for less work from being reported as the event's cost.
    if (written.size() != 5)
        qFatal("the five rule sets did not all write");
    benchmark::DoNotOptimize(written.data());
}

// The same five rule sets on one engine that has set everything up already.
void BM_BaselineFiveRuleSetsOnAPreparedEngine(benchmark::State &state)
{
    Case &c = theCase();
    const auto ruleSets = TExpressionEngine::GetItemSEpressions(c.item, c.file);
    TExpressionEngine engine;
    const auto evaluateAll = [&] {
        for (const auto &exs : ruleSets->items) {
            TModifiedProperties written;
            engine.CalculateExpressions(
                *exs, c.file, c.area, c.item, nullptr, written, nullptr, QString(), false, QString(), false, false);
            benchmark::DoNotOptimize(written.data());
        }
    };
    // This untimed round makes the engine load its data and create the script host, so the loop
    // below measures evaluation alone.
    evaluateAll();
    for (auto _ : state)
        evaluateAll();
}
BENCHMARK(BM_BaselineFiveRuleSetsOnAPreparedEngine)->Unit(benchmark::kMicrosecond);

// One tree, on the same prepared engine: the smallest unit of rule work.
void BM_BaselineOneTree(benchmark::State &state)
{
    Case &c = theCase();
    const auto ruleSets = TExpressionEngine::GetItemSEpressions(c.item, c.file);
    TExpressionEngine engine;
    TModifiedProperties written;
    // CalculateExpressionInternal receives nothing but the tree, so this call has to give the
    // engine its file, area and item first.
    engine.CalculateExpressions(*ruleSets->items.at(0), c.file, c.area, c.item, nullptr, written, nullptr, QString(),
        false, QString(), true, false);
    // The pointer belongs to ruleSets, which must stay alive through the loop. The tree is Watts *
    // Quantity, 35 * 2 = 70 for the chosen item.
    const Expression *tree = ruleSets->items.at(0)->_expressions.at(0);
    for (auto _ : state) {
        const TResult value = engine.CalculateExpressionInternal(tree);
        benchmark::DoNotOptimize(value.valueDouble);
    }
}
BENCHMARK(BM_BaselineOneTree)->Unit(benchmark::kMicrosecond);

// The event as the inventory screen raises it: a temporary engine per call.
void BM_ItemAddedEvent(benchmark::State &state)
{
    Case &c = theCase();
    itemAdded(c); // the first call
    for (auto _ : state)
        itemAdded(c);
}
BENCHMARK(BM_ItemAddedEvent)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    // Qt chooses its platform plugin while QApplication is constructed, so the variable must be
    // set before that. The offscreen plugin lets the program run without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
