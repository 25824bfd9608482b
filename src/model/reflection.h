// The one reflection registry of the system: metadata about every class of business objects
// (entities, settings, JSON models, script-visible classes) that generic code queries by name.
//
// Usage
//   const ClassInfo &c = TIBF_Area::staticClassInfo();        // or object.GetClassInfo()
//   const PropertyInfo *p = c.FindProperty(u"squarefeet");     // ignoring case, own class first
//   Value v = p->getValue(area);                               // tagged value; Empty = no value
//   p->setValue(area, Value::number(12.5));                    // through the setter rule
//   if (p->IsDefined<ExcludeFromHashAttribute>()) …            // attributes by kind
//   for (const FieldInfo *f : c.fields()) …                    // members ("FName"), own first
//   const ClassInfo *t = Reflection().FindTypeBySimpleName(u"TIBF_Area");   // case-sensitive
//   TryCallParameterlessMethod(&file, u"GetFullFileID");
//
// Orders: a class's properties, fields and methods are its own in declaration order followed by
// those of its ancestors, nearest first; attribute lists are in declaration order. Lookups by
// name are hash lookups that ignore letter case and find the first in that order.
//
// Values: properties read and write Value (model/value.h). Nullable properties give Empty for no
// value and take Empty to clear; enumerations give EnumValue and take a value name; references
// give Value::object; lists give Value::list (an ObjectListBase that callers add to and remove
// from). Fields read and write the member itself: no setter, no change report, no loading of
// what a lazy handle still has to load (for those use FieldInfo::reference and FieldInfo::list).
//
// Classes are declared with the macros of model/class_builder.h and made known to the registry's
// enumeration with RegisterClass<T>() (the model registers its entities in RegisterModelClasses).
#pragma once

#include "model/attributes.h"
#include "model/reflected_object.h"
#include "model/value.h"

#include <QString>
#include <QStringList>
#include <QStringView>

#include <functional>
#include <memory>
#include <mutex>
#include <type_traits>
#include <unordered_map>
#include <vector>

namespace kirn {

class ClassInfo;
class EnumInfo;
class ReferenceBase;
class ObjectListBase;
class SlotText;

// The declared type of a property, field or method parameter.
class TypeInfo {
public:
    enum class Kind { Text, Integer, Int64, Double, Boolean, DateTime, Guid, Enumeration, Object, List, Reference };

    // name: as the source writes it: "string", "Integer", "Double", "Boolean", "TDateTime", "TTime",
    // "TGUID", "Nullable<System.Double>", "TEnumFileType", "TIBF_Area", "TList<TIBF_Area>",
    // "Proxy<TIBF_Area>".
    TypeInfo(Kind kind, QString name, bool nullable, const EnumInfo *enumInfo = nullptr,
        const ClassInfo &(*classOf)() = nullptr);

    Kind kind() const { return m_kind; }
    const QString &name() const { return m_name; }
    // A nullable value type: an optional column, Empty when it holds no value.
    bool isNullable() const { return m_nullable; }
    const EnumInfo *enumInfo() const { return m_enumInfo; }
    // The class an object, list or reference type refers to; none for value types.
    const ClassInfo *referencedClass() const { return m_classOf ? &m_classOf() : nullptr; }

    // The name begins with baseTypeName followed by "<" and ends with ">" (case-sensitive).
    bool IsGenericTypeOf(QStringView baseTypeName) const;
    bool IsGenericTList() const { return IsGenericTypeOf(u"TList"); }

private:
    Kind m_kind;
    QString m_name;
    bool m_nullable;
    const EnumInfo *m_enumInfo;
    const ClassInfo &(*m_classOf)();
};

// The type of a C++ type of the model; specialised in model/class_builder.h.
template <typename T> const TypeInfo &TypeOf();

// Common part of fields, properties and methods.
class MemberInfo {
public:
    MemberInfo(QString name, const ClassInfo &owner, AttributeList attributes);
    virtual ~MemberInfo() = default;
    MemberInfo(const MemberInfo &) = delete;
    MemberInfo &operator=(const MemberInfo &) = delete;

    const QString &name() const { return m_name; }
    // The class that declares the member.
    const ClassInfo &owner() const { return m_owner; }
    // Own attributes in declaration order.
    const AttributeList &attributes() const { return m_attributes; }

