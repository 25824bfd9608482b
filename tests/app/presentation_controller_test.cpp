/*
 * Tests how screen changes run: which controller is asked, which hooks follow and in what order,
 * and what is left on the back stack. Recording controllers and a recording switcher write into
 * one shared journal, so the order between hooks and the actual switch can be compared as a single
 * list. Immediate changes finish within the call, while changes behind a wait message ask first
 * and do the rest from the event loop, so those tests must process events before they check the
 * end. Further tests cover refusals, failing hooks, unknown screens and the end of the program.
 */
#include "app/presentation_controller.h"

#include "app/guarded_call.h"
#include "fixtures/log_capture.h"
#include "fixtures/qt_print.h"
#include "fixtures/run_events_until.h"
#include "helpers/error.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QStringList>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>

namespace kirn {
namespace {

// Writes every hook and question it gets into a shared journal as "<View>.<Hook>".
class RecordingController : public TViewControllerBaseImpl {
public:
    // Keeps a reference to the journal, which must therefore outlive the controller.
    RecordingController(TViewEnum view, QStringList &journal)
        : m_name(ViewEnumName(view))
        , m_journal(journal)
    {
    }

    void PrepareView() override { note("PrepareView"); }
    void BeforeEnterView() override { note("BeforeEnterView"); }
    void AfterEnterView() override
    {
        note("AfterEnterView");
        if (throwOnAfterEnter)
            throw Error(QStringLiteral("enter failed"));
    }
    void BeforeLeaveView() override
    {
        // The hooks write their note before they throw, so the journal also shows a hook that
        // failed.
        note("BeforeLeaveView");
        if (throwOnBeforeLeave)
            throw Error(QStringLiteral("leave failed"));
    }
    void AfterLeaveView() override
    {
        note("AfterLeaveView");
        if (throwOnAfterLeave)
            throw Error(QStringLiteral("leave failed"));
    }
    bool CanLeaveView() override
    {
        note("CanLeaveView");
        return canLeave;
    }
    bool CanGoBackView() override
    {
        note("CanGoBackView");
        return canGoBack;
    }
    void BackFromModalView(const std::any &returnValue) override
    {
        // The pointer form of any_cast gives null for an empty value or one of another type, where
        // the reference form would throw. Both cases are noted as "empty".
        const QString *text = std::any_cast<QString>(&returnValue);
        note("BackFromModalView(" + (text != nullptr ? *text : QStringLiteral("empty")) + ")");
        if (throwOnAfterEnter)
            throw Error(QStringLiteral("return failed"));
    }

    // By default the controller agrees to everything and no hook throws, so a test changes just
    // the answer it is about.
    bool canLeave = true;
    bool canGoBack = true;
    bool throwOnBeforeLeave = false;
    bool throwOnAfterLeave = false;
    bool throwOnAfterEnter = false; // also for the return from a modal screen

private:
    // The text is built here so that entries have the same "<View>.<Hook>" form that the expected
    // lists are written in.
    void note(const QString &hook) { m_journal << m_name + "." + hook; }

    QString m_name;
    QStringList &m_journal;
};

// Stands in for the main controller; writes into the same journal.
class RecordingSwitcher : public ScreenSwitcher {
public:
    explicit RecordingSwitcher(QStringList &journal)
        : m_journal(journal)
    {
    }
    // The switch is recorded and nothing else happens, so the current view that the tests read
    // comes from the presentation controller's own bookkeeping.
    void GotoView(TViewEnum view) override { m_journal << "GotoView(" + ViewEnumName(view) + ")"; }
    void ShowWaitMessage(const QString &message) override { m_journal << "ShowWaitMessage(" + message + ")"; }
    void HideWaitMessage() override { m_journal << QStringLiteral("HideWaitMessage"); }
    void ResetControlMover() override { m_journal << QStringLiteral("ResetControlMover"); }

private:
    QStringList &m_journal;
};

using V = TViewEnum;

// Every view but None and Drawings has a recording controller; Drawings stays unregistered.
struct Screens {
    // Declared first because the switcher and the controllers refer to it. Members are destroyed
    // in reverse order, so the presentation controller goes before the controllers and the
    // switcher it points to, and the journal goes last.
    QStringList journal;
    RecordingSwitcher switcher { journal };
    std::map<V, std::unique_ptr<RecordingController>> controllers;
    TPresentationController presentation;

