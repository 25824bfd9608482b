// Publishes the classes of the reflection registry to scripts. A script reaches an object's
// published properties, public fields (a member "FisCompleted" also as "isCompleted") and methods
// by name, ignoring letter case; a list or array member answers Count and takes an index
// (Utilities.items[i]); a class that reflection can make has the constructor Create. Errors of host
// code become script run-time errors at the calling line. Objects the host hands over stay the
// host's: a script's Free of them does nothing.
//
// Usage
//   ReflectedClasses &classes = ReflectedClasses::instance();
//   classes.registerClass(interpreter, TDataAccessorBulkResult::staticClassInfo(), true); // + member classes
//   interpreter.addObject(u"State"_s, classes.wrap(state));   // re-adding the name replaces it
//   classes.extend(TDataAccessor::staticClassInfo(), [](ScriptClass &c) { c.addMethod(…); });
//
// Script values of host members: texts, numbers and Booleans as they are; an empty nullable as
// Null; an enumeration as its ordinal; a date-time as its day serial; a GUID as its braced text;
// an object as a reference (nil when none). Scripts may write values, not objects: a property or
// field of an object, reference or list type is read-only to them, so that no ownership changes
// hands behind the host's back.
#pragma once

#include "model/reflection.h"
#include "platform/script/interpreter.h"

#include <QHash>

#include <functional>
#include <memory>
#include <mutex>

namespace kirn::script {

class ReflectedClasses {
public:
    using Extension = std::function<void(ScriptClass &)>;

    // The process-wide set: script classes live as long as the program, like the registry's.
    static ReflectedClasses &instance();

    // Members of the host's own for a class (methods that take arrays, a default indexed
    // property …), added after the reflected ones when the script class is made. Call it before
    // the class is first used.
    void extend(const ClassInfo &info, Extension extension);

    // The script class of a registry class, made once together with its ancestors.
    std::shared_ptr<const ScriptClass> scriptClassOf(const ClassInfo &info);

    // Publishes the class under its name (for Create, "is" and "on E: …" in scripts); with
    // withMemberClasses also each class its properties, fields and methods use, transitively.
    void registerClass(Interpreter &interpreter, const ClassInfo &info, bool withMemberClasses = false);

    // A script value for a host object (nil for none); the host keeps owning it.
    Value wrap(ReflectedObject *object);
    // The host object of a script value; null for nil, Empty and Null; raises for anything else.
    static ReflectedObject *unwrap(const Value &value);
    // The host object behind a script object (for the members an extension adds); null for
    // script objects of other kinds.
    static ReflectedObject *hostObjectOf(ScriptObject &object);

    Value toScript(const kirn::Value &value);
    // The host value of a script value for a member of the given type; raises when it has none.
    static kirn::Value toHost(const Value &value, const TypeInfo &type);
    // The host value of a script value for a method parameter declared by type name ("string",
    // "Integer", "Double", "Boolean", "TDateTime", "Variant", a class name …).
    static kirn::Value toHostParameter(const Value &value, const QString &typeName);

private:
    ReflectedClasses() = default;
    std::shared_ptr<const ScriptClass> makeClass(const ClassInfo &info);

    std::recursive_mutex m_mutex; // guards the two maps
    QHash<const ClassInfo *, std::shared_ptr<const ScriptClass>> m_classes;
    QHash<const ClassInfo *, std::vector<Extension>> m_extensions;
};

} // namespace kirn::script
