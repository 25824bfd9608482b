// A class named in a script as a value (EConvertError, o.ClassType) and the members every class and
// every object has: ClassName, ClassType, InheritsFrom and Free, and TObject.Create.
#pragma once

#include "platform/script/script_class.h"

namespace kirn::script {

// A class as a value; two references to one class are equal.
class ClassReference : public ScriptObject {
public:
    explicit ClassReference(const ScriptClass &referenced);
    const ScriptClass &scriptClass() const override;
    const void *identity() const override { return &m_referenced; }
    const ScriptClass &referenced() const { return m_referenced; }

    static Value of(const ScriptClass &referenced);

private:
    const ScriptClass &m_referenced;
};

// The class a value refers to: a class reference, or null for anything else.
const ScriptClass *referencedClass(const Value &value);

// The built-in members of a class reached through its name or a reference: ClassName,
// InheritsFrom(class) and, of TObject itself, Create. False when the name is none of them or its
// argument count does not fit; raises ValueError for an argument that is no class.
bool classBuiltin(const ScriptClass &scriptClass, const QString &name, std::span<const Value> args, Value &result);

// The built-in members of an object: ClassName, ClassType, InheritsFrom(class), Free; a class
// reference answers those of its class.
bool objectBuiltin(ScriptObject &object, const QString &name, std::span<const Value> args, Value &result);

// How many arguments a built-in member of this name takes; -1 when the name is none.
int builtinArgumentCount(const QString &name);

} // namespace kirn::script
