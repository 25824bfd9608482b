/*
 * Builds the classes that scripts see as tables of members, linked to their parents up to one
 * shared root. The add functions fill a ScriptMember and hand it to add(), which stores it and
 * indexes it by lower-case name. Lookups start at the class itself and climb the parent links
 * until something matches. Exception objects pair such a class with a message.
 */
#include "platform/script/script_class.h"

#include "platform/script/exception_classes.h"

namespace kirn::script {

// A null parent means the root, so the chain of a class made here ends there.
ScriptClass::ScriptClass(QString name, const ScriptClass *parent)
    : m_name(std::move(name))
    , m_parent(parent ? parent : &objectRoot())
{
}

// The root needs its own constructor: the other one would call objectRoot() while the root's
// static is still being initialised.
ScriptClass::ScriptClass(QString name, RootTag)
    : m_name(std::move(name))
    , m_parent(nullptr)
{
}

std::shared_ptr<const ScriptClass> ScriptClass::objectRootShared()
{
    static const std::shared_ptr<const ScriptClass> root(new ScriptClass(QStringLiteral("TObject"), RootTag {}));
    return root;
}

const ScriptClass &ScriptClass::objectRoot()
{
    static const ScriptClass &root = *objectRootShared();
    return root;
}

// The name index and m_default hold pointers into m_members, so its elements must stay in place as
// it grows. A second member of the same name takes over the index entry, while the first remains
// stored.
ScriptMember &ScriptClass::add(ScriptMember member)
{
    // Taken before the move below empties the name.
    const QString key = member.name.toLower();
    m_members.push_back(std::move(member));
    m_byName.insert(key, &m_members.back());
    return m_members.back();
}

ScriptClass &ScriptClass::addProperty(const QString &name, PropertyGetter getter, PropertySetter setter)
{
    ScriptMember member;
    member.name = name;
    member.getter = std::move(getter);
    member.setter = std::move(setter);
    add(std::move(member));
    return *this;
}

ScriptClass &ScriptClass::addIndexedProperty(
    const QString &name, int indexCount, PropertyGetter getter, PropertySetter setter, bool isDefault)
{
    ScriptMember member;
    member.name = name;
    member.indexCount = indexCount;
    member.getter = std::move(getter);
    member.setter = std::move(setter);
    ScriptMember &added = add(std::move(member));
    // Points at the stored member, not the local one; a later default property of the same class
    // replaces an earlier one.
    if (isDefault)
        m_default = &added;
    return *this;
}

ScriptClass &ScriptClass::addMethod(
    const QString &name, int minArgs, int maxArgs, MethodFunction method, quint32 varParams)
{
    ScriptMember member;
    member.name = name;
    member.kind = ScriptMember::Kind::Method;
    member.minArgs = minArgs;
    member.maxArgs = maxArgs;
    member.varParams = varParams;
    member.method = std::move(method);
    add(std::move(member));
    return *this;
}

ScriptClass &ScriptClass::addClassMethod(const QString &name, int minArgs, int maxArgs, ClassFunction function)
{
    ScriptMember member;
    member.name = name;
    member.kind = ScriptMember::Kind::ClassMethod;
    member.minArgs = minArgs;
    member.maxArgs = maxArgs;
    member.classMethod = std::move(function);
    add(std::move(member));
    return *this;
}

// The nearest class wins, so a member hides one of the same name in an ancestor, whatever the case
// of the letters. Null when the whole chain has none.
const ScriptMember *ScriptClass::findMember(const QString &name) const
{
    const QString key = name.toLower();
    for (const ScriptClass *c = this; c; c = c->m_parent) {
        if (const ScriptMember *member = c->m_byName.value(key))
            return member;
    }
    return nullptr;
}

const ScriptMember *ScriptClass::defaultProperty() const
{
    for (const ScriptClass *c = this; c; c = c->m_parent) {
        if (c->m_default)
            return c->m_default;
    }
    return nullptr;
}

// A class counts as inheriting from itself. Names are compared besides addresses, so two separate
// objects for one class name, differing at most in case, also match.
bool ScriptClass::inheritsFrom(const ScriptClass &other) const
{
    for (const ScriptClass *c = this; c; c = c->m_parent) {
        if (c == &other || c->m_name.compare(other.m_name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

ExceptionObject::ExceptionObject(const ScriptClass &scriptClass, QString message)
    : m_class(scriptClass)
    , m_message(std::move(message))
{
}

const ScriptClass &ExceptionObject::exceptionClass()
{
    return standardExceptionClass(ExceptionKind::Exception);
}

Value ExceptionObject::create(const QString &message)
{
    return create(ExceptionKind::Exception, message);
}

Value ExceptionObject::create(ExceptionKind kind, const QString &message)
{
    return Value::object(std::make_shared<ExceptionObject>(standardExceptionClass(kind), message));
}

} // namespace kirn::script
