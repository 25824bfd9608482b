// The universal root of every class known to reflection (entities, settings, JSON models, script
// classes): it tells its class. Reflection names it "TObject".
#pragma once

namespace kirn {

class ClassInfo;
class JsonReadForm;

class ReflectedObject {
public:
    ReflectedObject() = default;
    virtual ~ReflectedObject() = default;
    ReflectedObject(const ReflectedObject &) = default;
    ReflectedObject &operator=(const ReflectedObject &) = default;

    virtual const ClassInfo &GetClassInfo() const;
    static const ClassInfo &staticClassInfo();

    // The JSON models of model/json: the form the record was read in, which the one JSON
    // marshaller keeps and writes back where nothing changed. None for every other class.
    virtual JsonReadForm *jsonReadForm() const { return nullptr; }
};

} // namespace kirn
