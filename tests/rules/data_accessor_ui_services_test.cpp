/*
 * Checks the services with which scripts steer the editor: visibility and colour of fields,
 * rule-driven messages, value lists, audit step texts, table lookups, regular expressions and the
 * default operating schedule. Most tests run one-line scripts from a table and compare the result
 * as text, together with the log. Services that act on a record need a current item, and several
 * tests swap or reset it. Others lend the engine pointers to local objects and set them back to
 * null before those objects end. The schedule tests build their own store, because the service
 * under test commits.
 */
#include "fixtures/case_store.h"
#include "model/ibf_building_info.h"
#include "model/ibf_operating_schedule.h"
#include "model/ibf_to_do.h"
#include "model/json/audit_scripts.h"
#include "model/json/dynamic_visibilities.h"
#include "model/temporary_value_list_overrides.h"
#include "platform/script/interpreter.h"
#include "script_object_case.h"

#include <gtest/gtest.h>

using namespace kirn;
using namespace rules_test;

namespace {

class UiServicesTest : public ScriptObjectCase {
protected:
    // Reads what has reached the item's own record. The record is read after ResetCurrentItem,
    // while the item is not current, and the item is then made current again so that the test can
    // go on.
    JSONDynamicVisibilities storedVisibilities()
    {
        kirn().ResetCurrentItem();
        const auto stored = item->GetDynamicVisibilities();
        kirn().SetCurrentItem(item);
        JSONDynamicVisibilities copy;
        // The entries are copied field by field, so the result stays valid whatever later happens
        // to the item's own list.
        for (const auto &entry : stored->items) {
            auto &added = copy.items.appendNew();
            added.mappedPropertyName = entry->mappedPropertyName;
            added.isVisible = entry->isVisible;
            added.backgroundColor = entry->backgroundColor;
        }
        return copy;
    }
};

TEST_F(UiServicesTest, VisibilityAndColourReachTheItemsRecord)
{
    // Watts was never given a visibility and counts as visible, and names match in any case, as
    // 'LAMP' shows. A name starting with "group." is accepted without being a registered property;
    // the log line merely notes that the group must exist.
    EXPECT_TRUE(run(QStringLiteral("KIRN.SetVisibility('Lamp', False);\n"
                                   "Result := not KIRN.GetVisibility('LAMP') and KIRN.GetVisibility('Watts')"
                                   " and KIRN.SetBackgroundColor('Lamp', VeltrinDangerRed);\n"
                                   "KIRN.SetVisibility('group.Details', False);"))
                    .toBool());
    QStringList log = folder.takeLog();
    EXPECT_TRUE(hasLine(log, QStringLiteral("KIRN.SetVisibility('Lamp', 0) => success.")));
    // Colours are logged as unsigned decimals: 4291559424 is 0xFFCC0000, the value checked in the
    // record below.
    EXPECT_TRUE(hasLine(log, QStringLiteral("KIRN.SetBackgroundColor('Lamp', 4291559424) => success.")));
    EXPECT_TRUE(
        hasLine(log, QStringLiteral("KIRN.SetVisibility('group.Details', 0) => success. Note that group must exist.")));

    // A later visibility keeps the colour; an unregistered name changes nothing and lists the keys.
    kirn().SetVisibility(QStringLiteral("Lamp"), true);
    EXPECT_FALSE(kirn().SetBackgroundColor(QStringLiteral("Colour"), 1));
    kirn().SetVisibility(QStringLiteral("Colour"), false);
    log = folder.takeLog();
    EXPECT_TRUE(
        hasLine(log, QStringLiteral("Scripter error => Data.SetBackgroundColor(), property not found \"Colour\"")));
    EXPECT_TRUE(hasLine(log, QStringLiteral("List of registered available properties:")));
    EXPECT_TRUE(hasLine(log, QStringLiteral("Scripter error => Data.SetVisibility(), property not found \"Colour\"")));
    EXPECT_TRUE(hasLine(log, QStringLiteral("List of registered properties:")));
    EXPECT_TRUE(hasLine(log, QStringLiteral("\"Watts\"")));

    const JSONDynamicVisibilities stored = storedVisibilities();
    EXPECT_TRUE(stored.IsVisible(QStringLiteral("Lamp")));
    EXPECT_EQ(stored.GetBackgroundColor(QStringLiteral("lamp")), 0xFFCC0000u);
    EXPECT_FALSE(stored.IsVisible(QStringLiteral("GROUP.details")));
    // A refused name leaves no entry at all, so it cannot take effect if the property is
    // registered later.
    EXPECT_FALSE(stored.HasItem(QStringLiteral("colour")));
}

TEST_F(UiServicesTest, BulkValidationAppliesVisibilityThenColourForEveryRule)
{
    // These starting values make untouched fields visible in the result: Label must keep its
    // colour, and Summary must stay hidden although its rule asks for valTrue either way.
    kirn().SetVisibility(QStringLiteral("Summary"), false);
    kirn().SetBackgroundColor(QStringLiteral("Label"), 0xFF000001u);
    folder.takeLog();
    // A rule holds a property, a test, two operands, the colours for a true and a false outcome,
    // and then the visibilities for both. Lamp is T8, so valEquals 'T5' fails and the second of
    // each pair applies: light gray and hidden. The colours -1 and $FFFFFFFF and the visibility
    // valDefault leave things as they are, which is why the later Watts rule does not undo the
    // first. The Dimmable rule is one element short, and 99 is no known test, so neither has any
    // effect.
    run(QStringLiteral(
        "KIRN.BulkValidation(VarArrayOf([\n"
        "  VarArrayOf(['Watts', valGreater, 30, 0, VeltrinDangerRed, VeltrinBrandGreen, valTrue, valFalse]),\n"
        "  VarArrayOf(['Lamp', valEquals, 'T5', 0, -1, VeltrinLightGray, valFalse, valFalse]),\n"
        "  VarArrayOf(['TotalWatts', valIsNullOrEmpty, 0, 0, -1, -1, valFalse, valDefault]),\n"
        "  VarArrayOf(['Label', valAlways, 0, 0, $FFFFFFFF, VeltrinDangerRed, valFalse, valTrue]),\n"
        "  VarArrayOf(['Dimmable', valAlways, 0, 0, VeltrinDangerRed, -1, valFalse]),\n"
        "  VarArrayOf(['Summary', 99, 0, 0, VeltrinDangerRed, VeltrinDangerRed, valTrue, valTrue]),\n"
        "  VarArrayOf(['Watts', valInRange, 30, 40, -1, -1, valDefault, valFalse]),\n"
        "  'not a rule'\n"
        "]));"));
    const JSONDynamicVisibilities stored = storedVisibilities();
    const struct {
        const char *name;
        bool visible;
        quint32 colour;
    } expected[] = {
        { "Watts", true, 0xFFCC0000u },
        { "Lamp", false, 0xFFCCCCCCu },
        { "TotalWatts", false, 0 },
        { "Label", false, 0xFF000001u },
        { "Summary", false, 0 },
    };
    for (const auto &e : expected) {
        SCOPED_TRACE(e.name);
        EXPECT_EQ(stored.IsVisible(QString::fromLatin1(e.name)), e.visible);
        EXPECT_EQ(stored.GetBackgroundColor(QString::fromLatin1(e.name)), e.colour);
    }
    EXPECT_FALSE(stored.HasItem(QStringLiteral("Dimmable")));
}

TEST_F(UiServicesTest, BulkKirnMessageWritesTheFirstRuleThatHolds)
{
    // A rule holds a property, a test, two operands, the message and an optional flag. In the
    // second case True as the flag makes the rule pass unused although its test holds, and False
    // keeps the rule active. An unknown property counts as empty, so valIsNullOrEmpty holds for
    // Nothing. A null message here means that no rule holds and the target keeps its text.
    const struct {
        const char *rules;
        const char *message;
    } cases[] = {
        { "VarArrayOf(['Watts', valGreater, 10, 0, 'bright']), VarArrayOf(['Watts', valGreater, 20, 0, 'brighter'])",
            "bright" },
        { "VarArrayOf(['Watts', valGreater, 10, 0, 'ignored', True]), VarArrayOf(['Lamp', valEquals, 'T8', 0, 'tube', "
          "False])",
            "tube" },
        { "VarArrayOf(['Label', valIsNullOrEmpty, 0, 0, 'no label']), VarArrayOf(['Nothing', valIsNullOrEmpty, 0, 0, "
          "'unknown key'])",
            "no label" },
        { "VarArrayOf(['Nothing', valIsNullOrEmpty, 0, 0, 'unknown key'])", "unknown key" },
        { "VarArrayOf(['Watts', valLess, 10, 0, 'dim']), VarArrayOf(['Watts', valNotInRange, 30, 40, 'odd'])",
            nullptr },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.rules);
        // Both values are set again for each case, since a message written by the previous one
        // would otherwise hide that nothing was written. Label gets an empty text rather than
        // null, so valIsNullOrEmpty is tested on the empty side.
        kirn().SetProperty(QStringLiteral("Summary"), script::Value(QStringLiteral("untouched")));
        kirn().SetProperty(QStringLiteral("Label"), script::Value(QString()));
        run(QStringLiteral("KIRN.BulkKirnMessage(VarArrayOf([%1]), 'Summary');").arg(QString::fromLatin1(c.rules)));
        EXPECT_EQ(
            item->S8000(1).valueOrDefault(), c.message ? QString::fromLatin1(c.message) : QStringLiteral("untouched"));
    }
}

