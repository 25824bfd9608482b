/*
 * Describes classes at run time and reaches their members by name. The member descriptors wrap
 * accessor functions and check the object's class before calling them. ClassInfo joins its own
 * members with the inherited ones in finish, which has to run before its lists and lookups are
 * used. ReflectionContext keeps the registered classes under a mutex, and the free functions at
 * the end start from an object and accept null. Classes are compared by address, so each needs
 * exactly one ClassInfo.
 */
#include "model/reflection.h"

#include "helpers/error.h"
#include "model/reflected_object.h"

namespace kirn {

TypeInfo::TypeInfo(Kind kind, QString name, bool nullable, const EnumInfo *enumInfo, const ClassInfo &(*classOf)())
    : m_kind(kind)
    , m_name(std::move(name))
    , m_nullable(nullable)
    , m_enumInfo(enumInfo)
    , m_classOf(classOf)
{
}

bool TypeInfo::IsGenericTypeOf(QStringView baseTypeName) const
{
    // "TList<TItem>" matches the base "TList": its 12 characters are more than 5 + 1, position 5
    // holds "<" and the last is ">". The length test comes first so that position 5 exists;
    // "TListItem" fails there.
    return m_name.size() > baseTypeName.size() + 1 && m_name.startsWith(baseTypeName)
        && m_name.at(baseTypeName.size()) == QLatin1Char('<') && m_name.endsWith(QLatin1Char('>'));
}

MemberInfo::MemberInfo(QString name, const ClassInfo &owner, AttributeList attributes)
    : m_name(std::move(name))
    , m_owner(owner)
    , m_attributes(std::move(attributes))
{
}

// Objects of the owner class or of a class derived from it pass, others raise. The accessors run
// after this check, so they can rely on the object's class.
void MemberInfo::checkObject(const ReflectedObject &object) const
{
    if (!object.GetClassInfo().inheritsFrom(m_owner))
        throw Error(QStringLiteral("%1.%2 used on an object of class %3")
                        .arg(m_owner.name(), m_name, object.GetClassInfo().name()));
}

FieldInfo::FieldInfo(
    QString name, const ClassInfo &owner, AttributeList attributes, const TypeInfo &type, Access access)
    : MemberInfo(std::move(name), owner, std::move(attributes))
    , m_type(type)
    , m_access(std::move(access))
{
}

Value FieldInfo::getValue(const ReflectedObject &object) const
{
    checkObject(object);
    return m_access.get(object);
}

void FieldInfo::setValue(ReflectedObject &object, const Value &value) const
{
    checkObject(object);
    if (!m_access.set)
        throw Error(QStringLiteral("Member %1.%2 cannot be written").arg(owner().name(), name()));
    m_access.set(object, value);
}

ReferenceBase *FieldInfo::reference(ReflectedObject &object) const
{
    checkObject(object);
    // A field without this accessor answers null rather than raising, so the call also serves as a
    // test.
    return m_access.reference ? m_access.reference(object) : nullptr;
}

ObjectListBase *FieldInfo::list(ReflectedObject &object) const
{
    checkObject(object);
    return m_access.list ? m_access.list(object) : nullptr;
}

PropertyInfo::PropertyInfo(QString name, const ClassInfo &owner, AttributeList attributes, const TypeInfo &type,
    SetterKind setterKind, const FieldInfo *field, Access access)
    : MemberInfo(std::move(name), owner, std::move(attributes))
    , m_type(type)
    , m_setterKind(setterKind)
    , m_field(field)
    , m_access(std::move(access))
{
}

Value PropertyInfo::getValue(const ReflectedObject &object) const
{
    checkObject(object);
    if (!m_access.get)
        throw Error(QStringLiteral("Property %1.%2 cannot be read").arg(owner().name(), name()));
    return m_access.get(object);
}

void PropertyInfo::setValue(ReflectedObject &object, const Value &value) const
{
    checkObject(object);
    if (!m_access.set)
        throw Error(QStringLiteral("Property %1.%2 is read-only").arg(owner().name(), name()));
    m_access.set(object, value);
}

MethodInfo::MethodInfo(QString name, const ClassInfo &owner, AttributeList attributes, QStringList parameterTypes,
    const TypeInfo *returnType, Invoke invoke)
    : MemberInfo(std::move(name), owner, std::move(attributes))
    , m_parameterTypes(std::move(parameterTypes))
    , m_returnType(returnType)
    , m_invoke(std::move(invoke))
{
}

Value MethodInfo::invoke(ReflectedObject &object, const std::vector<Value> &arguments) const
{
    checkObject(object);
    // The number of arguments is checked here, not their types; the invoker receives the values as
    // they are.
    if (qsizetype(arguments.size()) != m_parameterTypes.size())
        throw Error(QStringLiteral("Wrong number of arguments for %1.%2").arg(owner().name(), name()));
    return m_invoke(object, arguments);
}

namespace detail {

// Names that differ only in case hash alike, which a lookup regardless of case depends on. ASCII
// letters are folded by arithmetic, "A" (65) becoming "a" (97), and other code units through Qt's
// case folding.
size_t NameHash::operator()(QStringView name) const noexcept
{
    size_t hash = 1469598103934665603ULL;
    for (const QChar ch : name) {
        char16_t c = ch.unicode();
        if (c < 0x80) {
            if (c >= u'A' && c <= u'Z')
                c += u'a' - u'A';
        } else {
            c = ch.toCaseFolded().unicode();
        }
        hash = (hash ^ c) * 1099511628211ULL;
    }
    return hash;
}

} // namespace detail

ClassInfo::ClassInfo(QString name, const ClassInfo *parent)
    : m_name(std::move(name))
    , m_parent(parent)
{
}

// A class counts as inheriting from itself. The walk up the parents compares addresses, not names.
bool ClassInfo::inheritsFrom(const ClassInfo &other) const
{
    for (const ClassInfo *c = this; c; c = c->m_parent) {
        if (c == &other)
            return true;
    }
    return false;
}

std::unique_ptr<ReflectedObject> ClassInfo::createInstance() const
{
    // A class without a factory gives null, so the caller has to check the result.
    return m_factory ? m_factory() : nullptr;
}

std::vector<const Attribute *> ClassInfo::GetAllCustomAttributes() const
{
    std::vector<const Attribute *> result;
    for (const ClassInfo *c = this; c; c = c->m_parent) {
        for (const auto &attribute : c->m_attributes)
            result.push_back(attribute.get());
    }
    return result;
}

const FieldInfo *ClassInfo::keyField() const
{
    return m_keyField;
}

QUuid ClassInfo::keyOf(const ReflectedObject &object) const
{
    return m_keyField ? m_keyField->getValue(object).toGuid() : QUuid();
}

// Must run once, after the parent's own finish: the parent's lists are copied as they stand and
// already include its ancestors, while a second run would add everything twice. Own fields A, B
// and a parent's list C, D give A, B, C, D.
void ClassInfo::finish()
{
    for (const auto &f : m_ownFields)
        m_fields.push_back(f.get());
    for (const auto &p : m_ownProperties)
        m_properties.push_back(p.get());
    for (const auto &m : m_ownMethods)
        m_methods.push_back(m.get());
    if (m_parent) {
        m_fields.insert(m_fields.end(), m_parent->m_fields.begin(), m_parent->m_fields.end());
        m_properties.insert(m_properties.end(), m_parent->m_properties.begin(), m_parent->m_properties.end());
        m_methods.insert(m_methods.end(), m_parent->m_methods.begin(), m_parent->m_methods.end());
    }
    // Indexing follows the joined lists, so a class's own member reaches the index before an
    // inherited one of the same name.
    for (const FieldInfo *f : m_fields)
        m_fieldIndex.add(f);
    for (const PropertyInfo *p : m_properties)
        m_propertyIndex.add(p);
    for (const MethodInfo *m : m_methods)
        m_methodIndex.add(m);
    // Comes after the field index is filled, because the attribute names the key field and
    // FindField has to find it, inherited fields included.
    if (const IdAttribute *id = GetCustomAttribute<IdAttribute>())
        m_keyField = FindField(id->memberName);
}

void ReflectionContext::Register(const ClassInfo &classInfo)
{
    std::lock_guard lock(m_mutex);
    // Registering the same class again changes nothing; the list keeps the order of first
    // registration.
    for (const ClassInfo *known : m_classes) {
        if (known == &classInfo)
            return;
    }
    m_classes.push_back(&classInfo);
}

std::vector<const ClassInfo *> ReflectionContext::classes() const
{
    std::lock_guard lock(m_mutex);
    // Returns a copy, so the caller can walk it without the lock while other threads register
    // classes.
    return m_classes;
}

const ClassInfo *ReflectionContext::FindTypeBySimpleName(QStringView name) const
{
    std::lock_guard lock(m_mutex);
    for (const ClassInfo *c : m_classes) {
        // The comparison minds case, and of several classes with one name the first registered is
        // found.
        if (c->name() == name)
            return c;
    }
    return nullptr;
}

const ClassInfo *ReflectionContext::GetAnchorClass() const
{
    std::lock_guard lock(m_mutex);
    const ClassInfo *anchor = nullptr;
    for (const ClassInfo *c : m_classes) {
        // The loop runs to the end, so among several anchor entities the last registered is
        // returned, and null when there is none.
        if (c->IsDefined<EntityAttribute>() && c->IsDefined<AnchorAttribute>())
            anchor = c;
    }
    return anchor;
}

ReflectionContext &Reflection()
{
    // Made on first use, so classes can register during static initialisation whatever the order
    // of the source files.
    static ReflectionContext context;
    return context;
}

const ClassInfo *GetType(const ReflectedObject *object)
{
    return object ? &object->GetClassInfo() : nullptr;
}

bool TryGetType(const ReflectedObject *object, const ClassInfo *&type)
{
    type = GetType(object);
    return type != nullptr;
}

const FieldInfo *GetField(const ReflectedObject *object, QStringView name)
{
    return object ? object->GetClassInfo().FindField(name) : nullptr;
}

const PropertyInfo *GetProperty(const ReflectedObject *object, QStringView name)
{
    return object ? object->GetClassInfo().FindProperty(name) : nullptr;
}

const MethodInfo *GetMethod(const ReflectedObject *object, QStringView name)
{
    return object ? object->GetClassInfo().FindMethod(name) : nullptr;
}

std::vector<const FieldInfo *> GetFields(const ReflectedObject *object)
{
    return object ? object->GetClassInfo().fields() : std::vector<const FieldInfo *>();
}

std::vector<const PropertyInfo *> GetProperties(const ReflectedObject *object)
{
    return object ? object->GetClassInfo().properties() : std::vector<const PropertyInfo *>();
}

std::vector<const MethodInfo *> GetMethods(const ReflectedObject *object)
{
    return object ? object->GetClassInfo().methods() : std::vector<const MethodInfo *>();
}

const MemberInfo *GetMember(const ReflectedObject *object, QStringView name)
{
    // Where a name is shared, a field wins over a property and a property over a method.
    if (const FieldInfo *f = GetField(object, name))
        return f;
    if (const PropertyInfo *p = GetProperty(object, name))
        return p;
    return GetMethod(object, name);
}

bool TryCallParameterlessMethod(ReflectedObject *object, QStringView name)
{
    const MethodInfo *method = GetMethod(object, name);
    // False covers a null object, an unknown name and a method with parameters. An error raised by
    // the method itself passes through to the caller, and its return value is dropped.
    if (!method || method->parameterCount() != 0)
        return false;
    method->invoke(*object);
    return true;
}

} // namespace kirn
