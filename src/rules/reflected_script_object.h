// Publishes a model object of the reflection registry (a JSON model such as the dynamic
// user-interface configuration or an audit step's state) to scripts: each member becomes a property
// named as the model names it ("isEnabledPhotoButton"). Texts, numbers and flags read and write;
// members of other kinds read as Null and cannot be written.
#pragma once

#include "model/reflection.h"
#include "platform/script/script_class.h"

#include <memory>

namespace kirn {

class ReflectedScriptObject : public script::ScriptObject {
public:
    // The object stays its owner's; it must outlive the scripts that can reach it.
    explicit ReflectedScriptObject(ReflectedObject *object);

    const script::ScriptClass &scriptClass() const override { return *m_class; }
    ReflectedObject *object() const { return m_object; }

    // The script class of a model class, made once per class.
    static std::shared_ptr<const script::ScriptClass> ScriptClassFor(const ClassInfo &classInfo);

private:
    ReflectedObject *m_object;
    std::shared_ptr<const script::ScriptClass> m_class;
};

// Conversions between model values and script values of the plain kinds.
script::Value ModelValueToScript(const Value &value);
Value ScriptValueToModel(const TypeInfo &type, const script::Value &value);

} // namespace kirn
