/*
 * Works out the names under which the model's classes and members are stored. Class names go
 * through a fixed table; member names come from their attributes or, failing those, from splitting
 * and upper-casing the member's own name. TableName, ColumnName and ListOwnerColumnName combine
 * these rules, and the two join column functions at the end build names in mixed case. Nothing
 * here keeps state beyond the constant table, but a changed rule changes the names looked for in
 * stores that already exist.
 */
#include "model/stored_names.h"

#include "model/lazy_handles.h"
#include "model/reflection.h"

#include <QHash>

namespace kirn {

namespace {

// The stored and exchanged name of every entity class of the model. Classes of the building model
// carry "ZAZ_", the organisation and user classes "IVF_".
const QHash<QString, QString> &storedNameTable()
{
    // A class left out still gets a name, but by the letter rule: without its entry TIBF_Area
    // would become IBF_Area, not ZAZ_Area. The values have to be distinct as well as the keys,
    // because ClassNameOfStoredName searches by value.
    static const QHash<QString, QString> table = {
        { QStringLiteral("TIBF_Area"), QStringLiteral("ZAZ_Area") },
        { QStringLiteral("TIBF_AreaItem"), QStringLiteral("ZAZ_AreaItem") },
        { QStringLiteral("TIBF_AreaItemClassMapping"), QStringLiteral("ZAZ_AreaItemClassMapping") },
        { QStringLiteral("TIBF_AreaItemClassMappingModule"), QStringLiteral("ZAZ_AreaItemClassMappingModule") },
        { QStringLiteral("TIBF_Building"), QStringLiteral("ZAZ_Building") },
        { QStringLiteral("TIBF_BuildingInfo"), QStringLiteral("ZAZ_BuildingInfo") },
        { QStringLiteral("TIBF_ClientInfo"), QStringLiteral("ZAZ_ClientInfo") },
        { QStringLiteral("TIBF_ControlAreaItem"), QStringLiteral("ZAZ_ControlAreaItem") },
        { QStringLiteral("TIBF_File"), QStringLiteral("ZAZ_File") },
        { QStringLiteral("TIBF_LibrarySyncClassState"), QStringLiteral("ZAZ_LibrarySyncClassState") },
        { QStringLiteral("TIBF_LibrarySyncUserState"), QStringLiteral("ZAZ_LibrarySyncUserState") },
        { QStringLiteral("TIBF_MappingProperty"), QStringLiteral("ZAZ_MappingProperty") },
        { QStringLiteral("TIBF_OperatingSchedule"), QStringLiteral("ZAZ_OperatingSchedule") },
        { QStringLiteral("TIBF_OrganizationExtensionForBuildings"),
            QStringLiteral("ZAZ_OrganizationExtensionForBuildings") },
        { QStringLiteral("TIBF_OrganizationStateStore"), QStringLiteral("ZAZ_OrganizationStateStore") },
        { QStringLiteral("TIBF_Program"), QStringLiteral("ZAZ_Program") },
        { QStringLiteral("TIBF_ProjectInfo"), QStringLiteral("ZAZ_ProjectInfo") },
        { QStringLiteral("TIBF_TieredCost"), QStringLiteral("ZAZ_TieredCost") },
        { QStringLiteral("TIBF_TimeRecord"), QStringLiteral("ZAZ_TimeRecord") },
        { QStringLiteral("TIBF_ToDo"), QStringLiteral("ZAZ_ToDo") },
        { QStringLiteral("TIBF_UserExtension"), QStringLiteral("ZAZ_UserExtension") },
        { QStringLiteral("TIBF_UserLinkAssignedToUsers"), QStringLiteral("ZAZ_UserLinkAssignedToUsers") },
        { QStringLiteral("TIBF_UserLinkVisibleToUsers"), QStringLiteral("ZAZ_UserLinkVisibleToUsers") },
        { QStringLiteral("TIBF_UserRequest"), QStringLiteral("ZAZ_UserRequest") },
        { QStringLiteral("TIBF_Utility"), QStringLiteral("ZAZ_Utility") },
        { QStringLiteral("TIBF_ValueList"), QStringLiteral("ZAZ_ValueList") },
        { QStringLiteral("TIBF_ValueListMapping"), QStringLiteral("ZAZ_ValueListMapping") },
        { QStringLiteral("TIVF_ErrorLogEntry"), QStringLiteral("IVF_ErrorLogEntry") },
        { QStringLiteral("TIVF_Organization"), QStringLiteral("IVF_Organization") },
        { QStringLiteral("TIVF_OrganizationExtension"), QStringLiteral("IVF_OrganizationExtension") },
        { QStringLiteral("TIVF_OrganizationInformationItem"), QStringLiteral("IVF_OrganizationInformationItem") },
        { QStringLiteral("TIVF_UserExtension"), QStringLiteral("IVF_UserExtension") },
    };
    return table;
}

// At most one letter goes, and the case has to match: with F, "FName" gives "Name" and "Name"
// stays as it is.
QString withoutLeadingLetter(QStringView name, QChar letter)
{
    return (name.startsWith(letter) ? name.mid(1) : name).toString();
}

} // namespace

QString StoredClassName(QStringView className)
{
    const auto &table = storedNameTable();
    const auto it = table.constFind(className.toString());
    return it != table.constEnd() ? it.value() : withoutLeadingLetter(className, QLatin1Char('T'));
}

// The reverse lookup walks the whole table and knows only its entries. A name StoredClassName made
// by dropping the T is not found and gives a null string.
QString ClassNameOfStoredName(QStringView storedName)
{
    const auto &table = storedNameTable();
    for (auto it = table.constBegin(); it != table.constEnd(); ++it) {
        if (it.value() == storedName)
            return it.key();
    }
    return QString();
}

// Puts an underscore before a capital or digit that follows a small letter, then upper-cases
// everything. "ZAZ_AreaItem" gives "ZAZ_AREA_ITEM" and "OwnerID" gives "OWNER_ID". Runs of
// capitals stay together, and nothing is split after a digit: "Line2Text" gives "LINE_2TEXT".
QString AutomappedName(QStringView name)
{
    QString result;
    result.reserve(name.size() + 8);
    for (qsizetype i = 0; i < name.size(); ++i) {
        const QChar ch = name.at(i);
        if (i > 0 && (ch.isUpper() || ch.isDigit()) && name.at(i - 1).isLower())
            result += QLatin1Char('_');
        result += ch.toUpper();
    }
    return result;
}

// TIBF_AreaItem becomes ZAZ_AreaItem by the table and then ZAZ_AREA_ITEM.
QString TableName(const ClassInfo &entityClass)
{
    return AutomappedName(StoredClassName(entityClass.name()));
}

QString KeyColumnName(const ClassInfo &entityClass)
{
    const FieldInfo *key = entityClass.keyField();
    return key ? ColumnName(*key) : QString();
}

// The first rule that applies wins: an explicit column name, no column for a list, an explicit
// join column, then the derived name. Names from attributes are returned as written, without
// upper-casing.
QString ColumnName(const FieldInfo &field)
{
    if (const ColumnAttribute *column = field.GetCustomAttribute<ColumnAttribute>())
        return column->name;
    if (field.IsDefined<ManyValuedAssociationAttribute>())
        return QString();
    if (const JoinColumnAttribute *join = field.GetCustomAttribute<JoinColumnAttribute>())
        return join->name;
    const QString column = AutomappedName(withoutLeadingLetter(field.name(), QLatin1Char('F')));
    if (field.IsDefined<AssociationAttribute>()) {
        // A reference without join column: the member's column and the target's key column.
        const ClassInfo *target = field.type().referencedClass();
        // For a member FBuilding whose target has the key column ID, this gives BUILDING_ID.
        // KeyColumnName calls ColumnName again for the target's key, which ends there as long as
        // that key is a plain value.
        return target ? column + QLatin1Char('_') + KeyColumnName(*target) : column;
    }
    return column;
}

// Names the column in the element's table that points back to the list's owner.
QString ListOwnerColumnName(const FieldInfo &listField)
{
    const auto *association = listField.GetCustomAttribute<ManyValuedAssociationAttribute>();
    const ClassInfo *element = listField.type().referencedClass();
    if (association && !association->mappedBy.isEmpty() && element) {
        // With mappedBy, the element's own reference is the owner column, so both sides of the
        // relation share one name. If the element has no such member, the result is empty.
        const FieldInfo *back = element->FindField(association->mappedBy);
        return back ? ColumnName(*back) : QString();
    }
    if (const auto *foreign = listField.GetCustomAttribute<ForeignJoinColumnAttribute>())
        return foreign->name;
    // The class that declares the list is used, not the actual class of an object, so derived
    // classes share the column. A list FItems declared in TIBF_Area with the key column ID gives
    // ITEMS_ZAZ_AREA_ID.
    const ClassInfo &owner = listField.owner();
    return AutomappedName(withoutLeadingLetter(listField.name(), QLatin1Char('F'))) + QLatin1Char('_')
        + TableName(owner) + QLatin1Char('_') + KeyColumnName(owner);
}

// "TIBF_Area" and "FBuilding" give "ZAZ_Area_Building_ID". The ending is fixed and does not follow
// the target's key column.
QString JoinColumnNameFor(QStringView ownerClassName, QStringView memberName)
{
    return StoredClassName(ownerClassName) + QLatin1Char('_') + withoutLeadingLetter(memberName, QLatin1Char('F'))
        + QStringLiteral("_ID");
}

// The same name behind a prefix: "TIBF_Area" and "FItems" give "LIST_ZAZ_Area_Items_ID".
QString ForeignJoinColumnNameFor(QStringView ownerClassName, QStringView memberName)
{
    return QStringLiteral("LIST_") + JoinColumnNameFor(ownerClassName, memberName);
}

} // namespace kirn
