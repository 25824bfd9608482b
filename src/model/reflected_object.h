// The universal root of every class known to reflection (entities, settings, JSON models, script
// classes): it tells its class. Reflection names it "TObject".
#pragma once

namespace kirn {

class ClassInfo;

class ReflectedObject {
public:
    ReflectedObject() = default;
    virtual ~ReflectedObject() = default;
    ReflectedObject(const ReflectedObject &) = default;
    ReflectedObject &operator=(const ReflectedObject &) = default;

    virtual const ClassInfo &GetClassInfo() const;
    static const ClassInfo &staticClassInfo();
};

} // namespace kirn
