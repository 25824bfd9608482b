/*
 * Runs scripts and one changed-value rule on TExpressionEngine and checks the results together
 * with the log. The fixture adds a gas utility to the case's file and hands that file to the
 * engine; a helper wraps statements in a Calculate function, runs it and returns the value. The
 * tests of the editor path build an engine of their own, prime it and only then report a changed
 * value. A script error is both logged and thrown, while a broken rule text or an unknown property
 * name is only logged.
 */
#include "rules/expression_engine.h"

#include "model/json/program_expressions.h"
#include "platform/script/script_error.h"
#include "rules_case_fixture.h"

#include <gtest/gtest.h>

using namespace kirn;
using namespace rules_test;

namespace {

// Scripts run on an engine bound to the case's file, as rule-set evaluation binds it.
class ScriptHostTest : public RulesCase {
protected:
    ScriptHostTest()
    {
        auto *utility = new TIBF_Utility;
        utility->SetName(QStringLiteral("Main gas"));
        utility->SetFuelType(QStringLiteral("Gas"));
        // Usage stays unset, so the case that adds Cost and Usage expects 250.5 + 0 = 250.5.
        utility->SetCost(250.5);
        utility->Set_File(file);
        file->Utilities().append(utility);
        // CalculateScriptExpression takes no file, so the engine must have it before a script
        // reads Utilities.
        engine.FFileRef = file;
    }

    // Static and given its engine, so that a test can run a script on an engine whose lifetime it
    // controls. The empty changed property reaches the script as null.
    static script::Value calculateOn(TExpressionEngine &on, const QString &body)
    {
        ScriptExpression script;
        script.version = QStringLiteral("7");
        script.script = QStringLiteral("function Calculate(changedProperty): Variant;\nbegin\n") + body
            + QStringLiteral("\nend;");
        return on.CalculateScriptExpression(script, QString());
    }
    script::Value calculate(const QString &body) { return calculateOn(engine, body); }

