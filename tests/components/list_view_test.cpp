// The list control's structure, selection, appearance slots, edit mode, delete button and delayed
// incidents, on a hand-driven clock.
#include "components/list_view.h"

#include "components/list_errors.h"
#include "components/multi_detail_appearances.h"

#include "fixtures/components/list_view_harness.h"

#include <gtest/gtest.h>

namespace kirn {
namespace {

using test::ListViewHarness;

// Drives the list control through its public calls and checks the resulting state and the events
// it raises. Time moves only when a test calls Advance, so timed effects such as the edit mode
// transition, a selection made while loading and the delayed repaint event are checked at chosen
// moments. Tests hook the control's callbacks to count or record calls, or to set the flag that
// takes over or vetoes a step. The deletion tests share one fixture of two sections. Here a null
// timer service makes the constructor itself throw.
TEST(ListViewTest, WithoutTimerServiceConstructionFails)
{
    test::ScopedTimerService none(nullptr);
    EXPECT_THROW(TVOListView view, EUnsupportedPlatformService);
}

TEST(ListViewTest, NewControlStartsWithDefaultsAndRegisteredAppearances)
{
    ListViewHarness h;
    TVOListView &view = *h.view;
    EXPECT_EQ(view.ItemIndex(), -1);
    EXPECT_TRUE(view.AllowSelection());
    EXPECT_TRUE(view.ShowSelection());
    EXPECT_TRUE(view.CanSwipeDelete());
    EXPECT_FALSE(view.EditMode());
    EXPECT_EQ(view.DeleteButtonText(), QStringLiteral("Delete"));
    EXPECT_EQ(view.AutoTapTreshold(), 8);
    EXPECT_EQ(view.ItemSpaces(), QMarginsF(10, 0, 11, 0));
    EXPECT_EQ(view.ItemAppearanceClassName(), QStringLiteral("TListItemAppearance"));
    EXPECT_EQ(view.ItemEditAppearanceClassName(), QStringLiteral("TListItemShowCheckAppearance"));
    EXPECT_EQ(view.HeaderAppearanceClassName(), QStringLiteral("TListHeaderObjects"));
    // An idle control runs no timer; later tests check that it returns to this state once their
    // timed work is over.
    EXPECT_FALSE(h.view->HasRecurrentTimer());

    // A base control starts every slot without an appearance.
    TVOCustomListView custom;
    EXPECT_EQ(custom.ItemAppearanceClassName(), QStringLiteral("TVONullItemObjects"));
}

TEST(ListViewTest, SetUpHelpersChooseSystemAppearancesByClassName)
{
    ListViewHarness h;
    TVOListView &view = *h.view;
    view.BeginUpdate();
    // The lower-case spelling still finds the class, as the cast below confirms, so the lookup
    // ignores case.
    view.SetItemObjectsClassName(QStringLiteral("tvohomelistitemappearance"));
    view.SetItemEditObjectsClassName(QStringLiteral("TVOHomeListItemAppearance"));
    view.SetItemHeight(120);
    view.SetItemEditHeight(120);
    view.EndUpdate();
    ASSERT_NE(dynamic_cast<TVOHomeListItemAppearance *>(view.ItemObjects()), nullptr);
    ASSERT_NE(dynamic_cast<TVOHomeListItemAppearance *>(view.ItemEditObjects()), nullptr);
    EXPECT_EQ(view.ItemHeight(), 120);

    // An unknown name gives rows no objects, without an error.
    view.SetItemObjectsClassName(QStringLiteral("TNoSuchAppearance"));
    // This differs from the TVONullItemObjects of a base control: an unknown name selects an
    // appearance that builds nothing, so the row added next has a count of 0.
    EXPECT_EQ(view.ItemAppearanceClassName(), QStringLiteral("TVOEmptyItemObjects"));
    h.AddRows(1);
    EXPECT_EQ(view.GetItem(0)->Count(), 0);
}

TEST(ListViewTest, SelectionInCodeClampsAndRaisesNoEvents)
{
    ListViewHarness h;
    h.AddRows(3);
    struct Case {
        int set;
        int expected;
    };
    // The cases run in turn on one control, so each starts from the selection the last one left.
    // An index outside 0 to 2 clears the selection and does not move to the nearest row: with
    // three rows, both 5 and -7 give -1.
    for (const Case c : { Case { 1, 1 }, Case { 1, 1 }, Case { 5, -1 }, Case { 2, 2 }, Case { -7, -1 } }) {
        h.view->SetItemIndex(c.set);
        EXPECT_EQ(h.view->ItemIndex(), c.expected) << c.set;
    }
    h.view->SetSelected(h.view->GetItem(2));
    EXPECT_EQ(h.view->Selected(), h.view->GetItem(2));
    h.view->SetSelected(nullptr);
    EXPECT_EQ(h.view->ItemIndex(), -1);
    // A full second passes first, so that an event raised late by the timer would be caught as
    // well as an immediate one.
    h.Advance(1);
    EXPECT_TRUE(h.events.isEmpty()) << h.events.join(u',').toStdString();

    EXPECT_THROW(h.view->GetItem(3), ListError);
    // A row is selected again so that clearing the list has a selection to drop, which must also
    // happen without an event.
    h.view->SetItemIndex(1);
    h.view->ClearItems();
    EXPECT_EQ(h.view->ItemIndex(), -1);
    EXPECT_TRUE(h.events.isEmpty());
}

TEST(ListViewTest, SelectionWhileLoadingWaitsForTheFirstTick)
{
    ListViewHarness h;
    h.AddRows(3);
    h.view->SetLoading(true);
    h.view->SetItemIndex(2);
    EXPECT_EQ(h.view->ItemIndex(), -1);
    // One timer tick of 16 ms applies the stored index, although loading has not been switched off
    // yet.
    h.Advance(0.016);
    EXPECT_EQ(h.view->ItemIndex(), 2);
    // After that first tick the index changes at once, even though the loading flag is still set.
    h.view->SetItemIndex(-1);
    EXPECT_EQ(h.view->ItemIndex(), -1);
    h.view->SetLoading(false);
}

TEST(ListViewTest, TwoAppearanceChangesInOneBatchRebuildRowsOnce)
{
    ListViewHarness h;
    h.AddRows(2);
    h.Paint();
    int rebuilds = 0;
    // The handler runs once for each row rebuilt, so the count is rows times rebuilds: one pass
    // over two rows gives 2, two passes would give 4.
    h.view->OnUpdateObjects = [&](TVOCustomListView *, TVOListViewItem *) { ++rebuilds; };
    TVOItemAppearanceObjects *appearance = h.view->ItemObjects();
    appearance->BeginUpdate();
    appearance->Text().SetTextColor(0xFF112233);
    appearance->Text().SetWordWrap(true);
    appearance->EndUpdate();
    EXPECT_EQ(rebuilds, 2); // one rebuild of each of the two rows

    // A handler that sets handled replaces the appearance's own rebuild.
    h.view->OnUpdatingObjects = [](TVOCustomListView *, TVOListViewItem *, bool &handled) { handled = true; };
    // The objects are removed first, so a count still at 0 after the refresh proves that the
    // appearance did not rebuild them.
    h.view->GetItem(0)->ObjectList().Clear();
    h.view->RefreshAppearances();
    EXPECT_EQ(h.view->GetItem(0)->ObjectList().Count(), 0);
}

TEST(ListViewTest, EditModeWithTransitionRunsAlphaOverOneTenthSecond)
{
    ListViewHarness h;
    h.AddRows(3);
    // The check mark and the selection are set up only so that entering edit mode can be seen to
    // clear both.
    h.view->GetItem(1)->SetChecked(true);
    h.view->SetItemIndex(2);
    QStringList seen;
    h.view->OnEditModeChanging = [&](TVOCustomListView *, bool &) { seen << QStringLiteral("changing"); };
    h.view->OnEditModeChange = [&](TVOCustomListView *) { seen << QStringLiteral("change"); };

    h.view->SetEditMode(true);
    EXPECT_EQ(seen, QStringList({ QStringLiteral("changing"), QStringLiteral("change") }));
    EXPECT_FALSE(h.view->GetItem(1)->Checked());
    EXPECT_EQ(h.view->ItemIndex(), -1);
    EXPECT_EQ(h.view->TransitionType(), TVOCustomListView::TTransitionType::EditMode);
    // Three ticks of 16 ms make 0.048 s, about 0.48 of the tenth of a second. The limits 0.3 and
    // 0.7 leave room for a tick more or less.
    h.Advance(0.048);
    EXPECT_GT(h.view->GetEditModeTransitionAlpha(), 0.3);
    EXPECT_LT(h.view->GetEditModeTransitionAlpha(), 0.7);
    // This brings the total to 0.118 s, past the end of the transition, where alpha rests at
    // exactly 1.
    h.Advance(0.07);
    EXPECT_EQ(h.view->GetEditModeTransitionAlpha(), 1);
    EXPECT_EQ(h.view->TransitionType(), TVOCustomListView::TTransitionType::None);
    h.Advance(0.05);
    EXPECT_FALSE(h.view->HasRecurrentTimer());

    seen.clear();
    // Setting the mode it already has is no change, so neither event is raised again.
    h.view->SetEditMode(true);
    EXPECT_TRUE(seen.isEmpty());
}

TEST(ListViewTest, EditModeWithoutTransitionSwitchesAtOnce)
{
    ListPlatformProfile profile = ListPlatformProfile::Tablet();
    profile.transitionEditMode = false;
    ListViewHarness h(profile);
    h.AddRows(2);
    h.view->SetEditMode(true);
    // No time has been advanced: with the transition switched off in the profile, alpha is already
    // 1 when SetEditMode returns.
    EXPECT_EQ(h.view->GetEditModeTransitionAlpha(), 1);
    EXPECT_FALSE(h.view->HasRecurrentTimer());
}

TEST(ListViewTest, HandledEditModeChangeKeepsTheModeButStillReportsIt)
{
    ListViewHarness h;
    h.AddRows(2);
    h.view->SetItemIndex(1);
    int changes = 0;
    // Setting handled stops the mode itself, yet OnEditModeChange still follows, so a listener has
    // to read EditMode() to learn the outcome.
    h.view->OnEditModeChanging = [](TVOCustomListView *, bool &handled) { handled = true; };
    h.view->OnEditModeChange = [&](TVOCustomListView *) { ++changes; };
    h.view->SetEditMode(true);
    EXPECT_FALSE(h.view->EditMode());
    EXPECT_EQ(h.view->ItemIndex(), -1); // the preparatory steps have happened
    EXPECT_EQ(changes, 1);
}

// Rows: header, its only row, its footer, a second header with two rows.
struct SectionsFixture : testing::Test {
    // Row indexes used by the tests: 0 header A, 1 a1, 2 footer, 3 header B, 4 b1, 5 b2.
    SectionsFixture()
    {
        h.AddRow(QStringLiteral("Section A"), TVOListItemPurpose::Header);
        h.AddRow(QStringLiteral("a1"));
        h.AddRow(QStringLiteral("end of A"), TVOListItemPurpose::Footer);
        h.AddRow(QStringLiteral("Section B"), TVOListItemPurpose::Header);
        h.AddRow(QStringLiteral("b1"));
        h.AddRow(QStringLiteral("b2"));
        h.view->OnDeleteItem = [this](TVOCustomListView *, int index) { deleted << index; };
        h.view->OnDeleteChangeVisible = [this](TVOCustomListView *, bool value) { visibility << value; };
    }
    QStringList Texts()
    {
        QStringList texts;
        for (TVOListViewItem *row : h.view->Items())
            texts << row->Text();
        return texts;
    }
    ListViewHarness h;
    QList<int> deleted;
    QList<bool> visibility;
};

TEST_F(SectionsFixture, DeletingTheOnlyRowOfASectionRemovesHeaderAndFooter)
{
    h.view->SetDeleteButtonIndex(1);
    h.Advance(0.2);
    ASSERT_NE(h.view->DeleteButton(), nullptr);
    h.view->DoDeleteButtonClick();
    EXPECT_EQ(Texts(), QStringList({ QStringLiteral("Section B"), QStringLiteral("b1"), QStringLiteral("b2") }));
    // Three rows have gone, but OnDeleteItem is raised once, with the index of the row the user
    // deleted; the header and footer go unreported.
    EXPECT_EQ(deleted, QList<int>({ 1 }));
    EXPECT_EQ(h.view->DeleteButtonIndex(), -1);
    // The first value comes from setting the button's index, the second from its return to -1.
    EXPECT_EQ(visibility, QList<bool>({ false, true }));
}

TEST_F(SectionsFixture, DeletingARowOfASectionWithOthersKeepsItsHeader)
{
    // Row 4 is b1. Its neighbour b2 still needs the header, and no time is advanced because the
    // click works from the index alone.
    h.view->SetDeleteButtonIndex(4);
    h.view->DoDeleteButtonClick();
    EXPECT_EQ(Texts(),
        QStringList({ QStringLiteral("Section A"), QStringLiteral("a1"), QStringLiteral("end of A"),
            QStringLiteral("Section B"), QStringLiteral("b2") }));
}

TEST_F(SectionsFixture, VetoInDeletingItemChangesNothing)
{
    h.view->SetItemIndex(4);
    h.view->SetDeleteButtonIndex(4);
    // A refusal leaves everything as it was: the rows, the selection and the button's index all
    // stay, and OnDeleteItem is not raised.
    h.view->OnDeletingItem = [](TVOCustomListView *, int, bool &canDelete) { canDelete = false; };
    h.view->DoDeleteButtonClick();
    EXPECT_EQ(Texts().size(), 6);
    EXPECT_EQ(h.view->ItemIndex(), 4);
    EXPECT_EQ(h.view->DeleteButtonIndex(), 4);
    EXPECT_TRUE(deleted.isEmpty());
}

TEST_F(SectionsFixture, DeleteButtonVisibilityInEditModeIsAlwaysReportedFalse)
{
    h.view->SetEditMode(true);
    // Lets the transition of a tenth of a second finish before the button is used.
    h.Advance(0.2);
    h.view->SetDeleteButtonIndex(4);
    h.view->SetDeleteButtonIndex(-1);
    EXPECT_EQ(visibility, QList<bool>({ false, false }));
}

TEST(ListViewIncidentTest, ChangeRepaintedWaitsForARepaintAndATenthOfASecond)
{
    ListViewHarness h(ListPlatformProfile::NoTouch());
    h.AddRows(3);
    int repainted = 0;
    h.view->OnChangeRepainted = [&](TVOCustomListView *) { ++repainted; };
    // A key press selects row 0 and raises Change at once, unlike a selection made in code, which
    // raises nothing.
    h.view->KeyDown(Qt::Key_Down, QChar(), {});
    ASSERT_EQ(h.events, QStringList({ QStringLiteral("Change 0") }));
    // Three times the required wait goes by, but without a repaint it does not count.
    h.Advance(0.3);
    EXPECT_EQ(repainted, 0); // no repaint yet
    h.Paint();
    h.Advance(0.05);
    h.Paint(); // a repaint restarts the wait
    // It is now 0.13 s since the first repaint but only 0.08 s since the second, so silence here
    // proves that the wait was restarted.
    h.Advance(0.08);
    EXPECT_EQ(repainted, 0);
    h.Advance(0.04); // the timer ticks every 16 ms: the tick at 0.114 s after the repaint raises it
    EXPECT_EQ(repainted, 1);
    h.Advance(0.1);
    EXPECT_FALSE(h.view->HasRecurrentTimer());
    EXPECT_EQ(h.timers.TimerCount(), 0);
}

} // namespace
} // namespace kirn