TEST_F(UiServicesTest, WithoutACurrentObjectTheEditorServicesLogAndGiveNeutralValues)
{
    kirn().ResetCurrentItem();
    // Without an object, visibility is reported as True, so a field counts as visible by default,
    // while the calls that would change something return False.
    const struct {
        const char *call;
        const char *result;
        const char *line;
    } cases[] = {
        { "KIRN.GetVisibility('Lamp')", "True", "Scripter error => KIRN.GetVisibility('Lamp'): no current object" },
        { "KIRN.SetBackgroundColor('Lamp', 5)", "False",
            "Scripter error => KIRN.SetBackgroundColor('Lamp', 5): no current object" },
        { "KIRN.OverrideValueListItems('Lamp', VarArrayOf(['a']))", "False",
            "TDataAccessor.OverrideValueListItems: no current object" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.call);
        EXPECT_EQ(run(QStringLiteral("Result := %1;").arg(QString::fromLatin1(c.call))).toString(),
            QString::fromLatin1(c.result));
        EXPECT_TRUE(hasLine(folder.takeLog(), QString::fromLatin1(c.line)));
    }
    // SetVisibility is run as a plain statement and checked by its log line. True appears there as
    // -1, whereas False was logged as 0 in the first test.
    run(QStringLiteral("KIRN.SetVisibility('Lamp', True);"));
    EXPECT_TRUE(hasLine(
        folder.takeLog(), QStringLiteral("Scripter error => KIRN.SetVisibility('Lamp', -1): no current object")));
    EXPECT_FALSE(item->GetDynamicVisibilities()->HasItem(QStringLiteral("lamp")));
}

