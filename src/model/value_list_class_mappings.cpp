/*
 * Ties each value-list identifier to a reflected property of TIBF_ValueList and answers lookups by
 * identifier. Initialize fills a fresh table without the lock and takes the mutex just for the
 * swap; readers copy the shared pointer under that mutex through table() and search without it. A
 * table that a reader still holds stays alive and unchanged after a rebuild.
 */
#include "model/value_list_class_mappings.h"

#include "helpers/log.h"
#include "model/ibf_value_list.h"
#include "model/local_database.h"

namespace kirn {

Value TValueListClassMapping::GetValue(const TIBF_ValueList &entry) const
{
    return ReflectedProperty->getValue(entry);
}

void TValueListClassMapping::SetValue(TIBF_ValueList &entry, const Value &value) const
{
    ReflectedProperty->setValue(entry, value);
}

TValueListClassMappings::TValueListClassMappings()
    : m_table(std::make_shared<Table>())
{
    SetSupportedDataTypes();
}

void TValueListClassMappings::SetSupportedDataTypes()
{
    m_supportedDataTypes.clear();
    m_supportedDataTypes << QStringLiteral("string") << QStringLiteral("double") << QStringLiteral("int32");
}

void TValueListClassMappings::Initialize()
{
    Initialize(*objectStore->ObjectManager());
}

void TValueListClassMappings::Initialize(TVeltrinObjectManager &objectManager)
{
    auto built = std::make_shared<Table>();
    const ClassInfo &entryClass = TIBF_ValueList::staticClassInfo();
    for (const TIBF_ValueListMapping *stored : objectManager.FindAll<TIBF_ValueListMapping>()) {
        const PropertyInfo *property = entryClass.FindProperty(stored->ColumnName());
        // A definition whose column is no property of the entry class is left out, because
        // GetValue and SetValue use ReflectedProperty without a null check.
        if (!property)
            continue;
        auto mapping = std::make_shared<TValueListClassMapping>();
        mapping->ClassIdentifier = stored->ClassIdentifier();
        mapping->ReflectedProperty = property;
        const QString &dataType = stored->DataType();
        // The stored spelling is kept when it matches: "Double" stays "Double". An empty or
        // unlisted type becomes "System." and the name of the property's type.
        mapping->DataType = !dataType.isEmpty() && m_supportedDataTypes.contains(dataType, Qt::CaseInsensitive)
            ? dataType
            : QStringLiteral("System.") + property->type().name();
        // A second definition of one value list used to stop the whole rebuild half-way; the
        // first definition is kept and the rebuild goes on.
        if (built->byIdentifier.contains(mapping->ClassIdentifier)) {
            Log(ltExcept,
                QStringLiteral("Value-list mapping skipped: duplicate class identifier \"%1\"")
                    .arg(mapping->ClassIdentifier));
            continue;
        }
        // Copied out first: the order in which arguments are evaluated is not fixed, so mapping
        // could already be moved from when its identifier is read.
        const QString identifier = mapping->ClassIdentifier;
        built->order.append(identifier);
        built->byIdentifier.insert(identifier, std::move(mapping));
    }
    std::lock_guard lock(m_tableMutex);
    m_table = std::move(built);
}

std::shared_ptr<const TValueListClassMappings::Table> TValueListClassMappings::table() const
{
    std::lock_guard lock(m_tableMutex);
    return m_table;
}

bool TValueListClassMappings::GetHasMapping(const QString &classIdentifier) const
{
    return !classIdentifier.isEmpty() && table()->byIdentifier.contains(classIdentifier);
}

std::shared_ptr<const TValueListClassMapping> TValueListClassMappings::GetMapping(const QString &classIdentifier) const
{
    // An unknown identifier gives a null pointer; a mapping that is found outlives the table it
    // came from.
    return table()->byIdentifier.value(classIdentifier);
}

QStringList TValueListClassMappings::GetMappings() const
{
    return table()->order;
}

} // namespace kirn
