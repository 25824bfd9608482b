// What the current program permits: which item classes the catalog offers, which properties of a
// class its editor shows and in which order, and which expression validates a property. Built
// from the program's stored class identifiers and module permissions whenever the current
// program changes; with no program, or a program that restricts nothing, everything is allowed.
// Class identifiers and property names are compared in lower case.
#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <map>
#include <memory>

namespace kirn {

class AreaItemPropertyValidator;
class Expression;
class TIBF_Program;

// The permissions of one item class.
class TAreaItemPermission {
public:
    TAreaItemPermission();
    ~TAreaItemPermission();

    QString className;
    bool allowAllProperties = true;
    // Lower case, in the program's order; a name listed twice stands twice.
    QStringList allowedProperties;
    // Per lower-case property name; a value may be none.
    std::map<QString, std::unique_ptr<AreaItemPropertyValidator>> validators;
};

class TAreaItemPermissions {
public:
    TAreaItemPermissions();
    ~TAreaItemPermissions();
    TAreaItemPermissions(const TAreaItemPermissions &) = delete;
    TAreaItemPermissions &operator=(const TAreaItemPermissions &) = delete;

    // Rebuilds the tables for the program (none: everything allowed). A column that is not the
    // JSON it should be is logged and leaves everything allowed.
    void SetPermissionsForProgram(const TIBF_Program *program);

    bool IsAllowedAreaItemClass(const QString &className) const;
    bool IsAllowedAreaItemProperty(const QString &className, const QString &propertyName) const;
    // The allowed properties in the program's order; empty when no property list applies.
    QStringList GetProgramPermissionProperties(const QString &className) const;
    bool HasProgramPropertyPermissions(const QString &className) const;
    // The validating expression for an existing or a recommended item; none when there is none.
    // The permissions own it.
    const Expression *GetAreaItemPropertyValidator(
        const QString &className, const QString &propertyName, bool isForExistingItem, bool isForRecommendedItem) const;

    const QStringList &allowedAreaItemClassIdentifiers() const { return m_allowedAreaItemClassIdentifiers; }
    bool allowAllItems() const { return m_allowAllItems; }

private:
    void clear();
    TAreaItemPermission &permissionFor(const QString &className);
    // The entry whose property list applies to the class; none when no list applies.
    const TAreaItemPermission *restrictingPermission(const QString &className) const;

    QStringList m_allowedAreaItemClassIdentifiers;
    // Keys are compared exactly, as the program writes them.
    std::map<QString, std::unique_ptr<TAreaItemPermission>> m_areaItemPermissions;
    bool m_allowAllItems = true;
};

} // namespace kirn