    TExpressionEngine engine;
};

TEST_F(ScriptHostTest, ScriptsSeeThePublishedObjectsAndConstants)
{
    // Results are compared as text, so a script's flag reads True or False, not true or false as
    // in ResultToString. The first two constants lie above 2147483647 and would turn negative in a
    // signed 32-bit number. "+" adds numbers (valTrue + valFalse is 3) but joins texts. The
    // GetAreaNames case also shows that a body may read Result back after assigning it.
    const struct {
        const char *body;
        const char *result;
    } cases[] = {
        { "Result := VeltrinBrandGreen;", "4278229248" },
        { "Result := VeltrinActiveYellow;", "4294965196" },
        { "Result := CPDFAnnotationCheckmark;", "checkmark" },
        { "Result := CRecommnededInstallationStateInstalledFailed;", "2" },
        { "Result := hisRecovered;", "13" },
        { "Result := hisInspected;", "6" },
        { "Result := valTrue + valFalse;", "3" },
        { "Result := valIsEmpty;", "-1" },
        { "Result := valAlways;", "10" },
        { "Result := DynamicUIConfiguration.isEnabledPhotoButton;", "True" },
        { "Result := Utilities.items.Count;", "1" },
        { "Result := Utilities.items[0].Name + ' ' + Utilities.items[0].FuelType;", "Main gas Gas" },
        { "Result := Utilities.items[0].Cost + Utilities.items[0].Usage;", "250.5" },
        { "Result := KIRN.GetAreaNames; Result := Result[0];", "Hall" },
        { "Result := TVeltrinStringList.CreateList.Count;", "0" },
        { "Result := TDataAccessorUtility.Create.Cost;", "0" },
        { "Result := TJSONPDFAnnotation.Create.linkedImageIndex;", "0" },
        { "Result := JSONAuditStepStateData.Create.isVisible;", "False" },
    };
    for (const auto &c : cases)
        EXPECT_EQ(calculate(QString::fromLatin1(c.body)).toString(), QString::fromLatin1(c.result)) << c.body;
}

TEST_F(ScriptHostTest, RoutinesThatReachFilesAreGone)
{
    // The valid assignment in front shows that a value already in Result does not hide the error
    // of the call after it.
    for (const char *call : { "WriteLn('x');", "AssignFile(Result, 'x');", "Result := EOF(Result);" }) {
        EXPECT_THROW(calculate(QStringLiteral("Result := 1; ") + QString::fromLatin1(call)), script::ScriptError)
            << call;
        // Read inside the loop, so that each call has to leave a message of its own.
        EXPECT_TRUE(StoreFolder::contains(folder.takeLog(), QStringLiteral("Scripter error => "))) << call;
    }
}

TEST_F(ScriptHostTest, CalculateGetsTheChangedPropertyAndLogsTheVersion)
{
    ScriptExpression script;
    script.version = QStringLiteral("7");
    script.script
        = QStringLiteral("function Calculate(changedProperty): Variant;\nbegin\n"
                         "  if VarIsNull(changedProperty) then Result := 'none' else Result := changedProperty;\nend;");
    // An empty QString arrives as null, not as an empty text, which is why VarIsNull takes the
    // first branch.
    EXPECT_EQ(engine.CalculateScriptExpression(script, QString()).toString(), QStringLiteral("none"));
    EXPECT_EQ(engine.CalculateScriptExpression(script, QStringLiteral("Watts")).toString(), QStringLiteral("Watts"));
    const QStringList log = folder.takeLog();
    EXPECT_TRUE(StoreFolder::contains(log, QStringLiteral("Execute script version: 7, changedProperty is null")));
    EXPECT_TRUE(StoreFolder::contains(log, QStringLiteral("Execute script version: 7, changedProperty is \"Watts\"")));
    // With no script text there is nothing to run: the result is null and no error is raised.
    script.script.clear();
    EXPECT_TRUE(engine.CalculateScriptExpression(script, QString()).isNull());
}

TEST_F(ScriptHostTest, AnEngineThatRanScriptsKeepsTheUiConfigurationOnlyWithADeviceState)
{
    {
        // This engine has the file but runs no script, so it must not mention the device state.
        // The inner scope destroys it before the log is read, which includes anything logged on
        // destruction.
        TExpressionEngine quiet;
        quiet.FFileRef = file;
    }
    EXPECT_FALSE(StoreFolder::contains(folder.takeLog(), QStringLiteral("device state")));
    {
        TExpressionEngine scripted;
        scripted.FFileRef = file;
        calculateOn(scripted, QStringLiteral("Result := 1;"));
    }
    EXPECT_TRUE(StoreFolder::contains(folder.takeLog(),
        QStringLiteral(
            "TExpressionEngine: file F-1 has no device state entry; its dynamic user-interface configuration "
            "is not kept")));
}

TEST_F(ScriptHostTest, ThePrimedEditorEngineEvaluatesChangedValuesFromItsDictionary)
{
    // The rule stores Watts * 2 in the item as TotalWatts; in this item Watts is F1 and TotalWatts
    // is F2.
    item->SetSExpressions(1,
        RuleSet(QStringLiteral("evaluateOnItemInfoPropertyChange"),
            QStringLiteral("\"isStoreResultInItem\":true,\"_expressions\":[{\"_operator\":\"*\","
                           "\"resultStoragePropertyName\":\"TotalWatts\",\"_operand1\":{\"_type\":\"variable\","
                           "\"_variable\":\"Watts\"},\"_operand2\":{\"_type\":\"literal\",\"_literal\":\"2\"}}]")));
    TExpressionEngine editorEngine;
    // Priming has to come first, because the later calls bring just one property and its new
    // value.
    editorEngine.SetupHandleOnItemInfoPropertyChange(file, area, item, nullptr, nullptr, QString());
    EXPECT_TRUE(item->F(2).isNull()); // priming evaluates nothing

    TModifiedProperties written;
    // 50 is passed while the item still holds 32: the expected 50 * 2 = 100 proves that the passed
    // value is used, since the item's own would give 64.
    editorEngine.HandleOnItemInfoPropertyChangeNoCF(
        file, area, item, nullptr, QStringLiteral("Watts"), Value::number(50), written);
    EXPECT_EQ(item->F(2), Nullable<double>(100.0));
    EXPECT_EQ(item->F(1), Nullable<double>(32.0)); // the object itself was not changed here
    // Written properties are reported by column, F2, not by the name TotalWatts that the rule
    // uses.
    EXPECT_EQ(written, TModifiedProperties { column("F2") });

    // A name outside the mapping is logged and leaves the earlier result of 100 in place.
    editorEngine.HandleOnItemInfoPropertyChangeNoCF(
        file, area, item, nullptr, QStringLiteral("Nonsense"), Value::number(1), written);
    EXPECT_TRUE(StoreFolder::contains(folder.takeLog(),
        QStringLiteral("TExpressionEngine.HandleOnItemInfoPropertyChangeNoCF: unknown property name: Nonsense")));
    EXPECT_EQ(item->F(2), Nullable<double>(100.0));
}

TEST_F(ScriptHostTest, PrimingWithARuleTextThatIsNoJsonLogsInsteadOfRaising)
{
    // The text breaks off after the colon, so parsing fails; the editor must survive that, hence a
    // log entry instead of an exception.
    item->SetSExpressions(1, QStringLiteral("{\"evaluateOnItemInfoPropertyChange\":"));
    TExpressionEngine editorEngine;
    EXPECT_NO_THROW(editorEngine.SetupHandleOnItemInfoPropertyChange(file, area, item, nullptr, nullptr, QString()));
    EXPECT_TRUE(StoreFolder::contains(
        folder.takeLog(), QStringLiteral("TExpressionEngine.SetupHandleOnItemInfoPropertyChange exception ")));
}

} // namespace
