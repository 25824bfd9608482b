/*
 * Turns the reflection registry's metadata into script classes and carries values between scripts
 * and the host. makeClass builds a class from the members a ClassInfo itself owns; each member is
 * a closure that finds the host object behind the script object, calls the reflected member and
 * converts with toHost on the way in and toScript on the way out. Finished classes are kept in
 * m_classes and shared by the wrappers, so extensions must be registered before a class is first
 * built. Arrays and lists get a separate wrapper with one common script class. Conversions that
 * have no answer raise ValueError.
 */
#include "script_binding/reflected_classes.h"

#include "helpers/guid_text.h"
#include "model/bo_base_object.h"
#include "model/enum_info.h"
#include "model/json/json_members.h"
#include "model/lazy_handles.h"

#include <QSet>

#include <limits>

namespace kirn::script {

namespace {

// A host object as scripts hold it. Objects a script made with Create belong to it (and go when
// the last script reference goes); all others stay the host's.
class ReflectedScriptObject : public ScriptObject {
public:
    ReflectedScriptObject(std::shared_ptr<const ScriptClass> scriptClass, ReflectedObject *object,
        std::unique_ptr<ReflectedObject> owned = nullptr)
        : m_class(std::move(scriptClass))
        , m_object(object)
        , m_owned(std::move(owned))
    {
    }
    const ScriptClass &scriptClass() const override { return *m_class; }
    // The host object's address serves as identity because wrap makes a new wrapper on each call:
    // two reads of the same member give different wrappers with an equal identity.
    const void *identity() const override { return m_object; }
    ReflectedObject *object() const { return m_object; }

private:
    std::shared_ptr<const ScriptClass> m_class;
    ReflectedObject *m_object;
    // Set for instances made by Create, when m_object points to the same object; null for objects
    // from wrap, which the host must keep alive while scripts hold them.
    std::unique_ptr<ReflectedObject> m_owned;
};

// A list or array member of a host object: Count and Items[i], the default index.
class ListScriptObject : public ScriptObject {
public:
    explicit ListScriptObject(ObjectListBase *list)
        : m_objects(list)
    {
    }
    explicit ListScriptObject(JsonArrayBase *array)
        : m_records(array)
    {
    }
    explicit ListScriptObject(JsonValueArrayBase *array)
        : m_values(array)
    {
    }
    const ScriptClass &scriptClass() const override { return listClass(); }
    const void *identity() const override
    {
        return m_objects ? static_cast<const void *>(m_objects)
            : m_records  ? static_cast<const void *>(m_records)
                         : static_cast<const void *>(m_values);
    }

    // The constructors fill one of the three pointers, and the callers here pass no null, so
    // m_values is the one left when the other two are null.
    qint64 count() const { return m_objects ? m_objects->count() : m_records ? m_records->count() : m_values->count(); }
    Value item(qint64 index) const
    {
        // Tested in 64 bits before the index is narrowed: with three items 0 to 2 pass, while -1
        // and 3 raise. An empty list refuses every index.
        if (index < 0 || index >= count())
            throw ValueError(QStringLiteral("List index out of bounds (%1)").arg(index));
        ReflectedClasses &classes = ReflectedClasses::instance();
        if (m_objects)
            return classes.wrap(m_objects->itemAt(qsizetype(index)));
        if (m_records)
            return classes.wrap(m_records->itemAt(qsizetype(index)));
        // Plain values skip memberValue, so an empty element reaches the script as Null, while a
        // missing object in the two branches above becomes nil through wrap.
        return classes.toScript(m_values->valueAt(qsizetype(index)));
    }

