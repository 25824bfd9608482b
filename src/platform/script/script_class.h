// What the host publishes to scripts: classes with properties, methods and class methods
// (constructors), the objects that belong to them, and free functions. The evaluator reaches host
// code only through these descriptions, so new classes and functions need no change to it.
#pragma once

#include "platform/script/value.h"

#include <QHash>
#include <QString>

#include <deque>
#include <functional>
#include <memory>
#include <span>

namespace kirn::script {

class MemoryTally;
class ScriptClass;

// An object a script can hold. Script values share it; the host decides what "Free" does.
class ScriptObject {
public:
    virtual ~ScriptObject() = default;
    virtual const ScriptClass &scriptClass() const = 0;
    // The script called Free; objects owned elsewhere ignore it.
    virtual void free() { }
    // What "=" compares: two script objects that stand for one host object are equal.
    virtual const void *identity() const { return this; }
    // Adds what the object holds for the script (texts, values) to a run's tally; objects whose
    // data belong to the host hold nothing of the script's.
    virtual void tallyMemory(MemoryTally &tally) const { Q_UNUSED(tally); }
};

// Arguments arrive as modifiable values: a var parameter written by the callee is copied back.
using MethodFunction = std::function<Value(ScriptObject &self, std::span<Value> args)>;
using ClassFunction = std::function<Value(std::span<Value> args)>;
using PropertyGetter = std::function<Value(ScriptObject &self, std::span<const Value> index)>;
using PropertySetter = std::function<void(ScriptObject &self, std::span<const Value> index, const Value &value)>;

struct ScriptMember {
    enum class Kind { Property, Method, ClassMethod };
    QString name;
    Kind kind = Kind::Property;
    int indexCount = 0; // an indexed property takes this many indices: obj.Items[i]
    int minArgs = 0; // methods
    int maxArgs = 0; // -1: any number
    quint32 varParams = 0; // bit n set: argument n is passed by reference
    PropertyGetter getter;
    PropertySetter setter; // empty: read-only
    MethodFunction method;
    ClassFunction classMethod;
};

class ScriptClass {
public:
    // A class without a parent of its own descends from the root class TObject.
    explicit ScriptClass(QString name, const ScriptClass *parent = nullptr);

    // TObject, the root of every class: each instance is a TObject, and TObject.Create makes a
    // plain object.
    static const ScriptClass &objectRoot();
    static std::shared_ptr<const ScriptClass> objectRootShared();

    const QString &name() const { return m_name; }
    const ScriptClass *parent() const { return m_parent; }

    ScriptClass &addProperty(const QString &name, PropertyGetter getter, PropertySetter setter = {});
    ScriptClass &addIndexedProperty(
        const QString &name, int indexCount, PropertyGetter getter, PropertySetter setter = {}, bool isDefault = false);
    ScriptClass &addMethod(const QString &name, int minArgs, int maxArgs, MethodFunction method, quint32 varParams = 0);
    ScriptClass &addClassMethod(const QString &name, int minArgs, int maxArgs, ClassFunction function);

    // Letter case is ignored; the class's own members come before its ancestors'.
    const ScriptMember *findMember(const QString &name) const;
    // The indexed property reached by obj[i], or null.
    const ScriptMember *defaultProperty() const;
    bool inheritsFrom(const ScriptClass &other) const;

private:
    struct RootTag { };
    ScriptClass(QString name, RootTag);
    ScriptMember &add(ScriptMember member);

    QString m_name;
    const ScriptClass *m_parent;
    std::deque<ScriptMember> m_members; // stable addresses: the evaluator caches them
    QHash<QString, const ScriptMember *> m_byName;
    const ScriptMember *m_default = nullptr;
};

// A free function of the host ("IntToStr", "ShowMessage" …).
struct HostFunction {
    int minArgs = 0;
    int maxArgs = 0; // -1: any number
    quint32 varParams = 0; // bit n set: argument n is passed by reference
    std::function<Value(std::span<Value> args)> function;
};

// An exception scripts raise and catch: Exception.Create(message), EConvertError.Create(message),
// E.Message, E.ClassName.
class ExceptionObject : public ScriptObject {
public:
    ExceptionObject(const ScriptClass &scriptClass, QString message);
    const ScriptClass &scriptClass() const override { return m_class; }
    const QString &message() const { return m_message; }
    void setMessage(const QString &message) { m_message = message; }

    // The root class "Exception".
    static const ScriptClass &exceptionClass();
    static Value create(const QString &message);
    static Value create(ExceptionKind kind, const QString &message);

private:
    const ScriptClass &m_class;
    QString m_message;
};

} // namespace kirn::script