    template <typename A> std::vector<const A *> GetCustomAttributes() const;
    template <typename A> const A *GetCustomAttribute() const;
    template <typename A> bool IsDefined() const { return GetCustomAttribute<A>() != nullptr; }
    template <typename A> bool TryGetCustomAttribute(const A *&attribute) const
    {
        attribute = GetCustomAttribute<A>();
        return attribute != nullptr;
    }

protected:
    // Raises unless the object is of the owner class or derives from it.
    void checkObject(const ReflectedObject &object) const;

private:
    QString m_name;
    const ClassInfo &m_owner;
    AttributeList m_attributes;
};

// A member of a class ("FName", "FS100_3", "ID"): what the store and the object-graph exchange
// read and write.
class FieldInfo : public MemberInfo {
public:
    struct Access {
        std::function<Value(const ReflectedObject &)> get;
        std::function<void(ReflectedObject &, const Value &)> set;
        std::function<ReferenceBase *(ReflectedObject &)> reference; // reference members only
        std::function<ObjectListBase *(ReflectedObject &)> list; // list members only
    };

    FieldInfo(QString name, const ClassInfo &owner, AttributeList attributes, const TypeInfo &type, Access access);

    const TypeInfo &type() const { return m_type; }

    // Reads the member. A reference gives its object if loaded (Empty while still pending), a
    // list gives the list object without loading it.
    Value getValue(const ReflectedObject &object) const;
    // Writes the member without setter or report. Lists cannot be written; a reference takes an
    // object or Empty.
    void setValue(ReflectedObject &object, const Value &value) const;
    // The handle of a reference member (none for other members).
    ReferenceBase *reference(ReflectedObject &object) const;
    // The list object of a list member (none for other members).
    ObjectListBase *list(ReflectedObject &object) const;

private:
    const TypeInfo &m_type;
    Access m_access;
};

// How a property's setter treats a write (the three setter rules).
enum class SetterKind {
    Tracked, // compares, reports through UpdateAdapter (also when unchanged), stores
    Plain, // stores, reports nothing
    Direct, // writes the member itself, no setter, reports nothing
    Ignored, // a setter that does nothing
    ReadOnly, // no setter
};

class PropertyInfo : public MemberInfo {
public:
    struct Access {
        std::function<Value(const ReflectedObject &)> get;
        std::function<void(ReflectedObject &, const Value &)> set; // none when read-only
        // The member get reads, for properties that read a value member without a getter of their own.
        std::function<const void *(const ReflectedObject &)> member;
        // The member is a text slot's compact form, not a value of the property's type.
        bool memberIsSlotText = false;
    };

    PropertyInfo(QString name, const ClassInfo &owner, AttributeList attributes, const TypeInfo &type,
        SetterKind setterKind, const FieldInfo *field, Access access);

    const TypeInfo &type() const { return m_type; }
    bool isReadable() const { return bool(m_access.get); }
    bool isWritable() const { return bool(m_access.set); }
    SetterKind setterKind() const { return m_setterKind; }
    // The member behind the property; none for computed properties.
    const FieldInfo *field() const { return m_field; }

    // Reads through the getter (references and lists load on first access).
    Value getValue(const ReflectedObject &object) const;
    // Writes through the setter rule; raises for a read-only property or a value of another type.
    void setValue(ReflectedObject &object, const Value &value) const;

    // The member behind the property as its C++ type, for readers of many values that cannot
    // afford a Value each (the object hash); none when T is not the property's type or the
    // property computes its value. Raises like getValue for an object of another class.
    template <typename T> const T *memberOf(const ReflectedObject &object) const
    {
        if (!m_access.member)
            return nullptr;
        if constexpr (std::is_same_v<T, SlotText>) {
            if (!m_access.memberIsSlotText)
                return nullptr;
        } else if (m_access.memberIsSlotText || &m_type != &TypeOf<T>()) {
            return nullptr;
        }
        checkObject(object);
        return static_cast<const T *>(m_access.member(object));
    }

private:
    const TypeInfo &m_type;
    SetterKind m_setterKind;
    const FieldInfo *m_field;
    Access m_access;
};

class MethodInfo : public MemberInfo {
public:
    using Invoke = std::function<Value(ReflectedObject &, const std::vector<Value> &)>;

