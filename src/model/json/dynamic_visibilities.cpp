/*
 * Keeps named entries in a list and finds them by scanning it with lower-cased names. Setters
 * change the last entry of a name and getters read the first; these are the same entry as long as
 * the name occurs once. The setters keep it so by appending only after a search that found
 * nothing.
 */
#include "model/json/dynamic_visibilities.h"

#include "model/json/json_marshaller.h"

#include <QLocale>

namespace kirn {

KIRN_DEFINE_JSON_MODEL(JSONDynamicVisibility)
KIRN_DEFINE_JSON_MODEL(JSONDynamicVisibilities)

namespace {

// Names are lower-cased with the user's locale.
QString lowered(const QString &name)
{
    return QLocale().toLower(name);
}

} // namespace

// The caller must pass a name that is already lowered; only the stored side is lowered here, since
// entries read from text may hold mixed case.
JSONDynamicVisibility *JSONDynamicVisibilities::firstMatch(const QString &lowerName) const
{
    for (const auto &item : items) {
        if (lowered(item->mappedPropertyName) == lowerName)
            return item.get();
    }
    return nullptr;
}

JSONDynamicVisibility *JSONDynamicVisibilities::lastMatch(const QString &lowerName) const
{
    JSONDynamicVisibility *found = nullptr;
    for (const auto &item : items) {
        if (lowered(item->mappedPropertyName) == lowerName)
            found = item.get();
    }
    return found;
}

void JSONDynamicVisibilities::AddOrModify(const QString &name, bool visible)
{
    const QString lowerName = lowered(name);
    if (JSONDynamicVisibility *item = lastMatch(lowerName)) {
        item->isVisible = visible;
        return;
    }
    JSONDynamicVisibility &item = items.appendNew();
    item.mappedPropertyName = lowerName;
    item.isVisible = visible;
    item.backgroundColor = 0;
}

void JSONDynamicVisibilities::AddOrModifyColor(const QString &name, quint32 color)
{
    const QString lowerName = lowered(name);
    if (JSONDynamicVisibility *item = lastMatch(lowerName)) {
        item->backgroundColor = color;
        return;
    }
    JSONDynamicVisibility &item = items.appendNew();
    item.mappedPropertyName = lowerName;
    // IsVisible answers true for a name without an entry, so giving it a colour leaves its
    // visibility as it was.
    item.isVisible = true;
    item.backgroundColor = color;
}

bool JSONDynamicVisibilities::IsVisible(const QString &name) const
{
    const JSONDynamicVisibility *item = firstMatch(lowered(name));
    return item ? item->isVisible : true;
}

quint32 JSONDynamicVisibilities::GetBackgroundColor(const QString &name) const
{
    const JSONDynamicVisibility *item = firstMatch(lowered(name));
    // The member is a signed 64-bit number and the cast keeps its low 32 bits: a stored -1 reads
    // as 4294967295.
    return item ? quint32(item->backgroundColor) : 0;
}

bool JSONDynamicVisibilities::HasItem(const QString &name) const
{
    return firstMatch(lowered(name)) != nullptr;
}

std::unique_ptr<JSONDynamicVisibilities> JSONDynamicVisibilities::FromJSONString(const QString &json)
{
    return DocumentFromJsonString<JSONDynamicVisibilities>(json);
}

QString JSONDynamicVisibilities::ToJSONString() const
{
    return ObjectToJsonString(*this);
}

} // namespace kirn
