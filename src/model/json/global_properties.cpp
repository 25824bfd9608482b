/*
 * Reads, searches and writes a file's named script texts through the shared marshaller, and tells
 * whether a stored text already stands for them.
 */
#include "model/json/global_properties.h"

#include "model/json/json_marshaller.h"

namespace kirn {

KIRN_DEFINE_JSON_MODEL(GlobalProperty)
KIRN_DEFINE_JSON_MODEL(GlobalProperties)

std::unique_ptr<GlobalProperties> GlobalProperties::CreateFromString(const QString &text)
{
    return DocumentFromJsonString<GlobalProperties>(text);
}

GlobalProperty *GlobalProperties::FindGlobalProperty(const QString &propertyName) const
{
    for (const auto &item : items) {
        // The pointer handed out still belongs to the list, so callers must not delete it or keep
        // it past the entry.
        if (item->name.compare(propertyName, Qt::CaseInsensitive) == 0)
            return item.get();
    }
    return nullptr;
}

QString GlobalProperties::ToJSONString() const
{
    return ObjectToJsonString(*this);
}

bool GlobalProperties::IsReadFrom(const QString &stored) const
{
    // The stored text is read only when it differs.
    const QString text = ToJSONString();
    if (text == stored)
        return true;
    try {
        return CreateFromString(stored)->ToJSONString() == text;
    } catch (const Error &) {
        // Text that does not read cannot hold these properties.
        return false;
    }
}

} // namespace kirn
