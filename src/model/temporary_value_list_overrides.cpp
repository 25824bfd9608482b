/*
 * A sorted map behind four small methods; GetOverride tests for the key and not the texts, so a
 * list stored empty still counts as an override.
 */
#include "model/temporary_value_list_overrides.h"

namespace kirn {

void TTemporaryValueListOverrides::AddOverride(const QString &valueListClassIdentifier, const QStringList &texts)
{
    m_overrides.insert(valueListClassIdentifier, texts);
}

Nullable<QStringList> TTemporaryValueListOverrides::GetOverride(const QString &valueListClassIdentifier) const
{
    const auto found = m_overrides.constFind(valueListClassIdentifier);
    if (found == m_overrides.constEnd())
        return {};
    return *found;
}

QStringList TTemporaryValueListOverrides::GetValueListNames() const
{
    // QMap sorts its keys, so the names come in ascending order.
    return m_overrides.keys();
}

void TTemporaryValueListOverrides::Clear()
{
    m_overrides.clear();
}

} // namespace kirn
