/*
 * Exposes the fields of a reflected model object to scripts as properties. The constructor takes
 * the script class for the object's ClassInfo, which ScriptClassFor builds on first use and then
 * shares among objects of that class. Its getters and setters reach the object through self and
 * convert values with ModelValueToScript and ScriptValueToModel.
 */
#include "rules/reflected_script_object.h"

#include "helpers/error.h"

#include <map>
#include <mutex>

namespace kirn {

ReflectedScriptObject::ReflectedScriptObject(ReflectedObject *object)
    : m_object(object)
    , m_class(ScriptClassFor(object->GetClassInfo()))
{
}

script::Value ModelValueToScript(const Value &value)
{
    switch (value.kind()) {
    case Value::Kind::Boolean:
        return script::Value(value.toBool());
    case Value::Kind::Int32:
        return script::Value(int(value.toInt32()));
    case Value::Kind::Int64:
        return script::Value::int64(value.toInt64());
    case Value::Kind::Double:
        return script::Value(value.toDouble());
    case Value::Kind::Text:
        return script::Value(value.toText());
    default:
        return script::Value::null();
    }
}

Value ScriptValueToModel(const TypeInfo &type, const script::Value &value)
{
    if (value.isNull() && type.isNullable())
        return Value();
    switch (type.kind()) {
    case TypeInfo::Kind::Text:
        return Value::text(value.toString());
    case TypeInfo::Kind::Integer:
        return Value::int32(value.toInt());
    case TypeInfo::Kind::Int64:
        return Value::int64(value.toInt64());
    case TypeInfo::Kind::Double:
        return Value::number(value.toDouble());
    case TypeInfo::Kind::Boolean:
        return Value::boolean(value.toBool());
    default:
        // Reading a member of such a kind gives null, but writing one throws instead of storing a
        // guess.
        throw Error(QStringLiteral("Member of type %1 cannot be written by scripts").arg(type.name()));
    }
}

std::shared_ptr<const script::ScriptClass> ReflectedScriptObject::ScriptClassFor(const ClassInfo &classInfo)
{
    static std::mutex classesMutex; // guards classes
    static std::map<const ClassInfo *, std::shared_ptr<const script::ScriptClass>> classes;
    // Held during the whole build, so two threads cannot build the same class twice.
    std::lock_guard lock(classesMutex);
    auto &entry = classes[&classInfo];
    if (entry)
        return entry;
    auto scriptClass = std::make_shared<script::ScriptClass>(classInfo.name());
    for (const FieldInfo *field : classInfo.fields()) {
        QString name = field->name();
        // One leading F is removed, so FCity becomes City; other names stay as they are.
        if (name.startsWith(QLatin1Char('F')))
            name.remove(0, 1);
        scriptClass->addProperty(
            name,
            [field](script::ScriptObject &self, std::span<const script::Value>) {
                // The cast relies on self being a ReflectedScriptObject, so this class must not be
                // given to other script objects.
                return ModelValueToScript(field->getValue(*static_cast<ReflectedScriptObject &>(self).object()));
            },
            [field](script::ScriptObject &self, std::span<const script::Value>, const script::Value &value) {
                field->setValue(
                    *static_cast<ReflectedScriptObject &>(self).object(), ScriptValueToModel(field->type(), value));
            });
    }
    // Stored only once complete, so an exception while adding properties leaves the entry empty
    // and the next call builds it anew.
    entry = scriptClass;
    return entry;
}

} // namespace kirn
