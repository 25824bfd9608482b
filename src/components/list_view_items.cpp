/*
 * Holds the rows of a list control and decides which of them are active, meaning visible to
 * index-based calls. Two parallel lists keep all rows in the same order, one owning them and one
 * with plain pointers, and a third list holds the rows left by the filter; active() picks between
 * the last two. Adding and deleting edit the lists first, then drop outdated cached indexes,
 * refresh the host, and finally move the host's item index to wherever the selected row now
 * stands. Rows wait in a separate list until CreateNewObjects builds their objects.
 */
#include "components/list_view_items.h"

#include "components/appearance_objects.h"
#include "components/item_appearance_properties.h"
#include "components/list_errors.h"
#include "components/list_view_host.h"
#include "components/list_view_item.h"

#include <algorithm>

namespace kirn {

TVOListViewItems::TVOListViewItems(ListViewHost *owner)
    : m_owner(owner)
{
}

// The plain pointer lists are emptied before the owning list, so no list still names a row while
// it is being destroyed. No removal is notified here.
TVOListViewItems::~TVOListViewItems()
{
    m_newItems.clear();
    m_filteredItems.clear();
    m_hasFilteredList = false;
    m_activeIsFiltered = false;
    m_unfilteredRows.clear();
    m_unfilteredItems.clear();
}

// Called once per list, not once per row: deleting a row that passed the filter reports Removed
// twice, for the filtered and for the full list.
void TVOListViewItems::notify(TVOListViewItem *item, Notification action) const
{
    if (m_onNotify)
        m_onNotify(item, action);
}

TVOListViewItem *TVOListViewItems::Add()
{
    return AddItem(-1);
}

TVOListViewItem *TVOListViewItems::Insert(int index)
{
    return AddItem(index);
}

TVOListViewItem *TVOListViewItems::AddItem(int index)
{
    // Taken before the insertion, because the selection is followed by row and not by position.
    TVOListViewItem *selected = m_owner->GetSelected();

    auto row = std::make_unique<TVOListViewItem>();
    TVOListViewItem *item = row.get();
    m_newItems.push_back(item);
    item->SetIsNew(true);
    item->SetParent(m_owner);

    int position;
    if (index < 0) {
        position = static_cast<int>(m_unfilteredItems.size());
        m_unfilteredItems.push_back(std::move(row));
        m_unfilteredRows.push_back(item);
    } else {
        if (index > static_cast<int>(m_unfilteredItems.size()))
            throw ListIndexError(index);
        position = index;
        m_unfilteredItems.insert(m_unfilteredItems.begin() + index, std::move(row));
        m_unfilteredRows.insert(m_unfilteredRows.begin() + index, item);
    }
    notify(item, Notification::Added);

    // While a filter is set the row stays invisible until the filter is applied again.
    if (!m_activeIsFiltered) {
        // Only the rows behind the new one lose their cached index. Inserting at 1 among rows
        // cached 0, 1, 2 gives the new row 1, leaves the first at 0 and sets the other two to -1.
        // Under an active filter the position counts among all rows and would be wrong as an
        // active index.
        item->SetCachedIndex(position);
        for (size_t i = static_cast<size_t>(position) + 1; i < m_unfilteredRows.size(); ++i)
            m_unfilteredRows[i]->SetCachedIndex(-1);
    }

    Changed();

    if (selected) {
        // A selected row at 2 moves to 3 when a row is inserted at 0; its cache was reset, so
        // Index() counts again and the host is given 3.
        const int newIndex = selected->Index();
        if (m_owner->ItemIndex() != newIndex)
            m_owner->SetItemIndexInternal(newIndex, true, true);
    }
    return item;
}

// The list of new rows holds plain pointers, so a row must leave it before it is freed. The flag
// spares the search for rows that are not waiting.
void TVOListViewItems::RemoveFromNew(TVOListViewItem *item)
{
    if (!item->IsNew())
        return;
    auto found = std::find(m_newItems.begin(), m_newItems.end(), item);
    if (found != m_newItems.end())
        m_newItems.erase(found);
    item->SetIsNew(false);
}

void TVOListViewItems::Delete(int index)
{
    const int count = Count();
    if (index < 0 || index >= count)
        throw ListIndexError(index);
    // The last row is selected (whichever row goes), or the selected row itself goes: the
    // selection is cleared first, so that nothing reads the deleted row afterwards.
    if (m_owner->ItemIndex() >= count - 1 || m_owner->ItemIndex() == index)
        m_owner->SetItemIndex(-1);
    // Read after the selection may have been cleared, so the row about to be freed is not used
    // again below.
    TVOListViewItem *selected = m_owner->GetSelected();

    TVOListViewItem *item = active()[static_cast<size_t>(index)];
    // Also from a filtered list that is not active (a failed pass): no list keeps a freed row.
    if (auto found = std::find(m_filteredItems.begin(), m_filteredItems.end(), item); found != m_filteredItems.end()) {
        m_filteredItems.erase(found);
        notify(item, Notification::Removed);
    }
    RemoveFromNew(item);
    // The index counts active rows, so under a filter the row has to be looked up among all rows:
    // active index 0 may be position 3 there. The position then serves both full lists, as they
    // keep the same order.
    const auto position = m_activeIsFiltered
        ? std::find(m_unfilteredRows.begin(), m_unfilteredRows.end(), item) - m_unfilteredRows.begin()
        : static_cast<std::ptrdiff_t>(index);
    notify(item, Notification::Removed);
    // The row is taken out of its slot first and destroyed only after both lists have dropped it,
    // so its destructor runs with consistent lists.
    auto row = std::move(m_unfilteredItems[static_cast<size_t>(position)]);
    m_unfilteredItems.erase(m_unfilteredItems.begin() + position);
    m_unfilteredRows.erase(m_unfilteredRows.begin() + position);
    row.reset();

    const auto &rows = active();
    // Rows before the index keep their positions; those from it on moved up by one and must be
    // counted again.
    for (size_t i = static_cast<size_t>(index); i < rows.size(); ++i)
        rows[i]->SetCachedIndex(-1);

    Changed();

    if (selected) {
        const int newIndex = selected->Index();
        if (m_owner->ItemIndex() != newIndex)
            m_owner->SetItemIndexInternal(newIndex, true, true);
    }
}

// Removals are notified while the rows still exist, and the rows are destroyed only once the lists
// are empty. The filter stays set, so if it was active, rows added afterwards remain hidden until
// it is applied again.
void TVOListViewItems::Clear()
{
    m_newItems.clear();
    for (TVOListViewItem *item : m_filteredItems)
        notify(item, Notification::Removed);
    m_filteredItems.clear();
    for (TVOListViewItem *item : m_unfilteredRows)
        notify(item, Notification::Removed);
    m_unfilteredRows.clear();
    auto rows = std::move(m_unfilteredItems);
    m_unfilteredItems.clear();
    rows.clear();
    Changed();
}

TVOListViewItem *TVOListViewItems::GetItem(int index) const
{
    const auto &rows = active();
    if (index < 0 || index >= static_cast<int>(rows.size()))
        throw ListIndexError(index);
    return rows[static_cast<size_t>(index)];
}

TVOListViewItem *TVOListViewItems::UnfilteredItem(int index) const
{
    if (index < 0 || index >= static_cast<int>(m_unfilteredRows.size()))
        throw ListIndexError(index);
    return m_unfilteredRows[static_cast<size_t>(index)];
}

// Searches the active list itself and neither reads nor writes cached indexes, unlike the row's
// own Index().
int TVOListViewItems::IndexOf(const TVOListViewItem *item) const
{
    const auto &rows = active();
    auto found = std::find(rows.begin(), rows.end(), item);
    return found == rows.end() ? -1 : static_cast<int>(found - rows.begin());
}

bool TVOListViewItems::Filtered() const
{
    return m_hasFilteredList && m_filteredItems.size() != m_unfilteredRows.size();
}

void TVOListViewItems::SetFilterPredicate(Predicate value)
{
    const int itemIndex = m_owner->ItemIndex();
    // Looked up while the previous list is still active, since the index means nothing in the new
    // one.
    TVOListViewItem *selected = itemIndex >= 0 && itemIndex < Count() ? GetItem(itemIndex) : nullptr;

    m_filterPredicate = std::move(value);
    ApplyFilter();
    // Switched only after the pass is through: during a first filtering, active() still gives all
    // rows.
    m_activeIsFiltered = m_hasFilteredList;
    ResetIndexes();

    int newIndex = -1;
    if (selected) {
        const int index = selected->Index();
        // A hidden row keeps its old cached index, so the number alone proves nothing. With A, B,
        // C and B selected, a filter passing A and C leaves B cached at 1, but row 1 is now C, and
        // the selection becomes -1.
        if (index >= 0 && index < Count() && GetItem(index) == selected)
            newIndex = index;
    }
    m_owner->StoreItemIndex(newIndex);
    // A change is reported only when the selected row itself changed (it was filtered out), not
    // when the same row merely moved to another position.
    if (m_owner->GetSelected() != selected) {
        m_owner->ObserversListSelectionChanged();
        m_owner->DoChange();
    }
    m_owner->InvalidateHeights();
    m_owner->Invalidate();
}

// Headers and footers are appended on trial and taken back if their section turns out empty, which
// is known only at the next header or at the end. With H1, a, F1, H2, b, F2 and only b passing, H1
// and F1 sit at 0 and 1 when H2 arrives; both are erased, and the result is H2, b, F2.
void TVOListViewItems::ApplyFilter()
{
    if (m_filterPredicate) {
        for (TVOListViewItem *item : m_filteredItems)
            notify(item, Notification::Removed);
        m_filteredItems.clear();
        m_filteredItems.reserve(m_unfilteredRows.size());
        m_hasFilteredList = true;

        int headerIndex = -1;
        int footerIndex = -1;
        int sectionSize = 0;
        // A header and its footer stay only when a row of their section passes; footer first, so
        // that the header's index stays right.
        const auto dropEmptySection = [&] {
            if (footerIndex != -1) {
                // The trial row was reported as Added, so its withdrawal is reported too, before
                // the index stops pointing to it.
                notify(m_filteredItems[static_cast<size_t>(footerIndex)], Notification::Removed);
                m_filteredItems.erase(m_filteredItems.begin() + footerIndex);
            }
            if (headerIndex != -1) {
                notify(m_filteredItems[static_cast<size_t>(headerIndex)], Notification::Removed);
                m_filteredItems.erase(m_filteredItems.begin() + headerIndex);
            }
        };
        const auto append = [&](TVOListViewItem *item) {
            m_filteredItems.push_back(item);
            notify(item, Notification::Added);
            return static_cast<int>(m_filteredItems.size()) - 1;
        };
        for (TVOListViewItem *item : m_unfilteredRows) {
            switch (item->Purpose()) {
            case TVOListItemPurpose::Header:
                if (sectionSize == 0)
                    dropEmptySection();
                headerIndex = append(item);
                footerIndex = -1;
                sectionSize = 0;
                break;
            case TVOListItemPurpose::Footer:
                footerIndex = append(item);
                break;
            case TVOListItemPurpose::None:
                // The filter tests only ordinary rows, and a match in either text is enough.
                if (m_filterPredicate(item->Text()) || m_filterPredicate(item->Detail())) {
                    append(item);
                    ++sectionSize;
                }
                break;
            }
        }
        // The last section has no header after it to trigger this check.
        if (sectionSize == 0)
            dropEmptySection();
    } else if (m_hasFilteredList) {
        // All rows become active before the filtered list is emptied, so active() does not fall on
        // the emptied list.
        m_activeIsFiltered = false;
        m_filteredItems.clear();
        m_filteredItems.shrink_to_fit();
        m_hasFilteredList = false;
    }
}

// Numbers the active rows only; rows hidden by the filter keep what they had cached.
void TVOListViewItems::ResetIndexes()
{
    const auto &rows = active();
    for (size_t i = 0; i < rows.size(); ++i)
        rows[i]->SetCachedIndex(static_cast<int>(i));
}

void TVOListViewItems::Changed()
{
    m_owner->InvalidateHeights();
    m_owner->UpdateScrollingLimits();
    m_owner->Invalidate();
}

void TVOListViewItems::BeginUpdate()
{
    m_owner->BeginUpdate();
}

void TVOListViewItems::EndUpdate()
{
    m_owner->EndUpdate();
}

// Passing false asks whether some row is unchecked. An empty list gives false for either state.
bool TVOListViewItems::AnyChecked(bool checked) const
{
    return FirstChecked(checked) != -1;
}

int TVOListViewItems::FirstChecked(bool checked) const
{
    const auto &rows = active();
    for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i]->Checked() == checked)
            return static_cast<int>(i);
    return -1;
}

