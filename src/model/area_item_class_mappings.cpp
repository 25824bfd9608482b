/*
 * Builds the table of class mappings from the stored definitions, answers lookups in it, and reads
 * and writes record columns through the mapped accessors. Initialize puts the two default mappings
 * first, then the stored ones module by module, and swaps the finished table in under the mutex.
 * The lookups reach it through table(), which copies the shared pointer under the same mutex. The
 * value-list mappings have to be up to date before Initialize runs, because it asks them about
 * each column it maps.
 */
#include "model/area_item_class_mappings.h"

#include "helpers/log.h"
#include "model/ibf_area_item.h"
#include "model/ibf_building_info.h"
#include "model/ibf_class_mapping.h"
#include "model/ibf_client_info.h"
#include "model/ibf_project_info.h"
#include "model/local_database.h"
#include "model/model_services.h"
#include "model/object_hash.h"
#include "model/value_list_class_mappings.h"
#include "platform/script/value.h"

#include <algorithm>

namespace kirn {

namespace {

// The value a column holds when nothing was entered.
Value emptyValueOf(const TypeInfo &type)
{
    // Nullability is settled before the kind, so a nullable column gets no value even where its
    // kind would give 0 or false.
    if (type.isNullable())
        return Value();
    switch (type.kind()) {
    case TypeInfo::Kind::Text:
        return Value::text(QString());
    case TypeInfo::Kind::Integer:
        return Value::int32(0);
    case TypeInfo::Kind::Int64:
        return Value::int64(0);
    case TypeInfo::Kind::Double:
        return Value::number(0);
    case TypeInfo::Kind::Boolean:
        return Value::boolean(false);
    case TypeInfo::Kind::DateTime:
        return Value::dateTime(DateTime());
    default:
        return Value();
    }
}

// The value to write for a data type; raises when the value does not convert.
Value convertedValue(const QString &dataType, const script::Value &value, const TypeInfo &columnType)
{
    const QString type = dataType.toLower();
    // Only the string and nullable branches look at this flag; for a plain integer, double or
    // boolean a null goes through the script value's own conversion.
    const bool null = value.isNull();
    if (type == u"string")
        return Value::text(null ? QString() : value.toString());
    if (type == u"integer")
        return Value::int32(value.toInt());
    if (type == u"double")
        return Value::number(value.toDouble());
    if (type == u"boolean")
        return Value::boolean(value.toBool());
    if (type == u"nullable<system.integer>")
        return null ? Value() : Value::int32(value.toInt());
    if (type == u"nullable<system.double>")
        return null ? Value() : Value::number(value.toDouble());
    if (type == u"nullable<system.boolean>")
        return null ? Value() : Value::boolean(value.toBool());
    if (type == u"nullable<system.string>")
        return null ? Value() : Value::text(value.toString());
    // Reached by a type name that no branch above knows, such as "System.Integer", which
    // AddProperty forms for an unsupported data type. The script value is then dropped and the
    // column's empty value is written.
    return emptyValueOf(columnType);
}

// The record class of a target type; none for a target type outside the five.
const ClassInfo *recordClassOf(const QString &targetType)
{
    // The comparisons are exact, case included: "zaz_areaitem" gives none, and Initialize skips
    // such a definition.
    if (targetType.isEmpty() || targetType == u"ZAZ_AreaItem")
        return &TIBF_AreaItem::staticClassInfo();
    if (targetType == u"ZAZ_ClientInfo")
        return &TIBF_ClientInfo::staticClassInfo();
    if (targetType == u"ZAZ_BuildingInfo")
        return &TIBF_BuildingInfo::staticClassInfo();
    if (targetType == u"ZAZ_ProjectInfo")
        return &TIBF_ProjectInfo::staticClassInfo();
    return nullptr;
}

// The result has no properties and is not a control; it only ties the identifier to a target type
// and class.
std::shared_ptr<TAreaItemClassMapping> defaultMapping(const QString &classIdentifier, const QString &targetType)
{
    auto mapping = std::make_shared<TAreaItemClassMapping>();
    mapping->ClassIdentifier = classIdentifier;
    mapping->MappingModul = QStringLiteral("Default");
    mapping->TargetType = targetType;
    mapping->TargetClassName = ClassNameOfStoredName(targetType);
    return mapping;
}

// Initialize fills this by position, so a change in the order of the fields must be made there
// too. The property must not be null, since AddProperty reads its type.
struct PropertyDefinition {
    const PropertyInfo *property;
    QString name;
    bool isValueListManualEntry;
    bool hasValueList;
    QString valueListClassIdentifier;
    QString displayGroup;
    QString dataType; // empty, or one that is not supported
    bool isReadOnly;
    bool isExcludeFromHash;
};

// A second definition of the same column takes over the first one's names and flags, keeping its
// data type and place.
void AddProperty(TAreaItemClassMapping &mapping, const PropertyDefinition &definition)
{
    TAreaItemPropertyMappingAccessor *accessor = nullptr;
    for (const auto &existing : mapping.Properties) {
        // Columns are matched by the address of their PropertyInfo, which keeps one entry per
        // column in the list.
        if (existing->ReflectedProperty == definition.property) {
            accessor = existing.get();
            break;
        }
    }
    if (!accessor) {
        mapping.Properties.push_back(std::make_unique<TAreaItemPropertyMappingAccessor>());
        accessor = mapping.Properties.back().get();
        accessor->ReflectedProperty = definition.property;
        const QString &typeName = definition.property->type().name();
        // For an integer column an empty data type gives "Integer", which convertedValue
        // understands; a data type that is still set gives "System.Integer", which it does not.
        // The text of the unsupported type itself is not kept.
        accessor->DataType = definition.dataType.isEmpty() ? typeName : QStringLiteral("System.") + typeName;
    }
    // From here on a new and a found entry are treated alike: if S100_3 is defined first as
    // "Width" and then as "Height", its single entry ends up named "Height".
    accessor->Name = definition.name;
    accessor->IsValueListManualEntry = definition.isValueListManualEntry;
    accessor->HasValueList = definition.hasValueList;
    accessor->ValueListClassIdentifier = definition.valueListClassIdentifier;
    accessor->DisplayGroup = definition.displayGroup;
    accessor->IsReadOnly = definition.isReadOnly;
    accessor->IsExcludeFromHash = definition.isExcludeFromHash;
}

} // namespace

// ---- TAreaItemPropertyMappingAccessor ----------------------------------------------------------

Value TAreaItemPropertyMappingAccessor::GetValue(const ReflectedObject &object) const
{
    return ReflectedProperty->getValue(object);
}

void TAreaItemPropertyMappingAccessor::SetValue(ReflectedObject &object, const Value &value) const
{
    ReflectedProperty->setValue(object, value);
}

void TAreaItemPropertyMappingAccessor::SetValue(ReflectedObject &object, const script::Value &value) const
{
    try {
        // The conversion is finished before setValue is called, so when it raises, the column has
        // not been touched.
        ReflectedProperty->setValue(object, convertedValue(DataType, value, ReflectedProperty->type()));
    } catch (const std::exception &) {
        // A value that does not fit leaves the column as it was, without a message.
    }
}

QStringList TAreaItemPropertyMappingAccessor::GetValueListStrings(
    const TIBF_Program *program, bool &isManualEntry) const
{
    // Set before the early return, so the caller gets the mapping's flag even for a column without
    // a value list.
    isManualEntry = IsValueListManualEntry;
    if (!HasValueList)
        return QStringList();
    return GModelServices().GetValueListStrings(program, ValueListClassIdentifier, isManualEntry);
}

// ---- TAreaItemClassMappings --------------------------------------------------------------------

TAreaItemClassMappings::TAreaItemClassMappings()
    : m_table(std::make_shared<Table>())
{
    SetSupportedDataTypes();
}

void TAreaItemClassMappings::SetSupportedDataTypes()
{
    m_supportedDataTypes.clear();
    m_supportedDataTypes << QStringLiteral("string") << QStringLiteral("double") << QStringLiteral("int32")
                         << QStringLiteral("boolean") << QStringLiteral("date") << QStringLiteral("OperatingSchedule");
}

void TAreaItemClassMappings::Initialize()
{
    // Takes the value-list mappings as they stand; RebuildClassMappings refreshes them before it
    // calls the other overload.
    Initialize(*objectStore->ObjectManager(), valueListClassMappings);
}

void TAreaItemClassMappings::Initialize(TVeltrinObjectManager &objectManager, const TValueListClassMappings &valueLists)
{
    // Until the swap at the end only this local table changes, so an exception on the way leaves
    // the published table and its generation as they were.
    auto built = std::make_shared<Table>();
    const auto add = [&built](std::shared_ptr<TAreaItemClassMapping> mapping) {
        // The key must be folded just as GetMapping folds its argument, or lookups would miss.
        // "Door" and "DOOR" therefore count as duplicates.
        const QString key = mapping->ClassIdentifier.toLower();
        // A second mapping of one class identifier used to stop the whole rebuild half-way and
        // fail the start-up; the first mapping is kept and the rebuild goes on.
        if (built->byKey.contains(key)) {
            Log(ltExcept,
                QStringLiteral("Class mapping skipped: duplicate class identifier \"%1\"")
                    .arg(mapping->ClassIdentifier));
            return;
        }
        // The pointer is copied into the order list before it is moved into the hash; the other
        // way round, the list would receive an empty pointer.
        built->order.push_back(mapping);
        built->byKey.insert(key, std::move(mapping));
    };

    // The defaults go in ahead of the stored mappings, so a stored one with the same identifier is
    // the one that is skipped. SetPermissionsForProgram names both keys in lower case, so a
    // renaming has to reach it as well.
    add(defaultMapping(QStringLiteral("DefaultClientInfoMapping"), QStringLiteral("ZAZ_ClientInfo")));
    add(defaultMapping(QStringLiteral("DefaultBuildingInfoMapping"), QStringLiteral("ZAZ_BuildingInfo")));

    for (TIBF_AreaItemClassMappingModule *module : objectManager.FindAll<TIBF_AreaItemClassMappingModule>()) {
        for (TIBF_AreaItemClassMapping *stored : module->ClassMappings()) {
            const QString targetType = stored->TargetType().valueOr(QString());
            const ClassInfo *recordClass = recordClassOf(targetType);
            // An unknown target type skips the whole definition, not just its properties, and
            // nothing is logged.
            if (!recordClass)
                continue;
            auto mapping = std::make_shared<TAreaItemClassMapping>();
            mapping->IsControl = stored->IsControl();
            mapping->ControllableClassIdentifiers = stored->ControllableClassIdentifiers().valueOr(QString());
            mapping->MappingModul = module->MappingModule();
            // Empty parts vanish but blanks stay: "A,,B" gives "A" and "B", while "A, B" gives "A"
            // and " B".
            mapping->DisplayGroups = stored->DisplayGroups().split(QLatin1Char(','), Qt::SkipEmptyParts);
            mapping->ClassIdentifier = stored->ClassIdentifier();
            // An empty target type is written out in full, because GetModuleNames picks the
            // area-item mappings by this name.
            mapping->TargetType = targetType.isEmpty() ? QStringLiteral("ZAZ_AreaItem") : targetType;
            mapping->TargetClassName = ClassNameOfStoredName(mapping->TargetType);
            for (TIBF_MappingProperty *storedProperty : stored->Properties()) {
                // The column is looked up in the record class of the target type; a name that this
                // class does not have drops only this property.
                const PropertyInfo *column = recordClass->FindProperty(storedProperty->ColumnName());
                if (!column)
                    continue;
                // Must come before AddProperty reads the data type. A supported name in any case,
                // such as "INT32", is emptied in the stored object, and the column's own type name
                // then decides the conversion.
                if (m_supportedDataTypes.contains(storedProperty->DataType(), Qt::CaseInsensitive))
                    storedProperty->SetDataType(QString());
                AddProperty(*mapping,
                    { column, storedProperty->Name(), storedProperty->AllowManualVLEntries(),
                        valueLists.GetHasMapping(storedProperty->ValueListClassType()),
                        storedProperty->ValueListClassType(), storedProperty->DisplayGroup(),
                        storedProperty->DataType(), storedProperty->IsReadOnly().valueOr(false),
                        storedProperty->IsExcludeFromHash().valueOr(false) });
            }
            // Runs only after all definitions are merged, because a later definition of the same
            // column can still change its exclude flag.
            for (const auto &column : mapping->Properties) {
                if (!column->IsExcludeFromHash && TakesPartInObjectHash(*column->ReflectedProperty))
                    mapping->HashedProperties.push_back(column->ReflectedProperty);
            }
            add(std::move(mapping));
        }
    }

    // The lock is taken only now, so readers wait for the exchange of the pointer and not for the
    // whole build.
    std::lock_guard lock(m_tableMutex);
    m_table = std::move(built);
    // Raised under the same lock as the swap: whoever sees the new number and then asks for the
    // table gets the new one.
    ++m_generation;
}

std::shared_ptr<const TAreaItemClassMappings::Table> TAreaItemClassMappings::table() const
{
    std::lock_guard lock(m_tableMutex);
    // The caller's copy keeps this table alive for as long as it is held, even after a rebuild has
    // put another in its place.
    return m_table;
}

std::shared_ptr<const TAreaItemClassMapping> TAreaItemClassMappings::GetMapping(const QString &classIdentifier) const
{
    // The mapping comes back as its own shared pointer, so it outlives the table copy made here.
    // An unknown key gives an empty pointer.
    return table()->byKey.value(classIdentifier.toLower());
}

QStringList TAreaItemClassMappings::GetMappings() const
{
    QStringList keys;
    for (const auto &mapping : table()->order)
        keys.append(mapping->ClassIdentifier.toLower());
    return keys;
}

QStringList TAreaItemClassMappings::GetModuleNames() const
{
    QStringList names;
    for (const auto &mapping : table()->order) {
        // Of two spellings such as "Heating" and "HEATING", the one met first in the table's order
        // is kept. The default mappings target other records and so add no name here.
        if (mapping->TargetType == u"ZAZ_AreaItem" && !names.contains(mapping->MappingModul, Qt::CaseInsensitive))
            names.append(mapping->MappingModul);
    }
    // Ignoring case puts "attic" before "Boiler"; a plain comparison would put the capital letter
    // first.
    std::stable_sort(names.begin(), names.end(),
        [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    return names;
}

QStringList TAreaItemClassMappings::GetListOfClassIdentifiersInModule(const QString &moduleName) const
{
    QStringList identifiers;
    for (const auto &mapping : table()->order) {
        // The target type is not looked at, unlike in GetModuleNames, so "Default" finds the keys
        // of the client and building defaults.
        if (mapping->MappingModul.compare(moduleName, Qt::CaseInsensitive) == 0)
            identifiers.append(mapping->ClassIdentifier.toLower());
    }
    return identifiers;
}

QStringList TAreaItemClassMappings::GetListOfClassIdentifiersInSameModule(const QString &classIdentifier) const
{
    const auto mapping = GetMapping(classIdentifier);
    // The whole module is listed, so the identifier's own key is part of the answer.
    return mapping ? GetListOfClassIdentifiersInModule(mapping->MappingModul) : QStringList();
}

// ---- Rebuild -----------------------------------------------------------------------------------

void RebuildClassMappings()
{
    RebuildClassMappings(*objectStore->ObjectManager());
}

void RebuildClassMappings(TVeltrinObjectManager &objectManager)
{
    // In the reverse order, HasValueList would be worked out from the previous value-list
    // mappings.
    valueListClassMappings.Initialize(objectManager);
    areaItemClassMappings.Initialize(objectManager, valueListClassMappings);
}

} // namespace kirn
