// The scripts of audit steps on the case's file: the state routine stores what it leaves in the
// to-do or in the file's audit-script data, the button routines hand back the navigation request
// a script left, and missing routines, missing scripts and failing scripts log and answer false.
#include "rules/expression_engine.h"

#include "app/file_state_marks.h"
#include "app/shown_script_states.h"
#include "app/vo_application.h"
#include "fixtures/recording_dialogs.h"
#include "fixtures/rules/short_script_events.h"
#include "model/ibf_to_do.h"
#include "model/json/audit_scripts.h"
#include "model/vo_settings.h"
#include "rules/data_accessor.h"
#include "rules_case_fixture.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace kirn;
using namespace rules_test;

namespace {

// Text that is no JSON gives a null document and so an empty object, and a lookup in that yields
// false, 0 or an empty text. A check that expects false therefore also passes when the key is
// missing altogether, which is why some tests look for the key or the log line as well.
QJsonObject parse(const QString &json)
{
    return QJsonDocument::fromJson(json.toUtf8()).object();
}

// An audit script enabled for site-assessment files, as the JSON a to-do keeps.
QString auditScriptJson(const QStringList &lines, const QString &title = QStringLiteral("Walk-through"))
{
    // Of the flags that say which file types a script runs on, this one alone is set, so a file of
    // another type leaves the step out. Version 4 and the identifier "walk" differ from those of
    // programScript, so a log line or an entry tells which of the two ran.
    QJsonObject script;
    script.insert(QStringLiteral("version"), QStringLiteral("4"));
    script.insert(QStringLiteral("order"), 2);
    script.insert(QStringLiteral("evaluateOnFTSiteAssessmentData"), true);
    // The lines become one JSON string with line breaks inside, so callers can list a script line
    // by line and the engine still gets a single text.
    script.insert(QStringLiteral("script"), lines.join(QLatin1Char('\n')));
    script.insert(QStringLiteral("title"), title);
    script.insert(QStringLiteral("scriptID"), QStringLiteral("walk"));
    return QString::fromUtf8(QJsonDocument(script).toJson(QJsonDocument::Compact));
}

// Gives each test a fresh file with one to-do on it. Scripts reach the engine by two routes, as
// JSON kept in this to-do or as an AuditScriptExpression passed in directly, and most tests
// compare what either route leaves in the stored data, the shown data, the log and the navigation
// request.
class AuditStepTest : public RulesCase {
protected:
    AuditStepTest()
    {
        // The to-do is tied to the file in both directions, by its backlink and by its place in
        // the file's list, before any test body runs. Its title is the text that the log and
        // dialog checks expect for the to-do route.
        toDo = new TIBF_ToDo;
        toDo->SetAuditStepTitle(QStringLiteral("Walk-through"));
        toDo->SetBacklink(file);
        file->ToDo().append(toDo);
    }

    // A program audit script with the given lines, as the dashboard reads it from the program.
    static AuditScriptExpression programScript(const QStringList &lines)
    {
        // Version, order, title and identifier all differ from the to-do's script, so an
        // expectation such as order 3 or title "Photos" can't be met by the wrong step.
        AuditScriptExpression script;
        script.version = QStringLiteral("9");
        script.order = 3;
        script.evaluateOnFTSiteAssessmentData = true;
        script.script = lines.join(QLatin1Char('\n'));
        script.title = QStringLiteral("Photos");
        script.scriptID = QStringLiteral("photos");
        return script;
    }

    // The entry of a script identifier in the file's audit-script data as stored, or as shown,
    // read as plain JSON.
    QJsonObject storedEntry(const QString &scriptID) const
    {
        // Reads what the file itself keeps. Use shownEntry for what a state routine worked out,
        // since that doesn't reach the stored text.
        return entryOf(file->AuditScriptData().valueOrDefault(), scriptID);
    }
    QJsonObject shownEntry(const QString &scriptID) const { return entryOf(ShownAuditScriptData(*file), scriptID); }
    static QJsonObject entryOf(const QString &data, const QString &scriptID)
    {
        // Data without an "items" array count as an empty list, so null or unreadable script data
        // end in the empty object below and not in a failure here.
        const QJsonArray items = parse(data).value(QStringLiteral("items")).toArray();
        for (const QJsonValue &item : items) {
            // The first entry with the identifier wins; a second one with the same identifier
            // would go unnoticed.
            if (item.toObject().value(QStringLiteral("scriptID")).toString() == scriptID)
                return item.toObject();
        }
        // An empty object stands for "no entry", so every check that expects true or a certain
        // text fails when the entry is missing.
        return {};
    }

