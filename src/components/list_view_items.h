// The rows of a list control: all rows in order (owned), the rows passing the current filter with
// their section headers and footers, the rows whose objects are still to be made, filtering by a
// predicate on the rows' texts and check-box queries.
#pragma once

#include "components/list_types.h"

#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace kirn {

class ListViewHost;
class TVOListViewItem;

class TVOListViewItems {
public:
    using Predicate = std::function<bool(const QString &)>;
    enum class TOrder { FirstToLast, LastToFirst };
    enum class Notification { Added, Removed };
    // Told of every row added to or removed from the full or the filtered list.
    using NotifyHandler = std::function<void(TVOListViewItem *item, Notification action)>;

    explicit TVOListViewItems(ListViewHost *owner);
    ~TVOListViewItems();
    TVOListViewItems(const TVOListViewItems &) = delete;
    TVOListViewItems &operator=(const TVOListViewItems &) = delete;

    ListViewHost *Owner() const { return m_owner; }
    void SetOnNotify(NotifyHandler handler) { m_onNotify = std::move(handler); }

    // Appends a row; Insert places it among all rows (not only those passing the filter).
    TVOListViewItem *Add();
    TVOListViewItem *Insert(int index);
    TVOListViewItem *AddItem(int index);
    // Deletes the active row at the index.
    void Delete(int index);
    void Clear();

    // The active rows: those passing the filter while one is set, else all rows.
    int Count() const { return static_cast<int>(active().size()); }
    TVOListViewItem *GetItem(int index) const;
    int IndexOf(const TVOListViewItem *item) const;
    // All rows in order, whatever the filter.
    int UnfilteredCount() const { return static_cast<int>(m_unfilteredItems.size()); }
    TVOListViewItem *UnfilteredItem(int index) const;

    // Iteration over the active rows.
    auto begin() const { return active().begin(); }
    auto end() const { return active().end(); }

    // A filter is set and lets fewer rows pass than there are.
    bool Filtered() const;
    const Predicate &Filter() const { return m_filterPredicate; }
    void SetFilterPredicate(Predicate value);

    void ResetIndexes();
    void Changed();
    void BeginUpdate();
    void EndUpdate();

    bool AnyChecked(bool checked) const;
    int FirstChecked(bool checked) const;
    int CheckedCount(bool checked) const;
    QList<int> CheckedIndexes(TOrder order, bool checked) const;
    QList<int> CheckedIndexes(bool checked) const { return CheckedIndexes(TOrder::LastToFirst, checked); }
    void CheckAll(const std::function<bool(int index)> &callback, bool checked);
    void CheckAll(bool checked) { CheckAll({}, checked); }

    // Makes the objects of rows added since the last call.
    void CreateNewObjects();
    // Rebuilds the objects of every row whose purpose is in the set (every row for an empty set).
    void ResetObjects(TVOListItemPurposes purposes);
    void PrepareEditModeObjects();

    // The search box's predicate: a case-insensitive substring test; none for a blank text.
    static Predicate MakeSearchPredicate(const QString &searchText);

private:
    const std::vector<TVOListViewItem *> &active() const
    {
        return m_activeIsFiltered ? m_filteredItems : m_unfilteredRows;
    }
    // Rebuilds the filtered list from all rows (or drops it when no predicate is set).
    void ApplyFilter();
    bool CanResetObjects() const;
    void RemoveFromNew(TVOListViewItem *item);
    void notify(TVOListViewItem *item, Notification action) const;

    ListViewHost *m_owner;
    std::vector<TVOListViewItem *> m_newItems;
    std::vector<std::unique_ptr<TVOListViewItem>> m_unfilteredItems;
    // The same rows as m_unfilteredItems, as plain pointers for the active-list view.
    std::vector<TVOListViewItem *> m_unfilteredRows;
    std::vector<TVOListViewItem *> m_filteredItems;
    // The filtered list exists while a predicate is set; it is the active list once a pass is through.
    bool m_hasFilteredList = false;
    bool m_activeIsFiltered = false;
    Predicate m_filterPredicate;
    NotifyHandler m_onNotify;
};

} // namespace kirn