TEST_F(UiServicesTest, ValueListOverridesReplaceTheListOfTheProperty)
{
    // Kind has the value list SensorKinds and Range has none, which gives one property that can be
    // overridden and one that must be refused. The mappings are rebuilt after both are stored, so
    // that the new class is known when the sensor becomes current.
    StoreMappingModule(manager(), QStringLiteral("Controls"),
        { { "Sensor", QStringLiteral("ZAZ_AreaItem"),
            { { "S100_1", "Kind", "string", "SensorKinds" }, { "F1", "Range", "double" } } } });
    StoreValueListMappings(
        manager(), { { QStringLiteral("SensorKinds"), QStringLiteral("StringValue"), QStringLiteral("string") } });
    RebuildClassMappings(manager());
    TIBF_AreaItem sensor;
    sensor.SetClassIdentifier(QStringLiteral("Sensor"));
    kirn().ResetCurrentItem();
    kirn().SetCurrentItem(&sensor);
    // The overrides are shared by the whole program, so they are cleared here and again at the
    // end; otherwise they would carry over between tests.
    temporaryValueListOverrides.Clear();

    const bool overridden
        = run(QStringLiteral("Result := KIRN.OverrideValueListItems('kind', VarArrayOf(['PIR', 2, 2.5]));")).toBool();
    // The streamed text is evaluated only when the check fails, so the log is normally not emptied
    // here.
    EXPECT_TRUE(overridden) << folder.takeLog().join(QLatin1Char('\n')).toStdString();
    // The override is kept under the name of the value list, not of the property, and its items
    // become text: 2 gives "2" and 2.5 gives "2.5".
    EXPECT_EQ(temporaryValueListOverrides.GetOverride(QStringLiteral("SensorKinds")).valueOrDefault(),
        (QStringList { QStringLiteral("PIR"), QStringLiteral("2"), QStringLiteral("2.5") }));
    // Overriding the list also marks the mapped property S100_1 as modified, though its value was
    // not set.
    EXPECT_EQ(written, TModifiedProperties { TIBF_AreaItem::staticClassInfo().FindProperty(u"S100_1") });

    const struct {
        const char *call;
        const char *line;
    } failures[] = {
        { "KIRN.OverrideValueListItems('Kind', 'PIR')", "TDataAccessor.OverrideValueListItems: items is not an array" },
        { "KIRN.OverrideValueListItems('Range', VarArrayOf(['1']))",
            "TDataAccessor.OverrideValueListItems: property Range has no value list" },
        { "KIRN.OverrideValueListItems('Height', VarArrayOf(['1']))",
            "TDataAccessor.OverrideValueListItems: no accessor for property Height in Classmapping Sensor" },
    };
    for (const auto &f : failures) {
        SCOPED_TRACE(f.call);
        EXPECT_FALSE(run(QStringLiteral("Result := %1;").arg(QString::fromLatin1(f.call))).toBool());
        EXPECT_TRUE(hasLine(folder.takeLog(), QString::fromLatin1(f.line)));
    }
    // The sensor is a local object, so it must stop being the current item before it goes out of
    // scope.
    kirn().ResetCurrentItem();
    temporaryValueListOverrides.Clear();
}

