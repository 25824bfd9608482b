// Copies of entity graphs through the reflection registry. Owned parts (references and lists the
// owner saves, merges and removes with itself) are copied deeply with their keys cleared, so that
// saving gives them new keys; everything else is copied as a reference to the same object (an
// unloaded reference or list stays unloaded). The inventory copies items into other areas with
// Clone; the item dialog passes an edited item's values on to other items with CopyContent.
#pragma once

#include "orm/object_graph.h"

#include <QSet>
#include <QString>
#include <QStringList>

namespace kirn {

class FieldInfo;
class TBOBaseObject;

class TObjectCloner {
public:
    // A new object of the source's class holding a copy of it, with every owned part copied (the
    // graph's root; the graph holds the copies). propertyExceptions: member paths not to copy
    // ("ControlledItems", "Area.Name"); rewritten in place to field paths ("FControlledItems").
    static ObjectGraph Clone(TBOBaseObject *source, QStringList *propertyExceptions = nullptr);
    // Copies every member except the key from source into target. Owned parts are copied into the
    // parts the target holds; parts the target lacks are made new and kept in `created`.
    static void CopyContent(
        TBOBaseObject *source, TBOBaseObject *target, QStringList *propertyExceptions, ObjectGraph &created);
    // "Area.Name" → "FArea.FName" (blanks separate parts as well).
    static QString ConvertPropertyStopPath(const QString &path);

    // An owned part: an association whose cascade is exactly save-update, merge and remove.
    static bool IsOwnedPart(const FieldInfo &field);

private:
    struct Call;
    static void intClone(Call &call, TBOBaseObject &source, TBOBaseObject &target, const QString &prefix);
    static void intCopy(Call &call, TBOBaseObject &source, TBOBaseObject &target, const QString &prefix);
};

// Walks an object graph once through the objects' properties, so that every lazy reference and
// list on the way is loaded. The start-up runs it over the store's anchor object.
class TObjectLoader {
public:
    explicit TObjectLoader(TBOBaseObject *entity);
    void LoadObject(TBOBaseObject *entity);
    const QSet<const TBOBaseObject *> &loadedObjects() const { return m_loadedObjects; }

private:
    QSet<const TBOBaseObject *> m_loadedObjects;
};

} // namespace kirn