int TVOListViewItems::CheckedCount(bool checked) const
{
    const auto &rows = active();
    return static_cast<int>(
        std::count_if(rows.begin(), rows.end(), [&](TVOListViewItem *row) { return row->Checked() == checked; }));
}

QList<int> TVOListViewItems::CheckedIndexes(TOrder order, bool checked) const
{
    QList<int> indexes;
    const auto &rows = active();
    for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i]->Checked() == checked)
            indexes.append(static_cast<int>(i));
    // From last to first, a caller can delete row by row: with 1 and 3 checked the result is 3, 1,
    // and deleting 3 leaves 1 valid.
    if (order == TOrder::LastToFirst)
        std::reverse(indexes.begin(), indexes.end());
    return indexes;
}

// The callback is asked only about rows whose state would change, and an empty one accepts them
// all. It must not remove rows: the count is taken once, and GetItem throws for an index beyond a
// shortened list.
void TVOListViewItems::CheckAll(const std::function<bool(int index)> &callback, bool checked)
{
    BeginUpdate();
    try {
        const int count = Count();
        for (int i = 0; i < count; ++i) {
            TVOListViewItem *row = GetItem(i);
            if (row->Checked() != checked && (!callback || callback(i)))
                row->SetChecked(checked);
        }
    } catch (...) {
        // Keeps BeginUpdate and EndUpdate paired when the callback or a row throws.
        EndUpdate();
        throw;
    }
    EndUpdate();
}

