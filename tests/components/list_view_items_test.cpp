/*
 * Checks the collection of rows behind the list: positions, selection, filtering, clearing and
 * check marks. The collection keeps the full list and an active one; a filter narrows the active
 * one, and that is what Count, GetItem, Delete and iteration work on. Fill builds rows from short
 * strings and ActiveTexts reads the active ones back. The selection belongs to the control, so the
 * tests also watch that it stays on the same row while rows move, and that a change notice is
 * raised only when the selected row is really lost to a filter.
 */
#include "components/list_view_items.h"

#include "components/list_errors.h"
#include "components/list_view_item.h"

#include "fixtures/components/fake_list_view.h"

#include <gtest/gtest.h>

namespace kirn {
namespace {

using test::FakeListView;

// Rows described by letters: a capital H.. is a header, F.. a footer, anything else a normal row
// whose text is its name; "text|detail" gives a detail text.
void Fill(FakeListView &view, const QStringList &rows)
{
    for (const QString &description : rows) {
        TVOListViewItem *row = view.Items().Add();
        // The marker letter stays in the text: "H1" becomes a header whose text is also "H1", so
        // the expected lists can name it.
        const QStringList parts = description.split(QLatin1Char('|'));
        row->SetText(parts[0]);
        if (parts.size() > 1)
            row->SetDetail(parts[1]);
        if (description.startsWith(QLatin1Char('H')))
            row->SetPurpose(TVOListItemPurpose::Header);
        else if (description.startsWith(QLatin1Char('F')))
            row->SetPurpose(TVOListItemPurpose::Footer);
    }
}

// Iterating the collection visits the active list only, so rows hidden by a filter are missing
// here.
QStringList ActiveTexts(FakeListView &view)
{
    QStringList texts;
    for (TVOListViewItem *row : view.Items())
        texts.append(row->Text());
    return texts;
}

// Inserting at 0 makes the stored positions of later rows stale, so they are marked with -1
// instead of being renumbered. Index then works out the real position, here 1, where CachedIndex
// still tells that it is unknown.
TEST(ListViewItemsTest, AddedRowsKnowTheirIndexAndInsertMarksTheRowsAfter)
{
    FakeListView view;
    TVOListViewItem *first = view.Items().Add();
    EXPECT_EQ(first->CachedIndex(), 0);
    EXPECT_EQ(first->Index(), 0);
    TVOListViewItem *inserted = view.Items().Insert(0);
    EXPECT_EQ(inserted->CachedIndex(), 0);
    EXPECT_EQ(first->CachedIndex(), -1);
    EXPECT_EQ(first->Index(), 1);
    EXPECT_EQ(view.Items().IndexOf(first), 1);
    EXPECT_THROW(view.Items().Insert(5), ListIndexError);
}

// A selection of -1 means none, before and after the operation. The index is the row inserted at
// or deleted, counted before the operation.
struct SelectionCase {
    const char *name;
    int selected;
    enum { Insert, Delete } operation;
    int index;
    int expectedItemIndex;
    QStringList expectedRows;
};

class SelectionKeepingTest : public testing::TestWithParam<SelectionCase> { };

TEST_P(SelectionKeepingTest, SelectionFollowsItsRowWithoutNotices)
{
    const SelectionCase &c = GetParam();
    FakeListView view;
    Fill(view, { QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C") });
    view.SetItemIndex(c.selected);
    if (c.operation == SelectionCase::Insert)
        view.Items().Insert(c.index)->SetText(QStringLiteral("D"));
    else
        view.Items().Delete(c.index);
    EXPECT_EQ(view.ItemIndex(), c.expectedItemIndex);
    EXPECT_EQ(ActiveTexts(view), c.expectedRows);
    // The index may change, but it still names the same row, so the control must not report a new
    // selection.
    EXPECT_EQ(view.changes, 0);
}

// Inserting at 0 moves a selection at 1 to 2, and deleting row 0 moves it to 0. With the last row
// selected, deleting row 0 gives -1, while an operation behind the selected row leaves the index
// as it is.
INSTANTIATE_TEST_SUITE_P(Cases, SelectionKeepingTest,
    testing::Values(SelectionCase { "InsertBeforeSelected", 1, SelectionCase::Insert, 0, 2, { "D", "A", "B", "C" } },
        SelectionCase { "InsertAfterSelected", 0, SelectionCase::Insert, 2, 0, { "A", "B", "D", "C" } },
        SelectionCase { "DeleteBeforeLastSelected", 2, SelectionCase::Delete, 0, -1, { "B", "C" } },
        SelectionCase { "DeleteAfterSelected", 0, SelectionCase::Delete, 1, 0, { "A", "C" } },
        SelectionCase { "DeleteBeforeSelected", 1, SelectionCase::Delete, 0, 0, { "B", "C" } },
        // The selected row itself, not the last one: the selection is cleared.
        SelectionCase { "DeleteSelectedInMiddle", 1, SelectionCase::Delete, 1, -1, { "A", "C" } },
        SelectionCase { "DeleteSelectedFirst", 0, SelectionCase::Delete, 0, -1, { "B", "C" } },
        SelectionCase { "DeleteWithoutSelection", -1, SelectionCase::Delete, 1, -1, { "A", "C" } }),
    [](const testing::TestParamInfo<SelectionCase> &info) { return std::string(info.param.name); });

TEST(ListViewItemsTest, DeletingRowsWhileOneIsSelectedNeverReadsAFreedRow)
{
    // Runs under AddressSanitizer: every order of deleting must keep the selection on live rows.
    for (int selected = 0; selected < 5; ++selected)
        for (int victim = 0; victim < 5; ++victim) {
            FakeListView view;
            Fill(view, { "a", "b", "c", "d", "e" });
            view.SetItemIndex(selected);
            // Kept to compare addresses later: the selection must still name this very row, not
            // just one at a likely index. It is not used when the row itself was deleted.
            TVOListViewItem *selectedRow = view.GetSelected();
            view.Items().Delete(victim);
            // Selecting the last row, 4, ends in -1 for every victim, as in
            // DeleteBeforeLastSelected above.
            if (victim == selected || selected == 4) {
                EXPECT_EQ(view.ItemIndex(), -1) << selected << " " << victim;
            } else {
                ASSERT_NE(view.GetSelected(), nullptr);
                EXPECT_EQ(view.GetSelected(), selectedRow);
            }
            // Emptying the list from the front also deletes the selected row at some point, with
            // the selection moving along on the way there.
            while (view.Items().Count() > 0)
                view.Items().Delete(0);
        }
}

// Both ends are tried: 1 is one past the last row, and -1 lies before the first. The count shows
// that the failed calls changed nothing.
TEST(ListViewItemsTest, OutOfRangeIndexesRemoveNothing)
{
    FakeListView view;
    Fill(view, { "a" });
    EXPECT_THROW(view.Items().Delete(1), ListIndexError);
    EXPECT_THROW(view.Items().Delete(-1), ListIndexError);
    EXPECT_THROW(view.Items().GetItem(1), ListIndexError);
    EXPECT_EQ(view.Items().Count(), 1);
}

// The last field is what Filtered reports. It tells whether rows are hidden, not whether a
// predicate is set: when everything passes it is false.
struct FilterCase {
    const char *name;
    QStringList rows;
    QString search;
    QStringList expected;
    bool filtered;
};

class FilterTest : public testing::TestWithParam<FilterCase> { };

TEST_P(FilterTest, KeepsPassingRowsWithTheirSections)
{
    const FilterCase &c = GetParam();
    FakeListView view;
    Fill(view, c.rows);
    view.Items().SetFilterPredicate(TVOListViewItems::MakeSearchPredicate(c.search));
    EXPECT_EQ(ActiveTexts(view), c.expected);
    EXPECT_EQ(view.Items().Filtered(), c.filtered);
    EXPECT_EQ(view.Items().Count(), c.expected.size());
}

// The search is trimmed, so " ab " matches "Abc" by its text and "xyz" by its detail "ABX".
// Headers and footers are not kept for their own text but for their section: searching "b" drops
// H1 and F1 together with "a", and keeps H2 because "b" passes.
INSTANTIATE_TEST_SUITE_P(Cases, FilterTest,
    testing::Values(
        // Case-insensitive, the detail tried when the text fails.
        FilterCase { "TextOrDetail", { "Abc", "xyz|ABX", "q" }, " ab ", { "Abc", "xyz" }, true },
        FilterCase { "EmptySectionDropped", { "H1", "a", "F1", "H2", "b" }, "b", { "H2", "b" }, true },
        FilterCase { "NothingPasses", { "a", "b" }, "z", {}, true },
        FilterCase { "EverythingPasses", { "ab", "abc" }, "ab", { "ab", "abc" }, false },
        FilterCase {
            "FooterKeptWithItsSection", { "H1", "a1", "F1", "H2", "b1", "F2" }, "a", { "H1", "a1", "F1" }, true },
        // Rows after a footer count for that section until the next header.
        FilterCase { "RowAfterFooter", { "H1", "x", "F1", "a", "H2", "y" }, "a", { "H1", "F1", "a" }, true },
        FilterCase { "LastSectionEmpty", { "H1", "a", "H2", "b", "F2" }, "a", { "H1", "a" }, true },
        FilterCase { "BlankSearchShowsAll", { "a", "b" }, "  ", { "a", "b" }, false }),
    [](const testing::TestParamInfo<FilterCase> &info) { return std::string(info.param.name); });

TEST(ListViewItemsTest, RemovingTheFilterRestoresTheListAndKeepsTheSelectedRow)
{
    FakeListView view;
    Fill(view, { "apple", "banana", "apricot", "cherry" });
    // The row is followed through both changes. Under "ap" the active list is apple, apricot, so
    // index 2 becomes 1; with banana back in between it is 2 again. No notice is due, since the
    // selected row is the same throughout.
    view.SetItemIndex(2); // apricot
    view.Items().SetFilterPredicate(TVOListViewItems::MakeSearchPredicate(QStringLiteral("ap")));
    EXPECT_EQ(ActiveTexts(view), QStringList({ "apple", "apricot" }));
    EXPECT_EQ(view.ItemIndex(), 1);
    EXPECT_EQ(view.Items().GetItem(1)->Index(), 1);
    // An empty predicate removes the filter and makes the whole list active again, in its old
    // order.
    view.Items().SetFilterPredicate({});
    EXPECT_EQ(ActiveTexts(view), QStringList({ "apple", "banana", "apricot", "cherry" }));
    EXPECT_EQ(view.ItemIndex(), 2);
    EXPECT_FALSE(view.Items().Filtered());
    EXPECT_EQ(view.changes, 0);
}

TEST(ListViewItemsTest, ASelectedRowThatIsFilteredOutLosesTheSelection)
{
    FakeListView view;
    Fill(view, { "apple", "banana" });
    // "banana" does not contain "app", so the selected row leaves the active list and there is no
    // index left to give it.
    view.SetItemIndex(1);
    view.Items().SetFilterPredicate(TVOListViewItems::MakeSearchPredicate(QStringLiteral("app")));
    EXPECT_EQ(view.ItemIndex(), -1);
    // The selection really changed: the control hears of it once.
    EXPECT_EQ(view.changes, 1);
    EXPECT_EQ(view.observerNotices, 1);
}

TEST(ListViewItemsTest, RowsAddedWhileFilteredWaitForTheNextFilter)
{
    FakeListView view;
    Fill(view, { "apple", "banana" });
    view.Items().SetFilterPredicate(TVOListViewItems::MakeSearchPredicate(QStringLiteral("a")));
    TVOListViewItem *added = view.Items().Add();
    added->SetText(QStringLiteral("avocado"));
    // The new row is in the full list only. It has no position in the active list, so -1 is its
    // real index here, although its text would pass the filter. Setting the filter again tests it
    // and appends it.
    EXPECT_EQ(added->CachedIndex(), -1);
    EXPECT_EQ(added->Index(), -1);
    EXPECT_EQ(view.Items().Count(), 2);
    view.Items().SetFilterPredicate(TVOListViewItems::MakeSearchPredicate(QStringLiteral("a")));
    EXPECT_EQ(ActiveTexts(view), QStringList({ "apple", "banana", "avocado" }));
}

TEST(ListViewItemsTest, DeleteWhileFilteredRemovesTheRowEverywhere)
{
    FakeListView view;
    Fill(view, { "apple", "banana", "apricot" });
    view.Items().SetFilterPredicate(TVOListViewItems::MakeSearchPredicate(QStringLiteral("ap")));
    // The index counts in the active list apple, apricot; in the full list the same row is at 2.
    // It has to leave both lists, or removing the filter would bring back a freed row.
    view.Items().Delete(1); // apricot
    EXPECT_EQ(ActiveTexts(view), QStringList({ "apple" }));
    view.Items().SetFilterPredicate({});
    EXPECT_EQ(ActiveTexts(view), QStringList({ "apple", "banana" }));
}

// Clear empties the full list as well as the active one. The index of 1 then points past the end
// until the control resets it, and rows added later stay hidden because the filter is still set.
TEST(ListViewItemsTest, ClearKeepsTheFilterAndTheItemIndex)
{
    FakeListView view;
    Fill(view, { "apple", "banana" });
    view.Items().SetFilterPredicate(TVOListViewItems::MakeSearchPredicate(QStringLiteral("a")));
    view.SetItemIndex(1);
    view.Items().Clear();
    EXPECT_EQ(view.Items().Count(), 0);
    EXPECT_EQ(view.Items().UnfilteredCount(), 0);
    EXPECT_TRUE(view.Items().Filter() != nullptr);
    EXPECT_EQ(view.ItemIndex(), 1); // the control's ClearItems resets it, not the collection
    Fill(view, { "apple" });
    EXPECT_EQ(view.Items().Count(), 0); // still filtered: shown after the next filter
}

TEST(ListViewItemsTest, AFailingPredicateLeavesTheActiveListAlone)
{
    FakeListView view;
    Fill(view, { "apple", "banana", "cherry" });
    // Lets "apple" and "banana" pass and throws on "cherry", so the failure comes when part of the
    // new list has already been gathered. The active list must stay at its 3 rows, without a mix
    // of old and new.
    int calls = 0;
    EXPECT_THROW(view.Items().SetFilterPredicate([&](const QString &) -> bool {
        if (++calls == 3)
            throw Error(QStringLiteral("broken"));
        return true;
    }),
        Error);
    EXPECT_EQ(view.Items().Count(), 3);
    view.Items().Delete(0); // no list keeps the freed row
    EXPECT_EQ(ActiveTexts(view), QStringList({ "banana", "cherry" }));
}

// Rows 0, 2 and 3 are checked, which leaves 1 and 4 unchecked for the tests below.
struct CheckFixture : testing::Test {
    CheckFixture()
    {
        Fill(view, { "a", "b", "c", "d", "e" });
        for (int i : { 0, 2, 3 })
            view.Items().GetItem(i)->SetChecked(true);
    }
    FakeListView view;
};

TEST_F(CheckFixture, QueriesOverTheCheckedRows)
{
    // Without an order the indexes come highest first, so rows could be deleted in that sequence
    // without shifting the indexes still to come. The flag is the state looked for: false asks for
    // unchecked rows, the first of which is 1.
    EXPECT_EQ(view.Items().CheckedIndexes(true), QList<int>({ 3, 2, 0 }));
    EXPECT_EQ(view.Items().CheckedIndexes(TVOListViewItems::TOrder::FirstToLast, true), QList<int>({ 0, 2, 3 }));
    EXPECT_EQ(view.Items().CheckedCount(true), 3);
    EXPECT_EQ(view.Items().FirstChecked(false), 1);
    EXPECT_TRUE(view.Items().AnyChecked(false));
    view.Items().CheckAll(true);
    EXPECT_EQ(view.Items().FirstChecked(false), -1);
    EXPECT_FALSE(view.Items().AnyChecked(false));
}

// To check rows, the callback is asked only about 1 and 4, the ones not checked yet. It declines 1
// and accepts 4, so 4 joins 0, 2 and 3.
TEST_F(CheckFixture, CheckAllOffersOnlyRowsThatWouldChange)
{
    QList<int> offered;
    view.Items().CheckAll(
        [&](int index) {
            offered.append(index);
            return index % 2 == 0;
        },
        true);
    EXPECT_EQ(offered, QList<int>({ 1, 4 }));
    EXPECT_EQ(view.Items().CheckedIndexes(TVOListViewItems::TOrder::FirstToLast, true), QList<int>({ 0, 2, 3, 4 }));
    EXPECT_EQ(view.updateDepth, 0);
    // Unchecking offers the checked rows, and the callback throws on the first one. The error
    // reaches the caller, but the update that CheckAll opened must be closed on the way out, or
    // the depth would stay above 0.
    EXPECT_THROW(view.Items().CheckAll([](int) -> bool { throw Error(QStringLiteral("stop")); }, false), Error);
    EXPECT_EQ(view.updateDepth, 0); // the update closes also on failure
}

// Adding rows builds no display objects, which keeps large lists cheap. CreateNewObjects builds
// them for rows that have none, so the first call makes 100 and the second makes no more.
TEST(ListViewItemsTest, RowObjectsAreMadeOnlyWhenNeeded)
{
    FakeListView view;
    for (int i = 0; i < 100; ++i)
        view.Items().Add();
    EXPECT_EQ(view.objectBuilds, 0);
    view.Items().CreateNewObjects();
    EXPECT_EQ(view.objectBuilds, 100);
    view.Items().CreateNewObjects();
    EXPECT_EQ(view.objectBuilds, 100);
}

} // namespace
} // namespace kirn