TEST_F(UiServicesTest, AuditStepTextsGoToTheStepBeingProcessed)
{
    // Neither a step nor an audit script is assigned yet, so both calls only log.
    run(QStringLiteral("KIRN.SetAuditStepDetailText('detail'); KIRN.SetAuditStepHTMLTextArray(VarArrayOf(['a']));"));
    QStringList log = folder.takeLog();
    EXPECT_TRUE(hasLine(log, QStringLiteral("Expression Engine SetAuditStepDetailText: auditstep not assigned")));
    EXPECT_TRUE(hasLine(log, QStringLiteral("Expression Engine SetAuditStepHTMLTextArray: auditstep not assigned")));

    TIBF_ToDo step;
    engine.FAuditStepItemRef = &step;
    run(QStringLiteral("KIRN.SetAuditStepDetailText('Count the fixtures');\n"
                       "KIRN.SetAuditStepHTMLTextArray(VarArrayOf(['<p>', 3, 'Hall', '</p>']));"));
    EXPECT_EQ(step.AuditStepDetailText().valueOrDefault(), QStringLiteral("Count the fixtures"));
    // Each text row is followed by a line break of \r\n, the last one too. The number 3 is skipped
    // with a log line and the remaining rows are still written.
    EXPECT_EQ(step.AuditStepHTMLText().valueOrDefault(), QStringLiteral("<p>\r\nHall\r\n</p>\r\n"));
    EXPECT_TRUE(hasLine(
        folder.takeLog(), QStringLiteral("Expression Engine SetAuditStepHTMLTextArray: data row is not a string")));
    // Null and a plain text are refused with different messages, and the HTML written before stays
    // in place.
    run(QStringLiteral("KIRN.SetAuditStepHTMLTextArray(Null); KIRN.SetAuditStepHTMLTextArray('x');"));
    log = folder.takeLog();
    EXPECT_TRUE(hasLine(log, QStringLiteral("Expression Engine SetAuditStepHTMLTextArray: data is null")));
    EXPECT_TRUE(hasLine(log, QStringLiteral("Expression Engine SetAuditStepHTMLTextArray: data is not an array")));
    EXPECT_EQ(step.AuditStepHTMLText().valueOrDefault(), QStringLiteral("<p>\r\nHall\r\n</p>\r\n"));
    engine.FAuditStepItemRef = nullptr;

    AuditScriptExpression script;
    JSONAuditScriptData state;
    // With no step assigned, an audit script and its state are the second place where the texts
    // can go. SetAuditStepHTMLText stores its single text as given, without adding a line break.
    engine.FAuditScriptExpressionRef = &script;
    engine.fullStateProgamBased = &state;
    run(QStringLiteral("KIRN.SetAuditStepDetailText('d'); KIRN.SetAuditStepHTMLText('<b>h</b>');"));
    EXPECT_EQ(state.detailText, QStringLiteral("d"));
    EXPECT_EQ(state.html, QStringLiteral("<b>h</b>"));
    // Both pointers lead to local objects and are cleared before these end.
    engine.FAuditScriptExpressionRef = nullptr;
    engine.fullStateProgamBased = nullptr;
}

