// What a business object sees of the generated editor that shows it: the adapter with its
// "object changed through the editor" mark and the editor lines, each with its own changed mark.
// The editor generator extends these classes.
#pragma once

#include "helpers/nullable.h"

#include <QString>

#include <memory>
#include <vector>

class QWidget;

namespace kirn {

// One editor line.
class TBOEditorAdpaterItem {
public:
    // accessorName: the name of the mapped property accessor the line shows; no value for a line
    // without accessor.
    explicit TBOEditorAdpaterItem(Nullable<QString> accessorName = {})
        : accessorName(std::move(accessorName))
    {
    }
    virtual ~TBOEditorAdpaterItem() = default;

    Nullable<QString> accessorName;
    bool isChanged = false;
    // The control that edits the property; its grandparent or great-grandparent is the line.
    QWidget *editor = nullptr;
};

class TDetailViewBOEditorAdapterBase {
public:
    virtual ~TDetailViewBOEditorAdapterBase() = default;

    // The first line whose accessor's name equals propertyName exactly; none when there is none.
    virtual TBOEditorAdpaterItem *FindByPropertyName(const QString &propertyName) const = 0;

    bool isBOChanged = false;
};

// The adapter with its lines.
class TDetailViewBOEditorAdapter : public TDetailViewBOEditorAdapterBase {
public:
    TBOEditorAdpaterItem *FindByPropertyName(const QString &propertyName) const override;

    TBOEditorAdpaterItem *AddItem(std::unique_ptr<TBOEditorAdpaterItem> item);
    const std::vector<std::unique_ptr<TBOEditorAdpaterItem>> &items() const { return m_items; }
    void Clear() { m_items.clear(); }

private:
    std::vector<std::unique_ptr<TBOEditorAdpaterItem>> m_items;
};

} // namespace kirn