    // Also held by the file's list, so tests change the step through this pointer and the file
    // sees the change at once.
    TIBF_ToDo *toDo = nullptr;
};

// The state a to-do step's routine works out is shown, not stored: the to-do keeps no state.
TEST_F(AuditStepTest, HandleStateShowsTheToDoStepStateAndStoresNone)
{
    // The script sets just two fields, which lets the checks below tell its own values from the
    // defaults. The ZIP comes from the file through KIRN, so 'ZIP ' + '12345' shows as "ZIP
    // 12345".
    toDo->SetAuditStepScript(auditScriptJson({ "procedure HandleState;", "begin", "  State.isCompleted := True;",
        "  State.rightButtonText := 'ZIP ' + KIRN.GetProperty('File.ZIP');", "end;" }));
    TExpressionEngine engine;
    // Steps run between the begin and end calls, and the begin call names the file whose
    // properties the scripts read.
    engine.BeginAuditScriptProcessing(file);
    engine.ProcessAuditStepObject(toDo);
    engine.EndAuditScriptProcessing();

    EXPECT_TRUE(toDo->AuditStepStateData().isNull());
    const QJsonObject state = parse(ShownAuditStepState(*toDo));
    EXPECT_TRUE(state.value(QStringLiteral("isCompleted")).toBool());
    EXPECT_EQ(state.value(QStringLiteral("rightButtonText")).toString(), QStringLiteral("ZIP 12345"));
    // What the script left alone keeps the state of a step that has not run yet.
    EXPECT_TRUE(state.value(QStringLiteral("isVisible")).toBool());
    // A missing key would read as false too; the log line "State.isEnabled = False" expected
    // further down shows that the value really is part of the state.
    EXPECT_FALSE(state.value(QStringLiteral("isEnabled")).toBool());
    EXPECT_EQ(state.value(QStringLiteral("infoButtonText")).toString(), QStringLiteral("Info..."));
    EXPECT_EQ(state.value(QStringLiteral("infoButtonGlyph")).toString(), QStringLiteral("q"));
    EXPECT_TRUE(file->AuditScriptData().isNull()) << "a to-do step keeps its state in the to-do only";

    const QStringList log = folder.takeLog();
    for (const char *line : { "Execute script version: 4",
             "TExpressionEngine.HandleAuditScriptState: state object: ", "State.isCompleted = True",
             "State.isEnabled = False", "State.isVisible = True", "State.isLeftButtonVisible = False",
             "State.isRightButtonVisible = True", "State.leftButtonText = ", "State.rightButtonText = ZIP 12345",
             "State.leftButtonGlyph = H", "State.rightButtonGlyph = H" })
        EXPECT_TRUE(StoreFolder::contains(log, QString::fromLatin1(line))) << line;
    // The log leaves this field out although the shown state has it, as the "Info..." check above
    // proves.
    EXPECT_FALSE(StoreFolder::contains(log, QStringLiteral("State.infoButtonText")));
}

// The states a program's routines work out are shown, from the stored data; the stored data stay
// as they were.
TEST_F(AuditStepTest, HandleStateShowsAProgramScriptsStateAndStoresNone)
{
    // The stored data know "walk" alone, so entries for "photos" and "notes" can come from nowhere
    // but the two routines run below.
    const QString stored = QStringLiteral(
        R"({"items":[{"order":1,"scriptID":"walk","detailText":"kept","html":"","stateData":{"isCompleted":true}}]})");
    file->SetAuditScriptData(stored);
    // The script reads one default and writes it to another field: rightButtonText starts as
    // "Open...", so leftButtonText must show "Open..." afterwards. This proves that State is
    // filled before the routine runs.
    const AuditScriptExpression enabling = programScript({ "procedure HandleState;", "begin",
        "  State.isEnabled := True;", "  State.leftButtonText := State.rightButtonText;", "end;" });
    // A second identifier is needed because entries are looked up by it; with "photos" on both
    // scripts, the results of the two routines couldn't be told apart.
    const AuditScriptExpression untouched = [this] {
        AuditScriptExpression script = programScript({ "procedure HandleState;", "begin", "end;" });
        script.scriptID = QStringLiteral("notes");
        return script;
    }();
    TExpressionEngine engine;
    engine.BeginAuditScriptProcessing(file);
    engine.ProcessAuditStepObject(enabling);
    // Both scripts run in one batch, so the checks also cover that showing the second state
    // doesn't push out the first.
    engine.ProcessAuditStepObject(untouched);
    engine.EndAuditScriptProcessing();

    // Compares the whole text, so even writing the same data back with its keys in another order
    // would fail here.
    EXPECT_EQ(file->AuditScriptData().valueOrDefault(), stored);
    const QJsonObject photos = shownEntry(QStringLiteral("photos"));
    // "photos" has no stored entry, so its order of 3 must have been taken over from the script.
    EXPECT_EQ(photos.value(QStringLiteral("order")).toInt(), 3);
    const QJsonObject photosState = photos.value(QStringLiteral("stateData")).toObject();
    EXPECT_TRUE(photosState.value(QStringLiteral("isEnabled")).toBool());
    EXPECT_EQ(photosState.value(QStringLiteral("leftButtonText")).toString(), QStringLiteral("Open..."));
    // A routine that leaves the state alone shows the default state.
    EXPECT_TRUE(shownEntry(QStringLiteral("notes"))
                    .value(QStringLiteral("stateData"))
                    .toObject()
                    .value(QStringLiteral("isVisible"))
                    .toBool());
    // Other scripts' entries are shown as they were stored.
    const QJsonObject walk = shownEntry(QStringLiteral("walk"));
    EXPECT_EQ(walk.value(QStringLiteral("detailText")).toString(), QStringLiteral("kept"));
    EXPECT_TRUE(walk.value(QStringLiteral("stateData")).toObject().value(QStringLiteral("isCompleted")).toBool());
    EXPECT_TRUE(StoreFolder::contains(folder.takeLog(), QStringLiteral("Execute script version: 9")));
}

TEST_F(AuditStepTest, AStateRoutineThatIsMissingOrFailsStoresNothing)
{
    // Each row gives a script and the log text it must cause. The run-time error row sets
    // isCompleted before StrToInt('x') fails, so it also proves that a half-finished state is
    // dropped.
    const struct {
        const char *name;
        QStringList lines;
        const char *logged;
    } cases[] = {
        { "missing routine", { "procedure Other;", "begin", "end;" },
            "TExpressionEngine.HandleAuditScriptState failed: procedure HandleState is not implemented" },
        { "run-time error",
            { "procedure HandleState;", "var n: Integer;", "begin", "  State.isCompleted := True;", "  n := 0;",
                "  n := StrToInt('x');", "end;" },
            "on step: Walk-through" },
        { "syntax error", { "procedure HandleState;", "begin", "  State.isCompleted := ;", "end;" },
            "on step: Walk-through" },
    };
    for (const auto &c : cases) {
        // Both stores are emptied for each row, so a null found afterwards speaks for this row's
        // script alone.
        toDo->SetAuditStepStateData(Nullable<QString>());
        toDo->SetAuditStepScript(auditScriptJson(c.lines));
        AuditScriptExpression program = programScript(c.lines);
        // The failing rows expect "on step: Walk-through" from both routes, so the program script
        // takes the to-do's title in place of its own "Photos".
        program.title = QStringLiteral("Walk-through");
        file->SetAuditScriptData(Nullable<QString>());
        {
            // The inner block destroys the engine before the checks, without a call to
            // EndAuditScriptProcessing, so the null checks also cover anything written while it is
            // torn down.
            TExpressionEngine engine;
            engine.BeginAuditScriptProcessing(file);
            engine.ProcessAuditStepObject(toDo);
            engine.ProcessAuditStepObject(program);
        }
        EXPECT_TRUE(toDo->AuditStepStateData().isNull()) << c.name;
        EXPECT_TRUE(file->AuditScriptData().isNull()) << c.name;
        const QStringList log = folder.takeLog();
        // One line from the to-do and one from the program script make 2. The last two rows expect
        // the same text, so the count also relies on takeLog emptying the log: otherwise the third
        // row would find 4.
        EXPECT_EQ(log.filter(QString::fromLatin1(c.logged)).size(), 2) << c.name;
        // The state object is logged once a routine has succeeded, so its absence shows that the
        // failed state was not taken further.
        EXPECT_FALSE(StoreFolder::contains(log, QStringLiteral("state object"))) << c.name;
    }
}

TEST_F(AuditStepTest, AToDoWhoseScriptIsNoJsonIsLoggedByTheBatch)
{
    // The text fails before there is any script to run. The engine must catch this itself: an
    // exception that got out of ProcessAuditStepObject would fail the test before the log is read.
    toDo->SetAuditStepScript(QStringLiteral("{not json"));
    TExpressionEngine engine;
    engine.BeginAuditScriptProcessing(file);
    engine.ProcessAuditStepObject(toDo);
    EXPECT_TRUE(StoreFolder::contains(
        folder.takeLog(), QStringLiteral("TExpressionEngine.ProcessAuditStepObject Exception: ")));
    EXPECT_TRUE(toDo->AuditStepStateData().isNull());
}

TEST_F(AuditStepTest, AClickHandsBackTheAreaTheScriptAskedToOpen)
{
    // The area is asked for as 'hall' while the file has "Hall", so the lookup has to ignore case
    // and hand back the stored spelling.
    toDo->SetAuditStepScript(auditScriptJson(
        { "procedure HandleClicked;", "begin", "  KIRN.OpenArea('hall');", "  State.isCompleted := True;", "end;" }));
    TDataAccessorOpenAction openAction;
    // Filled beforehand so that the empty name checked below proves the clearing; a fresh request
    // might be empty anyway.
    openAction.openItemName = QStringLiteral("left over");
    // True means that the script left a navigation request, not merely that it ran without an
    // error.
    EXPECT_TRUE(TExpressionEngine::HandleAuditScriptOnClicked(file, toDo, nullptr, openAction));
    EXPECT_EQ(openAction.openItemType, daotArea);
    EXPECT_EQ(openAction.openItemID, QStringLiteral("Hall")) << "the name as the area stores it";
    EXPECT_TRUE(openAction.openItemName.isEmpty()) << "the request is cleared on entry";
    // A click changes a to-do step's state only in its engine.
    EXPECT_TRUE(toDo->AuditStepStateData().isNull());
    // A script that set no global property leaves the file without any, not with an empty list.
    EXPECT_TRUE(file->GlobalScriptProperties().isNull());
}

TEST_F(AuditStepTest, AProgramScriptsClickKeepsItsDataAndANavigationlessClickAnswersFalse)
{
    // One script with two routines: the left click changes State without navigating, the info
    // click navigates. The same step thus gives both answers, depending on the routine called.
    const AuditScriptExpression script
        = programScript({ "procedure HandleClickedLeft;", "begin", "  State.isCompleted := True;", "end;",
            "procedure HandleClickedInfo;", "begin", "  KIRN.OpenArea('Hall');", "end;" });
    TDataAccessorOpenAction openAction;
    // The routine exists and runs, yet the answer is false because it asks for no navigation.
    // Callers can't tell this from a failure by the answer alone; the log tells them apart.
    EXPECT_FALSE(TExpressionEngine::HandleAuditScriptOnClickedLeft(file, nullptr, &script, openAction));
    // Unlike a state routine, a click on a program script writes to the file's stored data, so the
    // check that follows reads storedEntry and not shownEntry.
    EXPECT_EQ(openAction.openItemType, daotNone);
    // A first click of a program script made its entry; what the click set in State survives.
    EXPECT_TRUE(storedEntry(QStringLiteral("photos"))
                    .value(QStringLiteral("stateData"))
                    .toObject()
                    .value(QStringLiteral("isCompleted"))
                    .toBool());
    // Uses the same request object as the first click, which left it at daotNone, so the area
    // found next comes from this routine.
    EXPECT_TRUE(TExpressionEngine::HandleAuditScriptOnClickedInfo(file, nullptr, &script, openAction));
    EXPECT_EQ(openAction.openItemType, daotArea);
}

// The user-interface configuration a click's script changes lays the screens out: it is shown, and
// the device state keeps none.
TEST_F(AuditStepTest, AClickShowsTheScriptsUserInterfaceConfigurationAndStoresNone)
{
    TVOApplication application;
    auto *settings = new TVOSettings;
    application.StartupObject().settingsObject = settings;
    manager().Save(settings);
    manager().Flush();
    // The configuration belongs to the file's state object, so the file needs its entry in the
    // state list before the click; FindFileStateObjectForFile looks it up below.
    AddFileToFileStateList(file);
    toDo->SetAuditStepScript(auditScriptJson(
        { "procedure HandleClicked;", "begin", "  DynamicUIConfiguration.isEnabledPhotoButton := False;", "end;" }));
    TDataAccessorOpenAction openAction;
    // False again because the script navigates nowhere; its change to the configuration must take
    // effect all the same.
    EXPECT_FALSE(TExpressionEngine::HandleAuditScriptOnClicked(file, toDo, nullptr, openAction));
    const TVOFileState *state = FindFileStateObjectForFile(file);
    // Stops the test here if there is no state object, since the lines below dereference the
    // pointer.
    ASSERT_NE(state, nullptr);
    EXPECT_TRUE(state->DynamicUIConfiguration().isNull());
    const QJsonObject configuration = parse(ShownDynamicUIConfiguration(*state));
    // Must come before the value check: a missing key also reads as false, so without this the
    // next line would pass even if the script's change were lost.
    ASSERT_TRUE(configuration.contains(QStringLiteral("isEnabledPhotoButton")));
    EXPECT_FALSE(configuration.value(QStringLiteral("isEnabledPhotoButton")).toBool());
}

// A step's script that a bound stops is said to the person with the step's title and the reason in
// words, whether the step is a to-do of the file or a script of the program.
TEST_F(AuditStepTest, AClickThatABoundStopsIsSaidWithTheStepsTitleAndWhy)
{
    // Has to exist before the first click, as it collects the texts that would otherwise be shown
    // to the person.
    RecordingDialogs dialogs;
    // Only the loop meets the time budget; the others meet their own bound long before a full one.
    const struct {
        const char *name;
        QStringList body;
        QString why;
        // The time a script may run in this row. The loop gets 300 ms, which its message gives as
        // 0.3 seconds; the other rows keep the full budget, read while the table is built and so
        // before any row shortens it.
        qint64 budgetMilliseconds;
    } cases[] = {
        { "endless loop", { QStringLiteral("  while True do ;") }, QStringLiteral("took longer than 0.3 seconds"),
            300 },
        { "a text doubled without end",
            { QStringLiteral("  s := 'ab';"), QStringLiteral("  while True do"), QStringLiteral("    s := s + s;") },
            QStringLiteral("needed more memory than a script may use"), ScriptEvent::BudgetMilliseconds() },
        { "endless recursion", { QStringLiteral("  Down(0);") }, QStringLiteral("called itself too many times"),
            ScriptEvent::BudgetMilliseconds() },
    };
    // Both parts go in with a single arg call, so a percent sign in a title is not taken for the
    // second placeholder.
    const auto said = [](const QString &title, const QString &why) {
        return QStringLiteral("The program's script for \"%1\" was stopped because it %2. What it shows may be "
                              "missing or out of date; please tell the program's administrator.")
            .arg(title, why);
    };
    for (const auto &c : cases) {
        // Lives for one pass of the loop, so the row's budget covers both clicks and a new one is
        // set up for the next row.
        const ShortScriptEvents budget(c.budgetMilliseconds);
        // Every row gets the same frame, with its own lines put between begin and end. Down has no
        // end condition and is called by the recursion row alone; s is there for the doubling row,
        // where 'ab' grows to 4, 8, 16 characters and so on.
        const QStringList lines = QStringList { QStringLiteral("procedure Down(n: Integer);"), QStringLiteral("begin"),
            QStringLiteral("  Down(n + 1);"), QStringLiteral("end;"), QStringLiteral("procedure HandleClicked;"),
            QStringLiteral("var s: string;"), QStringLiteral("begin") }
            + c.body + QStringList { QStringLiteral("end;") };
        // The comparison below takes in the whole list, so texts of an earlier row would make it
        // fail.
        dialogs.texts.clear();
        TDataAccessorOpenAction openAction;
        toDo->SetAuditStepScript(auditScriptJson(lines));
        EXPECT_FALSE(TExpressionEngine::HandleAuditScriptOnClicked(file, toDo, nullptr, openAction)) << c.name;
        const AuditScriptExpression script = programScript(lines);
        EXPECT_FALSE(TExpressionEngine::HandleAuditScriptOnClicked(file, nullptr, &script, openAction)) << c.name;
        // Exactly two texts in click order: the to-do's title first, then the program script's. A
        // dialog shown twice or under the wrong title fails here.
        EXPECT_EQ(dialogs.texts,
            QStringList({ said(QStringLiteral("Walk-through"), c.why), said(QStringLiteral("Photos"), c.why) }))
            << c.name;
    }
}

using ClickEvent = bool (*)(TIBF_File *, TIBF_ToDo *, const AuditScriptExpression *, TDataAccessorOpenAction &);

TEST_F(AuditStepTest, ClicksWithoutFileScriptOrRoutineLogAndAnswerFalse)
{
    // Pairs each click event with its name in the log and the routine it looks for, so one set of
    // cases serves all three.
    const struct {
        ClickEvent event;
        const char *name;
        const char *routine;
    } events[] = {
        { &TExpressionEngine::HandleAuditScriptOnClicked, "HandleAuditScriptOnClicked", "HandleClicked" },
        { &TExpressionEngine::HandleAuditScriptOnClickedLeft, "HandleAuditScriptOnClickedLeft", "HandleClickedLeft" },
        { &TExpressionEngine::HandleAuditScriptOnClickedInfo, "HandleAuditScriptOnClickedInfo", "HandleClickedInfo" },
    };
    // Has a state routine but no click routine, so it is a usable script in which each of the
    // three events finds nothing to call.
    const AuditScriptExpression program = programScript({ "procedure HandleState;", "begin", "end;" });
    for (const auto &e : events) {
        const QString prefix = QStringLiteral("TExpressionEngine.") + QString::fromLatin1(e.name);
        TDataAccessorOpenAction openAction;
        struct Case {
            const char *name;
            TIBF_File *file;
            // Null and false differ: with null the to-do's script is still looked into and the
            // missing routine reported, while false ends the click as "no auditstep item or no
            // script".
            Nullable<bool> isAuditStep;
            Nullable<QString> script;
            bool withToDo;
            const AuditScriptExpression *program;
            QString logged;
        };
        const QString handlerOnly = auditScriptJson({ "procedure HandleState;", "begin", "end;" });
        // Some rows pass a to-do with an unusable script together with a usable program script and
        // still expect "no script". The to-do decides whenever it is given, and the program script
        // is no fallback for it.
        const Case cases[] = {
            { "no file", nullptr, {}, handlerOnly, true, nullptr, prefix + QStringLiteral(" file not assigned") },
            { "no to-do, no script", file, {}, {}, false, nullptr,
                prefix + QStringLiteral(" no auditstep item or no script") },
            { "script NULL", file, {}, QStringLiteral("NULL"), true, &program,
                prefix + QStringLiteral(" no auditstep item or no script") },
            { "empty script", file, {}, QString(), true, &program,
                prefix + QStringLiteral(" no auditstep item or no script") },
            { "not an audit step", file, false, handlerOnly, true, &program,
                prefix + QStringLiteral(" no auditstep item or no script") },
            { "routine missing in the to-do", file, {}, handlerOnly, true, nullptr,
                prefix + QStringLiteral(" failed: procedure %1 is not implemented").arg(QLatin1String(e.routine)) },
            { "routine missing in the program script", file, {}, {}, false, &program,
                prefix + QStringLiteral(" failed: procedure %1 is not implemented").arg(QLatin1String(e.routine)) },
            { "script text no JSON", file, {}, QStringLiteral("{oops"), true, nullptr,
                prefix + QStringLiteral(" failed: ") },
        };
        for (const Case &c : cases) {
            toDo->SetIsAuditStep(c.isAuditStep);
            toDo->SetAuditStepScript(c.script);
            // Both stores start out null in every row, so the null checks at the end show that the
            // refused click wrote nothing.
            file->SetAuditScriptData(Nullable<QString>());
            file->SetGlobalScriptProperties(Nullable<QString>());
            // Set anew for each row, so daotNone afterwards proves that the request is cleared
            // even when the click is refused at once, as with no file.
            openAction.openItemType = daotReports;
            EXPECT_FALSE(e.event(c.file, c.withToDo ? toDo : nullptr, c.program, openAction)) << e.name << c.name;
            EXPECT_EQ(openAction.openItemType, daotNone) << e.name << c.name;
            // Taking the log in each row keeps a line from an earlier row from satisfying this
            // one, which matters because several rows expect the same text.
            EXPECT_TRUE(StoreFolder::contains(folder.takeLog(), c.logged)) << e.name << " " << c.name;
            // Without the routine nothing is written back.
            EXPECT_TRUE(file->AuditScriptData().isNull()) << e.name << c.name;
            EXPECT_TRUE(file->GlobalScriptProperties().isNull()) << e.name << c.name;
        }
    }
}

TEST_F(AuditStepTest, StepsOfAFileTypeTheirScriptIsNotForDoNotRunAndLogNothing)
{
    // auditScriptJson enables its script for site-assessment files, so this type makes the step
    // one that doesn't apply.
    file->SetFileType(TEnumFileType::ConsolidatedProposalData);
    // Either routine would answer true if it ran, the first through its navigation request and the
    // second through its result, so two false answers mean that neither did.
    toDo->SetAuditStepScript(auditScriptJson({ "procedure HandleClicked;", "begin", "  KIRN.OpenArea('Hall');", "end;",
        "function EvaluateStates: Boolean;", "begin", "  Result := True;", "end;" }));
    TDataAccessorOpenAction openAction;
    EXPECT_FALSE(TExpressionEngine::HandleAuditScriptOnClicked(file, toDo, nullptr, openAction));
    EXPECT_FALSE(TExpressionEngine::HandleAuditScriptEvaluateStates(file, toDo));
    EXPECT_EQ(openAction.openItemType, daotNone);
    const QStringList log = folder.takeLog();
    // A step that doesn't apply is an ordinary case and stays silent, unlike a missing script or
    // routine, which leaves a line with this prefix.
    EXPECT_TRUE(log.filter(QStringLiteral("TExpressionEngine.")).isEmpty())
        << log.join(QLatin1Char('\n')).toStdString();
}

TEST_F(AuditStepTest, EvaluateStatesAnswersWhatTheFunctionReturns)
{
    const QString prefix = QStringLiteral("TExpressionEngine.HandleAuditScriptEvaluateStates");
    // An empty logged text means that the call must log nothing under the prefix. The script texts
    // "null" here and "NULL" in the click cases both count as no script, so the spelling's case
    // doesn't matter.
    const struct {
        const char *name;
        Nullable<QString> script;
        bool withFile;
        bool expected;
        QString logged;
    } cases[] = {
        { "true", auditScriptJson({ "function EvaluateStates: Boolean;", "begin", "  Result := 2 > 1;", "end;" }), true,
            true, QString() },
        { "false", auditScriptJson({ "function EvaluateStates: Boolean;", "begin", "  Result := 1 > 2;", "end;" }),
            true, false, QString() },
        { "no file", auditScriptJson({ "function EvaluateStates: Boolean;", "begin", "  Result := True;", "end;" }),
            false, false, prefix + QStringLiteral(" file or auditStepItem not assigned") },
        { "no script", QStringLiteral("null"), true, false,
            prefix + QStringLiteral(" no auditstep item or no script") },
        { "missing", auditScriptJson({ "procedure HandleState;", "begin", "end;" }), true, false,
            prefix + QStringLiteral(" failed: function EvaluateStates is not implemented") },
        { "failing",
            auditScriptJson({ "function EvaluateStates: Boolean;", "begin", "  Result := StrToInt('x') > 0;", "end;" }),
            true, false, prefix + QStringLiteral(" failed: ") },
        { "not JSON", QStringLiteral("[1,"), true, false, prefix + QStringLiteral(" failed: ") },
    };
    for (const auto &c : cases) {
        toDo->SetAuditStepScript(c.script);
        // False has several sources: the function's own result, as with 1 > 2, or a refusal or
        // failure. The log checks below keep them apart.
        EXPECT_EQ(TExpressionEngine::HandleAuditScriptEvaluateStates(c.withFile ? file : nullptr, toDo), c.expected)
            << c.name;
        const QStringList log = folder.takeLog();
        // For the two rows that succeed, any line with the prefix is an error, so an honest false
        // is not reported as a failure.
        if (!c.logged.isEmpty())
            EXPECT_TRUE(StoreFolder::contains(log, c.logged)) << c.name;
        else
            EXPECT_TRUE(log.filter(prefix).isEmpty()) << c.name;
    }
    // A missing to-do is refused with the same log text as a missing file, so the log doesn't say
    // which of the two was absent.
    EXPECT_FALSE(TExpressionEngine::HandleAuditScriptEvaluateStates(file, nullptr));
    EXPECT_TRUE(
        StoreFolder::contains(folder.takeLog(), prefix + QStringLiteral(" file or auditStepItem not assigned")));
}

} // namespace
