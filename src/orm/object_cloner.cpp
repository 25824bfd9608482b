/*
 * Copies entities field by field through the reflection registry, either into a new graph or over
 * an existing target, and walks a graph to load it. Both copy paths pass one per-call state down
 * the recursion, with the stop paths and the graph that owns new objects, and descend only into
 * owned parts. Cloning ends by clearing the key of each copy, while the content copy leaves the
 * keys of the target's parts alone. The loader stands apart: it reads properties instead of fields
 * and remembers the objects it has visited.
 */
#include "orm/object_cloner.h"

#include "helpers/error.h"

#include "model/bo_base_object.h"
#include "model/lazy_handles.h"
#include "model/reflection.h"

#include <QRegularExpression>

namespace kirn {

// State of one top-level call. Both pointers are borrowed, so the list and the graph must outlive
// the recursion.
struct TObjectCloner::Call {
    const QStringList *stopPaths = nullptr;
    ObjectGraph *graph = nullptr;
    // The sources being cloned on the current path, not all those seen: a part reached again by a
    // separate branch is cloned a second time.
    QSet<const TBOBaseObject *> recursion;

    // Compares whole paths. Stopping "FArea" also drops everything below it, as the field is never
    // entered, while "FArea.FName" drops only the name.
    bool shouldStop(const QString &path) const { return stopPaths && stopPaths->contains(path, Qt::CaseInsensitive); }
};

namespace {

// Expects property paths: an entry that is already converted gets a second prefix, "FArea"
// becoming "FFArea".
void convertStopPaths(QStringList *paths)
{
    if (!paths)
        return;
    for (QString &path : *paths)
        path = TObjectCloner::ConvertPropertyStopPath(path);
}

// Sets the null GUID; an object whose class has no key field is left as it is.
void clearKey(TBOBaseObject &object)
{
    if (const FieldInfo *key = object.GetClassInfo().keyField())
        key->setValue(object, Value::guid(QUuid()));
}

// Makes an empty instance of the model's runtime class. The graph owns it, and the returned
// pointer is only borrowed.
TBOBaseObject *makeLike(const TBOBaseObject &model, ObjectGraph &graph)
{
    std::unique_ptr<ReflectedObject> object = model.GetClassInfo().createInstance();
    // Cast before ownership moves to the graph: if it fails, the unique_ptr still destroys the
    // instance when the error is thrown.
    auto *entity = dynamic_cast<TBOBaseObject *>(object.get());
    if (!entity)
        throw Error(QStringLiteral("Cannot create an instance of %1").arg(model.GetClassInfo().name()));
    graph.adopt(std::move(object));
    return entity;
}

bool isAssociation(const FieldInfo &field)
{
    const TypeInfo::Kind kind = field.type().kind();
    return kind == TypeInfo::Kind::Reference || kind == TypeInfo::Kind::Object;
}

// The reference as it stands: the same object, or the same key still to load. A pending copy is
// the store's kind of write, which marks nothing: the target is marked here.
void copyRawReference(const FieldInfo &field, TBOBaseObject &source, TBOBaseObject &target)
{
    ReferenceBase *from = field.reference(source);
    ReferenceBase *to = field.reference(target);
    if (!from || !to)
        return;
    if (from->isLoaded()) {
        to->setObject(from->loadedObject());
    } else {
        target.MarkChanged();
        to->setPending(from->pendingKey(), from->pendingLoader());
    }
}

// The list as it stands: still to load from the same owner, or holding the source's items.
void copyRawList(ObjectListBase &from, ObjectListBase &to, TBOBaseObject &target)
{
    if (!from.isLoaded()) {
        target.MarkChanged();
        to.setPending(from.pendingOwnerKey(), *from.pendingListField(), from.pendingLoader());
        return;
    }
    // Emptied first, since appending would put the source's items behind those the target already
    // holds.
    to.clear();
    for (TBOBaseObject *item : from.loadedItems())
        to.appendObject(item);
}

} // namespace

QString TObjectCloner::ConvertPropertyStopPath(const QString &path)
{
    // Each dot or blank separates on its own, so "Area. Name" has an empty part in the middle and
    // gives "FArea.F.FName".
    static const QRegularExpression separators(QStringLiteral("[. ]"));
    QStringList parts = path.split(separators);
    for (QString &part : parts)
        part.prepend(QLatin1Char('F'));
    return parts.join(QLatin1Char('.'));
}

bool TObjectCloner::IsOwnedPart(const FieldInfo &field)
{
    // Compared for equality, not as a subset: an association with one cascade more or less is not
    // owned, and its object is shared instead of copied.
    const TCascadeTypes owned = TCascadeType::SaveUpdate | TCascadeType::Merge | TCascadeType::Remove;
    if (const auto *single = field.GetCustomAttribute<AssociationAttribute>())
        return single->cascade == owned;
    if (const auto *many = field.GetCustomAttribute<ManyValuedAssociationAttribute>())
        return many->cascade == owned;
    return false;
}

ObjectGraph TObjectCloner::Clone(TBOBaseObject *source, QStringList *propertyExceptions)
{
    if (!source)
        throw Error(QStringLiteral("TObjectCloner.Clone: source is not assigned"));
    convertStopPaths(propertyExceptions);
    ObjectGraph graph;
    std::unique_ptr<ReflectedObject> made = source->GetClassInfo().createInstance();
    auto *clone = dynamic_cast<TBOBaseObject *>(made.get());
    if (!clone)
        throw Error(QStringLiteral("Cannot create an instance of %1").arg(source->GetClassInfo().name()));
    // Adopted before the copying starts, so that an error further down releases the root together
    // with the parts made so far.
    graph.adopt(std::move(made), true);
    Call call;
    call.stopPaths = propertyExceptions;
    call.graph = &graph;
    intClone(call, *source, *clone, QString());
    return graph;
}

// The prefix is the path of the owning field: items of a list "FItems" get "FItems.", so their
// name is tested as "FItems.FName". All items of a list share that path, without an index.
void TObjectCloner::intClone(Call &call, TBOBaseObject &source, TBOBaseObject &target, const QString &prefix)
{
    // An object met again further down while it is being copied leaves its fresh copy empty.
    if (call.recursion.contains(&source))
        return;
    call.recursion.insert(&source);
    // Takes the source off the path on every exit, also when an error is thrown.
    struct Leave {
        Call &call;
        const TBOBaseObject *source;
        ~Leave() { call.recursion.remove(source); }
    } leave { call, &source };

    for (const FieldInfo *field : source.GetClassInfo().fields()) {
        const QString path = prefix + field->name();
        if (call.shouldStop(path))
            continue;
        if (field->type().kind() == TypeInfo::Kind::List) {
            ObjectListBase *from = field->list(source);
            ObjectListBase *to = field->list(target);
            if (!from || !to)
                continue;
            if (IsOwnedPart(*field) && from->isLoaded()) {
                to->clear();
                for (TBOBaseObject *item : from->loadedItems()) {
                    TBOBaseObject *copy = makeLike(*item, *call.graph);
                    intClone(call, *item, *copy, path + QLatin1Char('.'));
                    // intClone clears the key at its end, but not when it returns early for an
                    // item already being copied; this covers both.
                    clearKey(*copy);
                    to->appendObject(copy);
                }
            } else {
                copyRawList(*from, *to, target);
            }
        } else if (isAssociation(*field)) {
            ReferenceBase *from = field->reference(source);
            TBOBaseObject *part = from && from->isLoaded() ? from->loadedObject() : nullptr;
            if (part && IsOwnedPart(*field)) {
                TBOBaseObject *copy = makeLike(*part, *call.graph);
                intClone(call, *part, *copy, path + QLatin1Char('.'));
                clearKey(*copy);
                field->reference(target)->setObject(copy);
            } else {
                copyRawReference(*field, source, target);
            }
        } else {
            field->setValue(target, field->getValue(source));
        }
    }
    // The loop copied the key like any plain value, so it is cleared last; otherwise the clone
    // would carry the source's identity.
    clearKey(target);
}

// New parts are adopted without becoming the graph's root. The target points at them, so `created`
// must live on or hand them over.
void TObjectCloner::CopyContent(
    TBOBaseObject *source, TBOBaseObject *target, QStringList *propertyExceptions, ObjectGraph &created)
{
    if (!source || !target)
        throw Error(QStringLiteral("TObjectCloner.Clone: source or destinationis not assigned"));
    convertStopPaths(propertyExceptions);
    Call call;
    call.stopPaths = propertyExceptions;
    call.graph = &created;
    intCopy(call, *source, *target, QString());
}

// The fields come from the source's class but are written on the target, which therefore has to
// have them too.
void TObjectCloner::intCopy(Call &call, TBOBaseObject &source, TBOBaseObject &target, const QString &prefix)
{
    for (const FieldInfo *field : source.GetClassInfo().fields()) {
        // Tested on every level, so the parts filled by the recursion keep their keys as well.
        if (field->name() == QLatin1String("ID"))
            continue;
        const QString path = prefix + field->name();
        if (call.shouldStop(path))
            continue;
        if (field->type().kind() == TypeInfo::Kind::List) {
            ObjectListBase *from = field->list(source);
            ObjectListBase *to = field->list(target);
            if (!from || !to)
                continue;
            if (IsOwnedPart(*field) && from->isLoaded() && to->isLoaded()) {
                // The target's parts are reused by position and keep their keys; missing ones are
                // made new (without key), surplus ones leave the list.
                const QList<TBOBaseObject *> sourceItems = from->loadedItems();
                // With three source items and two in the target, items 0 and 1 are overwritten and
                // the third is made and appended at index 2.
                for (qsizetype i = 0; i < sourceItems.size(); ++i) {
                    TBOBaseObject *part = nullptr;
                    if (i < to->count()) {
                        part = to->itemAt(i);
                    } else {
                        part = makeLike(*sourceItems[i], *call.graph);
                        to->appendObject(part);
                    }
                    intCopy(call, *sourceItems[i], *part, path + QLatin1Char('.'));
                }
                // Taken from the end, so the parts just matched by position stay in place.
                while (to->count() > sourceItems.size())
                    to->removeAt(to->count() - 1);
            } else {
                copyRawList(*from, *to, target);
            }
        } else if (isAssociation(*field)) {
            ReferenceBase *from = field->reference(source);
            TBOBaseObject *part = from && from->isLoaded() ? from->loadedObject() : nullptr;
            // An owned reference that is loaded but empty goes to the raw copy, which empties the
            // target's reference too.
            if (part && IsOwnedPart(*field)) {
                ReferenceBase *to = field->reference(target);
                TBOBaseObject *into = to->object();
                if (!into) {
                    into = makeLike(*part, *call.graph);
                    to->setObject(into);
                }
                intCopy(call, *part, *into, path + QLatin1Char('.'));
            } else {
                copyRawReference(*field, source, target);
            }
        } else {
            field->setValue(target, field->getValue(source));
        }
    }
}

// ---- Loader -----------------------------------------------------------------------------------

TObjectLoader::TObjectLoader(TBOBaseObject *entity)
{
    LoadObject(entity);
}

namespace {

// The properties of a class that may lead to other objects, picked once per class and thread
// (the classes' descriptions live as long as the program).
QList<const PropertyInfo *> linksOf(const ClassInfo &classInfo)
{
    thread_local QHash<const ClassInfo *, QList<const PropertyInfo *>> links;
    const auto found = links.constFind(&classInfo);
    // Returned by value: LoadObject recurses while it iterates the list, and classes met on the
    // way insert into this hash, which could invalidate a reference into it.
    if (found != links.constEnd())
        return found.value();
    QList<const PropertyInfo *> picked;
    for (const PropertyInfo *property : classInfo.properties()) {
        const TypeInfo &type = property->type();
        if (property->isReadable() && (type.IsGenericTList() || type.kind() == TypeInfo::Kind::Object))
            picked.append(property);
    }
    links.insert(&classInfo, picked);
    return picked;
}

} // namespace

// Does not test whether the entity itself was visited; the callers below do. A repeated outside
// call reads its properties again but skips linked objects already in the set.
void TObjectLoader::LoadObject(TBOBaseObject *entity)
{
    if (!entity)
        return;
    // Entered before its properties are read, so that a cycle leading back here ends.
    m_loadedObjects.insert(entity);
    for (const PropertyInfo *property : linksOf(entity->GetClassInfo())) {
        if (property->type().IsGenericTList()) {
            const Value value = property->getValue(*entity);
            ObjectListBase *list = value.isEmpty() ? nullptr : value.toList();
            if (!list)
                continue;
            // The count is asked on each pass, so the bound follows a list that changes during the
            // recursion.
            for (qsizetype i = 0; i < list->count(); ++i) {
                TBOBaseObject *item = list->itemAt(i);
                if (item && !m_loadedObjects.contains(item))
                    LoadObject(item);
            }
        } else {
            const Value value = property->getValue(*entity);
            // Objects that are not entities give null here and are passed over.
            auto *object = value.isEmpty() ? nullptr : dynamic_cast<TBOBaseObject *>(value.toObject());
            if (object && !m_loadedObjects.contains(object))
                LoadObject(object);
        }
    }
}

} // namespace kirn
