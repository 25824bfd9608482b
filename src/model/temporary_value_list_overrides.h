// Replacement texts for value lists that a program's scripts install while an item dialog is open;
// the value-list lookup answers them before anything else. Used on the main thread only.
#pragma once

#include "helpers/nullable.h"

#include <QMap>
#include <QString>
#include <QStringList>

namespace kirn {

class TTemporaryValueListOverrides {
public:
    // Stores the texts under the identifier (compared exactly), replacing earlier ones.
    void AddOverride(const QString &valueListClassIdentifier, const QStringList &texts);
    // A copy of the stored texts; none when the identifier has no override.
    Nullable<QStringList> GetOverride(const QString &valueListClassIdentifier) const;
    QStringList GetValueListNames() const;
    void Clear();

private:
    QMap<QString, QStringList> m_overrides;
};

// The process-wide overrides.
extern TTemporaryValueListOverrides temporaryValueListOverrides;

} // namespace kirn