void TVOListViewItems::CreateNewObjects()
{
    // A row's objects may add rows: the list is taken first.
    auto rows = std::move(m_newItems);
    m_newItems.clear();
    for (TVOListViewItem *row : rows) {
        // The row has already left the list of new rows, so its flag must agree before the build
        // starts. Rows added during the build wait for the next call.
        row->SetIsNew(false);
        row->CreateObjects();
    }
}

// One active appearance slot with usable objects is enough, whichever of the four it is; without
// any, the callers leave the existing objects alone.
bool TVOListViewItems::CanResetObjects() const
{
    for (auto type :
        { TAppearanceType::Item, TAppearanceType::ItemEdit, TAppearanceType::Header, TAppearanceType::Footer }) {
        TVOItemAppearanceProperties *slot = m_owner->AppearanceSlot(type);
        if (slot && slot->GetActive() && slot->Objects() && !slot->Objects()->IsNull())
            return true;
    }
    return false;
}

void TVOListViewItems::ResetObjects(TVOListItemPurposes purposes)
{
    if (!CanResetObjects())
        return;
    // Indexes: a rebuild may not add or remove rows, but must not invalidate the walk if it does.
    for (size_t i = 0; i < m_unfilteredRows.size(); ++i) {
        // Walks all rows, including those the filter hides, so that they do not come back with
        // outdated objects.
        TVOListViewItem *row = m_unfilteredRows[i];
        if (purposes.isEmpty() || purposes.contains(row->Purpose()))
            m_owner->ResetObjects(row);
    }
}

void TVOListViewItems::PrepareEditModeObjects()
{
    if (!CanResetObjects())
        return;
    for (size_t i = 0; i < m_unfilteredRows.size(); ++i)
        m_owner->PrepareEditModeObjects(m_unfilteredRows[i]);
}

// A blank text gives an empty function, which ApplyFilter takes as no filter. Otherwise the
// trimmed text is copied into the predicate: "  Ab " becomes "ab" and matches "Cabin".
TVOListViewItems::Predicate TVOListViewItems::MakeSearchPredicate(const QString &searchText)
{
    const QString needle = searchText.trimmed().toLower();
    if (needle.isEmpty())
        return {};
    return [needle](const QString &text) { return text.contains(needle, Qt::CaseInsensitive); };
}

} // namespace kirn
