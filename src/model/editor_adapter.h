// What a business object sees of the generated editor that shows it: the adapter with its
// "object changed through the editor" mark and the editor lines (bindings), each with its own
// changed mark, the object it writes to and the mapped property it edits. The editor generator
// extends these classes with what needs the widgets.
#pragma once

#include "helpers/nullable.h"
#include "model/value.h"

#include <QString>

#include <functional>
#include <memory>
#include <vector>

class QWidget;

namespace kirn {

class PropertyInfo;
class ReflectedObject;
class TAreaItemPropertyMappingAccessor;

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
    // The object the editor writes to.
    ReflectedObject *boInstance = nullptr;
    // The mapped property the line edits; none for a line without accessor.
    const TAreaItemPropertyMappingAccessor *boProperty = nullptr;
    // The group the line belongs to.
    QWidget *groupControl = nullptr;
};

class TDetailViewBOEditorAdapterBase {
public:
    virtual ~TDetailViewBOEditorAdapterBase() = default;

    // The first line whose accessor's name equals propertyName exactly; none when there is none.
    virtual TBOEditorAdpaterItem *FindByPropertyName(const QString &propertyName) const = 0;
    // The operations of an adapter with lines; one without lines finds nothing and writes nothing.
    // The first line whose editor is that very control.
    virtual TBOEditorAdpaterItem *FindByEditor(const QWidget *) const { return nullptr; }
    // The first line whose accessor reads and writes that reflected property (the rules report
    // the slot property "F42", not the mapped name).
    virtual TBOEditorAdpaterItem *FindByProperty(const PropertyInfo *) const { return nullptr; }
    // Writes through the line's accessor (the property's setter runs) and flags the line, even
    // when the value did not change.
    virtual void SetBOProperty(TBOEditorAdpaterItem *, const Value &) { }
    // The property's current value; false for a line without object or accessor.
    virtual bool GetBOProperty(const TBOEditorAdpaterItem *, Value &value) const
    {
        value = Value();
        return false;
    }

    bool isBOChanged = false;
};

// The adapter with its lines, in creation order (the order of the lines in the form).
class TDetailViewBOEditorAdapter : public TDetailViewBOEditorAdapterBase {
public:
    using BOChangedEvent = std::function<void(ReflectedObject *sender)>;

    TBOEditorAdpaterItem *FindByPropertyName(const QString &propertyName) const override;
    TBOEditorAdpaterItem *FindByEditor(const QWidget *editor) const override;
    TBOEditorAdpaterItem *FindByProperty(const PropertyInfo *property) const override;
    // A property whose setter reports nothing (the direct B slots) still marks the current file
    // changed here when the value differs, so that the upload does not skip the file.
    void SetBOProperty(TBOEditorAdpaterItem *item, const Value &value) override;
    bool GetBOProperty(const TBOEditorAdpaterItem *item, Value &value) const override;

    TBOEditorAdpaterItem *AddItem(std::unique_ptr<TBOEditorAdpaterItem> item);
    const std::vector<std::unique_ptr<TBOEditorAdpaterItem>> &items() const { return m_items; }
    void Clear() { m_items.clear(); }

    // Collects the lines' changed flags into isBOChanged, lets the form lay itself out again and
    // reports the change with the first line's object as sender (also when nothing was flagged).
    // Does nothing without lines.
    void UpdateChangedEditors();
    // Sizes the groups and re-stacks the lines after a change; nothing here.
    virtual void ApplyConditionalAppearance() { }
    void SetOnBOChanged(BOChangedEvent handler) { FOnBOChanged = std::move(handler); }

private:
    std::vector<std::unique_ptr<TBOEditorAdpaterItem>> m_items;
    BOChangedEvent FOnBOChanged;
};

} // namespace kirn
