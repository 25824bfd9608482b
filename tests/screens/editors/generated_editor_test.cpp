// The generated editor of a lighting item on a real store, driven with key and mouse events on
// the offscreen platform: what the form shows, what each kind of editor writes into the store
// file, the refresh after edits (validation, rules, visibility) and the Return key.
#include "editor_case.h"

#include "app/controls/veltrin_edit.h"
#include "app/controls/veltrin_expander.h"
#include "app/guarded_call.h"
#include "fixtures/settle_timers.h"
#include "fixtures/tap.h"
#include "model/ibf_area_item.h"
#include "model/ibf_building_info.h"
#include "model/vo_settings.h"
#include "screens/editors/layout_line.h"
#include "screens/editors/operating_schedule_editor.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLayout>
#include <QScrollBar>

namespace kirn {
namespace {

// Reads the groups in layout order, which is the order on screen. Layout items that are no
// expander, spacers included, are skipped, and a parent without a layout gives an empty list, so
// this also works on a form that has been freed.
QStringList GroupNames(QWidget *parent)
{
    QStringList names;
    for (int i = 0; parent->layout() && i < parent->layout()->count(); ++i) {
        if (auto *group = qobject_cast<TVeltrinExpander *>(parent->layout()->itemAt(i)->widget()))
            names << group->Text();
    }
    return names;
}

// Each line widget carries its property name as object name, which is what this collects. Hidden
// lines are listed too, because a hidden widget stays in its layout; the visibility test relies on
// that when it adds up the heights.
QStringList LineNames(TVeltrinExpander *group)
{
    QStringList names;
    QLayout *lines = group->Content()->layout();
    for (int i = 0; i < lines->count(); ++i)
        names << lines->itemAt(i)->widget()->objectName();
    return names;
}

QStringList Entries(const QComboBox *combo)
{
    QStringList entries;
    for (int i = 0; i < combo->count(); ++i)
        entries << combo->itemText(i);
    return entries;
}

// Looks at direct children alone, so a frame nested deeper inside the editor is not taken for the
// frame of the line. Gives null when the line has none.
ValidationFrame *FrameOfLine(QWidget *line)
{
    return line->findChild<ValidationFrame *>(QString(), Qt::FindDirectChildrenOnly);
}

// The item's rule sets for property changes, as the program gives them: a tree doubling Watts into
// Total Watts and a script that logs the changed property's name.
QString PropertyChangeRules()
{
    // Worked through: with Watts at 50 the tree multiplies by the literal 2 and stores 100 in
    // Total Watts.
    const QString tree = QStringLiteral(
        R"({"_operator":"*","resultStoragePropertyName":"Total Watts","_operand1":{"_type":"variable","_variable":"Watts"},)"
        R"("_operand2":{"_type":"literal","_literal":"2"}})");
    // In the raw string the \n stays a backslash and an n; the JSON reader turns it into the line
    // break the script needs. The script returns its argument, so each run shows which property
    // set it off.
    const QString script = QStringLiteral(
        R"({"version":"1","resultStoragePropertyName":"Remark","script":"function Calculate(changedProperty): Variant;\nbegin\n  Result := changedProperty;\nend;"})");
    // Both placeholders are filled in one arg() call, so a percent sign inside the tree or the
    // script would not be taken for a placeholder.
    return QStringLiteral(
        R"({"items":[{"evaluateOnItemInfoPropertyChange":true,"evaluateOnFTSiteAssessmentData":true,)"
        R"("classIdentifier":"LED","isStoreResultInItem":true,"_expressions":[%1],"_scriptExpressions":[%2]}]})")
        .arg(tree, script);
}

// Counts log lines, not occurrences. The quotes around the name are part of the search, so "Lamp"
// does not match a run for "Lamps per Fixture".
int ScriptRunsFor(const QStringList &log, const QString &name)
{
    int runs = 0;
    for (const QString &line : log)
        runs += line.contains(QStringLiteral("changedProperty is \"%1\"").arg(name)) ? 1 : 0;
    return runs;
}

using GeneratedEditorTest = EditorCase;

TEST_F(GeneratedEditorTest, GroupsFollowTheMappingAndLinesThePermissions)
{
    QComboBox groups;
    showEditor(false, &groups);

    EXPECT_EQ(GroupNames(parent), QStringList({ "Lamp", "Schedule", "Financial" }));
    EXPECT_EQ(Entries(&groups), GroupNames(parent));
    auto *lamp = parent->findChild<TVeltrinExpander *>(QStringLiteral("Lamp"));
    ASSERT_NE(lamp, nullptr);
    EXPECT_EQ(LineNames(lamp),
        QStringList({ "Watts", "Lamp", "Lamps per Fixture", "Mounting", "Ballast Factor", "Dimmable", "Total Watts" }));
    // Not permitted, and in a group the mapping does not list.
    EXPECT_EQ(lineOf("Secret"), nullptr);
    EXPECT_EQ(lineOf("Remark"), nullptr);
    // One binding per line: the seven lines of the Lamp group plus Operating_Schedule, Installed
    // On and Unit Cost. The two refused properties must not leave a binding without a line.
    EXPECT_EQ(adapter().items().size(), 10u);

    // Each kind of property gets its editor, showing the stored value.
    ASSERT_NE(editorOf<TVeltrinEdit>("Lamp"), nullptr);
    EXPECT_EQ(editorOf<TVeltrinEdit>("Lamp")->text(), QStringLiteral("T8 tube"));
    EXPECT_EQ(editorOf<TVeltrinEdit>("Lamp")->placeholderText(), QStringLiteral("Enter text"));
    EXPECT_EQ(editorOf<TVeltrinEdit>("Watts")->text(), QStringLiteral("32"));
    EXPECT_EQ(editorOf<TVeltrinEdit>("Lamps per Fixture")->text(), QString());
    ASSERT_NE(editorOf<QCheckBox>("Dimmable"), nullptr);
    auto *mounting = editorOf<QComboBox>("Mounting");
    ASSERT_NE(mounting, nullptr);
    // A text list is a plain choice, while the number list of Ballast Factor below stays editable
    // so that a value outside the list can be typed.
    EXPECT_FALSE(mounting->isEditable());
    // The expected order is no sort by character code, which would put the lower-case "pendant"
    // after "Surface".
    EXPECT_EQ(Entries(mounting), QStringList({ "pendant", "Recessed", "Surface" }));
    EXPECT_EQ(mounting->currentText(), QStringLiteral("Recessed"));
    auto *ballast = editorOf<QComboBox>("Ballast Factor");
    ASSERT_NE(ballast, nullptr);
    EXPECT_TRUE(ballast->isEditable());
    EXPECT_EQ(Entries(ballast), QStringList({ "0.88", "1", "1.2" }));
    ASSERT_NE(editorOf<QDateEdit>("Installed On"), nullptr);
    auto *schedule = editorOf<TOperatingScheduleEditor>("Operating_Schedule");
    ASSERT_NE(schedule, nullptr);
    EXPECT_EQ(Entries(schedule->comboBox),
        QStringList({ "Manual Entry", "On for 12 hours per day", "On for 24 hours per day" }));
    EXPECT_EQ(schedule->comboBox->currentText(), QStringLiteral("On for 24 hours per day"));
    // The stored hours select the entry: 24 hours on 364 days are 8736, and 12 hours on 364 days
    // are 4368.
    EXPECT_EQ(schedule->numberEdit->text(), QStringLiteral("8736"));

    // A read-only property's editor column is disabled, its name is not.
    EXPECT_FALSE(editorOf("Total Watts")->isEnabled());
    EXPECT_TRUE(lineOf("Total Watts")->findChild<QLabel *>()->isEnabled());
    // The object knows the form's adapter while it is shown.
    EXPECT_EQ(item->adapter(), &adapter());
    // Freeing the view must also cut the link from the object and empty the group box handed in by
    // the caller, since both live on after the form.
    controller->FreeView();
    EXPECT_EQ(item->adapter(), nullptr);
    EXPECT_TRUE(GroupNames(parent).isEmpty());
    EXPECT_EQ(groups.count(), 0);
}

// All cases run on one form and one store, in table order, so a case starts from what the earlier
// ones left. Ballast Factor, for example, is first refused and stays NULL, and a later pick sets
// it to 0.88.
TEST_F(GeneratedEditorTest, EachEditorWritesWhatWasTypedIntoTheStore)
{
    // Gives the count a value before the form loads it; without the 7, the NULL expected after
    // clearing the field would prove nothing.
    item->SetI(1, 7);
    showEditor();
    // Replaces the whole text of an editor: Ctrl+A selects the old text and the first key
    // overwrites it. With an empty string nothing is overwritten and the old text merely stays
    // selected.
    const auto type = [this](const char *line, const QString &keys) {
        QWidget *editor = editorOf(line);
        // The keys for a combo box go to its inner line edit. A list that is not editable has none
        // and lineEdit() gives null, so this helper cannot be used for Mounting.
        QWidget *target = qobject_cast<QComboBox *>(editor) ? static_cast<QComboBox *>(editor)->lineEdit() : editor;
        target->setFocus();
        QTest::keyClick(target, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(target, keys);
    };
    // The column is an SQL expression, not just a name. quote() spells out NULL, which would
    // otherwise look like an empty text, and 17 digits tell 1234.56 as a double from its
    // single-precision form 1234.56005859375. An empty message means that no dialog may appear.
    const struct {
        const char *line;
        std::function<void()> action;
        const char *column;
        QString stored;
        QString message;
    } cases[] = {
        // The double typed, not its single-precision neighbour.
        { "Watts", [&] { type("Watts", QStringLiteral("1234.56")); }, "printf('%!.17g', F1)",
            QStringLiteral("1234.5599999999999"), {} },
        { "Lamps per Fixture",
            [&] {
                type("Lamps per Fixture", QString());
                // Typing the empty string has only selected the 7, so this key is what clears the
                // field.
                QTest::keyClick(editorOf("Lamps per Fixture"), Qt::Key_Backspace);
            },
            "quote(I1)", QStringLiteral("NULL"), {} },
        // A minus sign alone is the start of a number: nothing is written, nothing said.
        { "Unit Cost", [&] { type("Unit Cost", QStringLiteral("-")); }, "quote(F2)", QStringLiteral("NULL"), {} },
        // The key filter lets "1.2.3" through, but it is no number.
        { "Ballast Factor",
            [&] {
                type("Ballast Factor", QStringLiteral("1.2.3"));
                // Return finishes the entry in the editable list. The table expects the complaint
                // exactly once and the column still NULL.
                QTest::keyClick(editorOf<QComboBox>("Ballast Factor")->lineEdit(), Qt::Key_Return);
            },
            "quote(F3)", QStringLiteral("NULL"), QStringLiteral("1.2.3 is not a valid floating point number") },
        // A text of declared size 100 keeps 99 characters.
        { "Lamp", [&] { type("Lamp", QString(120, QLatin1Char('x'))); }, "length(S100_1)", QStringLiteral("99"), {} },
        { "Installed On", [&] { editorOf<QDateEdit>("Installed On")->setDate(QDate(2026, 5, 17)); },
            "LAST_MODIFIED_DATE", QStringLiteral("2026-05-17 00:00:01.000"), {} },
        // A list box with no entry chosen writes nothing.
        { "Mounting (none chosen)", [&] { editorOf<QComboBox>("Mounting")->setCurrentIndex(-1); }, "S100_2",
            QStringLiteral("Recessed"), {} },
        { "Mounting", [&] { editorOf<QComboBox>("Mounting")->setCurrentIndex(0); }, "S100_2", QStringLiteral("pendant"),
            {} },
        { "Ballast Factor (a pick)",
            [&] {
                auto *combo = editorOf<QComboBox>("Ballast Factor");
                combo->setCurrentIndex(0);
                // Qt emits activated() for a choice made by the user, not for setCurrentIndex(),
                // so the test sends it itself. The Mounting cases go without it: there the change
                // of index alone has to write.
                emit combo->activated(0);
            },
            "printf('%!.17g', F3)", QStringLiteral("0.88"), {} },
    };
    for (const auto &c : cases) {
        // Keeps the message of one case out of the next; the complaint about "1.2.3" would
        // otherwise fail the Lamp case that follows it.
        dialogs.texts.clear();
        c.action();
        settle();
        EXPECT_EQ(storedColumn(QString::fromLatin1(c.column)), c.stored) << c.line;
        EXPECT_EQ(dialogs.texts, c.message.isEmpty() ? QStringList() : QStringList { c.message }) << c.line;
    }
    // The nullable editors explain a text that is no number and keep it for correction.
    dialogs.texts.clear();
    // The minus sign passes silently as the start of a number, and the point after it makes the
    // text one to refuse. So two keys give a single message.
    type("Unit Cost", QStringLiteral("-."));
    EXPECT_EQ(dialogs.texts, QStringList({ "-. is not a valid floating point number" }));
    EXPECT_EQ(storedColumn(QStringLiteral("quote(F2)")), QStringLiteral("NULL"));
}

TEST_F(GeneratedEditorTest, TickingACheckBoxMarksTheFileChanged)
{
    showEditor();
    TVOFileState *state = FindFileStateObjectForFile(file);
    ASSERT_NE(state, nullptr);
    // Setting up the form may already have marked the file, so the flag is cleared here; the true
    // found later then comes from the click.
    state->SetIsModified(false);
    auto *dimmable = editorOf<QCheckBox>("Dimmable");
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    // Clicks near the left edge, where the box is drawn. The check box can be wider than the area
    // that reacts to the mouse, so its middle might miss.
    Tap(dimmable, QPoint(10, dimmable->height() / 2));
    EXPECT_EQ(item->B(1), Nullable<bool>(true));
    EXPECT_EQ(state->IsModified(), Nullable<bool>(true));
    EXPECT_TRUE(controller->IsBOChanged());
    EXPECT_EQ(storedColumn(QStringLiteral("quote(B1)")), QStringLiteral("1"));
}

// Edits of two properties fall into one waiting refresh, and the later name replaces the earlier.
// The rules therefore run once, with Watts as the changed property, though Lamp was edited first.
TEST_F(GeneratedEditorTest, QuickEditsGiveOneRefreshWhoseRulesSeeTheLastEdit)
{
    program->SetAreaItemScripts(PropertyChangeRules());
    showEditor(true);
    // The first refresh after the form was made runs the rules without a changed property.
    EXPECT_TRUE(cases.folder.takeLog().join(QLatin1Char('\n')).contains(QStringLiteral("changedProperty is null")));

    auto *lamp = editorOf<TVeltrinEdit>("Lamp");
    auto *watts = editorOf<TVeltrinEdit>("Watts");
    lamp->setFocus();
    QTest::keyClicks(lamp, QStringLiteral("x"));
    watts->setFocus();
    QTest::keyClick(watts, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(watts, QStringLiteral("50"));
    EXPECT_TRUE(strategy().IsDeferredUpdatePending());
    EXPECT_EQ(strategy().LastChangedPropertyName(), QStringLiteral("Watts"));
    SettleTimers(20);
    settle();
    // The log is taken once and kept, because taking it empties it and both counts below must look
    // at the same lines.
    const QStringList log = cases.folder.takeLog();
    // One run, although "50" is two keystrokes and each of them changes the value.
    EXPECT_EQ(ScriptRunsFor(log, QStringLiteral("Watts")), 1);
    EXPECT_EQ(ScriptRunsFor(log, QStringLiteral("Lamp")), 0);
    // The line of the property the rules changed shows the new value.
    EXPECT_EQ(editorOf<TVeltrinEdit>("Total Watts")->text(), QStringLiteral("100"));
    EXPECT_EQ(item->F(4), Nullable<double>(100.0));
    // The name is used up by the refresh, so a later one cannot run the rules for an edit already
    // dealt with.
    EXPECT_TRUE(strategy().LastChangedPropertyName().isEmpty());
}

// Counterpart of the test above: the same rules and the same typing, with evaluation switched off
// when the form is made. The edit itself must still reach the item.
TEST_F(GeneratedEditorTest, WithoutExpressionEvaluationNoRuleRuns)
{
    program->SetAreaItemScripts(PropertyChangeRules());
    showEditor(false);
    auto *watts = editorOf<TVeltrinEdit>("Watts");
    QTest::keyClick(watts, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(watts, QStringLiteral("50"));
    settle();
    EXPECT_EQ(item->F(1), Nullable<double>(50.0));
    EXPECT_FALSE(cases.folder.takeLog().join(QLatin1Char('\n')).contains(QStringLiteral("Execute script")));
    // The log check covers the script, this one the tree, which would have stored 100 here.
    EXPECT_TRUE(item->F(4).isNull());
}

TEST_F(GeneratedEditorTest, DynamicVisibilityHidesLinesAndGroupsAndColoursFrames)
{
    item->SetF(1, Nullable<double>()); // Watts is required: its line is invalid
    // Names are matched without regard to case, so "lamp" hides the line "Lamp"; the prefix
    // "Group." addresses a group instead, so the group Lamp stays. A colour of 0 means none, and
    // 4278233600 is 0xFF00AA00, the opaque green expected of the Mounting frame below.
    item->SetDynamicVisibility(
        QStringLiteral(R"({"items":[)"
                       R"({"mappedPropertyName":"lamp","isVisible":false,"backgroundColor":0},)"
                       R"({"mappedPropertyName":"Group.Financial","isVisible":false,"backgroundColor":0},)"
                       R"({"mappedPropertyName":"Mounting","isVisible":true,"backgroundColor":4278233600}]})"));
    showEditor();
    // The group and one of its lines share the object name "Lamp"; the type asked for picks the
    // group.
    auto *lamp = parent->findChild<TVeltrinExpander *>(QStringLiteral("Lamp"));
    // isHidden() tells whether the line itself was hidden. isVisible() would be false for every
    // line as long as the window is not shown.
    EXPECT_TRUE(lineOf("Lamp")->isHidden());
    EXPECT_TRUE(parent->findChild<TVeltrinExpander *>(QStringLiteral("Financial"))->isHidden());
    EXPECT_FALSE(parent->findChild<TVeltrinExpander *>(QStringLiteral("Schedule"))->isHidden());
    // The hidden line takes no room: the group is as high as its header and six lines.
    int shown = 0;
    for (const QString &name : LineNames(lamp))
        shown += lineOf(name.toUtf8().constData())->isHidden() ? 0 : lineOf(name.toUtf8().constData())->height();
    // The header takes 60 and the hidden line adds nothing to the sum, so a gap left in its place
    // would make the group too high.
    EXPECT_EQ(lamp->height(), 60 + shown);

    // An invalid line without colour keeps its frame; a valid coloured one shows its colour; a
    // valid one without colour shows none.
    ValidationFrame *watts = FrameOfLine(lineOf("Watts"));
    EXPECT_FALSE(watts->isHidden());
    EXPECT_EQ(watts->Stroke(), ValidationFrame::kDefaultStroke);
    EXPECT_FALSE(FrameOfLine(lineOf("Mounting"))->isHidden());
    EXPECT_EQ(FrameOfLine(lineOf("Mounting"))->Stroke(), 0xFF00AA00u);
    EXPECT_TRUE(FrameOfLine(lineOf("Dimmable"))->isHidden());

    // A click on the frame tells why the line is invalid.
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    Tap(watts, QPoint(30, watts->height() / 2));
    EXPECT_EQ(dialogs.texts, QStringList({ "Watts is required\n\rFailed: Watts > \"0\"" }));
}

TEST_F(GeneratedEditorTest, TheScheduleEditorWritesHoursAndNamesTheSchedule)
{
    showEditor();
    auto *schedule = editorOf<TOperatingScheduleEditor>("Operating_Schedule");
    // 4368 is 12 hours on 364 days and names that schedule; half an hour more matches no entry and
    // falls back to "Manual Entry". quote() writes a real number with its decimal point, hence
    // "4368.0". Unlike in the number editors, a text such as "1-2" stores NULL without a message.
    const struct {
        QString typed;
        QString shown;
        QString stored;
    } cases[] = {
        { QStringLiteral("4368"), QStringLiteral("On for 12 hours per day"), QStringLiteral("4368.0") },
        { QStringLiteral("4368.5"), QStringLiteral("Manual Entry"), QStringLiteral("4368.5") },
        { QString(), QStringLiteral("Manual Entry"), QStringLiteral("NULL") },
        { QStringLiteral("1-2"), QStringLiteral("Manual Entry"), QStringLiteral("NULL") },
    };
    for (const auto &c : cases) {
        schedule->numberEdit->setFocus();
        QTest::keyClick(schedule->numberEdit, Qt::Key_A, Qt::ControlModifier);
        // Needed for the empty case: without it no key would follow Ctrl+A and the old hours would
        // stay.
        QTest::keyClick(schedule->numberEdit, Qt::Key_Backspace);
        QTest::keyClicks(schedule->numberEdit, c.typed);
        EXPECT_EQ(schedule->comboBox->currentText(), c.shown) << c.typed.toStdString();
        // The loop calls no settle() before this read: the hours have to be written as they are
        // typed, not with the later refresh.
        EXPECT_EQ(storedColumn(QStringLiteral("quote(OPERATING_SCHEDULE)")), c.stored) << c.typed.toStdString();
    }
    EXPECT_TRUE(dialogs.texts.isEmpty());

    // Choosing a schedule writes its hours; "Manual Entry" keeps them.
    schedule->comboBox->setCurrentIndex(2);
    // As with the number list, the user's choice has to be signalled by hand after the index is
    // set.
    emit schedule->comboBox->activated(2);
    EXPECT_EQ(schedule->numberEdit->text(), QStringLiteral("8736"));
    EXPECT_EQ(item->Operating_Schedule(), Nullable<double>(8736.0));
    schedule->comboBox->setCurrentIndex(0);
    emit schedule->comboBox->activated(0);
    EXPECT_EQ(item->Operating_Schedule(), Nullable<double>(8736.0));
}

TEST_F(GeneratedEditorTest, ReturnMovesToTheNextTextOrNumberEditorUnfoldingItsGroup)
{
    showEditor();
    host.show();
    // QApplication::focusWidget() reports a widget only while its window is active, so the
    // comparisons below depend on this and on the wait that follows.
    QApplication::setActiveWindow(&host);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&host));
    auto *financial = parent->findChild<TVeltrinExpander *>(QStringLiteral("Financial"));
    financial->SetIsExpanded(false);
    const struct {
        const char *from;
        const char *to;
    } cases[] = {
        { "Watts", "Lamp" },
        // Combo boxes, check boxes, the read-only line, the schedule composite and the date are
        // passed over.
        { "Lamps per Fixture", "Unit Cost" },
        // The hours edit inside the schedule editor moves on from its composite's line.
        { "Operating_Schedule", "Unit Cost" },
    };
    for (const auto &c : cases) {
        // An earlier case may have unfolded the group, so it is folded again and the jump to Unit
        // Cost has to open it anew.
        financial->SetIsExpanded(false);
        QWidget *from = editorOf(c.from);
        // The composite is not what the user types into; Return has to arrive at its inner hours
        // edit.
        if (auto *schedule = qobject_cast<TOperatingScheduleEditor *>(from))
            from = schedule->numberEdit;
        from->setFocus();
        QTest::keyClick(from, Qt::Key_Return);
        EXPECT_EQ(QApplication::focusWidget(), editorOf(c.to)) << c.from;
    }
    EXPECT_TRUE(financial->IsExpanded());
    // The last text editor has no next one.
    EXPECT_FALSE(adapter().FocusOnNextItem(adapter().FindByPropertyName(QStringLiteral("Unit Cost"))));
}

TEST_F(GeneratedEditorTest, TheGroupSelectorBringsAGroupToTheTop)
{
    QComboBox groups;
    // A low window, so that the form is taller than the view and there is something to scroll.
    host.resize(900, 300);
    showEditor(false, &groups);
    host.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(host.verticalScrollBar()->value(), 0);
    groups.setCurrentIndex(2);
    auto *financial = parent->findChild<TVeltrinExpander *>(QStringLiteral("Financial"));
    EXPECT_GT(financial->y(), 0);
    // The last group may lack enough content below it to reach the top. With its top at 700 and a
    // scroll range ending at 500, the bar would stop at 500.
    EXPECT_EQ(host.verticalScrollBar()->value(), std::min(financial->y(), host.verticalScrollBar()->maximum()));
}

TEST_F(GeneratedEditorTest, TheControllerReportsChangesInOrderAndReloadingIsNoChange)
{
    showEditor();
    QStringList events;
    controller->SetOnBOChanged([&](TBOBaseObject *sender) {
        EXPECT_EQ(sender, item);
        events << QStringLiteral("OnBOChanged");
    });
    controller->SetOnBOHadChanged([&](TBOBaseObject *) { events << QStringLiteral("OnBOHadChanged"); });
    auto *lamp = editorOf<TVeltrinEdit>("Lamp");
    QTest::keyClicks(lamp, QStringLiteral("s"));
    // One keystroke gives one pair of events, with OnBOChanged first.
    EXPECT_EQ(events, QStringList({ "OnBOChanged", "OnBOHadChanged" }));
    EXPECT_TRUE(controller->IsBOChanged());
    EXPECT_TRUE(item->IsChanged());

    item->SetS100(1, QStringLiteral("T5 tube"));
    // The item was changed behind the form's back. Loading the new text fills the same edit that a
    // user types into, yet it must not count as an edit, and it also clears the change flag left
    // by the keystroke.
    controller->UpdateView(parent);
    EXPECT_EQ(lamp->text(), QStringLiteral("T5 tube"));
    EXPECT_FALSE(controller->IsBOChanged());
}

// A line that fails (value lists that cannot be read) ends the form and leaves nothing of it.
TEST_F(GeneratedEditorTest, AFailingLineLeavesNoFormBehind)
{
    // Mounting takes its entries from the value lists, so it is the line that fails, after Watts,
    // Lamp and Lamps per Fixture have already been built.
    program->SetValueListValues(QStringLiteral("not a list"));

    QString reported;
    SetExceptionReporter([&](const QString &message) { reported = message; });
    controller = std::make_unique<TDefaultViewController>();
    controller->SetBusinessObject(item, false, nullptr, nullptr, QString());
    // CreateView is called directly so that it runs inside GuardedCall, which hands the
    // exception's text to the reporter and returns false.
    EXPECT_FALSE(GuardedCall(QStringLiteral("test"), [&] { controller->CreateView(parent, nullptr, false, false); }));
    // The reporter holds a reference to the local string, so it must be taken out before this test
    // returns.
    SetExceptionReporter({});
    EXPECT_TRUE(reported.contains(QStringLiteral("Error in GenerateControls: Mounting"))) << reported.toStdString();
    // The lines finished before the failure have to go as well, along with the link from the item
    // and the bindings.
    EXPECT_TRUE(parent->findChildren<QWidget *>().isEmpty());
    EXPECT_EQ(item->adapter(), nullptr);
    EXPECT_TRUE(adapter().items().empty());
}

// A type the editors do not know, as the server names it ("Integer" for a count, "currency"), is
// shown as its text and cannot be typed into; the rest of the form opens and edits as ever.
TEST_F(GeneratedEditorTest, ATypeTheEditorsDoNotKnowIsShownAsItsTextReadOnly)
{
    StoreMappingModule(cases.manager(), QStringLiteral("Odd"),
        { { "Odd", QStringLiteral("ZAZ_AreaItem"),
            { { "S100_1", "Label", "string" }, { "I1", "Lamps per fixture", "Integer" },
                { "F1", "Price", "currency", "", false, {}, {}, "Money" } } } });
    // The order matters: the new class is stored, mapped and permitted before the item takes it,
    // and the form is opened last, when all of that is in place.
    RebuildClassMappings(cases.manager());
    program->SetClassIdentifiers(QStringLiteral(R"({"items":["LED","Odd"]})"));
    program->SetModulePermissions(QString());
    cases.app.permissions->SetPermissionsForProgram(program);
    item->SetClassIdentifier(QStringLiteral("Odd"));
    item->SetI(1, 3);
    item->SetF(1, 12.5);
    cases.app.SaveAnchor();

    showEditor();
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    const struct {
        const char *line;
        const char *text;
    } lines[] = { { "Lamps per fixture", "3" }, { "Price", "12.5" } };
    for (const auto &line : lines) {
        SCOPED_TRACE(line.line);
        auto *edit = editorOf<QLineEdit>(line.line);
        ASSERT_NE(edit, nullptr);
        EXPECT_EQ(edit->text(), QString::fromLatin1(line.text));
        EXPECT_TRUE(edit->isReadOnly());
        EXPECT_FALSE(edit->isEnabled());
        kirn::Tap(edit);
        // Typing is tried in spite of the flags checked above, because what counts is that neither
        // the text nor the stored number changes.
        QTest::keyClicks(edit, QStringLiteral("7"));
        EXPECT_EQ(edit->text(), QString::fromLatin1(line.text));
    }
    // Showing a number as text must not write it back in another form: the item still holds 3 and
    // 12.5 as numbers.
    EXPECT_EQ(item->I(1), Nullable<qint32>(3));
    EXPECT_EQ(item->F(1), Nullable<double>(12.5));
    auto *label = editorOf<QLineEdit>("Label");
    ASSERT_NE(label, nullptr);
    kirn::Tap(label);
    label->selectAll();
    QTest::keyClicks(label, QStringLiteral("Hall"));
    EXPECT_TRUE(label->isEnabled());
    EXPECT_EQ(label->text(), QStringLiteral("Hall"));
    EXPECT_EQ(item->S100(1), QStringLiteral("Hall"));
}

// A building record has no named schedules of its own: its schedule line takes typed hours alone.
TEST_F(GeneratedEditorTest, AScheduleLineOfARecordTakesTypedHoursAlone)
{
    StoreMappingModule(cases.manager(), QStringLiteral("Buildings"),
        { { "Office", QStringLiteral("ZAZ_BuildingInfo"), { { "F1", "Operating_Schedule", "double" } } } });
    RebuildClassMappings(cases.manager());
    program->SetClassIdentifiers(QStringLiteral(R"({"items":["LED","Office"]})"));
    program->SetModulePermissions(QString());
    cases.app.permissions->SetPermissionsForProgram(program);
    // The test does not delete the record: it hands it to the file and goes on using the same
    // pointer to read the result.
    auto *building = new TIBF_BuildingInfo;
    building->SetClassIdentifier(QStringLiteral("Office"));
    building->SetF(1, 2500.0);
    file->SetBuildingInfo(building);
    cases.app.SaveAnchor();

    // The controller is set up by hand because the form is for the building, not for the lighting
    // item of the fixture.
    controller = std::make_unique<TDefaultViewController>();
    controller->SetBusinessObject(building, false, nullptr, nullptr, QString());
    controller->CreateView(parent, nullptr, false, false);
    auto *schedule = editorOf<TOperatingScheduleEditor>("Operating_Schedule");
    ASSERT_NE(schedule, nullptr);
    EXPECT_EQ(schedule->comboBox->count(), 0);
    EXPECT_EQ(schedule->numberEdit->text(), QStringLiteral("2500"));
    QTest::keyClick(schedule->numberEdit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(schedule->numberEdit, QStringLiteral("4368"));
    // For the lighting item 4368 names the 12-hour schedule; here it is stored as plain hours and
    // the list stays empty.
    EXPECT_EQ(building->F(1), Nullable<double>(4368.0));
    EXPECT_EQ(schedule->comboBox->count(), 0);
}

} // namespace
} // namespace kirn