TEST_F(UiServicesTest, TableLookupsFindKeysInAnyCase)
{
    TProgramLookupTables tables;
    // Table and keys are stored in lower case, which is how any spelling in a script can find
    // them. A lookup with two keys joins them with ##, so 'GAS' and 'WINTER' become gas##winter
    // and give 1.2.
    tables.insert(QStringLiteral("rates"),
        { { QStringLiteral("gas"), QStringLiteral("0.9") }, { QStringLiteral("gas##winter"), QStringLiteral("1.2") } });
    // A null line means that no script error may be logged. Error messages repeat the names as the
    // script wrote them, such as Gas##Summer.
    const struct {
        const char *call;
        const char *result; // null: Null
        const char *line;
    } cases[] = {
        { "KIRN.TableLookup('RATES', 'Gas')", "0.9", nullptr },
        { "KIRN.TableLookupDual('Rates', 'GAS', 'WINTER')", "1.2", nullptr },
        { "KIRN.TableLookup('Rates', 'Oil')", nullptr,
            "Scripter error => KIRN.TableLookup(table, key): Lookup key \"Oil\" not found in table \"Rates\"." },
        { "KIRN.TableLookup('Fees', 'Gas')", nullptr,
            "Scripter error => KIRN.TableLookup(table, key): table \"Fees\" not found." },
        { "KIRN.TableLookupDual('Rates', 'Gas', 'Summer')", nullptr,
            "Scripter error => KIRN.TableLookupDual(table, primaryKey, secondaryKey): Lookup key \"Gas##Summer\" not "
            "found in table \"Rates\"." },
    };
    engine.programLookupTables = &tables;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.call);
        const script::Value value = run(QStringLiteral("Result := %1;").arg(QString::fromLatin1(c.call)));
        if (c.result) {
            EXPECT_EQ(value.toString(), QString::fromLatin1(c.result));
        } else {
            EXPECT_TRUE(value.isNull());
        }
        QStringList log = folder.takeLog().filter(QStringLiteral("Scripter error"));
        if (c.line) {
            EXPECT_TRUE(hasLine(log, QString::fromLatin1(c.line)));
        } else {
            EXPECT_TRUE(log.isEmpty());
        }
    }
    // Besides dropping the pointer to the local tables, this sets up the last case: with no tables
    // loaded the result is again Null, but with a message of its own.
    engine.programLookupTables = nullptr;
    EXPECT_TRUE(run(QStringLiteral("Result := KIRN.TableLookupDual('Rates', 'Gas', 'Winter');")).isNull());
    EXPECT_TRUE(hasLine(folder.takeLog(),
        QStringLiteral("Scripter error => KIRN.TableLookupDual(table, primaryKey, secondaryKey): Lookup tables not "
                       "loaded. Maybe the program does not contain lookuptables.")));
}

