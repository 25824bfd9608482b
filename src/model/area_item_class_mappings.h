// The class mappings the server defines: per class identifier, which generic columns of an area
// item (or of a client, building or project record) are used, under which names, with which data
// type, value list, display group and flags. The table is process-wide and keyed by the lower-case
// class identifier. It is rebuilt from the stored definitions (after the value-list mappings) at
// start-up, after the first synchronisation and on the synchronisation thread: a rebuild builds
// the new table aside and swaps it in, and a mapping stays alive while someone still holds it.
#pragma once

#include "model/value.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

namespace kirn {

namespace script {
class Value;
}

class PropertyInfo;
class ReflectedObject;
class TIBF_Program;
class TValueListClassMappings;
class TVeltrinObjectManager;

// One mapped column of one class identifier.
class TAreaItemPropertyMappingAccessor {
public:
    // Reads the column through ReflectedProperty.
    Value GetValue(const ReflectedObject &object) const;
    // Writes the value unchanged; errors reach the caller.
    void SetValue(ReflectedObject &object, const Value &value) const;
    // Converts the value by DataType and writes it (a null text column gets empty text, a null
    // nullable column no value, a column of an unknown data type its empty value). Never raises: a
    // value that does not convert or that the column refuses leaves the column as it was.
    void SetValue(ReflectedObject &object, const script::Value &value) const;
    // The texts of the column's value list for the program (none allowed), and whether typed
    // values are accepted too; an empty list when the column has no value list.
    QStringList GetValueListStrings(const TIBF_Program *program, bool &isManualEntry) const;

    QString Name;
    bool IsValueListManualEntry = false;
    // "string", "Integer", "Double", "Boolean", "TDateTime", "Nullable<System.string>", … as the
    // column's type is named; a qualified name that no conversion understands when the server
    // gave an unsupported data type.
    QString DataType;
    bool HasValueList = false;
    QString DisplayGroup;
    QString ValueListClassIdentifier;
    const PropertyInfo *ReflectedProperty = nullptr;
    bool IsReadOnly = false;
    bool IsExcludeFromHash = false;
};

// The mapping of one class identifier.
class TAreaItemClassMapping {
public:
    // In editor order, which is also the order of the object hash.
    std::vector<std::unique_ptr<TAreaItemPropertyMappingAccessor>> Properties;
    bool IsControl = false;
    QString MappingModul;
    QStringList DisplayGroups;
    // In the case the server gave.
    QString ClassIdentifier;
    // "ZAZ_AreaItem", "ZAZ_ClientInfo", "ZAZ_BuildingInfo" or "ZAZ_ProjectInfo".
    QString TargetType;
    // The class the target type names ("TIBF_AreaItem"), looked up once when the table is built.
    QString TargetClassName;
    QString ControllableClassIdentifiers;
    // The columns the object hash reads, in order: those not excluded by the mapping or the model.
    std::vector<const PropertyInfo *> HashedProperties;
};

class TAreaItemClassMappings {
public:
    TAreaItemClassMappings();
    TAreaItemClassMappings(const TAreaItemClassMappings &) = delete;
    TAreaItemClassMappings &operator=(const TAreaItemClassMappings &) = delete;

    // Rebuilds the table from the definitions in the local store, asking the process-wide
    // value-list mappings which columns have a value list. Empties the stored data type of every
    // mapped column whose data type is a supported one (written with the next flush).
    void Initialize();
    void Initialize(TVeltrinObjectManager &objectManager, const TValueListClassMappings &valueLists);

    // The mapping of the class identifier, ignoring case; none when there is none.
    std::shared_ptr<const TAreaItemClassMapping> GetMapping(const QString &classIdentifier) const;
    // Every key (lower-case class identifier) in the order the table was built.
    QStringList GetMappings() const;
    // The modules of the area-item mappings, sorted and without duplicates, ignoring case.
    QStringList GetModuleNames() const;
    // The keys of the mappings in the module (ignoring case), in the table's order.
    QStringList GetListOfClassIdentifiersInModule(const QString &moduleName) const;
    // The same for the module of the identifier's mapping; empty when it has none.
    QStringList GetListOfClassIdentifiersInSameModule(const QString &classIdentifier) const;

    // Counts the rebuilds, so that what was worked out from the table (an item's hash) can tell
    // that it is out of date.
    quint64 Generation() const { return m_generation.load(); }

    // "string", "double", "int32", "boolean", "date", "OperatingSchedule", compared ignoring case.
    const QStringList &supportedDataTypes() const { return m_supportedDataTypes; }

private:
    struct Table {
        std::vector<std::shared_ptr<const TAreaItemClassMapping>> order;
        QHash<QString, std::shared_ptr<const TAreaItemClassMapping>> byKey;
    };

    void SetSupportedDataTypes();
    std::shared_ptr<const Table> table() const;

    QStringList m_supportedDataTypes;
    mutable std::mutex m_tableMutex; // guards m_table, swapped whole by a rebuild
    std::shared_ptr<const Table> m_table;
    std::atomic<quint64> m_generation { 0 };
};

// The process-wide table, empty until its first rebuild.
extern TAreaItemClassMappings areaItemClassMappings;

// Rebuilds the two tables from the local store as a pair: the value-list mappings first, then the
// class mappings that depend on them.
void RebuildClassMappings();
void RebuildClassMappings(TVeltrinObjectManager &objectManager);

} // namespace kirn
