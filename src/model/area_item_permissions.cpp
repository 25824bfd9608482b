/*
 * Turns two JSON columns of a program, its class identifiers and its module permissions, into a
 * list of allowed classes and per-class property rules, and answers queries from them.
 * SetPermissionsForProgram begins with clear(), which allows everything, and decides on
 * m_allowAllItems only in its last step. While that flag is set, the class and property checks
 * pass without a look at the tables. The queries lower-case the names they are given before they
 * search.
 */
#include "model/area_item_permissions.h"

#include "helpers/log.h"
#include "model/ibf_program.h"
#include "model/json/json_marshaller.h"
#include "model/json/program_models.h"
#include "model/model_services.h"

namespace kirn {

// Defaulted here and not in the header, where AreaItemPropertyValidator is only declared:
// destroying the map of validators needs the complete type.
TAreaItemPermission::TAreaItemPermission() = default;
TAreaItemPermission::~TAreaItemPermission() = default;

TAreaItemPermissions::TAreaItemPermissions() = default;
TAreaItemPermissions::~TAreaItemPermissions() = default;

void TAreaItemPermissions::clear()
{
    m_allowedAreaItemClassIdentifiers.clear();
    m_areaItemPermissions.clear();
    m_allowAllItems = true;
}

TAreaItemPermission &TAreaItemPermissions::permissionFor(const QString &className)
{
    auto &entry = m_areaItemPermissions[className];
    // Indexing a new key inserts an empty pointer, which is filled at once; the queries rely on
    // this when they use an entry without a null check.
    if (!entry) {
        entry = std::make_unique<TAreaItemPermission>();
        entry->className = className;
    }
    return *entry;
}

void TAreaItemPermissions::SetPermissionsForProgram(const TIBF_Program *program)
{
    clear();
    if (!program)
        return;
    const QString entityClass = program->GetClassInfo().name();

    if (!program->ClassIdentifiers().isEmpty()) {
        const auto identifiers = ReadColumnDocument<TVLXModel_ClassIdentifiers>(
            program->ClassIdentifiers(), entityClass, program->ID(), QStringLiteral("ClassIdentifiers"));
        if (!identifiers)
            return; // everything stays allowed
        for (const QString &identifier : identifiers->items)
            m_allowedAreaItemClassIdentifiers.append(identifier.toLower());
        // These are the lower-case keys of the two default class mappings, which thus stay allowed
        // whatever the program lists. They also keep the list from being empty, so a document
        // without identifiers allows these two alone.
        m_allowedAreaItemClassIdentifiers << QStringLiteral("defaultclientinfomapping")
                                          << QStringLiteral("defaultbuildinginfomapping");
    }

    if (!program->ModulePermissions().isEmpty()) {
        const auto permissions = ReadColumnDocument<TVLXModel_ProgramPermissions>(
            program->ModulePermissions(), entityClass, program->ID(), QStringLiteral("ModulePermissions"));
        // The list of allowed classes may already be filled at this point, but m_allowAllItems is
        // still true from clear() and overrides it.
        if (!permissions)
            return; // everything stays allowed
        for (const QString &type : permissions->areaItemTypes)
            permissionFor(type);
        for (const auto &property : permissions->areaItemProperties) {
            const QString className = property->typeName.toLower();
            const QString propertyName = property->propertyName.toLower();
            TAreaItemPermission &permission = permissionFor(className);
            // The first property listed for a class turns it from "all allowed" to "only those
            // listed": after "Width" alone, only "width" passes.
            permission.allowAllProperties = false;
            permission.allowedProperties.append(propertyName);
            // Tested after the append, so a repeated name stands twice in allowedProperties while
            // the first validator is kept. A stored validator that is none counts as present too.
            if (permission.validators.count(propertyName)) {
                GModelServices().ShowMessage(QStringLiteral("Skipped Program ModulePermissions - duplicates not "
                                                            "allowed  for classidentifier %1 and property %2")
                                                 .arg(className, propertyName));
                continue;
            }
            // The parsed document ends with this block, so the entry needs a validator of its own.
            permission.validators.emplace(propertyName, AreaItemPropertyValidator::Clone(property->validator.get()));
        }
    }

    // Reached only when no column failed to be read; with both tables empty the program restricts
    // nothing.
    m_allowAllItems = m_areaItemPermissions.empty() && m_allowedAreaItemClassIdentifiers.isEmpty();
}

bool TAreaItemPermissions::IsAllowedAreaItemClass(const QString &className) const
{
    return m_allowAllItems || m_allowedAreaItemClassIdentifiers.contains(className.toLower());
}

bool TAreaItemPermissions::IsAllowedAreaItemProperty(const QString &className, const QString &propertyName) const
{
    if (m_allowAllItems)
        return true;
    if (!IsAllowedAreaItemClass(className))
        return false;
    const auto found = m_areaItemPermissions.find(className.toLower());
    // An allowed class without an entry has no property list, so each of its properties passes.
    if (found == m_areaItemPermissions.end())
        return true;
    const TAreaItemPermission &permission = *found->second;
    if (permission.allowAllProperties || permission.allowedProperties.isEmpty())
        return true;
    return permission.allowedProperties.contains(propertyName.toLower());
}

const TAreaItemPermission *TAreaItemPermissions::restrictingPermission(const QString &className) const
{
    // A class that is not allowed gives none as well. An empty property list or a false from
    // HasProgramPropertyPermissions therefore does not mean that the class is allowed;
    // IsAllowedAreaItemClass has to be asked for that.
    if (m_allowAllItems || !IsAllowedAreaItemClass(className))
        return nullptr;
    const auto found = m_areaItemPermissions.find(className.toLower());
    if (found == m_areaItemPermissions.end())
        return nullptr;
    const TAreaItemPermission *permission = found->second.get();
    if (permission->allowAllProperties || permission->allowedProperties.isEmpty())
        return nullptr;
    return permission;
}

QStringList TAreaItemPermissions::GetProgramPermissionProperties(const QString &className) const
{
    const TAreaItemPermission *permission = restrictingPermission(className);
    return permission ? permission->allowedProperties : QStringList();
}

bool TAreaItemPermissions::HasProgramPropertyPermissions(const QString &className) const
{
    return restrictingPermission(className) != nullptr;
}

const Expression *TAreaItemPermissions::GetAreaItemPropertyValidator(
    const QString &className, const QString &propertyName, bool isForExistingItem, bool isForRecommendedItem) const
{
    // Looks straight into the entries, without asking whether the class or the property is
    // allowed.
    const auto permission = m_areaItemPermissions.find(className.toLower());
    if (permission == m_areaItemPermissions.end())
        return nullptr;
    const auto found = permission->second->validators.find(propertyName.toLower());
    // A property listed without a validator has a null entry in the map and is answered like one
    // that is not listed.
    if (found == permission->second->validators.end() || !found->second)
        return nullptr;
    const AreaItemPropertyValidator &validator = *found->second;
    if (validator.validateOnExisting == isForExistingItem || validator.validateOnRecommended == isForRecommendedItem)
        return validator.validator.get();
    return nullptr;
}

} // namespace kirn