TEST_F(UiServicesTest, RegularExpressionsMatchReplaceAndSplit)
{
    // Backslashes are doubled for C++; the script sees one. A dot does not match a line feed, and
    // an empty match, as of x* in abc, counts as no match. Replacements accept both $1 and \1, and
    // both ${n} and \g<n>. For b in ab, $& is b, $` is a, $' is empty and $_ is ab. RegExSplit
    // also returns captured groups: a1b22c splits into a, 1, b, 2, c, where 2 is the last repeat
    // of the group, so the parts read 1 and 2 and the length is 5.
    const struct {
        const char *call;
        const char *result;
    } cases[] = {
        { "KIRN.RegExIsMatch('Lamp T8 32W', 'T\\d+')", "True" },
        { "KIRN.RegExIsMatch('lamp', 'LAMP')", "False" },
        { "KIRN.RegExIsMatch('a' + #10 + 'b', 'a.b')", "False" },
        { "KIRN.RegExIsMatch('abc', 'x*')", "False" },
        { "KIRN.RegExReplace('T8 and T12', 'T(\\d+)', 'T<$1>')", "T<8> and T<12>" },
        { "KIRN.RegExReplace('T8 and T12', 'T(\\d+)', 'T<\\1>')", "T<8> and T<12>" },
        { "KIRN.RegExReplace('32W', '(?<n>\\d+)W', '${n} watts')", "32 watts" },
        { "KIRN.RegExReplace('32W', '(?<n>\\d+)W', '\\g<n> watts')", "32 watts" },
        { "KIRN.RegExReplace('ab', 'b', '[$&|$`|$''|$_]')", "a[b|a||ab]" },
        { "KIRN.RegExReplace('x1', '(x)(1)?', '$+')", "1" },
        { "KIRN.RegExReplace('cost', 'cost', '$$5 \\\\ \\&')", "$5 \\ cost" },
        { "KIRN.RegExReplace('same', 'z', 'q')", "same" },
        { "VarToStr(Length(KIRN.RegExSplit('', ',')))", "0" },
        { "KIRN.RegExSplit('a,,b', ',')[1] + '|' + VarToStr(Length(KIRN.RegExSplit('a,,b', ',')))", "|3" },
        { "KIRN.RegExSplit('a1b22c', '(\\d)+')[1] + KIRN.RegExSplit('a1b22c', '(\\d)+')[3] + "
          "VarToStr(Length(KIRN.RegExSplit('a1b22c', '(\\d)+')))",
            "125" },
        { "KIRN.RegExSplit('whole', ';')[0]", "whole" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.call);
        EXPECT_EQ(run(QStringLiteral("Result := %1;").arg(QString::fromLatin1(c.call))).toString(),
            QString::fromLatin1(c.result));
    }
    folder.takeLog();

    // A pattern that would backtrack without end, and a pattern that does not compile, end the script
    // with a logged error.
    const struct {
        QString call;
        const char *message;
    } failing[] = {
        { QStringLiteral("KIRN.RegExIsMatch('%1!', '(a+)+$')").arg(QString(40, QLatin1Char('a'))), "limit exceeded" },
        { QStringLiteral("KIRN.RegExReplace('a', '(', 'b')"), "Error in regular expression" },
    };
    for (const auto &f : failing) {
        SCOPED_TRACE(f.call.toStdString());
        EXPECT_ANY_THROW(run(QStringLiteral("Result := %1;").arg(f.call)));
        const QStringList log = folder.takeLog().filter(QStringLiteral("Scripter error => "));
        EXPECT_TRUE(StoreFolder::contains(log, QString::fromLatin1(f.message)))
            << log.join(QLatin1Char('\n')).toStdString();
    }
}

// The file's default operating schedule on a store with the application object, which commits.
class OperatingScheduleTest : public testing::Test {
protected:
    // File and Hall start at 2000 hours, Office at 3000, and the three items at 2000, 3000 and
    // null. A change of the default can thus be followed for values equal to the old one,
    // different from it, and empty.
    OperatingScheduleTest()
    {
        file = store.newFile();
        file->SetBuildingInfo(new TIBF_BuildingInfo);
        file->SetDefault_Operating_Schedule(2000.0);
        first = store.newArea(file, QStringLiteral("Hall"));
        first->SetDefault_Operating_Schedule(2000.0);
        second = store.newArea(file, QStringLiteral("Office"));
        second->SetDefault_Operating_Schedule(3000.0);
        at2000 = store.newItem(first, QStringLiteral("LED"));
        at2000->SetOperating_Schedule(2000.0);
        at3000 = store.newItem(second, QStringLiteral("LED"));
        at3000->SetOperating_Schedule(3000.0);
        atNull = store.newItem(second, QStringLiteral("LED"));
        auto *existing = new TIBF_OperatingSchedule;
        existing->SetName(QStringLiteral("Day"));
        existing->SetHoursPerYear(1000.0);
        existing->Set_File(file);
        file->Operating_Schedules().append(existing);
        // Committing here leaves every object unchanged, so IsObjectChanged later reports only
        // what the script call did.
        store.app.SaveAnchor();
        engine.FFileRef = file;
    }

    // Wraps the call in the Calculate function that the engine runs. The result is dropped; the
    // tests look at the records instead.
    void run(const QString &call)
    {
        ScriptExpression script;
        script.script = QStringLiteral("function Calculate(changedProperty): Variant;\nbegin\n") + call
            + QStringLiteral("\nend;");
        engine.CalculateScriptExpression(script, QString());
    }

    // Compares names with case, unlike the service itself, which finds Day for 'DAY'. Gives
    // nullptr when there is no such schedule.
    TIBF_OperatingSchedule *schedule(const QString &name)
    {
        for (TIBF_OperatingSchedule *candidate : file->Operating_Schedules()) {
            if (candidate->Name() == name)
                return candidate;
        }
        return nullptr;
    }

