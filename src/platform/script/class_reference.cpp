/*
 * Lets scripts handle classes as values and answers the built-in members of classes and objects. A
 * ClassReference wraps a ScriptClass, and referencedClass() gets it back out of a Value.
 * objectBuiltin() handles what needs an instance, ClassType and Free, and passes the rest to
 * classBuiltin() with the object's class. Both return false without touching the result when the
 * member is not theirs.
 */
#include "platform/script/class_reference.h"

namespace kirn::script {

namespace {

// The class of class references themselves; it publishes nothing.
const ScriptClass &classReferenceClass()
{
    static const ScriptClass made(QStringLiteral("TClass"));
    return made;
}

// An instance made by TObject.Create: it has nothing but the built-in members.
class PlainScriptObject : public ScriptObject {
public:
    const ScriptClass &scriptClass() const override { return ScriptClass::objectRoot(); }
};

bool isBuiltinNamed(const QString &name, const char16_t *builtin)
{
    return name.compare(QStringView(builtin), Qt::CaseInsensitive) == 0;
}

} // namespace

// Only a C++ reference is kept, so the ScriptClass must outlive the values that refer to it.
ClassReference::ClassReference(const ScriptClass &referenced)
    : m_referenced(referenced)
{
}

const ScriptClass &ClassReference::scriptClass() const
{
    return classReferenceClass();
}

Value ClassReference::of(const ScriptClass &referenced)
{
    // Each call makes a new object; two of them count as equal through identity(), which is the
    // address of the class.
    return Value::object(std::make_shared<ClassReference>(referenced));
}

const ScriptClass *referencedClass(const Value &value)
{
    if (const auto *reference = dynamic_cast<const ClassReference *>(value.objectValue()))
        return &reference->referenced();
    return nullptr;
}

int builtinArgumentCount(const QString &name)
{
    if (isBuiltinNamed(name, u"InheritsFrom"))
        return 1;
    if (isBuiltinNamed(name, u"ClassName") || isBuiltinNamed(name, u"ClassType") || isBuiltinNamed(name, u"Free")
        || isBuiltinNamed(name, u"Create"))
        return 0;
    return -1;
}

bool classBuiltin(const ScriptClass &scriptClass, const QString &name, std::span<const Value> args, Value &result)
{
    // An unknown name has the count -1, which no argument list can equal, so this one test turns
    // away both unknown names and wrong counts.
    if (int(args.size()) != builtinArgumentCount(name))
        return false;
    if (isBuiltinNamed(name, u"ClassName")) {
        result = Value(scriptClass.name());
        return true;
    }
    if (isBuiltinNamed(name, u"InheritsFrom")) {
        // nil is no class, and no class descends from it.
        if (args[0].isObject() && !args[0].objectValue()) {
            result = Value(false);
            return true;
        }
        const ScriptClass *ancestor = referencedClass(args[0]);
        if (!ancestor)
            throw ValueError(QStringLiteral("Class reference expected"));
        result = Value(scriptClass.inheritsFrom(*ancestor));
        return true;
    }
    // Only TObject makes plain objects: a host class without a constructor of its own has none.
    if (isBuiltinNamed(name, u"Create") && &scriptClass == &ScriptClass::objectRoot()) {
        result = Value::object(std::make_shared<PlainScriptObject>());
        return true;
    }
    return false;
}

bool objectBuiltin(ScriptObject &object, const QString &name, std::span<const Value> args, Value &result)
{
    // A reference answers for the class it names, not for its own class TClass. Create is held
    // back here, and Free and ClassType find no branch in classBuiltin(), so they give false.
    if (const auto *reference = dynamic_cast<const ClassReference *>(&object))
        return !isBuiltinNamed(name, u"Create") && classBuiltin(reference->referenced(), name, args, result);
    if (int(args.size()) != builtinArgumentCount(name))
        return false;
    if (isBuiltinNamed(name, u"ClassType")) {
        result = ClassReference::of(object.scriptClass());
        return true;
    }
    if (isBuiltinNamed(name, u"Free")) {
        object.free();
        result = Value();
        return true;
    }
    // Create is refused on an existing instance; without this test a plain TObject instance would
    // make another one.
    return !isBuiltinNamed(name, u"Create") && classBuiltin(object.scriptClass(), name, args, result);
}

} // namespace kirn::script
