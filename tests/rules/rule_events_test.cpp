/*
 * Runs rule sets through the event handlers of TExpressionEngine and checks what they store, log,
 * answer and show. Small helpers assemble the rule JSON, which goes either into the program's
 * rules or into the item's own numbered expression slots. A handler is then called with the
 * fixture's file, area and item, and the test looks at the item's columns, the list of written
 * properties and the log taken from the folder. The later tests also cover when an event commits
 * the store and how scripts that hit a limit are reported.
 */
#include "rules/expression_engine.h"

#include "app/file_state_marks.h"
#include "app/shown_script_states.h"
#include "app/vo_application.h"
#include "fixtures/qt_print.h"
#include "fixtures/recording_dialogs.h"
#include "fixtures/rules/short_script_events.h"
#include "model/json/json_marshaller.h"
#include "model/vo_settings.h"
#include "rules_case_fixture.h"

#include <QElapsedTimer>

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace kirn;
using namespace rules_test;

namespace {

// Event flags that RuleSet puts on a rule set. A handler runs only the sets flagged for its own
// event, so the flag chosen here decides whether a rule takes part at all.
const QString kAdd = QStringLiteral("evaluateOnAddToArea");
const QString kComplete = QStringLiteral("evaluateOnIsCompleteQuery");

// Builds one expression as JSON. The operands go in as raw JSON, so they must come from the
// operand helpers below, while the operator and the storage name are quoted without escaping. The
// markers are not in parameter order: %1 is the operator and %2 the storage name. The single arg
// call with several strings replaces them in one pass, so a percent sign inside an operand is left
// alone.
QString Tree(const char *storage, const char *op, const QString &operand1, const QString &operand2)
{
    return QStringLiteral(
        "{\"_operator\":\"%1\",\"resultStoragePropertyName\":\"%2\",\"_operand1\":%3,\"_operand2\":%4}")
        .arg(QString::fromLatin1(op), QString::fromLatin1(storage), operand1, operand2);
}

// The key is not escaped, so it must not contain quotes or backslashes. VarOperand("Watts") gives
// {"_type":"variable","_variable":"Watts"}.
QString VarOperand(const char *key)
{
    return QStringLiteral("{\"_type\":\"variable\",\"_variable\":\"%1\"}").arg(QString::fromLatin1(key));
}

// Literals are JSON strings even when they stand for numbers: LitOperand("10") still multiplies
// Watts by ten in the test below.
QString LitOperand(const char *literal)
{
    return QStringLiteral("{\"_type\":\"literal\",\"_literal\":\"%1\"}").arg(QString::fromLatin1(literal));
}

// The index of the first log line at or after `from` that contains the text; -1 when none.
qsizetype indexOf(const QStringList &log, const QString &text, qsizetype from = 0)
{
    // The line at `from` is searched as well, so a caller who needs a strictly later line has to
    // compare the two indexes, as the tests do with EXPECT_GT.
    for (qsizetype i = from; i < log.size(); ++i) {
        if (log.at(i).contains(text))
            return i;
    }
    return -1;
}

using RuleEventsTest = RulesCase;

// Five program rule sets run in list order: a tree, a script, a script that does not parse, one
// for another event, and a tree that depends on what the script wrote. The broken one must not
// stop the last.
TEST_F(RuleEventsTest, ItemAddStoresTreeAndScriptResultsAndReportsThemInRuleSetOrder)
{
    // The class is spelled "led" here and "LED" in the next set, and isExisting is true here and
    // false there. Both sets are expected to apply to the same added item.
    const QString trees = RuleSet(kAdd,
        QStringLiteral(
            "\"classIdentifier\":\"led\",\"isExisting\":true,\"isStoreResultInItem\":true,\"_expressions\":[%1]")
            .arg(Tree("TotalWatts", "*", VarOperand("Watts"), LitOperand("10"))));
    // This script has two effects: it sets Watts as it runs, then returns a text that is stored as
    // Label.
    const QString script = RuleSet(kAdd,
        QStringLiteral("\"classIdentifier\":\"LED\",\"isExisting\":false,\"isStoreResultInItem\":true,"
                       "\"_scriptExpressions\":[%1]")
            .arg(ScriptRule(QStringLiteral("Label"),
                { QStringLiteral("function Calculate(changedProperty): Variant;"), QStringLiteral("begin"),
                    QStringLiteral("  KIRN.SetProperty('Watts', 40);"),
                    QStringLiteral("  Result := 'Lamp ' + KIRN.GetProperty('Lamp');"), QStringLiteral("end;") })));
    const QString broken = RuleSet(kAdd,
        QStringLiteral("\"classIdentifier\":\"LED\",\"isStoreResultInItem\":true,\"_scriptExpressions\":[%1]")
            .arg(ScriptRule(QStringLiteral("Label"),
                { QStringLiteral("function Calculate(changedProperty): Variant;"), QStringLiteral("begin"),
                    QStringLiteral("  Result := 1 +;"), QStringLiteral("end;") })));
    // The literal "never" appears in no other rule, so its absence from the log shows that this
    // set did not run.
    const QString otherEvent = RuleSet(QStringLiteral("evaluateOnItemInfoOpen"),
        QStringLiteral("\"classIdentifier\":\"LED\",\"isStoreResultInItem\":true,\"_expressions\":[%1]")
            .arg(Tree("Label", "=", LitOperand("never"), LitOperand("x"))));
    // Each rule set reads the item afresh: Watts is 40 after the script wrote it.
    const QString later = RuleSet(kAdd,
        QStringLiteral("\"classIdentifier\":\"LED\",\"isStoreResultInItem\":true,\"_expressions\":[%1]")
            .arg(Tree("Summary", "+", VarOperand("Watts"), LitOperand("1"))));
    setProgramRules(QStringLiteral("[%1,%2,%3,%4,%5]").arg(trees, script, broken, otherEvent, later));

    TModifiedProperties written { column("S100_50") }; // the event replaces whatever the list held
    EXPECT_EQ(TExpressionEngine::HandleOnItemAdd(file, area, item, nullptr, written), QString());

    // The list follows the order of writing: F2 for TotalWatts, F1 for Watts set inside the
    // script, S100_2 for the Label that script returned, S8000_1 for Summary. F1 comes before
    // S100_2 because the script writes it before its own result is stored.
    const TModifiedProperties expected { column("F2"), column("F1"), column("S100_2"), column("S8000_1") };
    EXPECT_EQ(written, expected);
    // TotalWatts is worked out before the script runs, from the original Watts of 32: 32 * 10 =
    // 320. Summary comes after it and gives 40 + 1 = 41.
    EXPECT_EQ(item->F(2), Nullable<double>(320.0));
    EXPECT_EQ(item->F(1), Nullable<double>(40.0));
    EXPECT_EQ(item->S100(2), Nullable<QString>(QStringLiteral("Lamp T8")));
    EXPECT_EQ(item->S8000(1), Nullable<QString>(QStringLiteral("41")));

    const QStringList log = folder.takeLog();
    const qsizetype first
        = indexOf(log, QStringLiteral("TExpressionEngine.HandleOnAddAreaItem result: {\"TotalWatts\":\"320\"}"));
    EXPECT_GE(first, 0);
    // Searching on from the first hit ties the log order to the rule set order, and the searches
    // for the error and the exception are chained in the same way.
    const qsizetype second
        = indexOf(log, QStringLiteral("TExpressionEngine.HandleOnAddAreaItem result: {\"Label\":\"Lamp T8\"}"), first);
    EXPECT_GT(second, first);
    EXPECT_GE(indexOf(log, QStringLiteral("KIRN.SetProperty('Watts', 40) => success.")), 0);
    // The syntax error: message with line and column, the line, "In script:" and the numbered source.
    const qsizetype error = indexOf(log, QStringLiteral("Scripter error => "), second);
    // This has to be an ASSERT, since the lines after it index the log relative to this position.
    ASSERT_GT(error, second);
    EXPECT_TRUE(log.at(error).contains(QStringLiteral(" in line 3, col "))) << log.at(error).toStdString();
    EXPECT_TRUE(log.at(error + 1).endsWith(QStringLiteral("  Result := 1 +;"))) << log.at(error + 1).toStdString();
    EXPECT_TRUE(log.at(error + 2).endsWith(QStringLiteral("In script:")));
    EXPECT_TRUE(log.at(error + 3).endsWith(QStringLiteral("1: function Calculate(changedProperty): Variant;")));
    EXPECT_TRUE(log.at(error + 5).endsWith(QStringLiteral("3:   Result := 1 +;")));
    const qsizetype exception = indexOf(log, QStringLiteral("TExpressionEngine.HandleOnAddAreaItem exception "), error);
    EXPECT_GT(exception, error);
    EXPECT_TRUE(log.at(exception).contains(QStringLiteral("in expression: {")));
    // The next rule set still ran; the one for another event left no line.
    EXPECT_GT(indexOf(log, QStringLiteral("result: {\"Summary\":\"41\"}"), exception), exception);
    EXPECT_EQ(indexOf(log, QStringLiteral("never")), -1);
}

TEST_F(RuleEventsTest, ResultTextsEscapeQuotesSoThatStoredResultsStayJson)
{
    // With isJSONResult the results of the tree and the script are gathered in one object under
    // Summary. The script's storage name is already escaped for JSON and stands for Quote "q",
    // whereas the script lines are passed with bare quotes and a bare backslash. The "=" tree
    // passes on the value of Lamp and does not compare.
    const QString wrapped = RuleSet(kAdd,
        QStringLiteral("\"isJSONResult\":true,\"jsonResultPropertyName\":\"Summary\",\"isStoreResultInItem\":true,"
                       "\"_expressions\":[%1],\"_scriptExpressions\":[%2]")
            .arg(Tree("Lamp", "=", VarOperand("Lamp"), LitOperand("")),
                ScriptRule(QStringLiteral("Quote \\\"q\\\""),
                    { QStringLiteral("function Calculate(changedProperty): Variant;"), QStringLiteral("begin"),
                        QStringLiteral("  Result := 'say \"hi\" \\ ok';"), QStringLiteral("end;") })));
    item->SetSExpressions(1, wrapped);
    TModifiedProperties written;
    TExpressionEngine::HandleOnItemAdd(file, area, item, nullptr, written);

    // Only the gathering property is written; the two single results get no columns of their own.
    ASSERT_EQ(written, TModifiedProperties { column("S8000_1") });
    const QString stored = item->S8000(1).valueOrDefault();
    // The stored text is a bare member, "Summary":{...}, so it needs outer braces before it can be
    // parsed. An unescaped quote in a result would make this parse fail.
    const OrderedJson json = TextToJson(QLatin1Char('{') + stored + QLatin1Char('}'));
    EXPECT_EQ(json["Summary"]["Lamp"], "T8");
    EXPECT_EQ(json["Summary"]["Quote \"q\""], "say \"hi\" \\ ok");
}

// A rule text that cannot be parsed must not throw out of the handler. The failure goes to the
// log, and the caller gets an empty list.
TEST_F(RuleEventsTest, RuleTextsThatAreNotJsonEndTheEventWithItsNeutralResult)
{
    item->SetSExpressions(1, QStringLiteral("{not json"));
    TModifiedProperties written { column("F1") };
    EXPECT_NO_THROW(TExpressionEngine::HandleOnItemAdd(file, area, item, nullptr, written));
    EXPECT_TRUE(written.isEmpty());
    EXPECT_TRUE(
        StoreFolder::contains(folder.takeLog(), QStringLiteral("TExpressionEngine.HandleOnAddAreaItem exception ")));
    // The broken text is still in the slot. The neutral answer of this query is true, so
    // unreadable rules do not make an object count as incomplete.
    EXPECT_TRUE(TExpressionEngine::HandleOnIsCompleteQuery(file, area, item, nullptr));
}

// With no item the list is still cleared, so a caller never sees F1 left over from before, and the
// completeness query answers true. Both handlers log the missing data under their own name.
TEST_F(RuleEventsTest, MissingObjectLogsAndGivesAnEmptyList)
{
    TModifiedProperties written { column("F1") };
    TExpressionEngine::HandleOnBeforeItemDeleting(file, area, nullptr, nullptr, written);
    EXPECT_TRUE(written.isEmpty());
    EXPECT_TRUE(TExpressionEngine::HandleOnIsCompleteQuery(file, area, nullptr, nullptr));
    const QStringList log = folder.takeLog();
    EXPECT_TRUE(
        StoreFolder::contains(log, QStringLiteral("TExpressionEngine.HandleOnBeforeItemDeleting missing data")));
    EXPECT_TRUE(StoreFolder::contains(log, QStringLiteral("TExpressionEngine.HandleOnIsCompleteQuery missing data")));
}

// The "?" tree yields its second operand when the first one is true, so Label receives "deleting"
// only if the handler exposes Internal.IsDeleting to the rules.
TEST_F(RuleEventsTest, BeforeDeletingRulesSeeTheDeletionFlag)
{
    item->SetSExpressions(1,
        RuleSet(QStringLiteral("evaluateOnBeforeItemDeleting"),
            QStringLiteral("\"isStoreResultInItem\":true,\"_expressions\":[%1]")
                .arg(Tree("Label", "?", VarOperand("Internal.IsDeleting"), LitOperand("deleting")))));
    TModifiedProperties written;
    TExpressionEngine::HandleOnBeforeItemDeleting(file, area, item, nullptr, written);
    EXPECT_EQ(item->S100(2), Nullable<QString>(QStringLiteral("deleting")));
    // The rule set is not flagged for adding, so nothing runs. The list is reused from the call
    // above, which checks that the handler empties it and does not append.
    TExpressionEngine::HandleOnItemAdd(file, area, item, nullptr, written);
    EXPECT_TRUE(written.isEmpty());
}

// One completeness scenario. The entries of ruleSets go into the item's expression slots in order,
// starting at slot 1.
struct CompletenessCase {
    const char *name;
    QStringList ruleSets;
    bool expected;
    const char *logged; // a line the query writes
};

// Puts all bodies into one rule set, one script rule per body. A body is a single string with
// newlines, split here because ScriptRule takes a list of lines.
QString completenessRule(const QStringList &scriptBodies)
{
    QStringList scripts;
    for (const QString &body : scriptBodies)
        scripts << ScriptRule(QStringLiteral("Label"), body.split(QLatin1Char('\n')));
    return RuleSet(kComplete, QStringLiteral("\"_scriptExpressions\":[%1]").arg(scripts.join(QLatin1Char(','))));
}

// Has Calculate but no IsComplete, so the query finds nothing to call in it and falls back to
// true.
const QString kNoIsComplete
    = QStringLiteral("function Calculate(changedProperty): Variant;\nbegin\n  Result := 1;\nend;");
const QString kIncomplete = QStringLiteral("function IsComplete: Boolean;\nbegin\n  Result := False;\nend;");
// The trailing underscore keeps this script apart from kComplete, which is the event flag.
const QString kComplete_ = QStringLiteral("function IsComplete: Boolean;\nbegin\n  Result := True;\nend;");

class CompletenessTest : public RulesCase, public testing::WithParamInterface<CompletenessCase> { };

TEST_P(CompletenessTest, AnswersAsTheFlaggedRuleSetsSay)
{
    // Slots count from 1 while the list counts from 0, hence i + 1.
    for (int i = 0; i < GetParam().ruleSets.size(); ++i)
        item->SetSExpressions(i + 1, GetParam().ruleSets.at(i));
    EXPECT_EQ(TExpressionEngine::HandleOnIsCompleteQuery(file, area, item, nullptr), GetParam().expected);
    EXPECT_TRUE(StoreFolder::contains(folder.takeLog(), QString::fromLatin1(GetParam().logged)));
}

// One false decides the query, whether it comes from a later script of the same set or from an
// earlier set that is followed by a true. A script without IsComplete leaves the answer at true,
// and so does a rule set flagged for another event.
INSTANTIATE_TEST_SUITE_P(Rules, CompletenessTest,
    testing::Values(
        CompletenessCase { "no IsComplete routine", { completenessRule({ kNoIsComplete }) }, true,
            "CalculateIsQueryCompleteExpression has no implementation for IsComplete. Returning true as completeness "
            "value by default." },
        CompletenessCase { "only the second script answers", { completenessRule({ kNoIsComplete, kIncomplete }) },
            false, "TExpressionEngine.HandleOnIsCompleteQuery result: False" },
        CompletenessCase { "a later true does not restore the answer",
            { completenessRule({ kIncomplete }), completenessRule({ kComplete_ }) }, false,
            "TExpressionEngine.HandleOnIsCompleteQuery result: False" },
        CompletenessCase { "no rule set flagged for the query",
            { RuleSet(kAdd, QStringLiteral("\"_expressions\":[]")) }, true,
            "TExpressionEngine.HandleOnIsCompleteQuery result: True" }),
    [](const testing::TestParamInfo<CompletenessCase> &info) {
        // GoogleTest accepts only letters, digits and underscores in these names, so spaces are
        // replaced: "no IsComplete routine" becomes no_IsComplete_routine. A new case needs a name
        // that is unique and has no other punctuation.
        return QString::fromLatin1(info.param.name).replace(QLatin1Char(' '), QLatin1Char('_')).toStdString();
    });

// Differs from the last case above: there a rule set exists but is not flagged, and a result line
// is logged; here the item has none, and the query answers true without that line.
TEST_F(RuleEventsTest, AnObjectWithoutRuleSetsIsCompleteWithoutAResultLine)
{
    EXPECT_TRUE(TExpressionEngine::HandleOnIsCompleteQuery(file, area, item, nullptr));
    EXPECT_FALSE(StoreFolder::contains(folder.takeLog(), QStringLiteral("HandleOnIsCompleteQuery result")));
}

// The engine of an event commits the store when it goes only if its scripts changed the file's
// global script properties; the user-interface configuration they change is worked out to lay the
// screens out, shown and not stored. A pending change of another object shows whether it
// committed.
TEST_F(RuleEventsTest, AnEventCommitsOnlyWhenItsScriptsChangedGlobalPropertiesAndShowsItsConfiguration)
{
    TVOApplication application;
    auto *settings = new TVOSettings;
    application.StartupObject().settingsObject = settings;
    manager().Save(settings);
    // Commits the setup before the first step, so that the saved settings are not still pending
    // when the steps look for commits.
    manager().Flush();
    // Registers the file's state object, which the lookup after the loop needs to find.
    AddFileToFileStateList(file);

    const struct {
        const char *name;
        const char *body; // of the item-added script; empty for a rule set of trees only
        bool commits;
    } steps[] = {
        { "trees only", "", false },
        // The defaults a script reads into an empty configuration are no change of it.
        { "first script: the device state has no configuration yet", "Result := 1;", false },
        { "a script that changes nothing", "Result := 1;", false },
        { "the configuration changed", "DynamicUIConfiguration.isEnabledPhotoButton := False;\nResult := 1;", false },
        { "the same configuration again", "DynamicUIConfiguration.isEnabledPhotoButton := False;\nResult := 1;",
            false },
        { "a global property set", "KIRN.GlobalPropertySet('Visits', 1);\nResult := 1;", true },
        { "the same global property again", "KIRN.GlobalPropertySet('Visits', 1);\nResult := 1;", false },
        { "a global property changed", "KIRN.GlobalPropertySet('Visits', 2);\nResult := 1;", true },
    };
    int round = 0;
    for (const auto &step : steps) {
        const QString body = QString::fromLatin1(step.body);
        // An empty body gives a rule set with a tree only. Any other body is wrapped in a
        // Calculate function, so it must assign Result itself.
        const QString members = body.isEmpty()
            ? QStringLiteral("\"_expressions\":[%1]").arg(Tree("Label", "=", LitOperand("x"), LitOperand("x")))
            : QStringLiteral("\"_scriptExpressions\":[%1]")
                  .arg(ScriptRule(QStringLiteral("Label"),
                      QStringList {
                          QStringLiteral("function Calculate(changedProperty): Variant;"), QStringLiteral("begin") }
                          + body.split(QLatin1Char('\n')) + QStringList { QStringLiteral("end;") }));
        item->SetSExpressions(1, RuleSet(kAdd, members));
        // Each round uses a new name, Hall 1, Hall 2 and so on, so the area really has a pending
        // change when the event starts.
        area->SetName(QStringLiteral("Hall %1").arg(++round));
        TModifiedProperties written;
        TExpressionEngine::HandleOnItemAdd(file, area, item, nullptr, written);
        // The area counts as unchanged again only if the event committed the store. Setting Visits
        // to 1 commits, setting it to 1 again does not, and setting it to 2 does.
        EXPECT_EQ(!manager().IsObjectChanged(area), step.commits) << step.name;
    }

    const TVOFileState *state = FindFileStateObjectForFile(file);
    ASSERT_NE(state, nullptr);
    EXPECT_TRUE(state->DynamicUIConfiguration().isNull()) << "the configuration is not stored";
    const QJsonObject configuration = QJsonDocument::fromJson(ShownDynamicUIConfiguration(*state).toUtf8()).object();
    // Checked first because a missing key would also read as false, and the next line would then
    // pass for the wrong reason.
    ASSERT_TRUE(configuration.contains(QStringLiteral("isEnabledPhotoButton")));
    EXPECT_FALSE(configuration.value(QStringLiteral("isEnabledPhotoButton")).toBool());
    // The last step set Visits to 2, and the stored properties hold the value as quoted text.
    EXPECT_TRUE(file->GlobalScriptProperties().valueOrDefault().contains(QStringLiteral("\"2\"")))
        << file->GlobalScriptProperties().valueOrDefault().toStdString();
}

// Rule scripts that a bound stops: the event's scripts share one budget (a looping one spends it,
// and the next scripts of the event stop at once) while its trees still run, and the person is told
// once, with the item's name, why.
TEST_F(RuleEventsTest, StoppedScriptsOfOneEventShareItsBudgetAndAreSaidOnceNamingTheItem)
{
    RecordingDialogs dialogs;
    // Only the loop meets the time budget. The recursions meet their own bound: their event budget
    // is one no machine reaches first, however loaded, and each call keeps its own five seconds.
    const struct {
        const char *name;
        QStringList lines;
        QStringList limitsLogged; // any of them: the build decides whether depth or stack comes first
        // The reason as it reads inside the message to the user, where it follows "was stopped
        // because it".
        QString said;
        qint64 budgetMilliseconds;
    } cases[] = {
        { "endless loop",
            { QStringLiteral("function Calculate(changedProperty): Variant;"), QStringLiteral("begin"),
                QStringLiteral("  while True do ;"), QStringLiteral("end;") },
            { QStringLiteral("Script time limit exceeded (300 ms)") }, QStringLiteral("took longer than 0.3 seconds"),
            300 },
        { "endless recursion",
            { QStringLiteral("function Down(n: Integer): Integer;"), QStringLiteral("begin"),
                QStringLiteral("  Result := Down(n + 1);"), QStringLiteral("end;"),
                QStringLiteral("function Calculate(changedProperty): Variant;"), QStringLiteral("begin"),
                QStringLiteral("  Result := Down(0);"), QStringLiteral("end;") },
            { QStringLiteral("Script call depth limit exceeded"), QStringLiteral("Script stack limit exceeded") },
            QStringLiteral("called itself too many times"), 600'000 },
    };
    for (const auto &c : cases) {
        // Created anew in each round, so every case runs under its own event budget.
        const ShortScriptEvents budget(c.budgetMilliseconds);
        const QString hostile = RuleSet(kAdd,
            QStringLiteral("\"classIdentifier\":\"LED\",\"isStoreResultInItem\":true,\"_scriptExpressions\":[%1]")
                .arg(ScriptRule(QStringLiteral("Label"), c.lines)));
        const QString tree = RuleSet(kAdd,
            QStringLiteral("\"classIdentifier\":\"LED\",\"isStoreResultInItem\":true,\"_expressions\":[%1]")
                .arg(Tree("Summary", "+", VarOperand("Watts"), LitOperand("1"))));
        // %1 stands in three places and one arg call fills them all, giving script, tree, script,
        // script. The tree after the first stopped script shows that trees still run.
        setProgramRules(QStringLiteral("[%1,%2,%1,%1]").arg(hostile, tree));
        // Both cases expect the same Summary, so it is cleared first; otherwise the value from the
        // first case could hide a tree that did not run in the second.
        item->SetS8000(1, QString());
        dialogs.texts.clear();
        folder.takeLog();

        QElapsedTimer clock;
        clock.start();
        TModifiedProperties written;
        TExpressionEngine::HandleOnItemAdd(file, area, item, nullptr, written);
        // Each loop on its own would run five seconds: the three end at the event's deadline.
        if (c.budgetMilliseconds < 1000) {
            // The limit is far above the 300 ms budget to allow for a slow machine, yet below the
            // five seconds that even a single loop would take without the shared deadline.
            EXPECT_LT(clock.elapsed(), 3000) << c.name;
        }

        // Watts is 32 and no script completed, so the tree gives 32 + 1 = 33. Summary is then also
        // the only column in the written list.
        EXPECT_EQ(item->S8000(1), Nullable<QString>(QStringLiteral("33"))) << c.name;
        EXPECT_EQ(written, TModifiedProperties { column("S8000_1") }) << c.name;
        const QStringList log = folder.takeLog();
        qsizetype stops = 0;
        for (const QString &line : log) {
            // Each match adds one, whichever of the allowed limits was met, so the three copies of
            // the script must add up to three stops.
            for (const QString &limit : c.limitsLogged)
                stops += line.contains(QStringLiteral("Scripter error => ") + limit);
        }
        EXPECT_EQ(stops, 3) << c.name;
        // Three stops must lead to a single dialog. This is an ASSERT because the next check reads
        // the first text.
        ASSERT_EQ(dialogs.texts.size(), 1) << c.name;
        EXPECT_EQ(dialogs.texts.at(0),
            QStringLiteral("The program's script for \"LED tube\" was stopped because it %1. What it shows may be "
                           "missing or out of date; please tell the program's administrator.")
                .arg(c.said))
            << c.name;
        // The log has to carry the same sentence the user saw, after its own prefix.
        EXPECT_GE(indexOf(log, QStringLiteral("Scripts stopped: ") + dialogs.texts.at(0)), 0) << c.name;
    }
}

} // namespace