    // parameterTypes: the declared parameter type names; returnType: none for a procedure.
    MethodInfo(QString name, const ClassInfo &owner, AttributeList attributes, QStringList parameterTypes,
        const TypeInfo *returnType, Invoke invoke);

    const QStringList &parameterTypes() const { return m_parameterTypes; }
    int parameterCount() const { return int(m_parameterTypes.size()); }
    const TypeInfo *returnType() const { return m_returnType; }
    // Raises when the argument count differs; errors of the method reach the caller.
    Value invoke(ReflectedObject &object, const std::vector<Value> &arguments = {}) const;

private:
    QStringList m_parameterTypes;
    const TypeInfo *m_returnType;
    Invoke m_invoke;
};

namespace detail {

// Case-insensitive hashing and comparison of names for the lookup tables.
struct NameHash {
    using is_transparent = void;
    size_t operator()(QStringView name) const noexcept;
    size_t operator()(const QString &name) const noexcept { return (*this)(QStringView(name)); }
};
struct NameEqual {
    using is_transparent = void;
    bool operator()(QStringView a, QStringView b) const noexcept
    {
        return a.size() == b.size() && a.compare(b, Qt::CaseInsensitive) == 0;
    }
};

template <typename M> class NameIndex {
public:
    // Keeps the first of equal names.
    void add(const M *member) { m_index.try_emplace(member->name(), member); }
    const M *find(QStringView name) const
    {
        const auto it = m_index.find(name);
        return it == m_index.end() ? nullptr : it->second;
    }

private:
    std::unordered_map<QString, const M *, NameHash, NameEqual> m_index;
};

template <typename A> void collectAttributes(const AttributeList &attributes, std::vector<const A *> &into)
{
    for (const auto &attribute : attributes) {
        if (const A *typed = dynamic_cast<const A *>(attribute.get()))
            into.push_back(typed);
    }
}

} // namespace detail

class ClassInfo {
public:
    using Factory = std::function<std::unique_ptr<ReflectedObject>()>;

    ClassInfo(QString name, const ClassInfo *parent);
    ClassInfo(const ClassInfo &) = delete;
    ClassInfo &operator=(const ClassInfo &) = delete;

    // Simple name, without unit or namespace ("TIBF_Area").
    const QString &name() const { return m_name; }
    const ClassInfo *parent() const { return m_parent; }
    // This class or one of its ancestors is `other`.
    bool inheritsFrom(const ClassInfo &other) const;
    // A new object of the class; none for classes that cannot be made by reflection.
    std::unique_ptr<ReflectedObject> createInstance() const;
    bool canCreateInstance() const { return bool(m_factory); }

    // Own class attributes in declaration order.
    const AttributeList &attributes() const { return m_attributes; }
    // Own attributes, then the parent's, and so on up to the root.
    std::vector<const Attribute *> GetAllCustomAttributes() const;
    template <typename A> std::vector<const A *> GetCustomAttributes() const;
    template <typename A> const A *GetCustomAttribute() const;
    template <typename A> bool IsDefined() const { return GetCustomAttribute<A>() != nullptr; }

    // Own members in declaration order, then the ancestors'.
    const std::vector<const FieldInfo *> &fields() const { return m_fields; }
    const std::vector<const PropertyInfo *> &properties() const { return m_properties; }
    const std::vector<const MethodInfo *> &methods() const { return m_methods; }
    // Only the members this class declares.
    const std::vector<std::unique_ptr<FieldInfo>> &ownFields() const { return m_ownFields; }
    const std::vector<std::unique_ptr<PropertyInfo>> &ownProperties() const { return m_ownProperties; }

    // First match ignoring letter case, own class before ancestors; none when absent.
    const FieldInfo *FindField(QStringView name) const { return m_fieldIndex.find(name); }
    const PropertyInfo *FindProperty(QStringView name) const { return m_propertyIndex.find(name); }
    const MethodInfo *FindMethod(QStringView name) const { return m_methodIndex.find(name); }

    // Entity classes: the key member ("ID") named by the class's Id attribute; none otherwise.
    const FieldInfo *keyField() const;
    // The object's key (null GUID when the class has no key).
    QUuid keyOf(const ReflectedObject &object) const;

private:
    template <typename C> friend class ClassBuilder;
    void finish();

