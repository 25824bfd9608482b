/*
 * Links the lines of an editor form to the object properties they edit. Lookups scan the lines in
 * creation order and return the first match. An edit goes through SetBOProperty, which writes the
 * object and flags the line; UpdateChangedEditors later gathers those flags into the adapter's own
 * mark and notifies the handler.
 */
#include "model/editor_adapter.h"

#include "model/application_link.h"
#include "model/area_item_class_mappings.h"
#include "model/member_writes.h"

namespace kirn {

TBOEditorAdpaterItem *TDetailViewBOEditorAdapter::FindByPropertyName(const QString &propertyName) const
{
    // Lines without an accessor name are skipped, so an empty propertyName does not find them.
    for (const auto &item : m_items) {
        if (item->accessorName.hasValue() && item->accessorName.value() == propertyName)
            return item.get();
    }
    return nullptr;
}

TBOEditorAdpaterItem *TDetailViewBOEditorAdapter::FindByEditor(const QWidget *editor) const
{
    if (!editor)
        return nullptr;
    for (const auto &item : m_items) {
        if (item->editor == editor)
            return item.get();
    }
    return nullptr;
}

TBOEditorAdpaterItem *TDetailViewBOEditorAdapter::FindByProperty(const PropertyInfo *property) const
{
    if (!property)
        return nullptr;
    for (const auto &item : m_items) {
        if (item->boProperty && item->boProperty->ReflectedProperty == property)
            return item.get();
    }
    return nullptr;
}

void TDetailViewBOEditorAdapter::SetBOProperty(TBOEditorAdpaterItem *item, const Value &value)
{
    if (!item || !item->boProperty || !item->boInstance)
        return;
    // Read before the setter runs, since the comparison below needs the previous value.
    const Value old = item->boProperty->GetValue(*item->boInstance);
    item->boProperty->SetValue(*item->boInstance, value);
    item->isChanged = true;
    // The person's pick, also of the value the line showed.
    NoteMemberWrite(*item->boInstance, item->boProperty->ReflectedProperty, MemberWriter::Person);
    ApplicationLink &application = GApplicationLink();
    // Writes made during a synchronization do not mark the file as changed.
    if (!(old == value) && !application.isSynchronizing())
        application.MarkCurrentFileAsChanged();
}

bool TDetailViewBOEditorAdapter::GetBOProperty(const TBOEditorAdpaterItem *item, Value &value) const
{
    if (!item || !item->boProperty || !item->boInstance) {
        value = Value();
        return false;
    }
    value = item->boProperty->GetValue(*item->boInstance);
    return true;
}

TBOEditorAdpaterItem *TDetailViewBOEditorAdapter::AddItem(std::unique_ptr<TBOEditorAdpaterItem> item)
{
    m_items.push_back(std::move(item));
    // The adapter owns the line; the returned pointer stays valid as m_items grows, until Clear()
    // or destruction.
    return m_items.back().get();
}

void TDetailViewBOEditorAdapter::UpdateChangedEditors()
{
    if (m_items.empty())
        return;
    ReflectedObject *sender = m_items.front()->boInstance;
    // Flags are moved before the layout and the handler run, so both see the final isBOChanged. It
    // is only ever set here, not reset.
    for (const auto &item : m_items) {
        if (item->isChanged) {
            item->isChanged = false;
            isBOChanged = true;
        }
    }
    ApplyConditionalAppearance();
    if (FOnBOChanged)
        FOnBOChanged(sender);
}

} // namespace kirn