    // Members are destroyed in reverse order, so the engine, which refers to the file, ends before
    // the store.
    CaseStore store;
    TExpressionEngine engine;
    TIBF_File *file = nullptr;
    TIBF_Area *first = nullptr;
    TIBF_Area *second = nullptr;
    TIBF_AreaItem *at2000 = nullptr;
    TIBF_AreaItem *at3000 = nullptr;
    TIBF_AreaItem *atNull = nullptr;
};

TEST_F(OperatingScheduleTest, ANewDefaultMovesExactlyTheValuesThatHeldTheOldOne)
{
    // The arguments are name, yearly hours, in-peak hours, and one flag for each of the two
    // values. The in-peak flag is False, so the 0 is not written and the new schedule's in-peak
    // hours stay null.
    run(QStringLiteral("KIRN.SetDefaultOperatingSchedule('Night', 2500, 0, True, False);"));
    TIBF_OperatingSchedule *night = schedule(QStringLiteral("Night"));
    ASSERT_NE(night, nullptr);
    EXPECT_EQ(night->HoursPerYear(), Nullable<double>(2500.0));
    EXPECT_TRUE(night->HoursPerYearInPeak().isNull());
    // The new schedule was committed before the defaults moved; those wait for the caller's commit.
    EXPECT_TRUE(store.manager().IsManaged(night));
    EXPECT_FALSE(store.manager().IsObjectChanged(night));
    EXPECT_TRUE(store.manager().IsObjectChanged(file));

    // The old default was 2000, so the file, Hall and the item at 2000 move to 2500. Office, the
    // item at 3000 and the item without a value keep theirs and are not even marked as changed.
    EXPECT_EQ(file->Default_Operating_Schedule(), Nullable<double>(2500.0));
    EXPECT_EQ(first->Default_Operating_Schedule(), Nullable<double>(2500.0));
    EXPECT_EQ(second->Default_Operating_Schedule(), Nullable<double>(3000.0));
    EXPECT_EQ(at2000->Operating_Schedule(), Nullable<double>(2500.0));
    EXPECT_EQ(at3000->Operating_Schedule(), Nullable<double>(3000.0));
    EXPECT_TRUE(atNull->Operating_Schedule().isNull());
    EXPECT_FALSE(store.manager().IsObjectChanged(second));
    EXPECT_FALSE(store.manager().IsObjectChanged(at3000));
    EXPECT_FALSE(store.manager().IsObjectChanged(atNull));
}

TEST_F(OperatingScheduleTest, AnExistingScheduleIsUpdatedAndNullCountsAsZero)
{
    // With the old default empty, the empty item counts as holding it and moves to 4000, while the
    // item at 2000 stays. The in-peak side works alike: null becomes 800 and 500 is kept.
    file->SetDefault_Operating_Schedule(Nullable<double>());
    file->SetDefault_Operating_ScheduleInPeak(Nullable<double>());
    at2000->SetOperating_ScheduleInPeak(500.0);
    store.app.SaveAnchor();
    run(QStringLiteral("KIRN.SetDefaultOperatingSchedule('DAY', 4000, 800, True, True);"));
    EXPECT_EQ(file->Operating_Schedules().count(), 1);
    EXPECT_EQ(schedule(QStringLiteral("Day"))->HoursPerYear(), Nullable<double>(4000.0));
    EXPECT_EQ(schedule(QStringLiteral("Day"))->HoursPerYearInPeak(), Nullable<double>(800.0));
    EXPECT_EQ(file->Default_Operating_Schedule(), Nullable<double>(4000.0));
    EXPECT_EQ(atNull->Operating_Schedule(), Nullable<double>(4000.0));
    EXPECT_EQ(at2000->Operating_Schedule(), Nullable<double>(2000.0));
    EXPECT_EQ(atNull->Operating_ScheduleInPeak(), Nullable<double>(800.0));
    EXPECT_EQ(at2000->Operating_ScheduleInPeak(), Nullable<double>(500.0));

    // Without the value flag, nothing but the in-peak side moves.
    run(QStringLiteral("KIRN.SetDefaultOperatingSchedule('Day', 9, 900, False, True);"));
    EXPECT_EQ(file->Default_Operating_Schedule(), Nullable<double>(4000.0));
    EXPECT_EQ(schedule(QStringLiteral("Day"))->HoursPerYear(), Nullable<double>(4000.0));
    // The previous call made 800 the in-peak default, and this item held 800, so it follows to
    // 900.
    EXPECT_EQ(atNull->Operating_ScheduleInPeak(), Nullable<double>(900.0));
}

} // namespace
