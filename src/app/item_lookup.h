// The type-ahead filter behind the search boxes of list screens. A screen hands it objects and a
// way to turn an object into its searchable text, then passes the box's text on every change.
// Typing more narrows the previous result; deleting falls back to a stored earlier result: the
// lookup keeps a cascade of levels, one per text typed.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

namespace kirn {

namespace item_lookup {

// Only the letters A to Z are lowered; every other character stays as it is.
QString LowerAZ(const QString &text);
// The words of a text, split at runs of characters at or below the blank.
QStringList Words(const QString &text);
// Equal once runs of blanks and control characters are reduced to one blank and trimmed.
bool IsTrimmedEqual(const QString &a, const QString &b);

} // namespace item_lookup

template <class T> struct TItemLookupEntry {
    QString text;
    T *object = nullptr; // not owned
};

template <class T> using TItemLookupEntries = QList<TItemLookupEntry<T>>;

// One level of the cascade: the lower-case text as typed and the entries that match it.
template <class T> struct TItemLookupFilterItem {
    QString filter;
    TItemLookupEntries<T> items;
};

template <class T> class TItemLookup {
public:
    using ObjectToString = std::function<QString(const T *object)>;

    TItemLookup() = default;
    TItemLookup(const TItemLookup &) = delete;
    TItemLookup &operator=(const TItemLookup &) = delete;

    void SetOnItemLookupObjectToString(ObjectToString callback) { FOnItemLookupObjectToString = std::move(callback); }

    // New objects to filter; freeItems destroys the objects of the previous call (only when the
    // lookup owned them).
    void SetItems(const QList<T *> &items, bool freeItems)
    {
        filteredItems.clear();
        currentFilter.clear();
        if (freeItems) {
            for (const TItemLookupEntry<T> &entry : unfilteredItems)
                delete entry.object;
        }
        unfilteredItems.clear();
        totalItems = static_cast<int>(items.size());
        for (T *object : items)
            unfilteredItems.append({ item_lookup::LowerAZ(FOnItemLookupObjectToString(object)), object });
    }

    void Clear()
    {
        unfilteredItems.clear();
        filteredItems.clear();
        currentFilter.clear();
    }

    void Filter(const QString &text)
    {
        const QString typed = item_lookup::LowerAZ(text);
        if (item_lookup::IsTrimmedEqual(typed, currentFilter))
            return;
        if (typed.isEmpty()) {
            filteredItems.clear();
        } else if (!currentFilter.isEmpty() && typed.startsWith(currentFilter)) {
            // Typed on: narrow the last result.
            const TItemLookupEntries<T> source = filteredItems.back()->items;
            AddCascadeItem(typed, source);
        } else if (currentFilter.startsWith(typed)) {
            // Deleted at the end: a stored level may already hold the answer.
            const int index = levelIndexOf(typed);
            if (index >= 0)
                filteredItems.resize(index + 1);
            else
                fallBackTo(typed);
        } else if (!currentFilter.isEmpty()) {
            fallBackTo(typed);
        } else {
            filteredItems.clear();
            AddCascadeItem(typed, unfilteredItems);
        }
        currentFilter = typed;
    }

    const TItemLookupEntries<T> &GetFilteredList() const
    {
        return filteredItems.empty() ? unfilteredItems : filteredItems.back()->items;
    }
    int GetFilterCount() const { return static_cast<int>(GetFilteredList().size()); }
    const TItemLookupEntries<T> &GetUnFilteredList() const { return unfilteredItems; }
    int GetTotalCount() const { return static_cast<int>(unfilteredItems.size()); }
    int CascadeDepth() const { return static_cast<int>(filteredItems.size()); }
    bool IsListAvailable() const { return FIsListAvailable; }

private:
    void AddCascadeItem(const QString &filter, const TItemLookupEntries<T> &source)
    {
        auto level = std::make_unique<TItemLookupFilterItem<T>>();
        level->filter = filter;
        const QStringList words = item_lookup::Words(filter);
        for (const TItemLookupEntry<T> &entry : source) {
            bool matches = true;
            for (const QString &word : words) {
                if (!entry.text.contains(word)) {
                    matches = false;
                    break;
                }
            }
            if (matches)
                level->items.append(entry);
        }
        filteredItems.push_back(std::move(level));
    }

    int levelIndexOf(const QString &filter) const
    {
        for (std::size_t i = 0; i < filteredItems.size(); ++i) {
            if (filteredItems[i]->filter == filter)
                return static_cast<int>(i);
        }
        return -1;
    }

    // Re-uses the last level whose text starts the new one, else starts from all entries.
    void fallBackTo(const QString &filter)
    {
        for (int i = static_cast<int>(filteredItems.size()) - 1; i >= 0; --i) {
            if (filter.startsWith(filteredItems[i]->filter)) {
                filteredItems.resize(i + 1);
                const TItemLookupEntries<T> source = filteredItems.back()->items;
                AddCascadeItem(filter, source);
                return;
            }
        }
        filteredItems.clear();
        AddCascadeItem(filter, unfilteredItems);
    }

    TItemLookupEntries<T> unfilteredItems;
    std::vector<std::unique_ptr<TItemLookupFilterItem<T>>> filteredItems;
    bool FIsListAvailable = false;
    int totalItems = 0;
    ObjectToString FOnItemLookupObjectToString;
    QString currentFilter;
};

} // namespace kirn