    QString m_name;
    const ClassInfo *m_parent;
    Factory m_factory;
    AttributeList m_attributes;
    std::vector<std::unique_ptr<FieldInfo>> m_ownFields;
    std::vector<std::unique_ptr<PropertyInfo>> m_ownProperties;
    std::vector<std::unique_ptr<MethodInfo>> m_ownMethods;
    std::vector<const FieldInfo *> m_fields;
    std::vector<const PropertyInfo *> m_properties;
    std::vector<const MethodInfo *> m_methods;
    detail::NameIndex<FieldInfo> m_fieldIndex;
    detail::NameIndex<PropertyInfo> m_propertyIndex;
    detail::NameIndex<MethodInfo> m_methodIndex;
    const FieldInfo *m_keyField = nullptr;
};

// The shared reflection context: the classes known to the registry in registration order.
class ReflectionContext {
public:
    // Adds a class once; later calls with the same class change nothing.
    void Register(const ClassInfo &classInfo);
    std::vector<const ClassInfo *> classes() const;

    // The first class in registration order whose simple name equals `name` exactly.
    const ClassInfo *FindTypeBySimpleName(QStringView name) const;
    // The last registered class that carries EntityAttribute and AnchorAttribute (inherited
    // attributes counted); none when no class does.
    const ClassInfo *GetAnchorClass() const;

private:
    mutable std::mutex m_mutex; // guards m_classes
    std::vector<const ClassInfo *> m_classes;
};

// The program's one reflection context, created on first use and kept until the program ends.
ReflectionContext &Reflection();

template <typename T> const ClassInfo &RegisterClass()
{
    const ClassInfo &info = T::staticClassInfo();
    Reflection().Register(info);
    return info;
}

inline const ClassInfo *GetAnchorClass()
{
    return Reflection().GetAnchorClass();
}

// ---- Object queries (a null object has no type and no members) ---------------------------------

const ClassInfo *GetType(const ReflectedObject *object);
bool TryGetType(const ReflectedObject *object, const ClassInfo *&type);
const FieldInfo *GetField(const ReflectedObject *object, QStringView name);
const PropertyInfo *GetProperty(const ReflectedObject *object, QStringView name);
const MethodInfo *GetMethod(const ReflectedObject *object, QStringView name);
std::vector<const FieldInfo *> GetFields(const ReflectedObject *object);
std::vector<const PropertyInfo *> GetProperties(const ReflectedObject *object);
std::vector<const MethodInfo *> GetMethods(const ReflectedObject *object);
inline bool HasField(const ReflectedObject *object, QStringView name)
{
    return GetField(object, name) != nullptr;
}
inline bool HasProperty(const ReflectedObject *object, QStringView name)
{
    return GetProperty(object, name) != nullptr;
}
inline bool HasMethod(const ReflectedObject *object, QStringView name)
{
    return GetMethod(object, name) != nullptr;
}
// The first field, else property, else method of that name.
const MemberInfo *GetMember(const ReflectedObject *object, QStringView name);
// Calls the method when the object is not null and the method exists and takes no parameters;
// errors raised by the method reach the caller.
bool TryCallParameterlessMethod(ReflectedObject *object, QStringView name);

// ---- Template definitions ----------------------------------------------------------------------

template <typename A> std::vector<const A *> MemberInfo::GetCustomAttributes() const
{
    std::vector<const A *> result;
    detail::collectAttributes<A>(m_attributes, result);
    return result;
}

template <typename A> const A *MemberInfo::GetCustomAttribute() const
{
    for (const auto &attribute : m_attributes) {
        if (const A *typed = dynamic_cast<const A *>(attribute.get()))
            return typed;
    }
    return nullptr;
}

template <typename A> std::vector<const A *> ClassInfo::GetCustomAttributes() const
{
    std::vector<const A *> result;
    for (const ClassInfo *c = this; c; c = c->m_parent)
        detail::collectAttributes<A>(c->m_attributes, result);
    return result;
}

template <typename A> const A *ClassInfo::GetCustomAttribute() const
{
    for (const ClassInfo *c = this; c; c = c->m_parent) {
        for (const auto &attribute : c->m_attributes) {
            if (const A *typed = dynamic_cast<const A *>(attribute.get()))
                return typed;
        }
    }
    return nullptr;
}

} // namespace kirn
