// The value lists the server defines and, for each, the member of a value-list entry that holds
// its values. The table is process-wide; it is rebuilt from the stored definitions right before
// the class mappings, whose value-list flags depend on it, also on the synchronisation thread:
// a rebuild builds the new table aside and swaps it in, so readers see the old or the new one.
#pragma once

#include "model/value.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <memory>
#include <mutex>

namespace kirn {

class PropertyInfo;
class TIBF_ValueList;
class TVeltrinObjectManager;

class TValueListClassMapping {
public:
    // Reads the entry's value through ReflectedProperty.
    Value GetValue(const TIBF_ValueList &entry) const;
    // Writes the value through ReflectedProperty; errors reach the caller.
    void SetValue(TIBF_ValueList &entry, const Value &value) const;

    QString ClassIdentifier;
    const PropertyInfo *ReflectedProperty = nullptr;
    // The stored data type when it is a supported one, else the qualified name of the property's
    // type.
    QString DataType;
};

class TValueListClassMappings {
public:
    TValueListClassMappings();
    TValueListClassMappings(const TValueListClassMappings &) = delete;
    TValueListClassMappings &operator=(const TValueListClassMappings &) = delete;

    // Rebuilds the table from the definitions in the local store.
    void Initialize();
    void Initialize(TVeltrinObjectManager &objectManager);

    // False for the empty text; the identifier is compared exactly.
    bool GetHasMapping(const QString &classIdentifier) const;
    // None when the table has no such identifier (compared exactly).
    std::shared_ptr<const TValueListClassMapping> GetMapping(const QString &classIdentifier) const;
    // Every identifier in the order the table was built.
    QStringList GetMappings() const;

    // "string", "double", "int32", compared ignoring case.
    const QStringList &supportedDataTypes() const { return m_supportedDataTypes; }

private:
    struct Table {
        QStringList order;
        QHash<QString, std::shared_ptr<const TValueListClassMapping>> byIdentifier;
    };

    void SetSupportedDataTypes();
    std::shared_ptr<const Table> table() const;

    QStringList m_supportedDataTypes;
    mutable std::mutex m_tableMutex; // guards m_table, swapped whole by a rebuild
    std::shared_ptr<const Table> m_table;
};

// The process-wide table, empty until its first rebuild.
extern TValueListClassMappings valueListClassMappings;

} // namespace kirn
