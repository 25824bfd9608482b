#include "model/editor_adapter.h"

namespace kirn {

TBOEditorAdpaterItem *TDetailViewBOEditorAdapter::FindByPropertyName(const QString &propertyName) const
{
    for (const auto &item : m_items) {
        if (item->accessorName.hasValue() && item->accessorName.value() == propertyName)
            return item.get();
    }
    return nullptr;
}

TBOEditorAdpaterItem *TDetailViewBOEditorAdapter::AddItem(std::unique_ptr<TBOEditorAdpaterItem> item)
{
    m_items.push_back(std::move(item));
    return m_items.back().get();
}

} // namespace kirn