    static const ScriptClass &listClass()
    {
        // One class serves lists of whatever element type. It is built on first use and never
        // freed, so the references that scriptClass() hands out stay valid.
        static const ScriptClass *const instance = [] {
            auto *c = new ScriptClass(QStringLiteral("TList"));
            c->addProperty(QStringLiteral("Count"), [](ScriptObject &self, std::span<const Value>) {
                return Value(static_cast<ListScriptObject &>(self).count());
            });
            // The empty braces leave out the setter, so a script can read Items[i] but not assign
            // to it; the last argument makes it the default index.
            c->addIndexedProperty(
                QStringLiteral("Items"), 1,
                [](ScriptObject &self, std::span<const Value> index) {
                    return static_cast<ListScriptObject &>(self).item(index[0].toInt64());
                },
                {}, true);
            return c;
        }();
        return *instance;
    }

private:
    ObjectListBase *m_objects = nullptr;
    JsonArrayBase *m_records = nullptr;
    JsonValueArrayBase *m_values = nullptr;
};

// Decides two things for a member: that an empty value reads as nil, and that no setter is made
// for it.
bool holdsObjects(const TypeInfo &type)
{
    return type.kind() == TypeInfo::Kind::Object || type.kind() == TypeInfo::Kind::List
        || type.kind() == TypeInfo::Kind::Reference;
}

ReflectedObject &hostObject(ScriptObject &self)
{
    // The cast is unchecked. It relies on classes from makeClass being carried by
    // ReflectedScriptObject alone; list wrappers use listClass, whose closures cast to their own
    // type.
    return *static_cast<ReflectedScriptObject &>(self).object();
}

// A host value read from a member of the given type, for scripts: object members without an
// object give nil rather than Null.
Value memberValue(const kirn::Value &value, const TypeInfo &type)
{
    // Has to come before toScript, which sees only the value and not the declared type, and would
    // turn an empty object member into Null.
    if (value.isEmpty() && holdsObjects(type))
        return Value::nil();
    return ReflectedClasses::instance().toScript(value);
}

void addProperty(ScriptClass &scriptClass, const PropertyInfo &property)
{
    // Stays empty for a read-only property or one that holds objects, which is what makes the
    // member read-only to scripts. The closures keep a reference to the PropertyInfo, so it must
    // live as long as the script class.
    PropertySetter setter;
    if (property.isWritable() && !holdsObjects(property.type())) {
        setter = [&property](ScriptObject &self, std::span<const Value>, const Value &value) {
            // The conversion runs first, so a value that does not fit the type raises before the
            // host's setter is called.
            property.setValue(hostObject(self), ReflectedClasses::toHost(value, property.type()));
        };
    }
    scriptClass.addProperty(
        property.name(),
        [&property](ScriptObject &self, std::span<const Value>) {
            return memberValue(property.getValue(hostObject(self)), property.type());
        },
        std::move(setter));
}

// The name is passed separately because makeClass may publish the same field twice, once under its
// own name and once under the alias without the leading F.
void addField(ScriptClass &scriptClass, const QString &name, const FieldInfo &field)
{
    PropertySetter setter;
    if (!holdsObjects(field.type())) {
        setter = [&field](ScriptObject &self, std::span<const Value>, const Value &value) {
            field.setValue(hostObject(self), ReflectedClasses::toHost(value, field.type()));
        };
    }
    scriptClass.addProperty(
        name,
        [&field](ScriptObject &self, std::span<const Value>) {
            return memberValue(field.getValue(hostObject(self)), field.type());
        },
        std::move(setter));
}

// Methods of one name; a call takes the one with as many parameters as it has arguments.
void addMethods(ScriptClass &scriptClass, const QString &name, std::vector<const MethodInfo *> overloads)
{
    // The range spans the overloads but may have gaps: with overloads of one and three parameters
    // it is 1 to 3, and a call with two arguments finds no match below and raises. The list must
    // not be empty.
    int minArgs = std::numeric_limits<int>::max();
    int maxArgs = 0;
    for (const MethodInfo *method : overloads) {
        minArgs = std::min(minArgs, method->parameterCount());
        maxArgs = std::max(maxArgs, method->parameterCount());
    }
    // The vector is captured by copy, since the parameter is gone by the time a script calls the
    // method.
    scriptClass.addMethod(name, minArgs, maxArgs, [overloads](ScriptObject &self, std::span<Value> args) {
        const MethodInfo *chosen = nullptr;
        // Only the number of parameters is compared, not their types; of two overloads with the
        // same number the later one in the list is taken.
        for (const MethodInfo *method : overloads) {
            if (method->parameterCount() == int(args.size()))
                chosen = method;
        }
        if (!chosen)
            throw ValueError(QStringLiteral("There is no overloaded version of '%1' that can be called with "
                                            "these arguments")
                                 .arg(overloads.front()->name()));
        // The arguments are converted before the call, so a bad third argument raises without the
        // host method having run at all.
        std::vector<kirn::Value> arguments;
        arguments.reserve(args.size());
        for (size_t i = 0; i < args.size(); ++i)
            arguments.push_back(ReflectedClasses::toHostParameter(args[i], chosen->parameterTypes()[qsizetype(i)]));
        const kirn::Value result = chosen->invoke(hostObject(self), arguments);
        // A method without a return type is a procedure and yields Empty. For the others the
        // declared type matters, because a missing object must become nil.
        if (!chosen->returnType())
            return Value();
        return memberValue(result, *chosen->returnType());
    });
}

// Picks the host kind from the script value itself, for parameters whose type name toHostParameter
// does not list. Currency becomes a double, and Empty and Null both become an empty host value.
kirn::Value naturalHostValue(const Value &value)
{
    switch (value.type()) {
    case ValueType::Empty:
    case ValueType::Null:
        return {};
    case ValueType::Boolean:
        return kirn::Value::boolean(value.boolValue());
    case ValueType::Int32:
        return kirn::Value::int32(qint32(value.intValue()));
    case ValueType::Int64:
        return kirn::Value::int64(value.intValue());
    case ValueType::Double:
    case ValueType::Currency:
        return kirn::Value::number(value.toDouble());
    case ValueType::String:
        return kirn::Value::text(value.stringValue());
    case ValueType::DateTime:
        return kirn::Value::dateTime(DateTime::fromDaySerial(value.toDouble()));
    case ValueType::Object:
        // unwrap accepts wrappers of single host objects, so passing a list wrapper raises here
        // instead of reaching the method.
        return kirn::Value::object(ReflectedClasses::unwrap(value));
    case ValueType::Array:
        break;
    }
    throw ValueError(QStringLiteral("An array cannot be passed to this method"));
}

} // namespace

ReflectedClasses &ReflectedClasses::instance()
{
    // Allocated and never deleted, so script objects that are released during program shutdown
    // still find their classes.
    static ReflectedClasses *const classes = new ReflectedClasses();
    return *classes;
}

// Extensions of one class add up and run in the order they were registered. makeClass is the only
// reader of the map, so one added after the class was built has no effect on it.
void ReflectedClasses::extend(const ClassInfo &info, Extension extension)
{
    const std::lock_guard lock(m_mutex);
    m_extensions[&info].push_back(std::move(extension));
}

// The lock is held while the class is built, so two threads cannot build it twice. makeClass calls
// back here for the parent on the same thread, which is why the mutex is recursive.
std::shared_ptr<const ScriptClass> ReflectedClasses::scriptClassOf(const ClassInfo &info)
{
    const std::lock_guard lock(m_mutex);
    auto found = m_classes.constFind(&info);
    if (found != m_classes.constEnd())
        return *found;
    std::shared_ptr<const ScriptClass> made = makeClass(info);
    m_classes.insert(&info, made);
    return made;
}

std::shared_ptr<const ScriptClass> ReflectedClasses::makeClass(const ClassInfo &info)
{
    // The parent is finished first because the new class receives a bare pointer to it. The entry
    // in m_classes keeps the parent alive after this local pointer is gone.
    std::shared_ptr<const ScriptClass> parent = info.parent() ? scriptClassOf(*info.parent()) : nullptr;
    auto scriptClass = std::make_shared<ScriptClass>(info.name(), parent.get());
    QSet<QString> own;
    // The first member to claim a name keeps it, ignoring case. The order is properties, methods,
    // fields, then aliases: with a property "Name" and a field "name", the field is left out.
    auto claim = [&](const QString &name) {
        const QString key = name.toLower();
        if (own.contains(key))
            return false;
        own.insert(key);
        return true;
    };
    for (const PropertyInfo *property : info.properties()) {
        // Inherited members are left to the parent's script class by the owner test. An unreadable
        // property does not claim its name, so a method or field may still use it.
        if (&property->owner() == &info && property->isReadable() && claim(property->name()))
            addProperty(*scriptClass, *property);
    }
    QHash<QString, std::vector<const MethodInfo *>> methods;
    // QHash has no fixed order, so the order in which the names first appear is kept separately.
    // It decides nothing about overloads, which stay in registry order inside their own vector.
    QStringList methodOrder;
    for (const MethodInfo *method : info.methods()) {
        if (&method->owner() != &info)
            continue;
        const QString key = method->name().toLower();
        if (!methods.contains(key))
            methodOrder.append(key);
        methods[key].push_back(method);
    }
    for (const QString &key : methodOrder) {
        const std::vector<const MethodInfo *> &overloads = methods[key];
        if (claim(overloads.front()->name()))
            addMethods(*scriptClass, overloads.front()->name(), overloads);
    }
    for (const FieldInfo *field : info.fields()) {
        if (&field->owner() == &info && claim(field->name()))
            addField(*scriptClass, field->name(), *field);
    }
    // A member "FName" is also "Name", unless the class or an ancestor has a member of that name.
    for (const FieldInfo *field : info.fields()) {
        const QString &name = field->name();
        // This is a second pass so that real field names are claimed first: in a class with both
        // "FName" and "Name", the alias gives way. A field named just "F" is skipped because its
        // alias would be empty.
        if (&field->owner() != &info || name.size() < 2 || name[0] != u'F')
            continue;
        const QString alias = name.mid(1);
        if (!(parent && parent->findMember(alias)) && claim(alias))
            addField(*scriptClass, alias, *field);
    }
    if (info.canCreateInstance()) {
        const ClassInfo *made = &info;
        scriptClass->addClassMethod(QStringLiteral("Create"), 0, 0, [made](std::span<Value>) {
            std::unique_ptr<ReflectedObject> object = made->createInstance();
            ReflectedObject *raw = object.get();
            // The wrapper takes ownership of the new instance. By the time a script calls Create
            // the class is in m_classes, so the lookup returns the finished class.
            return Value::object(std::make_shared<ReflectedScriptObject>(
                ReflectedClasses::instance().scriptClassOf(*made), raw, std::move(object)));
        });
    }
    // value() returns a copy of the list, so an extension that itself calls extend does not
    // disturb this loop. Extensions run with the mutex held, and their names do not pass through
    // claim.
    for (const Extension &extension : m_extensions.value(&info))
        extension(*scriptClass);
    return scriptClass;
}

void ReflectedClasses::registerClass(Interpreter &interpreter, const ClassInfo &info, bool withMemberClasses)
{
    // The seen set ends the walk when classes refer to each other, as when A has a list of B and B
    // a reference to A. Without withMemberClasses the loop stops after the first class; its
    // ancestors are built but not added to the interpreter.
    QSet<const ClassInfo *> seen;
    std::vector<const ClassInfo *> pending { &info };
    while (!pending.empty()) {
        const ClassInfo *next = pending.back();
        pending.pop_back();
        if (seen.contains(next))
            continue;
        seen.insert(next);
        interpreter.addClass(scriptClassOf(*next));
        if (!withMemberClasses)
            continue;
        // Accepts null because a procedure has no return type; types that refer to no class are
        // passed over.
        auto follow = [&](const TypeInfo *type) {
            if (type && type->referencedClass())
                pending.push_back(type->referencedClass());
        };
        for (const PropertyInfo *property : next->properties())
            follow(&property->type());
        for (const FieldInfo *field : next->fields())
            follow(&field->type());
        for (const MethodInfo *method : next->methods()) {
            follow(method->returnType());
            for (const QString &typeName : method->parameterTypes()) {
                // Parameter types are kept as names, so the class has to be looked up; a name that
                // finds none is skipped.
                if (const ClassInfo *parameterClass = Reflection().FindTypeBySimpleName(typeName))
                    pending.push_back(parameterClass);
            }
        }
    }
}

Value ReflectedClasses::wrap(ReflectedObject *object)
{
    if (!object)
        return Value::nil();
    // The arrays are reflected objects too, so they must be recognised before the general case,
    // which would give a wrapper without Count and index.
    if (auto *records = dynamic_cast<JsonArrayBase *>(object))
        return Value::object(std::make_shared<ListScriptObject>(records));
    if (auto *values = dynamic_cast<JsonValueArrayBase *>(object))
        return Value::object(std::make_shared<ListScriptObject>(values));
    return Value::object(std::make_shared<ReflectedScriptObject>(scriptClassOf(object->GetClassInfo()), object));
}

ReflectedObject *ReflectedClasses::unwrap(const Value &value)
{
    if (value.isEmptyOrNull())
        return nullptr;
    if (value.isObject()) {
        // An object value may hold no object, which counts as nil. A list wrapper fails the cast
        // below and raises "An object of class TList is no host object".
        if (!value.objectValue())
            return nullptr;
        if (auto *reflected = dynamic_cast<ReflectedScriptObject *>(value.objectValue()))
            return reflected->object();
        throw ValueError(
            QStringLiteral("An object of class %1 is no host object").arg(value.objectValue()->scriptClass().name()));
    }
    throw ValueError(QStringLiteral("Object required"));
}

ReflectedObject *ReflectedClasses::hostObjectOf(ScriptObject &object)
{
    auto *reflected = dynamic_cast<ReflectedScriptObject *>(&object);
    return reflected ? reflected->object() : nullptr;
}

Value ReflectedClasses::toScript(const kirn::Value &value)
{
    switch (value.kind()) {
    case kirn::Value::Kind::Empty:
        return Value::null();
    case kirn::Value::Kind::Boolean:
        return Value(value.toBool());
    case kirn::Value::Kind::Int32:
        return Value(int(value.toInt32()));
    case kirn::Value::Kind::Int64:
        return Value::int64(value.toInt64());
    case kirn::Value::Kind::Double:
        return Value(value.toDouble());
    case kirn::Value::Kind::Text:
        return Value(value.toText());
    case kirn::Value::Kind::DateTime:
        return Value::dateTime(value.toDateTime().toDaySerial());
    case kirn::Value::Kind::Guid:
        return Value(GuidToText(value.toGuid()));
    case kirn::Value::Kind::Enumeration:
        return Value(value.toEnum().ordinal);
    case kirn::Value::Kind::Object:
        return wrap(value.toObject());
    case kirn::Value::Kind::List:
        return value.toList() ? Value::object(std::make_shared<ListScriptObject>(value.toList())) : Value::nil();
    }
    return Value::null();
}

kirn::Value ReflectedClasses::toHost(const Value &value, const TypeInfo &type)
{
    // Only a nullable member can be emptied this way; for the others Null goes on to the
    // conversion for the member's type.
    if (value.isEmptyOrNull() && type.isNullable())
        return {};
    switch (type.kind()) {
    case TypeInfo::Kind::Text:
        return kirn::Value::text(value.toString());
    case TypeInfo::Kind::Integer:
        return kirn::Value::int32(value.toInt());
    case TypeInfo::Kind::Int64:
        return kirn::Value::int64(value.toInt64());
    case TypeInfo::Kind::Double:
        return kirn::Value::number(value.toDouble());
    case TypeInfo::Kind::Boolean:
        return kirn::Value::boolean(value.toBool());
    case TypeInfo::Kind::DateTime:
        return kirn::Value::dateTime(DateTime::fromDaySerial(value.toDouble()));
    case TypeInfo::Kind::Guid: {
        bool ok = false;
        const QUuid guid = TextToGuid(value.toString(), &ok);
        if (!ok)
            throw ValueError(QStringLiteral("'%1' is not a valid GUID value").arg(value.toString()));
        return kirn::Value::guid(guid);
    }
    case TypeInfo::Kind::Enumeration: {
        const EnumInfo &info = *type.enumInfo();
        int ordinal = -1;
        if (value.isString())
            ordinal = info.ordinalOf(value.stringValue());
        else
            ordinal = int(value.toInt64());
        // One test covers unknown names, for which ordinalOf gives a negative number, and numbers
        // out of range: with three values 0 to 2 pass and 3 raises.
        if (ordinal < 0 || ordinal >= info.count())
            throw ValueError(
                QStringLiteral("'%1' is no value of the enumeration %2").arg(value.toString(), info.name()));
        return kirn::Value::enumeration(ordinal, info.valueName(ordinal));
    }
    case TypeInfo::Kind::Object:
    case TypeInfo::Kind::List:
    case TypeInfo::Kind::Reference:
        break;
    }
    // Reached for the three kinds that hold objects. The setters are already left out for such
    // members, so this stops direct callers of toHost.
    throw ValueError(QStringLiteral("Scripts cannot assign objects to host members"));
}

// Works from the type's name, compared without case, as methods keep no TypeInfo for parameters.
// An unlisted name, such as "Variant" or a class name, leaves the choice to the value's own type.
kirn::Value ReflectedClasses::toHostParameter(const Value &value, const QString &typeName)
{
    const QString type = typeName.toLower();
    if (type == u"string" || type == u"unicodestring")
        return kirn::Value::text(value.toString());
    if (type == u"integer" || type == u"longint" || type == u"cardinal" || type == u"smallint" || type == u"word"
        || type == u"byte")
        return kirn::Value::int32(value.toInt());
    if (type == u"int64")
        return kirn::Value::int64(value.toInt64());
    if (type == u"double" || type == u"single" || type == u"extended" || type == u"real" || type == u"currency")
        return kirn::Value::number(value.toDouble());
    if (type == u"boolean")
        return kirn::Value::boolean(value.toBool());
    if (type == u"tdatetime" || type == u"tdate" || type == u"ttime")
        return kirn::Value::dateTime(DateTime::fromDaySerial(value.toDouble()));
    return naturalHostValue(value);
}

} // namespace kirn::script
