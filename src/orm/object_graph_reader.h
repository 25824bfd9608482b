// The object-graph reader: turns a document of the object-graph JSON format (written by
// TVeltrinJsonSerializer or sent by the server) back into business objects. Classes come from
// "$typename", objects are identified by class and "ID" (the same identity met again, in this or
// a later document read by the same reader, is the same instance, read again), the caller supplies
// the instance for a new identity (OnFindObject), "$id"/"$ref" link objects within a document, and
// "$reference" objects that cannot be resolved are kept as deferred items.
#pragma once

#include "helpers/error.h"
#include "model/value.h"

#include <QHash>
#include <QString>

#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace kirn {

class ClassInfo;
class FieldInfo;
class JsonValue;
class PropertyInfo;
class TBOBaseObject;
class TypeInfo;

// A JSON value that its member or the format cannot take; carries the reader's message.
class EIncompatibleJsonValueType : public Error {
public:
    using Error::Error;
};

// A "$reference" that could not be resolved while reading: the object identified by itemType and
// itemKey belongs in member classMemberName of the object identified by className and
// classKeyName (as one list element when isListMember).
struct TDeferredLoadItem {
    QString className;
    QString classMemberName;
    QString classKeyName;
    bool isListMember = false;
    QString itemType;
    QString itemKey;
};

class TVeltrinJsonDeserializer {
public:
    // Supplies the entity of a class and "ID" text that the reader has not met yet; none passes
    // the object over. The reader never owns the entities it is given.
    using TFindObjectEvent = std::function<TBOBaseObject *(
        TVeltrinJsonDeserializer &sender, const ClassInfo &objectClass, const QString &objectID)>;
    using TTryResolveEvent
        = std::function<TBOBaseObject *(TVeltrinJsonDeserializer &sender, const TDeferredLoadItem &item)>;
    using TObjectCreatedEvent = std::function<void(TVeltrinJsonDeserializer &sender, TBOBaseObject *object)>;
    // Whether the members of an object of the class are read; false: the object is only found by
    // its identity and linked, its members are passed over.
    using TReadsMembersEvent = std::function<bool(const ClassInfo &objectClass)>;

    TVeltrinJsonDeserializer();
    ~TVeltrinJsonDeserializer();
    TVeltrinJsonDeserializer(const TVeltrinJsonDeserializer &) = delete;
    TVeltrinJsonDeserializer &operator=(const TVeltrinJsonDeserializer &) = delete;

    void SetOnFindObject(TFindObjectEvent handler) { m_onFindObject = std::move(handler); }
    void SetOnTryResolveFromDatabase(TTryResolveEvent handler) { m_onTryResolveFromDatabase = std::move(handler); }
    void SetOnEntityCreated(TObjectCreatedEvent handler) { m_onEntityCreated = std::move(handler); }
    // Without a handler every object's members are read.
    void SetOnReadsMembers(TReadsMembersEvent handler) { m_onReadsMembers = std::move(handler); }

    // Reads a document whose root is of `rootClass` (or derives from it). None when the value is
    // not an object, does not name a class of that kind or has no entity to read into. Failures
    // end the read and reach the caller; objects completed before stay as they are.
    TBOBaseObject *FromJson(const JsonValue &value, const ClassInfo &rootClass);

    // Every entity read, in the order in which their objects end (inner objects first).
    const std::vector<TBOBaseObject *> &entities() const { return m_entities; }

    int DeferredLoadListCount() const { return int(m_deferredLoadItems.size()); }
    // Raises for an index past the end.
    const TDeferredLoadItem &DeferredLoadListGet(int index) const;
    void DeferredLoadListRemoveItem(int index);
    // Puts the referenced object of a deferred item into its owner's member; false when the object
    // or the member is not found. The item stays in the deferred list.
    bool TryResolveReference(const TDeferredLoadItem &item);

private:
    using Scope = QHash<qint64, TBOBaseObject *>;
    // A member found by key: a field, or a property (with the field behind it, if any).
    struct Target {
        const FieldInfo *field = nullptr;
        const PropertyInfo *property = nullptr;
        // One of the text members the format carries as Base64 ("FileMeasures" …).
        bool base64Text = false;
        // The document names the member by the key the writer gives it.
        bool writersKey = false;
        explicit operator bool() const { return field || property; }
        const TypeInfo &type() const;
        const QString &name() const;
        const ClassInfo &owner() const;
        const FieldInfo *handleField() const;
        // The member as a document names it ("ItemCount").
        QString memberWord() const;
    };

    TBOBaseObject *readEntity(Scope &scope, const JsonValue &value);
    TBOBaseObject *readReferenced(const JsonValue &value);
    void readMembers(Scope &scope, TBOBaseObject &entity, const ClassInfo &classInfo, const JsonValue &value);
    void loadMember(Scope &scope, TBOBaseObject &entity, const Target &target, const JsonValue &value);
    void loadAssociation(Scope &scope, TBOBaseObject &entity, const Target &target, const JsonValue &value);
    void loadList(Scope &scope, TBOBaseObject &entity, const Target &target, const JsonValue &value);
    // The value of a member of a plain kind; logs a value of a kind the member cannot take, when
    // told to, and gives the zero value for it.
    static Value convert(const Target &target, const TypeInfo &type, const JsonValue &value, bool logMisfit = true);
    friend std::optional<Value> MemberValueAsRead(const FieldInfo &field, const JsonValue &value);
    void store(TBOBaseObject &entity, const Target &target, const Value &value);

    const ClassInfo *resolveClass(const std::string &typeName);
    QString identityKey(const std::string &typeName, const QString &key);
    static Target findTarget(const ClassInfo &classInfo, const QString &key);
    // The member a key of the document leads to: a field or property of that name, then of that
    // name with "_" in front, then a field "F" + key; none when there is none.
    static Target resolveTarget(const ClassInfo &classInfo, const QString &key);

    TFindObjectEvent m_onFindObject;
    TTryResolveEvent m_onTryResolveFromDatabase;
    TObjectCreatedEvent m_onEntityCreated;
    TReadsMembersEvent m_onReadsMembers;
    QHash<QString, TBOBaseObject *> m_objectMap;
    std::unordered_map<std::string, const ClassInfo *> m_classCache;
    std::unordered_map<const ClassInfo *, std::unordered_map<std::string, Target>> m_targets;
    std::vector<TBOBaseObject *> m_entities;
    std::vector<TDeferredLoadItem> m_deferredLoadItems;
};

// What the reader makes of the JSON value for a field of a plain kind (not a reference or list):
// the value it stores, without a log line; none when the value does not read.
std::optional<Value> MemberValueAsRead(const FieldInfo &field, const JsonValue &value);

// The reader's type-name rule: split at ".", put "T" in front of a last part that begins with "I"
// or "i", join again ("ZAZ_File" stays, "Ns.IBF_Area" becomes "Ns.TIBF_Area").
QString ConvertTypeName(const QString &typeName);

} // namespace kirn