    Screens()
    {
        presentation.controllerMain = &switcher;
        // Relies on the enum values from Welcome up to Drawings being consecutive. Drawings itself
        // is excluded, which gives the tests a real view value without a controller.
        for (int i = int(V::Welcome); i < int(V::Drawings); ++i) {
            const auto view = V(i);
            controllers[view] = std::make_unique<RecordingController>(view, journal);
            // The presentation controller gets a plain pointer; the map keeps the ownership.
            presentation.RegisterViewController(view, controllers[view].get());
        }
    }
    // Uses at(), so asking for an unregistered view throws, where the map's own operator[] would
    // insert a null pointer.
    RecordingController &operator[](V view) { return *controllers.at(view); }

    // A timed change goes on only while events are processed, so this runs the event loop until
    // the change is no longer pending, with 5000 as the limit for one that hangs.
    void waitForTimedChange()
    {
        RunEventsUntil([this] { return !presentation.IsTimedChangePending(); }, 5000);
    }
};

// A navigation call as data, so that set-up steps and the step under test can stand in a table.
// The name is there for the failure messages; the result of run is what the navigation call
// returned.
struct Step {
    QString name;
    std::function<bool(Screens &)> run;
};

Step present(V view)
{
    // The view is captured by value because the step is run long after this function has returned.
    return { "PresentView(" + ViewEnumName(view) + ")",
        [view](Screens &s) { return s.presentation.PresentView(view); } };
}
Step home()
{
    return { QStringLiteral("Home"), [](Screens &s) { return s.presentation.Home(); } };
}
Step back()
{
    return { QStringLiteral("Back"), [](Screens &s) { return s.presentation.Back(); } };
}

// One navigation from a known starting point. The starting point is reached by real navigation
// calls, so its stack follows from the same rules that are being tested.
struct NavigationCase {
    QString name;
    std::vector<Step> setUp; // run first, each must succeed; the journal is cleared after them
    // Runs after the set-up steps. A refusal set earlier could block one of those steps and the
    // case would not reach its starting point.
    std::function<void(Screens &)> arrange; // answers of the controllers for the step under test
    Step step;
    bool result;
    QStringList hooks;
    // Holds the screens that were left, not the one being shown, which is in current.
    QList<V> stack; // lowest entry first
    V current;
};

// Presenting pushes the screen being left, and going back pops the top entry and shows it. The
// first screen pushes None, and back needs at least two entries, so None is not reached by it. The
// full order is: question, BeforeLeave, BeforeEnter, the switch, AfterLeave, AfterEnter. A refused
// question stops the change before the first hook, yet some calls have already altered the stack
// by then, and the table fixes that behaviour too.
TEST(PresentationControllerTest, ChangesRunTheHooksInOrderAndKeepTheBackStack)
{
    const auto none = [](Screens &) {};
    // Take "back returns to the previous screen": Welcome gives the stack None; home empties it
    // and pushes Welcome; CaseData pushes Home; ClientInfo pushes CaseData. Back then pops
    // CaseData, which leaves Welcome and Home. In the inserting calls the entries are pushed
    // before the change: BackViewWithInsert(Account) on None, Welcome pushes Account and goes back
    // to it at once, so the old stack remains and the screen left is not on it.
    const NavigationCase cases[] = {
        { "first screen on a new device", {}, none, present(V::Welcome), true,
            { "Welcome.BeforeEnterView", "GotoView(Welcome)", "Welcome.AfterEnterView" }, { V::None }, V::Welcome },
        { "back on the first screen needs two entries", { present(V::Welcome) }, none, back(), false, {}, { V::None },
            V::Welcome },
        { "home from the case screen", { present(V::Welcome), present(V::CaseData) }, none, home(), true,
            { "CaseData.CanLeaveView", "CaseData.BeforeLeaveView", "Home.BeforeEnterView", "GotoView(Home)",
                "CaseData.AfterLeaveView", "Home.AfterEnterView" },
            { V::CaseData }, V::Home },
        { "back from home after home() has one entry", { present(V::Welcome), present(V::CaseData), home() }, none,
            back(), false, {}, { V::CaseData }, V::Home },
        { "back returns to the previous screen",
            { present(V::Welcome), home(), present(V::CaseData), present(V::ClientInfo) }, none, back(), true,
            { "ClientInfo.CanGoBackView", "ClientInfo.CanLeaveView", "ClientInfo.BeforeLeaveView",
                "CaseData.BeforeEnterView", "GotoView(CaseData)", "ClientInfo.AfterLeaveView",
                "CaseData.AfterEnterView" },
            { V::Welcome, V::Home }, V::CaseData },
        { "a screen that refuses going back", { present(V::Welcome), present(V::Home) },
            [](Screens &s) { s[V::Home].canGoBack = false; }, back(), false, { "Home.CanGoBackView" },
            { V::None, V::Welcome }, V::Home },
        { "a screen that refuses being left blocks back",
            { present(V::Welcome), present(V::CaseData), present(V::ClientInfo) },
            [](Screens &s) { s[V::ClientInfo].canLeave = false; }, back(), false,
            { "ClientInfo.CanGoBackView", "ClientInfo.CanLeaveView" }, { V::None, V::Welcome, V::CaseData },
            V::ClientInfo },
        { "a screen that refuses being left blocks presenting", { present(V::Welcome), present(V::ClientInfo) },
            [](Screens &s) { s[V::ClientInfo].canLeave = false; }, present(V::Home), false,
            { "ClientInfo.CanLeaveView" }, { V::None, V::Welcome }, V::ClientInfo },
        { "home empties the stack even when refused", { present(V::Welcome), present(V::ClientInfo) },
            [](Screens &s) { s[V::ClientInfo].canLeave = false; }, home(), false, { "ClientInfo.CanLeaveView" }, {},
            V::ClientInfo },
        { "presenting the shown screen runs all four hooks on it", { present(V::Welcome), present(V::Home) }, none,
            present(V::Home), true,
            { "Home.CanLeaveView", "Home.BeforeLeaveView", "Home.BeforeEnterView", "GotoView(Home)",
                "Home.AfterLeaveView", "Home.AfterEnterView" },
            { V::None, V::Welcome, V::Home }, V::Home },
        { "insert lands the first back on the inserted screen", { present(V::Welcome) }, none,
            { "PresentViewWithInsert(Account, Home)",
                [](Screens &s) { return s.presentation.PresentViewWithInsert(V::Account, V::Home); } },
            true,
            { "Welcome.CanLeaveView", "Welcome.BeforeLeaveView", "Account.BeforeEnterView", "GotoView(Account)",
                "Welcome.AfterLeaveView", "Account.AfterEnterView" },
            { V::None, V::Welcome, V::Home }, V::Account },
        { "insert without a value pushes only the screen left", { present(V::Welcome) }, none,
            { "PresentViewWithInsert(Account, null)",
                [](Screens &s) { return s.presentation.PresentViewWithInsert(V::Account, {}); } },
            true,
            { "Welcome.CanLeaveView", "Welcome.BeforeLeaveView", "Account.BeforeEnterView", "GotoView(Account)",
                "Welcome.AfterLeaveView", "Account.AfterEnterView" },
            { V::None, V::Welcome }, V::Account },
        { "remove current leaves the stack as it was", { present(V::Welcome), present(V::Home) }, none,
            { "PresentViewWithRemoveCurrent(CaseData, false)",
                [](Screens &s) { return s.presentation.PresentViewWithRemoveCurrent(V::CaseData, false); } },
            true,
            { "Home.CanLeaveView", "Home.BeforeLeaveView", "CaseData.BeforeEnterView", "GotoView(CaseData)",
                "Home.AfterLeaveView", "CaseData.AfterEnterView" },
            { V::None, V::Welcome }, V::CaseData },
        { "remove current two deep drops one entry even when refused", { present(V::Welcome), present(V::Home) },
            [](Screens &s) { s[V::Home].canLeave = false; },
            { "PresentViewWithRemoveCurrent(CaseData, true)",
                [](Screens &s) { return s.presentation.PresentViewWithRemoveCurrent(V::CaseData, true); } },
            false, { "Home.CanLeaveView" }, { V::None }, V::Home },
        { "back two skips one screen", { present(V::Welcome), present(V::Home), present(V::CaseData) }, none,
            { "BackTwo", [](Screens &s) { return s.presentation.BackTwo(); } }, true,
            { "CaseData.CanGoBackView", "CaseData.CanLeaveView", "CaseData.BeforeLeaveView", "Welcome.BeforeEnterView",
                "GotoView(Welcome)", "CaseData.AfterLeaveView", "Welcome.AfterEnterView" },
            { V::None }, V::Welcome },
        { "back two refused by the screen keeps the first entry removed",
            { present(V::Welcome), present(V::Home), present(V::CaseData) },
            [](Screens &s) { s[V::CaseData].canLeave = false; },
            { "BackTwo", [](Screens &s) { return s.presentation.BackTwo(); } }, false,
            { "CaseData.CanGoBackView", "CaseData.CanLeaveView" }, { V::None, V::Welcome }, V::CaseData },
        { "back two needs three entries", { present(V::Welcome), present(V::Home) }, none,
            { "BackTwo", [](Screens &s) { return s.presentation.BackTwo(); } }, false, {}, { V::None, V::Welcome },
            V::Home },
        { "back with an insert lands on the inserted screen", { present(V::Welcome), present(V::Home) }, none,
            { "BackViewWithInsert(Account)", [](Screens &s) { return s.presentation.BackViewWithInsert(V::Account); } },
            true,
            { "Home.CanGoBackView", "Home.CanLeaveView", "Home.BeforeLeaveView", "Account.BeforeEnterView",
                "GotoView(Account)", "Home.AfterLeaveView", "Account.AfterEnterView" },
            { V::None, V::Welcome }, V::Account },
        { "back with an insert refused keeps the inserted entry", { present(V::Welcome), present(V::Home) },
            [](Screens &s) { s[V::Home].canLeave = false; },
            { "BackViewWithInsert(Account)", [](Screens &s) { return s.presentation.BackViewWithInsert(V::Account); } },
            false, { "Home.CanGoBackView", "Home.CanLeaveView" }, { V::None, V::Welcome, V::Account }, V::Home },
        { "back with three inserts pushes the deepest first", { present(V::Welcome), present(V::Home) }, none,
            { "BackViewWithThreeInserts(CaseData, ClientInfo, Attachments)",
                [](Screens &s) {
                    // The arguments are pushed from last to first: Attachments, ClientInfo,
                    // CaseData. Going back pops CaseData at once, so Attachments and ClientInfo
                    // remain above the old entries and ClientInfo is the next screen that back
                    // would show.
                    return s.presentation.BackViewWithThreeInserts(V::CaseData, V::ClientInfo, V::Attachments);
                } },
            true,
            { "Home.CanGoBackView", "Home.CanLeaveView", "Home.BeforeLeaveView", "CaseData.BeforeEnterView",
                "GotoView(CaseData)", "Home.AfterLeaveView", "CaseData.AfterEnterView" },
            { V::None, V::Welcome, V::Attachments, V::ClientInfo }, V::CaseData },
        { "back with two inserts skips the empty one", { present(V::Welcome), present(V::Home) }, none,
            { "BackViewWithTwoInserts(null, ClientInfo)",
                [](Screens &s) { return s.presentation.BackViewWithTwoInserts({}, V::ClientInfo); } },
            true,
            { "Home.CanGoBackView", "Home.CanLeaveView", "Home.BeforeLeaveView", "ClientInfo.BeforeEnterView",
                "GotoView(ClientInfo)", "Home.AfterLeaveView", "ClientInfo.AfterEnterView" },
            { V::None, V::Welcome }, V::ClientInfo },
        { "modal return hands the value over instead of entering", { present(V::Home), present(V::PhotoDevice) }, none,
            { "BackFromModalView(photo)",
                [](Screens &s) { return s.presentation.BackFromModalView(QStringLiteral("photo")); } },
            true,
            { "Home.CanLeaveView", "PhotoDevice.BeforeLeaveView", "GotoView(Home)", "PhotoDevice.AfterLeaveView",
                "Home.BackFromModalView(photo)" },
            { V::None }, V::Home },
        { "modal return asks the screen returned to", { present(V::Home), present(V::NewFileWithProgram) },
            [](Screens &s) {
                // The screen returned to refuses and the modal one agrees, so a refusal can come
                // from Home alone. The case after this one turns the answers round and the return
                // goes through.
                s[V::Home].canLeave = false;
                s[V::NewFileWithProgram].canLeave = true;
            },
            { "BackFromModalView()", [](Screens &s) { return s.presentation.BackFromModalView(); } }, false,
            { "Home.CanLeaveView" }, { V::None, V::Home }, V::NewFileWithProgram },
        { "modal return ignores the modal screen's refusal", { present(V::Home), present(V::NewFileWithProgram) },
            [](Screens &s) { s[V::NewFileWithProgram].canLeave = false; },
            { "BackFromModalView()", [](Screens &s) { return s.presentation.BackFromModalView(); } }, true,
            { "Home.CanLeaveView", "NewFileWithProgram.BeforeLeaveView", "GotoView(Home)",
                "NewFileWithProgram.AfterLeaveView", "Home.BackFromModalView(empty)" },
            { V::None }, V::Home },
    };
    for (const NavigationCase &c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        Screens s;
        // A set-up step that fails ends the test here, because the expected stack would make no
        // sense from another starting point.
        for (const Step &step : c.setUp)
            ASSERT_TRUE(step.run(s)) << step.name.toStdString();
        c.arrange(s);
        // Cleared after the set-up so that the journal holds the hooks of the step under test and
        // no others.
        s.journal.clear();
        EXPECT_EQ(c.step.run(s), c.result) << c.step.name.toStdString();
        EXPECT_EQ(s.journal, c.hooks);
        // Checked for refused steps as well, since a refusal does not imply an unchanged stack.
        // BackTwo on None, Welcome, Home drops Home before it asks, so None and Welcome are left
        // although CaseData stays current.
        EXPECT_EQ(s.presentation.ViewStack(), c.stack);
        EXPECT_EQ(s.presentation.GetCurrentView(), c.current);
    }
}

// The question is asked within the call, so a refusal can still be returned to the caller. The
// hooks and the switch come later from the event loop, with the wait message shown before them and
// hidden after the last one.
TEST(PresentationControllerTest, ATimedChangeRunsBehindTheWaitMessageOverTwoTicks)
{
    struct TimedCase {
        QString name;
        bool goBack;
        // Both cases start with Home shown and None, Welcome on the stack. Forward pushes Home;
        // back pops Welcome.
        QList<V> stackAfter;
        V current;
    };
    const TimedCase cases[] = {
        { "forward", false, { V::None, V::Welcome, V::Home }, V::CaseData },
        { "back", true, { V::None }, V::Welcome },
    };
    for (const TimedCase &c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        Screens s;
        ASSERT_TRUE(s.presentation.PresentView(V::Welcome));
        ASSERT_TRUE(s.presentation.PresentView(V::Home));
        s.journal.clear();

        const QString message = QStringLiteral("Processing...\r\nThis may take a few moments.");
        const bool started = c.goBack ? s.presentation.BackWithWaitMessage(message)
                                      : s.presentation.PresentViewWithWaitMessage(V::CaseData, message);
        EXPECT_TRUE(started);
        // Until the second tick the old screen stays current and nothing but the question has run.
        EXPECT_EQ(s.presentation.GetCurrentView(), V::Home);
        EXPECT_TRUE(s.presentation.IsTimedChangePending());
        const QString canLeave = QStringLiteral("Home.CanLeaveView");
        // Going back asks one question more than going forward, and asks it first.
        const QStringList asked = c.goBack ? QStringList { "Home.CanGoBackView", canLeave } : QStringList { canLeave };
        const QStringList requested = asked + QStringList { "ShowWaitMessage(" + message + ")" };
        EXPECT_EQ(s.journal, requested);

        // From here on the event loop runs and the pending change can carry out its hooks.
        s.waitForTimedChange();
        const QString target = ViewEnumName(c.current);
        const QStringList expected = asked
            + QStringList { "ShowWaitMessage(" + message + ")", "Home.BeforeLeaveView", target + ".BeforeEnterView",
                  "GotoView(" + target + ")", "Home.AfterLeaveView", target + ".AfterEnterView", "HideWaitMessage" };
        // The journal was not cleared after the request, so this also proves that the question is
        // not asked a second time when the change is carried out.
        EXPECT_EQ(s.journal, expected);
        EXPECT_EQ(s.presentation.GetCurrentView(), c.current);
        EXPECT_EQ(s.presentation.ViewStack(), c.stackAfter);
    }
}

// The program ends (SIGTERM) while a change behind the wait message is under way: the screen shown
// is left once, whatever tick of the change has run, and no screen is entered after it.
TEST(PresentationControllerTest, AProgramEndDuringATimedChangeLeavesTheScreenOnce)
{
    const QString wait = QStringLiteral("ShowWaitMessage(wait)");
    const struct {
        const char *name;
        // Lets the change run this far before the end comes.
        std::function<void(Screens &)> runUntil;
        // What follows the opening question and the wait message. Those two are the same in the
        // three cases and are put in front when the journal is compared.
        QStringList hooksAtTheEnd;
        V current;
    } cases[] = {
        { "before the first tick", [](Screens &) {},
            { "Home.CanLeaveView", "Home.BeforeLeaveView", "Home.AfterLeaveView", "HideWaitMessage" }, V::None },
        { "between the two ticks",
            [](Screens &s) {
                // The first tick runs BeforeLeaveView and the switch comes in the second, so
                // waiting for this entry stops the event loop between the two.
                RunEventsUntil([&s] { return s.journal.contains(QStringLiteral("Home.BeforeLeaveView")); }, 5000);
            },
            { "Home.BeforeLeaveView", "Home.AfterLeaveView", "HideWaitMessage" }, V::None },
        { "after the change", [](Screens &s) { s.waitForTimedChange(); },
            { "Home.BeforeLeaveView", "CaseData.BeforeEnterView", "GotoView(CaseData)", "Home.AfterLeaveView",
                "CaseData.AfterEnterView", "HideWaitMessage", "CaseData.CanLeaveView", "CaseData.BeforeLeaveView",
                "CaseData.AfterLeaveView" },
            V::None },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Screens s;
        ASSERT_TRUE(s.presentation.PresentView(V::Home));
        s.journal.clear();
        ASSERT_TRUE(s.presentation.PresentViewWithWaitMessage(V::CaseData, QStringLiteral("wait")));
        c.runUntil(s);
        // What is left to do depends on how far the change has come. Before the first tick Home is
        // asked again and left in full; between the ticks BeforeLeaveView has already run, so just
        // AfterLeaveView follows; after the change it is CaseData that is asked and left. The wait
        // message is taken down in the first two cases, and the last one has already hidden it.
        EXPECT_TRUE(s.presentation.LeaveForProgramEnd());
        // Longer than both ticks of a change still pending would take.
        RunEventsUntil([] { return false; }, 60);
        EXPECT_FALSE(s.presentation.IsTimedChangePending());
        // Compared after the extra waiting time, so a tick that still ran after the program end
        // would show up here as additional entries.
        EXPECT_EQ(s.journal, QStringList({ "Home.CanLeaveView", wait }) + c.hooksAtTheEnd);
        EXPECT_EQ(s.journal.count(QStringLiteral("Home.BeforeLeaveView")), 1);
        // Leaving for the program end enters no other screen, so the current view is None.
        EXPECT_EQ(s.presentation.GetCurrentView(), c.current);
    }
}

// A refusal ends the call before ShowWaitMessage, so there is no message to hide and no change
// left pending. The stack is the same afterwards, also for the refused way back.
TEST(PresentationControllerTest, ARefusedTimedChangeShowsNoWaitMessage)
{
    Screens s;
    ASSERT_TRUE(s.presentation.PresentView(V::Welcome));
    ASSERT_TRUE(s.presentation.PresentView(V::Home));
    s[V::Home].canLeave = false;
    s.journal.clear();
    EXPECT_FALSE(s.presentation.PresentViewWithWaitMessage(V::CaseData, QStringLiteral("wait")));
    EXPECT_FALSE(s.presentation.BackWithWaitMessage(QStringLiteral("wait")));
    EXPECT_FALSE(s.presentation.IsTimedChangePending());
    // The entries of both calls in one list: presenting asks CanLeaveView alone, going back asks
    // CanGoBackView and then CanLeaveView.
    EXPECT_EQ(s.journal, QStringList({ "Home.CanLeaveView", "Home.CanGoBackView", "Home.CanLeaveView" }));
    EXPECT_EQ(s.presentation.ViewStack(), QList<V>({ V::None, V::Welcome }));
}

// The hook throws before the switch, so the change is given up: Home stays current, CaseData hears
// nothing and Home is not pushed onto the stack. The failure happens inside the event loop, where
// no caller could clean up, so the change itself has to hide the message and end its pending
// state.
TEST(PresentationControllerTest, AFailingHookInATimedChangeTakesTheWaitMessageDown)
{
    Screens s;
    ASSERT_TRUE(s.presentation.PresentView(V::Home));
    s[V::Home].throwOnBeforeLeave = true;
    s.journal.clear();
    // Still returns true, because the call reports that the change was started and the hook fails
    // later.
    ASSERT_TRUE(s.presentation.PresentViewWithWaitMessage(V::CaseData, QStringLiteral("wait")));
    s.waitForTimedChange();
    EXPECT_FALSE(s.presentation.IsTimedChangePending());
    EXPECT_EQ(s.journal,
        QStringList({ "Home.CanLeaveView", "ShowWaitMessage(wait)", "Home.BeforeLeaveView", "HideWaitMessage" }));
    EXPECT_EQ(s.presentation.GetCurrentView(), V::Home);
    EXPECT_EQ(s.presentation.ViewStack(), QList<V>({ V::None }));
}

TEST(PresentationControllerTest, UnknownViewsAndBadStacksRaiseWithoutChangingAnything)
{
    Screens s;
    ASSERT_TRUE(s.presentation.PresentView(V::Home));
    s.journal.clear();
    // Runs an action and returns the text of the Error it raised, or an empty string when it
    // raised none. An exception of another type passes through and fails the test.
    const auto message = [](const std::function<void()> &action) {
        try {
            action();
        } catch (const Error &error) {
            return error.message();
        }
        return QString();
    };
    // The number in the text is the enum value of the view. Drawings is a valid value without a
    // controller, so the lookup has to fail before Home is asked whether it may be left.
    EXPECT_EQ(message([&] { s.presentation.PresentView(V::Drawings); }), "View not registered: 23");
    EXPECT_EQ(message([&] { s.presentation.PresentViewWithWaitMessage(V::Drawings, {}); }), "View not registered: 23");
    EXPECT_EQ(message([&] { s.presentation.GetViewController(V::None); }), "View not registered: 0");
    EXPECT_EQ(
        message([&] { s.presentation.RegisterViewController(V::Home, &s[V::Account]); }), "Duplicates not allowed");
    // An empty journal shows that the errors came before the first question or hook, also in the
    // variant with a wait message.
    EXPECT_EQ(s.journal, QStringList());
    EXPECT_EQ(s.presentation.GetCurrentView(), V::Home);
    // The refused second registration must not have replaced the first controller.
    EXPECT_EQ(s.presentation.GetViewController(V::Home), &s[V::Home]);

    // With an empty stack the calls differ: returning from a modal screen and asking for the
    // previous view raise an error, while Back answers false. The error texts are not fixed here,
    // just that there is one.
    s.presentation.ClearStack();
    EXPECT_FALSE(message([&] { s.presentation.BackFromModalView(); }).isEmpty());
    EXPECT_FALSE(message([&] { s.presentation.GetPreviousView(); }).isEmpty());
    EXPECT_FALSE(s.presentation.Back());
    EXPECT_EQ(s.journal, QStringList());
}

TEST(PresentationControllerTest, StartUpPreparesEveryRegisteredController)
{
    Screens s;
    s.presentation.InitializeControllers();
    // The number of controllers registered by Screens, whose loop runs from Welcome up to but not
    // including Drawings. The second check, on the whole journal, rules out further hooks during
    // start-up.
    EXPECT_EQ(s.journal.filter(QStringLiteral(".PrepareView")).size(), int(V::Drawings) - int(V::Welcome));
    EXPECT_EQ(s.journal.size(), int(V::Drawings) - int(V::Welcome));
    s.journal.clear();
    s.presentation.ResetControlMover();
    // The request goes to the switcher alone; no view controller hears of it.
    EXPECT_EQ(s.journal, QStringList({ "ResetControlMover" }));
}

// Once the switch has happened there is no way back to the old screen, so a failing AfterLeave,
// AfterEnter or modal return is reported and logged instead of undoing the change. View,
// controller and stack must then agree on the new screen.
TEST(PresentationControllerTest, AHookFailingAfterTheTabChangedLeavesTheNewScreenCurrentAndTheStackWhole)
{
    struct Case {
        const char *name;
        std::function<void(Screens &)> fail;
        std::function<bool(Screens &)> change;
        V current;
        QList<V> stack;
        // The last entries of the journal, as many as are given here. The hooks before them are
        // covered by the navigation table.
        QStringList journalEnd;
    };
    const auto presentCaseData = [](Screens &s) { return s.presentation.PresentView(V::CaseData); };
    // Returns what the call itself answered, but waits for the change to end first, so that the
    // checks see the state after the failure.
    const auto presentBehindWait = [](Screens &s) {
        const bool started = s.presentation.PresentViewWithWaitMessage(V::CaseData, QStringLiteral("wait"));
        s.waitForTimedChange();
        return started;
    };
    const Case cases[] = {
        { "entered screen fails", [](Screens &s) { s[V::CaseData].throwOnAfterEnter = true; }, presentCaseData,
            V::CaseData, { V::None, V::Home }, { "Home.AfterLeaveView", "CaseData.AfterEnterView" } },
        { "left screen fails, the entered one still hears of it",
            [](Screens &s) { s[V::Home].throwOnAfterLeave = true; }, presentCaseData, V::CaseData, { V::None, V::Home },
            { "Home.AfterLeaveView", "CaseData.AfterEnterView" } },
        { "behind a wait message", [](Screens &s) { s[V::CaseData].throwOnAfterEnter = true; }, presentBehindWait,
            V::CaseData, { V::None, V::Home }, { "CaseData.AfterEnterView", "HideWaitMessage" } },
        { "return from a modal screen",
            [](Screens &s) {
                // An assertion that fails in here leaves this lambda and not the test around it.
                // Account is presented first so that Home is on the stack as the screen to return
                // to.
                ASSERT_TRUE(s.presentation.PresentView(V::Account));
                // The same flag makes BackFromModalView throw, and that is the hook Home gets on a
                // modal return in place of AfterEnterView.
                s[V::Home].throwOnAfterEnter = true;
            },
            [](Screens &s) { return s.presentation.BackFromModalView(QStringLiteral("photo")); }, V::Home, { V::None },
            { "Account.AfterLeaveView", "Home.BackFromModalView(photo)" } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        QStringList reported;
        // The reporter writes into a list that belongs to this round of the loop, so it is taken
        // off again below before that list is destroyed.
        SetExceptionReporter([&reported](const QString &message) { reported << message; });
        Screens s;
        ASSERT_TRUE(s.presentation.PresentView(V::Home));
        c.fail(s);
        s.journal.clear();
        // True in spite of the failing hook: the new screen is shown, so the change counts as
        // done.
        EXPECT_TRUE(c.change(s));
        SetExceptionReporter({});
        EXPECT_EQ(s.presentation.GetCurrentView(), c.current);
        EXPECT_EQ(s.presentation.GetCurrentController(), &s[c.current]);
        EXPECT_EQ(s.presentation.ViewStack(), c.stack);
        // Cuts off the tail to compare. With two expected entries this is the last two of the
        // journal; the whole journal is printed on failure because the tail alone would not show
        // where the order went wrong.
        EXPECT_EQ(s.journal.mid(s.journal.size() - c.journalEnd.size()), c.journalEnd)
            << s.journal.join(", ").toStdString();
        // A failure is reported once and logged once. A second report would mean that the
        // exception was caught and then passed on to another handler.
        EXPECT_EQ(reported.size(), 1);
        EXPECT_EQ(log.linesWith(QStringLiteral("after the change to view")).size(), 1)
            << log.lines().join(QLatin1Char('\n')).toStdString();
    }
}

} // namespace
} // namespace kirn
